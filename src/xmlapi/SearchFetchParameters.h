#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// Where and how to fetch a web search, as the web service hands it out.
struct SearchFetchParameters
{
    struct Header
    {
        QString name;
        QString value;
    };

    QList<Header> headers; // in the answer's order
    QUrl uri;
};

Q_DECLARE_METATYPE(SearchFetchParameters)
