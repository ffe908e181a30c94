/*
 * Drives one export from plug-in to finished file: a QSaveFile is committed, or dropped after a
 * cancel, while any other device is simply closed.
 */
#include "ExportJob.h"

#include "ExportPlugin.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>

ExportJob::ExportJob(ExportPlugin *plugin, QIODevice *device, QList<Document::Pointer> documents,
    QHash<QString, QString> publicationAbbreviations, QObject *parent)
    : WorkerJob(parent)
    , m_plugin(plugin)
    , m_documents(std::move(documents))
    , m_device(device)
    , m_publicationAbbreviations(std::move(publicationAbbreviations))
{
    setProgressMessage(tr("Exporting Selected Documents"));
}

ExportJob::~ExportJob()
{
    // Waits for a run in progress and keeps a queued run from starting.
    destroyMutex()->lock();
    if (m_autoDeleteDocuments)
        m_documents.clear();
    std::unique_ptr<QIODevice> device(m_device); // owned since construction; closes the file
    m_device = nullptr;
}

void ExportJob::run()
{
    if (m_plugin && m_device) {
        m_plugin->setUrl(m_url);
        m_plugin->exportDocuments(this, m_device, m_documents, m_publicationAbbreviations);
        // Calling close() on a QSaveFile aborts the program, so its writing ends with commit()
        // instead.
        if (auto *file = qobject_cast<QSaveFile *>(m_device)) {
            if (isCanceled())
                file->cancelWriting();
            // commit() also returns false after cancelWriting(); the second isCanceled() test
            // keeps a cancel from being told as a write error.
            if (!file->commit() && !isCanceled()) {
                addWarning(
                    tr("Nothing was exported: \"%1\" could not be written (%2).")
                        .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
            }
        } else {
            m_device->close();
        }
    }
    // Emitted even when the plug-in or device is null, so whoever waits for the job is released.
    Q_EMIT finished();
}
