#include "DomUtils.h"

#include <QTextStream>

#include <algorithm>

void DomUtils::addTextChild(QDomElement &parent, const QString &tag, const QString &text)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement child = document.createElement(tag);
    child.appendChild(document.createTextNode(text));
    parent.appendChild(child);
}

static bool isXmlCharacter(char16_t unit)
{
    return unit == 0x9 || unit == 0xA || unit == 0xD || (unit >= 0x20 && unit <= 0xD7FF)
        || (unit >= 0xE000 && unit <= 0xFFFD);
}

namespace {

bool isNameEnd(QChar c)
{
    return c.isSpace() || c == u'=' || c == u'>' || c == u'/';
}

// The DOM writes an element's attributes in the order of its hash, which changes from process
// to process. Start tags are rewritten with their namespace declarations first, as written, and
// the other attributes sorted by name, so that one document always gives the same bytes. In the
// DOM's output a '<' outside comments, CDATA and processing instructions always opens markup,
// and an attribute value never holds a double quote.
QString withSortedAttributes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype i = 0;
    auto copyThrough = [&](const QString &terminator) {
        const qsizetype end = text.indexOf(terminator, i);
        const qsizetype stop = end < 0 ? size : end + terminator.size();
        out += QStringView(text).mid(i, stop - i);
        i = stop;
    };
    while (i < size) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        i = open;
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(u"<!--")) {
            copyThrough(QStringLiteral("-->"));
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            copyThrough(QStringLiteral("]]>"));
            continue;
        }
        if (rest.startsWith(u"<?")) {
            copyThrough(QStringLiteral("?>"));
            continue;
        }
        if (rest.size() < 2 || rest.at(1) == u'/' || rest.at(1) == u'!') {
            copyThrough(QStringLiteral(">"));
            continue;
        }
        // A start tag: the name, then name="value" pairs, then "/>" or ">".
        qsizetype j = i + 1;
        while (j < size && !isNameEnd(text.at(j)))
            ++j;
        const qsizetype nameEnd = j;
        QList<QStringView> declarations;
        QList<QStringView> attributes;
        bool wellFormed = true;
        for (;;) {
            while (j < size && text.at(j).isSpace())
                ++j;
            if (j >= size) {
                wellFormed = false;
                break;
            }
            if (text.at(j) == u'>' || text.at(j) == u'/')
                break;
            const qsizetype start = j;
            while (j < size && !isNameEnd(text.at(j)))
                ++j;
            if (j + 1 >= size || text.at(j) != u'=' || text.at(j + 1) != u'"') {
                wellFormed = false;
                break;
            }
            const qsizetype close = text.indexOf(u'"', j + 2);
            if (close < 0) {
                wellFormed = false;
                break;
            }
            j = close + 1;
            const QStringView attribute = QStringView(text).mid(start, j - start);
            if (attribute.startsWith(u"xmlns=") || attribute.startsWith(u"xmlns:"))
                declarations.append(attribute);
            else
                attributes.append(attribute);
        }
        if (!wellFormed || attributes.size() < 2) {
            copyThrough(QStringLiteral(">"));
            continue;
        }
        std::stable_sort(attributes.begin(), attributes.end(),
            [](QStringView a, QStringView b) {
                return a.left(a.indexOf(u'=')) < b.left(b.indexOf(u'='));
            });
        out += QStringView(text).mid(i, nameEnd - i);
        for (const QStringView declaration : std::as_const(declarations))
            out += u' ' + declaration.toString();
        for (const QStringView attribute : std::as_const(attributes))
            out += u' ' + attribute.toString();
        i = j;
    }
    return out;
}

} // namespace

QByteArray DomUtils::domDocumentToByteArray(const QDomDocument &document, int indent)
{
    QString text;
    {
        QTextStream stream(&text);
        stream.setEncoding(QStringConverter::Utf8);
        document.save(stream, indent);
    }
    text = withSortedAttributes(text);
    QChar *units = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size
            && QChar::isLowSurrogate(units[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (!isXmlCharacter(unit))
            units[i] = QLatin1Char(' ');
    }
    return text.toUtf8();
}

QDomElement DomUtils::importAndAppendDomElement(
    QDomDocument &document, const QDomElement &element, QDomElement &parent)
{
    if (element.isNull())
        return QDomElement();
    parent.appendChild(element);
    return document.importNode(element, true).toElement();
}

QList<QDomElement> DomUtils::getChildElementsByName(const QDomNode &node, const QString &name)
{
    QList<QDomElement> elements;
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == name)
            elements.append(child);
    }
    return elements;
}
