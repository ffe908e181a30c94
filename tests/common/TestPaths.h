#pragma once

// Where a test program finds its sources and data, worked out when it runs.
//
// Test sources carry no folder of the checkout they were built in, only the __FILE__ their
// compiler saw: a shared compiler cache hands the same object file to every checkout, and a
// folder compiled in would point each of them at the first one's files. The one file that knows
// this checkout's build folder is TestPaths.cpp.
//
// Every test source sees this header before any other (through the shared precompiled header,
// or the compiler's -include), so that Qt's QFINDTESTDATA and QTEST_MAIN take these macros: they
// are defined before it includes Qt's test header.

namespace QuilleryTest {
// This checkout's copy of the source file `file` names, a __FILE__ that may be relative to the
// folder the compiler ran in or name another checkout's copy.
const char *sourceFileOf(const char *file);
// The folder that holds the source file named by `file`, a __FILE__ that may be relative to the
// folder the compiler ran in.
const char *sourceFolderOf(const char *file);
// The data/ folder beside that source file.
const char *dataFolderOf(const char *file);
// The folder the compiler ran in: the top of the build folder.
const char *buildRoot();
} // namespace QuilleryTest

#define QT_TESTCASE_SOURCEDIR ::QuilleryTest::sourceFolderOf(__FILE__)
#define QT_TESTCASE_BUILDDIR ::QuilleryTest::buildRoot()
#define QUILLERY_TEST_DATA_DIR ::QuilleryTest::dataFolderOf(__FILE__)

#include <QtTest/qtestcase.h>

// Qt's QFINDTESTDATA looks beside the source file __FILE__ names before it looks in
// QT_TESTCASE_SOURCEDIR: where the object came from another checkout that is still there, it
// found that checkout's files, at whatever version they stand. It is given this checkout's copy.
#undef QFINDTESTDATA
#define QFINDTESTDATA(basepath)                                                                   \
    QTest::qFindTestData(basepath, ::QuilleryTest::sourceFileOf(__FILE__), __LINE__,             \
                         QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR)
