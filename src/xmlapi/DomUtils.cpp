#include "DomUtils.h"

#include <QTextStream>

#include <algorithm>
#include <optional>
#include <utility>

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

// Skips markup that holds no attributes ("<!--", "<![CDATA[", "<!DOCTYPE", "<?"); returns the
// position after it.
qsizetype skipSpecialMarkup(const QString &text, qsizetype from)
{
    const auto after = [&text](qsizetype start, QStringView end) {
        const qsizetype found = text.indexOf(end, start);
        return found < 0 ? text.size() : found + end.size();
    };
    const QStringView rest = QStringView(text).mid(from);
    if (rest.startsWith(u"<!--"))
        return after(from + 4, u"-->");
    if (rest.startsWith(u"<![CDATA["))
        return after(from + 9, u"]]>");
    if (rest.startsWith(u"<?"))
        return after(from + 2, u"?>");
    return after(from + 2, u">");
}

// The start tag at from with its attributes in name order, namespace declarations first, as
// the stretch of text to replace; *next is set to the position after the tag. A tag with fewer
// than two attributes, or that does not read as the toolkit writes tags, gives nothing.
std::optional<std::pair<qsizetype, QString>> sortedStartTag(
    const QString &text, qsizetype from, qsizetype *next)
{
    const qsizetype size = text.size();
    qsizetype i = from + 1;
    while (i < size && !text.at(i).isSpace() && text.at(i) != u'/' && text.at(i) != u'>')
        ++i;
    const qsizetype attributesStart = i;
    QList<QStringView> attributes;
    *next = size;
    while (i < size) {
        if (text.at(i) == u'>' || (text.at(i) == u'/' && i + 1 < size && text.at(i + 1) == u'>'))
            break;
        if (text.at(i) != u' ') {
            *next = i;
            return std::nullopt;
        }
        const qsizetype nameStart = i + 1;
        const qsizetype equals = text.indexOf(u"=\"", nameStart);
        // Values are written with their quotes escaped.
        const qsizetype closingQuote = equals < 0 ? -1 : text.indexOf(u'"', equals + 2);
        if (closingQuote < 0)
            return std::nullopt;
        attributes.append(QStringView(text).mid(nameStart, closingQuote + 1 - nameStart));
        i = closingQuote + 1;
    }
    *next = i;
    if (attributes.size() < 2)
        return std::nullopt;
    const auto isDeclaration = [](QStringView attribute) {
        return attribute.startsWith(u"xmlns=") || attribute.startsWith(u"xmlns:");
    };
    const auto nameOf
        = [](QStringView attribute) { return attribute.left(attribute.indexOf(u'=')); };
    std::stable_sort(attributes.begin(), attributes.end(), [&](QStringView a, QStringView b) {
        if (isDeclaration(a) != isDeclaration(b))
            return isDeclaration(a);
        return !isDeclaration(a) && nameOf(a) < nameOf(b);
    });
    QString sorted;
    sorted.reserve(i - attributesStart);
    for (QStringView attribute : std::as_const(attributes)) {
        sorted += u' ';
        sorted += attribute;
    }
    return std::make_pair(attributesStart, sorted);
}

// The toolkit writes an element's attributes in the order of a hash that changes from one
// process to the next. Requests are compared byte for byte, so every start tag gets them in a
// fixed order.
QString sortAttributes(const QString &text)
{
    QString result;
    qsizetype copied = 0;
    qsizetype i = text.indexOf(u'<');
    while (i >= 0 && i + 1 < text.size()) {
        const QChar next = text.at(i + 1);
        if (next == u'!' || next == u'?') {
            i = skipSpecialMarkup(text, i);
        } else if (next == u'/') {
            i += 2;
        } else {
            qsizetype end = 0;
            const auto sorted = sortedStartTag(text, i, &end);
            if (sorted) {
                if (result.isEmpty())
                    result.reserve(text.size());
                result += QStringView(text).mid(copied, sorted->first - copied);
                result += sorted->second;
                copied = end;
            }
            i = end;
        }
        // Text never holds a bare '<': the next one starts markup.
        i = text.indexOf(u'<', i);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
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
    text = sortAttributes(text);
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
