#include "ImportExportManager.h"

#include "BibtexExportPlugin.h"
#include "BibtexImportPlugin.h"
#include "DefaultImportPlugin.h"
#include "ExportJob.h"
#include "ExportPlugin.h"
#include "ImportFolderJob.h"
#include "ImportJob.h"
#include "ImportPluginRegistry.h"
#include "ImportPostProcessor.h"
#include "MetadataExtractor.h"
#include "PdfImportPlugin.h"
#include "TextImportPlugin.h"
#include "formats/EndnoteXmlExportPlugin.h"
#include "formats/EndnoteXmlImportPlugin.h"
#include "formats/OvidMedlarsImportPlugin.h"
#include "formats/RisExportPlugin.h"
#include "formats/RisImportPlugin.h"
#include "zotero/ZoteroImportPlugin.h"

#include <data/models/DocumentsModel.h>
#include <data/store/DocumentBatchWriter.h>
#include <localData/AbbreviationsStore.h>
#include <network/FileDownloader.h>
#include <network/NetworkAccess.h>
#include <quillery/ReadableFiles.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/QuilleryLocale.h>
#include <shared/RunWorkerJobTask.h>
#include <shared/TaskThread.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeData>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

std::unique_ptr<TaskThread> ImportExportManager::m_workerThread;
ImportPluginRegistry *ImportExportManager::m_globalRegistry = nullptr;

namespace {

// The text a job is registered under: a local file by the file it names, so that "a.pdf",
// "./a.pdf", "sub/../a.pdf" and a link to it are one file; any other URL by its text.
QString registeredText(const QUrl &url)
{
    if (!url.isLocalFile())
        return url.toString();
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    return QUrl::fromLocalFile(
        canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical)
        .toString();
}

bool isWebScheme(const QUrl &url)
{
    return url.scheme().startsWith(u"http"_s);
}

// The part of the URL's text after its last '/'.
QString nameOfUrl(const QUrl &url)
{
    const QString text = url.toString();
    const qsizetype slash = text.lastIndexOf(u'/');
    return slash < 0 ? text : text.mid(slash + 1);
}

bool isDefaultPlugin(const ImportPlugin *plugin)
{
    return dynamic_cast<const DefaultImportPlugin *>(plugin) != nullptr;
}

} // namespace

ImportExportManager::ImportExportManager(QObject *parent)
    : QObject(parent)
    , m_networkAccess(NetworkAccess::sharedNetworkAccess())
{
    if (!m_workerThread)
        createProcessWideState();
    m_registry = m_globalRegistry;
}

namespace {

// The exports whose copies and keys a worker is making: the plug-in and the registry it belongs
// to must outlive them, so a manager going away, and the process-wide state at the end, wait
// for them first.
QMutex exportPreparationsMutex;
QList<QFuture<void>> exportPreparations;

void waitForExportPreparations()
{
    QList<QFuture<void>> running;
    {
        const QMutexLocker locker(&exportPreparationsMutex);
        running.swap(exportPreparations);
    }
    for (QFuture<void> &future : running)
        future.waitForFinished();
}

} // namespace

ImportExportManager::~ImportExportManager()
{
    waitForExportPreparations();
}

