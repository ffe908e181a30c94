#include "CatalogSearchStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>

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

} // namespace

CatalogSearchStandIn::CatalogSearchStandIn(OpenApiStandIn *api)
{
    api->service().route(
        "GET", u"/catalog/"_s, [this](const RecordedRequest &request) { return search(request); });
    api->service().route("GET", u"/document/canonical/*"_s,
        [this](const RecordedRequest &request) { return documents(request); });
}

void CatalogSearchStandIn::addEntry(const QString &id, const QString &title)
{
    QMutexLocker lock(&m_mutex);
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
    for (const auto &entry : std::as_const(m_entries)) {
        if (entry.second.contains(query, Qt::CaseInsensitive) || query == u"*"_s)
            matches.append(entry);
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
        for (const auto &entry : std::as_const(m_entries)) {
            if (entry.first == id)
                answer.insert(id, record(id, entry.second));
        }
    }
    if (ids.size() == 1) {
        if (answer.isEmpty())
            return OpenApiStandIn::error(404, "not found");
        return OpenApiStandIn::json(
            QJsonDocument(answer.value(ids.first()).toObject()).toJson(QJsonDocument::Compact));
    }
    return OpenApiStandIn::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}
