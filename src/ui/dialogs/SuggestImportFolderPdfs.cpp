#include "SuggestImportFolderPdfs.h"

#include "ImportFolderPdfsDialog.h"

#include <data/store/DataStore.h>
#include <data/store/EventUtils.h>
#include <data/store/ImportHistoryManager.h>
#include <data/store/ScanFolderForNewPdfsJob.h>

#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

SuggestImportFolderPdfs::SuggestImportFolderPdfs(const QString &folder, SuggestionType type,
    DataStore *store, ImportHistoryManager *history, QObject *parent)
    : QObject(parent)
    , m_importHistory(history)
    , m_store(store)
    , m_watcher(new QFutureWatcher<void>(this))
    , m_folder(folder)
    , m_suggestionType(type)
{
    if (m_importHistory
        && (m_importHistory->isFolderIgnored(m_folder)
            || m_importHistory->importsFromFolder(m_folder) < 2)) {
        deleteLater();
        return;
    }
    m_scanJob = new ScanFolderForNewPdfsJob(m_folder, ScanFolderJob::NonRecursive);
    m_scanJob->setEmitResultsOnCancel(true);
    connect(m_scanJob, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles), this,
        &SuggestImportFolderPdfs::scanJobFoundFiles);
    connect(m_watcher, &QFutureWatcher<void>::finished, m_scanJob, &QObject::deleteLater);
    // The limit counts from when the scan runs: on a busy pool it may wait for a thread first,
    // and a limit counted from the hand-over would stop it before it looked at a single file.
    connect(
        m_scanJob, &ScanFolderJob::scanningDirectory, this,
        [this] {
            if (m_scanJob)
                QTimer::singleShot(ScanTimeLimitMs, m_scanJob.data(), &WorkerJob::cancel);
        },
        Qt::SingleShotConnection);
}

SuggestImportFolderPdfs::~SuggestImportFolderPdfs()
{
    if (!m_scanJob)
        return;
    // A scan that has not reported yet is stopped and deletes itself once it is done.
    m_scanJob->cancel();
    const QFuture<void> scan = m_watcher->future();
    if (scan.isValid() && !scan.isFinished())
        connect(m_scanJob, &WorkerJob::finished, m_scanJob, &QObject::deleteLater);
    else
        delete m_scanJob;
}

void SuggestImportFolderPdfs::start()
{
    if (!m_scanJob) {
        deleteLater();
        return;
    }
    m_watcher->setFuture(m_scanJob->asyncRun());
}

void SuggestImportFolderPdfs::scanJobFoundFiles(const ScanFolderJob::FileList &files)
{
    // A folder may hold hundreds of PDFs: the library and the history are asked once for all.
    QStringList hashes;
    QStringList paths;
    hashes.reserve(files.size());
    paths.reserve(files.size());
    for (const ScanFolderJob::FileInfo &file : files) {
        if (const QString hash = file.data.toString(); !hash.isEmpty())
            hashes.append(hash);
        paths.append(file.fileInfo.absoluteFilePath());
    }
    const QSet<QString> inLibrary
        = m_store ? m_store->contentHashesInStore(hashes) : QSet<QString>();
    const QSet<QString> declined
        = m_importHistory ? m_importHistory->ignoredFiles(paths) : QSet<QString>();
    m_files.clear();
    for (const ScanFolderJob::FileInfo &file : files) {
        if (inLibrary.contains(file.data.toString())
            || declined.contains(file.fileInfo.absoluteFilePath()))
            continue;
        m_files.append(file.fileInfo);
    }
    if (m_files.isEmpty()) {
        deleteLater();
        return;
    }
    if (m_suggestionType == SuggestByNotification)
        Q_EMIT suggestImportNotification(generateNotification());
    else
        promptUserWithDialog();
}

Notification::Pointer SuggestImportFolderPdfs::generateNotification()
{
    const auto count = m_files.size();
    auto notification = Notification::Pointer::create(QIcon(u":/icons/16x16/actions/pdf.png"_s),
        tr("We found %1 other PDF file%2 in this folder, would you like to review them for "
           "import?")
            .arg(count)
            .arg(count > 1 ? u"s"_s : QString()),
        false, nullptr);
    notification->addAction(0, tr("Review"));
    notification->setCloseActionText(tr("No Thanks"));
    connect(notification.data(), &Notification::triggered, this,
        &SuggestImportFolderPdfs::promptUserWithDialog);
    connect(notification.data(), &Notification::closed, this,
        &SuggestImportFolderPdfs::notificationClosedResult);
    return notification;
}

void SuggestImportFolderPdfs::promptUserWithDialog()
{
    if (m_dialog)
        return;
    m_dialog = new ImportFolderPdfsDialog(nullptr);
    m_dialog->setFilesList(m_files);
    connect(m_dialog, &ImportFolderPdfsDialog::import, this,
        &SuggestImportFolderPdfs::dialogImportResult);
    if (m_suggestionType == SuggestByNotification)
        m_dialog->setFilesTableVisibility(true);
    // The answer arrives inside exec(): this object goes only once exec() has returned. Closed
    // unanswered, a notification can still bring the dialog back.
    const QPointer<SuggestImportFolderPdfs> self(this);
    ImportFolderPdfsDialog *dialog = m_dialog;
    dialog->exec();
    dialog->deleteLater();
    if (!self)
        return;
    m_dialog = nullptr;
    if (m_answered)
        deleteLater();
}

void SuggestImportFolderPdfs::dialogImportResult(
    const QList<QFileInfo> &chosen, bool dontAskAgainChecked)
{
    int added = 0;
    int ignored = 0;
    if (!chosen.isEmpty()) {
        for (const QFileInfo &file : std::as_const(m_files)) {
            if (chosen.contains(file)) {
                ++added;
                continue;
            }
            if (m_importHistory)
                m_importHistory->setIgnoreFile(file.absoluteFilePath(), true);
            ++ignored;
        }
    }
    if (dontAskAgainChecked && m_importHistory)
        m_importHistory->setIgnoreFolder(m_folder, true);
    if (m_eventLog)
        EventUtils::recordSuggestedPdfImport(m_eventLog, added, ignored, dontAskAgainChecked);
    Q_EMIT importFiles(chosen, u"SuggestPdfsDialog"_s, false);
    m_answered = true;
}

void SuggestImportFolderPdfs::notificationClosedResult()
{
    if (m_importHistory)
        m_importHistory->setIgnoreFolder(m_folder, true);
}
