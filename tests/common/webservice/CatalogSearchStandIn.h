#pragma once

#include "OpenApiStandIn.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

// The web catalogue's search and documents on the JSON API's stand-in: "GET /catalog/" with
// query, limit and offset answers the entries whose title holds the query (ignoring case; the
// whole query when nothing matches that way is not parsed further), "GET
// /document/canonical/<ids>/" the records of one id or of a comma-separated list. Ids it does not
// know are left out of a list's answer; one unknown id alone gets 404. Answered whatever the token.
class CatalogSearchStandIn final
{
public:
    explicit CatalogSearchStandIn(OpenApiStandIn *api);

    void addEntry(const QString &id, const QString &title);
    // The query texts the search received, decoded, in order.
    QStringList queries() const;
    // The id lists the documents calls asked for, in order.
    QList<QStringList> documentCalls() const;

private:
    StandInReply search(const RecordedRequest &request);
    StandInReply documents(const RecordedRequest &request);

    mutable QMutex m_mutex; // the handlers run on the server's thread
    QList<QPair<QString, QString>> m_entries;
    QStringList m_queries;
    QList<QStringList> m_documentCalls;
};
