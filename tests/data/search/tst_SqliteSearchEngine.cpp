#include "LibraryTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/IndexDocumentTask.h>
#include <data/search/IndexFileTask.h>
#include <data/search/IndexingQueue.h>
#include <data/search/SearchJob.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/search/SqliteSearchJob.h>
#include <data/search/ValueQueryCheck.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ProfileDataDir.h>
#include <shared/SecureHash.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/TaskThread.h>
#include <textExtraction/FullTextCache.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <common/EventLoopTicks.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int everywhere
    = SearchEngine::SearchDocuments | SearchEngine::SearchPages | SearchEngine::SpellCheck;

// A PDF with one page per text, written by Qt's own PDF writer. The extractor takes a PDF of
// fewer than two lines for a scan.
bool writePdf(const QString &path, const QStringList &pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(QFont(u"DejaVu Sans"_s, 12));
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QRect(40, 40, 500, 400), Qt::TextWordWrap, pages.at(i));
    }
    return painter.end();
}

int countRows(const QString &databasePath, const QString &sql)
{
    SqliteDatabase database;
    if (!database.open(databasePath, SqliteDatabase::ReadOnly))
        return -1;
    SqliteQuery query(&database);
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// A task of the engine's thread that holds it until released (or for at most five seconds).
class HoldingTask final : public Task
{
public:
    explicit HoldingTask(int priority) { setPriority(priority); }
    void run() override
    {
        started.release();
        (void)gate.tryAcquire(1, 5000);
        done = true;
    }
    QSemaphore started;
    QSemaphore gate;
    std::atomic<bool> done = false;
};

// Counts the documents the engine takes from the store one by one.
class CountingStore final : public LocalDataStore
{
public:
    Document::Pointer documentFromUuid(const QString &uuid) override
    {
        ++fetched;
        return LocalDataStore::documentFromUuid(uuid);
    }
    QStringList documentsModifiedSince(
        const QDateTime &time, QFlags<DataStore::QueryFlag> flags) override
    {
        ++listed;
        return LocalDataStore::documentsModifiedSince(time, flags);
    }
    int fetched = 0;
    int listed = 0;
};

// A store that gives a document once and then no longer, as if it left the library between
// two reads of the index.
class ForgettingStore final : public LocalDataStore
{
public:
    Document::Pointer documentFromUuid(const QString &uuid) override
    {
        return forgets(uuid) ? nullptr : LocalDataStore::documentFromUuid(uuid);
    }
    Document::Pointer documentWithStoredUuid(const QString &uuid, QString *storedUuid) override
    {
        return forgets(uuid) ? nullptr : LocalDataStore::documentWithStoredUuid(uuid, storedUuid);
    }
    const Document *documentAddressWithStoredUuid(
        const QString &uuid, QString *storedUuid) override
    {
        return forgets(uuid) ? nullptr
                             : LocalDataStore::documentAddressWithStoredUuid(uuid, storedUuid);
    }
    // Every look-up by UUID counts.
    bool forgets(const QString &uuid)
    {
        return uuid == forgottenAfterOneLookup && std::exchange(lookedUp, true);
    }
    QString forgottenAfterOneLookup;
    bool lookedUp = false;
};

// The index folder of a store of a test of its own: the test's data location outlives the run,
// and an index of an earlier run found there would not start empty.
auto removedAfterwards(DataStore *store)
{
    const QString path = ProfileDataDir(store).dirPath();
    QDir(path).removeRecursively();
    return qScopeGuard([path] { QDir(path).removeRecursively(); });
}

// A closed library file of documents whose titles are long enough that the Documents table
// spans many pages; their ids in the order of their rows.
QString writeLibraryFile(
    const QString &directory, int count, const QDateTime &modified, QStringList *ids)
{
    const std::unique_ptr<LocalDataStore> store = openLibraryStore(directory);
    if (!store->isOpen())
        return {};
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(
            Document::TitleField, u"Tapir study %1 "_s.arg(i) + QString(1500, u'x'));
        document->setFieldValue(Document::ModifiedField, modified.addSecs(i));
        documents.append(document);
    }
    store->libraryGroup()->addDocuments(documents);
    const QString path = store->database()->filePath();
    SqliteQuery query(store->database());
    if (!query.exec(u"SELECT uuid FROM Documents ORDER BY id"_s))
        return {};
    while (query.next())
        ids->append(query.value(0).toString());
    return path;
}

// Breaks the header of the last page that holds rows of the Documents table: a scan of the
// table fails once it gets there, after the rows of the pages before it.
bool breakLastDocumentsPage(const QString &path)
{
    int pageSize = 0;
    int root = 0;
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadOnly))
            return false;
        SqliteQuery query(&database);
        if (!query.exec(u"PRAGMA page_size"_s) || !query.next())
            return false;
        pageSize = query.value(0).toInt();
        SqliteQuery table(&database);
        if (!table.exec(u"SELECT rootpage FROM sqlite_master WHERE name = 'Documents'"_s)
            || !table.next())
            return false;
        root = table.value(0).toInt();
    }
    QFile file(path);
    if (pageSize <= 0 || root <= 1 || !file.open(QIODevice::ReadWrite))
        return false;
    // The root of a table of many pages is an interior page (type 5); the right-most child
    // pointer follows its type, first free block, cell count, content start and free bytes.
    file.seek(qint64(root - 1) * pageSize);
    const QByteArray header = file.read(12);
    if (header.size() != 12 || header.at(0) != 5)
        return false;
    const quint32 last = (quint32(quint8(header.at(8))) << 24)
        | (quint32(quint8(header.at(9))) << 16) | (quint32(quint8(header.at(10))) << 8)
        | quint32(quint8(header.at(11)));
    file.seek(qint64(last - 1) * pageSize);
    return file.write(QByteArray(1, '\xff')) == 1;
}

class TestSqliteSearchEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void search_data();
    void search();
    void resultKeysAreTheRecordsOwnTexts();
    void misspeltWordIsCorrected();
    void reindexingLeavesNoOrphanRows();
    void documentRemovedAndBackInOnePassStaysFound();
    void tokenMovesOnlyAfterAPass();
    void largePassesReadTheLibraryFile();
    void tokenWaitsForAWholeFileRead();
    void listingThatFailsPartWayLeavesTheReadIncomplete();
    void readKeepsItsNewestTimeBeforeItWasQueued();
    void fileReadWritesWhatEachDocumentWrites();
    void cancelledFileReadStopsAfterItsSlice();
    void fileReadOverHeldDocumentsWritesASegmentASlice();
    void storePassWritesASegmentABatch_data();
    void storePassWritesASegmentABatch();
    void failedFileReadIsTakenFromTheStoreBeforeTokenAndSearch();
    void largePassMergesTheIndex_data();
    void largePassMergesTheIndex();
    void waitIsForItsOwnJobOnly();
    void deletingAQueuedSearchDoesNotWaitForTheTaskAhead();
    void closingWaitsForRunningJobsWithoutAnEventLoop();
    void searchesDoNotRestartAFileForEver();
    void fileCheckInSlicesReportsEachFileOnce();
    void cacheKeepsOnlyTheTextsOfIndexedFiles();
    void fileReplacedByAnOlderOneIsIndexedAgain();
    void passInSlicesMovesTheTokenAfterItsLastSlice();
    void changesWhileDetachedAreFoundAfterReattaching();
    void documentNeverIndexedIsFoundAfterReattaching();
    void damagedIndexSaysSo_data();
    void damagedIndexSaysSo();
    void repairStartsFromEmptyIndexes();
    void shortPrefixShowsWholeWordMatchesFirst_data();
    void shortPrefixShowsWholeWordMatchesFirst();
    void largePartIsPublishedInPartsOfBoundedSize();
    void pageMatchOfAFieldMatchComesInAPartAfterIt();
    void valueQueryAgreesWithTheIndex_data();
    void valueQueryAgreesWithTheIndex();

private:
    SearchResult runSearch(const QString &text, int flags = everywhere);
    bool indexed();
    QStringList titlesOf(const SearchResult &result);
    QString documentIndexPath() const;
    QString pageIndexPath() const;

    QTemporaryDir m_dir;
    // A library of names and publications of its own, made by the first test that needs it.
    std::unique_ptr<LocalDataStore> m_valueStore;
    std::unique_ptr<SqliteSearchEngine> m_valueEngine;
    std::unique_ptr<LocalDataStore> m_store;
    ForgettingStore *m_forgettingStore = nullptr; // m_store
    std::unique_ptr<SqliteSearchEngine> m_engine;
    QString m_longPdf;
};

} // namespace

