# GoogleTest for both builds: Debian's libgtest-dev natively, and its sources
# (package googletest) built with the cross compiler for Windows.
if(NOT KESTRUM_BUILD_TESTS)
  return()
endif()

if(CMAKE_CROSSCOMPILING)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# kestrum_test(NAME SOURCES... [LIBS ...]): one test executable, run as one
# CTest test (natively, or under Wine through the cross-compiling emulator),
# labelled by its folder.
function(kestrum_test name)
  cmake_parse_arguments(KT "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${KT_SOURCES} ${KT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  # The label by folder (ctest -L/-LE): tests/cli cli, tests/ui ui, tests/app
  # e2e, the rest unit.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(label unit)
  if(folder STREQUAL "cli" OR folder STREQUAL "ui")
    set(label ${folder})
  elseif(folder STREQUAL "app")
    set(label e2e)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${label}
    ENVIRONMENT "KESTRUM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
