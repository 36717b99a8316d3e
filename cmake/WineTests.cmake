# Registers a GoogleTest executable and the CTest entry (or entries) that run it: every
# Wine start costs time, so one test program is one run, not one run per case.
function(vantorel_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  vantorel_add_test_run(${target} ${target})
endfunction()

# Adds the CTest entries that run the GoogleTest program target under the name test,
# placed as the table VANTOREL_TEST_SHARES (tests/CMakeLists.txt) says:
#   "own" or "own:N"  a Wine prefix and X display of its own (scripts/wine-isolated), so
#                     it runs beside anything; with N, its cases split over N entries
#                     test_1 .. test_N that run side by side;
#   anything else     the shared prefix and display under the resource locks named.
# ENVIRONMENT adds variables to every entry.
function(vantorel_add_test_run test target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  vantorel_test_share(${test} share)
  if(share MATCHES "^own(:([0-9]+))?$")
    set(shards 1)
    if(CMAKE_MATCH_2)
      set(shards ${CMAKE_MATCH_2})
    endif()
    foreach(shard RANGE 1 ${shards})
      set(entry ${test})
      set(environment ${ARG_ENVIRONMENT})
      if(shards GREATER 1)
        set(entry ${test}_${shard})
        math(EXPR index "${shard} - 1")
        list(APPEND environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
      endif()
      add_test(NAME ${entry}
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-isolated ${entry} $<TARGET_FILE:${target}> --gtest_color=no)
      # The isolated programs are the long ones: started first, they do not make the tail.
      set_tests_properties(${entry} PROPERTIES COST 1000)
      vantorel_set_test_run_properties(${entry} "${environment}")
    endforeach()
  else()
    add_test(NAME ${test} COMMAND ${target} --gtest_color=no)
    vantorel_set_test_run_properties(${test} "${ARG_ENVIRONMENT}")
    vantorel_lock_test(${test})
  endif()
endfunction()

function(vantorel_set_test_run_properties entry environment)
  # A hang fails the run instead of eating CI's time.
  set_tests_properties(${entry} PROPERTIES TIMEOUT 900)
  if(environment)
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# The test's entry in VANTOREL_TEST_SHARES; "display+product" for a test it does not name.
function(vantorel_test_share test result)
  list(FIND VANTOREL_TEST_SHARES ${test} at)
  if(at EQUAL -1)
    set(${result} "display+product" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET VANTOREL_TEST_SHARES ${at} share)
    set(${result} "${share}" PARENT_SCOPE)
  endif()
endfunction()

# The resource locks of a test that runs in the shared prefix and display.
function(vantorel_lock_test test)
  vantorel_test_share(${test} share)
  string(REPLACE "+" ";" locks "${share}")
  if(locks STREQUAL "alone")
    set_property(TEST ${test} PROPERTY RUN_SERIAL TRUE)
  elseif(NOT locks STREQUAL "none")
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK ${locks})
  endif()
endfunction()
