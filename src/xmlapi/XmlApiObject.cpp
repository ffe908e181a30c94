/*
 * Converts plain values to small "m:" elements and back, mostly in pairs of a writer and a reader.
 * Writers create their element in the caller's document and return it unattached, and some return
 * a null element when there is nothing to write, so callers must be ready for one. Readers go
 * through QDom's null elements, whose text is empty, so missing parts end as empty or invalid
 * values and not as errors. People lists are built on the pair for names, and the identifier map
 * sends its UUIDs through uuidFromServer.
 */
#include "XmlApiObject.h"

#include "DomUtils.h"

#include <quillery/Uuid.h>
#include <shared/DebugLog.h>

#include <QObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

using namespace Qt::StringLiterals;

void XmlApiObject::setStringPropertyFromDomElement(
    const QDomElement &element, const QString &propertyName, QObject *object)
{
    // One name serves both sides: "title" reads the child "m:title" and sets the property "title".
    // The object's property names must therefore equal the element names.
    const QString text = element.firstChildElement(u"m:"_s + propertyName).text();
    if (text.isEmpty() || !object)
        return;
    object->setProperty(propertyName.toUtf8().constData(), text);
}

QDomElement XmlApiObject::domElementFromStringProperty(
    QDomDocument document, const QString &propertyName, const QObject *object)
{
    QDomElement element = document.createElement(u"m:"_s + propertyName);
    // A null object or an unknown property gives an empty string, and the element is still
    // written, with empty text.
    const QString value
        = object ? object->property(propertyName.toUtf8().constData()).toString() : QString();
    element.appendChild(document.createTextNode(value));
    return element;
}

QDomElement XmlApiObject::domElementFromDateTime(QDomDocument document, const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QDomElement();
    // Converted once, so that date and time belong to the same instant: 00:30 on 2 March at UTC+1
    // is written as day 1, hour 23, minute 30. Numbers get no leading zeros, and milliseconds are
    // lost.
    const QDateTime utc = dateTime.toUTC();
    QDomElement element = document.createElement(u"m:dateTime"_s);
    DomUtils::addTextChild(element, u"m:year"_s, QString::number(utc.date().year()));
    DomUtils::addTextChild(element, u"m:month"_s, QString::number(utc.date().month()));
    DomUtils::addTextChild(element, u"m:day"_s, QString::number(utc.date().day()));
    DomUtils::addTextChild(element, u"m:hour"_s, QString::number(utc.time().hour()));
    DomUtils::addTextChild(element, u"m:minute"_s, QString::number(utc.time().minute()));
    DomUtils::addTextChild(element, u"m:second"_s, QString::number(utc.time().second()));
    return element;
}

QDateTime XmlApiObject::dateTimeFromDomElement(const QDomElement &element)
{
    if (element.isNull() || element.tagName() != u"m:dateTime"_s)
        return QDateTime();
    // Missing or non-numeric text counts as 0. That is a valid hour, minute or second, but a month
    // or day of 0 makes the whole date-time invalid.
    const auto number = [&element](const QString &name) {
        return element.firstChildElement(name).text().toInt();
    };
    const QDate date(number(u"m:year"_s), number(u"m:month"_s), number(u"m:day"_s));
    const QTime time(number(u"m:hour"_s), number(u"m:minute"_s), number(u"m:second"_s));
    return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
}

QDomElement XmlApiObject::domElementFromNames(QDomDocument document, const QStringList &nameList)
{
    LOG_ASSERT(!nameList.isEmpty(), return QDomElement());
    QDomElement element = document.createElement(u"m:name"_s);
    // { "Henry", "David", "Thoreau" } becomes the given name "Henry David" and the surname
    // "Thoreau". A single item is written as the surname with an empty given name.
    DomUtils::addTextChild(
        element, u"m:givenName"_s, nameList.mid(0, nameList.size() - 1).join(u' '));
    DomUtils::addTextChild(element, u"m:surname"_s, nameList.last());
    return element;
}

