#include "RemoteDataStore.h"

#include "CanonicalDocumentMapper.h"

#include <shared/Locations.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/DebugLog.h>

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

RemoteDataStore::RemoteDataStore(const QString &dataLocation, const Account &account,
    OAuth2Session *session, QObject *parent, Notification *notification)
    : LocalDataStore(parent)
    , m_account(account)
    , m_session(session)
{
    open(dataLocation, account.databaseKey(), {}, notification);
}

RemoteDataStore::~RemoteDataStore() = default;

CanonicalDocumentCache *RemoteDataStore::canonicalDocumentCache()
{
    if (!m_canonicalDocumentCache) {
        m_canonicalDocumentMapper = std::make_unique<CanonicalDocumentMapper>(database(), this);
        m_canonicalDocumentCache
            = std::make_unique<CanonicalDocumentCache>(m_canonicalDocumentMapper.get());
    }
    return m_canonicalDocumentCache.get();
}

void RemoteDataStore::setPolicyLimits(const PolicyLimits &limits)
{
    if (limits == m_policyLimits)
        return;
    m_policyLimits = limits;
    Q_EMIT policyLimitsChanged(limits);
}

void RemoteDataStore::syncAll()
{
    LOG_VERBOSE << "no synchronisation with the web service in this build";
}

void RemoteDataStore::syncGroups()
{
    // Nothing to fetch in this build: the run ends at once, so that whoever waits for its end
    // goes on.
    LOG_VERBOSE << "no group synchronisation with the web service in this build";
    Q_EMIT synchronising(true, nullptr);
    Q_EMIT synchronising(false, nullptr);
}

void RemoteDataStore::cancelSynchronization()
{
    // No run is ever under way (isSyncing() is false), so there is nothing to stop.
}

void RemoteDataStore::clearPersonal()
{
    m_clearingPersonalStatus = ClearingPersonalRunning;
    // This build has no web service client, so no server copy is cleared. Saying so, rather
    // than claiming a confirmation, lets a restore go on with the local library alone.
    LOG_STANDARD << "no web service in this build: the personal library on the server is kept";
    m_clearingPersonalStatus = ClearingPersonalUnavailable;
    Q_EMIT clearingPersonalStatusChanged(m_clearingPersonalStatus);
}

namespace {

bool hasSyncTables(const QString &path)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return true; // unreadable: leave it where it is
    SqliteQuery query(&database);
    if (!query.exec(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('SynchronisationTime', 'SynchronisationToken')"_s)
        || !query.next())
        return true;
    return query.value(0).toInt() > 0;
}

} // namespace

bool RemoteDataStore::changeKeyIfNotSynced(
    const QString &dataLocation, const QString &fromKey, const QString &toKey)
{
    if (fromKey.isEmpty() || toKey.isEmpty() || fromKey == toKey)
        return false;
    const QString from = Locations::localDatabaseFilePath(dataLocation, fromKey);
    const QString to = Locations::localDatabaseFilePath(dataLocation, toKey);
    if (QFileInfo::exists(to) || !QFileInfo::exists(from) || hasSyncTables(from))
        return false;
    if (!QFile::rename(from, to)) {
        LOG_STANDARD << "could not move the library" << from << "to" << to;
        return false;
    }
    LOG_STANDARD << "library" << from << "now belongs to" << toKey;
    return true;
}
