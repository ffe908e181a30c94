#include <importExport/BibtexImportPlugin.h>
#include <importExport/DuplicateFinderJob.h>
#include <importExport/SearchEngineDuplicateFinder.h>

#include <ImportTestSupport.h>
#include <TitleSearchEngine.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using People = QList<QStringList>;

// A year of 0 and an empty author list leave their fields unset, so the record looks like one
// whose source did not give them, rather than one holding empty values.
Document::Pointer paper(const QString &title, int year = 0, const People &authors = {})
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (year != 0)
        document->setFieldValue(Document::YearField, year);
    if (!authors.isEmpty())
        document->setFieldValue(Document::AuthorsField, QVariant::fromValue(authors));
    return document;
}

// Gives every person the same given name, "A.", so that only the family names can make a
// difference. An author is a list of given name and family name, in that order.
People surnames(const QStringList &names)
{
    People people;
    for (const QString &name : names)
        people.append({ u"A."_s, name });
    return people;
}

} // namespace

// Holds no state between tests: each one builds its own library, engine and finder, so they can
// run alone or in another order.
class TestSearchEngineDuplicateFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void query_data();
    void query();
    void keyQuery_data();
    void keyQuery();
    void similarity_data();
    void similarity();
    void eachDocumentGetsItsCandidates();
    void aMissingSearchRecordsNoDuplicate();
    void cancelEndsTheJob();
    void progressMovesWhileTheIndexTakesInTheLibrary();
    void bibtexEntryAlreadyInTheLibraryIsReported();
    void titleLessBibtexEntryImportedAgainIsFound();
    void aFileTheLibraryHoldsMakesACopy_data();
    void aFileTheLibraryHoldsMakesACopy();

private:
    QList<SearchEngineDuplicateFinder::DuplicateResult> check(
        SearchEngineDuplicateFinder &finder, const QList<Document::Pointer> &documents);
};

// Runs one job to its end and returns a result for each document. On the way it checks what holds
// for every finished job: one finished signal, and a last progress report of n out of n. A timeout
// gives an empty list, which the callers notice by its size.
QList<SearchEngineDuplicateFinder::DuplicateResult> TestSearchEngineDuplicateFinder::check(
    SearchEngineDuplicateFinder &finder, const QList<Document::Pointer> &documents)
{
    std::unique_ptr<DuplicateFinderJob> job(finder.findDuplicates(documents));
    // Both spies have to be in place before start(), as signals emitted earlier would be lost.
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QSignalSpy progress(job.get(), &WorkerJob::progressChanged);
    job->start();
    // wait() looks for a new signal. If the job finished within start(), waiting would use up the
    // five seconds and then be taken for a timeout, so the spy is looked at first.
    if (finished.isEmpty() && !finished.wait(5000))
        return {};
    // A failing QCOMPARE executes a plain return, which a function with a return value does not
    // allow; the lambda gives it a place to return from. The failure is still recorded for the
    // running test.
    [&] {
        // Keeps the event loop going a little longer, so that a second finished signal would have
        // time to arrive and be counted.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        // Without documents there may be no progress report at all, and last() needs a list that
        // is not empty.
        if (!documents.isEmpty())
            QCOMPARE(progress.last(),
                (QList<QVariant> { int(documents.size()), int(documents.size()) }));
    }();
    const auto results = job->results();
    return QList<SearchEngineDuplicateFinder::DuplicateResult>(results.cbegin(), results.cend());
}

