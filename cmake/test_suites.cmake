# brovanta_test_suites(<target> [ENVIRONMENT <variables>])
# One CTest entry per GoogleTest suite of the executable, named <target>:<suite>: a suite's
# tests run in one process, which spares starting the sanitizer runtimes and relocating the
# executable for every single test (most of what a test costs in the sanitizer build).
# After each link the executable lists its suites, as GoogleTest's own discovery does.
set(BROVANTA_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)

function(brovanta_test_suites target)
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D NAME=${target}
            -D OUTPUT=${list_file} -D "ENVIRONMENT=${ARG_ENVIRONMENT}" -P ${BROVANTA_SUITES_SCRIPT}
    BYPRODUCTS ${list_file} VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${list_file})
endfunction()
