/*
 * Drives the page index against real SQLite files in a temporary folder. A test first gets a file
 * id for a path, then stores page texts under that id, and reads hits back through an iterator
 * that hands them out in batches. Snippets are a separate step on a batch already read. Besides
 * the search results, several tests count table rows, because text left behind by a replaced or
 * removed page need not show up in a search.
 */
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <textExtraction/IndexTermIterator.h>
#include <textExtraction/SqliteFtsUtils.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/SqliteIndexTermIterator.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using PageMatches = QVector<SqliteFullTextIndex::PageMatch>;

class TestSqliteFullTextIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with an empty index and may reuse the same path.
    void init();
    void registersFiles();
    void olderFileGainsPathIndex();
    void searchesPageByPageWithSnippets();
    void snippetOffsetsAfterNonAsciiText();
    void oddCharactersInPageText_data();
    void oddCharactersInPageText();
    void wordsBrokenAtLineEndsAreFound_data();
    void wordsBrokenAtLineEndsAreFound();
    void wordsAfterANulCharacterAreFound();
    void reindexedFileLeavesNoOrphanText();
    void reindexedPageLeavesNoOrphanText();
    void removedFileIsNotFound();
    void readsHitsInBatches();
    void hostileMatchTextFailsQuietly_data();
    void hostileMatchTextFailsQuietly();
    void quotedUserTermsAreSearchedAsWords_data();
    void quotedUserTermsAreSearchedAsWords();
    void listsTermsWithPageCounts();
    void unusableFileGivesEmptyResults();

private:
    PageMatches search(const QString &match, bool withSnippets = false);
    int rows(const QString &table);

    // Members are destroyed in reverse order, so the index goes before the folder that holds its
    // file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqliteFullTextIndex> m_index;
};

void TestSqliteFullTextIndex::init()
{
    // Assigning m_dir below deletes the previous folder with its contents, so the index using a
    // file in it has to go first.
    m_index.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_index = std::make_unique<SqliteFullTextIndex>(m_dir->filePath(u"pages-index.sqlite"_s));
}

// Reads the iterator to its end, 30 hits at a time, and returns the hits ordered by file id and
// page number. The tests can then address hits by position without relying on the order in which
// the engine finds them.
PageMatches TestSqliteFullTextIndex::search(const QString &match, bool withSnippets)
{
    auto iterator = m_index->searchPages(match);
    PageMatches all;
    while (!iterator->isFinished()) {
        PageMatches batch = iterator->getResults(30);
        // Snippets are added to the batch just read, before the next one is fetched.
        if (withSnippets)
            iterator->addSnippetsToMatches(batch);
        all += batch;
    }
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return std::pair(a.fileId, a.pageNumber) < std::pair(b.fileId, b.pageNumber);
    });
    return all;
}

int TestSqliteFullTextIndex::rows(const QString &table)
{
    // The count runs on the index's own connection and works for the full-text table as well as
    // for plain ones.
    return SqliteUtils::countRows(m_index->database(), table);
}

void TestSqliteFullTextIndex::registersFiles()
{
    const int id = m_index->fileId(u"/papers/a.pdf"_s);
    // Ids of registered files start above 0; 0 is what fileId() gives when the database cannot be
    // used. Asking again for the same path returns the same id and adds no row.
    QVERIFY(id > 0);
    QCOMPARE(m_index->fileId(u"/papers/a.pdf"_s), id);
    QCOMPARE(m_index->path(id), u"/papers/a.pdf"_s);
    QCOMPARE(m_index->fileTimestamp(id), 0u);
    QCOMPARE(m_index->fileSha1(id), QString());

    // 4000000000 is above 2147483647, the largest signed 32-bit int, so a timestamp passed through
    // an int on its way in or out would come back changed.
    m_index->updateTimestamp(id, 4000000000u);
    m_index->updateSha1(id, u"abc123"_s);
    QCOMPARE(m_index->fileTimestamp(id), 4000000000u);
    QCOMPARE(m_index->fileSha1(id), u"abc123"_s);
    const int other = m_index->fileId(u"/papers/b.pdf"_s);
    QCOMPARE(m_index->fileIds(), (QList<int> { id, other }));

    // A second connection finds the schema in place and the rows kept.
    m_index = std::make_unique<SqliteFullTextIndex>(m_dir->filePath(u"pages-index.sqlite"_s));
    QCOMPARE(m_index->fileSha1(id), u"abc123"_s);
}

