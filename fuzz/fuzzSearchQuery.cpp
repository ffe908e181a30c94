// Reads any bytes as the text of the library's search box (after a nul byte: the lines of a
// document's fields, each line one field of title, abstract, authors, keywords, publication
// and note in turn) and searches a documents index that holds that document beside two fixed
// ones, as the library's search does. The parser must end on every input and give clauses
// whose texts read back as the same clauses; the engine must accept the query it is given; and
// the documents found must be those whose fields hold the query by the index's own check of a
// row, read without the engine's MATCH.

#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <shared/SearchParser.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Ids = QSet<QString>;

const QStringList fieldNames { u"title"_s, u"abstract"_s, u"authors"_s, u"keywords"_s,
    u"publication"_s, u"note"_s };

QString shown(const Ids &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list.join(u' ');
}

[[noreturn]] void fail(
    const char *what, const QString &text, const QString &expected, const QString &actual)
{
    std::fprintf(stderr, "%s\n  query    [%s]\n  expected [%s]\n  actual   [%s]\n", what,
        qPrintable(text), qPrintable(expected), qPrintable(actual));
    std::abort();
}

const QList<SqliteSearchIndex::IndexDocument> &fixedRows()
{
    static const QList<SqliteSearchIndex::IndexDocument> rows {
        { u"fixed-1"_s,
            { { u"title"_s, u"Graphs of trees: a survey"_s },
                { u"authors"_s, u"Ada Lovelace, Alan Turing"_s },
                { u"abstract"_s, u"\u00dcber die B\u00e4ume und W\u00e4lder (2nd ed.)"_s } } },
        { u"fixed-2"_s,
            { { u"title"_s, u"x^2 AND \"quoted\" OR NEAR/3 -minus"_s },
                { u"keywords"_s, u"graph, tree, \u65e5\u672c\u8a9e"_s } } },
    };
    return rows;
}

// A clause with its quotation marks left out of its values: a mark inside a word ("(\"") is
// searched as a blank, and the parser closes an open phrase with a mark of its own, so where
// a mark stands in a word is not what the text must keep.
SearchParser::AndQuery withoutQuotes(SearchParser::AndQuery clause)
{
    for (SearchParser::FieldQuery &fieldQuery : clause.fieldQueries)
        fieldQuery.value.remove(u'"');
    return clause;
}

SqliteSearchIndex *index()
{
    static SqliteSearchIndex *const searchIndex = [] {
        auto *created = new SqliteSearchIndex(u":memory:"_s);
        for (const SqliteSearchIndex::IndexDocument &row : fixedRows())
            created->index(row);
        return created;
    }();
    return searchIndex;
}