void ImportExportManager::createProcessWideState()
{
    qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");
    m_workerThread = std::make_unique<TaskThread>();
    m_workerThread->setObjectName(u"ImportThread"_s);

    auto *pdf = new PdfImportPlugin(); // owned by the registry below
    if (Settings::global()->value(Settings::General_SkipMetadataExtraction).toBool())
        pdf->setExtractionMode(MetadataExtractor::IdentifiersOnly);

    m_globalRegistry = new ImportPluginRegistry(); // deleted by cleanup()
    m_globalRegistry->registerImportPlugin(pdf);
    m_globalRegistry->registerImportPlugin(new BibtexImportPlugin()); // owned by the registry
    m_globalRegistry->registerImportPlugin(new RisImportPlugin()); // owned by the registry
    m_globalRegistry->registerImportPlugin(new EndnoteXmlImportPlugin()); // owned by the registry
    // The text plug-in is never chosen by name: an Ovid file ending in .txt is found by its
    // content.
    m_globalRegistry->registerImportPlugin(new TextImportPlugin()); // owned by the registry
    m_globalRegistry->registerImportPlugin(new ZoteroImportPlugin()); // owned by the registry
    m_globalRegistry->registerImportPlugin(new OvidMedlarsImportPlugin()); // owned by the registry
    m_globalRegistry->registerImportPlugin(new DefaultImportPlugin()); // owned by the registry
    m_globalRegistry->registerExportPlugin(new BibtexExportPlugin()); // owned by the registry
    m_globalRegistry->registerExportPlugin(new RisExportPlugin()); // owned by the registry
    m_globalRegistry->registerExportPlugin(new EndnoteXmlExportPlugin()); // owned by the registry
    qAddPostRoutine(&ImportExportManager::cleanup);
}

void ImportExportManager::cleanup()
{
    waitForExportPreparations();
    if (m_workerThread) {
        m_workerThread->cancel();
        m_workerThread->quit();
        m_workerThread->wait();
        m_workerThread.reset();
    }
    // The shared models are used by the worker thread only, which has stopped.
    MetadataExtractor::deleteKnowledgeBase();
    std::unique_ptr<ImportPluginRegistry> registry(m_globalRegistry);
    m_globalRegistry = nullptr;
}

// Import entry points.

ImportJob *ImportExportManager::importFromUrl(
    const QUrl &url, bool allowAnyFile, ImportExportManager::ImportError *error)
{
    if (error)
        *error = NoImportError;
    const QString path = url.toLocalFile();
    ImportPlugin *candidate = nullptr;
    ImportPlugin *plugin = importPluginByName(QString(), url, &candidate);
    // A local file that its name ties to no format is judged by its content, which the job
    // reads on the import thread: a pipe or a device file must not stop the window.
    const bool byContent = !plugin && candidate && !path.isEmpty();
    if (!plugin && !byContent && allowAnyFile)
        plugin = candidate;
    if (!plugin && !byContent) {
        if (isWebScheme(url)) {
            ImportJob *job = createImportJob(nullptr, url, error);
            if (job)
                startDownload(job);
            return job;
        }
        if (error)
            *error = UnsupportedFormatError;
        return nullptr;
    }
    ImportJob *job = createImportJob(plugin, url, error);
    if (!job)
        return nullptr;
    if (!path.isEmpty()) {
        if (byContent)
            job->setPluginChooser(contentChooser(candidate, allowAnyFile));
        job->setDevice(new QFile(path)); // owned by the job, which opens it
        job->setFriendlyName(QFileInfo(path).baseName());
        startJob(job);
    } else {
        startDownload(job);
    }
    return job;
}

ImportJob *ImportExportManager::importFromFile(
    const QString &path, bool allowAnyFile, ImportExportManager::ImportError *error)
{
    return importFromUrl(QUrl::fromLocalFile(path), allowAnyFile, error);
}

QList<ImportJob *> ImportExportManager::importFiles(const QStringList &paths, bool autoDelete,
    bool allowAnyFile, QList<ImportExportManager::ImportError> *errors)
{
    QList<ImportJob *> jobs;
    for (const QString &path : paths) {
        ImportError error = NoImportError;
        ImportJob *job = importFromUrl(QUrl::fromLocalFile(path), allowAnyFile, &error);
        if (errors)
            errors->append(error);
        if (job) {
            job->setAutoDelete(autoDelete);
            jobs.append(job);
        } else {
            LOG_STANDARD << "Failed to import documents from" << path << int(error);
        }
    }
    return jobs;
}