void TestSqliteSearchEngine::initTestCase()
{
    registerLibraryTypes();
    QVERIFY(m_dir.isValid());
    const QString graphsPdf = m_dir.filePath(u"graphs.pdf"_s);
    const QString kernelsPdf = m_dir.filePath(u"kernels.pdf"_s);
    m_longPdf = m_dir.filePath(u"long.pdf"_s);
    QVERIFY(writePdf(graphsPdf, { u"The zephyrology of quasars\nand other matters"_s }));
    QVERIFY(writePdf(
        kernelsPdf, { u"An introduction to kernels"_s, u"Appendix on xylography techniques"_s }));
    QVERIFY(writePdf(m_longPdf,
        { u"page one alpha"_s, u"page two bravo"_s, u"page three charlie"_s,
            u"page four quokkaphilia"_s }));

    auto store = std::make_unique<ForgettingStore>();
    m_forgettingStore = store.get();
    QSignalSpy opened(store.get(), &LocalDataStore::opened);
    store->open(m_dir.filePath(u"library"_s), u"lib"_s);
    QVERIFY(opened.wait(60000));
    m_store = std::move(store);
    QVERIFY(m_store->isOpen());
    const SecureHash sha1(QCryptographicHash::Sha1);
    const auto attach = [&](const Document::Pointer &document, const QString &path) {
        document->setFiles({ DocumentFile(sha1.fileHash(path), QUrl::fromLocalFile(path), {}) });
    };
    const Document::Pointer deep = Document::create();
    deep->setFieldValue(Document::TitleField, u"Deep learning for graphs"_s);
    deep->setAuthors({ { u"Ada"_s, u"Lovelace"_s } });
    deep->setFieldValue(Document::KeywordsField, QStringList { u"machine learning"_s });
    const Document::Pointer neural = Document::create();
    neural->setFieldValue(Document::TitleField, u"Neural networks revisited"_s);
    neural->setAuthors({ { u"Alan"_s, u"Turing"_s } });
    neural->setFieldValue(Document::KeywordsField, QStringList { u"learning"_s });
    attach(neural, graphsPdf);
    const Document::Pointer survey = Document::create();
    survey->setFieldValue(Document::TitleField, u"A survey of graph kernels"_s);
    survey->setAuthors({ { u"Grace"_s, u"Hopper"_s } });
    attach(survey, kernelsPdf);
    // "quasars" stands in this title and on the page of the graphs PDF.
    const Document::Pointer quasars = Document::create();
    quasars->setFieldValue(Document::TitleField, u"Quasars at high redshift"_s);
    // One letter from the graphs PDF's "matters", in no PDF itself.
    quasars->setFieldValue(Document::KeywordsField, QStringList { u"dark matter"_s });
    const Document::Pointer greek = Document::create();
    greek->setFieldValue(Document::TitleField,
        u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
        u"\u03ba\u03b5\u03af\u03bc\u03b5\u03bd\u03b1 "
        u"\u65e5\u672c\u8a9e\u306e\u6587\u66f8"_s);
    m_store->libraryGroup()->addDocuments({ deep, neural, survey, quasars, greek });

    m_engine = std::make_unique<SqliteSearchEngine>();
    m_engine->setCacheDirectory(m_dir.filePath(u"cache"_s));
    m_engine->setDataStore(m_store.get());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
}

void TestSqliteSearchEngine::cleanupTestCase()
{
    for (LocalDataStore *store : { m_store.get(), m_valueStore.get() }) {
        const QString profileDir = store ? ProfileDataDir(store).dirPath() : QString();
        if (!profileDir.isEmpty())
            QDir(profileDir).removeRecursively();
    }
    m_valueEngine.reset();
    m_valueStore.reset();
    m_engine.reset();
    m_store.reset();
}

bool TestSqliteSearchEngine::indexed()
{
    m_engine->updateIndex();
    return !m_engine->isIndexing();
}

QString TestSqliteSearchEngine::documentIndexPath() const
{
    return ProfileDataDir(m_store.get()).filePath(u"search-index.sqlite"_s);
}

QString TestSqliteSearchEngine::pageIndexPath() const
{
    return ProfileDataDir(m_store.get()).filePath(u"pages-index.sqlite"_s);
}

SearchResult TestSqliteSearchEngine::runSearch(const QString &text, int flags)
{
    DocumentSearchParser parser;
    m_engine->setupQueryParser(&parser);
    const QList<SearchParameters> query = parser.parse(text);
    std::unique_ptr<SearchJob> job(
        m_engine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(flags)));
    if (!job)
        return {};
    job->start();
    job->wait();
    const SearchResult result = job->result();
    m_engine->waitForFinished();
    return result;
}

QStringList TestSqliteSearchEngine::titlesOf(const SearchResult &result)
{
    QStringList titles;
    const QStringList keys = result.sortedResults();
    for (const QString &key : keys) {
        const Document::Pointer document = m_store->documentFromUuid(key);
        titles.append(document ? document->fieldValue<QString>(Document::TitleField) : key);
    }
    titles.sort();
    return titles;
}

// A result of most of a large library holds a key per row in the job, its parts and the list:
// they share the record's text of its key instead of each holding the one read from the index.
void TestSqliteSearchEngine::resultKeysAreTheRecordsOwnTexts()
{
    const SearchResult result = runSearch(u"learning"_s);
    QCOMPARE(result.count(), 2);
    result.forEachMatch([this](const QString &key, const SearchResult::MatchInfo &) {
        const Document::Pointer document = m_store->documentFromUuid(key);
        QVERIFY(document);
        QCOMPARE(static_cast<const void *>(key.constData()),
            static_cast<const void *>(document->uuid().constData()));
    });
}

void TestSqliteSearchEngine::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("title field") << u"title:graphs"_s
                                 << QStringList { u"Deep learning for graphs"_s };
    QTest::newRow("author field") << u"author:turing"_s
                                  << QStringList { u"Neural networks revisited"_s };
    QTest::newRow("any field") << u"learning"_s
                               << QStringList { u"Deep learning for graphs"_s,
                                      u"Neural networks revisited"_s };
    QTest::newRow("phrase") << u"\"deep learning\""_s
                            << QStringList { u"Deep learning for graphs"_s };
    QTest::newRow("phrase in the wrong order") << u"\"graphs for\""_s << QStringList {};
    // Keywords "machine learning" stand right before the title "Deep learning ...".
    QTest::newRow("phrase across two fields") << u"\"learning deep\""_s << QStringList {};
    QTest::newRow("quoted keyword is a whole value")
        << u"keywords:\"learning\""_s << QStringList { u"Neural networks revisited"_s };
    // The grammar closes the phrase, and the last word, being typed, is a prefix.
    QTest::newRow("quoted keyword left open is the start of a whole value")
        << u"keywords:\"machine lea"_s << QStringList { u"Deep learning for graphs"_s };
    QTest::newRow("quoted keyword left open, not inside a value")
        << u"keywords:\"lea"_s << QStringList { u"Neural networks revisited"_s };
    // The index compares words: letter case, diacritics and what parts them aside.
    QTest::newRow("quoted keyword, accent and capitals aside")
        << u"keywords:\"DÁRK matter\""_s << QStringList { u"Quasars at high redshift"_s };
    QTest::newRow("quoted keyword, hyphen for a blank")
        << u"keywords:\"dark-matter\""_s << QStringList { u"Quasars at high redshift"_s };
    QTest::newRow("quoted keyword, part of a value") << u"keywords:\"matter\""_s << QStringList {};
    QTest::newRow("exclusion") << u"learning -neural"_s
                               << QStringList { u"Deep learning for graphs"_s };
    // The survey's PDF has "kernels" on a page without "survey"; its title has both.
    QTest::newRow("exclusion in a field keeps out what a page finds")
        << u"kernels -survey"_s << QStringList {};
    QTest::newRow("exclusions in a field in every clause")
        << u"kernels -survey OR introduction -graph"_s << QStringList {};
    QTest::newRow("exclusion absent from the fields leaves the page's document")
        << u"xylography -neural"_s << QStringList { u"A survey of graph kernels"_s };
    // The full-text engine refuses a chain of twelve NOTs.
    QString twelveExclusions;
    for (int i = 1; i <= 12; ++i)
        twelveExclusions += u" -nothing%1"_s.arg(i);
    QTest::newRow("many exclusions")
        << u"learning"_s + twelveExclusions
        << QStringList { u"Deep learning for graphs"_s, u"Neural networks revisited"_s };
    QTest::newRow("many exclusions, word only in a PDF")
        << u"zephyrology"_s + twelveExclusions << QStringList { u"Neural networks revisited"_s };
    // Sixteen words, nine exclusions and eight alternatives: as one expression, deeper than
    // the full-text engine takes.
    QString exclusionsAndAlternatives;
    for (int i = 1; i <= 9; ++i)
        exclusionsAndAlternatives += u" -nothing%1"_s.arg(i);
    for (int i = 1; i <= 8; ++i)
        exclusionsAndAlternatives += u" OR nowhere%1"_s.arg(i);
    QTest::newRow("many words, exclusions and alternatives, words only in a PDF")
        << u"zephyrology "_s.repeated(16) + exclusionsAndAlternatives
        << QStringList { u"Neural networks revisited"_s };
    QTest::newRow("many words, exclusions and alternatives")
        << u"learning "_s.repeated(16) + exclusionsAndAlternatives
        << QStringList { u"Deep learning for graphs"_s, u"Neural networks revisited"_s };
    QTest::newRow("word only in a PDF")
        << u"zephyrology"_s << QStringList { u"Neural networks revisited"_s };
    QTest::newRow("word on a PDF's second page")
        << u"xylography"_s << QStringList { u"A survey of graph kernels"_s };
    QTest::newRow("PDF word does not widen a field search")
        << u"title:neural zephyrology"_s << QStringList {};
    QTest::newRow("operators typed as words") << u"NEAR AND foo)"_s << QStringList {};
    QTest::newRow("unbalanced bracket and quote")
        << u"(\"graphs"_s << QStringList { u"Deep learning for graphs"_s };
    QTest::newRow("lone NOT") << u"NOT survey"_s << QStringList {};
    // A pasted title: a term without a word asks for nothing, in the fields and on the pages.
    QTest::newRow("dash between words")
        << u"graph \u2013 kernels"_s << QStringList { u"A survey of graph kernels"_s };
    QTest::newRow("field term without a word")
        << u"title:graph title:& kernels"_s << QStringList { u"A survey of graph kernels"_s };
    const QStringList inTitleAndOnPage
        = { u"Neural networks revisited"_s, u"Quasars at high redshift"_s };
    QTest::newRow("word in a title and on a page") << u"quasars"_s << inTitleAndOnPage;
    QTest::newRow("quote inside a word, title and page alike")
        << u"qua\"sars"_s << inTitleAndOnPage;
    QTest::newRow("star inside a word, title and page alike") << u"qua*sars"_s << inTitleAndOnPage;
    // Pasted text may carry a NUL: it parts words, and what follows it still counts.
    QTest::newRow("NUL after a word") << u"quasars\u0000"_s << inTitleAndOnPage;
    QTest::newRow("NUL between words")
        << u"quasars\u0000redshift"_s << QStringList { u"Quasars at high redshift"_s };
    const QStringList greekAndJapanese { u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                                         u"\u03ba\u03b5\u03af\u03bc\u03b5\u03bd\u03b1 "
                                         u"\u65e5\u672c\u8a9e\u306e\u6587\u66f8"_s };
    QTest::newRow("Greek in capitals with its accent")
        << u"\u039a\u0395\u038a\u039c\u0395\u039d\u0391"_s << greekAndJapanese;
    QTest::newRow("start of a run of Japanese") << u"\u65e5\u672c\u8a9e"_s << greekAndJapanese;
    QTest::newRow("10,000 characters") << u"quasars "_s.repeated(1250) << inTitleAndOnPage;
}