Ids searched(const SearchParser::OrQuery &query, const QString &text)
{
    Ids ids;
    auto iterator = index()->search(query);
    while (!iterator->isFinished()) {
        for (const SqliteSearchIndex::DocumentMatch &match : iterator->getResults(10))
            ids.insert(match.id);
    }
    if (!iterator->failure().isEmpty())
        fail("the search failed", text, QString(), iterator->failure());
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzSearchQuery";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString text = QString::fromUtf8(input.left(nul < 0 ? input.size() : nul));
    // A text too long for the box is no text a user types.
    if (text.size() > 400)
        return 0;

    DocumentSearchParser parser;
    const SearchParser::OrQuery parsed = parser.parseQuery(text);
    // The text of a query leaves the OR keyword out: each clause's text must read as the clause
    // (but for where its quotation marks stand in its words).
    for (const SearchParser::AndQuery &clause : parsed.clauses) {
        // A phrase cannot be excluded: "-" before a quotation mark excludes the word that
        // starts with it, whose text then reads as the phrase it began.
        // Nor is a value of a comma list ("a,or") that is a keyword written so that it reads
        // as a value.
        // Nor is an excluded value that starts with "-" ("title:--a"): its text, "-title:-a",
        // reads as a negated field with an excluded value, which includes. Nor, the other way
        // round, an included one ("-title:--a"), whose text "title:-a" excludes "a".
        const auto excludedQuote = [](const SearchParser::FieldQuery &fieldQuery) {
            return (!fieldQuery.include && fieldQuery.value.startsWith(u'"'))
                || fieldQuery.value.startsWith(u'-')
                || fieldQuery.value.compare(u"or"_s, Qt::CaseInsensitive) == 0
                || fieldQuery.value.compare(u"and"_s, Qt::CaseInsensitive) == 0;
        };
        // Quotation marks are left out: the parser closes an odd one at the end of the whole
        // text, so a clause's marks pair up otherwise once it stands alone.
        if (SearchParser::stripQueryOperators(clause.toString()).remove(u' ').isEmpty()
            || clause.toString().contains(u'"')
            || std::any_of(clause.fieldQueries.cbegin(), clause.fieldQueries.cend(), excludedQuote))
            continue;
        DocumentSearchParser again;
        const SearchParser::OrQuery reread = again.parseQuery(clause.toString());
        if (reread.clauses.size() != 1
            || withoutQuotes(reread.clauses.first()) != withoutQuotes(clause))
            fail("a clause's text reads as another query", text, clause.toString(),
                reread.toString() + u" (%1 clauses)"_s.arg(reread.clauses.size()));
    }
    const QList<SearchParameters> parameters = DocumentSearchParser::toSearchParameters(parsed);
    const SearchParser::OrQuery query = DocumentSearchUtils::toSqliteSearchQuery(parameters);

    SqliteSearchIndex::IndexDocument document { u"input"_s, {} };
    if (nul >= 0) {
        const QStringList lines = QString::fromUtf8(input.mid(nul + 1)).split(u'\n');
        for (qsizetype i = 0; i < lines.size() && i < 12; ++i) {
            if (!lines.at(i).isEmpty())
                document.fields.append({ fieldNames.at(i % fieldNames.size()), lines.at(i) });
        }
    }
    index()->index(document);
    index()->commitPendingChanges();

    // The same query twice over: with more than one clause, the index's check of a row looks
    // at every term, not only at those that MATCH cannot express.
    SearchParser::OrQuery twice = query;
    twice.clauses += query.clauses;
    Ids expected;
    QList<SqliteSearchIndex::IndexDocument> rows = fixedRows();
    rows.append(document);
    for (const SqliteSearchIndex::IndexDocument &row : std::as_const(rows)) {
        const SqliteSearchIndex::DocumentContent content = SqliteSearchIndex::rowContent(row);
        if (SqliteSearchIndex::matchOrQuery(
                twice, SqliteSearchIndex::findFieldMatches(content, twice), content))
            expected.insert(row.id);
    }
    if (query.clauses.isEmpty() || parsed.clauses.isEmpty())
        return 0;
    // The engine's tokenizer knows the characters of Unicode 6.1 and reads a later one, or one
    // for private use, as part of a word, where the toolkit may know it as a mark; the index's
    // own check reads the words of the Basic Multilingual Plane only. The tokenizer takes the
    // accent off a Latin letter of one accent only ("\u1ec5" keeps both).
    const auto lateCharacter = [](const QString &value) {
        return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
            return c.isSurrogate() || QString(c).normalized(QString::NormalizationForm_D).size() > 2
                || c.unicodeVersion() == QChar::Unicode_Unassigned
                || c.unicodeVersion() > QChar::Unicode_6_1
                || c.category() == QChar::Other_PrivateUse;
        });
    };
    if (lateCharacter(text)
        || std::any_of(document.fields.cbegin(), document.fields.cend(),
            [&](const SqliteSearchIndex::Field &field) { return lateCharacter(field.text); }))
        return 0;
    const Ids found = searched(query, text);
    if (found != expected)
        fail("the search found other documents than the rows hold", text, shown(expected),
            shown(found));
    const Ids foundTwice = searched(twice, text);
    if (foundTwice != found)
        fail("the query twice over found other documents", text, shown(found), shown(foundTwice));
    return 0;
}