QList<ImportJob *> ImportExportManager::importFiles(const QList<QFileInfo> &files, bool autoDelete,
    bool allowAnyFile, QList<ImportExportManager::ImportError> *errors)
{
    QStringList paths;
    paths.reserve(files.size());
    for (const QFileInfo &file : files)
        paths.append(file.absoluteFilePath());
    return importFiles(paths, autoDelete, allowAnyFile, errors);
}

ImportJob *ImportExportManager::importFromData(
    const QByteArray &data, bool allowAnyFile, ImportExportManager::ImportError *)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    ImportPlugin *plugin = findImportPlugin(QString(), QUrl(), buffer.get(), allowAnyFile);
    if (!plugin)
        return nullptr;
    ImportJob *job = createImportJob(plugin, QUrl());
    LOG_ASSERT(job, return nullptr);
    buffer->open(QIODevice::ReadOnly);
    job->setDevice(buffer.release()); // owned by the job
    startJob(job);
    return job;
}

ImportJob *ImportExportManager::importFromMimeData(
    const QMimeData *data, bool allowAnyFile, ImportExportManager::ImportError *error)
{
    if (!data)
        return nullptr;
    return importFromData(data->data(u"text/plain"_s), allowAnyFile, error);
}

QList<ImportFolderJob *> ImportExportManager::importFolder(const QString &path, bool recursive)
{
    auto *job = new ImportFolderJob(path,
        recursive ? ScanFolderJob::Recursive : ScanFolderJob::NonRecursive, this,
        nullptr); // owned by the caller, who gets it back
    startJob(job);
    return { job };
}

// Choosing plug-ins.

ImportPlugin *ImportExportManager::findImportPlugin(
    const QString &mimeType, const QUrl &url, QIODevice *device, bool allowAnyFile) const
{
    ImportPlugin *candidate = nullptr;
    ImportPlugin *result = importPluginByName(mimeType, url, &candidate);
    if (!result) {
        ImportPlugin *byContent = nullptr;
        if (device && !device->isSequential()
            && (device->isOpen() || device->open(QIODevice::ReadOnly))) {
            byContent = importPluginForContent(device);
            device->close();
        } else if (const QString path = url.toLocalFile();
                   !path.isEmpty() && ReadableFiles().isOrdinaryFile(path)) {
            // An unreadable file would read as empty, which only the catch-all accepts; the
            // catch-all is the candidate already, since its pattern matches every name.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                byContent = importPluginForContent(&file);
        }
        result = byContent ? byContent : candidate;
    }
    if (!allowAnyFile && isDefaultPlugin(result))
        return nullptr;
    return result;
}

ImportPlugin *ImportExportManager::importPluginByName(
    const QString &mimeType, const QUrl &url, ImportPlugin **candidate) const
{
    ImportPlugin *found = nullptr;
    if (!mimeType.isEmpty()) {
        ImportPlugin *byMime = importPluginForMimeType(mimeType);
        if (byMime && !isDefaultPlugin(byMime))
            return byMime;
        found = byMime;
    }
    ImportPlugin *byName = importPluginForUrl(url, false);
    if (byName && !isDefaultPlugin(byName))
        return byName;
    if (byName)
        found = byName;
    if (candidate)
        *candidate = found;
    return nullptr;
}

ImportJob::PluginChooser ImportExportManager::contentChooser(
    ImportPlugin *candidate, bool allowAnyFile) const
{
    return [registry = m_registry, candidate, allowAnyFile](QIODevice *device) {
        ImportPlugin *plugin = pluginForContent(registry, device);
        if (!plugin)
            plugin = candidate;
        return !allowAnyFile && isDefaultPlugin(plugin) ? nullptr : plugin;
    };
}

ImportPlugin *ImportExportManager::importPluginForUrl(
    const QUrl &url, bool checkType, ImportPlugin::Type type) const
{
    const QString name = nameOfUrl(url);
    if (name.isEmpty() || !m_registry)
        return nullptr;
    const QList<ImportPlugin *> plugins = m_registry->importPlugins();
    for (ImportPlugin *plugin : plugins) {
        if (plugin->isMetaPlugin() || !plugin->urlPattern().exactMatch(name))
            continue;
        if (checkType && plugin->type() != type)
            continue;
        return plugin;
    }
    return nullptr;
}