// Empty word lists in a row mean that no query may be built. A title needs at least two
// significant words to be searched by; short words and stop words do not count, so "The Cell" is
// left with one and gets no query.
void TestSearchEngineDuplicateFinder::query_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("words");
    // Searched in the title alone.
    QTest::addColumn<QStringList>("titleWords");
    QTest::newRow("the default title") << u"No title"_s << QStringList {} << QStringList {};
    QTest::newRow("the default title with a stop")
        << u"no title."_s << QStringList {} << QStringList {};
    QTest::newRow("one significant word") << u"The Cell"_s << QStringList {} << QStringList {};
    QTest::newRow("one word") << u"Algebra"_s << QStringList {} << QStringList {};
    QTest::newRow("short words only") << u"On AI"_s << QStringList {} << QStringList {};
    QTest::newRow("stop words only") << u"To be or not"_s << QStringList {} << QStringList {};
    QTest::newRow("no word") << u"?"_s << QStringList {} << QStringList {};
    // "A" and "of" drop out, the rest is lowercased and sorted: deep, learning, methods, study.
    // The sorting makes the expected list independent of the order in the title.
    QTest::newRow("sorted significant words")
        << u"A Study of Deep Learning Methods"_s
        << QStringList { u"deep"_s, u"learning"_s, u"methods"_s, u"study"_s } << QStringList {};
    // Each letter followed by U+0301 has to become a single accented character before the title is
    // split, or the mark would break the words. The word starting with U+00E9 sorts last, as its
    // code lies above the plain letters.
    QTest::newRow("accents written as combining marks")
        << u"E\u0301tudes de la socie\u0301te\u0301"_s
        << QStringList { u"soci\u00e9t\u00e9"_s, u"\u00e9tudes"_s } << QStringList {};
    QTest::newRow("a repeated word stays repeated")
        << u"Waves upon waves"_s << QStringList { u"upon"_s, u"waves"_s, u"waves"_s }
        << QStringList {};
}

void TestSearchEngineDuplicateFinder::query()
{
    QFETCH(QString, title);
    QFETCH(QStringList, words);
    QFETCH(QStringList, titleWords);
    const QList<SearchParameters> query
        = SearchEngineDuplicateFinder::duplicateCandidatesQuery(paper(title));
    // Nothing to search by has to give no query at all, not a query without conditions.
    if (words.isEmpty() && titleWords.isEmpty()) {
        QVERIFY(query.isEmpty());
        return;
    }
    QCOMPARE(query.size(), 1);
    // Words under NullField are not bound to a field. The second list is empty in every row, so a
    // query that limited words to the title would fail here.
    QCOMPARE(query.first().mustContain(Document::NullField), words);
    QCOMPARE(query.first().mustContain(Document::TitleField), titleWords);
}

// The key's punctuation becomes a space and its case is kept: "Knuth:1984" is searched as "Knuth
// 1984". The key is used only where the title gives no query, so "Deep Learning Methods" leaves
// its key "dl" unused, and "::" has nothing to search for.
void TestSearchEngineDuplicateFinder::keyQuery_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyWords");
    QTest::newRow("no title") << QString() << u"Knuth:1984"_s << u"Knuth 1984"_s;
    QTest::newRow("the default title") << u"No title"_s << u"Knuth:1984"_s << u"Knuth 1984"_s;
    QTest::newRow("one significant word")
        << u"The Cell"_s << u"cell-99"_s << u"cell 99"_s;
    QTest::newRow("a title to search by") << u"Deep Learning Methods"_s << u"dl"_s << QString();
    QTest::newRow("no key") << QString() << QString() << QString();
    QTest::newRow("a key without a letter or digit") << QString() << u"::"_s << QString();
}

// A record without a title to search by is looked up by the words of its citation key.
void TestSearchEngineDuplicateFinder::keyQuery()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QFETCH(QString, keyWords);
    Document::Pointer document = paper(title);
    document->setFieldValue(Document::CitationKeyField, key);
    const QList<SearchParameters> query
        = SearchEngineDuplicateFinder::duplicateCandidatesQuery(document);
    // Two outcomes are fine for these rows: no query when neither title nor key helps, or the
    // title's query, provided that it asks nothing of the citation key.
    if (keyWords.isEmpty()) {
        QVERIFY(query.isEmpty() || query.first().mustContain(Document::CitationKeyField).isEmpty());
        return;
    }
    QCOMPARE(query.size(), 1);
    // The key's words go in as one entry, "Knuth 1984", and not as two separate ones.
    QCOMPARE(query.first().mustContain(Document::CitationKeyField), QStringList { keyWords });
    QVERIFY(query.first().mustContain(Document::NullField).isEmpty());
}

