# Run by the build after a test executable is linked (cmake -P): writes the CTest entries of
# its suites into OUTPUT. EXECUTABLE, NAME (the entries' prefix), ENVIRONMENT (may be empty),
# TIMEOUT (seconds, for every entry), X_SERVER (the script that runs a command on an X server
# of its own) and TEMP_ROOT (where each entry gets a folder of its own for GoogleTest's
# TempDir(), so that no other entry or clone on the machine writes the same files).
#
# A suite whose name starts with X11 works on real windows: its entry runs on an X server of
# its own and fails, rather than skips, when it cannot reach it. The other entries see no X
# server at all, whatever display the caller has.
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests OUTPUT_VARIABLE listing
  RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} could not list its tests (${status})")
endif()
# A suite's line starts at the margin and ends its name with a dot; tests are indented.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line ${lines})
  if(NOT line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
    continue()
  endif()
  set(suite ${CMAKE_MATCH_1})
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  set(entry "${NAME}:${suite}")
  string(REPLACE "/" "_" folder "${suite}")
  set(folder ${TEMP_ROOT}/${NAME}/${folder})
  file(MAKE_DIRECTORY ${folder})
  set(environment ${ENVIRONMENT} TEST_TMPDIR=${folder})
  if(suite MATCHES "^X11")
    list(APPEND environment BROVANTA_X11_REQUIRED=1)
    string(APPEND text
      "add_test([==[${entry}]==] [==[${X_SERVER}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES SKIP_RETURN_CODE 77)\n")
  else()
    string(APPEND text "add_test([==[${entry}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES\n"
      "  ENVIRONMENT_MODIFICATION [==[DISPLAY=unset:;XAUTHORITY=unset:]==])\n")
  endif()
  string(APPEND text
    "set_tests_properties([==[${entry}]==] PROPERTIES ENVIRONMENT [==[${environment}]==] TIMEOUT ${TIMEOUT})\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