ImportPlugin *ImportExportManager::importPluginForMimeType(const QString &mimeType) const
{
    if (!m_registry)
        return nullptr;
    const QList<ImportPlugin *> plugins = m_registry->importPlugins();
    for (ImportPlugin *plugin : plugins) {
        if (!plugin->isMetaPlugin() && plugin->mimeTypes().contains(mimeType))
            return plugin;
    }
    return nullptr;
}

ImportPlugin *ImportExportManager::importPluginForContent(QIODevice *device) const
{
    return pluginForContent(m_registry, device);
}

ImportPlugin *ImportExportManager::pluginForContent(
    const ImportPluginRegistry *registry, QIODevice *device)
{
    if (!device || !registry)
        return nullptr;
    const QList<ImportPlugin *> plugins = registry->importPlugins();
    for (ImportPlugin *plugin : plugins) {
        const qint64 position = device->pos();
        if (plugin->canImportFrom(device))
            return plugin;
        device->seek(position);
    }
    return nullptr;
}

bool ImportExportManager::canImportFromUrl(const QUrl &url) const
{
    return importPluginForUrl(url, false) != nullptr;
}

bool ImportExportManager::canImportFromUrlByPluginOfType(
    const QUrl &url, ImportPlugin::Type type) const
{
    return importPluginForUrl(url, true, type) != nullptr;
}

bool ImportExportManager::canImportFromFile(const QString &fileName) const
{
    if (!m_registry)
        return false;
    const QList<ImportPlugin *> plugins = m_registry->importPlugins();
    for (ImportPlugin *plugin : plugins) {
        if (plugin->urlPattern().exactMatch(fileName))
            return true;
    }
    return false;
}

// Jobs.

ImportJob *ImportExportManager::createImportJob(
    ImportPlugin *plugin, const QUrl &url, ImportExportManager::ImportError *)
{
    auto job = std::make_unique<ImportJob>(plugin, nullptr, url, nullptr);
    job->setManager(this);
    const QString text = registeredText(url);
    if (!text.isEmpty()) {
        QMutexLocker locker(&m_jobsLock);
        if (m_jobs.containsValue(text))
            return nullptr; // an import of the same URL is queued or running
        m_jobs.insert(job.get(), text);
    }
    if (plugin)
        job->setProgress(0, plugin->steps());
    ImportJob *created = job.release(); // owned by the caller, or by itself with auto-delete
    connect(created, &ImportJob::importCompleted, this, &ImportExportManager::importCompleted);
    connect(created, &WorkerJob::finished, this, [this, created] { importJobFinished(created); });
    // A job deleted before it finished must not keep its URL from being imported again.
    connect(created, &QObject::destroyed, this, [this, created] {
        QMutexLocker locker(&m_jobsLock);
        m_jobs.removeKey(created);
    });
    return created;
}

void ImportExportManager::startJob(WorkerJob *job)
{
    LOG_ASSERT(job && m_workerThread, return );
    m_workerThread->enqueueLater(
        Task::Pointer(new RunWorkerJobTask(job, job->destroyMutex()))); // shared by the queue
    m_workerThread->start(QThread::InheritPriority);
}

void ImportExportManager::importJobFinished(ImportJob *job)
{
    QMutexLocker locker(&m_jobsLock);
    if (!job) {
        LOG_STANDARD << "Import job finished - no sender.";
        return;
    }
    m_jobs.removeKey(job);
}

void ImportExportManager::updateJobUrl(ImportJob *job, const QString &url)
{
    LOG_ASSERT(job, return );
    job->setUrl(QUrl(url));
    QMutexLocker locker(&m_jobsLock);
    m_jobs.removeKey(job);
    m_jobs.insert(job, registeredText(QUrl(url)));
}

