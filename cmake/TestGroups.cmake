# Run after a test program is linked: lists its test cases and writes the
# CTest tests that run them, one test per suite and back end (the cases of
# a suite that run on SQLite, those that run on PostgreSQL, or the whole
# suite where it has no back ends). One process per case spent most of the
# suite's time starting the program.
#   cmake -D EXE=<program> -D NAME=<program name> -D OUT=<file> -P TestGroups.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(groups "")
set(suite "")
foreach(line IN LISTS lines)
  # Drop the "# GetParam() = …" comments gtest appends.
  string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  (.+)$" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(case MATCHES "/([^/]+)$")
      set(group "${suite}.*/${CMAKE_MATCH_1}")
    else()
      set(group "${suite}.*")
    endif()
    if(NOT group IN_LIST groups)
      list(APPEND groups "${group}")
    endif()
  endif()
endforeach()

set(script "")
foreach(filter IN LISTS groups)
  string(REPLACE ".*" "" test "${filter}")
  set(test "${NAME}.${test}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;WARD_TEST_SKIPPED_CODE=77\" SKIP_RETURN_CODE 77 TIMEOUT 1200)\n")
endforeach()
file(WRITE "${OUT}" "${script}")
