#include <data/search/SearchParameters.h>
#include <data/search/SearchResult.h>

#include <QTest>

using namespace Qt::StringLiterals;

// One addResult call: key, field of its one field match (NullField: none), score.
struct Report
{
    QString key;
    Document::Field field;
    int score;
};
using Reports = QList<Report>;
Q_DECLARE_METATYPE(Reports)

class TestSearchResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scoring_data();
    void scoring();
    void snippetCreatesTheEntry();
    void matchesMadeWhenAskedTravelWithTheEntries();
    void listedEntriesAreThePartsEntries();
    void parameters();
};

void TestSearchResult::scoring_data()
{
    QTest::addColumn<Reports>("reports");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<QList<int>>("scores");

    QTest::newRow("empty") << Reports() << QStringList() << QList<int>();
    QTest::newRow("highest score first")
        << Reports { { u"a"_s, Document::NullField, 5 }, { u"b"_s, Document::NullField, 1 },
               { u"c"_s, Document::NullField, 3 } }
        << QStringList { u"a"_s, u"c"_s, u"b"_s } << QList<int> { 5, 1, 3 };
    QTest::newRow("last positive score wins, not the highest, not a sum")
        << Reports { { u"a"_s, Document::NullField, 0 }, { u"a"_s, Document::NullField, 4 },
               { u"a"_s, Document::NullField, 2 }, { u"a"_s, Document::NullField, -3 } }
        << QStringList { u"a"_s } << QList<int> { 2 };
    QTest::newRow("no positive score stays -1")
        << Reports { { u"a"_s, Document::NullField, 0 }, { u"b"_s, Document::NullField, 1 } }
        << QStringList { u"b"_s, u"a"_s } << QList<int> { -1, 1 };
}

void TestSearchResult::scoring()
{
    QFETCH(Reports, reports);
    QFETCH(QStringList, sorted);
    QFETCH(QList<int>, scores);

    SearchResult result;
    QStringList keys;
    for (const Report &report : std::as_const(reports)) {
        result.addResult(report.key, {}, report.score);
        if (!keys.contains(report.key))
            keys.append(report.key);
    }
    QCOMPARE(result.count(), int(sorted.size()));
    QCOMPARE(result.sortedResults(), sorted);
    QCOMPARE(result.results(), sorted);
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(result.score(keys.at(i)), scores.at(i));
    QCOMPARE(result.score(u"missing"_s), -1);
    QVERIFY(!result.contains(u"missing"_s));
}

void TestSearchResult::snippetCreatesTheEntry()
{
    SearchResult result;
    using M = SearchResult::FieldMatch;
    result.addResult(u"a"_s, { M(Document::TitleField, u"t"_s) }, 2);
    result.addResult(u"a"_s, { M(Document::AbstractField, u"x"_s) }, 0);
    QCOMPARE(result.fieldMatches(u"a"_s),
        (QList<M> { M(Document::TitleField, u"t"_s), M(Document::AbstractField, u"x"_s) }));
    QCOMPARE(result.score(u"a"_s), 2);

    result.setFullTextSnippet(u"b"_s, u"…page <b>text</b>…"_s);
    QVERIFY(result.contains(u"b"_s));
    QCOMPARE(result.count(), 2);
    QCOMPARE(result.score(u"b"_s), -1);
    QCOMPARE(result.fullTextSnippet(u"b"_s), u"…page <b>text</b>…"_s);
    QVERIFY(result.fieldMatches(u"b"_s).isEmpty());
}

// Makes an abstract match naming the document's title.
class AbstractMatcher final : public SearchResult::FieldMatcher
{
public:
    QList<SearchResult::FieldMatch> fieldMatches(const Document::Pointer &document) const override
    {
        return { SearchResult::FieldMatch(
            Document::AbstractField, document->fieldValue<QString>(Document::TitleField)) };
    }
};

