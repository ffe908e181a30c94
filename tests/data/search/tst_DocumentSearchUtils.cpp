/*
 * Checks how document fields and search terms are turned into the text that SQLite's full-text
 * search works with. The first tests compare strings: field names, field values as index text, and
 * single terms as quoted phrases. The page tests go further and run the MATCH text against a small
 * in-memory FTS4 table that initTestCase() fills once, so they show which pages are found and that
 * SQLite accepts the syntax. These tests share the table and only read it.
 */
#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/SearchParameters.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

using Fields = QHash<Document::Field, QVariant>;
using Pairs = QList<std::pair<QString, QString>>;

namespace {

// Page texts of the FTS4 table the translated queries run against, by row id.
const QList<std::pair<int, QString>> pages {
    { 1, u"Deep learning for graphs"_s },
    { 2, u"A survey of deep learning"_s },
    { 3, u"Neural networks (revisited)"_s },
    { 4, u"NEAR and AND are words here"_s },
    { 5, u"Smith's \"quoted\" remark on foo"_s },
    { 6, u"foobar and footnotes"_s },
    { 7, u"Quadratic x^2 terms"_s },
};

} // namespace

class TestDocumentSearchUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fieldNames();
    void indexFields_data();
    void indexFields();
    void ftsPhrase_data();
    void ftsPhrase();
    void pagesQueryOfParameters();
    void pagesQueryOfUserText_data();
    void pagesQueryOfUserText();

private:
    // The row ids the MATCH text selects; fails the test on any SQL error.
    QList<int> matchingRows(const QString &match);

    // Kept open for the whole run, because an in-memory database disappears with its connection.
    std::unique_ptr<SqliteDatabase> m_database;
};

