#pragma once

#include "ImportJob.h"
#include "ImportPlugin.h"

#include <data/records/Document.h>
#include <data/records/TwoWayHash.h>

#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class AbbreviationsStore;
class DocumentBatchWriter;
class DocumentsModel;
class ExportJob;
class ExportPlugin;
class FileDownloader;
class ImportFolderJob;
class ImportPluginRegistry;
class ImportPostProcessor;
class QIODevice;
class QMimeData;
class QNetworkAccessManager;
class TaskThread;
class WorkerJob;

// The entry of every import and export. For each file, URL, buffer or folder it chooses a
// plug-in, creates the job and queues it on the one import thread that all managers share; a
// web URL is downloaded first. It adds nothing to the library: callers connect to the returned
// jobs and hand them to an ImportJobCollection. GUI thread.
class ImportExportManager : public QObject
{
    Q_OBJECT
public:
    enum ImportError {
        NoImportError = 0,
        UnsupportedFormatError = 1, // no plug-in takes the URL and it is no web URL
    };
    Q_ENUM(ImportError)

    explicit ImportExportManager(QObject *parent = nullptr);
    ~ImportExportManager() override;

    // Each returns started jobs, or null/empty; allowAnyFile lets the catch-all plug-in take
    // an input that no format plug-in claims. The error arguments may be null. A local file
    // that its name ties to no format gets a job all the same: the job judges the content on
    // the import thread and ends with NoDocumentsRead when no format takes it. Nothing here
    // opens a file.
    ImportJob *importFromUrl(
        const QUrl &url, bool allowAnyFile, ImportExportManager::ImportError *error = nullptr);
    ImportJob *importFromFile(
        const QString &path, bool allowAnyFile, ImportExportManager::ImportError *error = nullptr);
    QList<ImportJob *> importFiles(const QStringList &paths, bool autoDelete, bool allowAnyFile,
        QList<ImportExportManager::ImportError> *errors = nullptr);
    QList<ImportJob *> importFiles(const QList<QFileInfo> &files, bool autoDelete,
        bool allowAnyFile, QList<ImportExportManager::ImportError> *errors = nullptr);
    // The format is found from the content.
    ImportJob *importFromData(const QByteArray &data, bool allowAnyFile,
        ImportExportManager::ImportError *error = nullptr);
    // The data's plain text.
    ImportJob *importFromMimeData(const QMimeData *data, bool allowAnyFile,
        ImportExportManager::ImportError *error = nullptr);
    // A started folder scan; the caller imports what it finds (importFiles, allowAnyFile false).
    QList<ImportFolderJob *> importFolder(const QString &path, bool recursive);

    // MIME type first, then the name's pattern, then the content, registry order in each. Reads
    // the device or the local file (only a regular one): keep it off the GUI thread for files.
    ImportPlugin *findImportPlugin(
        const QString &mimeType, const QUrl &url, QIODevice *device, bool allowAnyFile) const;
    // The choice by MIME type and name alone, which reads nothing. Null when neither names a
    // format; the catch-all, when its pattern matched, is then left in candidate for the content
    // test of contentChooser.
    ImportPlugin *importPluginByName(
        const QString &mimeType, const QUrl &url, ImportPlugin **candidate) const;
    // Completes a choice by name from the content, on the thread that reads the input: the format
    // whose test takes it, else the candidate; null for the catch-all unless allowAnyFile. Asks
    // the plug-in registry, not the manager, so it may run after the manager is gone.
    ImportJob::PluginChooser contentChooser(ImportPlugin *candidate, bool allowAnyFile) const;
    ImportPlugin *importPluginForUrl(const QUrl &url, bool checkType,
        ImportPlugin::Type type = ImportPlugin::DocumentFormat) const;
    ImportPlugin *importPluginForMimeType(const QString &mimeType) const;
    ImportPlugin *importPluginForContent(QIODevice *device) const;
    bool canImportFromUrl(const QUrl &url) const;
    bool canImportFromUrlByPluginOfType(const QUrl &url, ImportPlugin::Type type) const;
    // Whether some import plug-in's pattern matches the name, the catch-all's "*" included.
    bool canImportFromFile(const QString &fileName) const;