void TestSqliteSearchEngine::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QCOMPARE(titlesOf(runSearch(text)), titles);
}

void TestSqliteSearchEngine::misspeltWordIsCorrected()
{
    const SearchResult result = runSearch(u"neurall"_s);
    QCOMPARE(result.count(), 0);
    QCOMPARE(result.suggestedReplacements().value(u"neurall"_s), u"neural"_s);

    const SearchResult found = runSearch(u"Neural"_s);
    QVERIFY(found.suggestedReplacements().isEmpty());

    // A word of the library is no misspelling of a page's word it is not on.
    const SearchResult mixed = runSearch(u"neurall matter"_s);
    QCOMPARE(mixed.count(), 0);
    QCOMPARE(
        mixed.suggestedReplacements(), (QHash<QString, QString> { { u"neurall"_s, u"neural"_s } }));
}

void TestSqliteSearchEngine::reindexingLeavesNoOrphanRows()
{
    const SearchResult before = runSearch(u"title:deep"_s);
    QCOMPARE(before.count(), 1);
    const Document::Pointer document = m_store->documentFromUuid(before.sortedResults().first());
    QVERIFY(document);
    document->setFieldValue(Document::TitleField, u"Shallow models for graphs"_s);
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);

    QCOMPARE(runSearch(u"title:deep"_s).count(), 0);
    QCOMPARE(titlesOf(runSearch(u"shallow"_s)), QStringList { u"Shallow models for graphs"_s });
    const QString documents = documentIndexPath();
    QCOMPARE(countRows(documents, u"SELECT COUNT(*) FROM DocumentFullText"_s),
        countRows(documents, u"SELECT COUNT(*) FROM Documents"_s));

    // The same files again: their pages are replaced, not added.
    const int pages = countRows(pageIndexPath(), u"SELECT COUNT(*) FROM PageFullText"_s);
    const QSet<QString> known = m_store->listKnownFiles();
    m_engine->indexingQueue()->queueFiles(QStringList(known.cbegin(), known.cend()));
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(countRows(pageIndexPath(), u"SELECT COUNT(*) FROM PageFullText"_s), pages);
    QCOMPARE(countRows(pageIndexPath(), u"SELECT COUNT(*) FROM Pages"_s), pages);
    QCOMPARE(pages, 3);
}

// An undone merge that is done again takes the merged document out of the library and puts it
// back before the index's next pass sees either change.
void TestSqliteSearchEngine::documentRemovedAndBackInOnePassStaysFound()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Okapi ecology"_s);
    m_store->libraryGroup()->addDocuments({ document });
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(u"okapi"_s)), QStringList { u"Okapi ecology"_s });

    Group::removeFromParentGroup({ document });
    document->setGroup(nullptr);
    QVERIFY(!m_store->documentFromUuid(document->uuid()));
    m_store->libraryGroup()->accept({ document });
    QVERIFY(m_store->documentFromUuid(document->uuid()));
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(u"okapi"_s)), QStringList { u"Okapi ecology"_s });

    Group::removeFromParentGroup({ document });
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(runSearch(u"okapi"_s).count(), 0);
}

void TestSqliteSearchEngine::tokenMovesOnlyAfterAPass()
{
    QTemporaryDir dir;
    SqliteSearchIndex index(dir.filePath(u"index.sqlite"_s));
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    SqliteSearchEngine::IndexDocumentTask document(
        &index, u"{a}"_s, { { Document::TitleField, u"one"_s } }, modified);
    document.run();
    QVERIFY(index.lastIndexToken().isEmpty());

    SqliteSearchEngine::IndexTokenTask token(&index, modified);
    token.run();
    QCOMPARE(index.lastIndexToken(), QByteArray("1700000000"));
    QVERIFY(!index.hasPendingChanges());
}

// The first pass over a library file, and any pass over many of its documents, reads them beside
// the window instead of taking them from the store one by one; a search that wants the index up
// to date still finds all of them, and what changes meanwhile is found by the next pass.
void TestSqliteSearchEngine::largePassesReadTheLibraryFile()
{
    QTemporaryDir dir;
    CountingStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(dir.path(), u"lib"_s);
    QVERIFY(opened.wait(60000));
    QVERIFY(store.isOpen());
    // Several slices, the last one short.
    const int count = 3 * SqliteSearchEngine::IndexStoredDocumentsTask::DocumentsPerSlice + 7;
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(1700000000 + count, Qt::UTC);
    QList<Document::Pointer> documents;
    for (int i = 1; i <= count; ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Pangolin survey %1"_s.arg(i));
        document->setFieldValue(
            Document::ModifiedField, QDateTime::fromSecsSinceEpoch(1700000000 + i, Qt::UTC));
        documents.append(document);
    }
    store.libraryGroup()->addDocuments(documents);
    const auto removeIndexes = removedAfterwards(&store);

    SqliteSearchEngine engine;
    engine.setCacheDirectory(dir.filePath(u"cache"_s));
    engine.setDataStore(&store);
    store.fetched = 0;
    store.listed = 0;
    std::unique_ptr<SearchJob> job(engine.asyncSearch(DocumentSearchParser().parse(u"pangolin"_s),
        SearchEngine::SearchDocuments | SearchEngine::UpdateIndexFirst));
    QVERIFY(job);
    QCOMPARE(store.fetched, 0);
    QCOMPARE(store.listed, 0);
    QVERIFY(engine.isIndexing());
    // Changed while the pass runs: whether the read sees it or not, the next pass writes it.
    const QDateTime changed = newest.addSecs(100);
    documents.first()->setFieldValue(Document::TitleField, u"Pangolin and armadillo"_s);
    documents.first()->setFieldValue(Document::ModifiedField, changed);
    job->start();
    job->wait();
    QCOMPARE(job->result().count(), count);
    engine.waitForFinished();

    // The job looks its results up in the store; a later pass takes the changed document alone.
    store.fetched = 0;
    QTRY_VERIFY_WITH_TIMEOUT((engine.updateIndex(), !engine.isIndexing()), 30000);
    QCOMPARE(
        engine.documentIndex()->lastIndexToken(), QByteArray::number(changed.toSecsSinceEpoch()));
    QCOMPARE(store.listed, 0);
    QVERIFY(store.fetched <= 1);
    for (const auto &[text, found] :
        { std::pair { u"armadillo"_s, 1 }, std::pair { u"title:pangolin"_s, count } }) {
        std::unique_ptr<SearchJob> again(
            engine.asyncSearch(DocumentSearchParser().parse(text), SearchEngine::SearchDocuments));
        again->start();
        again->wait();
        QCOMPARE(again->result().count(), found);
        engine.waitForFinished();
    }

    // A large change later on is read from the file as well.
    store.startModificationBatch();
    for (int i = 0; i < SqliteSearchEngine::LargePassDocuments; ++i)
        documents.at(i)->setFieldValue(Document::TitleField, u"Okapi survey %1"_s.arg(i));
    store.endModificationBatch();
    store.fetched = 0;
    std::unique_ptr<SearchJob> large(engine.asyncSearch(DocumentSearchParser().parse(u"okapi"_s),
        SearchEngine::SearchDocuments | SearchEngine::UpdateIndexFirst));
    QCOMPARE(store.fetched, 0);
    large->start();
    large->wait();
    QCOMPARE(large->result().count(), SqliteSearchEngine::LargePassDocuments);
    engine.waitForFinished();
}

// A pass whose library file could not be read whole is read again: the token stays.
void TestSqliteSearchEngine::tokenWaitsForAWholeFileRead()
{
    QTemporaryDir dir;
    SqliteSearchIndex index(dir.filePath(u"index.sqlite"_s));
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    SqliteSearchEngine::IndexDocumentTask(
        &index, u"{a}"_s, { { Document::TitleField, u"one"_s } }, modified)
        .run();
    const QSharedPointer<SqliteSearchEngine::IndexStoredDocumentsTask> read(
        new SqliteSearchEngine::IndexStoredDocumentsTask(
            &index, dir.filePath(u"missing.sqlite"_s), 0));
    read->run();
    QVERIFY(!read->isComplete());
    SqliteSearchEngine::IndexTokenTask token(&index, modified, 1);
    token.setStoredDocuments(read);
    token.run();
    QVERIFY(index.lastIndexToken().isEmpty());
    QVERIFY(!index.hasPendingChanges());
}

// The listing of a library file that breaks off part-way leaves the read incomplete: the
// documents after the break would otherwise be passed over for good.
void TestSqliteSearchEngine::listingThatFailsPartWayLeavesTheReadIncomplete()
{
    QTemporaryDir dir;
    QStringList ids;
    const QString library = writeLibraryFile(
        dir.filePath(u"data"_s), 30, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), &ids);
    QCOMPARE(ids.size(), 30);
    QVERIFY(breakLastDocumentsPage(library));
    SqliteSearchIndex index(dir.filePath(u"index.sqlite"_s));
    // The first document lies before the break, the last one after it.
    SqliteSearchEngine::IndexStoredDocumentsTask read(&index, library, 0);
    read.setDocumentIds({ ids.first(), ids.last() });
    read.run();
    QVERIFY(!read.isComplete());
}

// Edits made after a read was queued may still wait for their own pass; the read's newest time,
// which the token takes, stays below the second in which it was queued.
void TestSqliteSearchEngine::readKeepsItsNewestTimeBeforeItWasQueued()
{
    QTemporaryDir dir;
    QStringList ids;
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
    const QString library = writeLibraryFile(dir.filePath(u"data"_s), 3, later, &ids);
    QVERIFY(!library.isEmpty());
    SqliteSearchIndex index(dir.filePath(u"index.sqlite"_s));
    const qint64 queued = QDateTime::currentSecsSinceEpoch();
    SqliteSearchEngine::IndexStoredDocumentsTask read(&index, library, 0);
    read.run();
    QVERIFY(read.isComplete());
    QCOMPARE(read.documentCount(), 3);
    QVERIFY(read.newestModified().isValid());
    QVERIFY(read.newestModified().toSecsSinceEpoch() < queued + 1);
}

