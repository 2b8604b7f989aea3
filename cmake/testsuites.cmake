# Read by CTest (never by the configure step): lists the test suites of a
# GoogleTest executable and adds one CTest test per suite, so `ctest -j`
# spreads them while each process still shares its start-up among the
# cases of its suite. Suites of one or two cases spend more time starting
# their process than testing: up to eight of them share one CTest test,
# named after all of them so `ctest -R Suite` still finds each.

set(LODRIX_SMALL_SUITE_CASES 2)
set(LODRIX_SUITES_PER_BATCH 8)

function(lodrix_add_suite_test name exe suites)
  list(JOIN suites "+" joined)
  list(TRANSFORM suites APPEND ".*")
  list(JOIN suites ":" filter)
  add_test(${name}.${joined} ${exe} --gtest_filter=${filter})
  set_tests_properties(${name}.${joined} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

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
  set(suites)
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [A-Za-z0-9_/]" AND DEFINED suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  set(batch)
  foreach(suite ${suites})
    if(cases_${suite} GREATER LODRIX_SMALL_SUITE_CASES)
      lodrix_add_suite_test(${name} ${exe} ${suite})
    else()
      list(APPEND batch ${suite})
      list(LENGTH batch size)
      if(size EQUAL LODRIX_SUITES_PER_BATCH)
        lodrix_add_suite_test(${name} ${exe} "${batch}")
        set(batch)
      endif()
    endif()
  endforeach()
  if(batch)
    lodrix_add_suite_test(${name} ${exe} "${batch}")
  endif()
endfunction()
