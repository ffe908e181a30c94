#include "OApiRequestDocument.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApiRequestDocument::OApiRequestDocument(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"document"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApiRequestDocument::CallType>("OApiRequestDocument::CallType");
    Q_UNUSED(registered);
}

void OApiRequestDocument::canonicalIds(const IdsList &ids)
{
    post(createQueryPath(u"canonical_ids/"_s), Parameters { { u"ids"_s, ids.toCsvString() } }, 200,
        QVariant::fromValue(CanonicalIds));
}

void OApiRequestDocument::documents(const Canonical_IdList &canonicalId)
{
    // The ids stay one segment: each is escaped, the commas between them are not.
    QStringList escaped;
    for (const QString &id : canonicalId)
        escaped.append(pathSegment(id));
    get(createQueryPath(u"canonical/%1/"_s.arg(escaped.join(u','))), 200,
        QVariant::fromValue(Documents));
}

void OApiRequestDocument::oneDocument(const QString &oneCanonicalId)
{
    get(createQueryPath(u"canonical/%1/"_s.arg(pathSegment(oneCanonicalId))), 200,
        QVariant::fromValue(OneDocument));
}

void OApiRequestDocument::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case CanonicalIds:
        OApiCallReader::read<OApiCanonicalDocumentIds>(result, u"OApiCanonicalDocumentIds"_s, this,
            &OApiRequestDocument::canonicalIdsResult, &OApiRequestDocument::canonicalIdsFailed);
        break;
    case Documents:
        OApiCallReader::read<OApiCanonicalDocuments>(result, u"OApiCanonicalDocuments"_s, this,
            &OApiRequestDocument::documentsResult, &OApiRequestDocument::documentsFailed);
        break;
    case OneDocument:
        OApiCallReader::read<OApiCanonicalDocument>(result, u"OApiCanonicalDocument"_s, this,
            &OApiRequestDocument::oneDocumentResult, &OApiRequestDocument::oneDocumentFailed);
        break;
    }
}

void OApiRequestDocument::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case CanonicalIds:
        Q_EMIT canonicalIdsFailed(apiError);
        break;
    case Documents:
        Q_EMIT documentsFailed(apiError);
        break;
    case OneDocument:
        Q_EMIT oneDocumentFailed(apiError);
        break;
    }
}