ImportJob *ImportExportManager::importJobForUrl(const QUrl &url) const
{
    QMutexLocker locker(&m_jobsLock);
    return m_jobs.key(registeredText(url), nullptr);
}

// Downloads.

void ImportExportManager::startDownload(ImportJob *job)
{
    LOG_ASSERT(job, return );
    auto *downloader = new FileDownloader(m_networkAccess, this);
    connect(downloader, &FileDownloader::downloadProgress, this,
        [this, downloader](
            qint64 received, qint64 total) { downloadProgress(downloader, received, total); });
    connect(downloader, &FileDownloader::finished, this,
        [this, downloader] { downloadCompleted(downloader); });
    connect(job, &WorkerJob::canceled, downloader, &FileDownloader::cancel);
    downloader->download(job->url(ImportJob::LocalUrl));
}

ImportJob *ImportExportManager::importJobOfDownload(FileDownloader *downloader) const
{
    return downloader ? importJobForUrl(downloader->url()) : nullptr;
}

void ImportExportManager::downloadProgress(
    FileDownloader *downloader, qint64 received, qint64 total)
{
    ImportJob *job = importJobOfDownload(downloader);
    if (!job)
        return;
    const QuilleryLocale locale;
    QString message;
    if (total > 0) {
        message = tr("Downloading - %1 of %2 completed")
                      .arg(locale.formatByteSize(quint64(received), 1),
                          locale.formatByteSize(quint64(total), 1));
        job->setProgress(int(received), int(total));
    } else {
        message = tr("Downloading - %1 completed").arg(locale.formatByteSize(quint64(received), 1));
        job->setProgress(0, 0);
    }
    job->setProgressMessage(message);
}

void ImportExportManager::downloadCompleted(FileDownloader *downloader)
{
    LOG_ASSERT(downloader, return );
    ImportJob *job = importJobOfDownload(downloader);
    downloader->deleteLater();
    if (!job) {
        LOG_STANDARD << "download finished without its job" << downloader->url().toString();
        return;
    }
    if (!downloader->error().isEmpty()) {
        LOG_STANDARD << "download failed.  Error" << downloader->error();
        // A job the user canceled stopped its download, which then ends in an error: that one
        // stays the user's cancel, and no problem is told for it. Otherwise the job is canceled
        // for the failure, and says so.
        if (!job->isCanceled()) {
            job->addWarning(tr("Problem downloading file from %1, the error was %2")
                                .arg(downloader->url().toString(), downloader->error()));
            job->setDownloadFailed();
        }
        job->cancel();
    }
    if (job->isCanceled()) {
        // Runs, does nothing and finishes, which takes it out of the registry.
        startJob(job);
        return;
    }
    const FileDownloader::FileInfo info = downloader->fileInfo();
    const QUrl localUrl = QUrl::fromLocalFile(info.filePath);
    job->setDevice(new QFile(info.filePath)); // owned by the job
    updateJobUrl(job, localUrl.toString());
    const QString mimeType = info.contentType.section(u';', 0, 0).trimmed();
    // After a download the catch-all is always allowed; the content is read by the job.
    ImportPlugin *candidate = nullptr;
    job->setPlugin(importPluginByName(mimeType, localUrl, &candidate));
    if (!job->plugin())
        job->setPluginChooser(contentChooser(candidate, true));
    QString name = info.fileName.isEmpty() ? info.hash : QFileInfo(info.fileName).baseName();
    if (!downloader->url().host().isEmpty())
        name += u" @ "_s + downloader->url().host();
    job->setFriendlyName(name);
    startJob(job);
}

// Post-processing and configuration.

void ImportExportManager::importCompleted(QList<Document::Pointer> documents)
{
    const QList<ImportPostProcessor *> processors = m_postProcessors;
    for (ImportPostProcessor *processor : processors) {
        LOG_VERBOSE << "starting DOI post processing";
        processor->process(documents);
        LOG_VERBOSE << "scheduled DOI post processing";
    }
}