    // Null when a job for the same URL text, or for the same local file under another path, is
    // still registered. Never writes the error.
    ImportJob *createImportJob(
        ImportPlugin *plugin, const QUrl &url, ImportExportManager::ImportError *error = nullptr);
    // Queues the job on the import thread; jobs run one at a time in the order started.
    void startJob(WorkerJob *job);
    void startDownload(ImportJob *job);
    void updateJobUrl(ImportJob *job, const QString &url);
    ImportJob *importJobForUrl(const QUrl &url) const;

    // Not owned; the same object may be installed more than once.
    void installPostProcessor(ImportPostProcessor *processor);
    // Removes every occurrence.
    void removePostProcessor(ImportPostProcessor *processor);
    QList<ImportPostProcessor *> postProcessors() const { return m_postProcessors; }

    void setDocumentsModel(DocumentsModel *model);
    DocumentsModel *documentsModel() const;
    // Not owned; must be set before the first export.
    void setAbbreviationsStore(AbbreviationsStore *store);
    // Not owned. When set, the citation keys an export makes reach the library's documents
    // through it, a slice at a time; without it they are given to them at once.
    void setDocumentWriter(DocumentBatchWriter *writer);
    // Not owned; the process-wide registry unless replaced.
    void setPluginRegistry(ImportPluginRegistry *registry);
    ImportPluginRegistry *pluginRegistry() const;
    // The uuids of library documents with a file of this hash; empty without a documents
    // model. On the manager's thread: a running import asks through the event loop.
    QStringList existingDocuments(const QString &contentHash) const;

    // Null when no export plug-in's pattern matches the path or the file cannot be written;
    // errorMessage (may be null) then tells the user why.
    ExportJob *exportToUrl(const QUrl &url, const QList<Document::Pointer> &documents,
        QString *errorMessage = nullptr);
    ExportJob *exportToFile(const QString &path, const QList<Document::Pointer> &documents,
        QString *errorMessage = nullptr);
    // The citation keys the documents already have: keys generated for the others must differ.
    static QSet<QString> citationKeysOf(const QList<Document::Pointer> &documents);

    // "All supported formats (…)" first, then one entry per plug-in of the types (all when
    // the list is empty).
    QStringList importNameFilters(const QList<ImportPlugin::Type> &types) const;
    QString importNameFilterByFormat(const QString &format) const;
    QString importNameFilterByTitle(const QString &title) const;
    QStringList exportNameFilters() const;

    // Ends the import thread and deletes the plug-ins; runs when the application object goes.
    static void cleanup();

    // Called for the manager's own jobs and downloads only.
    void importJobFinished(ImportJob *job);
    void downloadCompleted(FileDownloader *downloader);
    void downloadProgress(FileDownloader *downloader, qint64 received, qint64 total);

public Q_SLOTS:
    // Runs the post-processors over a completed import.
    void importCompleted(QList<Document::Pointer> documents);

private:
    static void createProcessWideState();
    // Writes the documents' fields as they are now: detached copies of them, with citation keys
    // made where the plug-in asks for them, are made on a worker, the keys given to the
    // library's documents, and the job is started once the document writer has written them.
    void prepareExport(
        ExportJob *job, ExportPlugin *plugin, const QList<Document::Pointer> &documents);
    // Starts the job once the document writer has written what it holds.
    void startAfterWriting(WorkerJob *job);
    static ImportPlugin *pluginForContent(const ImportPluginRegistry *registry, QIODevice *device);
    ImportJob *importJobOfDownload(FileDownloader *downloader) const;

    QNetworkAccessManager *m_networkAccess;
    QPointer<DocumentsModel> m_documentsModel;
    QList<ImportPostProcessor *> m_postProcessors;
    TwoWayHash<ImportJob *, QString> m_jobs;
    mutable QMutex m_jobsLock;
    ImportPluginRegistry *m_registry = nullptr;
    AbbreviationsStore *m_abbreviationsStore = nullptr;
    QPointer<DocumentBatchWriter> m_documentWriter;

    static std::unique_ptr<TaskThread> m_workerThread;
    static ImportPluginRegistry *m_globalRegistry;
};
