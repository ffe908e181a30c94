#include "OApiRequestCatalog.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApiRequestCatalog::OApiRequestCatalog(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"catalog"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApiRequestCatalog::CallType>("OApiRequestCatalog::CallType");
    Q_UNUSED(registered);
}

void OApiRequestCatalog::search(const QString &query, qint32 limit, qint32 offset)
{
    get(createQueryPath(QString()),
        Parameters { { u"query"_s, query }, { u"limit"_s, QString::number(limit) },
            { u"offset"_s, QString::number(offset) } },
        200, QVariant::fromValue(Search));
}

void OApiRequestCatalog::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Search:
        OApiCallReader::read<OApiSearchResult>(result, u"OApiSearchResult"_s, this,
            &OApiRequestCatalog::searchResult, &OApiRequestCatalog::searchFailed);
        break;
    }
}

void OApiRequestCatalog::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Search:
        Q_EMIT searchFailed(apiError);
        break;
    }
}
