# Read by CTest (never by the configure step): lists the test suites of a
# GoogleTest executable and adds one CTest test per suite, so `ctest -j`
# spreads them while each process still shares its start-up among the
# cases of its suite.

function(lodrix_add_suites name exe)
  execute_process(COMMAND ${exe} --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    # The listing failed: run the whole executable, so the failure shows.
    add_test(${name} ${exe})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
      set(suite ${CMAKE_MATCH_1})
      add_test(${name}.${suite} ${exe} --gtest_filter=${suite}.*)
      set_tests_properties(${name}.${suite} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
    endif()
  endforeach()
endfunction()
