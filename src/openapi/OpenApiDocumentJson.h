#pragma once

#include <data/records/Document.h>
#include <localData/Annotation.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

// One library document in the JSON API's document form, as nested variant maps: its fields
// under "document", its files under "files", its annotations under "highlights" and
// "stickynotes". Reads the document only; on the thread that owns it.
class OpenApiDocumentJson final
{
public:
    OpenApiDocumentJson() = delete;

    static QVariantMap documentToQVariantMap(
        const Document::Pointer &document, const QSet<QSharedPointer<Annotation>> &annotations);
    // The fields: the bibliographic ones under their keys, the people as lists of
    // "forename"/"surname" maps, "urls", "identifiers", "type", "privacy" and "importer".
    static QVariantMap documentMetadataToQVariantMap(const Document::Pointer &document);

    // The field's enumerator name without "Field", in lower case, but for a few fields named
    // otherwise; the publication of a book is its "publisher".
    static QString fieldToString(Document::Field field, Document::Type type);
    // The registered type name; "Generic" for an unknown id.
    static QString typeToString(Document::Type type);
    // "Normal", "Published".
    static QString privacyToString(Document::Privacy privacy);
    // The enumerator name without "Importer"; empty for a value that has no enumerator.
    static QString importerToString(Document::Importer importer);

    // The fields whose values are lists of people, in field order.
    static QList<Document::Field> *initPeopleFields();
    // The keys that differ from the enumerator rule.
    static QHash<Document::Field, QString> *initNamesFromFields();
};