void ImportExportManager::installPostProcessor(ImportPostProcessor *processor)
{
    if (processor)
        m_postProcessors.append(processor);
}

void ImportExportManager::removePostProcessor(ImportPostProcessor *processor)
{
    m_postProcessors.removeAll(processor);
}

void ImportExportManager::setDocumentsModel(DocumentsModel *model)
{
    m_documentsModel = model;
}

DocumentsModel *ImportExportManager::documentsModel() const
{
    return m_documentsModel;
}

void ImportExportManager::setAbbreviationsStore(AbbreviationsStore *store)
{
    m_abbreviationsStore = store;
}

void ImportExportManager::setPluginRegistry(ImportPluginRegistry *registry)
{
    m_registry = registry;
}

ImportPluginRegistry *ImportExportManager::pluginRegistry() const
{
    return m_registry;
}

QStringList ImportExportManager::existingDocuments(const QString &contentHash) const
{
    return m_documentsModel ? m_documentsModel->documentsFromContentHash(contentHash)
                            : QStringList();
}

// Export.

ExportJob *ImportExportManager::exportToUrl(
    const QUrl &url, const QList<Document::Pointer> &documents, QString *errorMessage)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !m_registry)
        return nullptr;
    ExportPlugin *plugin = nullptr;
    const QList<ExportPlugin *> plugins = m_registry->exportPlugins();
    for (ExportPlugin *candidate : plugins) {
        if (candidate->urlPattern().exactMatch(path)) {
            plugin = candidate;
            break;
        }
    }
    if (!plugin) {
        if (errorMessage)
            *errorMessage = tr("Nothing was exported: \"%1\" does not end in the extension of "
                               "a format Quillery writes. Choose a format in the export dialog.")
                                .arg(QFileInfo(path).fileName());
        return nullptr;
    }
    // Written beside the target and put in its place once whole: a cancelled or failed export
    // leaves the file the user chose to replace as it was.
    auto file = std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(true);
    if (!file->open(QIODevice::WriteOnly)) {
        LOG_STANDARD << "cannot write export" << path << file->errorString();
        if (errorMessage)
            *errorMessage = tr("Nothing was exported: \"%1\" could not be written (%2). Choose "
                               "a folder you can write to.")
                                .arg(QDir::toNativeSeparators(path), file->errorString());
        return nullptr;
    }
    auto *job = new ExportJob(plugin, file.release(), {}, {}, nullptr); // owned by the caller
    job->setUrl(url);
    job->setProgress(0, plugin->steps());
    job->setAutoDeleteDocuments(true);
    prepareExport(job, plugin, documents);
    return job;
}

ExportJob *ImportExportManager::exportToFile(
    const QString &path, const QList<Document::Pointer> &documents, QString *errorMessage)
{
    return exportToUrl(QUrl::fromLocalFile(path), documents, errorMessage);
}

QSet<QString> ImportExportManager::citationKeysOf(const QList<Document::Pointer> &documents)
{
    QSet<QString> keys;
    for (const Document::Pointer &document : documents) {
        const QString key = document->fieldValue<QString>(Document::CitationKeyField);
        if (!key.isEmpty())
            keys.insert(key);
    }
    return keys;
}

