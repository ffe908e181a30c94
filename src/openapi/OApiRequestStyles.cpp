#include "OApiRequestStyles.h"

using namespace Qt::StringLiterals;

OApiRequestStyles::OApiRequestStyles(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"styles"_s, 2, session, parent)
{
    connect(this, &OpenApiRequest::callResult, this, &OApiRequestStyles::processCallResult);
    connect(this, &OpenApiRequest::callFailed, this, &OApiRequestStyles::processCallFailed);
}

void OApiRequestStyles::search(const QString &query, int offset, int limit)
{
    QUrlQuery items;
    items.addQueryItem(u"query"_s, QString::fromLatin1(QUrl::toPercentEncoding(query)));
    items.addQueryItem(u"offset"_s, QString::number(offset));
    items.addQueryItem(u"limit"_s, QString::number(limit));
    get(u"search"_s, SearchCall, 200, items);
}

void OApiRequestStyles::filter(const QString &ids)
{
    QUrlQuery items;
    items.addQueryItem(u"filter"_s, QString::fromLatin1(QUrl::toPercentEncoding(ids, ",")));
    get(QString(), FilterCall, 200, items);
}

void OApiRequestStyles::processCallResult(const QJsonDocument &result, int callType)
{
    const QVariant answer = result.toVariant();
    bool ok = false;
    QString error;
    if (callType == SearchCall) {
        const OApiStylesSearchResult page = OApiStylesSearchResult::fromQVariant(answer, &ok, error);
        if (ok)
            Q_EMIT searchResult(page);
        else
            Q_EMIT searchFailed(ApiError(ApiError::UNKNOWN, u"OApiStylesSearchResult."_s + error));
    } else if (callType == FilterCall) {
        const OApiStylesFilterResult styles = OApiStylesFilterResult::fromQVariant(answer, &ok, error);
        if (ok)
            Q_EMIT filterResult(styles);
        else
            Q_EMIT filterFailed(ApiError(ApiError::UNKNOWN, u"OApiStylesFilterResult."_s + error));
    }
}

void OApiRequestStyles::processCallFailed(const ApiError &error, int callType)
{
    if (callType == SearchCall)
        Q_EMIT searchFailed(error);
    else if (callType == FilterCall)
        Q_EMIT filterFailed(error);
}
