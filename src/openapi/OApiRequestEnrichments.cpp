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
    if (callType == TocCall)
        Q_EMIT tocResult(OApiEnrichmentContentsFetchResult(result.object()));
    else if (callType == EntitiesCall)
        Q_EMIT entitiesResult(OApiEnrichmentEntitiesFetchResult(result.object()));
}

void OApiRequestEnrichments::processCallFailed(const ApiError &error, int callType)
{
    if (callType == TocCall)
        Q_EMIT tocFailed(error);
    else if (callType == EntitiesCall)
        Q_EMIT entitiesFailed(error);
}
