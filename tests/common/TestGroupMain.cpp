#include "TestMain.h"

#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The file name without its folder and extension.
std::string nameOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const QuilleryTest::TestEntry *find(const QuilleryTest::TestEntry *tests, int count,
                                    const std::string &name)
{
    for (int i = 0; i < count; ++i) {
        if (name == tests[i].name)
            return &tests[i];
    }
    return nullptr;
}

// A test that points HOME at a temporary folder of its own removes that folder with its test
// object, before the application is gone; the settings the application writes back as it ends
// make the folder again. Once the test has returned, such a folder is removed for good.
int runRemovingTemporaryHome(const QuilleryTest::TestEntry &test, int argc, char *argv[])
{
    const QByteArray homeBefore = qgetenv("HOME");
    const int result = test.main(argc, argv);
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty() && home != homeBefore) {
        const QString path = QFileInfo(QString::fromLocal8Bit(home)).absoluteFilePath();
        const QString temporary = QFileInfo(QDir::tempPath()).absoluteFilePath();
        if (path.startsWith(temporary + u'/') && path.size() > temporary.size() + 1)
            QDir(path).removeRecursively();
    }
    return result;
}
} // namespace

int QuilleryTest::runTestGroup(const TestEntry *tests, int count, int argc, char *argv[])
{
    // Settings, data and caches of a run stay in a folder of its own: two checkouts running the
    // same test at once, or a run after one that left settings behind, see none of each other's.
    // HOME too: the test mode of QStandardPaths keeps its folders in HOME/.qttest, where a
    // temporary folder a test named in its settings would outlive it and be made again by the
    // next run. The runtime folder goes there as well, instead of a shared one in /tmp. Tests
    // that need a home of their own still set one.
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        // The program's log, which no test start-up places, would go to the working folder,
        // the build folder's.
        if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
            log->setLogFilePath(home.path() + QStringLiteral("/log"));
    }
    const char *program = argc > 0 ? argv[0] : "";
    if (const TestEntry *test = find(tests, count, nameOf(program)))
        return runRemovingTemporaryHome(*test, argc, argv);
    if (argc > 1) {
        if (const TestEntry *test = find(tests, count, argv[1])) {
            // The test runs under its own name, as a program of its own did: Qt takes the
            // application's name, and with it the folders of its settings and of the test mode
            // of QStandardPaths, from the program's path.
            const char *slash = std::strrchr(program, '/');
            std::string path = slash ? std::string(program, slash + 1) : std::string();
            path += test->name;
            argv[1] = path.data();
            return runRemovingTemporaryHome(*test, argc - 1, argv + 1);
        }
        std::fprintf(stderr, "%s: no test named %s\n", program, argv[1]);
    }
    std::fprintf(stderr, "Usage: %s TEST [test options]\nTests:\n", program);
    for (int i = 0; i < count; ++i)
        std::fprintf(stderr, "  %s\n", tests[i].name);
    return 2;
}
