/*
 * Turns a parsed query tree into SearchParameters and back, and translates typed field names into
 * Document fields. parse() has the base class build the tree, then makes one SearchParameters from
 * each AND clause. Field lookups use a table that all parser objects share and that is filled on
 * first use. isValidFieldName() asks the same lookup as the conversion, so both agree on which
 * names exist.
 */
#include "DocumentSearchParser.h"

#include <shared/ParseException.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QMutex fieldNamesInitMutex;
QHash<QString, Document::Field> fieldNames; // filled once under the mutex, then only read

// Call this before reading fieldNames: the mutex makes a second thread wait until the table is
// complete, and as nothing changes it afterwards, the reads need no lock.
void ensureFieldNames()
{
    QMutexLocker locker(&fieldNamesInitMutex);
    if (!fieldNames.isEmpty())
        return;
    fieldNames.insert(u"name"_s, Document::AuthorsField);
    fieldNames.insert(u"by"_s, Document::AuthorsField);
    fieldNames.insert(u"contributor"_s, Document::AuthorsField);
    fieldNames.insert(u"published_in"_s, Document::PublicationField);
    // The fields' own names go in after the aliases, so they win if the two ever coincide. A field
    // outside AbstractField to YearField cannot be found by its own name.
    for (int field = Document::AbstractField; field <= Document::YearField; ++field) {
        const auto documentField = static_cast<Document::Field>(field);
        fieldNames.insert(DocumentSearchParser::nameForField(documentField), documentField);
    }
}

} // namespace

DocumentSearchParser::DocumentSearchParser() = default;

DocumentSearchParser::~DocumentSearchParser() = default;

QList<SearchParameters> DocumentSearchParser::parse(const QString &query)
{
    return toSearchParameters(parseQuery(query));
}

QList<SearchParameters> DocumentSearchParser::toSearchParameters(const SearchParser::OrQuery &query)
{
    QList<SearchParameters> result;
    result.reserve(query.clauses.size());
    for (const SearchParser::AndQuery &clause : query.clauses) {
        SearchParameters parameters;
        for (const SearchParser::FieldQuery &term : clause.fieldQueries) {
            const Document::Field field = documentField(term.field);
            if (term.include)
                parameters += SearchParameters(field, { term.value }, {});
            else
                parameters += SearchParameters(field, {}, { term.value });
        }
        // A clause without terms still adds an entry, which keeps the results in step with the OR
        // branches.
        result.append(parameters);
    }
    return result;
}

SearchParser::OrQuery DocumentSearchParser::fromSearchParameters(
    const QList<SearchParameters> &parameters)
{
    // NullField marks a term without a field; it becomes an empty name, which documentField()
    // turns back into NullField.
    const auto fieldName = [](Document::Field field) {
        return field == Document::NullField ? QString() : nameForField(field);
    };
    SearchParser::OrQuery query;
    for (const SearchParameters &alternative : parameters) {
        SearchParser::AndQuery clause;
        QList<Document::Field> fields = alternative.mustContainFields();
        std::sort(fields.begin(), fields.end());
        for (Document::Field field : std::as_const(fields)) {
            for (const QString &term : alternative.mustContain(field))
                clause.fieldQueries.append({ fieldName(field), term, true });
        }
        fields = alternative.mustNotContainFields();
        std::sort(fields.begin(), fields.end());
        for (Document::Field field : std::as_const(fields)) {
            for (const QString &term : alternative.mustNotContain(field))
                clause.fieldQueries.append({ fieldName(field), term, false });
        }
        query.clauses.append(clause);
    }
    return query;
}

Document::Field DocumentSearchParser::documentField(const QString &name)
{
    if (name.isEmpty())
        return Document::NullField;
    ensureFieldNames();
    // Singular and plural both find the field: "author" and "authors", "serie" and "series".
    QString key = name;
    // "titles" becomes "title" and is found at once; "series" becomes "serie", misses, and gets
    // its s back for the second lookup.
    if (key.endsWith(u's'))
        key.chop(1);
    if (const auto it = fieldNames.constFind(key); it != fieldNames.cend())
        return it.value();
    key += u's';
    return fieldNames.value(key, Document::NullField);
}

QString DocumentSearchParser::nameForField(Document::Field field)
{
    QString name = Document::nameFromField(field);
    // The suffix is tested before lower-casing because the comparison is case-sensitive:
    // "CitationKeyField" becomes "CitationKey", then "citationkey".
    if (name.endsWith(u"Field"_s))
        name.chop(5);
    return name.toLower();
}

QString DocumentSearchParser::firstInvalidTerm(const SearchParser::OrQuery &query) const
{
    for (const SearchParser::AndQuery &clause : query.clauses) {
        for (const SearchParser::FieldQuery &term : clause.fieldQueries) {
            QString value = term.value;
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (!canSearchForTerm(value))
                return value;
        }
    }
    return {};
}

bool DocumentSearchParser::canSearchForTerm(const QString &) const
{
    return true;
}

bool DocumentSearchParser::isValidFieldName(const QString &name) const
{
    return documentField(name) != Document::NullField;
}

void DocumentSearchParser::checkQuery(const SearchParser::OrQuery &query)
{
    const QString invalid = firstInvalidTerm(query);
    if (!invalid.isEmpty())
        throw ParseException(ParseException::TokenTooShort, invalid);
}
