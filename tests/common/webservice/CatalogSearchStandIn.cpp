#include "CatalogSearchStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

QString queryItem(const RecordedRequest &request, const QString &name)
{
    for (const auto &item : request.queryItems) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

QJsonObject record(const QString &id, const QString &title)
{
    return QJsonObject { { u"id"_s, id }, { u"title"_s, title },
        { u"url"_s, u"https://catalog.example/"_s + id },
        { u"stats"_s, QJsonObject { { u"readers"_s, 3 } } } };
}

// The ids of a request's body: a form field "ids" or a JSON object's "ids", comma-separated.
QStringList bodyIds(const RecordedRequest &request)
{
    QString ids;
    const QJsonDocument json = QJsonDocument::fromJson(request.body);
    if (json.isObject()) {
        const QJsonValue value = json.object().value(u"ids"_s);
        if (value.isArray()) {
            QStringList list;
            for (const QJsonValue &id : value.toArray())
                list.append(id.toVariant().toString());
            return list;
        }
        ids = value.toVariant().toString();
    } else {
        ids = QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(u"ids"_s, QUrl::FullyDecoded);
    }
    if (ids.isEmpty())
        ids = queryItem(request, u"ids"_s);
    return ids.split(u',', Qt::SkipEmptyParts);
}

// The title of a lookup by metadata: the quoted value after "title:", its escapes undone.
QString quotedTitle(const QString &query)
{
    static const QRegularExpression title(uR"re(title:"((?:[^"\\]|\\.)*)")re"_s);
    const QRegularExpressionMatch match = title.match(query);
    if (!match.hasMatch())
        return {};
    QString value = match.captured(1);
    value.replace(QRegularExpression(uR"re(\\(.))re"_s), u"\\1"_s);
    return value;
}

} // namespace

CatalogSearchStandIn::CatalogSearchStandIn(OpenApiStandIn *api)
{
    api->service().route(
        "GET", u"/catalog/"_s, [this](const RecordedRequest &request) { return search(request); });
    api->service().route("GET", u"/document/canonical/*"_s,
        [this](const RecordedRequest &request) { return documents(request); });
    api->service().route("POST", u"/recommendations/documents/"_s,
        [this](const RecordedRequest &request) { return recommendations(request); });
    api->service().route("POST", u"/document/canonical_ids/"_s,
        [this](const RecordedRequest &request) { return canonicalIds(request); });
}

void CatalogSearchStandIn::setRecommendations(const QString &id, const QStringList &recommended)
{
    QMutexLocker lock(&m_mutex);
    m_recommendations.insert(id, recommended);
}

void CatalogSearchStandIn::linkCanonicalId(const QString &libraryId, const QString &canonicalId)
{
    QMutexLocker lock(&m_mutex);
    m_links.insert(libraryId, canonicalId);
}

QList<QStringList> CatalogSearchStandIn::recommendationCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_recommendationCalls;
}

QList<QStringList> CatalogSearchStandIn::canonicalIdCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_canonicalIdCalls;
}

StandInReply CatalogSearchStandIn::recommendations(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    const QStringList ids = bodyIds(request);
    m_recommendationCalls.append(ids);
    QJsonArray entries;
    QStringList seen;
    int score = 100;
    for (const QString &id : ids) {
        for (const QString &recommended : m_recommendations.value(id)) {
            if (seen.contains(recommended) || ids.contains(recommended))
                continue;
            seen.append(recommended);
            entries.append(QJsonObject { { u"score"_s, score-- }, { u"id"_s, recommended } });
        }
    }
    return OpenApiStandIn::json(
        QJsonDocument(QJsonObject { { u"recommendations"_s, entries } }).toJson(QJsonDocument::Compact));
}

StandInReply CatalogSearchStandIn::canonicalIds(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    const QStringList ids = bodyIds(request);
    m_canonicalIdCalls.append(ids);
    QJsonObject answer;
    for (const QString &id : ids) {
        if (m_links.contains(id))
            answer.insert(id, m_links.value(id));
    }
    return OpenApiStandIn::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

void CatalogSearchStandIn::addEntry(const QString &id, const QString &title)
{
    QMutexLocker lock(&m_mutex);
    m_byTitle[title.toLower()].append(m_entries.size());
    m_byId[id].append(m_entries.size());
    m_entries.append({ id, title });
}

QStringList CatalogSearchStandIn::queries() const
{
    QMutexLocker lock(&m_mutex);
    return m_queries;
}

QList<QStringList> CatalogSearchStandIn::documentCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_documentCalls;
}

StandInReply CatalogSearchStandIn::search(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    const QString query = queryItem(request, u"query"_s);
    const int limit = queryItem(request, u"limit"_s).toInt();
    const int offset = queryItem(request, u"offset"_s).toInt();
    m_queries.append(query);
    QList<QPair<QString, QString>> matches;
    // A lookup by metadata finds its entries by title at once, as the many lookups of a large
    // folder need; other queries go through every entry.
    const QString title = quotedTitle(query).toLower();
    if (!title.isEmpty() && m_byTitle.contains(title)) {
        for (qsizetype place : m_byTitle.value(title))
            matches.append(m_entries.at(place));
    } else {
        for (const auto &entry : std::as_const(m_entries)) {
            if (entry.second.contains(query, Qt::CaseInsensitive) || query == u"*"_s)
                matches.append(entry);
        }
    }
    QJsonArray hits;
    for (qsizetype i = offset; i < matches.size() && i < offset + limit; ++i) {
        hits.append(QJsonObject { { u"id"_s, matches[i].first },
            { u"url"_s, u"https://catalog.example/"_s + matches[i].first } });
    }
    const QJsonObject page { { u"total"_s, int(matches.size()) }, { u"limit"_s, limit },
        { u"offset"_s, offset }, { u"documents"_s, hits } };
    return OpenApiStandIn::json(QJsonDocument(page).toJson(QJsonDocument::Compact));
}

StandInReply CatalogSearchStandIn::documents(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    QString idsText = request.path.mid(u"/document/canonical/"_s.size());
    if (idsText.endsWith(u'/'))
        idsText.chop(1);
    QStringList ids;
    for (const QString &id : idsText.split(u','))
        ids.append(QUrl::fromPercentEncoding(id.toUtf8()));
    m_documentCalls.append(ids);
    QJsonObject answer;
    for (const QString &id : std::as_const(ids)) {
        for (qsizetype place : m_byId.value(id))
            answer.insert(id, record(id, m_entries.at(place).second));
    }
    if (ids.size() == 1) {
        if (answer.isEmpty())
            return OpenApiStandIn::error(404, "not found");
        return OpenApiStandIn::json(
            QJsonDocument(answer.value(ids.first()).toObject()).toJson(QJsonDocument::Compact));
    }
    return OpenApiStandIn::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}