// Every row expects exactly 1.0 or 0.0. Most of them change one thing and keep the rest alike, so
// a failing row points to the single rule that was broken.
void TestSearchEngineDuplicateFinder::similarity_data()
{
    QTest::addColumn<Document::Pointer>("first");
    QTest::addColumn<Document::Pointer>("second");
    QTest::addColumn<double>("expected");
    QTest::newRow("punctuation and case")
        << paper(u"Deep learning."_s) << paper(u"deep-learning"_s) << 1.0;
    QTest::newRow("accents written as combining marks")
        << paper(u"\u00c9tude soci\u00e9t\u00e9"_s) << paper(u"E\u0301tude socie\u0301te\u0301"_s)
        << 1.0;
    // These five rows close in on how many edits a title may have, measured against the longer
    // one: 1 in 4 is too many, 2 in 10 passes, 3 in 10 fails, 2 in 12 passes and 3 in 13 fails.
    // The limit thus lies between 0.20 and about 0.23.
    QTest::newRow("four characters, one edit") << paper(u"abcd"_s) << paper(u"abce"_s) << 0.0;
    QTest::newRow("ten characters, two edits")
        << paper(u"abcdefghij"_s) << paper(u"abcdefghxy"_s) << 1.0;
    QTest::newRow("ten characters, three edits")
        << paper(u"abcdefghij"_s) << paper(u"abcdefgxyz"_s) << 0.0;
    QTest::newRow("two letters longer, twelve characters")
        << paper(u"abcdefghij"_s) << paper(u"abcdefghijkl"_s) << 1.0;
    QTest::newRow("three letters longer, thirteen characters")
        << paper(u"abcdefghij"_s) << paper(u"abcdefghijklm"_s) << 0.0;
    // A year of 0 is unknown and contradicts nothing, while two known years have to agree: a
    // difference of one already makes two works.
    QTest::newRow("an unknown year") << paper(u"Graphs"_s, 0) << paper(u"Graphs"_s, 2001) << 1.0;
    QTest::newRow("another year") << paper(u"Graphs"_s, 2001) << paper(u"Graphs"_s, 2002) << 0.0;
    // One list may be a part of the other, whatever the case of the letters, as when a source
    // names only some of the authors.
    QTest::newRow("surnames contained")
        << paper(u"Graphs"_s, 0, surnames({ u"Smith"_s, u"Jones"_s }))
        << paper(u"Graphs"_s, 0, surnames({ u"jones"_s })) << 1.0;
    QTest::newRow("same first author")
        << paper(u"Graphs"_s, 0, surnames({ u"Smith"_s, u"Jones"_s }))
        << paper(u"Graphs"_s, 0, surnames({ u"Smith"_s, u"Brown"_s })) << 1.0;
    // The lists share a name, but neither contains the other and their first authors differ, so
    // sharing somebody is not enough.
    QTest::newRow("other authors")
        << paper(u"Graphs"_s, 0, surnames({ u"Jones"_s, u"Smith"_s }))
        << paper(u"Graphs"_s, 0, surnames({ u"Smith"_s, u"Brown"_s })) << 0.0;
    QTest::newRow("no authors on one side")
        << paper(u"Graphs"_s) << paper(u"Graphs"_s, 0, surnames({ u"Smith"_s })) << 1.0;
    // Title, year and journal are the same for all of these, so only the pages, the DOI or the
    // issue can decide. The DOI is left unset when empty, since a missing one must not count as a
    // different one.
    const auto editorial = [](const QString &pages, const QString &doi) {
        Document::Pointer document = paper(u"Editorial"_s, 2019);
        document->setFieldValue(Document::PublicationField, u"The Lancet"_s);
        document->setFieldValue(Document::PagesField, pages);
        if (!doi.isEmpty())
            document->setFieldValue(Document::DoiField, doi);
        return document;
    };
    QTest::newRow("editorials of one journal and year on other pages")
        << editorial(u"1-2"_s, {}) << editorial(u"101-102"_s, {}) << 0.0;
    QTest::newRow("editorials of one journal and year with other DOIs")
        << editorial({}, u"10.1016/S0140-6736(19)30001-1"_s)
        << editorial({}, u"10.1016/S0140-6736(19)30002-3"_s) << 0.0;
    QTest::newRow("one editorial, its pages written two ways, its DOI as a link")
        << editorial(u"pp. 1-2"_s, u"https://doi.org/10.1016/S0140-6736(19)30001-1"_s)
        << editorial(u"1\u20132"_s, u"10.1016/s0140-6736(19)30001-1"_s) << 1.0;
    // "Suppl. 2" and "S2" have to be read as one issue, and "S12" and "S12-S14" agree in their
    // first page.
    Document::Pointer supplement = editorial(u"S12"_s, {});
    supplement->setFieldValue(Document::IssueField, u"Suppl. 2"_s);
    Document::Pointer supplementCopy = editorial(u"S12-S14"_s, {});
    supplementCopy->setFieldValue(Document::IssueField, u"S2"_s);
    QTest::newRow("a supplement's issue written two ways") << supplement << supplementCopy << 1.0;
    // The "S" is part of the page number: S12 and 12 are different pages, and as the second record
    // has no issue, the pages alone must keep the two apart.
    QTest::newRow("a supplement's pages are not the issue's")
        << supplement << editorial(u"12"_s, {}) << 0.0;
    // The empty entry has neither name and must be passed over without reading its parts. The
    // remaining author matches by family name although the given names, "B." and "A.", differ.
    QTest::newRow("an author without name parts")
        << paper(u"Graphs"_s, 0, People { {}, { u"B."_s, u"Lee"_s } })
        << paper(u"Graphs"_s, 0, surnames({ u"Lee"_s })) << 1.0;
}

