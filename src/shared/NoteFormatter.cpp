#include "NoteFormatter.h"

#include "DebugLog.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum class Alignment { None, Center, Right };

Alignment alignmentOf(const QTextBlockFormat &format)
{
    if (format.alignment() & Qt::AlignHCenter)
        return Alignment::Center;
    if (format.alignment() & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::None;
}

QString alignmentElement(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return u"m:center"_s;
    case Alignment::Right:
        return u"m:right"_s;
    case Alignment::None:
        break;
    }
    return QString();
}

bool isBold(const QTextCharFormat &format)
{
    return format.fontWeight() == QFont::Bold;
}

bool isLineEnd(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// XML 1.0 has no form for most control characters, not even a character reference, so they are
// dropped, and so are Qt's markers of frames and embedded objects, which are structure, not text.
// A lone surrogate becomes U+FFFD.
QString markupSafe(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate()) {
            result += QChar(QChar::ReplacementCharacter);
        } else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xfffe
            || u == 0xffff || u == QChar::ObjectReplacementCharacter || u == 0xfdd0
            || u == 0xfdd1) {
            continue;
        } else {
            result += c;
        }
    }
    return result;
}

// A "<" that cannot open a tag ("p < 0.05", "x <= y") is text: the HTML reader would swallow
// everything after it.
bool looksLikeMarkup(const QString &text)
{
    static const QRegularExpression tagStart(u"<[A-Za-z/!?]"_s);
    return text.contains(tagStart);
}

void writeText(const QString &text, QXmlStreamWriter *writer)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineEnd(text.at(i)))
            continue;
        if (i > start)
            writer->writeCharacters(text.mid(start, i - start));
        if (i < text.size())
            writer->writeEmptyElement(u"m:linebreak"_s);
        start = i + 1;
    }
}

bool writesNothing(const QTextBlock &block)
{
    return markupSafe(block.text()).isEmpty();
}

// An empty unaligned paragraph between aligned ones, or before or after them, would leave no
// trace in the markup.
bool needsLeftMarker(const QTextBlock &block)
{
    const QTextBlock previous = block.previous();
    const QTextBlock next = block.next();
    if (!previous.isValid() && !next.isValid())
        return false;
    return (!previous.isValid() || alignmentOf(previous.blockFormat()) != Alignment::None)
        && (!next.isValid() || alignmentOf(next.blockFormat()) != Alignment::None)
        && writesNothing(block);
}

// Builds the document that note markup stands for: an alignment element is a paragraph of its
// own, a line break a line separator. Text keeps its blanks. A line end in text is a line break,
// as the plain text of the note has it; between elements alone it is layout.
class NoteMarkupReader
{
public:
    explicit NoteMarkupReader(QTextDocument *document)
        : m_cursor(document)
    {
    }

    // False unless the text is one well-formed "m:note" element; the document is then partial.
    bool read(const QString &markup)
    {
        // One change for the views of the document: laid out and announced piece by piece, a
        // long note would take minutes to show.
        m_cursor.beginEditBlock();
        const auto endEdit = qScopeGuard([this] { m_cursor.endEditBlock(); });
        QXmlStreamReader reader(markup);
        reader.setNamespaceProcessing(false);
        bool noteSeen = false;
        int depth = 0;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (depth == 0 && reader.qualifiedName() != u"m:note")
                    return false;
                noteSeen = true;
                ++depth;
                startElement(reader.qualifiedName());
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                endElement(reader.qualifiedName());
                break;
            case QXmlStreamReader::Characters:
                if (depth > 0) {
                    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
                    QString text = reader.text().toString();
                    if (!reader.isWhitespace())
                        text.replace(lineEnd, QString(QChar(QChar::LineSeparator)));
                    insertText(text);
                }
                break;
            default:
                break;
            }
        }
        return noteSeen && !reader.hasError();
    }