QStringList XmlApiObject::namesFromDomElement(const QDomElement &element)
{
    if (element.isNull() || element.tagName() != u"m:name"_s)
        return {};
    // Splitting at spaces means that an item which held a space does not come back whole: { "Mary
    // Ann", "Smith" } returns as { "Mary", "Ann", "Smith" }.
    QStringList names
        = element.firstChildElement(u"m:givenName"_s).text().split(u' ', Qt::SkipEmptyParts);
    const QString surname = element.firstChildElement(u"m:surname"_s).text();
    if (!surname.isEmpty())
        names.append(surname);
    return names;
}

QDomElement XmlApiObject::domElementFromPeopleList(
    QDomDocument document, const QList<QStringList> &people, const QString &tag)
{
    QDomElement element = document.createElement(u"m:"_s + tag);
    QDomElement names = document.createElement(u"m:names"_s);
    for (const QStringList &person : people)
        DomUtils::importAndAppendDomElement(document, domElementFromNames(document, person), names);
    // "m:names" is appended even when people is empty, so an empty list is still written as an
    // element.
    element.appendChild(names);
    return element;
}

QList<QStringList> XmlApiObject::peopleListFromDomElement(const QDomElement &element)
{
    static const QRegularExpression anyCharacter(u"."_s);
    QList<QStringList> people;
    const QDomElement names = element.firstChildElement(u"m:names"_s);
    for (const QDomElement &name : DomUtils::getChildElementsByName(names, u"m:name"_s)) {
        // The pattern needs one character other than a line break, so parts made only of line
        // breaks are dropped as well.
        const QStringList parts = namesFromDomElement(name).filter(anyCharacter);
        if (!parts.isEmpty())
            people.append(parts);
    }
    return people;
}

QDomElement XmlApiObject::domElementFromUrnMap(
    QDomDocument document, const QMap<QString, QString> &map)
{
    if (map.isEmpty())
        return QDomElement();
    QDomElement element = document.createElement(u"m:urns"_s);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString value = it.value();
        // Only UUIDs lose their braces; in other kinds they belong to the value.
        if (it.key() == u"uuid"_s)
            value.remove(u'{').remove(u'}');
        QDomElement urn = document.createElement(u"m:urn"_s);
        DomUtils::addTextChild(urn, u"m:nid"_s, it.key());
        DomUtils::addTextChild(urn, u"m:nss"_s, value);
        element.appendChild(urn);
    }
    return element;
}

QMap<QString, QString> XmlApiObject::urnMapFromDomElement(const QDomElement &element)
{
    static const QStringList kinds
        = { u"doi"_s, u"issn"_s, u"isbn"_s, u"arxiv"_s, u"pmid"_s, u"uuid"_s };
    QMap<QString, QString> map;
    for (const QDomElement &urn : DomUtils::getChildElementsByName(element, u"m:urn"_s)) {
        const QString kind = urn.firstChildElement(u"m:nid"_s).text();
        // Kinds are compared with their case, so "DOI" is skipped.
        if (!kinds.contains(kind))
            continue;
        QString value = urn.firstChildElement(u"m:nss"_s).text();
        if (kind == u"uuid"_s)
            value = uuidFromServer(value);
        // When a kind occurs twice, the later value replaces the earlier one.
        map.insert(kind, value);
    }
    return map;
}

QString XmlApiObject::uuidFromServer(const QString &text)
{
    // Only the 36 characters the service writes: any other text is kept, to go back as it came.
    bool ok = false;
    // The length is tested before parsing, so a UUID already in braces (38 characters) is not
    // parsed and gets a second pair.
    const Quillery::Uuid uuid
        = text.size() == 36 ? Quillery::Uuid::fromString(text, &ok) : Quillery::Uuid();
    return ok ? uuid.toString(Quillery::Uuid::WithBraces) : u'{' + text + u'}';
}
