#pragma once

#include <sync/SyncAction.h>

#include <remote/RemoteFile.h>

#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteFilesProxy;

// What the steps that work through one of the store's file lists share: the files proxy, and
// the start of each round of a list worked through file by file. GUI thread; the store and the
// proxy are not owned.
class TransferFilesSyncAction : public SyncAction
{
    Q_OBJECT
public:
    void setFilesProxy(RemoteFilesProxy *proxy);

protected:
    TransferFilesSyncAction(RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action);

    // Connects the proxy's answer and failure of the step's requests to the step.
    virtual QList<QMetaObject::Connection> connectFilesProxy(RemoteFilesProxy *proxy) = 0;
    // Drops the list when the run has no job or was cancelled, and makes what is left of it
    // the rest of the job's progress.
    void beginNextFile(QList<RemoteFile> *files);

    RemoteDataStore *const m_remoteDataStore;
    RemoteFilesProxy *m_filesProxy = nullptr;

private:
    QList<QMetaObject::Connection> m_connections;
};