void TestSqliteFullTextIndex::olderFileGainsPathIndex()
{
    // A pages index as written before Files had an index on its paths.
    const QString path = m_dir->filePath(u"older.sqlite"_s);
    {
        // The block ends this connection before the index under test opens the same file.
        SqliteDatabase older;
        QVERIFY(older.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        // The order matters: the trigger and PageTerms name tables created before them, and the
        // rows come last. Docid 1 ties the Pages row to its text in PageFullText.
        const QStringList statements {
            u"CREATE TABLE SchemaVersion (key VARCHAR PRIMARY KEY, value INTEGER NOT NULL)"_s,
            u"CREATE TABLE Files (id INTEGER PRIMARY KEY AUTOINCREMENT,path VARCHAR NOT NULL,"
            "timestamp INTEGER NULL,sha1 VARCHAR NULL)"_s,
            u"CREATE TABLE Pages (fileId INTEGER NOT NULL,pageNumber INTEGER NOT NULL,"
            "docid INTEGER UNIQUE NOT NULL,PRIMARY KEY (fileId, pageNumber),"
            "FOREIGN KEY (fileId) REFERENCES files(id) ON DELETE CASCADE)"_s,
            u"CREATE VIRTUAL TABLE PageFullText USING fts4(text, tokenize=unicode61)"_s,
            u"CREATE TRIGGER Pages_Delete BEFORE DELETE ON Pages BEGIN   DELETE FROM PageFullText "
            "WHERE docid = old.docid;END"_s,
            u"CREATE VIRTUAL TABLE PageTerms USING fts4aux(PageFullText)"_s,
            u"INSERT INTO SchemaVersion (key, value) VALUES ('version', 1)"_s,
            u"INSERT INTO Files (id, path, timestamp, sha1) VALUES (7, '/papers/a.pdf', 100, "
            "'sha-a')"_s,
            u"INSERT INTO Pages (fileId, pageNumber, docid) VALUES (7, 0, 1)"_s,
            u"INSERT INTO PageFullText (docid, text) VALUES (1, 'Trees are graphs.')"_s,
        };
        for (const QString &statement : statements)
            QVERIFY2(SqliteUtils::exec(&older, statement), qPrintable(statement));
        older.close();
    }

    m_index = std::make_unique<SqliteFullTextIndex>(path);
    // Id 7 shows that the old row was found. Had the tables been rebuilt, the path would be
    // registered anew under another id and without its checksum; the row count below rules out a
    // second entry.
    QCOMPARE(m_index->fileId(u"/papers/a.pdf"_s), 7);
    QCOMPARE(m_index->fileSha1(7), u"sha-a"_s);
    QCOMPARE(search(u"\"graphs\""_s).size(), 1);
    QCOMPARE(rows(u"Files"_s), 1);

    SqlQuery plan(m_index->database());
    QVERIFY(plan.exec(u"EXPLAIN QUERY PLAN SELECT id FROM Files WHERE path = 'x'"_s));
    QVERIFY(plan.next());
    // The fourth column of EXPLAIN QUERY PLAN describes the step in words. It names Files_path
    // only if the lookup uses that index instead of scanning the table.
    const QString detail = plan.value(3).toString();
    QVERIFY2(detail.contains(u"INDEX Files_path"_s), qPrintable(detail));
}

void TestSqliteFullTextIndex::searchesPageByPageWithSnippets()
{
    // The file registered later gets the higher id, which puts b's hits after a's in the sorted
    // results.
    const int a = m_index->fileId(u"a.pdf"_s);
    const int b = m_index->fileId(u"b.pdf"_s);
    QVERIFY(m_index->replaceFilePages(a,
        { u"Introduction to graphs."_s, u"Trees are graphs without cycles."_s, u"Index"_s }, 100,
        u"sha-a"_s));
    QVERIFY(m_index->replaceFilePages(
        b, { u"Nothing here."_s, u"A graph of a function."_s }, 200, u"sha-b"_s));
    QCOMPARE(m_index->fileTimestamp(a), 100u);
    QCOMPARE(m_index->fileSha1(b), u"sha-b"_s);

    const PageMatches graphs = search(u"\"graphs\""_s, true);
    QCOMPARE(graphs.size(), 2);
    QCOMPARE(graphs.at(0).fileId, a);
    QCOMPARE(graphs.at(0).pageNumber, 0);
    QCOMPARE(graphs.at(0).snippet, u"Introduction to <b>graphs</b>."_s);
    QCOMPARE(graphs.at(1).pageNumber, 1);
    QCOMPARE(graphs.at(1).snippet, u"Trees are <b>graphs</b> without cycles."_s);

    // The prefix also takes in the plain word: two pages of a with "graphs" and page 1 of b with
    // "graph", three hits in all. Page numbers count from 0.
    const PageMatches prefix = search(u"\"graph*\""_s, true);
    QCOMPARE(prefix.size(), 3);
    QCOMPARE(prefix.at(2).fileId, b);
    QCOMPARE(prefix.at(2).pageNumber, 1);
    QCOMPARE(prefix.at(2).snippet, u"A <b>graph</b> of a function."_s);

    // Snippets are made only when asked for.
    QVERIFY(search(u"\"trees\""_s).at(0).snippet.isEmpty());
}

void TestSqliteFullTextIndex::snippetOffsetsAfterNonAsciiText()
{
    // The text mixes characters whose UTF-8 and UTF-16 lengths differ: é is two bytes and one
    // unit, 😀 four bytes and two units. A mark placed by byte count would land to the right of its
    // word.
    const int id = m_index->fileId(u"é.pdf"_s);
    QVERIFY(m_index->replaceFilePages(
        id, { u"Über die Größe: résumé 😀 Straße naïve café déjà-vu"_s }, 1, u"x"_s));
    // The engine folds diacritics: "cafe" finds "café", and the marks land on the word.
    const PageMatches matches = search(u"\"cafe\" OR \"strasse\" OR \"straße\""_s, true);
    // A page gives one match however many of the alternatives it satisfies. ß is not folded, so it
    // is the third alternative that finds "Straße".
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.at(0).snippet,
        u"Über die Größe: résumé 😀 <b>Straße</b> naïve <b>café</b> déjà-vu"_s);
}

