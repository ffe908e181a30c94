#pragma once

#include <data/records/ApiError.h>
#include <remote/RemoteFile.h>

#include <QList>
#include <QObject>

#include <optional>

class RemoteFilesProxy;

// Uploads the files of one request to the web service for sending, strictly one after another,
// and reports the bytes sent of the whole request. A request that names a file without a local
// copy or of a document the service does not know fails before anything is sent; a request made
// while an upload is still under way is refused and fails. GUI thread.
class SendFilesUploader : public QObject
{
    Q_OBJECT
public:
    // The proxy is not owned.
    explicit SendFilesUploader(RemoteFilesProxy *proxy, QObject *parent = nullptr);

    // Whether a file is being uploaded, also one of a cancelled run.
    bool isRunning() const { return m_current.has_value(); }

public Q_SLOTS:
    // Starts a run; false when it is refused because another run still uploads, which is
    // reported as a failure at once. An empty list completes at once.
    bool uploadFiles(const QList<RemoteFile> &remoteFiles);
    // The file being uploaded finishes; no further file is started, and the run reports no
    // progress and no completion, only a failure of that file.
    void cancelFileUploads();

Q_SIGNALS:
    void uploadFilesProgress(quint64 sent, quint64 total);
    void uploadFilesFailed();
    void uploadFilesCompleted();

private:
    void remoteFilesDataSend(qint64 sent, qint64 estimatedTotal);
    void fileUploaded(const RemoteFile &created);
    void fileFailed(const ApiError &error);
    void startNext();

    quint64 m_totalBytes = 0;
    quint64 m_finishedBytes = 0;
    quint64 m_reportedBytes = 0;
    QList<RemoteFile> m_pendingFiles;
    RemoteFilesProxy *m_proxy;
    bool m_cancelled = false;
    // The file being uploaded and its local size.
    std::optional<RemoteFile> m_current;
    quint64 m_currentSize = 0;
};
