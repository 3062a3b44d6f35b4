# The check behind the test test_presets_refuse_empty_runs: a test preset
# that selects no test fails instead of passing, so that a stage of
# scripts/test that runs nothing (no build folder yet, as on a fresh clone,
# or a label nobody carries) cannot report success. Each test preset runs
# from a copy of CMakePresets.json in an empty folder, where its build
# folder does not exist, and must fail saying it found no tests. Run as
#   cmake -DCTEST=<ctest> -DSOURCE_DIR=<source> -DWORK_DIR=<scratch folder> -P check_empty_runs.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/CMakePresets.json DESTINATION ${WORK_DIR})
file(READ ${SOURCE_DIR}/CMakePresets.json presets)

set(checked "")
string(JSON test_count LENGTH "${presets}" testPresets)
math(EXPR test_last "${test_count} - 1")
foreach(i RANGE 0 ${test_last})
  string(JSON name GET "${presets}" testPresets ${i} name)
  execute_process(COMMAND ${CTEST} --preset ${name}
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  if(status EQUAL 0)
    message(FATAL_ERROR "ctest --preset ${name} passed although it found no test; "
                        "give the preset \"execution\": { \"noTestsAction\": \"error\" }")
  endif()
  if(NOT out MATCHES "No tests were found")
    message(FATAL_ERROR "ctest --preset ${name} with no test to run failed otherwise:\n${out}")
  endif()
  list(APPEND checked ${name})
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "with no test to run, these presets fail: ${checked}")
