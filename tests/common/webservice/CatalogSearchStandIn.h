#pragma once

#include "OpenApiStandIn.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

// The web catalogue's search and documents on the JSON API's stand-in: "GET /catalog/" with
// query, limit and offset answers the entries whose title holds the query (ignoring case; the
// whole query when nothing matches that way is not parsed further), "GET
// /document/canonical/<ids>/" the records of one id or of a comma-separated list. Ids it does not
// know are left out of a list's answer; one unknown id alone gets 404. A query of a catalogue
// lookup by metadata (title:"…" year:"…") also matches the entries whose title equals the
// quoted title.
// "POST /recommendations/documents/" answers, for the ids in its body, the recommendations set
// for them in the order set; "POST /document/canonical_ids/" the catalogue ids linked to the
// library's ids. Answered whatever the token.
class CatalogSearchStandIn final
{
public:
    explicit CatalogSearchStandIn(OpenApiStandIn *api);

    void addEntry(const QString &id, const QString &title);
    // The entries recommended for a catalogue id, in the service's order.
    void setRecommendations(const QString &id, const QStringList &recommended);
    // The catalogue id that the lookup of a library id finds.
    void linkCanonicalId(const QString &libraryId, const QString &canonicalId);
    // The id lists the recommendation and id lookup calls asked for, in order.
    QList<QStringList> recommendationCalls() const;
    QList<QStringList> canonicalIdCalls() const;
    // The query texts the search received, decoded, in order.
    QStringList queries() const;
    // The id lists the documents calls asked for, in order.
    QList<QStringList> documentCalls() const;

private:
    StandInReply search(const RecordedRequest &request);
    StandInReply documents(const RecordedRequest &request);
    StandInReply recommendations(const RecordedRequest &request);
    StandInReply canonicalIds(const RecordedRequest &request);

    mutable QMutex m_mutex; // the handlers run on the server's thread
    QList<QPair<QString, QString>> m_entries;
    QHash<QString, QList<qsizetype>> m_byTitle; // lower-case title -> places in m_entries
    QHash<QString, QList<qsizetype>> m_byId; // id -> places in m_entries
    QStringList m_queries;
    QList<QStringList> m_documentCalls;
    QHash<QString, QStringList> m_recommendations;
    QHash<QString, QString> m_links;
    QList<QStringList> m_recommendationCalls;
    QList<QStringList> m_canonicalIdCalls;
};
