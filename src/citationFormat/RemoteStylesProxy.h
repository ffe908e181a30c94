#pragma once

#include <QList>
#include <QString>

// What a search of the style service answers. No style service is reachable from this build, so
// only the result type exists; the fetcher reports every search as failed.
class RemoteStylesProxy
{
public:
    struct SearchResult
    {
        QString id;
        QString title;
        QString summary;
    };
    using SearchResults = QList<SearchResult>;
};