// A pass that reads the library file writes what indexing each of the store's documents on its
// own writes: the same rows, with the same fields, offsets and text; also when it wants only
// some of the documents of its slices.
void TestSqliteSearchEngine::fileReadWritesWhatEachDocumentWrites()
{
    QTemporaryDir dir;
    const std::unique_ptr<LocalDataStore> store = openLibraryStore(dir.filePath(u"data"_s));
    QVERIFY(store->isOpen());
    const int count = 2 * SqliteSearchEngine::IndexStoredDocumentsTask::DocumentsPerSlice + 3;
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Étude %1 des graphes"_s.arg(i));
        document->setAuthors(
            { { u"Ada"_s, u"Lovelace"_s }, { u"Zoë"_s, u"Ørsted %1"_s.arg(i % 9) } });
        document->setKeywords({ u"graphs"_s, u"trees %1"_s.arg(i % 5) });
        if (i % 4)
            document->setFieldValue(
                Document::AbstractField, u"About Zürich\u00ADs %1 bridges"_s.arg(i));
        if (i % 7 == 0)
            document->setFieldValue(Document::NoteField, u"<p>A <b>bold</b> note</p>"_s);
        document->setFieldValue(Document::YearField, 1900 + i % 120);
        document->setFieldValue(
            Document::ModifiedField, QDateTime::fromSecsSinceEpoch(1700000000 + i, Qt::UTC));
        documents.append(document);
    }
    store->libraryGroup()->addDocuments(documents);

    const auto rowsOf = [](SqliteSearchIndex *index) {
        index->commitPendingChanges();
        QStringList rows;
        SqliteQuery query(index->database());
        if (!query.exec(
                u"SELECT id, fieldNames, fieldOffsets, content FROM Documents JOIN "
                "DocumentFullText ON Documents.docid = DocumentFullText.docid ORDER BY id"_s))
            return rows;
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < 4; ++column)
                values.append(query.value(column).toString());
            rows.append(values.join(u'|'));
        }
        return rows;
    };
    for (const int step : { 1, 3 }) {
        QSet<QString> wanted;
        QDateTime newest;
        SqliteSearchIndex each(dir.filePath(u"each-%1.sqlite"_s.arg(step)));
        for (int i = 0; i < count; i += step) {
            wanted.insert(documents.at(i)->uuid());
            newest
                = std::max(newest, documents.at(i)->fieldValue<QDateTime>(Document::ModifiedField));
            SqliteSearchEngine::IndexDocumentTask(
                &each, documents.at(i)->uuid(), documents.at(i)->fields(), {})
                .run();
        }
        SqliteSearchIndex read(dir.filePath(u"read-%1.sqlite"_s.arg(step)));
        SqliteSearchEngine::IndexStoredDocumentsTask task(&read, store->database()->filePath(), 0);
        if (step > 1)
            task.setDocumentIds(wanted);
        task.run();
        QVERIFY(task.isComplete());
        QCOMPARE(task.documentCount(), int(wanted.size()));
        QCOMPARE(task.newestModified(), newest);
        const QStringList rows = rowsOf(&read);
        QCOMPARE(rows.size(), wanted.size());
        QCOMPARE(rows, rowsOf(&each));
    }
}

// A read cancelled while the slice after it is being read stops once its slice is written,
// incomplete, and waits for that read before its connection closes.
void TestSqliteSearchEngine::cancelledFileReadStopsAfterItsSlice()
{
    QTemporaryDir dir;
    QStringList ids;
    const int perSlice = SqliteSearchEngine::IndexStoredDocumentsTask::DocumentsPerSlice;
    const QString library = writeLibraryFile(dir.filePath(u"data"_s), 3 * perSlice,
        QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), &ids);
    QVERIFY(!library.isEmpty());
    SqliteSearchIndex index(dir.filePath(u"index.sqlite"_s));
    SqliteSearchEngine::IndexStoredDocumentsTask read(&index, library, 0);
    read.setProgress([&read](int, int) { read.cancel(); });
    read.run();
    QVERIFY(!read.isComplete());
    QCOMPARE(read.documentCount(), perSlice);
    QCOMPARE(index.count(), perSlice);
}

// A pass over documents the index holds already (tags or edits of thousands of documents, a
// sync, the pass over a library indexed before) costs what a pass over new ones does: a segment
// of the full-text index each slice, not one each document merged again and again.
void TestSqliteSearchEngine::fileReadOverHeldDocumentsWritesASegmentASlice()
{
    QTemporaryDir dir;
    QStringList ids;
    const int perSlice = SqliteSearchEngine::IndexStoredDocumentsTask::DocumentsPerSlice;
    const QString library = writeLibraryFile(dir.filePath(u"data"_s), 3 * perSlice,
        QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), &ids);
    QVERIFY(!library.isEmpty());
    const QString path = dir.filePath(u"index.sqlite"_s);
    {
        SqliteSearchIndex index(path);
        for (int pass = 0; pass < 2; ++pass) {
            SqliteSearchEngine::IndexStoredDocumentsTask read(&index, library, 0);
            read.run();
            QVERIFY(read.isComplete());
            index.mergeSegments();
        }
        SqliteSearchEngine::IndexStoredDocumentsTask read(&index, library, 0);
        read.setDocumentIds(QSet<QString>(ids.cbegin(), ids.cbegin() + 2 * perSlice));
        read.run();
        QVERIFY(read.isComplete());
        index.commitPendingChanges();
    }
    QCOMPARE(countRows(path, u"SELECT COUNT(*) FROM DocumentFullText_segdir"_s), 1 + 2);
    QCOMPARE(countRows(path, u"SELECT COUNT(*) FROM DocumentFullText"_s), 3 * perSlice);
}

void TestSqliteSearchEngine::storePassWritesASegmentABatch_data()
{
    QTest::addColumn<int>("sliceMilliseconds");
    // One slice hands the pass over, as a pass of a few hundred documents on an idle window.
    QTest::newRow("one slice") << 60000;
    // A slice a document, as a busy window's turns give a pass the engine starts by itself.
    QTest::newRow("a slice a document") << 0;
}

// A pass of fewer changes than a file read takes (a sync, tags given to a selection) is taken
// from the store and written as one batch: edits, removals and new documents leave one segment of
// the full-text index, not one each (or one a slice) that later merges pay for.
void TestSqliteSearchEngine::storePassWritesASegmentABatch()
{
    QFETCH(int, sliceMilliseconds);
    QTemporaryDir dir;
    const std::unique_ptr<LocalDataStore> store = openLibraryStore(dir.path());
    QVERIFY(store->isOpen());
    const auto titled = [](const QString &title) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        return document;
    };
    QList<Document::Pointer> documents;
    for (int i = 0; i < 30; ++i)
        documents.append(titled(u"Tapir study %1"_s.arg(i)));
    store->libraryGroup()->addDocuments(documents);
    const auto removeIndexes = removedAfterwards(store.get());
    SqliteSearchEngine engine;
    engine.setCacheDirectory(dir.filePath(u"cache"_s));
    engine.setDataStore(store.get());
    QTRY_VERIFY_WITH_TIMEOUT((engine.updateIndex(), !engine.isIndexing()), 30000);
    const QString path = engine.documentIndex()->filePath();
    const QString segments = u"SELECT COUNT(*) FROM DocumentFullText_segdir"_s;
    const int segmentsBefore = countRows(path, segments);
    QVERIFY(segmentsBefore > 0);

    engine.setPassSliceMilliseconds(sliceMilliseconds);
    QSignalSpy progress(&engine, &SearchEngine::indexingProgressChanged);
    store->startModificationBatch();
    for (int i = 0; i < 20; ++i)
        documents.at(i)->setFieldValue(Document::TitleField, u"Okapi study %1"_s.arg(i));
    Group::removeFromParentGroup(documents.mid(25));
    QList<Document::Pointer> added;
    for (int i = 0; i < 5; ++i)
        added.append(titled(u"Okapi census %1"_s.arg(i)));
    store->libraryGroup()->addDocuments(added);
    store->endModificationBatch();
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isIndexing(), 30000);

    QCOMPARE(countRows(path, segments), segmentsBefore + 1);
    QCOMPARE(countRows(path, u"SELECT COUNT(*) FROM DocumentFullText"_s), 30);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(1).toInt(), 30);
    for (const auto &[text, found] : { std::pair { u"okapi"_s, 25 }, std::pair { u"tapir"_s, 5 },
             std::pair { u"census"_s, 5 } }) {
        std::unique_ptr<SearchJob> job(
            engine.asyncSearch(DocumentSearchParser().parse(text), SearchEngine::SearchDocuments));
        job->start();
        job->wait();
        QCOMPARE(job->result().count(), found);
    }
    engine.waitForFinished();
}

