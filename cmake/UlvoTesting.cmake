# ulvo_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest program per call, and one CTest entry per program: its cases
# run in one process, so a suite fixture (a built installation, its
# databases) is made once per suite instead of once per case. A failing case
# is named in the program's output (ctest --output-on-failure); one case runs
# alone with "<program> --gtest_filter=Suite.Case". Every test runs headless with the Italian
# locale pinned and the settings kept in a per-test temporary folder (see
# tests/support/testmain.cpp). QT gives the program a QApplication instead of
# a QCoreApplication.
# With ULVO_PCH the tests share two precompiled headers (console and window
# tests), each built once in a small program of its own: the headers every test
# parses (GoogleTest, Qt) cost most of a test's compile time. QtTest stays
# out: its headers read the test folder's own defines.
set(ULVO_TEST_OPTIMISATION -O0)
if(ULVO_PCH)
  set(ULVO_PCH_CORE <vector> <string> <map> <memory> <functional> <optional>
    <gtest/gtest.h> <gmock/gmock.h>
    <QString> <QStringList> <QList> <QVariant> <QFile> <QFileInfo> <QDir>
    <QTemporaryDir> <QDateTime> <QRegularExpression> <QCoreApplication>
    <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QSqlError> <QProcess>)
  set(ULVO_PCH_GUI ${ULVO_PCH_CORE}
    <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton>
    <QComboBox> <QTabWidget> <QTreeWidget> <QListWidget> <QGroupBox>
    <QRadioButton> <QCheckBox> <QMessageBox> <QMdiArea> <QMdiSubWindow>
    <QBoxLayout> <QGridLayout> <QTimer> <QPointer>)
  foreach(kind core gui)
    add_executable(ulvo_test_pch_${kind} ${PROJECT_SOURCE_DIR}/cmake/pchmain.cpp)
    ulvo_warnings(ulvo_test_pch_${kind})
    target_link_libraries(ulvo_test_pch_${kind} PRIVATE
      Qt6::Core Qt6::Sql GTest::gtest GTest::gmock)
    string(TOUPPER ${kind} upper)
    target_precompile_headers(ulvo_test_pch_${kind} PRIVATE ${ULVO_PCH_${upper}})
    target_compile_options(ulvo_test_pch_${kind} PRIVATE ${ULVO_TEST_OPTIMISATION})
  endforeach()
  target_link_libraries(ulvo_test_pch_gui PRIVATE Qt6::Widgets)
endif()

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
  if(ULVO_PCH)
    # The shared header is only valid where the same Qt modules are defined.
    target_link_libraries(${name} PRIVATE Qt6::Sql)
    if(T_QT)
      target_precompile_headers(${name} REUSE_FROM ulvo_test_pch_gui)
    else()
      target_precompile_headers(${name} REUSE_FROM ulvo_test_pch_core)
    endif()
  endif()
  target_compile_definitions(${name} PRIVATE
    ULVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ULVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ULVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()

# A program's cases picked by filter, run as a test of its own.
function(ulvo_test_part name program filter)
  add_test(NAME ${name} COMMAND ${program})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;GTEST_FILTER=${filter}" TIMEOUT 300)
endfunction()
# The cases the filter picks, dealt out in turn by GoogleTest to count tests,
# so that each case runs in exactly one of them: the first is name (the
# program's own test when name is the program), the others name_2 ..
# name_<count>, "_test" kept at the end.
function(ulvo_test_shares name program filter count)
  string(REGEX REPLACE "_test$" "" stem ${name})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    if(index EQUAL 0)
      set(test ${name})
    else()
      math(EXPR number "${index} + 1")
      set(test ${stem}_${number}_test)
    endif()
    if(NOT test STREQUAL program)
      add_test(NAME ${test} COMMAND ${program})
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;GTEST_FILTER=${filter};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 300)
  endforeach()
endfunction()
