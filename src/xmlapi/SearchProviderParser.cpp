/*
 * Walks the provider list by recursive descent over one shared stream reader. Each read method
 * starts with the reader on its element's start tag and returns once the matching end tag is
 * consumed, so the caller's loop goes on with the next sibling. That is why the first end tag a
 * loop sees is the one that closes its own element. Broken XML puts the reader at its end, which
 * stops the loops at every level.
 */
#include "SearchProviderParser.h"

#include <QByteArray>
#include <QIODevice>
#include <QUrl>

using namespace Qt::StringLiterals;

QList<SearchProvider> SearchProviderParser::parse(QIODevice *device)
{
    if (!device)
        return {};
    m_reader.setDevice(device);
    // With this on, name() gives the part after the prefix, and a prefix that was never declared
    // is an XML error that ends the reading.
    m_reader.setNamespaceProcessing(true);
    while (!m_reader.atEnd()) {
        if (m_reader.readNext() == QXmlStreamReader::StartElement
            && m_reader.name() == "providersResult"_L1)
            return readProviders();
    }
    return {};
}

QList<SearchProvider> SearchProviderParser::readProviders()
{
    QList<SearchProvider> providers;
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (m_reader.name() == "provider"_L1
            && m_reader.attributes().value("m:type"_L1) == "search"_L1)
            providers.append(readProvider());
        else
            readUnknownElement();
    }
    return providers;
}

// A provider cut short by broken XML keeps the fields read so far.
SearchProvider SearchProviderParser::readProvider()
{
    SearchProvider provider;
    // Attributes belong to the current start tag, so they are read before the first readNext()
    // below. A missing attribute gives false.
    provider.setClientFetch(m_reader.attributes().value("m:clientFetch"_L1) == "yes"_L1);
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = m_reader.name();
        if (name == "id"_L1)
            provider.setId(readStringElement());
        else if (name == "name"_L1)
            provider.setName(readStringElement());
        else if (name == "url"_L1)
            provider.setUrl(QUrl(readStringElement()));
        else if (name == "icon"_L1)
            provider.setIcon(imageFromDataUri(readStringElement()));
        else
            readUnknownElement();
    }
    return provider;
}

// The last run of character data wins; nested elements are skipped whole.
QString SearchProviderParser::readStringElement()
{
    // For "ab<x/>cd" the result is "cd"; an element without text gives an empty string.
    QString text;
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::Characters)
            text = m_reader.text().toString();
        else if (token == QXmlStreamReader::StartElement)
            readUnknownElement();
    }
    return text;
}

void SearchProviderParser::readUnknownElement()
{
    // Starts at 1 for the element already entered: in "<a><b/></a>" the depth goes 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0 && !m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

QImage SearchProviderParser::imageFromDataUri(const QString &uri)
{
    // split() returns at least one part even for an empty string, so constLast() has an element to
    // return.
    const QString data = uri.split(u',').constLast();
    return QImage::fromData(QByteArray::fromBase64(data.toLatin1()));
}