void TestSearchEngineDuplicateFinder::similarity()
{
    QFETCH(Document::Pointer, first);
    QFETCH(Document::Pointer, second);
    QFETCH(double, expected);
    QCOMPARE(SearchEngineDuplicateFinder::similarity(first, second), expected);
    // The comparison has to give the same answer with its arguments swapped, so each row also
    // covers its mirror image.
    QCOMPARE(SearchEngineDuplicateFinder::similarity(second, first), expected);
}

void TestSearchEngineDuplicateFinder::eachDocumentGetsItsCandidates()
{
    MemoryLibrary library;
    TitleSearchEngine engine;
    const Document::Pointer inLibrary = library.addDocument(u"Graph colouring with few colours"_s);
    const Document::Pointer other
        = library.addDocument(u"Graph colouring with few colours in sparse random graphs"_s);
    // A title of one word is no title to search by: neither its copy nor a longer title that
    // holds its word is met.
    const Document::Pointer oneWord = library.addDocument(u"Algebra"_s);
    const Document::Pointer longer = library.addDocument(u"Linear algebra"_s);
    // Enters the titles into the engine by hand; adding a document to the library alone would
    // leave it unknown to the searches.
    for (const Document::Pointer &document : { inLibrary, other, oneWord, longer })
        engine.titles.insert(document->uuid(), document->fieldValue<QString>(Document::TitleField));
    SearchEngineDuplicateFinder finder(&engine, &library.store);

    // A job without documents still has to finish, or check() would wait for its full five
    // seconds.
    QVERIFY(check(finder, {}).isEmpty());
    const Document::Pointer imported = paper(u"Graph colouring with few colours."_s);
    const Document::Pointer untitled = paper(u"No Title"_s);
    const Document::Pointer importedOneWord = paper(u"ALGEBRA"_s);
    // The results come in the order of this list, one for each document, also for those that make
    // no query; the indexes below rely on it.
    const auto results = check(finder, { imported, untitled, inLibrary, importedOneWord });
    QCOMPARE(results.size(), 4);
    QVERIFY(results.at(3).candidates.isEmpty());
    QCOMPARE(results.at(0).document, imported);
    // The longer title in the library contains all the words of this one, so a search by words
    // alone would offer both. The comparison of the whole titles has to turn the longer one away.
    QCOMPARE(results.at(0).candidates, QList<Document::Pointer> { inLibrary });
    QCOMPARE(results.at(1).document, untitled);
    QVERIFY(results.at(1).candidates.isEmpty());
    // A library document is found by its own search, and is not its own duplicate.
    QCOMPARE(results.at(2).document, inLibrary);
    QVERIFY(results.at(2).candidates.isEmpty());
}