// A pass's file read that fails is taken from the store instead: a later pass's token does not
// move past the unread documents meanwhile, and a search that wanted the index up to date waits
// for the store's pass.
void TestSqliteSearchEngine::failedFileReadIsTakenFromTheStoreBeforeTokenAndSearch()
{
    QTemporaryDir dir;
    const std::unique_ptr<LocalDataStore> store = openLibraryStore(dir.path());
    QVERIFY(store->isOpen());
    const int count = 5;
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"Numbat survey %1"_s.arg(i));
        document->setFieldValue(
            Document::ModifiedField, QDateTime::fromSecsSinceEpoch(1700000000 + i, Qt::UTC));
        documents.append(document);
    }
    store->libraryGroup()->addDocuments(documents);
    const QString library = store->database()->filePath();
    const auto removeIndexes = removedAfterwards(store.get());

    SqliteSearchEngine engine;
    engine.setCacheDirectory(dir.filePath(u"cache"_s));
    engine.setDataStore(store.get());
    const QSharedPointer<HoldingTask> first(new HoldingTask(0)); // shared with the thread
    engine.taskThread()->enqueue(first);
    QVERIFY(first->started.tryAcquire(1, 5000));
    // The first pass reads the file behind the held task, and the search waits behind it.
    std::unique_ptr<SearchJob> job(engine.asyncSearch(DocumentSearchParser().parse(u"numbat"_s),
        SearchEngine::SearchDocuments | SearchEngine::UpdateIndexFirst));
    QVERIFY(job);
    job->start();
    // A later pass of one change queues its token behind the read.
    const QDateTime edited = QDateTime::fromSecsSinceEpoch(1700000100, Qt::UTC);
    documents.first()->setFieldValue(Document::TitleField, u"Numbat survey, edited"_s);
    documents.first()->setFieldValue(Document::ModifiedField, edited);
    QTRY_VERIFY(!engine.indexingQueue()->changedDocumentIds().isEmpty());
    engine.updateIndex();
    const QSharedPointer<HoldingTask> second(new HoldingTask(0)); // shared with the thread
    engine.taskThread()->enqueue(second);

    // The file is out of reach when the read opens it.
    const QString away = library + u".away"_s;
    QVERIFY(QFile::rename(library, away));
    first->gate.release();
    QVERIFY(second->started.tryAcquire(1, 5000));
    const QByteArray tokenBeforeFallback = engine.documentIndex()->lastIndexToken();
    QVERIFY(QFile::rename(away, library));
    second->gate.release();
    QVERIFY2(tokenBeforeFallback.isEmpty(), tokenBeforeFallback.constData());

    job->wait();
    QCOMPARE(job->result().count(), count);
    engine.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT((engine.updateIndex(), !engine.isIndexing()), 30000);
    QCOMPARE(
        engine.documentIndex()->lastIndexToken(), QByteArray::number(edited.toSecsSinceEpoch()));
}

void TestSqliteSearchEngine::largePassMergesTheIndex_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("segments");
    const int large = SqliteSearchEngine::IndexTokenTask::MergeAfterDocuments;
    QTest::newRow("a small pass leaves the segments") << large - 1 << 3;
    QTest::newRow("a large pass merges them") << large << 1;
}

void TestSqliteSearchEngine::largePassMergesTheIndex()
{
    QFETCH(int, documents);
    QFETCH(int, segments);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.sqlite"_s);
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    {
        SqliteSearchIndex index(path);
        for (const QString &title : { u"one"_s, u"two"_s, u"three"_s }) {
            SqliteSearchEngine::IndexDocumentTask(
                &index, title, { { Document::TitleField, title } }, modified)
                .run();
            index.commitPendingChanges();
        }
        SqliteSearchEngine::IndexTokenTask(&index, modified, documents).run();
        QCOMPARE(index.lastIndexToken(), QByteArray("1700000000"));
    }
    QCOMPARE(countRows(path, u"SELECT COUNT(*) FROM DocumentFullText_segdir"_s), segments);
    QCOMPARE(
        countRows(path, u"SELECT COUNT(*) FROM DocumentFullText WHERE content MATCH 'two'"_s), 1);
}

void TestSqliteSearchEngine::waitIsForItsOwnJobOnly()
{
    // One task runs; behind the search waits a long file task that must not hold wait().
    const QSharedPointer<HoldingTask> first(new HoldingTask(0)); // shared with the thread
    const QSharedPointer<HoldingTask> behind(new HoldingTask(-1));
    m_engine->taskThread()->enqueue(first);
    QVERIFY(first->started.tryAcquire(1, 5000));

    std::unique_ptr<SearchJob> job(m_engine->asyncSearch(
        DocumentSearchParser().parse(u"kernels"_s), SearchEngine::SearchDocuments));
    QVERIFY(job);
    job->start();
    m_engine->taskThread()->enqueue(behind);
    first->gate.release();
    job->wait();
    QVERIFY(!behind->done);
    QCOMPARE(job->result().count(), 1);
    behind->gate.release();
    m_engine->waitForFinished();
    QTRY_VERIFY(behind->done);
}

void TestSqliteSearchEngine::deletingAQueuedSearchDoesNotWaitForTheTaskAhead()
{
    // As the duplicate searches of a cancelled import are deleted while the index's pass runs.
    const QSharedPointer<HoldingTask> ahead(new HoldingTask(0)); // shared with the thread
    m_engine->taskThread()->enqueue(ahead);
    QVERIFY(ahead->started.tryAcquire(1, 5000));
    std::unique_ptr<SearchJob> job(m_engine->asyncSearch(
        DocumentSearchParser().parse(u"kernels"_s), SearchEngine::SearchDocuments));
    QVERIFY(job);
    job->start();
    job->cancel();
    job.reset();
    QVERIFY(!ahead->done);
    ahead->gate.release();
    m_engine->waitForFinished();
    QTRY_VERIFY(ahead->done);
}

void TestSqliteSearchEngine::closingWaitsForRunningJobsWithoutAnEventLoop()
{
    // An engine of its own: the shared one stays live for the other tests.
    auto engine = std::make_unique<SqliteSearchEngine>();
    engine->setDataStore(m_store.get());
    const QSharedPointer<HoldingTask> running(new HoldingTask(0)); // shared with the thread
    engine->taskThread()->enqueue(running);
    QVERIFY(running->started.tryAcquire(1, 5000));
    std::unique_ptr<SearchJob> job(engine->asyncSearch(
        DocumentSearchParser().parse(u"kernels"_s), SearchEngine::SearchDocuments));
    QVERIFY(job);
    QSignalSpy jobFinished(job.get(), &WorkerJob::finished);
    QSignalSpy engineFinished(engine.get(), &SearchEngine::searchFinished);
    job->start();

    // As the window does when it closes.
    const EventLoopTicks ticks;
    engine->cancel();
    running->gate.release();
    engine->waitForFinished();
    QCOMPARE(ticks.count(), 0);
    QVERIFY(running->done);
    QVERIFY(!engine->taskThread()->isRunning());
    QCOMPARE(jobFinished.count(), 0);

    // The job's end arrives later, also when the engine has gone by then.
    engine.reset();
    QTRY_COMPARE(jobFinished.count(), 1);
    QCOMPARE(engineFinished.count(), 0);
    QCOMPARE(job->result().count(), 0);
}

void TestSqliteSearchEngine::searchesDoNotRestartAFileForEver()
{
    QTemporaryDir dir;
    SqliteFullTextIndex index(dir.filePath(u"pages.sqlite"_s));
    FullTextCache cache(dir.filePath(u"cache"_s));
    SqliteSearchEngine::PartialTexts partial;
    // Every attempt meets a search at once; each still reads one more page.
    int attempts = 0;
    bool interrupted = true;
    while (interrupted && attempts < 10) {
        SqliteSearchEngine::IndexFileTask task(&index, m_longPdf, &cache, &partial);
        task.giveWay();
        task.run();
        interrupted = task.isInterrupted();
        ++attempts;
    }
    QCOMPARE(attempts, 4);
    const int fileId = index.fileId(m_longPdf);
    QVERIFY(index.fileTimestamp(fileId) > 0);
    const std::unique_ptr<SqliteFullTextIndex::SearchIterator> hits
        = index.searchPages(u"\"quokkaphilia\""_s);
    const QVector<SqliteFullTextIndex::PageMatch> matches = hits->getResults(10);
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().pageNumber, 3);
    QVERIFY(cache.find(index.fileSha1(fileId)).isValid());
    QCOMPARE(cache.find(index.fileSha1(fileId)).pageCount(), 4);
}

void TestSqliteSearchEngine::fileCheckInSlicesReportsEachFileOnce()
{
    QTemporaryDir dir;
    SqliteFullTextIndex index(dir.filePath(u"pages.sqlite"_s));
    const int gone = index.fileId(dir.filePath(u"gone.pdf"_s));
    index.updateTimestamp(gone, 1);
    const QString unchanged = dir.filePath(u"unchanged.pdf"_s);
    QVERIFY(QFile(unchanged).open(QIODevice::WriteOnly));
    const int unchangedId = index.fileId(unchanged);
    index.updateTimestamp(unchangedId, uint(QDateTime::currentSecsSinceEpoch() + 3600));
    QSet<QString> known { unchanged, dir.filePath(u"not-on-disk.pdf"_s) };
    // Enough new files that the check takes several slices.
    QSet<QString> outdated;
    for (int i = 0; i < 3000; ++i) {
        const QString path = dir.filePath(u"new-%1.pdf"_s.arg(i));
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        known.insert(path);
        outdated.insert(path);
    }

    QStringList reported;
    bool lastSliceReported = false;
    Task::Pointer slice(new CheckFilesIndexedTask(&index, known)); // owned by the pointer
    while (slice) {
        auto *check = static_cast<CheckFilesIndexedTask *>(slice.data());
        lastSliceReported = false;
        connect(
            check, &CheckFilesIndexedTask::filesNeedIndexing, this, [&](const QStringList &paths) {
                reported += paths;
                lastSliceReported = true;
            });
        check->run();
        slice = check->continuation();
    }
    QVERIFY(lastSliceReported);
    QCOMPARE(reported.size(), outdated.size());
    QCOMPARE(QSet<QString>(reported.cbegin(), reported.cend()), outdated);
    const QList<int> ids = index.fileIds();
    QVERIFY(!ids.contains(gone));
    QVERIFY(ids.contains(unchangedId));
}

