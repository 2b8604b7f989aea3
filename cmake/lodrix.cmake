# Helpers shared by every folder: one static library per subsystem folder and
# one GoogleTest executable per library.

set(LODRIX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)
# CI builds with warnings as errors, so a warning cannot land unseen.
set(lodrix_ci "$ENV{CI}")
if(lodrix_ci AND NOT lodrix_ci STREQUAL "false")
  option(LODRIX_WERROR "Treat compiler warnings as errors" ON)
else()
  option(LODRIX_WERROR "Treat compiler warnings as errors" OFF)
endif()
if(LODRIX_WERROR)
  list(APPEND LODRIX_WARNINGS -Werror)
endif()
message(STATUS "Lodrix: warnings as errors: ${LODRIX_WERROR}")

# The library's sources are every .cpp of its folder.
function(lodrix_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${LODRIX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set(LODRIX_LIBRARIES ${LODRIX_LIBRARIES} ${name} CACHE INTERNAL "")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY LODRIX_LIBRARY_OF_${folder} ${name})
endfunction()
set(LODRIX_LIBRARIES "" CACHE INTERNAL "")

# The names of Qt's widget headers (<QWidget>, <QDialog>...), read from the
# Qt Widgets include folder.
function(lodrix_widget_headers out)
  get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  set(names)
  foreach(dir ${dirs})
    if(dir MATCHES "QtWidgets$")
      file(GLOB found RELATIVE ${dir} ${dir}/Q*)
      list(APPEND names ${found})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "The Qt Widgets headers were not found in: ${dirs}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# An engine library: it links no Qt Widgets, depends only on other engine
# libraries, none of its files includes a widget header, and nothing it links
# reaches the windows (checked at the end of the configuration), so its logic
# is tested without a display.
function(lodrix_engine_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "^Qt6::(Widgets|PrintSupport|WebEngine)" OR (dep MATCHES "^lodrix_" AND NOT dep IN_LIST LODRIX_ENGINE_LIBRARIES))
      message(FATAL_ERROR "Engine library ${name} may not depend on ${dep}: it belongs to the windows")
    endif()
  endforeach()
  lodrix_widget_headers(widgetHeaders)
  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file ${sources})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^<]*<([^>]+)>.*$" "\\1" header "${line}")
      string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
      if(header MATCHES "^QtWidgets" OR bare IN_LIST widgetHeaders)
        message(FATAL_ERROR "${file} includes <${header}>: engine library ${name} may not use Qt Widgets; "
                            "move the widget code into the ui folder")
      endif()
    endforeach()
  endforeach()
  lodrix_library(${name} DEPENDS ${ARG_DEPENDS})
  set(LODRIX_ENGINE_LIBRARIES ${LODRIX_ENGINE_LIBRARIES} ${name} CACHE INTERNAL "")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(LODRIX_ENGINE_FOLDERS ${LODRIX_ENGINE_FOLDERS} ${folder} CACHE INTERNAL "")
endfunction()
set(LODRIX_ENGINE_LIBRARIES "" CACHE INTERNAL "")
# The folders under src/ of the engine libraries: the test program of the
# same folder under tests/ is an engine test.
set(LODRIX_ENGINE_FOLDERS "" CACHE INTERNAL "")
set(LODRIX_ENGINE_TESTS "" CACHE INTERNAL "")

# The targets a link item names: generator expressions such as
# $<LINK_ONLY:x> or $<$<CONFIG:Debug>:x> are read as the item they wrap.
function(lodrix_link_items target out)
  set(items)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${property})
    if(libs)
      foreach(lib ${libs})
        if(lib MATCHES "^\\$<")
          string(REPLACE "::" "\t" lib "${lib}")
          string(REGEX REPLACE "^.*[<:]" "" lib "${lib}")
          string(REGEX REPLACE ">+$" "" lib "${lib}")
          string(REPLACE "\t" "::" lib "${lib}")
        endif()
        if(lib AND NOT lib MATCHES "^::@")
          list(APPEND items ${lib})
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# Fails when an engine library or an engine test reaches Qt Widgets,
# PrintSupport or WebEngine through any chain of links, however deep, or an
# engine library reaches a library of the windows.
function(lodrix_check_engine_graphs)
  foreach(engine ${LODRIX_ENGINE_LIBRARIES} ${LODRIX_ENGINE_TESTS})
    set(seen)
    set(queue ${engine})
    set(via_${engine} ${engine})
    while(queue)
      list(POP_FRONT queue target)
      if(target IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${target})
      if(target MATCHES "^Qt6?::(Widgets|PrintSupport|WebEngine)"
         OR (engine IN_LIST LODRIX_ENGINE_LIBRARIES AND target IN_LIST LODRIX_LIBRARIES
             AND NOT target IN_LIST LODRIX_ENGINE_LIBRARIES))
        message(FATAL_ERROR "Engine target ${engine} reaches ${target} (${via_${target}}): it belongs to the windows")
      endif()
      if(NOT TARGET ${target})
        continue()
      endif()
      get_target_property(aliased ${target} ALIASED_TARGET)
      if(aliased)
        set(via_${aliased} "${via_${target}} -> ${aliased}")
        list(APPEND queue ${aliased})
        continue()
      endif()
      lodrix_link_items(${target} items)
      foreach(item ${items})
        if(NOT item IN_LIST seen)
          set(via_${item} "${via_${target}} -> ${item}")
          list(APPEND queue ${item})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
