#pragma once

#include "SyncNotification.h"

#include <data/records/ApiError.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class Account;
class OAuth2Session;
class Organizer;
class RemoteFile;
class RemoteFilesProxy;
class WorkerJob;

// Opens, downloads and copies the attached files of documents. A local PDF goes to the
// program's viewer through fileForInternalViewer, any other local file to the desktop's
// application. A file kept only on the web service is downloaded through the files proxy into
// the "Downloaded" folder, named by the organiser; the proxy keeps it only when its content has
// the file's hash. Each download is a job for the job tracker. GUI thread.
class DocumentFileFetcher : public QObject
{
    Q_OBJECT
public:
    enum ViewerType {
        InternalViewer = 0, // PDF files in a viewer tab, other files with the desktop's application
        ExternalViewer = 1, // every file with the desktop's application
    };
    Q_ENUM(ViewerType)

    // The organiser is not owned and may be null.
    explicit DocumentFileFetcher(Organizer *organizer, QObject *parent = nullptr);
    ~DocumentFileFetcher() override;

    // Makes the files proxy; without it (or without an account) nothing can be downloaded. Only
    // the first call with an account counts.
    void setUserAccount(const Account &account, OAuth2Session *session);
    // The fetcher deletes itself once an operation has ended with nothing left to download.
    void enableAutoDelete();
    // True while downloads are in flight.
    bool isFetching() const { return !m_jobs.isEmpty(); }
    // Cancels the jobs: their downloads still complete and the documents keep the files, but
    // nothing is opened or copied.
    void cancel();

public Q_SLOTS:
    // Opens the document's first file present on this computer, else downloads its first file
    // kept on the web service and opens that.
    void open(const Document::Pointer &document, DocumentFileFetcher::ViewerType viewer);
    // Marks the document read and opens the file, downloading it first when it is not here.
    void open(const Document::Pointer &document, const DocumentFile &file,
        DocumentFileFetcher::ViewerType viewer);
    // Downloads the file without opening it, also when a local copy exists.
    void fetch(const Document::Pointer &document, const DocumentFile &file);
    // Gives the target the source's files, downloading those not here. ensureRemoteUrl: the
    // target's files take the remote URLs of the source's files of the same hash (none where
    // the source has no such file).
    void copyFiles(const Document::Pointer &sourceDocument, const Document::Pointer &destDocument,
        bool ensureRemoteUrl = false);
    // Downloads the listed files, each of its own document, for the target.
    void copyFiles(const QList<QPair<DocumentFile, Document::Pointer>> &attachments,
        const Document::Pointer &destDocument);

Q_SIGNALS:
    void fileDownloadStarted(WorkerJob *job);
    void fileOpened();
    // The receiver owns the notification.
    void fileOpenFailed(SyncNotification *notification);
    void fileForInternalViewer(const DocumentFile &file, const Document::Pointer &document);
    // An operation ended with nothing left to download.
    void finished();

protected:
    // The downloader, a child of the fetcher, or null when nothing can be downloaded (no
    // account); a test puts one of its own in its place.
    virtual RemoteFilesProxy *createFilesProxy(const Account &account, OAuth2Session *session);

private Q_SLOTS:
    void gotFile(const RemoteFile &remoteFile);
    void getFileFailed(const RemoteFile &remoteFile, const ApiError &error);
    void getFileProgress(qint64 receivedBytes, qint64 totalBytes);

private:
    class DownloadFileJob;

    void openLocalFile(
        const DocumentFile &file, const Document::Pointer &document, ViewerType viewer);
    void startDownload(const DocumentFile &file, const Document::Pointer &document,
        const Document::Pointer &destination, bool openWhenDone);
    // The jobs in flight for the content, oldest first, taken out of the list.
    QList<DownloadFileJob *> takeJobs(const QString &hash);
    void completeDownload(DownloadFileJob *job);
    void reportBrokenLink(const QUrl &url);
    void reportFailure(const QString &message, const QString &details,
        SyncNotification::MessageType type = SyncNotification::Unknown);
    void copyAttachments(const Document::Pointer &source, const Document::Pointer &destination);
    void endOperation();

    RemoteFilesProxy *m_proxy = nullptr; // a child
    QList<DownloadFileJob *> m_jobs; // children
    ViewerType m_viewer = InternalViewer;
    Organizer *m_organizer;
    bool m_endDeferred = false;
    bool m_endPending = false;
};
