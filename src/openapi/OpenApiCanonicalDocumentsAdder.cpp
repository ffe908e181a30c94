#include "OpenApiCanonicalDocumentsAdder.h"

#include "MoveDocumentToMyPublicationsJob.h"
#include "OApi1RequestLibrary.h"

#include <QTimer>

namespace {

// The service needs a moment before the new library document can be changed.
constexpr int MarkAsOwnPublicationDelayMs = 1000;

} // namespace

OpenApiCanonicalDocumentsAdder::OpenApiCanonicalDocumentsAdder(
    OAuth2Session *session, QObject *parent)
    : CanonicalDocumentsAdder(parent)
    , m_session(session)
{
}

bool OpenApiCanonicalDocumentsAdder::isReady()
{
    return m_succeededCount + m_failedCount == m_requestedCount;
}

void OpenApiCanonicalDocumentsAdder::incrementProgress(bool success)
{
    if (success)
        ++m_succeededCount;
    else
        ++m_failedCount;
    if (isReady())
        Q_EMIT done();
}

void OpenApiCanonicalDocumentsAdder::addDocument(const CanonicalDocument &document)
{
    if (isReady())
        m_failedDocuments.clear();
    ++m_requestedCount;
    // Read now: the wizard points the adder at another folder when the next step shows, which
    // may be before this add is answered.
    const DestinationFolder destination = m_destinationFolder;
    auto *request = new OApi1RequestLibrary(m_session);
    connect(request, &OApi1RequestLibrary::addCanonicalDocumentResult, this,
        [this, document, destination](
            const OApiDocumentIdVersion &result) { documentAdded(document, destination, result); });
    connect(request, &OApi1RequestLibrary::addCanonicalDocumentFailed, this,
        [this, document](const ApiError &) { documentFinished(document, false); });
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    request->addCanonicalDocument(document.id());
}

void OpenApiCanonicalDocumentsAdder::documentAdded(const CanonicalDocument &document,
    DestinationFolder destination, const OApiDocumentIdVersion &result)
{
    if (destination == Library) {
        documentFinished(document, true);
        return;
    }
    auto *request = new OApi1RequestLibrary(m_session);
    connect(request, &OApi1RequestLibrary::updateDocumentResult, this,
        [this, document](const OApiDocumentIdVersion &) { documentFinished(document, true); });
    connect(request, &OApi1RequestLibrary::updateDocumentFailed, this,
        [this, document](const ApiError &) { documentFinished(document, false); });
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    auto *job = new MoveDocumentToMyPublicationsJob(request, result.documentId());
    QTimer::singleShot(MarkAsOwnPublicationDelayMs, job, &MoveDocumentToMyPublicationsJob::run);
}

void OpenApiCanonicalDocumentsAdder::documentFinished(
    const CanonicalDocument &document, bool success)
{
    if (!success)
        m_failedDocuments.append(document);
    incrementProgress(success);
}
