/*
 * Collects links from a QMimeData in up to three passes, each run only while the list is still
 * empty, so a link offered in several formats is not gathered twice.
 */
#include "MimeDataParser.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

MimeDataParser::MimeDataParser(const QMimeData *mimeData)
    : m_mimeData(mimeData)
{
}

QStringList MimeDataParser::urlMimeFormats()
{
    return { u"text/uri-list"_s, u"text/plain"_s, u"text/html"_s };
}

QList<QUrl> MimeDataParser::parseUrlList() const
{
    QList<QUrl> urls;
    if (!m_mimeData)
        return urls;

    if (m_mimeData->hasUrls())
        urls = m_mimeData->urls();

    if (urls.isEmpty() && m_mimeData->hasText()) {
        static const QRegularExpression schemeExpression(u"^[a-z]+://"_s);
        const QStringList lines = m_mimeData->text().split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            // Drops the '\r' that splitting at '\n' leaves, and any indentation, which would keep
            // the anchored pattern from matching.
            const QString simplified = line.simplified();
            if (!schemeExpression.match(simplified).hasMatch())
                continue;
            const QUrl url(simplified);
            if (url.isValid())
                urls.append(url);
        }
    }

    if (urls.isEmpty() && m_mimeData->hasHtml()) {
        // XML allows one root element, so the fragment gets a wrapper. Malformed markup ends the
        // loop, keeping the links found before it.
        QXmlStreamReader reader(u"<root>"_s + m_mimeData->html() + u"</root>"_s);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() != u"a"_s && reader.name() != u"link"_s)
                continue;
            const QUrl url(reader.attributes().value(u"href"_s).toString());
            // A missing href gives an empty, hence invalid, URL.
            if (url.isValid())
                urls.append(url);
        }
    }
    return urls;
}
