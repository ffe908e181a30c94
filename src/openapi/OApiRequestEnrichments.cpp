#include "OApiRequestEnrichments.h"

using namespace Qt::StringLiterals;

OApiRequestEnrichments::OApiRequestEnrichments(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"enrichments"_s, 2, session, parent)
{
    connect(this, &OpenApiRequest::callResult, this, &OApiRequestEnrichments::processCallResult);
    connect(this, &OpenApiRequest::callFailed, this, &OApiRequestEnrichments::processCallFailed);
}

void OApiRequestEnrichments::toc(const QString &fileHash)
{
    get(u"toc/%1/"_s.arg(fileHash), TocCall);
}

void OApiRequestEnrichments::entities(const QString &fileHash)
{
    get(u"entities/%1/system"_s.arg(fileHash), EntitiesCall);
}

void OApiRequestEnrichments::processCallResult(const QJsonDocument &result, int callType)
{
    const QVariant answer = result.toVariant();
    bool ok = false;
    QString error;
    if (callType == TocCall) {
        const OApiEnrichmentContentsFetchResult contents
            = OApiEnrichmentContentsFetchResult::fromQVariant(answer, &ok, error);
        if (ok)
            Q_EMIT tocResult(contents);
        else
            Q_EMIT tocFailed(
                ApiError(ApiError::UNKNOWN, u"OApiEnrichmentContentsFetchResult."_s + error));
    } else if (callType == EntitiesCall) {
        const OApiEnrichmentEntitiesFetchResult entities
            = OApiEnrichmentEntitiesFetchResult::fromQVariant(answer, &ok, error);
        if (ok)
            Q_EMIT entitiesResult(entities);
        else
            Q_EMIT entitiesFailed(
                ApiError(ApiError::UNKNOWN, u"OApiEnrichmentEntitiesFetchResult."_s + error));
    }
}

void OApiRequestEnrichments::processCallFailed(const ApiError &error, int callType)
{
    if (callType == TocCall)
        Q_EMIT tocFailed(error);
    else if (callType == EntitiesCall)
        Q_EMIT entitiesFailed(error);
}