# At the end of the configuration, when every target is known.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lodrix_check_engine_graphs)

# A library that must never reach another, however deep (the imports of
# other products' files sit beside the lifecycle, not above it): checked
# with the layers.
function(lodrix_never_links library)
  set_property(GLOBAL APPEND PROPERTY LODRIX_NEVER_LINKS_${library} ${ARGN})
endfunction()

# The layers hold: a library's files include the headers of its own folder's
# library and of the libraries it links, however deep, and no other: a
# library's layer is where it links.
function(lodrix_check_layers)
  foreach(library ${LODRIX_LIBRARIES})
    set(reached ${library})
    set(queue ${library})
    while(queue)
      list(POP_FRONT queue target)
      lodrix_link_items(${target} items)
      foreach(item ${items})
        if(item IN_LIST LODRIX_LIBRARIES AND NOT item IN_LIST reached)
          list(APPEND reached ${item})
          list(APPEND queue ${item})
        endif()
      endforeach()
    endwhile()
    get_property(forbidden GLOBAL PROPERTY LODRIX_NEVER_LINKS_${library})
    foreach(other ${forbidden})
      if(other IN_LIST reached)
        message(FATAL_ERROR "${library} reaches ${other}, which it must never link")
      endif()
    endforeach()
    get_target_property(sources ${library} SOURCES)
    foreach(file ${sources})
      # Its own .cpp and .h files (lodrix_library's glob), not what Qt generates into the build.
      if(NOT IS_ABSOLUTE "${file}" OR NOT file MATCHES "\\.(cpp|h)$" OR NOT EXISTS "${file}")
        continue()
      endif()
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"/]+\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"(.+)/[^\"/]+\".*$" "\\1" folder "${line}")
        get_property(owner GLOBAL PROPERTY LODRIX_LIBRARY_OF_${folder})
        if(owner AND NOT owner IN_LIST reached)
          message(FATAL_ERROR "${file} includes a header of ${owner} (src/${folder}), which ${library} does not link: "
                              "a library reaches only the layers below its own")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lodrix_check_layers)

# The test executable is every .cpp of its folder; each of its test suites is
# a test of its own for CTest (listed when CTest runs), so `ctest -j` spreads
# them. The test program of an engine library's folder is an engine test: it
# runs under a QGuiApplication, no widget exists in it, and the check of the
# link graphs fails it when it reaches Qt Widgets, PrintSupport or WebEngine.
function(lodrix_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lodrix_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS} (an engine test is "
                        "known by its folder)")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LODRIX_WARNINGS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder IN_LIST LODRIX_ENGINE_FOLDERS)
    set(support lodrix_enginetestsupport)
    set(LODRIX_ENGINE_TESTS ${LODRIX_ENGINE_TESTS} ${name} CACHE INTERNAL "")
  else()
    set(support lodrix_testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} ${support} GTest::gtest GTest::gmock)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${suites} CONTENT
    "include(\"${PROJECT_SOURCE_DIR}/cmake/testsuites.cmake\")\nlodrix_add_suites(${name} \"$<TARGET_FILE:${name}>\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites})
endfunction()

# Adds the listed subfolders; each must exist with its CMakeLists.txt, so a
# folder lost in a merge or a misspelt name stops the configuration.
macro(lodrix_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endmacro()

# Adds the subfolders of subsystems still being written, those that exist.
macro(lodrix_planned_subdirectories)
  set(lodrix_unwritten)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} exists but has no CMakeLists.txt")
    else()
      list(APPEND lodrix_unwritten ${dir})
    endif()
  endforeach()
  if(lodrix_unwritten)
    list(JOIN lodrix_unwritten " " lodrix_unwritten)
    file(RELATIVE_PATH lodrix_here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    message(STATUS "Lodrix: not written yet in ${lodrix_here}: ${lodrix_unwritten}")
  endif()
endmacro()
