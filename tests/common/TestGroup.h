#pragma once

// Seen first by every test source built into its folder's program (the compiler's -include):
// Qt's test mains then define the test's entry function (TestMain.h) instead of main, so that the
// test sources keep their QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN line and each test
// still makes the application object it made as a program of its own.

#include "TestPaths.h"

#include "TestMain.h"

#include <QTest>

#ifndef QTEST_MAIN_WRAPPER
#error "Qt's test mains are no longer written through QTEST_MAIN_WRAPPER: adapt TestGroup.h"
#endif
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                       \
    int QUILLERY_TEST_MAIN_FUNCTION(int argc, char *argv[])                                       \
    {                                                                                             \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                        \
        __VA_ARGS__                                                                               \
        TestObject tc;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                \
        return QTest::qExec(&tc, argc, argv);                                                     \
    }
