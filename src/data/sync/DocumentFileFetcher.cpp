/*
 * Routes a request for an attached file to the internal viewer's signal, to the desktop or to a
 * download. A started download is an entry in m_downloads with a job for the tracker; the service
 * reports its end through downloadCompleted or downloadFailed, which take the entry off and then
 * open the file, copy it to another document or report the failure. Finished operations and
 * failures meet in endOperation, which emits finished only when that list is empty. Self-deletion
 * hangs on this signal, so a new path that ends an operation has to call endOperation too.
 */
#include "DocumentFileFetcher.h"

#include "SyncNotification.h"

#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/FileTypeDetector.h>
#include <shared/OAuth2Session.h>
#include <shared/WorkerJob.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaMethod>

using namespace Qt::StringLiterals;

namespace {

// Stands for one download in the job tracker; the download service does the work.
class DownloadFileJob final : public WorkerJob
{
public:
    explicit DownloadFileJob(QObject *parent)
        : WorkerJob(parent)
    {
    }
    // Nothing to run: the fetcher emits the job's finished signal itself when the download is
    // reported as completed or failed.
    void run() override { }
};

// Goes by the text after the last dot, ignoring case: Setup.EXE gives exe and matches, while
// notes.sh.pdf gives pdf and does not.
bool launchesProgram(const QString &path)
{
    static const QStringList suffixes { u"desktop"_s, u"sh"_s, u"bash"_s, u"run"_s, u"bin"_s,
        u"appimage"_s, u"exe"_s, u"msi"_s, u"bat"_s, u"cmd"_s, u"com"_s, u"jar"_s, u"command"_s,
        u"app"_s, u"py"_s, u"pl"_s };
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

DocumentFileFetcher::DocumentFileFetcher(Organizer *organizer, QObject *parent)
    : QObject(parent)
    , m_organizer(organizer)
{
}

DocumentFileFetcher::~DocumentFileFetcher() = default;

void DocumentFileFetcher::setUserAccount(const Account &account, OAuth2Session *session)
{
    m_account = account;
    m_session = session;
}

void DocumentFileFetcher::enableAutoDelete()
{
    // The unique connection makes repeated calls harmless. Deletion is deferred to the event loop,
    // so the method that emitted finished can still return through this object.
    connect(
        this, &DocumentFileFetcher::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
}

void DocumentFileFetcher::cancel()
{
    // The entries stay listed; downloadCompleted later sees the canceled job and skips the opening
    // or copying.
    for (const Download &download : std::as_const(m_downloads)) {
        if (download.job)
            download.job->cancel();
    }
}

void DocumentFileFetcher::open(const Document::Pointer &document, ViewerType viewer)
{
    LOG_ASSERT(document, return );
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        // The first usable file decides; if it cannot be opened, the later ones are not tried.
        if (file.isValid() && !file.isUnlinked()) {
            open(document, file, viewer);
            return;
        }
    }
    // Without a usable file the notice names the first file's path, or no path when the document
    // has no files.
    reportBrokenLink(files.isEmpty() ? QUrl() : files.constFirst().localFile());
}

void DocumentFileFetcher::open(
    const Document::Pointer &document, const DocumentFile &file, ViewerType viewer)
{
    LOG_ASSERT(document, return );
    // Set before the file is known to open, so a broken link marks the document read as well. The
    // test spares a document already read another write.
    if (!document->fieldValue<bool>(Document::ReadField))
        document->setFieldValue(Document::ReadField, true);
    const QString path = file.localFilePath();
    // A copy on disk takes precedence, so the remote URL matters only when there is none.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        openLocalFile(file, document, viewer);
    } else if (file.remoteFile().isValid()) {
        // Kept for downloadCompleted, which opens the file after this call has returned.
        m_viewer = viewer;
        startDownload(file, document, Document::Pointer(), true);
    } else {
        reportBrokenLink(file.localFile());
    }
}

void DocumentFileFetcher::fetch(const Document::Pointer &document, const DocumentFile &file)
{
    LOG_ASSERT(document, return );
    if (!file.remoteFile().isValid()) {
        reportBrokenLink(file.localFile());
        return;
    }
    // With no destination and no opening, completion only attaches the saved file to the document.
    startDownload(file, document, Document::Pointer(), false);
}

void DocumentFileFetcher::copyFiles(
    const Document::Pointer &source, const Document::Pointer &target, bool ensureRemoteUrl)
{
    LOG_ASSERT(source && target, return );
    const QList<DocumentFile> sourceFiles = source->files();
    if (ensureRemoteUrl) {
        // Matching by content hash makes the order of the files irrelevant. When source files
        // share a hash, the URL of the last one is used.
        QHash<QString, QUrl> remoteUrls;
        for (const DocumentFile &file : sourceFiles)
            remoteUrls.insert(file.hash(), file.remoteFile());
        QList<DocumentFile> rebuilt;
        const QList<DocumentFile> targetFiles = target->files();
        rebuilt.reserve(targetFiles.size());
        for (const DocumentFile &file : targetFiles) {
            DocumentFile copy = file.localCopy();
            copy.setRemoteFile(remoteUrls.value(file.hash()));
            rebuilt << copy;
        }
        target->setFiles(rebuilt);
    }
    // Files already on disk start no download. For the others the target goes along as
    // destination, and downloadCompleted tests that first: the file is copied to the target rather
    // than opened, although the last argument is true.
    for (const DocumentFile &file : sourceFiles) {
        const bool local
            = !file.localFilePath().isEmpty() && QFileInfo(file.localFilePath()).isFile();
        if (!local && file.remoteFileState() == 1 && !file.isDownloadRestricted())
            startDownload(file, source, target, true);
    }
}

bool DocumentFileFetcher::canDownload() const
{
    // With this default startDownload turns down every file. A subclass that returns true must
    // also report the end of each download, or its entry stays listed and finished is held back.
    return false;
}

void DocumentFileFetcher::openLocalFile(
    const DocumentFile &file, const Document::Pointer &document, ViewerType viewer)
{
    // The canonical path has symbolic links resolved, so the suffix test below sees the name of
    // the real target. It is empty when the file does not exist.
    const QString path = QFileInfo(file.localFilePath()).canonicalFilePath();
    if (viewer == InternalViewer && !path.isEmpty()
        && FileTypeDetector().detectFileType(path) == FileTypeDetector::PdfFile) {
        Q_EMIT fileForInternalViewer(file, document);
        Q_EMIT fileOpened();
        endOperation();
        return;
    }
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // An attachment's path may come from an imported record: the desktop would start a
        // program or launcher rather than show it.
        if (launchesProgram(path)) {
            LOG_STANDARD << "not handed to the desktop:" << QFileInfo(path).fileName();
            reportFailure(tr("\"%1\" was not opened because opening it could start a program.")
                              .arg(QFileInfo(path).fileName()),
                QDir::toNativeSeparators(path));
            return;
        }
        // A file the library itself keeps: any scheme check would refuse file URLs.
        if (!DesktopServices::openConfirmedUrl(QUrl::fromLocalFile(path))) {
            LOG_STANDARD << "the desktop could not open" << QFileInfo(path).fileName();
            reportFailure(tr("No application on this computer could open \"%1\".")
                              .arg(QFileInfo(path).fileName()),
                QDir::toNativeSeparators(path));
            return;
        }
        Q_EMIT fileOpened();
        endOperation();
        return;
    }
    reportBrokenLink(QUrl::fromLocalFile(path));
    document->updateFilesStatus();
}

