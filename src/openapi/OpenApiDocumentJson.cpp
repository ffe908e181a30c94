#include "OpenApiDocumentJson.h"

#include "OpenApiAnnotationsJson.h"

#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <data/store/QJSONConversionUtilities.h>
#include <quillery/Uuid.h>
#include <shared/ThreadSafeLazyInitializer.h>

#include <QMetaEnum>
#include <QUrl>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

ThreadSafeLazyInitializer<QList<Document::Field>> s_peopleFields(
    &OpenApiDocumentJson::initPeopleFields);
ThreadSafeLazyInitializer<QHash<Document::Field, QString>> s_namesFromFields(
    &OpenApiDocumentJson::initNamesFromFields);

const QList<Document::Field> &identifierFields()
{
    static const QList<Document::Field> fields = { Document::ArxivIdField, Document::DoiField,
        Document::IssnField, Document::PmidField, Document::IsbnField };
    return fields;
}

QVariantList peopleToVariant(const QList<QStringList> &people)
{
    QVariantList list;
    list.reserve(people.size());
    for (const QStringList &person : people) {
        QVariantMap entry;
        if (!person.isEmpty()) {
            entry.insert(u"surname"_s, person.last());
            entry.insert(u"forename"_s, person.mid(0, person.size() - 1).join(u' '));
        }
        list.append(entry);
    }
    return list;
}

} // namespace

QList<Document::Field> *OpenApiDocumentJson::initPeopleFields()
{
    auto *fields = new QList<Document::Field>;
    for (int value = 0; value < Document::LastField; ++value) {
        const auto field = static_cast<Document::Field>(value);
        if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::PeopleData)
            fields->append(field);
    }
    return fields;
}

QHash<Document::Field, QString> *OpenApiDocumentJson::initNamesFromFields()
{
    return new QHash<Document::Field, QString> {
        { Document::ArxivIdField, u"arxiv"_s },
        { Document::DateAccessedField, u"dateAccessed"_s },
    };
}

QString OpenApiDocumentJson::fieldToString(Document::Field field, Document::Type type)
{
    if (field == Document::PublicationField)
        return type == Document::Book ? u"publisher"_s : u"published_in"_s;
    const QString named = s_namesFromFields->value(field);
    if (!named.isEmpty())
        return named;
    QString name = Document::nameFromField(field);
    name.remove(u"Field"_s);
    return name.toLower();
}

QString OpenApiDocumentJson::typeToString(Document::Type type)
{
    return Document::typeName(type);
}

QString OpenApiDocumentJson::privacyToString(Document::Privacy privacy)
{
    QString name
        = QString::fromLatin1(QMetaEnum::fromType<Document::Privacy>().valueToKey(privacy));
    name.remove(u"Document"_s);
    return name;
}

QString OpenApiDocumentJson::importerToString(Document::Importer importer)
{
    QString name
        = QString::fromLatin1(QMetaEnum::fromType<Document::Importer>().valueToKey(importer));
    name.remove(u"Importer"_s);
    return name;
}

QVariantMap OpenApiDocumentJson::documentMetadataToQVariantMap(const Document::Pointer &document)
{
    QVariantMap map;
    if (!document)
        return map;
    const Document::Type type = document->type();
    const QList<Document::Field> &people = *s_peopleFields;

    QList<Document::Field> writtenElsewhere = { Document::TypeField, Document::ImporterField,
        Document::LastField, Document::EditableSeparatorField, Document::PrivacyField,
        Document::FilesField, Document::UrlsField };
    writtenElsewhere += identifierFields();
    writtenElsewhere += people;

    const Document::FieldList fields = document->fieldList();
    for (const auto &[field, value] : fields) {
        // The program's own bookkeeping after LastField never leaves it.
        if (field != Document::UuidField
            && (field < Document::AbstractField || field >= Document::LastField))
            continue;
        if (writtenElsewhere.contains(field))
            continue;
        if (field == Document::UuidField) {
            map.insert(fieldToString(field, type),
                Quillery::Uuid::fromString(value.toString())
                    .toString(Quillery::Uuid::WithoutBraces));
        } else {
            map.insert(fieldToString(field, type), value);
        }
    }

    for (const Document::Field field : people)
        map.insert(fieldToString(field, type),
            peopleToVariant(document->fieldValue<QList<QStringList>>(field)));

    QStringList urls;
    const QList<QUrl> documentUrls = document->urls();
    for (const QUrl &url : documentUrls)
        urls.append(url.toString());
    map.insert(u"urls"_s, urls);

    QVariantMap identifiers;
    for (const Document::Field field : identifierFields()) {
        const QVariant value = document->fieldValue<QVariant>(field);
        identifiers.insert(
            fieldToString(field, type), value.isValid() ? value.toString() : QString());
    }
    map.insert(u"identifiers"_s, identifiers);

    map.insert(u"type"_s, typeToString(type));
    const QVariant privacy = document->fieldValue<QVariant>(Document::PrivacyField);
    map.insert(u"privacy"_s,
        privacyToString(privacy.metaType() == QMetaType::fromType<Document::Privacy>()
                ? privacy.value<Document::Privacy>()
                : Document::NormalDocument));
    const QVariant importer = document->fieldValue<QVariant>(Document::ImporterField);
    map.insert(u"importer"_s,
        importerToString(importer.metaType() == QMetaType::fromType<Document::Importer>()
                ? importer.value<Document::Importer>()
                : Document::ManualImporter));
    return map;
}

QVariantMap OpenApiDocumentJson::documentToQVariantMap(
    const Document::Pointer &document, const QSet<QSharedPointer<Annotation>> &annotations)
{
    QVariantMap map;
    map.insert(u"document"_s, documentMetadataToQVariantMap(document));
    QVariantList files;
    if (document) {
        const QList<DocumentFile> documentFiles = document->files();
        for (const DocumentFile &file : documentFiles)
            files.append(QJSONConversionUtilities::DocumentFileToQVariant(file));
    }
    map.insert(u"files"_s, files);
    const QVariantMap annotationLists = OpenApiAnnotationsJson::toVariantMapJson(annotations);
    map.insert(u"highlights"_s, annotationLists.value(u"highlights"_s));
    map.insert(u"stickynotes"_s, annotationLists.value(u"stickynotes"_s));
    return map;
}