private:
    static Alignment alignmentOfElement(QStringView name)
    {
        return name == u"m:center" ? Alignment::Center
            : name == u"m:right"   ? Alignment::Right
                                   : Alignment::None;
    }

    static bool isAlignmentElement(QStringView name)
    {
        return name == u"m:center" || name == u"m:right" || name == u"m:left";
    }

    void startElement(QStringView name)
    {
        if (isAlignmentElement(name)) {
            m_alignments.append(alignmentOfElement(name));
            startBlock();
        } else if (name == u"m:bold") {
            ++m_bold;
        } else if (name == u"m:italic") {
            ++m_italic;
        } else if (name == u"m:underline") {
            ++m_underline;
        } else if (name == u"m:linebreak") {
            insertText(QString(QChar(QChar::LineSeparator)));
        }
    }

    void endElement(QStringView name)
    {
        if (isAlignmentElement(name) && !m_alignments.isEmpty()) {
            m_alignments.removeLast();
            m_blockPending = true;
        } else if (name == u"m:bold") {
            --m_bold;
        } else if (name == u"m:italic") {
            --m_italic;
        } else if (name == u"m:underline") {
            --m_underline;
        }
    }

    void startBlock()
    {
        QTextBlockFormat format;
        const Alignment alignment = m_alignments.isEmpty() ? Alignment::None : m_alignments.last();
        if (alignment == Alignment::Center)
            format.setAlignment(Qt::AlignHCenter);
        else if (alignment == Alignment::Right)
            format.setAlignment(Qt::AlignRight);
        if (m_blockUsed)
            m_cursor.insertBlock(format, QTextCharFormat());
        else
            m_cursor.setBlockFormat(format);
        m_blockUsed = true;
        m_blockPending = false;
    }

    void insertText(QString text)
    {
        text.remove(u'\n');
        text.remove(u'\r');
        text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
        if (text.isEmpty())
            return;
        if (m_blockPending || !m_blockUsed)
            startBlock();
        QTextCharFormat format;
        if (m_bold > 0)
            format.setFontWeight(QFont::Bold);
        if (m_italic > 0)
            format.setFontItalic(true);
        if (m_underline > 0)
            format.setFontUnderline(true);
        m_cursor.insertText(text, format);
    }

    QTextCursor m_cursor;
    QList<Alignment> m_alignments;
    bool m_blockUsed = false;
    bool m_blockPending = false;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
};

// The rich-text reader resolves the style of each element against every element around it: HTML
// nested tens of thousands deep (a note of tags never closed) took minutes to read. Elements
// nested deeper than any formatting goes lose their tags, not their text. Void elements and
// those the reader closes by itself (paragraphs, list items, cells) do not nest here.
QString withNestingCapped(const QString &html)
{
    constexpr qsizetype maxDepth = 100;
    static const QRegularExpression tag(u"<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>"_s);
    static const QSet<QString> notNesting { u"area"_s, u"base"_s, u"body"_s, u"br"_s, u"col"_s,
        u"colgroup"_s, u"dd"_s, u"dt"_s, u"embed"_s, u"head"_s, u"hr"_s, u"html"_s, u"img"_s,
        u"input"_s, u"li"_s, u"link"_s, u"meta"_s, u"option"_s, u"p"_s, u"param"_s, u"source"_s,
        u"tbody"_s, u"td"_s, u"tfoot"_s, u"th"_s, u"thead"_s, u"tr"_s, u"track"_s, u"wbr"_s };
    struct OpenElement
    {
        QString name;
        bool dropped;
    };
    QList<OpenElement> open;
    QHash<QString, qsizetype> openCounts;
    qsizetype keptDepth = 0;
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = tag.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(2).toLower();
        if (notNesting.contains(name) || match.capturedView(0).endsWith(u"/>"))
            continue;
        bool drop = false;
        if (match.capturedLength(1) == 0) {
            drop = keptDepth >= maxDepth;
            open.append({ name, drop });
            ++openCounts[name];
            if (!drop)
                ++keptDepth;
        } else {
            // An end tag closes the elements opened after its own; one without an open element
            // is left to the reader.
            if (openCounts.value(name) == 0)
                continue;
            for (;;) {
                const OpenElement element = open.takeLast();
                --openCounts[element.name];
                if (!element.dropped)
                    --keptDepth;
                if (element.name == name) {
                    drop = element.dropped;
                    break;
                }
            }
        }
        if (drop) {
            result += QStringView(html).mid(copied, match.capturedStart() - copied);
            copied = match.capturedEnd();
        }
    }
    if (copied == 0)
        return html;
    result += QStringView(html).mid(copied);
    return result;
}

