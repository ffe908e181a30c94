#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/Account.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class OAuth2Session;
class Organizer;
class SyncNotification;
class WorkerJob;

// Opens, downloads and copies the attached files of documents. A local PDF goes to the
// program's viewer through fileForInternalViewer, any other local file to the desktop's
// application. A file kept only on the web service needs a download; without a download service
// (canDownload() false) it is reported through fileOpenFailed like a broken link. GUI thread.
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

    void setUserAccount(const Account &account, OAuth2Session *session);
    // The fetcher deletes itself once an operation has ended with nothing left to download.
    void enableAutoDelete();
    // True while downloads are in flight.
    bool isFetching() const { return !m_downloads.isEmpty(); }
    // Cancels the jobs; their downloads still complete and are kept.
    void cancel();

public Q_SLOTS:
    // Opens the document's first file that is not unlinked.
    void open(const Document::Pointer &document, DocumentFileFetcher::ViewerType viewer);
    // Marks the document read and opens the file.
    void open(const Document::Pointer &document, const DocumentFile &file,
        DocumentFileFetcher::ViewerType viewer);
    // Downloads the file without opening it.
    void fetch(const Document::Pointer &document, const DocumentFile &file);
    // Attaches the source's files to the target. ensureRemoteUrl: the target's files take the
    // remote URLs of the source's files of the same hash (none where the source has no such file).
    void copyFiles(const Document::Pointer &source, const Document::Pointer &target,
        bool ensureRemoteUrl = false);

Q_SIGNALS:
    void fileDownloadStarted(WorkerJob *job);
    void fileOpened();
    // The receiver owns the notification.
    void fileOpenFailed(SyncNotification *notification);
    void fileForInternalViewer(const DocumentFile &file, const Document::Pointer &document);
    // An operation ended with nothing left to download.
    void finished();

protected:
    // Whether files kept only on the web service can be downloaded.
    virtual bool canDownload() const;
    // A download service reports the oldest download of the document as saved at localFile.
    void downloadCompleted(const Document::Pointer &document, const QUrl &localFile);
    // A download service reports that the oldest download failed.
    void downloadFailed(const QString &message, const QString &details);

private:
    struct Download
    {
        QPointer<WorkerJob> job;
        DocumentFile file;
        Document::Pointer document;
        Document::Pointer destination;
        bool openWhenDone = false;
    };

    void openLocalFile(
        const DocumentFile &file, const Document::Pointer &document, ViewerType viewer);
    void startDownload(const DocumentFile &file, const Document::Pointer &document,
        const Document::Pointer &destination, bool openWhenDone);
    void reportBrokenLink(const QUrl &url);
    void reportFailure(const QString &message, const QString &details);
    void copyAttachments(const Document::Pointer &source, const Document::Pointer &destination);
    void endOperation();

    Organizer *m_organizer;
    Account m_account;
    QPointer<OAuth2Session> m_session;
    QList<Download> m_downloads;
    ViewerType m_viewer = InternalViewer;
};
