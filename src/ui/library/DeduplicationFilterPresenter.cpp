/*
 * Holds the store through a guarded pointer and answers a hide request with signals; a start
 * request only writes a log line.
 */
#include "DeduplicationFilterPresenter.h"

#include <data/store/LocalDataStore.h>

#include <shared/DebugLog.h>

DeduplicationFilterPresenter::DeduplicationFilterPresenter(QObject *parent)
    : QObject(parent)
{
}

void DeduplicationFilterPresenter::setLocalDataStore(LocalDataStore *store)
{
    m_store = store;
}

LocalDataStore *DeduplicationFilterPresenter::localDataStore() const
{
    // Null once the store has been destroyed.
    return m_store;
}

void DeduplicationFilterPresenter::startDeduplication(bool forceStart)
{
    LOG_STANDARD << "duplicate check requested, forced:" << forceStart
                 << "; not available in this build";
}

void DeduplicationFilterPresenter::hideDeduplication()
{
    // Both signals go out on every call, even with no start before it.
    Q_EMIT deduplicationVisible(false);
    Q_EMIT enableSearchAndFilter(true);
}
