# ulvo_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest program per call, and one CTest entry per program: its cases
# run in one process, so a suite fixture (a built installation, its
# databases) is made once per suite instead of once per case. A failing case
# is named in the program's output (ctest --output-on-failure); one case runs
# alone with "<program> --gtest_filter=Suite.Case". Every test runs headless with the Italian
# locale pinned and the settings kept in a per-test temporary folder (see
# tests/support/testmain.cpp). QT gives the program a QApplication instead of
# a QCoreApplication.
function(ulvo_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  ulvo_warnings(${name})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ulvo_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ulvo_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ULVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ULVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ULVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()