namespace {

// What the worker makes of the documents' fields: the copies the file is written from, the
// publications they name and, for a plug-in that asks for citation keys, the keys made for the
// library's documents without one.
struct ExportCopies
{
    QList<Document::Pointer> copies;
    QSet<QString> publications;
    // Each document once, in its first place in the list, with the key made on that copy.
    QList<Document::Pointer> keyed;
    QList<qsizetype> keyedAt;
    QHash<const Document *, QString> made;
    // A later place of a keyed document and its first place: the copy carries the same key.
    QList<std::pair<qsizetype, qsizetype>> repeats;
};

ExportCopies makeExportCopies(const ExportPlugin *plugin, const QList<Document::Pointer> &documents,
    const QList<Document::HeldFields> &fields)
{
    ExportCopies made;
    made.copies.reserve(fields.size());
    for (const Document::HeldFields &held : fields) {
        const Document::Pointer copy = Document::create(u"dummy-uuid"_s);
        // The fields shared, not rebuilt. Either side that changes a field takes a list of
        // its own.
        copy->setHeldFields(held);
        made.publications.insert(copy->fieldValue<QString>(Document::PublicationField));
        made.copies.append(copy);
    }
    if (!plugin || !plugin->requiresCitationKeys())
        return made;
    // Made on the copies, which signal nothing, and then given to the library's documents.
    QSet<QString> keys = ImportExportManager::citationKeysOf(made.copies);
    QList<bool> hadKey(made.copies.size());
    for (qsizetype i = 0; i < made.copies.size(); ++i)
        hadKey[i] = !made.copies.at(i)->fieldValue<QString>(Document::CitationKeyField).isEmpty();
    plugin->generateCitationKeys(&keys, made.copies);
    QHash<const Document *, qsizetype> firstAt;
    for (qsizetype i = 0; i < documents.size() && i < made.copies.size(); ++i) {
        if (hadKey.at(i))
            continue;
        // A document listed twice carries the key it got first.
        const Document *document = documents.at(i).data();
        if (const auto first = firstAt.constFind(document); first != firstAt.cend()) {
            made.repeats.append({ i, *first });
            continue;
        }
        const QString key = made.copies.at(i)->fieldValue<QString>(Document::CitationKeyField);
        if (key.isEmpty())
            continue;
        firstAt.insert(document, i);
        made.keyed.append(documents.at(i));
        made.keyedAt.append(i);
        made.made.insert(document, key);
    }
    return made;
}

} // namespace

void ImportExportManager::prepareExport(
    ExportJob *job, ExportPlugin *plugin, const QList<Document::Pointer> &documents)
{
    // Only the fields are taken here, shared with the documents: a hundred thousand copies
    // and their keys made on the window's thread held it for half a second.
    QList<Document::HeldFields> fields;
    fields.reserve(documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (i + 8 < documents.size())
            documents.at(i + 8)->prefetchRecord();
        fields.append(documents.at(i)->heldFields());
    }
    auto *watcher = new QFutureWatcher<ExportCopies>(this);
    const QPointer<ExportJob> waiting(job);
    connect(watcher, &QFutureWatcherBase::finished, this, [=, this] {
        watcher->deleteLater();
        ExportCopies made = watcher->result();
        // A document given a key while its copy was made keeps it, and so does the file.
        QList<Document::Pointer> keyed;
        QHash<const Document *, QString> given = made.made;
        for (qsizetype k = 0; k < made.keyed.size(); ++k) {
            const Document::Pointer &document = made.keyed.at(k);
            const qsizetype at = made.keyedAt.at(k);
            if (!document->holdsFields(fields.at(at))) {
                const QString key = document->fieldValue<QString>(Document::CitationKeyField);
                if (!key.isEmpty()) {
                    made.copies.at(at)->setFieldValue(Document::CitationKeyField, QVariant(key));
                    given.remove(document.data());
                    continue;
                }
            }
            keyed.append(document);
        }
        for (const auto &[at, first] : std::as_const(made.repeats))
            made.copies.at(at)->setFieldValue(Document::CitationKeyField,
                made.copies.at(first)->fieldValue<QVariant>(Document::CitationKeyField));
        if (!keyed.isEmpty()) {
            const auto giveKey = [given](const Document::Pointer &document) {
                document->setFieldValue(
                    Document::CitationKeyField, QVariant(given.value(document.data())));
            };
            if (m_documentWriter) {
                DocumentBatchWriter::Change change;
                change.eachDocument = giveKey;
                m_documentWriter->write(keyed, std::move(change));
            } else {
                for (const Document::Pointer &document : std::as_const(keyed))
                    giveKey(document);
            }
        }
        if (!waiting)
            return;
        QHash<QString, QString> abbreviations;
        if (m_abbreviationsStore) {
            for (const QString &publication : std::as_const(made.publications))
                abbreviations.insert(
                    publication, m_abbreviationsStore->abbreviationOrPublication(publication));
        }
        waiting->setDocuments(std::move(made.copies));
        waiting->setPublicationAbbreviations(std::move(abbreviations));
        if (m_documentWriter && m_documentWriter->isWriting())
            startAfterWriting(waiting);
        else
            startJob(waiting);
    });
    const QFuture<ExportCopies> future = QtConcurrent::run(makeExportCopies, plugin, documents, fields);
    {
        const QMutexLocker locker(&exportPreparationsMutex);
        exportPreparations.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
        exportPreparations.append(QFuture<void>(future));
    }
    watcher->setFuture(future);
}