void TestSearchEngineDuplicateFinder::aMissingSearchRecordsNoDuplicate()
{
    MemoryLibrary library;
    TitleSearchEngine engine;
    const Document::Pointer inLibrary = library.addDocument(u"Graph colouring with few colours"_s);
    engine.titles.insert(inLibrary->uuid(), inLibrary->fieldValue<QString>(Document::TitleField));
    SearchEngineDuplicateFinder finder(&engine, &library.store);
    // The library does hold a record with this very title, so an empty list can only come from the
    // search that was not answered. The document still gets its entry in the results.
    engine.cancel();
    const auto results = check(finder, { paper(u"Graph colouring with few colours"_s) });
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().candidates.isEmpty());
}

// Follows a job that is cancelled while a search is under way: it has to finish once and without
// results, must not wait for the engine, and must not begin the second document's search.
void TestSearchEngineDuplicateFinder::cancelEndsTheJob()
{
    MemoryLibrary library;
    TitleSearchEngine engine;
    // Held by pointer so that the finder can be destroyed in the middle of the test, while the
    // job, owned separately, lives on to be looked at.
    auto finder = std::make_unique<SearchEngineDuplicateFinder>(&engine, &library.store);
    // The closed gate holds the first search inside the engine, so the cancellation is sure to
    // meet a running search.
    engine.closeGate();
    std::unique_ptr<DuplicateFinderJob> job(finder->findDuplicates(
        { paper(u"Graph colouring today"_s), paper(u"Sorting networks revisited"_s) }));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    job->start();
    QTRY_COMPARE(engine.started.load(), 1);
    finder.reset(); // cancels its running jobs
    // The finished signal must not come from within the destructor; it arrives later, through the
    // event loop.
    QVERIFY(finished.isEmpty());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(job->results().isEmpty());
    // Lets the held search run to its end before the engine is destroyed. Its late answer has
    // nobody to go to and must not make the job finish a second time, which the short wait below
    // gives it time to do.
    engine.openGate();
    QTRY_COMPARE(engine.finished.load(), 1);
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(engine.started.load(), 1);
}

// The engine answers once the documents queued for its index are in: at 100,000 documents
// that held the bar at 0 % for seconds. The index's work shows, in order, and a second pass
// that begins after the first one ended counts after it.
void TestSearchEngineDuplicateFinder::progressMovesWhileTheIndexTakesInTheLibrary()
{
    MemoryLibrary library;
    TitleSearchEngine engine;
    SearchEngineDuplicateFinder finder(&engine, &library.store);
    // While the gate is closed no search is answered, so all progress reported up to its opening
    // comes from the signals sent by hand.
    engine.closeGate();
    std::unique_ptr<DuplicateFinderJob> job(finder.findDuplicates(
        { paper(u"Graph colouring today"_s), paper(u"Sorting networks revisited"_s) }));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QSignalSpy progress(job.get(), &WorkerJob::progressChanged);
    job->start();
    QTRY_COMPARE(engine.started.load(), 1);
    Q_EMIT engine.indexingProgressChanged(0, 1000);
    Q_EMIT engine.indexingProgressChanged(400, 1000);
    Q_EMIT engine.indexingProgressChanged(1000, 1000);
    Q_EMIT engine.indexingProgressChanged(10, 20);
    QVERIFY(finished.isEmpty());
    // The total is the index's work plus the two documents: 1000 + 2 = 1002. The last signal, 10
    // of 20, begins a new pass after the first one was complete, so it counts on top of it: 1000 +
    // 10 = 1010 of 1000 + 20 + 2 = 1022.
    const QList<QList<QVariant>> waiting {
        { 0, 1002 },
        { 400, 1002 },
        { 1000, 1002 },
        { 1010, 1022 },
    };
    QCOMPARE(QList<QList<QVariant>>(progress.cbegin(), progress.cend()), waiting);
    engine.openGate();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(job->results().size(), 2);
    // Once the searches are answered the index's part counts as done, 1000 + 20 = 1020, although
    // only 10 of the second 20 were reported. The two documents then bring it to 1021 and 1022, so
    // the bar reaches its end.
    QCOMPARE(progress.at(progress.size() - 2), (QList<QVariant> { 1021, 1022 }));
    QCOMPARE(progress.last(), (QList<QVariant> { 1022, 1022 }));
    // Once the searches are answered the index's later work is no part of the job's.
    Q_EMIT engine.indexingProgressChanged(5, 50);
    QCOMPARE(progress.last(), (QList<QVariant> { 1022, 1022 }));
}

