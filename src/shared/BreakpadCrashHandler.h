#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class MiniDumpWriter;

// Writes a minidump into a directory when the process crashes, from installation (construction)
// to destruction, and manages the dumps of that directory. Setting the environment variable
// QUILLERY_DISABLE_BREAKPAD to a non-empty value leaves the handler uninstalled.
// One instance per process.
class BreakpadCrashHandler final
{
public:
    explicit BreakpadCrashHandler(const QString &directory);
    ~BreakpadCrashHandler();
    BreakpadCrashHandler(const BreakpadCrashHandler &) = delete;
    BreakpadCrashHandler &operator=(const BreakpadCrashHandler &) = delete;

    // The data directory followed by "/minidumps".
    static QString defaultMiniDumpLocation();

    // Writes a dump of the running process now; returns its path, or an empty string when it
    // failed or no handler is installed.
    QString saveMiniDump();

    static bool isValidMiniDump(const QString &path);
    // The valid dumps of the directory, newest first.
    static QStringList findMiniDumps(const QString &directory);
    // Empty when there is none.
    static QString mostRecentMiniDump(const QString &directory);
    // Deletes every valid dump except the newest; other files are left alone.
    static void removeOldMiniDumps(const QString &directory);

private:
    std::unique_ptr<MiniDumpWriter> m_handler;
    QString m_directory;
};

// Called after a dump was attempted, possibly inside the crash handler: allocates nothing.
// Returns succeeded unchanged.
bool unixMinidumpCallback(const char *dumpPath, const char *dumpId, void *context, bool succeeded);

bool isDebuggerActive();

// The id of the last dump reported as written, NUL-terminated; empty until then.
extern char lastWrittenDumpId[4096];