void TestDocumentSearchUtils::initTestCase()
{
    Document::registerMetaTypes();
    m_database = std::make_unique<SqliteDatabase>();
    QVERIFY(m_database->open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
    SqliteQuery create(m_database.get());
    // The unicode61 tokenizer folds case and parts words at punctuation, so AND matches and, and
    // Smith's is indexed as smith and s.
    QVERIFY(create.exec(u"CREATE VIRTUAL TABLE pages USING fts4(text, tokenize=unicode61)"_s));
    for (const auto &[id, text] : pages) {
        SqliteQuery insert(m_database.get());
        QVERIFY(insert.prepare(u"INSERT INTO pages(docid, text) VALUES (?, ?)"_s));
        // The docid is set explicitly, so that the numbers in the expected rows are those of the
        // pages list. Parameter positions start at 0 here.
        insert.bindValue(0, id);
        insert.bindValue(1, text);
        QVERIFY(insert.exec());
    }
}

QList<int> TestDocumentSearchUtils::matchingRows(const QString &match)
{
    QList<int> rows;
    // An empty text means that the translation found nothing to search for; it counts as no rows
    // and never reaches SQLite.
    if (match.isEmpty())
        return rows;
    SqliteQuery query(m_database.get());
    if (!query.prepare(u"SELECT docid FROM pages WHERE pages MATCH ? ORDER BY docid"_s)) {
        // The QFAIL macro normally holds a bare return, which does not fit a function that returns
        // a list, so the failure is recorded directly and the empty list returned by hand.
        QTest::qFail("prepare failed", __FILE__, __LINE__);
        return rows;
    }
    query.bindValue(0, match);
    if (!query.exec()) {
        QTest::qFail(qPrintable(u"MATCH refused: "_s + match), __FILE__, __LINE__);
        return rows;
    }
    while (query.next())
        rows.append(query.value(0).toInt());
    // The loop also ends when a step fails, so its end alone does not prove that all rows were
    // read.
    if (query.stepFailed())
        QTest::qFail(qPrintable(u"MATCH failed: "_s + match), __FILE__, __LINE__);
    return rows;
}

void TestDocumentSearchUtils::fieldNames()
{
    QCOMPARE(DocumentSearchUtils::indexFieldName(Document::TitleField), u"title"_s);
    QCOMPARE(DocumentSearchUtils::indexFieldName(Document::CitationKeyField), u"citationkey"_s);
    QCOMPARE(DocumentSearchUtils::indexFieldName(Document::HideFromQuilleryWebIndexField),
        u"hidefromquillerywebindex"_s);
    QCOMPARE(DocumentSearchUtils::indexFieldName(Document::NullField), QString());
    QCOMPARE(DocumentSearchUtils::documentField(u"year"_s), Document::YearField);
    QCOMPARE(DocumentSearchUtils::documentField(u"Title"_s), Document::Field(0));
    QCOMPARE(DocumentSearchUtils::documentField(u"colour"_s), Document::Field(0));
}

void TestDocumentSearchUtils::indexFields_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Pairs>("expected");

    QTest::newRow("persons") << Fields { { Document::AuthorsField,
        QVariant::fromValue(
            QList<QStringList> { { u"Ada"_s, u"Lovelace"_s }, { u"Alan"_s, u"Turing"_s } }) } }
                             << Pairs { { u"authors"_s, u"Ada Lovelace, Alan Turing"_s } };
    QTest::newRow("keywords") << Fields {
        { Document::KeywordsField, QStringList { u"graphs"_s, u"trees"_s } }
    } << Pairs { { u"keywords"_s, u"graphs, trees"_s } };
    QTest::newRow("note without markup")
        << Fields { { Document::NoteField, u"<p>Read <b>twice</b></p>"_s } }
        << Pairs { { u"note"_s, u"Read twice"_s } };
    // Dropping the tags alone would run line and second together into linesecond and spoil both
    // words for the search. Each break becomes a newline, and so do both edges of the centred
    // paragraph.
    QTest::newRow("note's line breaks and paragraphs part its words") << Fields {
        { Document::NoteField,
            u"<m:note>first line<m:linebreak/>second<m:center>middle</m:center>last</m:note>"_s }
    } << Pairs { { u"note"_s, u"first line\nsecond\nmiddle\nlast"_s } };
    // The numeric reference &#233; has to be decoded like the named ones, so that café is indexed
    // as one word.
    QTest::newRow("note's escaped characters") << Fields {
        { Document::NoteField, u"<m:note>fish &amp; chips &lt;3 caf&#233;</m:note>"_s }
    } << Pairs { { u"note"_s, u"fish & chips <3 café"_s } };
    // The current time can be used without making the test depend on the clock, because neither
    // date may appear in the output.
    QTest::newRow("dates, flags, files and ids stay out")
        << Fields { { Document::AddedField, QDateTime::currentDateTimeUtc() },
               { Document::ModifiedField, QDateTime::currentDateTimeUtc() },
               { Document::FavouriteField, true }, { Document::UuidField, u"{x}"_s } }
        << Pairs {};
    // A title taken from a web page may keep the page's hyphenation points.
    QTest::newRow("soft hyphens part no words")
        << Fields { { Document::TitleField, u"Haus\u00adhalt der Bundes\u00adregierung"_s } }
        << Pairs { { u"title"_s, u"Haushalt der Bundesregierung"_s } };
    QTest::newRow("year as text") << Fields { { Document::YearField, 2010 } }
                                  << Pairs { { u"year"_s, u"2010"_s } };
}

void TestDocumentSearchUtils::indexFields()
{
    QFETCH(Fields, fields);
    QFETCH(Pairs, expected);
    QCOMPARE(DocumentSearchUtils::indexFields(fields), expected);
}

void TestDocumentSearchUtils::ftsPhrase_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("phrase");

    QTest::newRow("word") << u"graph"_s << u"\"graph\""_s;
    QTest::newRow("prefix inside the quotes") << u"grap*"_s << u"\"grap*\""_s;
    QTest::newRow("phrase") << u"\"deep learning\""_s << u"\"deep learning\""_s;
    // The star typed after the closing quote moves inside, where FTS4 reads it as part of the
    // phrase and takes lea as a prefix: deep learning and deep leaf both match.
    QTest::newRow("phrase with prefix") << u"\"deep lea\"*"_s << u"\"deep lea*\""_s;
    QTest::newRow("quote inside a word dropped") << u"a\"b"_s << u"\"ab\""_s;
    QTest::newRow("star inside a word dropped") << u"a*b"_s << u"\"ab\""_s;
    QTest::newRow("unbalanced quote") << u"\"open"_s << u"\"open\""_s;
    QTest::newRow("operator word") << u"NEAR"_s << u"\"NEAR\""_s;
    QTest::newRow("bracket") << u"foo)"_s << u"\"foo)\""_s;
    QTest::newRow("soft hyphen parts no word")
        << u"Bundes\u00adregierung"_s << u"\"Bundesregierung\""_s;
    // The caret becomes a space and is not just dropped, so that x and 2 stay two words, as the
    // tokenizer indexes x^2.
    QTest::newRow("caret parts words") << u"x^2"_s << u"\"x 2\""_s;
    // Without a letter or digit there is no phrase, and the result is the empty string, not a pair
    // of empty quotes.
    QTest::newRow("no word") << u")"_s << QString();
    QTest::newRow("lone star") << u"*"_s << QString();
    QTest::newRow("empty quotes") << u"\"\""_s << QString();
}

