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
endfunction()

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
# libraries, and none of its files includes a widget header, so its logic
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
endfunction()
set(LODRIX_ENGINE_LIBRARIES "" CACHE INTERNAL "")

# The test executable is every .cpp of its folder; each of its test suites is
# a test of its own for CTest (listed when CTest runs), so `ctest -j` spreads
# them. ENGINE tests run under a QGuiApplication: no widget exists in them.
function(lodrix_test name)
  cmake_parse_arguments(ARG "ENGINE" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LODRIX_WARNINGS})
  if(ARG_ENGINE)
    set(support lodrix_enginetestsupport)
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
