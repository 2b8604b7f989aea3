# In the ordinary build each fuzz target is linked with a small driver
# instead of libFuzzer and runs as a test: over its seeds, then for
# FUZZ_REPLAY_ROUNDS inputs made from them (the same on every run), or the
# ROUNDS a slow target asks for.
set(FUZZ_REPLAY_ROUNDS 3000 CACHE STRING "Inputs each fuzz target's test tries beyond its seeds")

function(lodrix_fuzz_target name)
  cmake_parse_arguments(ARG "" "ROUNDS" "DEPENDS" ${ARGN})
  if(NOT ARG_ROUNDS)
    set(ARG_ROUNDS ${FUZZ_REPLAY_ROUNDS})
  endif()
  add_executable(replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/replaymain.cpp)
  target_compile_options(replay_${name} PRIVATE ${LODRIX_WARNINGS})
  target_link_libraries(replay_${name} PRIVATE ${ARG_DEPENDS})
  add_test(NAME fuzz_${name} COMMAND replay_${name} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name} ${ARG_ROUNDS})
  set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
