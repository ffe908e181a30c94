#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

// What a search of the style service answers: one page of the hits of a query. No style
// service is reachable from this build, so only the result types exist; the fetcher reports
// every search as failed.
class RemoteStylesProxy
{
public:
    // One style as the service describes it.
    struct RemoteCsl
    {
        QString id;
        QString title;
        QString authors;
        // The service's description of the style.
        QString summary;
        QDateTime updated;
    };
    struct SearchResults
    {
        // Index of this page's first hit among all hits of the query.
        int start = 0;
        // Number of all hits of the query.
        int total = 0;
        QString query;
        QList<RemoteCsl> styles;
    };
};

Q_DECLARE_METATYPE(RemoteStylesProxy::SearchResults)
