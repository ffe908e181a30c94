#pragma once

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QObject;

// Small recurring pieces of the XML web API's elements, written and read back: string
// properties, date-times, names, people lists and identifier maps. No state; any thread.
class XmlApiObject
{
public:
    // How much of an annotation is written.
    enum SerializationType {
        IdentifiersOnly = 0,
        FullContent = 1,
    };

    // A missing child or an empty text leaves the property as it is.
    static void setStringPropertyFromDomElement(
        const QDomElement &element, const QString &propertyName, QObject *object);
    static QDomElement domElementFromStringProperty(
        QDomDocument document, const QString &propertyName, const QObject *object);

    // Written in UTC; an invalid date-time gives a null element.
    static QDomElement domElementFromDateTime(QDomDocument document, const QDateTime &dateTime);
    // Read as UTC and returned in local time; invalid for another element or an impossible date.
    static QDateTime dateTimeFromDomElement(const QDomElement &element);

    // The last item is the surname, the others the given-name words; an empty list is refused
    // with a null element.
    static QDomElement domElementFromNames(QDomDocument document, const QStringList &names);
    static QStringList namesFromDomElement(const QDomElement &element);

    // tag is the list's name without the prefix.
    static QDomElement domElementFromPeopleList(
        QDomDocument document, const QList<QStringList> &people, const QString &tag);
    // People without any name part are dropped.
    static QList<QStringList> peopleListFromDomElement(const QDomElement &element);

    // Kind to value; a "uuid" leaves without its braces and comes back with them. An empty map
    // gives a null element.
    static QDomElement domElementFromUrnMap(
        QDomDocument document, const QMap<QString, QString> &map);
    // Only "doi", "issn", "isbn", "arxiv", "pmid" and "uuid" are taken.
    static QMap<QString, QString> urnMapFromDomElement(const QDomElement &element);

    // A UUID as the service writes it (without braces, in any case) in the form this program
    // keeps UUIDs: lower case, in braces. Any other text comes back in braces as it was.
    static QString uuidFromServer(const QString &text);
};
