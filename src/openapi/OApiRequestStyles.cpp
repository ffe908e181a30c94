#include "OApiRequestStyles.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApiRequestStyles::OApiRequestStyles(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"styles"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApiRequestStyles::CallType>("OApiRequestStyles::CallType");
    Q_UNUSED(registered);
}

void OApiRequestStyles::filter(const QString &filter)
{
    get(createQueryPath(QString()), Parameters { { u"filter"_s, filter } }, 200,
        QVariant::fromValue(Filter));
}

void OApiRequestStyles::search(const QString &query)
{
    get(createQueryPath(u"search"_s), Parameters { { u"query"_s, query } }, 200,
        QVariant::fromValue(Search));
}

void OApiRequestStyles::search(const QString &query, qint32 offset, qint32 limit)
{
    get(createQueryPath(u"search"_s),
        Parameters { { u"query"_s, query }, { u"offset"_s, QString::number(offset) },
            { u"limit"_s, QString::number(limit) } },
        200, QVariant::fromValue(Search));
}

void OApiRequestStyles::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Filter:
        OApiCallReader::read<OApiStylesFilterResult>(result, u"OApiStylesFilterResult"_s, this,
            &OApiRequestStyles::filterResult, &OApiRequestStyles::filterFailed);
        break;
    case Search:
        OApiCallReader::read<OApiStylesSearchResult>(result, u"OApiStylesSearchResult"_s, this,
            &OApiRequestStyles::searchResult, &OApiRequestStyles::searchFailed);
        break;
    }
}

void OApiRequestStyles::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Filter:
        Q_EMIT filterFailed(apiError);
        break;
    case Search:
        Q_EMIT searchFailed(apiError);
        break;
    }
}
