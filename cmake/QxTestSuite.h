// Every tst_*.cpp of a test folder is one suite of that folder's test program
// (tests_<folder>); the program's unity batches include this header before each
// file. It lets Qt's QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN
// register the file's suite under its file name (tst_grablist) instead of
// defining main(); QxTestMain.cpp's main() runs the one suite its first
// argument names. A file that needs a main of its own writes
// QX_TEST_SUITE_MAIN(<its test class>) where it would write int main(...).
#pragma once

#include <QtTest>

namespace QxTestSuites {
using Main = int (*)(int argc, char *argv[]);
// Registers the suite of the file at path `file` under its base name.
bool add(const char *file, Main main);
} // namespace QxTestSuites

// Qt's own main body, as a function registered under the file's name.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
    static int qxSuiteMain_##TestObject(int argc, char *argv[]) \
    { \
        TESTLIB_SELFCOVERAGE_START(#TestObject) \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    [[maybe_unused]] static const bool qxSuiteAdded_##TestObject = \
        QxTestSuites::add(__FILE__, qxSuiteMain_##TestObject);

#define QX_TEST_SUITE_MAIN(TestObject) \
    static int qxSuiteMain_##TestObject(int argc, char *argv[]); \
    [[maybe_unused]] static const bool qxSuiteAdded_##TestObject = \
        QxTestSuites::add(__FILE__, qxSuiteMain_##TestObject); \
    static int qxSuiteMain_##TestObject(int argc, char *argv[])