// Each alignment run up to the first end of its own kind at least a character on, as a lazy
// pattern finds them, as a paragraph of that alignment. An alignment never ended is looked for
// once, not again at each of its openings: a note of "<m:left>" alone took minutes.
QString withAlignedParagraphs(const QString &html)
{
    static const QStringList names { u"left"_s, u"right"_s, u"center"_s };
    QString result;
    qsizetype copied = 0;
    QSet<QString> unended;
    for (qsizetype at = html.indexOf(u"<m:"_s); at >= 0; at = html.indexOf(u"<m:"_s, at + 1)) {
        const QStringView rest = QStringView(html).mid(at + 3);
        const auto name = std::find_if(names.cbegin(), names.cend(),
            [rest](const QString &name) { return rest.startsWith(name + u'>'); });
        if (name == names.cend() || unended.contains(*name))
            continue;
        const qsizetype contentStart = at + 3 + name->size() + 1;
        const QString end = u"</m:"_s + *name + u'>';
        const qsizetype close = html.indexOf(end, contentStart + 1);
        if (close < 0) {
            unended.insert(*name);
            continue;
        }
        result += QStringView(html).mid(copied, at - copied);
        result += u"<p align='"_s + *name
            + u"' style='margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
              "-qt-block-indent:0; text-indent:0px;'>"_s;
        result += QStringView(html).mid(contentStart, close - contentStart);
        result += u"</p>"_s;
        copied = close + end.size();
        at = copied - 1;
    }
    if (copied == 0)
        return html;
    result += QStringView(html).mid(copied);
    return result;
}

// Note markup mixed with HTML, or malformed, read the lenient way.
QString htmlFromMixedMarkup(const QString &text)
{
    static const QRegularExpression inlineTag(u"<(/?)m:([biu])(old|talic|nderline)>"_s);
    static const QRegularExpression strayLessThan(u"<(?![A-Za-z/!?])"_s);
    // The rich-text reader drops a bare line end, which in HTML beside text is a blank between
    // two words. Between two tags it is mostly layout (of paragraphs, of the document's head) and
    // at either end of the text it stands between no words: both stay dropped.
    static const QRegularExpression outerLineEnds(
        u"^[ \t]*(?:\r|\n)[ \t\r\n]*|[ \t\r\n]*(?:\r|\n)[ \t]*$"_s);
    static const QRegularExpression lineEnd(u"(?<=[^>\\s])[ \t]*(?:\r\n|\r|\n)[ \t]*"
                                            "|[ \t]*(?:\r\n|\r|\n)[ \t]*(?=[^<\\s])"_s);
    QString html = text;
    html.replace(strayLessThan, u"&lt;"_s);
    html.remove(outerLineEnds);
    html.replace(lineEnd, u" "_s);
    // Up to the first end, so that two aligned runs with unaligned text between them stay apart.
    html = withAlignedParagraphs(html);
    html.replace(u"<m:linebreak"_s, u"<br"_s);
    html.replace(inlineTag, u"<\\1\\2>"_s);
    html = withNestingCapped(html);
    html.prepend(u"<meta name='qrichtext' content='1' />"_s);
    return html;
}

} // namespace

QString NoteFormatter::format(QTextDocument *document)
{
    LOG_ASSERT(document, return QString());
    QString output;
    QXmlStreamWriter writer(&output);
    writer.writeStartDocument();
    writer.writeStartElement(u"m:note"_s);

    // Paragraphs of one alignment are separated by line breaks, a change of alignment
    // separates them by itself.
    QTextCharFormat openFormat;
    Alignment runAlignment = Alignment::None;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const Alignment alignment = alignmentOf(block.blockFormat());
        if (block != document->begin() && alignment == runAlignment) {
            writer.writeEmptyElement(u"m:linebreak"_s);
        } else if (alignment != runAlignment) {
            charFormattingChanges(openFormat, QTextCharFormat(), &writer);
            openFormat = QTextCharFormat();
            if (runAlignment != Alignment::None)
                writer.writeEndElement();
            if (alignment != Alignment::None)
                writer.writeStartElement(alignmentElement(alignment));
            runAlignment = alignment;
        }
        if (alignment == Alignment::None && needsLeftMarker(block))
            writer.writeEmptyElement(u"m:left"_s);

        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = markupSafe(fragment.text());
            if (text.isEmpty())
                continue;
            charFormattingChanges(openFormat, fragment.charFormat(), &writer);
            openFormat = fragment.charFormat();
            writeText(text, &writer);
        }
    }
    writer.writeEndDocument();
    return removeRootXmlNode(output);
}

