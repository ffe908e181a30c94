/*
 * Adds to the forward-only reader ways to gather an element's text, to skip an element while
 * noting its name, and to describe a parse error. The skipping methods and
 * readUnhandledElementText() record the local name in one of two sets and then let
 * readNestedElementText() consume the element. They must be called on a start tag, since the depth
 * count assumes that one element is already open.
 */
#include "XmlStreamReader.h"

#include <QIODevice>
#include <QTextStream>

using namespace Qt::StringLiterals;

XmlStreamReader::XmlStreamReader() = default;

XmlStreamReader::XmlStreamReader(const QString &data)
    : QXmlStreamReader(data)
{
}

XmlStreamReader::XmlStreamReader(const char *data)
    : QXmlStreamReader(data)
{
}

XmlStreamReader::XmlStreamReader(const QByteArray &data)
    : QXmlStreamReader(data)
{
}

XmlStreamReader::XmlStreamReader(QIODevice *device)
    : QXmlStreamReader(device)
{
}

bool XmlStreamReader::readTo(QXmlStreamReader::TokenType type)
{
    // At least one token is read unless the reader is at its end, so a current token of the wanted
    // type does not count as the next one.
    while (!atEnd()) {
        if (readNext() == type)
            break;
    }
    return tokenType() == type;
}

bool XmlStreamReader::readToStartElement()
{
    return readTo(StartElement);
}

bool XmlStreamReader::atEndElement(const QString &qualifiedName) const
{
    return !hasError() && isEndElement() && qualifiedName == this->qualifiedName();
}

QString XmlStreamReader::readNestedElementText(bool appendText)
{
    QString text;
    // A piece of blanks alone between two pieces of text is the space between two words (two
    // runs of italics); with a line end in it, or before the first text, it is layout.
    QString pendingBlanks;
    // The start tag the reader stands on is already counted, so the matching end tag brings the
    // depth to 0.
    int depth = 1;
    while (!atEnd()) {
        switch (readNext()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Characters:
        case EntityReference:
            // The breaks here leave only the switch; the depth test below it ends the loop.
            if (!appendText || this->text().isEmpty())
                break;
            // "<i>Homo</i> <i>sapiens</i>" holds the single blank back until "sapiens" arrives and
            // gives "Homo sapiens". Blanks after the last text are never added.
            if (isWhitespace()) {
                const QStringView piece = this->text();
                if (!text.isEmpty() && !piece.contains(u'\n') && !piece.contains(u'\r'))
                    pendingBlanks += piece;
                else
                    pendingBlanks.clear();
                break;
            }
            // The first piece is copied at its size: appending would leave a long text (an
            // abstract, a note) with room for up to as much again, for as long as it is kept.
            if (text.isEmpty()) {
                text = this->text().toString();
            } else {
                text += pendingBlanks;
                text += this->text();
            }
            pendingBlanks.clear();
            break;
        default:
            break;
        }
        if (depth == 0)
            break;
    }
    return text;
}

void XmlStreamReader::skipUnexpectedElement()
{
    // The name is copied before the skip, because reading on invalidates the view that name()
    // returns.
    m_unexpectedElementNames.insert(name().toString());
    readNestedElementText(false);
}

void XmlStreamReader::skipUnhandledElement()
{
    m_unhandledElementNames.insert(name().toString());
    readNestedElementText(false);
}

QString XmlStreamReader::readUnhandledElementText()
{
    m_unhandledElementNames.insert(name().toString());
    return readNestedElementText();
}

QString XmlStreamReader::prettyErrorString()
{
    // The error text is inserted last, so a "%1" inside it is not taken for a placeholder.
    QString result = u"XML parse error at line %1, column %2, character %3.\nError details: %4"_s
                         .arg(lineNumber())
                         .arg(columnNumber())
                         .arg(characterOffset())
                         .arg(errorString());
    QIODevice *source = device();
    // A reader built from a string or byte array has no device, and a sequential device cannot be
    // rewound; both get the message without context. Otherwise the device's position is changed
    // here, so reading should not go on afterwards.
    if (!source || source->isSequential() || !source->seek(0))
        return result;

    QTextStream stream(source);
    QString context;
    qint64 line = 1;
    qint64 column = 1;
    while (!stream.atEnd() && line <= lineNumber()) {
        QChar c;
        stream >> c;
        if (c == u'\n') {
            ++line;
            column = 1;
            continue;
        }
        if (line == lineNumber()) {
            context += c;
            if (column == columnNumber())
                break;
        }
        ++column;
    }
    // "Context: " takes 9 places, so n + 8 blanks put the caret under the nth character: for
    // column 5, 13 blanks and the caret in place 14. Passing both arguments in one call keeps a
    // "%2" in the context from being replaced.
    result += u"\nContext: %1\n%2^"_s.arg(context, QString(columnNumber() + 8, u' '));
    return result;
}