void DocumentFileFetcher::startDownload(const DocumentFile &file, const Document::Pointer &document,
    const Document::Pointer &destination, bool openWhenDone)
{
    // Tested before anything is queued, so a refused file leaves no entry behind that would hold
    // back finished.
    if (!canDownload()) {
        LOG_STANDARD << "no download service for file" << file.hash();
        reportFailure(tr("This file is kept only on the web service and cannot be downloaded "
                         "now. If you have a copy of it on your computer, add it with File %1 "
                         "Add Files.")
                          .arg(QChar(0x2192)),
            file.remoteFile().toDisplayString());
        return;
    }
    auto *job = new DownloadFileJob(this);
    // Appended in starting order, which downloadFailed relies on, and before the signal, so a
    // receiver already finds isFetching true.
    m_downloads.append(Download { job, file, document, destination, openWhenDone });
    Q_EMIT fileDownloadStarted(job);
}

void DocumentFileFetcher::downloadCompleted(
    const Document::Pointer &document, const QUrl &localFile)
{
    // Finds the document's oldest entry: with downloads for documents X, Y and X, a report for X
    // takes index 0, and the next one takes the later entry.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_downloads.size() && index < 0; ++i) {
        if (document && m_downloads.at(i).document == document)
            index = i;
    }
    // A report that matches no entry is ignored and ends no operation.
    if (index < 0)
        return;
    // Copied and taken off before any signal, so endOperation counts only the downloads that
    // remain.
    const Download download = m_downloads.takeAt(index);
    // Read before finished is emitted, as a receiver may dispose of the job. A job that is already
    // gone counts as canceled.
    const bool canceled = !download.job || download.job->isCanceled();
    if (download.job)
        Q_EMIT download.job->finished();

    DocumentFile saved = download.file;
    saved.setLocalFile(localFile);
    QList<DocumentFile> files = download.document->files();
    // Every file with this hash gives way to the saved one, placed first: hashes a, b, b with b
    // saved become b, a. This happens for a canceled download too.
    files.removeIf([&saved](const DocumentFile &file) { return file.hash() == saved.hash(); });
    files.prepend(saved);
    download.document->setFiles(files);

    // Both helpers reach endOperation by themselves, so only the last branch calls it here.
    if (!canceled && download.destination)
        copyAttachments(download.document, download.destination);
    else if (!canceled && download.openWhenDone)
        openLocalFile(saved, download.document, m_viewer);
    else
        endOperation();
}

