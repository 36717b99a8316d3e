# Registers a GoogleTest executable as a single CTest entry: every Wine start costs
# time, so one test program is one run, not one run per case.
function(vantorel_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  # A hang fails the run instead of eating CI's time.
  set_tests_properties(${target} PROPERTIES TIMEOUT 900)
  vantorel_lock_test(${target})
endfunction()

# The resource locks of a test, from the table VANTOREL_TEST_SHARES (tests/CMakeLists.txt):
# both "display" and "product" for a test it does not name.
function(vantorel_lock_test test)
  list(FIND VANTOREL_TEST_SHARES ${test} at)
  if(at EQUAL -1)
    set(locks display product)
  else()
    math(EXPR at "${at} + 1")
    list(GET VANTOREL_TEST_SHARES ${at} locks)
    string(REPLACE "+" ";" locks "${locks}")
  endif()
  if(locks STREQUAL "alone")
    set_property(TEST ${test} PROPERTY RUN_SERIAL TRUE)
  elseif(NOT locks STREQUAL "none")
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK ${locks})
  endif()
endfunction()