// The cache holds a text while some indexed file has it: a file's older content, and a file
// the library no longer has, leave their texts behind when no other file shares them.
void TestSqliteSearchEngine::cacheKeepsOnlyTheTextsOfIndexedFiles()
{
    QTemporaryDir dir;
    SqliteFullTextIndex index(dir.filePath(u"pages.sqlite"_s));
    FullTextCache cache(dir.filePath(u"cache"_s));
    const SecureHash sha1(QCryptographicHash::Sha1);
    const QString edited = dir.filePath(u"edited.pdf"_s);
    const QString copy = dir.filePath(u"copy.pdf"_s);
    const QString single = dir.filePath(u"single.pdf"_s);
    const QString removed = dir.filePath(u"removed.pdf"_s);
    QVERIFY(writePdf(edited, { u"first draft of the paper"_s }));
    QVERIFY(QFile::copy(edited, copy));
    QVERIFY(writePdf(single, { u"an earlier version"_s }));
    QVERIFY(writePdf(removed, { u"a paper taken out of the library"_s }));
    const auto indexFile = [&](const QString &path) {
        SqliteSearchEngine::IndexFileTask task(&index, path, &cache);
        task.run();
        return sha1.fileHash(path);
    };
    const QString shared = indexFile(edited);
    QCOMPARE(indexFile(copy), shared);
    const QString earlier = indexFile(single);
    const QString gone = indexFile(removed);

    QVERIFY(writePdf(edited, { u"second draft of the paper"_s }));
    QVERIFY(writePdf(single, { u"a later version"_s }));
    const QString second = indexFile(edited);
    const QString later = indexFile(single);
    QVERIFY(cache.find(shared).isValid()); // the copy still has it
    QVERIFY(!cache.find(earlier).isValid());
    QVERIFY(cache.find(second).isValid());
    QVERIFY(cache.find(later).isValid());

    CheckFilesIndexedTask check(&index, QSet<QString> { edited, copy, single }, &cache);
    check.run();
    QVERIFY(!cache.find(gone).isValid());
    QVERIFY(cache.find(shared).isValid());
    QVERIFY(cache.find(later).isValid());
}

// A PDF replaced under its name by a copy that kept its older modification time (unpacked,
// copied with its times) is read again: its old pages would keep being found.
void TestSqliteSearchEngine::fileReplacedByAnOlderOneIsIndexedAgain()
{
    QTemporaryDir dir;
    SqliteFullTextIndex index(dir.filePath(u"pages.sqlite"_s));
    FullTextCache cache(dir.filePath(u"cache"_s));
    const QString paper = dir.filePath(u"paper.pdf"_s);
    const QString download = dir.filePath(u"download.pdf"_s);
    QVERIFY(writePdf(paper, { u"first draft of the paper"_s }));
    SqliteSearchEngine::IndexFileTask(&index, paper, &cache).run();
    // Indexed a minute ago, then replaced by a file dated the day before.
    index.updateTimestamp(index.fileId(paper), uint(QDateTime::currentSecsSinceEpoch() - 60));
    QVERIFY(writePdf(download, { u"the published paper"_s }));
    QFile replacement(download);
    QVERIFY(replacement.open(QIODevice::ReadWrite));
    QVERIFY(replacement.setFileTime(
        QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    replacement.close();
    QVERIFY(QFile::remove(paper));
    QVERIFY(QFile::rename(download, paper));

    QStringList reported;
    CheckFilesIndexedTask check(&index, QSet<QString> { paper });
    connect(&check, &CheckFilesIndexedTask::filesNeedIndexing, this,
        [&](const QStringList &paths) { reported += paths; });
    check.run();
    QCOMPARE(reported, QStringList { paper });
}

// What changed while no engine followed the library is read beside the window after it attaches
// again; until then the engine says it is indexing, and then the change is found.
// A pass the engine starts by itself hands the changed documents to the index a slice per
// turn, and the index's token waits for the last slice: documents still waiting for their
// slice at a quit are then found by the catch-up at the next start.
void TestSqliteSearchEngine::passInSlicesMovesTheTokenAfterItsLastSlice()
{
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    const QByteArray tokenBefore = m_engine->documentIndex()->lastIndexToken();
    m_engine->setPassSliceMilliseconds(0);
    const auto restore = qScopeGuard([this] { m_engine->setPassSliceMilliseconds(8); });
    // One second for all, as a large change has: a token after one of them passes them all.
    const QDateTime modified
        = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 2, Qt::UTC);
    QList<Document::Pointer> documents;
    for (const QString &title :
        { u"Okapi census one"_s, u"Okapi census two"_s, u"Okapi census three"_s }) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        documents.append(document);
    }
    // Runs before the next slice: the first slice's tasks get the time to run meanwhile.
    bool sliced = false;
    QByteArray tokenAfterFirstSlice;
    const auto afterFirstSlice = [this, &sliced, &tokenAfterFirstSlice] {
        if (sliced || m_engine->indexingQueue()->changedDocumentIds().size() != 2)
            return;
        sliced = true;
        QThread::msleep(200);
        tokenAfterFirstSlice = m_engine->documentIndex()->lastIndexToken();
    };
    connect(m_engine->indexingQueue(), &IndexingQueue::queueUpdated, this, afterFirstSlice,
        Qt::QueuedConnection);
    m_store->libraryGroup()->addDocuments(documents);
    // The store gives an added document the time it was added.
    for (const Document::Pointer &document : std::as_const(documents))
        document->setFieldValue(Document::ModifiedField, modified);
    QTRY_VERIFY_WITH_TIMEOUT(sliced, 30000);
    QCOMPARE(tokenAfterFirstSlice, tokenBefore);

    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(runSearch(u"okapi"_s).count(), 3);
    QCOMPARE(m_engine->documentIndex()->lastIndexToken(),
        QByteArray::number(modified.toSecsSinceEpoch()));
}

void TestSqliteSearchEngine::changesWhileDetachedAreFoundAfterReattaching()
{
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    const SearchResult before = runSearch(u"title:quasars"_s);
    QCOMPARE(before.count(), 1);
    const Document::Pointer document = m_store->documentFromUuid(before.sortedResults().first());
    QVERIFY(document);
    // A pass that saw a modification time gives the index its token, in whole seconds.
    const QDateTime now
        = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC).addMSecs(100);
    document->setFieldValue(Document::ModifiedField, now);
    document->setFieldValue(Document::TitleField, u"Quasars at very high redshift"_s);
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QVERIFY(!m_engine->documentIndex()->lastIndexToken().isEmpty());
    const Document::Pointer sameSecond
        = m_store->documentFromUuid(runSearch(u"title:kernels"_s).sortedResults().value(0));
    QVERIFY(sameSecond);
    m_engine->setDataStore(nullptr);
    document->setFieldValue(Document::TitleField, u"Blazars at high redshift"_s);
    document->setFieldValue(Document::ModifiedField, now.addSecs(60));
    // Changed later within the second of the token, and not indexed before the engine left.
    sameSecond->setFieldValue(Document::TitleField, u"A survey of graph lattices"_s);
    sameSecond->setFieldValue(Document::ModifiedField, now.addMSecs(500));

    m_engine->setDataStore(m_store.get());
    QVERIFY(m_engine->isIndexing());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(u"blazars"_s)), QStringList { u"Blazars at high redshift"_s });
    QCOMPARE(runSearch(u"title:quasars"_s).count(), 0);
    QCOMPARE(titlesOf(runSearch(u"lattices"_s)), QStringList { u"A survey of graph lattices"_s });
    sameSecond->setFieldValue(Document::TitleField, u"A survey of graph kernels"_s);
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
}

// A synchronisation stores the server's documents with the server's times, older than the
// index's token. Those still queued when the program ended are indexed at the next start.
void TestSqliteSearchEngine::documentNeverIndexedIsFoundAfterReattaching()
{
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    const QDateTime now
        = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const Document::Pointer touched
        = m_store->documentFromUuid(runSearch(u"title:kernels"_s).sortedResults().value(0));
    QVERIFY(touched);
    // A pass that saw a modification time gives the index its token.
    touched->setFieldValue(Document::ModifiedField, now);
    touched->setFieldValue(Document::NoteField, u"seen"_s);
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(
        m_engine->documentIndex()->lastIndexToken(), QByteArray::number(now.toSecsSinceEpoch()));

    m_engine->setDataStore(nullptr);
    QSignalSpy changed(m_store.get(), &DataStore::documentsChanged);
    const Document::Pointer synced = Document::create();
    synced->setFieldValue(Document::TitleField, u"Ombrotrophic mires of the north"_s);
    synced->setFieldValue(Document::ModifiedField, now.addYears(-1));
    m_store->libraryGroup()->addDocuments({ synced });
    const Document::Pointer unstamped = Document::create();
    unstamped->setFieldValue(Document::TitleField, u"Minerotrophic fens revisited"_s);
    m_store->libraryGroup()->addDocuments({ unstamped });
    // The program ended with both still queued.
    QTRY_VERIFY(changed.count() > 0);
    QCoreApplication::processEvents();

    m_engine->setDataStore(m_store.get());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(u"ombrotrophic"_s)),
        QStringList { u"Ombrotrophic mires of the north"_s });
    QCOMPARE(
        titlesOf(runSearch(u"minerotrophic"_s)), QStringList { u"Minerotrophic fens revisited"_s });
    m_store->removeDocuments({ synced, unstamped });
    touched->setFieldValue(Document::NoteField, QString());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
}

// A search an index cannot answer reports why, instead of passing for one that found nothing:
// the user is offered the repair.
void TestSqliteSearchEngine::damagedIndexSaysSo_data()
{
    QTest::addColumn<bool>("pages");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("documents' index") << false << u"revisited"_s << u"Neural networks revisited"_s;
    QTest::newRow("pages' index") << true << u"xylography"_s << u"A survey of graph kernels"_s;
}

void TestSqliteSearchEngine::damagedIndexSaysSo()
{
    QFETCH(bool, pages);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const int flags = pages ? SearchEngine::SearchPages : SearchEngine::SearchDocuments;
    const SearchResult before = runSearch(text, flags);
    QCOMPARE(titlesOf(before), QStringList { title });
    QVERIFY(before.errorText().isEmpty());
    {
        SqliteDatabase database;
        QVERIFY(database.open(
            pages ? pageIndexPath() : documentIndexPath(), SqliteDatabase::ReadWrite));
        SqliteQuery drop(&database);
        QVERIFY(drop.exec(pages ? u"DROP TABLE PageFullText"_s : u"DROP TABLE DocumentFullText"_s));
    }
    const SearchResult result = runSearch(text, flags);
    QVERIFY(result.sortedResults().isEmpty());
    QVERIFY2(!result.errorText().isEmpty(), "the failed read passed for an empty result");
    QVERIFY(m_engine->repairIndex());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(text, flags)), QStringList { title });
}

