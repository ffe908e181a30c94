#pragma once

#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <type_traits>

class QIODevice;

// The toolkit's pull reader with helpers for element text, skipping and child walks. Skipped
// elements' local names are kept for the owner to report.
class XmlStreamReader : public QXmlStreamReader
{
public:
    XmlStreamReader();
    explicit XmlStreamReader(const QString &data);
    explicit XmlStreamReader(const char *data);
    explicit XmlStreamReader(const QByteArray &data);
    explicit XmlStreamReader(QIODevice *device);

    // Reads until a token of that type or the end; true when the current token has that type.
    bool readTo(QXmlStreamReader::TokenType type);
    bool readToStartElement();
    // False while the reader has an error.
    bool atEndElement(const QString &qualifiedName) const;
    // Called on a start tag: the text inside the element, white-space-only pieces left out,
    // nested elements included; the reader is left on the element's end tag. With
    // appendText false the element is only skipped.
    QString readNestedElementText(bool appendText = true);
    void skipUnexpectedElement();
    void skipUnhandledElement();
    // As skipUnhandledElement, for an element whose text the reader still consults: returns
    // that text (as readNestedElementText).
    QString readUnhandledElementText();
    QString prettyErrorString();

    QSet<QString> unhandledElementNames() const { return m_unhandledElementNames; }
    QSet<QString> unexpectedElementNames() const { return m_unexpectedElementNames; }

    // Called on a start tag: calls the handler for each child start element; each handler reads
    // its child up to the child's end tag.
    template <class Derived, class Arg>
    void readChildElements(void (Derived::*handler)(Arg), std::type_identity_t<Arg> argument)
    {
        static_assert(std::is_base_of_v<XmlStreamReader, Derived>);
        while (!atEnd()) {
            const TokenType token = readNext();
            if (token == EndElement)
                return;
            if (token == StartElement)
                (static_cast<Derived *>(this)->*handler)(argument);
        }
    }

private:
    QSet<QString> m_unhandledElementNames;
    QSet<QString> m_unexpectedElementNames;
};
