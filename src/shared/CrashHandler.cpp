#include "CrashHandler.h"

#include "DateUtils.h"
#include "DebugLog.h"
#include "SettingStore.h"

using namespace Qt::StringLiterals;

namespace {
// A start longer ago than this does not make the crashes before it "consecutive".
constexpr quint32 ConsecutiveCrashWindowSeconds = 3 * 60 * 60;

quint32 currentTime()
{
    return static_cast<quint32>(DateUtils::currentUnixTimestamp());
}
} // namespace

CrashHandler::CrashHandler(SettingStore *store, const QString &groupSuffix, const QString &version)
    : m_version(version)
    , m_settingsGroup(groupSuffix.isEmpty() ? u"CrashReport"_s : u"CrashReport "_s + groupSuffix)
    , m_store(store)
{
    m_lastRunExitedCleanly = m_store->value(key("lastRunExitedCleanly"), true).toBool();
    m_crashCount = m_store->value(key("crashCount"), 0).toInt();
    m_runCount = m_store->value(key("runCount"), 0).toInt();
    m_lastRunVersion = m_store->value(key("lastRunVersion"), QString()).toString();
    m_consecutiveCrashCount = m_store->value(key("consecutiveCrashCount"), 0).toInt();
    m_lastStartTime = m_store->value(key("lastStartTime"), 0).toUInt();
}

int CrashHandler::consecutiveCrashCount() const
{
    // Unsigned difference: a clock set back before the last start looks like a long time.
    if (m_lastStartTime != 0 && currentTime() - m_lastStartTime <= ConsecutiveCrashWindowSeconds)
        return m_consecutiveCrashCount;
    return 0;
}

void CrashHandler::notifyStartup()
{
    if (m_lastRunExitedCleanly) {
        m_consecutiveCrashCount = 0;
    } else {
        ++m_crashCount;
        ++m_consecutiveCrashCount;
    }
    ++m_runCount;

    m_store->setValue(key("consecutiveCrashCount"), m_consecutiveCrashCount);
    m_store->setValue(key("lastRunExitedCleanly"), false);
    m_store->setValue(key("lastRunVersion"), m_version);
    m_store->setValue(key("lastStartTime"), uint(currentTime()));
    // Counted now: a run that crashes never reaches its orderly end, and its run and crash
    // would otherwise be lost from the counts.
    m_store->setValue(key("crashCount"), m_crashCount);
    m_store->setValue(key("runCount"), m_runCount);

    LOG_STANDARD << "starting up version" << m_version;
    LOG_STANDARD << (m_lastRunExitedCleanly ? "last run exited cleanly"
                                            : "last run did not exit cleanly");
    LOG_STANDARD << "run count" << m_runCount << "crash count" << m_crashCount;
}

void CrashHandler::notifyShutdown()
{
    m_store->setValue(key("lastRunExitedCleanly"), true);
    m_store->setValue(key("crashCount"), m_crashCount);
    m_store->setValue(key("runCount"), m_runCount);
    LOG_STANDARD << "shutting down version" << m_version;
}

QString CrashHandler::key(const char *name) const
{
    return m_settingsGroup + QLatin1Char('/') + QLatin1String(name);
}