void TestSearchEngineDuplicateFinder::bibtexEntryAlreadyInTheLibraryIsReported()
{
    MemoryLibrary library;
    TitleSearchEngine engine;
    const Document::Pointer inLibrary
        = library.addDocument(u"On the Electrodynamics of Moving Bodies"_s);
    inLibrary->setFieldValue(Document::YearField, 1905);
    inLibrary->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(People { { u"Albert"_s, u"Einstein"_s } }));
    engine.titles.insert(inLibrary->uuid(), inLibrary->fieldValue<QString>(Document::TitleField));
    // Differs from the library's record in form only: the author is inverted with the given name
    // shortened, and the title has braces around one letter. Both have to be resolved before the
    // comparison.
    QByteArray bibtex("@article{einstein1905,\n"
                      "  author = {Einstein, A.},\n"
                      "  title = {On the {E}lectrodynamics of Moving Bodies},\n"
                      "  year = {1905}\n}\n");
    // The buffer reads from this byte array without copying it, so the array has to stay alive as
    // long as the buffer does.
    QBuffer buffer(&bibtex);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    BibtexImportPlugin plugin;
    const QList<Document::Pointer> imported = plugin.importDocuments(nullptr, &buffer);
    QCOMPARE(imported.size(), 1);
    SearchEngineDuplicateFinder finder(&engine, &library.store);
    const auto results = check(finder, imported);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().candidates, QList<Document::Pointer> { inLibrary });
}

// The same .bib read a second time: its entries without a title meet their first copies by
// the citation key; an entry of another work under a longer key, or under the same key with
// other authors, does not.
void TestSearchEngineDuplicateFinder::titleLessBibtexEntryImportedAgainIsFound()
{
    // The first two entries have no title, and the third keeps one significant word, so none of
    // the three can be searched by title.
    const QByteArray bibtex("@misc{ctan,\n  author = {{CTAN team}},\n"
                            "  howpublished = {\\url{https://ctan.org}},\n  year = {2024}\n}\n"
                            "@misc{knuth84,\n  author = {Knuth, Donald},\n  year = {1984}\n}\n"
                            "@book{texbook,\n  author = {Knuth, Donald},\n"
                            "  title = {The {\\TeX}book},\n  year = {1984}\n}\n");
    // Works on a copy of its own because QBuffer needs an array it may write to. The records are
    // complete when the buffer goes away at the end of the call.
    const auto read = [](const QByteArray &text) {
        QByteArray bytes = text;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return BibtexImportPlugin().importDocuments(nullptr, &buffer);
    };
    MemoryLibrary library;
    TitleSearchEngine engine;
    const QList<Document::Pointer> first = read(bibtex);
    QCOMPARE(first.size(), 3);
    library.group->accept(first);
    // Has the same author and year as the second entry, and its key only adds a letter. A search
    // that took the key as a beginning would offer it as well.
    const Document::Pointer otherWork = read("@misc{knuth84a,\n  author = {Knuth, Donald},\n"
                                             "  year = {1984}\n}\n")
                                            .constFirst();
    library.group->accept({ otherWork });
    // The keys are entered along with the titles, since these entries can be found through their
    // keys only.
    for (const Document::Pointer &document : library.group->documents()) {
        engine.titles.insert(document->uuid(), document->fieldValue<QString>(Document::TitleField));
        engine.citationKeys.insert(
            document->uuid(), document->fieldValue<QString>(Document::CitationKeyField));
    }
    SearchEngineDuplicateFinder finder(&engine, &library.store);

    // The added fourth entry uses the key of the first one with the same year, but names another
    // author.
    const auto results = check(
        finder, read(bibtex + "@misc{ctan,\n  author = {Someone, Else},\n  year = {2024}\n}\n"));
    QCOMPARE(results.size(), 4);
    QCOMPARE(results.at(0).candidates, QList<Document::Pointer> { first.at(0) });
    QCOMPARE(results.at(1).candidates, QList<Document::Pointer> { first.at(1) });
    // The title's one significant word makes no query either; the key finds it.
    QCOMPARE(results.at(2).candidates, QList<Document::Pointer> { first.at(2) });
    // The search by key does lead to the first entry here, so it is the comparison of the authors
    // that has to reject it: the same key alone does not make the same work.
    QVERIFY(results.at(3).candidates.isEmpty());
}