void TestSqliteSearchEngine::repairStartsFromEmptyIndexes()
{
    QCOMPARE(titlesOf(runSearch(u"zephyrology"_s)), QStringList { u"Neural networks revisited"_s });
    QVERIFY(m_engine->repairIndex());
    QVERIFY(m_engine->documentIndex()->lastIndexToken().isEmpty());
    QVERIFY(!QFile::exists(pageIndexPath()));
    // The old files go, also those the repair only moved out of the way.
    const QDir profile = QFileInfo(documentIndexPath()).dir();
    QTRY_COMPARE(profile.entryList({ u"*.removed"_s }, QDir::Files), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    QCOMPARE(titlesOf(runSearch(u"zephyrology"_s)), QStringList { u"Neural networks revisited"_s });
    QCOMPARE(titlesOf(runSearch(u"title:graph*"_s)).size(), 2);
}

void TestSqliteSearchEngine::shortPrefixShowsWholeWordMatchesFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("firstTitles");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("forgetZo");

    const int early = SearchEngine::SearchDocuments;
    const QStringList both = { u"Zo zoology"_s, u"Zoom lenses"_s };
    // "Zo zoology" by Zo Zorn comes first with the whole word marked, then with both words.
    QTest::newRow("whole word first")
        << u"zo"_s << QStringList { u"Zo zoology"_s } << both << early << false;
    QTest::newRow("within a field")
        << u"title:zo"_s << QStringList { u"Zo zoology"_s } << both << early << false;
    QTest::newRow("two fields") << u"title:zoology author:zo"_s << QStringList { u"Zo zoology"_s }
                                << QStringList { u"Zo zoology"_s } << early << false;
    QTest::newRow("no whole word")
        << u"title:lenses author:zo"_s << QStringList { u"Zoom lenses"_s }
        << QStringList { u"Zoom lenses"_s } << early << false;
    // "-zor*" searched as "-zor" would let "Zo zoology" by Zo Zorn through.
    QTest::newRow("excluded prefix") << u"zo* -zor"_s << QStringList { u"Zoom lenses"_s }
                                     << QStringList { u"Zoom lenses"_s } << early << false;
    QTest::newRow("no prefix") << u"\"zo\""_s << QStringList { u"Zo zoology"_s }
                               << QStringList { u"Zo zoology"_s } << early << false;
    // The full read no longer finds the document the whole word found: it leaves the result.
    QTest::newRow("early match not confirmed") << u"zo"_s << QStringList { u"Zo zoology"_s }
                                               << QStringList { u"Zoom lenses"_s } << early << true;
    // Where the caller shows rows of its own meanwhile, the first part is the whole result.
    QTest::newRow("no early matches")
        << u"zo"_s << both << both
        << int(SearchEngine::SearchDocuments | SearchEngine::NoEarlyMatches) << false;
    // Handed over together, each document is scored by its own best field.
    const QStringList lenses = { u"Optics"_s, u"Zoom lenses"_s };
    QTest::newRow("best fields differ") << u"lenses"_s << lenses << lenses << early << false;
}

void TestSqliteSearchEngine::shortPrefixShowsWholeWordMatchesFirst()
{
    QFETCH(QString, text);
    QFETCH(QStringList, firstTitles);
    QFETCH(QStringList, titles);
    QFETCH(int, flags);
    QFETCH(bool, forgetZo);
    if (runSearch(u"zoology"_s).count() == 0) {
        const Document::Pointer zo = Document::create();
        zo->setFieldValue(Document::TitleField, u"Zo zoology"_s);
        zo->setAuthors({ { u"Zo"_s, u"Zorn"_s } });
        const Document::Pointer zoom = Document::create();
        zoom->setFieldValue(Document::TitleField, u"Zoom lenses"_s);
        zoom->setAuthors({ { u"Zola"_s, u"Budd"_s } });
        const Document::Pointer optics = Document::create();
        optics->setFieldValue(Document::TitleField, u"Optics"_s);
        optics->setFieldValue(Document::AbstractField, u"Cheap lenses"_s);
        m_store->libraryGroup()->addDocuments({ zo, zoom, optics });
        QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    }

    DocumentSearchParser parser;
    m_engine->setupQueryParser(&parser);
    const QList<SearchParameters> query = parser.parse(text);
    const QStringList zo = runSearch(u"zoology"_s).sortedResults();
    QCOMPARE(zo.size(), 1);
    std::unique_ptr<SearchJob> job(
        m_engine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(flags)));
    QVERIFY(job);
    m_forgettingStore->forgottenAfterOneLookup = forgetZo ? zo.first() : QString();
    m_forgettingStore->lookedUp = false;
    const auto remember
        = qScopeGuard([this] { m_forgettingStore->forgottenAfterOneLookup.clear(); });
    QList<SearchResult> parts;
    connect(job.get(), &SearchJob::resultGrew, this,
        [&parts](const SearchResult &part) { parts.append(part); });
    job->start();
    job->wait();
    const SearchResult result = job->result();
    m_engine->waitForFinished();
    m_forgettingStore->forgottenAfterOneLookup.clear();

    QVERIFY(!parts.isEmpty());
    QCOMPARE(titlesOf(parts.first()), firstTitles);
    QCOMPARE(titlesOf(result), titles);
    // The parts taken in one after the other make the same result.
    SearchResult merged;
    for (const SearchResult &part : std::as_const(parts))
        merged.merge(part);
    QCOMPARE(titlesOf(merged), titles);
    if (forgetZo)
        return;
    // Every entry is the one the index gives for the query as typed.
    const std::unique_ptr<SqliteSearchIndex::SearchIterator> matches
        = m_engine->documentIndex()->search(DocumentSearchUtils::toSqliteSearchQuery(query));
    QVERIFY(matches);
    int count = 0;
    while (!matches->isFinished()) {
        const QVector<SqliteSearchIndex::DocumentMatch> batch = matches->getResults(30);
        for (const SqliteSearchIndex::DocumentMatch &match : batch) {
            ++count;
            QList<SearchResult::FieldMatch> fieldMatches;
            int score = 1;
            for (const SqliteSearchIndex::FieldMatch &fieldMatch : match.fieldMatches) {
                const Document::Field field = DocumentSearchUtils::documentField(fieldMatch.field);
                fieldMatches.append(SearchResult::FieldMatch(field, fieldMatch.snippet));
                score = std::max(score, SqliteSearchJob::fieldScore(field));
            }
            QCOMPARE(
                result.fieldMatches(match.id, m_store->documentFromUuid(match.id)), fieldMatches);
            QCOMPARE(result.score(match.id), score);
        }
    }
    QCOMPARE(result.count(), count);
}

// Merging a part into the published result costs each entry a look-up and often fresh memory:
// the entries changed since the last publication come in parts of bounded size, which together
// make the same result, the end after the last of them.
void TestSqliteSearchEngine::largePartIsPublishedInPartsOfBoundedSize()
{
    if (runSearch(u"quire"_s).count() == 0) {
        QList<Document::Pointer> documents;
        for (int i = 0; i < 7; ++i) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Quire %1"_s.arg(i));
            documents.append(document);
        }
        documents.at(3)->setFieldValue(Document::AbstractField, u"A quire of paper"_s);
        m_store->libraryGroup()->addDocuments(documents);
        QTRY_VERIFY_WITH_TIMEOUT(indexed(), 30000);
    }
    const SearchResult whole = runSearch(u"quire"_s);
    QCOMPARE(whole.count(), 7);

    const int mostEntries = 2;
    const int before = SqliteSearchJob::setMostEntriesPublishedAtOnce(mostEntries);
    const auto restore
        = qScopeGuard([before] { SqliteSearchJob::setMostEntriesPublishedAtOnce(before); });
    DocumentSearchParser parser;
    m_engine->setupQueryParser(&parser);
    std::unique_ptr<SearchJob> job(m_engine->asyncSearch(
        parser.parse(u"quire"_s), SearchEngine::SearchDocuments | SearchEngine::NoEarlyMatches));
    QVERIFY(job);
    QList<SearchResult> parts;
    qsizetype partsAtEnd = -1;
    connect(job.get(), &SearchJob::resultGrew, this,
        [&parts](const SearchResult &part) { parts.append(part); });
    connect(job.get(), &WorkerJob::finished, this, [&] { partsAtEnd = parts.size(); });
    job->start();
    job->wait();
    m_engine->waitForFinished();

    QCOMPARE(partsAtEnd, parts.size());
    SearchResult merged;
    for (const SearchResult &part : std::as_const(parts)) {
        QVERIFY2(part.count() <= mostEntries, qPrintable(QString::number(part.count())));
        merged.merge(part);
    }
    const SearchResult result = job->result();
    QCOMPARE(titlesOf(merged), titlesOf(whole));
    QCOMPARE(titlesOf(result), titlesOf(whole));
    for (const QString &key : whole.sortedResults())
        QCOMPARE(result.score(key), whole.score(key));
}

// The entries of the documents a search finds by their fields go into the published result as
// they come, their parts listing them; a page match that changes such an entry comes in a part
// after the one that lists it, so that the parts taken in one after the other make the result,
// page snippet included.
void TestSqliteSearchEngine::pageMatchOfAFieldMatchComesInAPartAfterIt()
{
    // Neural networks revisited holds "neural" in its title and "zephyrology" on its PDF's page.
    DocumentSearchParser parser;
    m_engine->setupQueryParser(&parser);
    std::unique_ptr<SearchJob> job(m_engine->asyncSearch(parser.parse(u"neural OR zephyrology"_s),
        SearchEngine::SearchDocuments | SearchEngine::SearchPages | SearchEngine::NoEarlyMatches));
    QVERIFY(job);
    QList<SearchResult> parts;
    QList<bool> listedHeld;
    connect(job.get(), &SearchJob::resultGrew, this, [&](const SearchResult &part) {
        parts.append(part);
        // What a part lists is in the published result by then.
        const std::shared_ptr<const SearchResult> published = job->sharedResult();
        for (const SearchResult::ListedEntry &entry : part.listedEntries())
            listedHeld.append(published->contains(entry.first));
    });
    job->start();
    job->wait();
    const SearchResult result = job->result();
    m_engine->waitForFinished();

    QCOMPARE(titlesOf(result), QStringList { u"Neural networks revisited"_s });
    QVERIFY(!listedHeld.isEmpty());
    QVERIFY(!listedHeld.contains(false));
    SearchResult merged;
    for (const SearchResult &part : std::as_const(parts))
        merged.merge(part);
    QCOMPARE(titlesOf(merged), titlesOf(result));
    bool snippets = false;
    for (const QString &key : result.sortedResults()) {
        QCOMPARE(merged.fullTextSnippet(key), result.fullTextSnippet(key));
        QCOMPARE(merged.score(key), result.score(key));
        snippets = snippets || !result.fullTextSnippet(key).isEmpty();
    }
    QVERIFY(snippets);
}

