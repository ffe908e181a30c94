/*
 * Prepares documents and queries for the SQLite search index, with one field name table serving
 * both. For a document, createIndexDocument() sends the fields through addFields() and
 * indexFields(), which turn each indexable value into plain text. For a query,
 * toSqliteSearchQuery() builds one clause per alternative for the documents index, and
 * toSqliteFullTextClauses() reduces those clauses to the phrases without a field, for searching
 * page text.
 */
#include "DocumentSearchUtils.h"

#include <shared/NameParser.h>
#include <shared/XmlUtils.h>
#include <textExtraction/SqliteFtsUtils.h>

#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int firstIndexField = Document::AbstractField;
constexpr int lastIndexField = Document::YearField;

// A name's position is its field minus firstIndexField, so AbstractField sits at 0; the hash leads
// back from name to field.
struct FieldNames
{
    std::array<QString, lastIndexField - firstIndexField + 1> names;
    QHash<QString, Document::Field> fields;
};

const FieldNames &fieldNames()
{
    // C++ initialises a local static once even when threads race for it, so this table needs no
    // mutex.
    static const FieldNames table = [] {
        FieldNames result;
        const QMetaEnum keys = QMetaEnum::fromType<Document::Field>();
        for (int field = firstIndexField; field <= lastIndexField; ++field) {
            // A number in the range without an enumerator has no key and gives an empty name,
            // which stays out of the reverse table.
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
    // Whole code points are tested because a letter beyond U+FFFF is stored as two surrogates, and
    // neither half counts as a letter.
    const QList<uint> codePoints = text.toUcs4();
    return std::any_of(codePoints.cbegin(), codePoints.cend(),
        [](uint c) { return QChar::isLetterOrNumber(char32_t(c)); });
}

bool termHasWord(const QString &term)
{
    return hasWord(SearchParser::stripQueryOperators(term));
}

// A note as its words stand on screen: a line break or a change of paragraph, of the note's
// markup or of HTML, parts the words beside it, and an escaped character is that character.
QString noteText(const QString &note)
{
    // The word boundary after the tag name lets "<p class=x>" match but not "<pre>".
    static const QRegularExpression separators(
        u"<\\s*/?\\s*(?:m:linebreak|m:center|m:right|br|p|div|li|tr|h[1-6])\\b[^>]*>"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The digit limits keep the numbers well inside 32 bits, so the conversions below cannot
    // overflow; the largest are 9999999 and 0xFFFFFF.
    static const QRegularExpression entities(
        u"&(?:#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6})|(lt|gt|amp|quot|apos|nbsp));"_s);
    static const QHash<QString, QString> named { { u"lt"_s, u"<"_s }, { u"gt"_s, u">"_s },
        { u"amp"_s, u"&"_s }, { u"quot"_s, u"\""_s }, { u"apos"_s, u"'"_s },
        { u"nbsp"_s, u" "_s } };
    QString text = note;
    // Breaks must become newlines before the tags are stripped, as afterwards nothing shows where
    // they stood. Entities are decoded last, so that an escaped "&lt;b&gt;" stays as the text
    // "<b>" and is not taken for a tag.
    text.replace(separators, u"\n"_s);
    text = XmlUtils::stripXmlTags(text);
    if (!text.contains(u'&'))
        return text.trimmed();
    QString decoded;
    decoded.reserve(text.size());
    // End of the part of text already taken over. Decoding is a single pass over the original
    // text, so "&amp;lt;" gives "&lt;" and not "<".
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = entities.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString character;
        if (match.hasCaptured(3)) {
            character = named.value(match.captured(3));
        } else {
            bool ok = false;
            const char32_t c = match.hasCaptured(1) ? match.captured(1).toUInt(&ok, 10)
                                                    : match.captured(2).toUInt(&ok, 16);
            // Zero, surrogates and numbers beyond Unicode are no characters. Skipping them leaves
            // copied where it was, so the entity is carried over as written with the next stretch
            // of text.
            if (!ok || c == 0 || c > 0x10FFFF || QChar::isSurrogate(c))
                continue;
            character = QString::fromUcs4(&c, 1);
        }
        decoded += QStringView(text).mid(copied, match.capturedStart() - copied);
        decoded += character;
        copied = match.capturedEnd();
    }
    decoded += QStringView(text).mid(copied);
    return decoded.trimmed();
}

// The added and modified dates stay out of the index even if they lie within the range; their
// names can still be looked up in the table.
bool isIndexField(Document::Field field)
{
    return field != Document::AddedField && field != Document::ModifiedField
        && field >= firstIndexField && field <= lastIndexField;
}

// The searchable text of a field's value, before the index makes it a row's.
QString indexText(Document::Field field, const QVariant &value)
{
    // Notes are decoded before the soft hyphens are removed, so one written as "&#173;" disappears
    // too.
    QString text = field == Document::NoteField
        ? noteText(value.toString())
        : serializeFieldValue(FieldDescriptor::fieldDataType(field), value);
    // A soft hyphen is invisible inside its word; the tokenizer would part the word there.
    if (text.contains(QChar(0xAD)))
        text.remove(QChar(0xAD));
    return text;
}

} // namespace

QString DocumentSearchUtils::indexFieldName(Document::Field field)
{
    // Guards the array index. A field outside the range has an empty name, which
    // toSqliteFullTextClauses() reads as a term without a field.
    if (field < firstIndexField || field > lastIndexField)
        return {};
    return fieldNames().names[field - firstIndexField];
}

// Takes exact index names only, without the plurals and aliases of
// DocumentSearchParser::documentField(); an unknown name gives field 0.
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
        // A value that is no number is written as type 0, so the text still comes from
        // typeStringFromType().
        bool ok = false;
        const int type = value.toInt(&ok);
        return Document::typeStringFromType(Document::Type(ok ? type : 0));
    }
    case FieldDescriptor::StringListData:
        return value.toStringList().join(u", "_s);
    case FieldDescriptor::PeopleData: {
        // A value of another type gives an empty text, as a failed conversion would otherwise pass
        // for an empty list of people.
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
        if (value.isNull() || !isIndexField(field))
            continue;
        // A value that is set but serialises to nothing still gets its pair, with an empty text.
        // The text has not been through indexableText(), unlike that of indexFieldText().
        result.append({ indexFieldName(field), indexText(field, value) });
    }
    return result;
}

