#pragma once

#include <QObject>
#include <QString>

class SettingStore;

// Remembers across runs whether the previous run reached its orderly shutdown, and counts runs
// and crashes. A run that started but never shut down counts as crashed, whatever ended it.
// The store is not owned and must outlive the handler.
class CrashHandler : public QObject
{
    Q_OBJECT
public:
    CrashHandler(SettingStore *store, const QString &groupSuffix, const QString &version);

    // These describe the previous run, also after notifyStartup(); the counts include this run.
    bool lastRunExitedCleanly() const { return m_lastRunExitedCleanly; }
    int crashCount() const { return m_crashCount; }
    int runCount() const { return m_runCount; }
    // Unix seconds; 0 when unknown.
    uint lastStartTime() const { return m_lastStartTime; }
    // Empty when unknown.
    QString lastRunApplicationVersion() const { return m_lastRunVersion; }
    // The crashes in a row before this run, or 0 when the previous run started more than three
    // hours ago (or in the future).
    int consecutiveCrashCount() const;

public Q_SLOTS:
    void notifyStartup();
    void notifyShutdown();

private:
    QString key(const char *name) const;

    bool m_lastRunExitedCleanly = true;
    int m_crashCount = 0;
    int m_runCount = 0;
    int m_consecutiveCrashCount = 0;
    uint m_lastStartTime = 0;
    QString m_lastRunVersion;
    QString m_version;
    QString m_settingsGroup;
    SettingStore *m_store = nullptr;
};
