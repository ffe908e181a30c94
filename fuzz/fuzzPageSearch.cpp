// Reads any bytes as the text of the library's search box (after a nul byte: the text of a page
// of a PDF file), as the search looks for the words typed without a field on the pages of the
// library's files. The texts the pages index is asked to MATCH (the whole query, or a clause at a
// time where the whole is deeper than the engine takes) must be ones the engine takes, and
// it must find the page exactly when the documents index finds a document whose field holds
// the page's text: both are to find the same words.

#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <shared/SqliteDatabase.h>
#include <textExtraction/SqliteFtsUtils.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &text, const QString &page,
    const QString &match, const QString &detail = QString())
{
    std::fprintf(stderr, "%s\n  query [%s]\n  page  [%s]\n  match [%s]\n  %s\n", what,
        text.toUtf8().constData(), page.toUtf8().constData(), match.toUtf8().constData(),
        detail.toUtf8().constData());
    std::abort();
}

SqliteFullTextIndex *pages()
{
    static SqliteFullTextIndex *const index = new SqliteFullTextIndex(u":memory:"_s);
    return index;
}

SqliteSearchIndex *documents()
{
    static SqliteSearchIndex *const index = new SqliteSearchIndex(u":memory:"_s);
    return index;
}

// What the engine's tokenizer and the documents index's own check may read otherwise (as the
// documents index's target says), and what the pages index reads as a page's layout: a line
// end that joins a broken word, a soft hyphen.
bool comparable(const QString &value)
{
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.isSurrogate() || QString(c).normalized(QString::NormalizationForm_D).size() > 2
            || c.unicodeVersion() == QChar::Unicode_Unassigned
            || c.unicodeVersion() > QChar::Unicode_6_1 || c.category() == QChar::Other_PrivateUse
            || c == u'\n' || c == u'\u00ad';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzPageSearch";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString text = QString::fromUtf8(input.left(nul < 0 ? input.size() : nul));
    const QString page = nul < 0 ? u"Graphs of trees: a survey of lovely words"_s
                                 : QString::fromUtf8(input.mid(nul + 1));
    // A text too long for the box is no text a user types.
    if (text.size() > 400)
        return 0;

    DocumentSearchParser parser;
    const QList<SearchParameters> parameters = parser.parse(text);
    const QString match = DocumentSearchUtils::toSqliteFullTextQuery(parameters);
    if (match.isEmpty())
        return 0;

    static int fileId = 0;
    if (fileId == 0)
        fileId = pages()->fileId(u"/fuzz/paper.pdf"_s);
    if (!pages()->indexPage(fileId, 0, page))
        fail("the page could not be indexed", text, page, match);
    // As the search does: an expression deeper than the engine takes is looked for a clause at
    // a time.
    QStringList matches { match };
    if (SqliteFtsUtils::isExpressionTooDeep(match))
        matches = DocumentSearchUtils::toSqliteFullTextClauses(parameters);
    bool pageFound = false;
    for (const QString &clause : std::as_const(matches)) {
        const std::unique_ptr<SqliteFullTextIndex::SearchIterator> results
            = pages()->searchPages(clause);
        while (results && !results->isFinished())
            pageFound = !results->getResults(10).isEmpty() || pageFound;
        const QString error = pages()->database()->errorText();
        if (error.contains(u"MATCH"_s) || error.contains(u"expression"_s))
            fail("the engine refused the MATCH text", text, page, clause, error);
        if (results && !results->failure().isEmpty())
            fail("the pages index could not be read", text, page, clause, results->failure());
    }

    // The documents index finds the words typed without a field in any field: the page's text
    // as one field. A clause of exclusions alone finds no page, and a field's term is no
    // page's; such queries are not compared.
    const SearchParser::OrQuery query = DocumentSearchUtils::toSqliteSearchQuery(parameters);
    for (const SearchParser::AndQuery &clause : query.clauses) {
        bool included = false;
        for (const SearchParser::FieldQuery &term : clause.fieldQueries) {
            if (!term.field.isEmpty() || DocumentSearchUtils::ftsPhrase(term.value).isEmpty())
                return 0;
            included = included || term.include;
        }
        if (!included)
            return 0;
    }
    if (!comparable(text) || !comparable(page))
        return 0;
    documents()->index({ u"page"_s, { { u"title"_s, page } } });
    documents()->commitPendingChanges();
    bool documentFound = false;
    auto iterator = documents()->search(query);
    while (!iterator->isFinished())
        documentFound = !iterator->getResults(10).isEmpty() || documentFound;
    if (!iterator->failure().isEmpty())
        fail("the documents index could not be read", text, page, match, iterator->failure());
    if (pageFound != documentFound)
        fail(pageFound ? "the page was found, the document not"
                       : "the document was found, the page not",
            text, page, match, query.toString());
    return 0;
}
