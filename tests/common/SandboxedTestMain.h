#pragma once

#include "TestMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace QuilleryTest {

template <typename TestObject> void callInitMain()
{
    if constexpr (requires { TestObject::initMain(); })
        TestObject::initMain();
}

} // namespace QuilleryTest

// A main for widget tests that start the program's windows: settings, libraries and the local
// server's secret stay in a temporary home of the run's own, and closing the last window does
// not end the test. As with QTEST_MAIN, the test class's static initMain(), when it has one, runs
// before the application object is made.
#define QUILLERY_SANDBOXED_TEST_MAIN(TestObject)                                                   \
    int QUILLERY_TEST_MAIN_FUNCTION(int argc, char *argv[])                                        \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());           \
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());       \
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());                                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QuilleryTest::callInitMain<TestObject>();                                                  \
        QApplication application(argc, argv);                                                      \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        QApplication::setOrganizationName(QStringLiteral("QuilleryTest"));                         \
        QApplication::setApplicationName(QStringLiteral(#TestObject));                             \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