void TestDocumentSearchUtils::ftsPhrase()
{
    QFETCH(QString, term);
    QFETCH(QString, phrase);
    QCOMPARE(DocumentSearchUtils::ftsPhrase(term), phrase);
}

void TestDocumentSearchUtils::pagesQueryOfParameters()
{
    SearchParameters first(Document::NullField, { u"deep"_s, u"learning"_s }, { u"survey"_s });
    SearchParameters second(Document::NullField, { u"neural"_s }, {});
    const QString match = DocumentSearchUtils::toSqliteFullTextQuery({ first, second });
    // Each alternative gets its own brackets, so NOT survey limits deep learning only and leaves
    // neural alone.
    QCOMPARE(match, u"(\"deep\" \"learning\" NOT \"survey\") OR (\"neural\")"_s);
    // Pages 1 and 2 have both deep and learning, survey takes 2 away, and neural adds 3.
    QCOMPARE(matchingRows(match), (QList<int> { 1, 3 }));

    // Field-restricted terms have no place in the pages index.
    SearchParameters byTitle(Document::TitleField, { u"deep"_s }, {});
    QCOMPARE(DocumentSearchUtils::toSqliteFullTextQuery({ byTitle }), QString());
    QCOMPARE(DocumentSearchUtils::toSqliteFullTextQuery({ byTitle, second }), u"(\"neural\")"_s);
}

void TestDocumentSearchUtils::pagesQueryOfUserText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("word") << u"learning"_s << QList<int> { 1, 2 };
    QTest::newRow("prefix") << u"foo*"_s << QList<int> { 5, 6 };
    QTest::newRow("phrase") << u"\"deep learning\""_s << QList<int> { 1, 2 };
    QTest::newRow("phrase order matters") << u"\"learning deep\""_s << QList<int> {};
    QTest::newRow("bracket after a word") << u"networks)"_s << QList<int> { 3 };
    QTest::newRow("opening bracket") << u"(revisited"_s << QList<int> { 3 };
    QTest::newRow("NEAR as a word") << u"NEAR"_s << QList<int> { 4 };
    // Page 6 has the word in small letters, page 4 in capitals; both count since the tokenizer
    // folds case.
    QTest::newRow("AND as a word") << u"AND"_s << QList<int> { 4, 6 };
    QTest::newRow("exclusion") << u"learning -survey"_s << QList<int> { 1 };
    // An exclusion only narrows what a required term finds. With none required the answer is no
    // page, not all pages but 2.
    QTest::newRow("exclusion alone finds no page") << u"-survey"_s << QList<int> {};
    QTest::newRow("NOT alone") << u"NOT survey"_s << QList<int> {};
    QTest::newRow("unbalanced quote") << u"\"quoted"_s << QList<int> { 5 };
    // The stray quote is dropped and leaves foo, which is a whole word on page 5 only; foobar on
    // page 6 would need a star.
    QTest::newRow("quote inside a word") << u"fo\"o"_s << QList<int> { 5 };
    QTest::newRow("brackets only") << u"(( ))"_s << QList<int> {};
    // A caret in a phrase ties the word after it to the start of the text.
    QTest::newRow("caret inside a word") << u"x^2"_s << QList<int> { 7 };
    QTest::newRow("caret before a word") << u"^terms"_s << QList<int> { 7 };
    QTest::newRow("OR of words") << u"graphs OR neural"_s << QList<int> { 1, 3 };
    // Read as (AND) OR ("NEAR/2" deep): no page has "near 2" in a row.
    QTest::newRow("operators typed as words") << u"AND OR NEAR/2 deep"_s << QList<int> { 4, 6 };
}

void TestDocumentSearchUtils::pagesQueryOfUserText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    DocumentSearchParser parser;
    const QString match = DocumentSearchUtils::toSqliteFullTextQuery(parser.parse(text));
    // Only the rows are compared, so the wording of the MATCH text is free to change as long as it
    // selects the same pages.
    QCOMPARE(matchingRows(match), rows);
}

QTEST_GUILESS_MAIN(TestDocumentSearchUtils)
#include "tst_DocumentSearchUtils.moc"
