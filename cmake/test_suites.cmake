# brovanta_test_suites(<target> [ENVIRONMENT <variables>])
# One CTest entry per GoogleTest suite of the executable, named <target>:<suite>: a suite's
# tests run in one process, which spares starting the sanitizer runtimes and relocating the
# executable for every single test (most of what a test costs in the sanitizer build).
# After each link the executable lists its suites, as GoogleTest's own discovery does; until
# it is built, CTest shows one skipped entry <target> that says so.
set(BROVANTA_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)
# Every CTest entry without a limit of its own ends after this many seconds: a hang fails
# instead of holding CI. The longest suite takes under a minute on a machine that other
# builds keep busy; this leaves room for a loaded two-core one.
set(BROVANTA_TEST_TIMEOUT 900 CACHE STRING "Seconds after which a CTest entry fails")
set(BROVANTA_X_SERVER_SCRIPT ${PROJECT_SOURCE_DIR}/tests/support/own_x_server.sh)

function(brovanta_test_suites target)
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D NAME=${target}
            -D OUTPUT=${list_file} -D "ENVIRONMENT=${ARG_ENVIRONMENT}" -D TIMEOUT=${BROVANTA_TEST_TIMEOUT}
            -D X_SERVER=${BROVANTA_X_SERVER_SCRIPT} -D TEMP_ROOT=${CMAKE_CURRENT_BINARY_DIR}/test_tmp
            -P ${BROVANTA_SUITES_SCRIPT}
    BYPRODUCTS ${list_file} VERBATIM)
  set(guard_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_guard.cmake)
  file(CONFIGURE OUTPUT ${guard_file} CONTENT [==[
if(EXISTS [[@list_file@]])
  include([[@list_file@]])
else()
  add_test([[@target@]] [[@CMAKE_COMMAND@]] -E echo "@target@ is not built: its suites are not run")
  set_tests_properties([[@target@]] PROPERTIES SKIP_REGULAR_EXPRESSION "is not built")
endif()
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${guard_file})
endfunction()

# brovanta_default_timeouts(): every test of the calling folder without a TIMEOUT of its own
# gets the default.
function(brovanta_default_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${BROVANTA_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
