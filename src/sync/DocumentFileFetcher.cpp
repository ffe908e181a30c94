/*
 * Opens attached files, downloads those missing on this computer and hands them on to other
 * documents. A file on disk is opened at once; a remote one becomes a job in m_jobs, which the
 * files proxy answers later through gotFile or getFileFailed. An answer finds its jobs by content
 * hash alone. completeDownload then records the file in the job's document and opens it, copies it
 * or stops there. Successes and failures alike run into endOperation, which emits finished once no
 * job is left. Downloads need setUserAccount to have made the proxy first.
 */
#include "DocumentFileFetcher.h"

#include "RemoteDataStore.h"
#include "SyncNotification.h"

#include <data/records/DocumentFileInfo.h>
#include <remote/RemoteFile.h>
#include <remote/RemoteFilesProxy.h>

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/FileTypeDetector.h>
#include <shared/Locations.h>
#include <shared/OAuth2Session.h>
#include <shared/WorkerJob.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaMethod>

#include <limits>

using namespace Qt::StringLiterals;

// Stands for one download in the job tracker; the files proxy does the work and the fetcher
// ends the job.
class DocumentFileFetcher::DownloadFileJob final : public WorkerJob
{
public:
    DownloadFileJob(const DocumentFile &file, const Document::Pointer &document,
        const Document::Pointer &destination, bool openWhenDone, QObject *parent)
        : WorkerJob(parent)
        , file(file)
        , document(document)
        , destination(destination)
        , openWhenDone(openWhenDone)
    {
    }
    void run() override { }

    const DocumentFile file;
    const Document::Pointer document;
    // Null unless the job comes from copyFiles. When set, the finished file is copied to this
    // document and not opened, whatever openWhenDone says.
    const Document::Pointer destination;
    const bool openWhenDone;
    // Empty until gotFile fills it in; completeDownload reads it.
    QUrl localFile;
};

