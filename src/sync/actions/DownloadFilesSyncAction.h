#pragma once

#include <sync/actions/TransferFilesSyncAction.h>

#include <data/records/ApiError.h>
#include <remote/RemoteFile.h>

#include <QList>
#include <QUrl>

// Fetches, one at a time, the files on the store's download list and attaches each local copy
// to its document. The files proxy saves a download in the "Downloaded" folder under the
// organiser's name only once its content matched the expected hash, so a partial or wrong file
// is never attached. A content that several entries share is downloaded once. A failed file is
// reported and the step goes on; it never fails the run. GUI thread; the store and the proxy
// are not owned.
class DownloadFilesSyncAction : public TransferFilesSyncAction
{
    Q_OBJECT
public:
    DownloadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;
    void downloadNextFile();

protected:
    DownloadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver,
        const QList<unsigned long long> &remoteDocumentIds);

    QList<QMetaObject::Connection> connectFilesProxy(RemoteFilesProxy *proxy) override;

    const QList<unsigned long long> m_remoteDocumentIds;

protected Q_SLOTS:
    void fileDownloaded(const RemoteFile &file);
    void fileDownloadFailed(const ApiError &error);

private:
    // Takes every entry of the hash off the list, each counting towards the progress.
    QList<RemoteFile> takeEntriesWithHash(const QString &hash);
    // False when the document is gone or no longer holds the attachment.
    bool attachDownloadedFile(const RemoteFile &entry, const QUrl &localFile);
};
