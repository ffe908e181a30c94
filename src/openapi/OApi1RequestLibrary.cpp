/*
 * Sends the library calls, a listing, an update and an addition, and reports each through its own
 * result and failed signals. Each request carries its CallType as user data, and the two process
 * methods switch on it when the call ends. An update without an id is the exception: it sends
 * nothing and reports its failure from the event loop.
 */
#include "OApi1RequestLibrary.h"

#include "OApiCallReader.h"

#include <QTimer>

using namespace Qt::StringLiterals;

OApi1RequestLibrary::OApi1RequestLibrary(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"library"_s, 1, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApi1RequestLibrary::CallType>("OApi1RequestLibrary::CallType");
    Q_UNUSED(registered);
}

void OApi1RequestLibrary::listDocuments()
{
    get(createQueryPath(QString()), Parameters(), 200, QVariant::fromValue(ListDocuments));
}

// The numbers are signed and sent unchecked, so a page of -1 goes out as the text "-1".
void OApi1RequestLibrary::listDocuments(qint32 page, qint32 items)
{
    get(createQueryPath(QString()),
        Parameters { { u"page"_s, QString::number(page) }, { u"items"_s, QString::number(items) } },
        200, QVariant::fromValue(ListDocuments));
}

void OApi1RequestLibrary::updateDocument(const QString &documentId, const QString &document)
{
    if (documentId.isEmpty()) {
        // Without an id the path is the one that adds documents: nothing is sent, and the call
        // fails as it would have.
        QTimer::singleShot(0, this, [this] {
            // Runs after updateDocument() has returned, so a caller can still connect its signals
            // right after the call. With this object as the timer's context, the lambda is dropped
            // if the object is destroyed first. The failure is emitted before finished(), so a
            // listener that stops at finished() has already been told the reason.
            Q_EMIT callFailed(QUrl(),
                ApiError(ApiError::INVALIDURI, u"A library document without an id"_s),
                QVariant::fromValue(UpdateDocument));
            Q_EMIT finished();
        });
        return;
    }
    // The JSON text travels unparsed as the value of one parameter; malformed text is not caught
    // here.
    post(createQueryPath(u"documents/%1"_s.arg(pathSegment(documentId))),
        Parameters { { u"document"_s, document } }, 200, QVariant::fromValue(UpdateDocument));
}

void OApi1RequestLibrary::addCanonicalDocument(const QString &canonicalId)
{
    post(createQueryPath(u"documents/"_s), Parameters { { u"canonical_id"_s, canonicalId } }, 201,
        QVariant::fromValue(AddCanonicalDocument));
}

void OApi1RequestLibrary::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case ListDocuments:
        OApiCallReader::read<OApiDocumentIdVersionList>(result, u"OApiDocumentIdVersionList"_s,
            this, &OApi1RequestLibrary::listDocumentsResult,
            &OApi1RequestLibrary::listDocumentsFailed);
        break;
    case UpdateDocument:
        // This kind and AddCanonicalDocument read the same record class, so just the kind in the
        // user data tells their answers apart.
        OApiCallReader::read<OApiDocumentIdVersion>(result, u"OApiDocumentIdVersion"_s, this,
            &OApi1RequestLibrary::updateDocumentResult, &OApi1RequestLibrary::updateDocumentFailed);
        break;
    case AddCanonicalDocument:
        OApiCallReader::read<OApiDocumentIdVersion>(result, u"OApiDocumentIdVersion"_s, this,
            &OApi1RequestLibrary::addCanonicalDocumentResult,
            &OApi1RequestLibrary::addCanonicalDocumentFailed);
        break;
    }
}

void OApi1RequestLibrary::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case ListDocuments:
        Q_EMIT listDocumentsFailed(apiError);
        break;
    case UpdateDocument:
        Q_EMIT updateDocumentFailed(apiError);
        break;
    case AddCanonicalDocument:
        Q_EMIT addCanonicalDocumentFailed(apiError);
        break;
    }
}