void TestSqliteFullTextIndex::oddCharactersInPageText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("snippet");
    // Text from a file may hold a zero or half of a surrogate pair; the engine would end the
    // page at the zero and read the half pair together with what follows it.
    QTest::newRow("zero") << u"alpha\0 beta gamma"_s << u"alpha  <b>beta</b> gamma"_s;
    QTest::newRow("lone high surrogate")
        << u"alpha \xD800 beta gamma"_s << u"alpha \uFFFD <b>beta</b> gamma"_s;
    QTest::newRow("lone low surrogate")
        << u"alpha \xDC00 beta gamma"_s << u"alpha \uFFFD <b>beta</b> gamma"_s;
    QTest::newRow("pair kept") << u"alpha 😀 beta"_s << u"alpha 😀 <b>beta</b>"_s;
}

void TestSqliteFullTextIndex::oddCharactersInPageText()
{
    QFETCH(QString, page);
    QFETCH(QString, snippet);
    const int id = m_index->fileId(u"odd.pdf"_s);
    // The second page checks that an odd character on one page leaves the next page's text and
    // marks alone.
    QVERIFY(m_index->replaceFilePages(id, { page, u"beta"_s }, 1, u"x"_s));
    const PageMatches matches = search(u"\"beta\""_s, true);
    QCOMPARE(matches.size(), 2);
    QCOMPARE(matches.at(0).snippet, snippet);
    QCOMPARE(matches.at(1).snippet, u"<b>beta</b>"_s);
}