QTEST_MAIN(TestSqliteSearchEngine)
void TestSqliteSearchEngine::valueQueryAgreesWithTheIndex_data()
{
    QTest::addColumn<QString>("text");
    // The titles the index finds: what "holds this author" or "this publication" means there.
    QTest::addColumn<QStringList>("titles");
    // Whether the documents' own values can answer the query.
    QTest::addColumn<bool>("answered");
    // The documents whose words the check can not read as the index's tokenizer does: the
    // filter leaves the query to the index when it meets one.
    QTest::addColumn<QStringList>("deferred");

    // The sidebar's value list asks for an author as the name's words, given names first, in
    // a phrase of the authors field, and for a publication as a phrase of its own field.
    QTest::newRow("author, also inside a longer name and across two names")
        << u"author:\"Ann Lee\""_s
        << QStringList { u"across two names"_s, u"middle name"_s, u"plain"_s } << true
        << QStringList();
    QTest::newRow("author, accents aside")
        << u"author:\"Jos\u00e9 Garc\u00eda M\u00e1rquez\""_s
        << QStringList { u"accented"_s, u"decomposed accents"_s, u"unaccented"_s } << true
        << QStringList();
    QTest::newRow("author without accents finds the accented")
        << u"author:\"Jose Garcia Marquez\""_s
        << QStringList { u"accented"_s, u"decomposed accents"_s, u"unaccented"_s } << true
        << QStringList();
    QTest::newRow("author, letter case aside")
        << u"author:\"ANN LEEDS\""_s << QStringList { u"longer last name"_s } << true
        << QStringList();
    QTest::newRow("author with a particle")
        << u"author:\"Ludwig van Beethoven\""_s << QStringList { u"particle"_s } << true
        << QStringList();
    QTest::newRow("author of initials only")
        << u"author:\"J. R. Tolkien\""_s << QStringList { u"initials only"_s } << true
        << QStringList();
    QTest::newRow("corporate author") << u"author:\"World Health Organization\""_s
                                      << QStringList { u"corporate"_s } << true << QStringList();
    QTest::newRow("author in another script, in capitals")
        << u"author:\"\u0386\u039d\u039d\u0391 \u03a0\u0391\u03a0\u0391\u0394\u0386\u039a\u0397\""_s
        << QStringList { u"Greek"_s } << true << QStringList();
    QTest::newRow("two authors of one document")
        << u"author:\"Ann Lee\" author:\"Bob Stone\""_s << QStringList { u"plain"_s } << true
        << QStringList();
    QTest::newRow("publication, also inside a longer one")
        << u"publication:\"Journal of Optics\""_s << QStringList { u"middle name"_s, u"plain"_s }
        << true << QStringList();
    QTest::newRow("publication with accents and an apostrophe")
        << u"publication:\"Revue d\u2019\u00c9conomie Politique\""_s
        << QStringList { u"accented"_s, u"unaccented"_s } << true << QStringList();
    QTest::newRow("publication with punctuation")
        << u"publication:\"Proc. IEEE/ACM Int'l Conf. (ICSE '09)\""_s
        << QStringList { u"initials only"_s } << true << QStringList();
    QTest::newRow("author and publication")
        << u"author:\"Ann Lee\" publication:\"Journal of Optics\""_s
        << QStringList { u"middle name"_s, u"plain"_s } << true << QStringList();
    QTest::newRow("either of two authors")
        << u"author:\"Ludwig van Beethoven\" OR author:\"World Health Organization\""_s
        << QStringList { u"corporate"_s, u"particle"_s } << true << QStringList();
    QTest::newRow("final sigma, in capitals")
        << u"author:\"\u039d\u038a\u039a\u039f\u03a3 \u03a0\u0391\u03a0\u0391\u0394\u0386\u039a\u0397\u03a3\""_s
        << QStringList { u"final sigma"_s } << true << QStringList();
    // A private-use character ends a word for the check of a row, not for the tokenizer.
    QTest::newRow("name beside a character the tokenizer reads into its word")
        << u"author:\"Eve Moss\""_s << QStringList() << true
        << QStringList { u"private-use character"_s };
    // Anything else is the index's alone.
    QTest::newRow("author not quoted") << u"author:lee"_s
                                       << QStringList { u"across two names"_s,
                                              u"longer last name"_s, u"middle name"_s, u"plain"_s }
                                       << false << QStringList();
    QTest::newRow("author and a word")
        << u"author:\"Ann Lee\" optics"_s << QStringList { u"middle name"_s, u"plain"_s } << false
        << QStringList();
    QTest::newRow("title") << u"title:\"plain\""_s << QStringList { u"plain"_s } << false
                           << QStringList();
}

// A query of the sidebar's values answered from the documents' own values finds exactly the
// documents the index finds, or says it can not tell.
void TestSqliteSearchEngine::valueQueryAgreesWithTheIndex()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(bool, answered);
    QFETCH(QStringList, deferred);

    if (!m_valueStore) {
        auto store = std::make_unique<LocalDataStore>();
        QSignalSpy opened(store.get(), &LocalDataStore::opened);
        store->open(m_dir.filePath(u"values"_s), u"values"_s);
        QVERIFY(opened.wait(60000));
        struct Entry
        {
            QString title;
            QList<QStringList> authors;
            QString publication;
        };
        const QList<Entry> entries {
            { u"plain"_s, { { u"Ann"_s, u"Lee"_s }, { u"Bob"_s, u"Stone"_s } },
                u"Journal of Optics"_s },
            { u"middle name"_s, { { u"Jo"_s, u"Ann"_s, u"Lee"_s } },
                u"The Journal of Optics, Series B"_s },
            { u"longer last name"_s, { { u"Ann"_s, u"Leeds"_s } }, u"Journal of Applied Optics"_s },
            { u"across two names"_s, { { u"Mary"_s, u"Ann"_s }, { u"Lee"_s, u"Stone"_s } }, {} },
            { u"accented"_s, { { u"Jos\u00e9"_s, u"Garc\u00eda M\u00e1rquez"_s } },
                u"Revue d\u2019\u00c9conomie Politique"_s },
            { u"unaccented"_s, { { u"Jose"_s, u"Garcia Marquez"_s } },
                u"Revue d'Economie Politique"_s },
            { u"decomposed accents"_s, { { u"Jose\u0301"_s, u"Garci\u0301a Ma\u0301rquez"_s } },
                {} },
            { u"particle"_s, { { u"Ludwig"_s, u"van Beethoven"_s } }, {} },
            { u"initials only"_s, { { u"J."_s, u"R."_s, u"Tolkien"_s } },
                u"Proc. IEEE/ACM Int'l Conf. (ICSE '09)"_s },
            { u"corporate"_s, { { u"World Health Organization"_s } }, {} },
            { u"Greek"_s,
                { { u"\u0386\u03bd\u03bd\u03b1"_s,
                    u"\u03a0\u03b1\u03c0\u03b1\u03b4\u03ac\u03ba\u03b7"_s } },
                {} },
            { u"final sigma"_s,
                { { u"\u039d\u03af\u03ba\u03bf\u03c2"_s,
                    u"\u03a0\u03b1\u03c0\u03b1\u03b4\u03ac\u03ba\u03b7\u03c2"_s } },
                {} },
            { u"private-use character"_s, { { u"Eve"_s, u"Moss\ue000"_s } }, {} },
        };
        QList<Document::Pointer> documents;
        for (const Entry &entry : entries) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, entry.title);
            document->setAuthors(entry.authors);
            document->setFieldValue(Document::PublicationField, entry.publication);
            documents.append(document);
        }
        store->libraryGroup()->addDocuments(documents);
        m_valueStore = std::move(store);
        m_valueEngine = std::make_unique<SqliteSearchEngine>();
        m_valueEngine->setCacheDirectory(m_dir.filePath(u"values-cache"_s));
        m_valueEngine->setDataStore(m_valueStore.get());
        QTRY_VERIFY_WITH_TIMEOUT(
            (m_valueEngine->updateIndex(), !m_valueEngine->isIndexing()), 30000);
    }

    DocumentSearchParser parser;
    m_valueEngine->setupQueryParser(&parser);
    const QList<SearchParameters> query = parser.parse(text);
    QVERIFY(!query.isEmpty());
    // The field filter's flags.
    std::unique_ptr<SearchJob> job(
        m_valueEngine->asyncSearch(query, SearchEngine::SearchFlags::fromInt(0x05)));
    QVERIFY(job);
    job->start();
    job->wait();
    const SearchResult result = job->result();
    m_valueEngine->waitForFinished();
    const auto titleOf = [](const Document::Pointer &document) {
        return document->fieldValue<QString>(Document::TitleField);
    };
    QStringList found;
    for (const QString &key : result.sortedResults())
        found.append(titleOf(m_valueStore->documentFromUuid(key)));
    found.sort();
    QCOMPARE(found, titles);

    ValueQueryCheck check(query);
    QCOMPARE(check.isValid(), answered);
    if (!answered)
        return;
    QStringList held;
    QStringList unsure;
    for (const Document::Pointer &document : m_valueStore->libraryGroup()->documents()) {
        const ValueQueryCheck::Answer answer = check.check(*document);
        if (answer == ValueQueryCheck::Answer::Holds)
            held.append(titleOf(document));
        else if (answer == ValueQueryCheck::Answer::Unsure)
            unsure.append(titleOf(document));
    }
    held.sort();
    unsure.sort();
    QCOMPARE(unsure, deferred);
    // Where it can tell, it tells what the index finds.
    if (unsure.isEmpty())
        QCOMPARE(held, titles);
}

#include "tst_SqliteSearchEngine.moc"