// Every row imports the same file, and only the importer and the title change. The last column
// tells whether the library's record has to be reported as a copy.
void TestSearchEngineDuplicateFinder::aFileTheLibraryHoldsMakesACopy_data()
{
    QTest::addColumn<int>("importer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("copy");
    const QString sameWork = u"Graph colouring with few colours"_s;
    const QString otherWork = u"Sorting networks revisited"_s;
    // The file is the document: whatever its pages gave as a title, it is the library's.
    QTest::newRow("a PDF of the same file") << int(Document::PdfImporter) << otherWork << true;
    // A reference list's record only carries the file: two chapters filed with the book's PDF,
    // or two Zotero libraries that attached one paper to other items, are two works.
    QTest::newRow("a Zotero item of another work")
        << int(Document::ZoteroImporter) << otherWork << false;
    QTest::newRow("a BibTeX entry of another work")
        << int(Document::BibTeXImporter) << otherWork << false;
    QTest::newRow("an EndNote record of another work")
        << int(Document::EndNoteImporter) << otherWork << false;
    QTest::newRow("a RIS record of another work")
        << int(Document::RisImporter) << otherWork << false;
    QTest::newRow("a Zotero item of the same work")
        << int(Document::ZoteroImporter) << sameWork << true;
}

// The library holds the file before its index does (an overlapping import added it a moment
// ago), so the store is asked by the file's hash; what the hash finds is a copy when the file
// is the document, and for a record of a reference list only when the record is the same work.
void TestSearchEngineDuplicateFinder::aFileTheLibraryHoldsMakesACopy()
{
    QFETCH(int, importer);
    QFETCH(QString, title);
    QFETCH(bool, copy);
    // The first argument is the hash that both records share. It is given ready-made, so no file
    // has to exist at that path.
    const DocumentFile file(u"0123456789abcdef0123456789abcdef01234567"_s,
        QUrl::fromLocalFile(u"/papers/graph-colouring.pdf"_s), QUrl());
    MemoryLibrary library;
    // The engine's titles stay empty on purpose: whatever is found below came from asking the
    // store for the hash, and not from a search.
    TitleSearchEngine engine;
    const Document::Pointer inLibrary
        = library.addDocument(u"Graph colouring with few colours"_s, { file });
    SearchEngineDuplicateFinder finder(&engine, &library.store);
    const Document::Pointer imported = paper(title);
    imported->setFieldValue(Document::ImporterField, importer);
    imported->setFiles({ file });
    const auto results = check(finder, { imported });
    QCOMPARE(results.size(), 1);
    // The record is either the only candidate or there is none; a candidate listed twice, once for
    // each way of finding it, would fail as well.
    QCOMPARE(results.first().candidates,
        copy ? QList<Document::Pointer> { inLibrary } : QList<Document::Pointer>());
}

// The core application made here runs the event loop on which the waits for finished jobs depend;
// no window system is needed.
QTEST_GUILESS_MAIN(TestSearchEngineDuplicateFinder)
#include "tst_SearchEngineDuplicateFinder.moc"
