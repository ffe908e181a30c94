/*
 * Holds the import's settings and hands back its store; no call here opens the database.
 */
#include "ZoteroSync.h"

#include <data/sync/RemoteDataStore.h>

#include <shared/DebugLog.h>

ZoteroSync::ZoteroSync(
    LibraryGroup *library, RemoteDataStore *store, SearchEngine *searchEngine, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_store(store)
    , m_searchEngine(searchEngine)
{
}

bool ZoteroSync::setSqlitePath(const QString &path)
{
    // Compared before the assignment; setting the same path again clears the flag.
    m_pathChanged = path != m_sqlitePath;
    m_sqlitePath = path;
    return m_pathChanged;
}

void ZoteroSync::setEnabledStartup(bool enabled)
{
    setEnabled(enabled);
}

void ZoteroSync::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        LOG_STANDARD << "continuous import from a Zotero library is not available; not started";
}

RemoteDataStore *ZoteroSync::remoteDataStore() const
{
    // Null once the store has been destroyed, since m_store is a QPointer.
    return m_store;
}
