#include "NoteFormatter.h"

#include "DebugLog.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

bool isBold(const QTextCharFormat &format)
{
    return format.fontWeight() == QFont::Bold;
}

// A "<" that cannot open a tag ("p < 0.05", "x <= y") is text: the HTML reader would swallow
// everything after it.
bool looksLikeMarkup(const QString &text)
{
    static const QRegularExpression tagStart(u"<[A-Za-z/!?]"_s);
    return text.contains(tagStart);
}

} // namespace

QString NoteFormatter::format(QTextDocument *document)
{
    LOG_ASSERT(document, return QString());
    QString output;
    QXmlStreamWriter writer(&output);
    writer.writeStartDocument();
    writer.writeStartElement(u"m:note"_s);

    QTextBlockFormat lastBlockFormat;
    QTextCharFormat lastCharFormat;
    QTextCursor cursor(document);
    while (!cursor.atEnd()) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        bool paragraphChanged = false;
        const QTextBlockFormat blockFormat = cursor.blockFormat();
        if (blockFormat != lastBlockFormat) {
            charFormattingChanges(lastCharFormat, QTextCharFormat(), &writer);
            lastCharFormat = QTextCharFormat();
            if (lastBlockFormat.alignment() & Qt::AlignHCenter)
                writer.writeEndElement();
            if (lastBlockFormat.alignment() & Qt::AlignRight)
                writer.writeEndElement();
            lastBlockFormat = blockFormat;
            if (blockFormat.alignment() & Qt::AlignHCenter)
                writer.writeStartElement(u"m:center"_s);
            if (blockFormat.alignment() & Qt::AlignRight)
                writer.writeStartElement(u"m:right"_s);
            paragraphChanged = true;
        }
        const QTextCharFormat charFormat = cursor.charFormat();
        charFormattingChanges(lastCharFormat, charFormat, &writer);
        lastCharFormat = charFormat;

        const QString selected = cursor.selectedText();
        if (selected == QChar(QChar::ParagraphSeparator)
            || selected == QChar(QChar::LineSeparator)) {
            if (!paragraphChanged)
                writer.writeEmptyElement(u"m:linebreak"_s);
        } else {
            writer.writeCharacters(selected);
        }
        cursor.clearSelection();
    }
    writer.writeEndDocument();
    return removeRootXmlNode(output);
}

QString NoteFormatter::format(const QString &text)
{
    if (!looksLikeMarkup(text)) {
        // Line ends become line breaks: the markup is read as HTML on its way into the editor,
        // where a bare line end would collapse into a blank.
        static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
        QString output;
        QXmlStreamWriter writer(&output);
        writer.writeStartDocument();
        writer.writeStartElement(u"m:note"_s);
        const QStringList lines = text.split(lineEnd);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                writer.writeEmptyElement(u"m:linebreak"_s);
            writer.writeCharacters(lines.at(i));
        }
        writer.writeEndDocument();
        return removeRootXmlNode(output);
    }

    // Lazy, so that two aligned runs with unaligned text between them stay apart.
    static const QRegularExpression alignment(
        u"<m:(left|right|center)>(.+?)</m:\\1>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression inlineTag(u"<(/?)m:([biu])(old|talic|nderline)>"_s);
    static const QRegularExpression strayLessThan(u"<(?![A-Za-z/!?])"_s);
    QString html = text;
    html.replace(strayLessThan, u"&lt;"_s);
    html.replace(alignment,
        u"<p align='\\1' style='margin-top:0px; margin-bottom:0px; margin-left:0px; "
        "margin-right:0px; -qt-block-indent:0; text-indent:0px;'>\\2</p>"_s);
    html.replace(u"<m:linebreak"_s, u"<br"_s);
    html.replace(inlineTag, u"<\\1\\2>"_s);
    html.prepend(u"<meta name='qrichtext' content='1' />"_s);

    QTextDocument document;
    document.setHtml(html);
    return format(&document);
}

QString NoteFormatter::noteXmlToPlainText(const QString &noteXml)
{
    if (!looksLikeMarkup(noteXml))
        return noteXml;
    QString result;
    QXmlStreamReader reader(noteXml);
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
    if (from == to)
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
