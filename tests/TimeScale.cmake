# Read by ctest before any test is defined (the top directory's TEST_INCLUDE_FILES): every
# TIMEOUT a test sets grows by QZ_TEST_TIME_SCALE from ctest's environment, as the tests' own
# waits and watchdogs do (tests/support/TestTime.h), so a time-out means the same on a machine
# that runs the code slower (the emulated 32-bit guest sets the scale). Unset or 1: as written.
set(QZ_CTEST_TIME_SCALE 1)
if(DEFINED ENV{QZ_TEST_TIME_SCALE} AND "$ENV{QZ_TEST_TIME_SCALE}" MATCHES "^[0-9]+$")
  set(QZ_CTEST_TIME_SCALE "$ENV{QZ_TEST_TIME_SCALE}")
  # The same bounds as TestTime.h.
  if(QZ_CTEST_TIME_SCALE LESS 1)
    set(QZ_CTEST_TIME_SCALE 1)
  elseif(QZ_CTEST_TIME_SCALE GREATER 20)
    set(QZ_CTEST_TIME_SCALE 20)
  endif()
endif()

if(NOT QZ_CTEST_TIME_SCALE EQUAL 1 AND NOT COMMAND qz_scaled_set_tests_properties)
  # Stands in for the command the generated test files call; every argument is handed on
  # whole (a value may hold ';'), the one after TIMEOUT multiplied.
  function(set_tests_properties)
    set(call "_set_tests_properties(")
    set(scale_next FALSE)
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE ${last})
      set(arg "${ARGV${i}}")
      if(scale_next)
        math(EXPR arg "${arg} * ${QZ_CTEST_TIME_SCALE}")
        set(scale_next FALSE)
      elseif(arg STREQUAL "TIMEOUT")
        set(scale_next TRUE)
      endif()
      string(APPEND call " [==[${arg}]==]")
    endforeach()
    string(APPEND call ")")
    cmake_language(EVAL CODE "${call}")
  endfunction()
  function(qz_scaled_set_tests_properties)
  endfunction()
endif()