// Gives one field's text with the index's own conversion applied; an empty text can mean a field
// that is not indexed, a null value or a value without text.
QString DocumentSearchUtils::indexFieldText(const Document &document, Document::Field field)
{
    if (!isIndexField(field))
        return {};
    const QVariant value = document.fieldValue<QVariant>(field);
    if (value.isNull())
        return {};
    return SqliteFtsUtils::indexableText(indexText(field, value));
}

// Appends to the fields the document already holds and does not look for duplicates, so adding the
// same fields twice lists them twice. The document must not be null.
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
    // A null document gives an entry with an empty id and no fields, which the caller has to
    // expect.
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
    // A term without a word, such as the dash of a pasted title ("graphs \u2013 a survey"),
    // holds nothing the index could find: beside terms that do, it asks for nothing.
    const auto wordless
        = [](const SearchParser::FieldQuery &query) { return !termHasWord(query.value); };
    // If every term is wordless they all stay, so that a search for a lone dash does not turn into
    // a clause without terms.
    if (!std::all_of(clause.fieldQueries.cbegin(), clause.fieldQueries.cend(), wordless))
        clause.fieldQueries.removeIf(wordless);
    return clause;
}

// Gives one clause per alternative in the same order, unlike toSqliteFullTextClauses(), which can
// drop some.
SearchParser::OrQuery DocumentSearchUtils::toSqliteSearchQuery(const QList<SearchParameters> &query)
{
    SearchParser::OrQuery result;
    result.clauses.reserve(query.size());
    for (const SearchParameters &parameters : query)
        result.clauses.append(sqliteSearchAndTerm(parameters));
    return result;
}

// An empty result means that the term holds no letter or digit, and callers must leave it out of
// the expression.
QString DocumentSearchUtils::ftsPhrase(const QString &term)
{
    // The same phrase as the documents index searches, so that one query finds the same words
    // in a document's fields and on its pages.
    if (!termHasWord(term))
        return {};
    return SqliteFtsUtils::quotedTerm(term);
}

QString DocumentSearchUtils::toSqliteFullTextQuery(const QList<SearchParameters> &query)
{
    // The text is empty when no alternative can select pages.
    return toSqliteFullTextClauses(query).join(u" OR "_s);
}

QStringList DocumentSearchUtils::toSqliteFullTextClauses(const QList<SearchParameters> &query)
{
    const SearchParser::OrQuery orQuery = toSqliteSearchQuery(query);
    QStringList clauses;
    for (const SearchParser::AndQuery &clause : orQuery.clauses) {
        QStringList included;
        QStringList excluded;
        for (const SearchParser::FieldQuery &fieldQuery : clause.fieldQueries) {
            // Page text has no fields, so terms tied to one are left out: title "trees" with plain
            // "graphs" searches the pages for "graphs" alone. The result does not carry the title
            // condition.
            if (!fieldQuery.field.isEmpty())
                continue;
            const QString phrase = ftsPhrase(fieldQuery.value);
            // Still needed after sqliteSearchAndTerm(), which keeps the wordless terms of a clause
            // that has no others.
            if (phrase.isEmpty())
                continue;
            if (fieldQuery.include)
                included.append(phrase);
            else
                excluded.append(phrase);
        }
        // FTS4 refuses an expression that starts with NOT; a clause of exclusions alone
        // cannot select pages, so it selects none rather than all.
        if (included.isEmpty())
            continue;
        // The parentheses keep each clause's exclusions to itself once the clauses are joined with
        // OR.
        clauses.append(u"("_s + SqliteFtsUtils::clauseText(included, excluded) + u")"_s);
    }
    return clauses;
}
