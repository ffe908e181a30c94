#pragma once

#include "SearchParameters.h"

#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>
#include <shared/SearchParser.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// Conversions between the library's documents and queries and the two full-text indexes: the
// names of document fields inside the documents index, the searchable text of a field value,
// and the translation of search parameters into index queries.
class DocumentSearchUtils
{
public:
    // Empty for a field that the documents index does not hold.
    static QString indexFieldName(Document::Field field);
    // Field value 0 for a name that is no index field name.
    static Document::Field documentField(const QString &indexFieldName);

    // The (index field name, text) pairs of the indexed fields among the values.
    static QList<std::pair<QString, QString>> indexFields(
        const QHash<Document::Field, QVariant> &fields);

    static void addFields(
        SqliteSearchIndex::IndexDocument *document, const QHash<Document::Field, QVariant> &fields);
    // Empty id when the document has no UUID.
    static SqliteSearchIndex::IndexDocument createIndexDocument(const Document::Pointer &document);
    // The text of one field as the document's row of the documents index holds it; empty where
    // the row holds none.
    static QString indexFieldText(const Document &document, Document::Field field);

    static SearchParser::FieldQuery sqliteSearchFieldTerm(
        Document::Field field, const QString &term, bool include);
    static SearchParser::AndQuery sqliteSearchAndTerm(const SearchParameters &parameters);
    static SearchParser::OrQuery toSqliteSearchQuery(const QList<SearchParameters> &query);

    // The MATCH text of the pages index for the terms typed without a field. Every term
    // becomes one quoted FTS phrase, so nothing a user types can act as an operator; the text
    // is bound as a value, never put into the SQL. Empty when no clause has a term to look for.
    static QString toSqliteFullTextQuery(const QList<SearchParameters> &query);
    // The same, one text a clause (its parts of the query joined by OR).
    static QStringList toSqliteFullTextClauses(const QList<SearchParameters> &query);
    // One parsed term as an FTS phrase: a quoted phrase keeps its words, a trailing "*" marks a
    // prefix ("term*", inside the quotes), and a quote or "*" inside a word is dropped, as the
    // documents index reads it. Empty when the term holds no word to search for.
    static QString ftsPhrase(const QString &term);
};

// The searchable text of a value of the given data type.
QString serializeFieldValue(FieldDescriptor::DataType dataType, const QVariant &value);
