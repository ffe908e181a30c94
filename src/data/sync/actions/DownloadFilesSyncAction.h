#pragma once

#include <data/sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <remote/RemoteFile.h>

#include <QList>
#include <QMetaObject>
#include <QUrl>

class RemoteDataStore;
class RemoteFilesProxy;

// Fetches, one at a time, the files on the store's download list and attaches each local copy
// to its document. The files proxy saves a download in the "Downloaded" folder under the
// organiser's name only once its content matched the expected hash, so a partial or wrong file
// is never attached. A content that several entries share is downloaded once. A failed file is
// reported and the step goes on; it never fails the run. GUI thread; the store and the proxy
// are not owned.
class DownloadFilesSyncAction : public SyncAction
{
    Q_OBJECT
public:
    DownloadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setFilesProxy(RemoteFilesProxy *proxy);
    void start() override;
    void downloadNextFile();

protected:
    DownloadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver,
        const QList<unsigned long long> &remoteDocumentIds);

    RemoteDataStore *const m_remoteDataStore;
    RemoteFilesProxy *m_filesProxy = nullptr;
    const QList<unsigned long long> m_remoteDocumentIds;

protected Q_SLOTS:
    void fileDownloaded(const RemoteFile &file);
    void fileDownloadFailed(const ApiError &error);

private:
    // Takes every entry of the hash off the list, each counting towards the progress.
    QList<RemoteFile> takeEntriesWithHash(const QString &hash);
    // False when the document is gone or no longer holds the attachment.
    bool attachDownloadedFile(const RemoteFile &entry, const QUrl &localFile);

    QList<QMetaObject::Connection> m_connections;
};