QString NoteFormatter::format(const QString &text)
{
    const QString safe = markupSafe(text);
    if (!looksLikeMarkup(safe)) {
        // Line ends become line breaks: in markup a bare line end is layout and would be lost.
        static const QRegularExpression lineEnd(u"\r\n|\r|\n|\u2028|\u2029"_s);
        QString output;
        QXmlStreamWriter writer(&output);
        writer.writeStartDocument();
        writer.writeStartElement(u"m:note"_s);
        const QStringList lines = safe.split(lineEnd);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                writer.writeEmptyElement(u"m:linebreak"_s);
            if (!lines.at(i).isEmpty())
                writer.writeCharacters(lines.at(i));
        }
        writer.writeEndDocument();
        return removeRootXmlNode(output);
    }

    QTextDocument document;
    if (NoteMarkupReader(&document).read(safe))
        return format(&document);
    QTextDocument htmlDocument;
    htmlDocument.setHtml(htmlFromMixedMarkup(safe));
    return format(&htmlDocument);
}

void NoteFormatter::read(const QString &text, QTextDocument *document)
{
    LOG_ASSERT(document, return );
    // The note read is where undo stops: the cursor's insertions would otherwise be undone
    // down to an empty note, or to the note shown before.
    const bool undoRedo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    const auto restoreUndoRedo
        = qScopeGuard([document, undoRedo] { document->setUndoRedoEnabled(undoRedo); });
    document->clear();
    const QString safe = markupSafe(text);
    if (!looksLikeMarkup(safe)) {
        static const QRegularExpression lineEnd(u"\r\n|\r"_s);
        document->setPlainText(QString(safe).replace(lineEnd, u"\n"_s));
        return;
    }
    if (NoteMarkupReader(document).read(safe))
        return;
    document->clear();
    document->setHtml(htmlFromMixedMarkup(safe));
}

QString NoteFormatter::noteXmlToPlainText(const QString &noteXml)
{
    const QString safe = markupSafe(noteXml);
    if (!looksLikeMarkup(safe))
        return noteXml;
    // Notes taken over from elsewhere hold markup without the root element: read as one
    // document, everything after their first element would be lost.
    static const QRegularExpression declaration(u"^\\s*<\\?[^?]*\\?>"_s);
    QString result;
    QXmlStreamReader reader(u"<m:text>"_s + QString(safe).remove(declaration) + u"</m:text>"_s);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            result += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (reader.qualifiedName() == u"m:linebreak")
                result += u'\n';
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        LOG_STANDARD << "Unable to convert note to plain text" << reader.errorString();
    return result;
}

void NoteFormatter::charFormattingChanges(
    const QTextCharFormat &from, const QTextCharFormat &to, QXmlStreamWriter *writer)
{
    if (isBold(from) == isBold(to) && from.fontItalic() == to.fontItalic()
        && from.fontUnderline() == to.fontUnderline())
        return;
    if (from.fontUnderline())
        writer->writeEndElement();
    if (from.fontItalic())
        writer->writeEndElement();
    if (isBold(from))
        writer->writeEndElement();

    if (isBold(to))
        writer->writeStartElement(u"m:bold"_s);
    if (to.fontItalic())
        writer->writeStartElement(u"m:italic"_s);
    if (to.fontUnderline())
        writer->writeStartElement(u"m:underline"_s);
}

QString NoteFormatter::removeRootXmlNode(const QString &text)
{
    static const QRegularExpression declaration(u"^<\\?[^?]+\\?>"_s);
    QString result = text.trimmed();
    result.remove(declaration);
    if (result == u"<m:note/>")
        return QString();
    return result;
}
