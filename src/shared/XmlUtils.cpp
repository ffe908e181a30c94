/*
 * Converts and examines short pieces of XML text through independent static functions that share
 * no state. The plain text helpers work character by character, while xmlHasTextContent() and
 * parseTable() each run a reader of their own over the string. Malformed input raises no error to
 * the caller: these two return what was established before the reader stopped.
 */
#include "XmlUtils.h"

#include "XmlStreamReader.h"

using namespace Qt::StringLiterals;

QString XmlUtils::boolToString(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

bool XmlUtils::stringToBool(QStringView text)
{
    return text == u"true" || text == u"1";
}

bool XmlUtils::xmlHasTextContent(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // With namespace processing on, a prefix that the fragment uses but does not declare would be
    // an error and end the scan.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters && !reader.isWhitespace())
            return true;
    }
    return false;
}

QString XmlUtils::replaceIllegalChars(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t code = c.unicode();
        // Each character is replaced by one blank, so length and positions stay the same; a tab is
        // replaced too.
        if ((code < 0x20 && code != u'\n' && code != u'\r') || code == 0x7f)
            c = u' ';
    }
    return result;
}

QString XmlUtils::stripXmlTags(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Text is kept only at depth 0: "a <b>c</b>" gives "a c".
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth;
        else if (depth == 0)
            result += c;
    }
    return result;
}

QList<QStringList> XmlUtils::parseTable(const QString &xml)
{
    QList<QStringList> rows;
    XmlStreamReader reader(xml);
    if (!reader.readToStartElement())
        return rows;

    // Only the root's own rows and their own cells: the rows of a section (tbody) or of a table
    // nested in a cell are no rows of this table.
    qsizetype columns = 0;
    while (reader.readNextStartElement()) {
        if (reader.qualifiedName() != u"tr") {
            reader.skipCurrentElement();
            continue;
        }
        QStringList row;
        // Reading a cell or skipping an element ends on its end tag, so the next call finds a
        // sibling, or returns false at the end of the row.
        while (reader.readNextStartElement()) {
            if (reader.qualifiedName() == u"td")
                row.append(reader.readNestedElementText(true));
            else
                reader.skipCurrentElement();
        }
        columns = std::max(columns, row.size());
        rows.append(row);
    }
    // The widest row sets the width: with rows of 3 and 1 cells, the second gets two null strings.
    // A row without cells is kept and padded as well.
    for (QStringList &row : rows) {
        while (row.size() < columns)
            row.append(QString());
    }
    return rows;
}
