#include "JSDataStore.h"

#include <data/sync/RemoteDataStore.h>
#include <data/sync/SynchronizeJob.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

JSDataStore::JSDataStore(QObject *parent)
    : JSGeneral(parent)
{
}

void JSDataStore::setRemoteDataStore(RemoteDataStore *store)
{
    if (m_remoteDataStore)
        disconnect(m_remoteDataStore.data(), nullptr, this, nullptr);
    m_remoteDataStore = store;
    if (store) {
        connect(store, &RemoteDataStore::synchronising, this,
            [this](bool running, SynchronizeJob *) { synchronising(running); });
    }
}

RemoteDataStore *JSDataStore::remoteDataStore() const
{
    return m_remoteDataStore.data();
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

void JSDataStore::synchronising(bool running)
{
    if (running || !m_postSyncCallbackEnabled || m_postSyncCallback.isEmpty())
        return;
    Q_EMIT triggerPostSyncCallback(m_postSyncCallback + u"();"_s);
}