void TestSqliteFullTextIndex::wordsBrokenAtLineEndsAreFound_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("match");
    QTest::addColumn<int>("hits");
    const QString broken = u"remaining simple to imple-\nment. Several limitations"_s;
    QTest::newRow("word") << broken << u"\"implement\""_s << 1;
    // The joined word takes a single place in the word order, so its neighbours on both sides
    // still form a phrase with it.
    QTest::newRow("phrase over the break") << broken << u"\"to implement several\""_s << 1;
    // The halves are not indexed beside the joined word; a search for the first half alone finds
    // nothing.
    QTest::newRow("no half word left") << broken << u"\"imple\""_s << 0;
    QTest::newRow("soft hyphen") << u"the varia\u00ad\ntion was small"_s << u"\"variation\""_s << 1;
    QTest::newRow("hyphen character")
        << u"the varia\u2010\ntion was small"_s << u"\"variation\""_s << 1;
    QTest::newRow("soft hyphen inside a line")
        << u"the hyphen\u00adation of words"_s << u"\"hyphenation of\""_s << 1;
    // A soft hyphen joins its halves inside a line, but before a capital on the next line it parts
    // them.
    QTest::newRow("soft hyphen before a capital at a line's end")
        << u"the Bundes\u00ad\nRegierung"_s << u"\"bundes regierung\""_s << 1;
    // Joining here would store "selfsupervised", which a search for the two words would miss. Only
    // a lower-case letter after the break is taken as the rest of the word.
    QTest::newRow("capital after the break keeps two words")
        << u"a new Self-\nSupervised method"_s << u"\"self supervised\""_s << 1;
    QTest::newRow("number after the break keeps two words")
        << u"during COVID-\n19 times"_s << u"\"covid 19\""_s << 1;
    QTest::newRow("hyphen inside a line keeps two words")
        << u"well-known results"_s << u"\"well known\""_s << 1;
}

void TestSqliteFullTextIndex::wordsBrokenAtLineEndsAreFound()
{
    QFETCH(QString, page);
    QFETCH(QString, match);
    QFETCH(int, hits);
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->replaceFilePages(id, { page }, 1, u"1"_s));
    QCOMPARE(search(match).size(), hits);
}

void TestSqliteFullTextIndex::wordsAfterANulCharacterAreFound()
{
    // A damaged font can give a nul character in a page's text: the full-text engine would
    // read the page only up to it.
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->replaceFilePages(
        id, { u"broken"_s + QChar(u'\0') + u"graph theory"_s }, 1, u"1"_s));
    // The nul parts words as a blank does: "broken" is found by itself and not glued to "graph".
    // This word stands before the nul, so it is the search for "theory" that shows the rest of the
    // page was read.
    QCOMPARE(search(u"\"broken\""_s).size(), 1);
    const PageMatches matches = search(u"\"theory\""_s, true);
    QCOMPARE(matches.size(), 1);
    QVERIFY2(matches.first().snippet.contains(u"theory"_s), qPrintable(matches.first().snippet));
}

void TestSqliteFullTextIndex::reindexedFileLeavesNoOrphanText()
{
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(
        m_index->replaceFilePages(id, { u"old one"_s, u"old two"_s, u"old three"_s }, 1, u"1"_s));
    // The second version has one page fewer, so the old third page has to go as well as the two
    // that are overwritten.
    QVERIFY(m_index->replaceFilePages(id, { u"new one"_s, u"new two"_s }, 2, u"2"_s));
    QCOMPARE(rows(u"Pages"_s), 2);
    // Pages and their text live in two tables joined by docid. Both are counted, since a text row
    // without its Pages row would be a leftover.
    QCOMPARE(rows(u"PageFullText"_s), 2);
    QVERIFY(search(u"\"old\""_s).isEmpty());
    QCOMPARE(search(u"\"new\""_s).size(), 2);
}

