#include "JSDataStore.h"

#include <data/records/Group.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <sync/SynchronizeJob.h>
#include <shared/DebugLog.h>

#include <QMetaEnum>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

JSDataStore::JSDataStore(QObject *parent)
    : JSGeneral(parent)
{
}

void JSDataStore::setRemoteDataStore(RemoteDataStore *store)
{
    if (store == m_remoteDataStore.data())
        return;
    if (m_remoteDataStore)
        disconnect(m_remoteDataStore.data(), nullptr, this, nullptr);
    m_remoteDataStore = store;
    m_syncState = NotSynced;
    if (store) {
        connect(store, &RemoteDataStore::synchronising, this,
            [this](bool running, SynchronizeJob *) { syncStateChanged(running); });
        connect(store, &RemoteDataStore::firstError, this, &JSDataStore::syncError);
    }
}

RemoteDataStore *JSDataStore::remoteDataStore() const
{
    return m_remoteDataStore.data();
}

QString JSDataStore::postSyncScript() const
{
    return m_postSyncCallback.isEmpty() ? QString() : m_postSyncCallback + u"();"_s;
}

void JSDataStore::sync()
{
    if (m_remoteDataStore)
        m_remoteDataStore->syncAll();
}

void JSDataStore::pushSync()
{
    if (m_remoteDataStore)
        m_remoteDataStore->pushSync();
}

bool JSDataStore::setPostSyncCallback(const QString &functionName)
{
    static const QRegularExpression name(
        u"^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"_s);
    if (!functionName.isEmpty() && !name.match(functionName).hasMatch())
        return false;
    m_postSyncCallback = functionName;
    return true;
}

void JSDataStore::selectGroup(quint64 groupId)
{
    if (!m_remoteDataStore)
        return;
    if (Group *group = m_remoteDataStore->groupFromRemoteId(groupId))
        Q_EMIT switchToGroup(group);
    else
        LOG_STANDARD << "Web requested client to switch to non-existent group" << groupId;
}

QString JSDataStore::syncState() const
{
    return QString::fromLatin1(QMetaEnum::fromType<SyncState>().valueToKey(m_syncState));
}

QString JSDataStore::pendingChangesText(int changes)
{
    QStringList names;
    if (changes & RemoteDataStore::DocumentsAdded)
        names.append(u"DocumentsAdded"_s);
    if (changes & RemoteDataStore::DocumentsModified)
        names.append(u"DocumentsModified"_s);
    if (changes & RemoteDataStore::DocumentsRemoved)
        names.append(u"DocumentsRemoved"_s);
    return names.join(u'|');
}

QString JSDataStore::pendingChangesInGroup(quint64 groupId) const
{
    if (!m_remoteDataStore)
        return {};
    return pendingChangesText(int(m_remoteDataStore->pendingChangesInGroup(groupId)));
}

void JSDataStore::syncStateChanged(bool syncing)
{
    if (syncing) {
        m_syncState = Syncing;
        return;
    }
    if (m_syncState == Syncing)
        m_syncState = SyncCompleted;
    Q_EMIT triggerPostSyncCallback(postSyncScript());
}

void JSDataStore::syncError(SyncNotification *notification)
{
    // Severity 2 and above: the run goes on.
    if (notification && notification->severity() <= RemoteDataStore::FatalError)
        m_syncState = SyncFailed;
}
