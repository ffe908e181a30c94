#include "OApiRequestEnrichments.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApiRequestEnrichments::OApiRequestEnrichments(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"enrichments"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApiRequestEnrichments::CallType>("OApiRequestEnrichments::CallType");
    Q_UNUSED(registered);
}

void OApiRequestEnrichments::toc(const QString &file)
{
    get(createQueryPath(u"toc/%1/"_s.arg(pathSegment(file))), 200, QVariant::fromValue(Toc));
}

void OApiRequestEnrichments::search(const QString &q)
{
    get(createQueryPath(u"entity-search"_s), Parameters { { u"q"_s, q } }, 200,
        QVariant::fromValue(Search));
}

void OApiRequestEnrichments::entities(const QString &file)
{
    get(createQueryPath(u"entities/%1/system"_s.arg(pathSegment(file))), 200,
        QVariant::fromValue(Entities));
}

void OApiRequestEnrichments::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Toc:
        OApiCallReader::read<OApiEnrichmentContentsFetchResult>(result,
            u"OApiEnrichmentContentsFetchResult"_s, this, &OApiRequestEnrichments::tocResult,
            &OApiRequestEnrichments::tocFailed);
        break;
    case Search:
        OApiCallReader::read<OApiEnrichmentEntitySearchResult>(result,
            u"OApiEnrichmentEntitySearchResult"_s, this, &OApiRequestEnrichments::searchResult,
            &OApiRequestEnrichments::searchFailed);
        break;
    case Entities:
        OApiCallReader::read<OApiEnrichmentEntitiesFetchResult>(result,
            u"OApiEnrichmentEntitiesFetchResult"_s, this, &OApiRequestEnrichments::entitiesResult,
            &OApiRequestEnrichments::entitiesFailed);
        break;
    }
}

void OApiRequestEnrichments::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Toc:
        Q_EMIT tocFailed(apiError);
        break;
    case Search:
        Q_EMIT searchFailed(apiError);
        break;
    case Entities:
        Q_EMIT entitiesFailed(apiError);
        break;
    }
}