void TestSqliteFullTextIndex::reindexedPageLeavesNoOrphanText()
{
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->indexPage(id, 0, u"first text"_s));
    QVERIFY(m_index->indexPage(id, 1, u"second"_s));
    // The same page once more without clearing the file first.
    QVERIFY(m_index->indexPage(id, 0, u"replacement text"_s));
    QCOMPARE(rows(u"Pages"_s), 2);
    QCOMPARE(rows(u"PageFullText"_s), 2);
    QVERIFY(search(u"\"first\""_s).isEmpty());
    const PageMatches text = search(u"\"text\""_s);
    // Page 1 holds only "second", so the one hit is the replaced page 0; its former text contained
    // the word too and would show as another row if it had stayed.
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).pageNumber, 0);
}

void TestSqliteFullTextIndex::removedFileIsNotFound()
{
    const int a = m_index->fileId(u"a.pdf"_s);
    const int b = m_index->fileId(u"b.pdf"_s);
    QVERIFY(m_index->replaceFilePages(a, { u"shared word"_s, u"shared again"_s }, 1, u"1"_s));
    QVERIFY(m_index->replaceFilePages(b, { u"shared too"_s }, 1, u"1"_s));
    // Despite its name, this takes the file's id and not its path. The file's pages and their text
    // go with it, which leaves the single page of b.
    m_index->removePath(a);
    const PageMatches left = search(u"\"shared\""_s);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).fileId, b);
    QCOMPARE(rows(u"PageFullText"_s), 1);
    QCOMPARE(m_index->fileIds(), QList<int> { b });

    m_index->erase();
    QCOMPARE(rows(u"Files"_s), 0);
    QCOMPARE(rows(u"PageFullText"_s), 0);
}

void TestSqliteFullTextIndex::readsHitsInBatches()
{
    const int id = m_index->fileId(u"long.pdf"_s);
    QVector<QString> pages;
    for (int i = 0; i < 45; ++i)
        pages.append(u"page %1 of the long report"_s.arg(i));
    QVERIFY(m_index->replaceFilePages(id, pages, 1, u"1"_s));

    // Every page holds the word, so 45 hits come as 30 and then 15. The iterator is not finished
    // before the first read, nor after a full batch with hits still to come.
    auto iterator = m_index->searchPages(u"\"report\""_s);
    QVERIFY(!iterator->isFinished());
    QCOMPARE(iterator->getResults(30).size(), 30);
    QVERIFY(!iterator->isFinished());
    QCOMPARE(iterator->getResults(30).size(), 15);
    QVERIFY(iterator->isFinished());
}

void TestSqliteFullTextIndex::hostileMatchTextFailsQuietly_data()
{
    // These strings go to the engine as they are, without quotedTerm(), so some are malformed
    // expressions.
    QTest::addColumn<QString>("match");
    QTest::newRow("unbalanced parenthesis") << u"foo)"_s;
    QTest::newRow("lone NOT") << u"NOT foo"_s;
    QTest::newRow("bare AND") << u"AND"_s;
    QTest::newRow("NEAR alone") << u"NEAR"_s;
    QTest::newRow("unbalanced quote") << u"\"foo"_s;
    QTest::newRow("SQL in the text") << u"x'); DROP TABLE Files; --"_s;
}