void DocumentFileFetcher::downloadFailed(const QString &message, const QString &details)
{
    // The report names no document, so the oldest entry is taken to be the failed one. With no
    // entry left, only the notice is sent.
    if (!m_downloads.isEmpty()) {
        const Download download = m_downloads.takeFirst();
        if (download.job)
            Q_EMIT download.job->finished();
    }
    reportFailure(
        message.isEmpty() ? tr("There was a problem downloading this file.") : message, details);
}

void DocumentFileFetcher::copyAttachments(
    const Document::Pointer &source, const Document::Pointer &destination)
{
    const QList<DocumentFile> sourceFiles = source->files();
    QList<DocumentFile> files = destination->files();
    bool changed = false;
    for (DocumentFile &file : files) {
        if (file.localFileState() == 1)
            continue;
        for (const DocumentFile &sourceFile : sourceFiles) {
            if (sourceFile.hash() != file.hash())
                continue;
            if (!sourceFile.localFile().isEmpty()) {
                file.setLocalFile(sourceFile.localFile());
                // Without a remote URL, open reports a broken link if the local file later
                // disappears, instead of starting a download.
                file.setRemoteFile(QUrl());
                changed = true;
            }
            // Only the first source file of the same hash counts, even when it has no local path.
            break;
        }
    }
    // A destination that gained nothing is not written to.
    if (changed)
        destination->setFiles(files);
    endOperation();
}

void DocumentFileFetcher::reportBrokenLink(const QUrl &url)
{
    // A URL of another scheme still contributes its path. An empty path leaves the notice without
    // details.
    const QString path
        = QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile() : url.path());
    reportFailure(tr("Unable to open this file. If you have a copy of this file on your computer "
                     "you can import it via File %1 Add Files.")
                      .arg(QChar(0x2192)),
        path.isEmpty() ? QString() : tr("Could not open '%1'").arg(path));
}

void DocumentFileFetcher::reportFailure(const QString &message, const QString &details)
{
    // The notice belongs to the receiver; nobody listening means nobody to own it.
    if (isSignalConnected(QMetaMethod::fromSignal(&DocumentFileFetcher::fileOpenFailed))) {
        Q_EMIT fileOpenFailed(new SyncNotification( // owned by the receiver
            SyncNotification::Unknown, message, details, 2));
    } else {
        LOG_STANDARD << "file not opened:" << details;
    }
    // Runs whether or not anyone received the notice, so a fetcher set to delete itself still goes
    // away after a failure.
    endOperation();
}

void DocumentFileFetcher::endOperation()
{
    // With two downloads in flight, the end of the first emits nothing and the end of the second
    // emits finished. A fetcher that lives on emits it again after later operations.
    if (m_downloads.isEmpty())
        Q_EMIT finished();
}