void ImportExportManager::startAfterWriting(WorkerJob *job)
{
    // The keys it made are still being written into the library: the file is written once they
    // are, so that no file holds keys its library lacks, and not at all when their writing is
    // cancelled.
    DocumentBatchWriter *writer = m_documentWriter;
    auto waits = std::make_shared<std::array<QMetaObject::Connection, 3>>();
    const auto start = [this, job, waits] {
        for (const QMetaObject::Connection &wait : *waits)
            disconnect(wait);
        startJob(job);
    };
    (*waits)[0] = connect(writer, &DocumentBatchWriter::cancelled, job, &WorkerJob::cancel);
    // Queued: a cancel tells that the writing ended before it tells that it was cancelled.
    (*waits)[1] = connect(
        writer, &DocumentBatchWriter::writingChanged, job,
        [start](bool writing) {
            if (!writing)
                start();
        },
        Qt::QueuedConnection);
    (*waits)[2] = connect(writer, &QObject::destroyed, job, start);
}

void ImportExportManager::setDocumentWriter(DocumentBatchWriter *writer)
{
    m_documentWriter = writer;
}

// File-dialog filters.

QStringList ImportExportManager::importNameFilters(const QList<ImportPlugin::Type> &types) const
{
    QStringList filters;
    QString patterns;
    const QList<ImportPlugin *> plugins
        = m_registry ? m_registry->importPlugins() : QList<ImportPlugin *>();
    for (ImportPlugin *plugin : plugins) {
        if (!types.isEmpty() && !types.contains(plugin->type()))
            continue;
        // A plug-in chosen by content only adds its empty pattern, a blank that file dialogs
        // skip.
        patterns += (patterns.isEmpty() ? QString() : u" "_s) + plugin->urlPattern().pattern();
        filters.append(plugin->nameFilter());
    }
    filters.prepend(tr("All supported formats (%1)").arg(patterns));
    return filters;
}

QString ImportExportManager::importNameFilterByFormat(const QString &format) const
{
    const QList<ImportPlugin *> plugins
        = m_registry ? m_registry->importPlugins() : QList<ImportPlugin *>();
    for (ImportPlugin *plugin : plugins) {
        if (plugin->formatName() == format)
            return plugin->nameFilter();
    }
    return {};
}

QString ImportExportManager::importNameFilterByTitle(const QString &title) const
{
    const QList<ImportPlugin *> plugins
        = m_registry ? m_registry->importPlugins() : QList<ImportPlugin *>();
    for (ImportPlugin *plugin : plugins) {
        if (plugin->title() == title)
            return plugin->nameFilter();
    }
    return {};
}

QStringList ImportExportManager::exportNameFilters() const
{
    QStringList filters;
    const QList<ExportPlugin *> plugins
        = m_registry ? m_registry->exportPlugins() : QList<ExportPlugin *>();
    for (ExportPlugin *plugin : plugins)
        filters.append(plugin->nameFilter());
    return filters;
}
