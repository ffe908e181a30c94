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

struct Attribute
{
    QStringView name;
    QStringView whole; // name="value"
};

// QDom keeps an element's attributes in a hash whose order changes from one run to the next;
// requests must not. Within every start tag, the namespace declarations stay first in the order
// written and the other attributes follow sorted by name. Text never holds a raw '<' and values
// never a raw '"', so the tags can be read off the written text.
QString withSortedAttributes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype i = 0;
    auto copyThrough = [&](QStringView end) {
        const qsizetype found = text.indexOf(end, i);
        const qsizetype stop = found < 0 ? size : found + end.size();
        out.append(QStringView(text).mid(i, stop - i));
        i = stop;
    };
    while (i < size) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            out.append(QStringView(text).mid(i));
            break;
        }
        out.append(QStringView(text).mid(i, open - i));
        i = open;
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(u"<!--")) {
            copyThrough(u"-->");
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            copyThrough(u"]]>");
            continue;
        }
        if (rest.startsWith(u"<?") || rest.startsWith(u"<!") || rest.startsWith(u"</")) {
            copyThrough(u">");
            continue;
        }
        // A start tag: its name, then name="value" pairs up to '>' or "/>".
        qsizetype j = i + 1;
        while (j < size && !text[j].isSpace() && text[j] != u'>' && text[j] != u'/')
            ++j;
        const qsizetype nameEnd = j;
        QList<Attribute> declarations;
        QList<Attribute> attributes;
        bool wellFormed = true;
        while (true) {
            while (j < size && text[j].isSpace())
                ++j;
            if (j >= size) {
                wellFormed = false;
                break;
            }
            if (text[j] == u'>' || text[j] == u'/')
                break;
            const qsizetype start = j;
            const qsizetype equals = text.indexOf(QLatin1Char('='), j);
            if (equals < 0 || equals + 1 >= size || text[equals + 1] != u'"') {
                wellFormed = false;
                break;
            }
            const qsizetype close = text.indexOf(QLatin1Char('"'), equals + 2);
            if (close < 0) {
                wellFormed = false;
                break;
            }
            const Attribute attribute { QStringView(text).mid(start, equals - start).trimmed(),
                QStringView(text).mid(start, close + 1 - start) };
            if (attribute.name == u"xmlns" || attribute.name.startsWith(u"xmlns:"))
                declarations.append(attribute);
            else
                attributes.append(attribute);
            j = close + 1;
        }
        if (!wellFormed) {
            out.append(QStringView(text).mid(i));
            break;
        }
        std::stable_sort(attributes.begin(), attributes.end(),
            [](const Attribute &a, const Attribute &b) { return a.name < b.name; });
        out.append(QStringView(text).mid(i, nameEnd - i));
        for (const QList<Attribute> *list : { &declarations, &attributes }) {
            for (const Attribute &attribute : *list) {
                out.append(QLatin1Char(' '));
                out.append(attribute.whole);
            }
        }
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
