#pragma once

#include "SearchProvider.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

class QIODevice;

// Reads the web service's list of search providers: the "provider" elements of type "search"
// inside the first "providersResult". Element names are compared by their local names, the
// attributes "m:type" and "m:clientFetch" by their qualified names. Reading stops where the XML
// breaks off; what was read up to there is kept. One parser reads one document.
class SearchProviderParser final
{
public:
    // Empty when the document holds no providers or cannot be read.
    QList<SearchProvider> parse(QIODevice *device);

    // The image of a "data:" URI: the Base64 text after its last comma (the whole text without
    // one). Bytes that are no image give a null image.
    static QImage imageFromDataUri(const QString &uri);

private:
    QList<SearchProvider> readProviders();
    SearchProvider readProvider();
    QString readStringElement();
    void readUnknownElement();

    QXmlStreamReader m_reader;
};
