#include "DomAnswerReader.h"

#include <QByteArrayView>
#include <QDomDocument>
#include <QStringConverter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>

namespace {

// Whether the answer's bytes are its characters' where markup is concerned: in UTF-8 and the
// encodings that keep ASCII as it is, a "<", "/", ">" or quote byte is that character. In
// UTF-16 and UTF-32 other characters' bytes read so, and in UTF-7 "<" is written as "+ADw-".
bool markupBytesAsWritten(const QByteArray &answer)
{
    const std::optional<QStringConverter::Encoding> detected
        = QStringConverter::encodingForData(answer, u'<');
    if (detected && *detected != QStringConverter::Utf8)
        return false;
    QXmlStreamReader reader(answer);
    if (reader.readNext() != QXmlStreamReader::StartDocument)
        return true;
    const QStringView encoding = reader.documentEncoding();
    return encoding.isEmpty() || encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0
        || encoding.compare(u"US-ASCII", Qt::CaseInsensitive) == 0
        || encoding.compare(u"ISO-8859-1", Qt::CaseInsensitive) == 0;
}

// No less than the deepest nesting of the answer's elements up to its first fault (where any
// reader stops), told by its bytes alone: a start tag opens a level, an end tag or an empty
// element's "/>" closes one; nothing counts in comments, CDATA sections, processing instructions
// and attribute values. -1 when the answer declares a document type, whose entities may hold
// markup of their own, or when its bytes do not tell its markup.
int nestingBound(const QByteArray &answer)
{
    if (!markupBytesAsWritten(answer))
        return -1;
    const char *at = answer.constData();
    const char *const end = at + answer.size();
    const auto skipPast = [&](const char *closing, qsizetype length) {
        const QByteArrayView rest(at, end - at);
        const qsizetype found = rest.indexOf(QByteArrayView(closing, length));
        at = found < 0 ? end : at + found + length;
    };
    int depth = 0;
    int deepest = 0;
    while (at < end) {
        at = static_cast<const char *>(memchr(at, '<', size_t(end - at)));
        if (!at)
            break;
        ++at;
        if (at == end)
            break;
        if (*at == '/') {
            --depth;
            skipPast(">", 1);
        } else if (*at == '?') {
            skipPast("?>", 2);
        } else if (*at == '!') {
            if (QByteArrayView(at, end - at).startsWith("!--"))
                skipPast("-->", 3);
            else if (QByteArrayView(at, end - at).startsWith("![CDATA["))
                skipPast("]]>", 3);
            else
                return -1;
        } else {
            deepest = std::max(deepest, ++depth);
            // The start tag's end, past its attributes' values.
            while (at < end && *at != '>') {
                if (*at == '"' || *at == '\'') {
                    const char quote = *at++;
                    while (at < end && *at != quote)
                        ++at;
                } else if (*at == '/' && at + 1 < end && at[1] == '>') {
                    --depth;
                }
                if (at < end)
                    ++at;
            }
        }
    }
    return deepest;
}

bool nestedDeeperThan(const QByteArray &answer, int levels)
{
    QXmlStreamReader reader(answer);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > levels)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// Text as a reader takes it back: the writer writes a carriage return as it is, which a reader
// takes as a line's end, so it goes out as a character reference.
void writeText(QXmlStreamWriter &writer, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', from)) {
        writer.writeCharacters(text.sliced(from, at - from).toString());
        writer.writeEntityReference(QStringLiteral("#13"));
        from = at + 1;
    }
    writer.writeCharacters(text.sliced(from).toString());
}

// The answer written again with each element at the given depth holding only the text below
// it, as QDomElement::text() gives it: text of blanks alone is no node of the DOM, and neither
// are comments. False with the reader's error when the answer is not well-formed.
bool withDeepElementsAsText(const QByteArray &answer, int levels, QByteArray *written,
    QString *errorMessage, int *errorLine, int *errorColumn)
{
    QXmlStreamReader reader(answer);
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(written);
    int depth = 0;
    QString deepText;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (depth > levels || (depth == levels && token != QXmlStreamReader::EndElement)) {
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
                deepText += reader.text();
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty())
                writer.writeStartDocument(
                    reader.documentVersion().toString(), reader.isStandaloneDocument());
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                writer.writeAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            if (depth == levels && !deepText.isEmpty()) {
                writeText(writer, deepText);
                deepText.clear();
            }
            --depth;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writeText(writer, reader.text());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return true;
    if (errorMessage)
        *errorMessage = reader.errorString();
    if (errorLine)
        *errorLine = int(reader.lineNumber());
    if (errorColumn)
        *errorColumn = int(reader.columnNumber());
    return false;
}

} // namespace

bool DomAnswerReader::read(const QByteArray &answer, QDomDocument *document, QString *errorMessage,
    int *errorLine, int *errorColumn)
{
    const int bound = nestingBound(answer);
    if ((bound >= 0 && bound <= DeepestElement) || !nestedDeeperThan(answer, DeepestElement))
        return document->setContent(answer, false, errorMessage, errorLine, errorColumn);
    QByteArray shallow;
    if (!withDeepElementsAsText(
            answer, DeepestElement, &shallow, errorMessage, errorLine, errorColumn))
        return false;
    return document->setContent(shallow, false, errorMessage, errorLine, errorColumn);
}