void TestSqliteFullTextIndex::hostileMatchTextFailsQuietly()
{
    QFETCH(QString, match);
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->replaceFilePages(id, { u"foo and bar"_s }, 1, u"1"_s));
    // Whatever the engine makes of it, the text is never part of the statement: the tables
    // are intact and a rejected expression ends the search without results.
    auto iterator = m_index->searchPages(match);
    PageMatches batch = iterator->getResults(30);
    iterator->addSnippetsToMatches(batch);
    // Either outcome passes: a rejected expression finishes the iterator, and an accepted one can
    // find at most the single page stored. What counts is that the table and a later search still
    // work.
    QVERIFY(iterator->isFinished() || batch.size() <= 1);
    QCOMPARE(rows(u"Files"_s), 1);
    QCOMPARE(search(u"\"foo\""_s).size(), 1);
}

void TestSqliteFullTextIndex::quotedUserTermsAreSearchedAsWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("hits");
    QTest::newRow("AND") << u"AND"_s << 1;
    // The page holds "near" and "NEAR", which are the same word once case is folded, and they
    // count as one hit because hits are pages.
    QTest::newRow("NEAR") << u"NEAR"_s << 1;
    QTest::newRow("foo)") << u"foo)"_s << 1;
    // Inside quotes the minus is a mere separator and no exclusion; the search is for the word
    // "x", which the page lacks.
    QTest::newRow("-x") << u"-x"_s << 0;
    QTest::newRow("prefix") << u"fo*"_s << 1;
    // The stray quote is dropped before the term is wrapped, so the word is found instead of the
    // expression being rejected as unbalanced.
    QTest::newRow("stray quote") << u"\"foo"_s << 1;
}

void TestSqliteFullTextIndex::quotedUserTermsAreSearchedAsWords()
{
    QFETCH(QString, typed);
    QFETCH(int, hits);
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->replaceFilePages(id, { u"foo AND near the NEAR field"_s }, 1, u"1"_s));
    QCOMPARE(search(SqliteFtsUtils::quotedTerm(typed)).size(), hits);
}

void TestSqliteFullTextIndex::listsTermsWithPageCounts()
{
    const int id = m_index->fileId(u"a.pdf"_s);
    QVERIFY(m_index->replaceFilePages(id, { u"beta alpha"_s, u"beta"_s, u"gamma"_s }, 1, u"1"_s));
    auto terms = m_index->createTermIterator();
    // find() only positions the iterator; next() has to be called to reach the term itself. Terms
    // come in alphabetical order, so "alpha" is passed over and "gamma" follows.
    QVERIFY(terms->find(u"beta"_s));
    QVERIFY(terms->next());
    QCOMPARE(terms->currentTerm(), u"beta"_s);
    // The frequency counts pages: "beta" stands on pages 0 and 1.
    QCOMPARE(terms->frequency(), 2);
    QVERIFY(terms->next());
    QCOMPARE(terms->currentTerm(), u"gamma"_s);
    QVERIFY(!terms->next());
    // Once next() has returned false, the current term is empty instead of repeating the last one.
    QCOMPARE(terms->currentTerm(), QString());
}

void TestSqliteFullTextIndex::unusableFileGivesEmptyResults()
{
    // A plain file stands where the path needs a folder, so the database cannot be created,
    // whatever rights the user running the test has.
    QFile blocker(m_dir->filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SqliteFullTextIndex index(blocker.fileName() + u"/pages-index.sqlite"_s);
    const int id = index.fileId(u"a.pdf"_s);
    // The id 0 is then passed on as a caller would pass it. Writing reports failure, and searching
    // still returns an iterator, already finished, so callers need no null check.
    QCOMPARE(id, 0);
    QVERIFY(!index.replaceFilePages(id, { u"text"_s }, 1, u"1"_s));
    auto iterator = index.searchPages(u"\"text\""_s);
    QVERIFY(iterator->isFinished());
    QVERIFY(iterator->getResults(30).isEmpty());
    QVERIFY(index.fileIds().isEmpty());
}

QTEST_GUILESS_MAIN(TestSqliteFullTextIndex)
#include "tst_SqliteFullTextIndex.moc"
