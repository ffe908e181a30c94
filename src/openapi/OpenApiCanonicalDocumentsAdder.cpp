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
    ++m_requestedCount;
    auto *request = new OApi1RequestLibrary(m_session);
    connect(request, &OApi1RequestLibrary::addCanonicalDocumentResult, this,
        &OpenApiCanonicalDocumentsAdder::documentAdded);
    connect(request, &OApi1RequestLibrary::addCanonicalDocumentFailed, this,
        &OpenApiCanonicalDocumentsAdder::documentAddFailed);
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    request->addCanonicalDocument(document.id());
}

void OpenApiCanonicalDocumentsAdder::documentAdded(const OApiDocumentIdVersion &result)
{
    if (m_destinationFolder == Library) {
        incrementProgress(true);
        return;
    }
    auto *request = new OApi1RequestLibrary(m_session);
    connect(request, &OApi1RequestLibrary::updateDocumentResult, this,
        &OpenApiCanonicalDocumentsAdder::documentUpdated);
    connect(request, &OApi1RequestLibrary::updateDocumentFailed, this,
        &OpenApiCanonicalDocumentsAdder::documentUpdateFailed);
    connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
    auto *job = new MoveDocumentToMyPublicationsJob(request, result.documentId());
    QTimer::singleShot(MarkAsOwnPublicationDelayMs, job, &MoveDocumentToMyPublicationsJob::run);
}

void OpenApiCanonicalDocumentsAdder::documentUpdated(const OApiDocumentIdVersion &)
{
    incrementProgress(true);
}

void OpenApiCanonicalDocumentsAdder::documentAddFailed(const ApiError &)
{
    incrementProgress(false);
}

void OpenApiCanonicalDocumentsAdder::documentUpdateFailed(const ApiError &)
{
    incrementProgress(false);
}
