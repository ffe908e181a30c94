#include "OnBoardingSubStepImportFiles.h"

#include "OnBoardingImportStep.h"

#include <data/records/DocumentFile.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <remote/RemoteDocumentsProxy.h>
#include <remote/metadata/MetadataSearchFlow.h>
#include <remote/metadata/XmlApiMetadataProvider.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/ObjectPoolRunner.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Metadata searches running at once.
constexpr int maximumSearches = 10;
} // namespace

OnBoardingSubStepImportFiles::OnBoardingSubStepImportFiles(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &instructionsResource, const QString &dropFrameResource,
    ImportExportDialogProvider *dialogProvider)
    : OnBoardingSubStepDragImport(step, nextSubStep, instructionsResource, dropFrameResource, true)
    , m_dialogProvider(dialogProvider)
    , m_lookupProxy(new RemoteDocumentsProxy(Account::fromSettings(), this))
    , m_idSearch(std::make_unique<XmlApiMetadataProvider>(m_lookupProxy))
    , m_catalogMatch(std::make_unique<XmlApiMetadataProvider>(m_lookupProxy))
    , m_metadataSearchRunner(new ObjectPoolRunner(SLOT(run()), this))
{
    m_idSearch->setSearchMode(XmlApiMetadataProvider::IdSearch);
    m_catalogMatch->setSearchMode(XmlApiMetadataProvider::CatalogMatchSearch);
    m_metadataProviders = { m_idSearch.get(), m_catalogMatch.get() };
    // Every running search may have its lookup on the way: a proxy that sent one request at a
    // time would have the searches wait on each other.
    m_metadataSearchRunner->setMaximumNumberRunning(maximumSearches);
    m_lookupProxy->setMaxConcurrentRequests(maximumSearches);

    connect(this, &OnBoardingSubStepDragImport::browseButtonClicked, this,
        &OnBoardingSubStepImportFiles::showImportFileDialog);
    connect(this, &OnBoardingSubStepDragImport::urlsDropped, this,
        &OnBoardingSubStepImportFiles::importFromUrls);
}

// The providers go first; the flows still alive, which only point to them, go with the page.
OnBoardingSubStepImportFiles::~OnBoardingSubStepImportFiles() = default;

void OnBoardingSubStepImportFiles::showImportFileDialog()
{
    LOG_ASSERT(m_dialogProvider, return );
    // The page deletes the jobs itself once they have finished: the provider must not delete
    // them first. Later callers keep the provider's own setting.
    const bool autoDelete = m_dialogProvider->autoDeleteJobs();
    m_dialogProvider->setAutoDeleteJobs(false);
    const QList<ImportJob *> jobs = m_dialogProvider->showImportDialog(
        widget(), ImportExportDialogProvider::DocumentFileFormats, u"pdf"_s);
    m_dialogProvider->setAutoDeleteJobs(autoDelete);
    for (ImportJob *job : jobs)
        followImportJob(job);
}

void OnBoardingSubStepImportFiles::importFromUrls(const QList<QUrl> &urls)
{
    LOG_ASSERT(m_dialogProvider && m_dialogProvider->importExportManager(), return );
    ImportExportManager *manager = m_dialogProvider->importExportManager();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isDir()) {
            const QList<ImportFolderJob *> jobs = manager->importFolder(path, true);
            for (ImportFolderJob *job : jobs) {
                if (!job)
                    continue;
                // Files a cancelled scan had found already are not imported after all.
                connect(job, qOverload<const QStringList &>(&ScanFolderJob::foundFiles), this,
                    [this, job = QPointer<ImportFolderJob>(job)](const QStringList &paths) {
                        if (job && !job->isCanceled())
                            importFiles(paths);
                    });
                // The job deletes itself, also when the page has gone before it finished.
                connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
                trackImportJob(job);
            }
            continue;
        }
        // Files no format of its own claims still become documents.
        followImportJob(manager->importFromUrl(url, true, nullptr));
    }
}

void OnBoardingSubStepImportFiles::followImportJob(ImportJob *job)
{
    if (!job)
        return;
    trackImportJob(job);
    connect(job, &ImportJob::importCompleted, this, &OnBoardingSubStepImportFiles::addDocuments);
    connect(job, &WorkerJob::finished, job, &QObject::deleteLater);
}

void OnBoardingSubStepImportFiles::importFiles(const QStringList &paths)
{
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    importFromUrls(urls);
}

void OnBoardingSubStepImportFiles::addDocuments(const QList<Document::Pointer> &documents)
{
    // A file that gave nothing leaves the page as it is: there is nothing new to list. A file
    // whose content came in before, under another name or dropped again, is no second paper;
    // the papers one file holds all come.
    const qsizetype before = m_documents.size();
    QSet<QString> hashes;
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        const QList<DocumentFile> files = document->files();
        const bool known = !files.isEmpty()
            && std::all_of(files.cbegin(), files.cend(), [this](const DocumentFile &file) {
                   return !file.hash().isEmpty() && m_fileHashes.contains(file.hash());
               });
        if (known)
            continue;
        for (const DocumentFile &file : files) {
            if (!file.hash().isEmpty())
                hashes.insert(file.hash());
        }
        addDocument(document);
    }
    m_fileHashes.unite(hashes);
    if (m_documents.size() == before)
        return;
    if (OnBoardingImportStep *importStep = step())
        importStep->setDocuments(this, m_documents);
    switchToNextSubstep();
}

void OnBoardingSubStepImportFiles::addDocument(const Document::Pointer &document)
{
    auto *flow = new MetadataSearchFlow(m_metadataProviders, document, this);
    flow->setAutoUpdateInputDocument(true);
    // Once only: a second end would free a place in the runner that no search has left.
    connect(
        flow, &MetadataSearchJob::finished, this, [this, flow] { metadataSearchFinished(flow); },
        Qt::SingleShotConnection);
    m_documents.append(document);
    m_metadataSearchRunner->enqueue(flow);
}

void OnBoardingSubStepImportFiles::metadataSearchFinished(MetadataSearchFlow *flow)
{
    flow->deleteLater();
    m_metadataSearchRunner->objectFinishedRunning();
}
