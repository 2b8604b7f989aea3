# The books' guard on two small trees: one whose every file writes a book
# table outside the books folder, in another form each, or opens the
# owner's scope (the configuration must fail and name each file), and one that only reads them, names them in
# comments or other tables, or writes them from the books folder (it must
# pass). Run as cmake -DGUARD=<bookwriters.cmake> -DFIXTURES=<folder> -P.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DLODRIX_BOOKS_ROOT=${FIXTURES}/stray -P ${GUARD}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
  message(FATAL_ERROR "The guard let writers outside the books folder pass")
endif()
foreach(file src/a/bracketed.h src/a/plain.cpp src/a/quoted.cpp src/a/replace.cpp src/a/scope.cpp src/a/split.cpp
             tools/gen/writer.cpp)
  string(FIND "${output}" "${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The guard did not name ${file}:\n${output}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DLODRIX_BOOKS_ROOT=${FIXTURES}/clean -P ${GUARD}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The guard refused a tree that writes the books only from their folder:\n${output}")
endif()