namespace {

// Judges by the last suffix alone, in lower case: "Setup.EXE" gives "exe" and is refused.
// openLocalFile passes the path with links already resolved, so a link is judged by the name of
// its target.
bool launchesProgram(const QString &path)
{
    static const QStringList suffixes { u"desktop"_s, u"sh"_s, u"bash"_s, u"run"_s, u"bin"_s,
        u"appimage"_s, u"exe"_s, u"msi"_s, u"bat"_s, u"cmd"_s, u"com"_s, u"jar"_s, u"command"_s,
        u"app"_s, u"py"_s, u"pl"_s };
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// Asks the disk, not the status stored with the file. A folder at that path does not count as the
// file.
bool isHere(const DocumentFile &file)
{
    const QString path = file.localFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

DocumentFileFetcher::DocumentFileFetcher(Organizer *organizer, QObject *parent)
    : QObject(parent)
    , m_organizer(organizer)
{
}

// Jobs still in the list are children, so QObject deletes them along with the fetcher.
DocumentFileFetcher::~DocumentFileFetcher() = default;

void DocumentFileFetcher::setUserAccount(const Account &account, OAuth2Session *session)
{
    // A call without an account leaves m_proxy null, so a later call with one still gets through.
    // Once a proxy exists it stays, and its signals are connected exactly once.
    if (m_proxy) {
        LOG_STANDARD << "Unable to setUserAccount() in DownloadFileFetcher";
        return;
    }
    // Virtual, and called here rather than from the constructor, where an override in a derived
    // class would not be reached.
    m_proxy = createFilesProxy(account, session);
    if (!m_proxy)
        return;
    m_proxy->setOrganizer(m_organizer);
    connect(m_proxy, &RemoteFilesProxy::got, this, &DocumentFileFetcher::gotFile);
    connect(m_proxy, &RemoteFilesProxy::fileGetFailed, this, &DocumentFileFetcher::getFileFailed);
    connect(m_proxy, &RemoteObjectsProxy::dataFetched, this, &DocumentFileFetcher::getFileProgress);
}

RemoteFilesProxy *DocumentFileFetcher::createFilesProxy(
    const Account &account, OAuth2Session *session)
{
    // Files kept only on the web service belong to an account: signed out, none is fetched.
    if (account.email().isEmpty()) {
        LOG_VERBOSE << "no account: files on the web service are not downloaded";
        return nullptr;
    }
    return new RemoteFilesProxy(account, session, this);
}

void DocumentFileFetcher::enableAutoDelete()
{
    // deleteLater waits for the event loop, so the code that is still running after finished was
    // emitted can return first. The unique connection makes repeated calls harmless.
    connect(
        this, &DocumentFileFetcher::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
}

void DocumentFileFetcher::cancel()
{
    // The jobs stay in the list until the proxy answers, so isFetching() remains true and finished
    // is held back until then.
    for (DownloadFileJob *job : std::as_const(m_jobs))
        job->cancel();
}

void DocumentFileFetcher::open(const Document::Pointer &document, ViewerType viewer)
{
    LOG_ASSERT(document, return );
    if (!document->fieldValue<bool>(Document::ReadField))
        document->setFieldValue(Document::ReadField, true);
    // A local file wins over a remote one. Only when the document has neither is the link reported
    // as broken.
    const DocumentFileInfo info(document);
    if (info.hasLocalFiles()) {
        DocumentFile file = info.primaryLocalFile();
        file.updateStatus();
        openLocalFile(file, document, viewer);
    } else if (info.hasRemoteFiles()) {
        // The download ends long after this call returns, so the choice is kept for
        // completeDownload. There is one value for all jobs: the latest open() that starts a
        // download decides.
        m_viewer = viewer;
        startDownload(info.primaryRemoteFile(), document, Document::Pointer(), true);
    } else {
        // A document without any files gives an empty URL, and the notice then carries no path.
        const QList<DocumentFile> files = document->files();
        reportBrokenLink(files.isEmpty() ? QUrl() : files.constFirst().localFile());
    }
}

void DocumentFileFetcher::open(
    const Document::Pointer &document, const DocumentFile &file, ViewerType viewer)
{
    LOG_ASSERT(document, return );
    if (!document->fieldValue<bool>(Document::ReadField))
        document->setFieldValue(Document::ReadField, true);
    // Looked at rather than trusted: a copy deleted since the last check is fetched again.
    if (isHere(file)) {
        openLocalFile(file, document, viewer);
    } else if (file.remoteFile().isValid()) {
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
    // With no destination and openWhenDone false, completeDownload only records the file in the
    // document and ends the operation.
    startDownload(file, document, Document::Pointer(), false);
}

void DocumentFileFetcher::copyFiles(const Document::Pointer &sourceDocument,
    const Document::Pointer &destDocument, bool ensureRemoteUrl)
{
    LOG_ASSERT(sourceDocument && destDocument, return );
    const QList<DocumentFile> sourceFiles = sourceDocument->files();
    if (ensureRemoteUrl) {
        // Keyed by content hash. If two source files share a hash, the later one's address
        // replaces the earlier one's.
        QHash<QString, QUrl> remoteUrls;
        for (const DocumentFile &file : sourceFiles)
            remoteUrls.insert(file.hash(), file.remoteFile());
        QList<DocumentFile> rebuilt;
        const QList<DocumentFile> destFiles = destDocument->files();
        rebuilt.reserve(destFiles.size());
        for (const DocumentFile &file : destFiles) {
            DocumentFile copy = file.localCopy();
            // value() gives an empty URL for an unknown hash, so a target file that the source
            // lacks loses its remote address.
            copy.setRemoteFile(remoteUrls.value(file.hash()));
            rebuilt << copy;
        }
        // Done before the downloads start, so that copyAttachments later works on the rebuilt
        // list.
        destDocument->setFiles(rebuilt);
    }
    for (const DocumentFile &file : sourceFiles) {
        if (!isHere(file) && file.remoteFileState() == 1 && !file.isDownloadRestricted())
            startDownload(file, sourceDocument, destDocument, true);
    }
}

void DocumentFileFetcher::copyFiles(
    const QList<QPair<DocumentFile, Document::Pointer>> &attachments,
    const Document::Pointer &destDocument)
{
    // Every entry brings its own source document, which receives the downloaded file before the
    // target does. Entries without a document are skipped.
    for (const auto &[file, document] : attachments) {
        if (document && !isHere(file) && file.remoteFileState() == 1
            && !file.isDownloadRestricted())
            startDownload(file, document, destDocument, true);
    }
}

void DocumentFileFetcher::openLocalFile(
    const DocumentFile &file, const Document::Pointer &document, ViewerType viewer)
{
    // canonicalFilePath() is empty when the file does not exist, so the checks for an empty path
    // below also catch a missing file. It resolves symbolic links as well.
    const QString path = QFileInfo(file.localFilePath()).canonicalFilePath();
    if (viewer == InternalViewer && !path.isEmpty()
        && FileTypeDetector().detectFileType(path) == FileTypeDetector::PdfFile) {
        // The viewer gets the file before the operation ends, because finished may schedule the
        // fetcher's deletion.
        Q_EMIT fileForInternalViewer(file, document);
        Q_EMIT fileOpened();
        endOperation();
        return;
    }
    // The path may still name a folder, which is reported as a broken link instead of being
    // opened.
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
    if (!m_proxy) {
        LOG_STANDARD << "Cannot download file - no download proxy";
        // User name, password and query are stripped from the address, so that no credentials
        // carried in it appear in the notice.
        reportFailure(tr("This file is kept only on the web service and cannot be downloaded "
                         "now. If you have a copy of it on your computer, add it with File %1 "
                         "Add Files.")
                          .arg(QChar(0x2192)),
            file.remoteFile().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        return;
    }
    // One request per content: the proxy keeps one entry per address, so a second request
    // would leave a job without an answer. The one answer ends every job of that content.
    bool requested = false;
    // Hashes are compared without regard to case, here and in takeJobs, so "AB12" and "ab12" count
    // as one content. A canceled job counts too: its download is still running and will answer the
    // new job as well.
    for (const DownloadFileJob *job : std::as_const(m_jobs))
        requested = requested || job->file.hash().compare(file.hash(), Qt::CaseInsensitive) == 0;
    // The job exists before the request, so that a failure reported at once finds it.
    auto *job = new DownloadFileJob(file, document, destination, openWhenDone, this);
    m_jobs.append(job);
    Q_EMIT fileDownloadStarted(job);
    if (requested)
        return;
    RemoteFile remote;
    remote.document = document;
    remote.uri = file.remoteFile();
    // The proxy's answer carries this hash back, and takeJobs finds the waiting jobs by it.
    remote.hash = file.hash();
    m_proxy->get(remote, QDir(Locations::downloadLocation()));
}

QList<DocumentFileFetcher::DownloadFileJob *> DocumentFileFetcher::takeJobs(const QString &hash)
{
    QList<DownloadFileJob *> taken;
    // The index moves on only when nothing was taken, since takeAt() shifts the next job into the
    // same place. For hashes A, B, a and a search for "A", index 0 is taken, B is passed over,
    // then a is taken, and B remains.
    for (qsizetype i = 0; i < m_jobs.size();) {
        if (m_jobs.at(i)->file.hash().compare(hash, Qt::CaseInsensitive) == 0)
            taken.append(m_jobs.takeAt(i));
        else
            ++i;
    }
    return taken;
}

void DocumentFileFetcher::getFileProgress(qint64 receivedBytes, qint64 totalBytes)
{
    // The signal does not say which file it is about, so the oldest job shows the progress.
    if (m_jobs.isEmpty())
        return;
    // The total size is unknown: the job gets 0 of 0 instead of a made-up share.
    if (totalBytes <= 0) {
        m_jobs.constFirst()->setProgress(0, 0);
        return;
    }
    // Steps are ints: a file past 2 GB is counted in kilobytes.
    while (totalBytes > std::numeric_limits<int>::max()) {
        // Both counts shrink together, which keeps their ratio. For 1 GiB of 3 GiB, 1073741824 of
        // 3221225472 becomes 1048576 of 3145728 after one pass, and that fits an int.
        receivedBytes /= 1024;
        totalBytes /= 1024;
    }
    m_jobs.constFirst()->setProgress(int(receivedBytes), int(totalBytes));
}

void DocumentFileFetcher::gotFile(const RemoteFile &remoteFile)
{
    // The proxy hands the file over only when its content has the hash asked for.
    const QList<DownloadFileJob *> jobs = takeJobs(remoteFile.hash);
    for (DownloadFileJob *job : jobs) {
        Q_EMIT job->finished();
        job->localFile = remoteFile.uri;
    }
    // Jobs of one content end together: the operation ends once, after the last of them.
    m_endDeferred = true;
    // Each completion may reach endOperation while others are still waiting. With two jobs, the
    // first would already emit finished; the flag turns both calls into one pending end.
    for (DownloadFileJob *job : jobs)
        completeDownload(job);
    m_endDeferred = false;
    // The pending flag is cleared before finished goes out, so a later operation starts with a
    // clean state.
    if (std::exchange(m_endPending, false))
        endOperation();
}

void DocumentFileFetcher::completeDownload(DownloadFileJob *job)
{
    // A canceled job still has its file recorded in the document below; only the opening or
    // copying is dropped.
    const bool canceled = job->isCanceled();
    DocumentFile saved = job->file;
    saved.setLocalFile(job->localFile);
    if (job->document) {
        QList<DocumentFile> files = job->document->files();
        // Entries with the same content are removed first, so the downloaded file replaces them
        // instead of appearing twice. It becomes the first in the list.
        files.removeIf([&saved](const DocumentFile &file) {
            return file.hash().compare(saved.hash(), Qt::CaseInsensitive) == 0;
        });
        files.prepend(saved);
        job->document->setFiles(files);
    }
    // The document has to hold the new local path by now, because copyAttachments reads it from
    // there. Each of the three branches must reach endOperation, or finished would never be
    // emitted.
    if (!canceled && job->destination && job->document)
        copyAttachments(job->document, job->destination);
    else if (!canceled && job->openWhenDone && !job->destination)
        openLocalFile(saved, job->document, m_viewer);
    else
        endOperation();
}

void DocumentFileFetcher::getFileFailed(const RemoteFile &remoteFile, const ApiError &error)
{
    // The jobs leave the list before anything is reported; otherwise endOperation would still
    // count them and hold finished back. All jobs of the content share one notice.
    const QList<DownloadFileJob *> jobs = takeJobs(remoteFile.hash);
    if (jobs.isEmpty())
        return;
    for (DownloadFileJob *job : jobs)
        Q_EMIT job->finished();
    LOG_STANDARD << "download failed:" << remoteFile.hash << error.toString();
    SyncNotification::MessageType type = SyncNotification::Unknown;
    QString message;
    QString details;
    RemoteDataStore::ErrorSeverity severity = RemoteDataStore::NonFatalError;
    bool serverMessage = false;
    RemoteDataStore::translateError(error, &type, &message, &details, &severity, &serverMessage);
    // A general sentence stands in when the error could not be classified or has no text; the
    // details and the type from translateError are kept.
    if (error.errorType() == ApiError::UNKNOWN || message.isEmpty())
        message = tr("There was a problem downloading this file.");
    reportFailure(message, details, type);
}

void DocumentFileFetcher::copyAttachments(
    const Document::Pointer &source, const Document::Pointer &destination)
{
    const QList<DocumentFile> sourceFiles = source->files();
    QList<DocumentFile> files = destination->files();
    bool changed = false;
    // Goes through all target files, not just the one downloaded, so a single download also brings
    // over paths of source files that were already local.
    for (DocumentFile &file : files) {
        if (file.localFileState() == 1)
            continue;
        for (const DocumentFile &sourceFile : sourceFiles) {
            if (sourceFile.hash() != file.hash())
                continue;
            if (!sourceFile.localFile().isEmpty()) {
                file.setLocalFile(sourceFile.localFile());
                file.setRemoteFile(QUrl());
                changed = true;
            }
            // The first source file with this hash decides, even when it has no local path to
            // give.
            break;
        }
    }
    if (changed)
        destination->setFiles(files);
    endOperation();
}

void DocumentFileFetcher::reportBrokenLink(const QUrl &url)
{
    // A URL that is not a local file still contributes its path part. An empty URL gives an empty
    // path and therefore no details.
    const QString path
        = QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile() : url.path());
    reportFailure(tr("Unable to open this file. If you have a copy of this file on your computer "
                     "you can import it via File %1 Add Files.")
                      .arg(QChar(0x2192)),
        path.isEmpty() ? QString() : tr("Could not open '%1'").arg(path));
}

void DocumentFileFetcher::reportFailure(
    const QString &message, const QString &details, SyncNotification::MessageType type)
{
    // The notice belongs to the receiver; nobody listening means nobody to own it.
    if (isSignalConnected(QMetaMethod::fromSignal(&DocumentFileFetcher::fileOpenFailed))) {
        Q_EMIT fileOpenFailed(new SyncNotification( // owned by the receiver
            type, message, details, 2));
    } else {
        LOG_STANDARD << "file not opened:" << details;
    }
    // A failure ends the operation just as a success does, whether or not anyone was told.
    endOperation();
}

void DocumentFileFetcher::endOperation()
{
    if (m_endDeferred) {
        m_endPending = true;
        return;
    }
    // With downloads of two different contents in flight, the first to end emits nothing here and
    // the second emits finished.
    if (m_jobs.isEmpty())
        Q_EMIT finished();
}
