#include "MetadataSearchJob.h"

#include <data/records/DocumentCloner.h>
#include <importExport/LookupCopyCondition.h>
#include <shared/DebugLog.h>

MetadataSearchJob::MetadataSearchJob(const Document::Pointer &document, QObject *parent)
    : QObject(parent)
    , m_inputDocument(document)
    , m_resultDocument(document)
{
}

void MetadataSearchJob::finish()
{
    Q_EMIT finished();
}

void MetadataSearchJob::failWithError(const QString &error)
{
    m_errorString = error;
    Q_EMIT finished();
}

void MetadataSearchJob::setResult(const Document::Pointer &document)
{
    LOG_ASSERT(document, return );
    m_resultDocument = document;
    if (m_autoUpdateInputDocument && m_inputDocument && m_inputDocument != document) {
        LookupCopyCondition condition;
        DocumentCloner::clone(m_resultDocument, m_inputDocument, &condition);
    }
    Q_EMIT updated();
}
