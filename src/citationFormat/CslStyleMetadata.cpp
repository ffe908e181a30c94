/*
 * Walks the XML of a style as a stream and copies a few values from its info block into a record,
 * stopping at the end of that block. A list of the open element names tells where the reader is,
 * so a title or id elsewhere in the file is not mistaken for the style's own. A result without an
 * id is replaced by an empty record.
 */
#include "CslStyleMetadata.h"

#include <shared/DateUtils.h>

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

CslStyleMetadata CslStyleMetadata::parse(const QByteArray &xml)
{
    CslStyleMetadata metadata;
    QXmlStreamReader reader(xml);
    // The qualified names of the open elements, the root first.
    QStringList open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.append(reader.qualifiedName().toString());
            if (open.size() < 3 || open.at(0) != u"style" || open.at(1) != u"info")
                continue;
            const QString name = open.at(2);
            if (open.size() == 3 && name == u"title") {
                // readElementText() moves on to the closing tag, so the end branch below does not
                // see it; the name has to come off the list here, or every later depth would be
                // one too large.
                metadata.m_title = reader.readElementText();
                open.removeLast();
            } else if (open.size() == 3 && name == u"id") {
                metadata.m_id = reader.readElementText();
                open.removeLast();
            } else if (open.size() == 3 && name == u"updated") {
                metadata.m_updated = DateUtils::fromISO8601(reader.readElementText());
                open.removeLast();
            } else if (open.size() == 3 && name == u"link") {
                const QStringView rel = reader.attributes().value(u"rel"_s);
                if (rel == u"source" || rel == u"independent-parent")
                    metadata.m_aliasTarget = reader.attributes().value(u"href"_s).toString();
            } else if (open.size() == 4 && name == u"author" && open.at(3) == u"name") {
                if (!metadata.m_authors.isEmpty())
                    metadata.m_authors += u", "_s;
                metadata.m_authors += reader.readElementText();
                open.removeLast();
            }
        } else if (reader.isEndElement()) {
            // The closing tag of info: nothing after it is read.
            if (open.size() == 2 && open.at(0) == u"style" && open.at(1) == u"info")
                break;
            if (!open.isEmpty())
                open.removeLast();
        }
    }
    // Malformed XML ends the loop early. What was read up to then is kept if it includes the id.
    if (!metadata.isValid())
        return {};
    return metadata;
}

CslStyleMetadata CslStyleMetadata::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QString CslStyleMetadata::suggestFileName() const
{
    if (m_id.isEmpty())
        return u"UnknownName"_s;
    return m_id.split(u'/').last();
}
