#include "SystemUtils.h"

#include "Platform.h"

void SystemUtils::politeQuit(const QStringList &)
{
    Platform::warnNotImplemented("void SystemUtils::politeQuit(const QStringList&)");
}

QString SystemUtils::getProcessName(unsigned long)
{
    Platform::warnNotImplemented("QString SystemUtils::getProcessName(long unsigned int)");
    return QString();
}

bool SystemUtils::isProcessRunning(const QString &)
{
    Platform::warnNotImplemented("bool SystemUtils::isProcessRunning(const QString&)");
    return false;
}

bool SystemUtils::isProcessRunningWithWindow(const QString &)
{
    Platform::warnNotImplemented("bool SystemUtils::isProcessRunningWithWindow(const QString&)");
    return false;
}

void SystemUtils::asyncKillProcess(const QString &)
{
    Platform::warnNotImplemented("void SystemUtils::asyncKillProcess(const QString&)");
}

bool SystemUtils::killProcess(const QString &processName)
{
    asyncKillProcess(processName);
    // This platform can neither end a process nor see whether one runs; "not running" would
    // only mean "unknown", so the kill is never confirmed.
    return false;
}
