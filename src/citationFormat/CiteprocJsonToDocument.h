#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <utility>

class DocumentsModel;

// Citeproc JSON items, as stored in the citations of word-processor documents, read back into
// documents. Static only; nothing is reported: a value of the wrong kind reads as empty.
class CiteprocJsonToDocument
{
public:
    CiteprocJsonToDocument() = delete;

    // A new document, in no store, filled from the item. The keys turned into fields are
    // removed from the item, so what is left is what was not read.
    static Document::Pointer getDocument(QVariantMap *item);
    // The year, month and day of the first date.
    static void setDate(const Document::Pointer &document, const QVariant &dateParts);
    // The year, and the month and day of an ISO date, of a date written as text.
    static void setDateFromText(const Document::Pointer &document, const QString &text);
    // Persons of one part (family) or two (given names, family), particles joined back.
    static QList<QStringList> getContributors(const QVariantList &names);
    // One document per key beginning with "ITEM", in key order; an item naming a document
    // the model knows gives that document. The items are not changed.
    static QList<Document::Pointer> convertAndStrip(
        const QVariantMap *items, const DocumentsModel *model);
    // The documents of the items collection the JSON text holds; none for other text.
    static QList<Document::Pointer> convert(const QString &json, const DocumentsModel *model);

    // The city and the country of a "publisher-place" text parted at its first comma, as
    // writers that know no parts give them.
    static std::pair<QString, QString> splitPlace(const QString &place);
    // The item's city and country: the parts in its own member while they still make its
    // "publisher-place" (another program may have changed only that), otherwise the text
    // parted at its first comma.
    static std::pair<QString, QString> place(const QVariantMap &item);
    // The item member holding what only this program reads ("uuid", "city", "country").
    static QString ownMember();

    // "YYYY", "YYYY-MM" or "YYYY-MM-DD" of the first date; empty when it has no year.
    static QString dateText(const QVariant &dateParts);
};
