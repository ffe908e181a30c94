#include "DomUtils.h"

#include <QTextStream>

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

QByteArray DomUtils::domDocumentToByteArray(const QDomDocument &document, int indent)
{
    QString text;
    {
        QTextStream stream(&text);
        stream.setEncoding(QStringConverter::Utf8);
        document.save(stream, indent);
    }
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
