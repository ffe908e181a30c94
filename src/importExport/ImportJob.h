#pragma once

#include <data/records/Document.h>
#include <shared/WorkerJob.h>

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class ImportExportManager;
class ImportPlugin;
class QIODevice;

// Runs one import plug-in over one input (a local file, the local copy of a download or a data
// buffer) on the import thread. An input that the library already holds as an attached file
// is reported through importExistingDocuments instead of being imported; otherwise the
// plug-in's documents are cleaned and published through importCompleted. Every run ends with
// finished().
class ImportJob : public WorkerJob
{
    Q_OBJECT
public:
    enum Error {
        NoError = 0,
        CannotReadFile = 1,
        // The input was read and gave no document: a format no reader takes, or a damaged file.
        NoDocumentsRead = 2,
        // The web input could not be downloaded; the job is canceled and reads nothing.
        DownloadFailed = 3,
    };
    Q_ENUM(Error)

    enum UrlType {
        LocalUrl = 0,
        RemoteUrl = 1,
    };
    Q_ENUM(UrlType)

    // The device, when given, is owned by the job.
    ImportJob(ImportPlugin *plugin, QIODevice *device, const QUrl &url, QObject *parent = nullptr);
    ~ImportJob() override;

    // A web URL is also kept as the remote URL, which a later local URL does not replace.
    void setUrl(const QUrl &url);
    QUrl url(bool remote = false) const;
    // The URL as a local path when a file exists there; empty otherwise.
    QString filePath() const;

    void setManager(ImportExportManager *manager);
    ImportExportManager *manager() const;
    // Takes ownership; a device set before is deleted.
    void setDevice(QIODevice *device);
    QIODevice *device() const { return m_device; }
    void setPlugin(ImportPlugin *plugin) { m_plugin = plugin; }
    // Set once the job has run when the plug-in was left to the content.
    ImportPlugin *plugin() const { return m_plugin; }
    // For a job without plug-in: called on the job's thread with the opened device, it names
    // the plug-in from what the input holds, or null when none takes it (NoDocumentsRead).
    using PluginChooser = std::function<ImportPlugin *(QIODevice *device)>;
    void setPluginChooser(ImportJob::PluginChooser chooser)
    {
        m_pluginChooser = std::move(chooser);
    }
    void setFriendlyName(const QString &name) { m_friendlyName = name; }
    QString friendlyName() const { return m_friendlyName; }
    // Kept for the caller, which opens the imported document after the batch.
    void setOpenWhenFinished(bool open) { m_openWhenFinished = open; }
    bool openWhenFinished() const { return m_openWhenFinished; }

    // SHA-1 of the input, for plug-ins of document files; empty otherwise.
    QString contentHash() const { return m_contentHash; }
    QList<Document::Pointer> documents() const { return m_documents; }
    QStringList existingDocumentsUuids() const { return m_existingDocumentsUuids; }
    // Set before finished(); NoError also for a canceled job and an input already in the library.
    // A job canceled because its download failed says DownloadFailed, which tells it from a job
    // the user canceled.
    Error error() const { return m_error; }
    // Called by the manager before it cancels the job of a failed download, and before it
    // starts the job.
    void setDownloadFailed() { m_error = DownloadFailed; }

    // For plug-ins: maps done/total of their own units onto [base, base + span] percent and
    // reports it only when the percentage changes.
    void reportProgress(int base, int span, int done, int total);

    // The uuids of library documents that already hold a file with the input's content hash.
    QStringList checkForExistingDocuments();
    // Drops the entries without any name part.
    static QList<QStringList> cleanListStringListField(const QList<QStringList> &list);

public Q_SLOTS:
    void run() override;

Q_SIGNALS:
    void importCompleted(QList<Document::Pointer> documents);
    void importExistingDocuments(QStringList documentIds);
    void importError(ImportJob::Error error);

private:
    bool openDevice();
    bool choosePlugin();
    void cleanDocuments();

    ImportPlugin *m_plugin;
    PluginChooser m_pluginChooser;
    QIODevice *m_device;
    QPointer<ImportExportManager> m_manager; // a manager may go before the jobs it started
    QUrl m_url;
    QUrl m_remoteUrl;
    QString m_friendlyName;
    QString m_contentHash;
    QList<Document::Pointer> m_documents;
    QStringList m_existingDocumentsUuids;
    bool m_openWhenFinished = false;
    Error m_error = NoError;
};

Q_DECLARE_METATYPE(ImportJob::Error)
