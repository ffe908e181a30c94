/*
 * Sets the job's progress text and reduces repeated finish() calls to one signal.
 */
#include "AddImportedDocumentsJob.h"

AddImportedDocumentsJob::AddImportedDocumentsJob(QObject *parent)
    : WorkerJob(parent)
{
    setProgressMessage(tr("Adding documents to your library"));
}

void AddImportedDocumentsJob::finish()
{
    if (m_finished)
        return;
    // Set before the signal, because a connected slot may call finish() again.
    m_finished = true;
    Q_EMIT finished();
}