void TestSearchResult::matchesMadeWhenAskedTravelWithTheEntries()
{
    using M = SearchResult::FieldMatch;
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"made"_s);

    SearchResult part;
    part.addResultMatchedLater(u"a"_s, 4, std::make_shared<AbstractMatcher>());
    // A page match adds to the entry without making its matches stored ones.
    part.addResult(u"a"_s, { M(Document::NullField, u"page"_s) }, -1);
    part.addResult(u"b"_s, { M(Document::TitleField, u"stored"_s) }, 2);

    // The result the part is taken into makes the entry's matches as the job's would.
    SearchResult shown;
    shown.addResult(u"c"_s, {}, 1);
    shown.merge(part);
    for (const SearchResult &result : { part, shown }) {
        QCOMPARE(result.score(u"a"_s), 4);
        QCOMPARE(result.fieldMatches(u"a"_s), QList<M> { M(Document::NullField, u"page"_s) });
        QCOMPARE(result.fieldMatches(u"a"_s, document),
            (QList<M> {
                M(Document::AbstractField, u"made"_s), M(Document::NullField, u"page"_s) }));
        QCOMPARE(result.fieldMatches(u"b"_s, document),
            QList<M> { M(Document::TitleField, u"stored"_s) });
        QVERIFY(result.fieldMatches(u"z"_s, document).isEmpty());
    }
    // An entry given again with stored matches keeps making its own in front of them.
    shown.addResult(u"a"_s, { M(Document::TagsField, u"tag"_s) }, 0);
    QCOMPARE(shown.fieldMatches(u"a"_s, document).size(), 3);
    QCOMPARE(shown.score(u"a"_s), 4);
}

// A part lists the entries its job put into the published result ahead of it: read as the
// part's entries, merged into a result of their own like those of its table, and left as they
// are in the result that holds them already, which may have changed them since.
void TestSearchResult::listedEntriesAreThePartsEntries()
{
    SearchResult published;
    const SearchResult::MatchInfo listedA = published.addResult(u"a"_s, {}, 4);
    const SearchResult::MatchInfo listedB = published.addResult(u"b"_s, {}, 2);
    SearchResult part;
    part.listEntry(u"a"_s, listedA);
    part.listEntry(u"b"_s, listedB);
    part.addResult(u"c"_s, {}, 3);
    part.removeResult(u"d"_s);

    QCOMPARE(part.count(), 3);
    QVERIFY(part.contains(u"a"_s));
    QCOMPARE(part.score(u"b"_s), 2);
    QCOMPARE(part.match(u"a"_s)->revision, listedA.revision);
    QVERIFY(!part.matchInTable(u"a"_s));
    QVERIFY(part.matchInTable(u"c"_s));
    QCOMPARE(part.sortedResults(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
    QStringList visited;
    part.forEachMatch([&visited](const QString &key, const SearchResult::MatchInfo &) {
        visited.append(key);
    });
    visited.sort();
    QCOMPARE(visited, (QStringList { u"a"_s, u"b"_s, u"c"_s }));

    // Merged into a result that never held them, the listed entries come with the rest.
    SearchResult merged;
    merged.addResult(u"d"_s, {}, 1);
    merged.merge(part);
    QCOMPARE(merged.sortedResults(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
    QCOMPARE(merged.match(u"a"_s)->revision, listedA.revision);

    // A key the part lists and then changes in its table takes the table's entry.
    SearchResult changedPart = part;
    changedPart.setFullTextSnippet(u"a"_s, u"page"_s);
    SearchResult mergedChanged;
    mergedChanged.merge(changedPart);
    QCOMPARE(mergedChanged.fullTextSnippet(u"a"_s), u"page"_s);
    QCOMPARE(changedPart.fullTextSnippet(u"a"_s), u"page"_s);

    // The result that holds them keeps its own state of them.
    const quint64 changed = published.addResult(u"b"_s, {}, 5).revision;
    published.merge(part, SearchResult::ListedEntries::AlreadyHeld);
    QCOMPARE(published.count(), 3);
    QCOMPARE(published.score(u"b"_s), 5);
    QCOMPARE(published.match(u"b"_s)->revision, changed);
    QCOMPARE(published.score(u"c"_s), 3);
}

void TestSearchResult::parameters()
{
    QVERIFY(SearchParameters().mustContainFields().isEmpty());
    QCOMPARE(SearchParameters(Document::TitleField, {}, {}), SearchParameters());

    SearchParameters a(Document::TitleField, { u"a"_s }, {});
    a += SearchParameters(Document::TitleField, { u"a"_s }, { u"b"_s });
    a += SearchParameters(Document::AuthorsField, {}, { u"c"_s });
    a += SearchParameters();
    QCOMPARE(a.mustContain(Document::TitleField), (QStringList { u"a"_s, u"a"_s }));
    QCOMPARE(a.mustNotContain(Document::AuthorsField), QStringList { u"c"_s });
    QCOMPARE(a.allMustNotContainTerms().size(), 2);

    a.setMustContain(Document::TitleField, {});
    QVERIFY(!a.mustContainFields().contains(Document::TitleField));
    QVERIFY(a.allMustContainTerms().isEmpty());

    QVERIFY(SearchParameters(Document::TitleField, { u"a"_s, u"b"_s }, {})
        != SearchParameters(Document::TitleField, { u"b"_s, u"a"_s }, {}));
}

QTEST_GUILESS_MAIN(TestSearchResult)
#include "tst_SearchResult.moc"
