#pragma once

#include <QString>
#include <QStringList>

// Process operations that word-processor plug-in installers need; this platform has none of
// them, so each reports that it is not implemented and answers empty or false.
class SystemUtils
{
public:
    static void politeQuit(const QStringList &processNames);
    static QString getProcessName(unsigned long processId);
    static bool isProcessRunning(const QString &processName);
    static bool isProcessRunningWithWindow(const QString &processName);
    static void asyncKillProcess(const QString &processName);
    // Whether the process is known to be gone within three seconds; never on this platform.
    [[nodiscard]] static bool killProcess(const QString &processName);
};
