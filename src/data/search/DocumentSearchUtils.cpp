#include "DocumentSearchUtils.h"

#include <shared/NameParser.h>
#include <shared/XmlUtils.h>
#include <textExtraction/SqliteFtsUtils.h>

#include <QMetaEnum>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int firstIndexField = Document::AbstractField;
constexpr int lastIndexField = Document::YearField;

struct FieldNames
{
    std::array<QString, lastIndexField - firstIndexField + 1> names;
    QHash<QString, Document::Field> fields;
};

// The words of a note as it reads: a line break parts the words beside it, and escaped
// characters are themselves. A note that is no well-formed markup loses only its tags.
QString noteText(const QString &note)
{
    QXmlStreamReader reader(note);
    reader.setNamespaceProcessing(false);
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (reader.qualifiedName() == u"m:linebreak" || reader.qualifiedName() == u"br")
                text += u'\n';
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? XmlUtils::stripXmlTags(note) : text;
}

const FieldNames &fieldNames()
{
    static const FieldNames table = [] {
        FieldNames result;
        const QMetaEnum keys = QMetaEnum::fromType<Document::Field>();
        for (int field = firstIndexField; field <= lastIndexField; ++field) {
            QString name = QString::fromLatin1(keys.valueToKey(field)).toLower();
            name.remove(u"field"_s);
            result.names[field - firstIndexField] = name;
            if (!name.isEmpty())
                result.fields.insert(name, Document::Field(field));
        }
        return result;
    }();
    return table;
}

bool hasWord(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QString DocumentSearchUtils::indexFieldName(Document::Field field)
{
    if (field < firstIndexField || field > lastIndexField)
        return {};
    return fieldNames().names[field - firstIndexField];
}

Document::Field DocumentSearchUtils::documentField(const QString &indexFieldName)
{
    return fieldNames().fields.value(indexFieldName, Document::Field(0));
}

QString serializeFieldValue(FieldDescriptor::DataType dataType, const QVariant &value)
{
    switch (dataType) {
    case FieldDescriptor::DateTimeData:
    case FieldDescriptor::IntData:
    case FieldDescriptor::StringData:
    case FieldDescriptor::UInt64Data:
        return value.toString();
    case FieldDescriptor::TypeData: {
        bool ok = false;
        const int type = value.toInt(&ok);
        return Document::typeStringFromType(Document::Type(ok ? type : 0));
    }
    case FieldDescriptor::StringListData:
        return value.toStringList().join(u", "_s);
    case FieldDescriptor::PeopleData: {
        if (!value.canConvert<QList<QStringList>>())
            return {};
        QStringList people;
        const QList<QStringList> persons = value.value<QList<QStringList>>();
        for (const QStringList &person : persons)
            people.append(NameParser::formatName(person, NameParser::FirstNameFirstOutput));
        return people.join(u", "_s);
    }
    case FieldDescriptor::UrlListData: {
        if (!value.canConvert<QList<QUrl>>())
            return {};
        QStringList urls;
        const QList<QUrl> list = value.value<QList<QUrl>>();
        for (const QUrl &url : list)
            urls.append(url.toString());
        return urls.join(u", "_s);
    }
    default:
        return {};
    }
}

QList<std::pair<QString, QString>> DocumentSearchUtils::indexFields(
    const QHash<Document::Field, QVariant> &fields)
{
    QList<std::pair<QString, QString>> result;
    result.reserve(fields.size());
    // Ascending field order: a hash's order changes from run to run.
    QList<Document::Field> order = fields.keys();
    std::sort(order.begin(), order.end());
    for (const Document::Field field : std::as_const(order)) {
        const QVariant value = fields.value(field);
        if (value.isNull() || field == Document::AddedField || field == Document::ModifiedField
            || field < firstIndexField || field > lastIndexField)
            continue;
        const QString text = field == Document::NoteField
            ? noteText(value.toString())
            : serializeFieldValue(FieldDescriptor::fieldDataType(field), value);
        result.append({ indexFieldName(field), text });
    }
    return result;
}

void DocumentSearchUtils::addFields(
    SqliteSearchIndex::IndexDocument *document, const QHash<Document::Field, QVariant> &fields)
{
    const QList<std::pair<QString, QString>> pairs = indexFields(fields);
    document->fields.reserve(document->fields.size() + pairs.size());
    for (const auto &[name, text] : pairs)
        document->fields.append(SqliteSearchIndex::Field { name, text });
}

SqliteSearchIndex::IndexDocument DocumentSearchUtils::createIndexDocument(
    const Document::Pointer &document)
{
    SqliteSearchIndex::IndexDocument result;
    if (!document)
        return result;
    result.id = document->fieldValue<QString>(Document::UuidField);
    addFields(&result, document->fields());
    return result;
}

SearchParser::FieldQuery DocumentSearchUtils::sqliteSearchFieldTerm(
    Document::Field field, const QString &term, bool include)
{
    SearchParser::FieldQuery query;
    query.field = indexFieldName(field);
    query.value = term;
    query.include = include;
    return query;
}

SearchParser::AndQuery DocumentSearchUtils::sqliteSearchAndTerm(const SearchParameters &parameters)
{
    SearchParser::AndQuery clause;
    // The parameters keep their fields unordered; ascending field order keeps the query stable.
    QList<Document::Field> fields = parameters.mustContainFields();
    std::sort(fields.begin(), fields.end());
    for (const Document::Field field : std::as_const(fields)) {
        const QStringList terms = parameters.mustContain(field);
        for (const QString &term : terms)
            clause.fieldQueries.append(sqliteSearchFieldTerm(field, term, true));
    }
    fields = parameters.mustNotContainFields();
    std::sort(fields.begin(), fields.end());
    for (const Document::Field field : std::as_const(fields)) {
        const QStringList terms = parameters.mustNotContain(field);
        for (const QString &term : terms)
            clause.fieldQueries.append(sqliteSearchFieldTerm(field, term, false));
    }
    return clause;
}

SearchParser::OrQuery DocumentSearchUtils::toSqliteSearchQuery(const QList<SearchParameters> &query)
{
    SearchParser::OrQuery result;
    result.clauses.reserve(query.size());
    for (const SearchParameters &parameters : query)
        result.clauses.append(sqliteSearchAndTerm(parameters));
    return result;
}

QString DocumentSearchUtils::ftsPhrase(const QString &term)
{
    // The same phrase as the documents index searches, so that one query finds the same words
    // in a document's fields and on its pages.
    if (!hasWord(SearchParser::stripQueryOperators(term)))
        return {};
    return SqliteFtsUtils::quotedTerm(term);
}

QString DocumentSearchUtils::toSqliteFullTextQuery(const QList<SearchParameters> &query)
{
    const SearchParser::OrQuery orQuery = toSqliteSearchQuery(query);
    QStringList clauses;
    for (const SearchParser::AndQuery &clause : orQuery.clauses) {
        QStringList included;
        QStringList excluded;
        for (const SearchParser::FieldQuery &fieldQuery : clause.fieldQueries) {
            if (!fieldQuery.field.isEmpty())
                continue;
            const QString phrase = ftsPhrase(fieldQuery.value);
            if (phrase.isEmpty())
                continue;
            if (fieldQuery.include)
                included.append(phrase);
            else
                excluded.append(u"NOT "_s + phrase);
        }
        // FTS4 refuses an expression that starts with NOT; a clause of exclusions alone
        // cannot select pages, so it selects none rather than all.
        if (included.isEmpty())
            continue;
        clauses.append(u"("_s + (included + excluded).join(u' ') + u")"_s);
    }
    return clauses.join(u" OR "_s);
}
