/*
 * Hands the library the document's id and a fixed JSON body, then calls deleteLater(), so the job
 * must live on the heap.
 */
#include "MoveDocumentToMyPublicationsJob.h"

#include "OApi1RequestLibrary.h"

using namespace Qt::StringLiterals;

MoveDocumentToMyPublicationsJob::MoveDocumentToMyPublicationsJob(
    OApi1RequestLibrary *library, const QString &documentId, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_documentId(documentId)
{
}

void MoveDocumentToMyPublicationsJob::run()
{
    m_library->updateDocument(m_documentId, u"{ \"isAuthor\": 1}"_s);
    deleteLater();
}
