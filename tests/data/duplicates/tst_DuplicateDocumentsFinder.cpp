/*
 * Runs the duplicate finder through Qt Test, from splitting a title into tokens up to reporting
 * clusters of uuids. Rows hold plain field values that become documents; these go into a numbered
 * search, an importer tokenises them in the background, and findDuplicates() then answers by
 * signal. Those signals reach the spies through a forwarding object on the test's thread, so a
 * test has to keep the event loop turning while it waits. Expected clusters are written as
 * positions in the list of documents, since uuids cannot be written in a row.
 */
#include <data/duplicates/DuplicateDocumentsFinder.h>

#include <RecordTestSupport.h>

#include <QSignalSpy>
#include <QTest>
#include <QtConcurrentRun>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Values = QHash<Document::Field, QVariant>;

// Sets the fields in whatever order the hash yields, so a row must not depend on one field being
// set before another. Two calls with equal values have to give two uuids, because positions()
// tells documents apart by uuid alone.
Document::Pointer document(const Values &values)
{
    Document::Pointer document = Document::create();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        document->setFieldValue(it.key(), it.value());
    return document;
}

// Each inner list is one person, given name first and surname second. The exact type
// QList<QStringList> matters, as a QVariant hands back just the type that was put in.
QVariant people(const QList<QStringList> &persons)
{
    return QVariant::fromValue(persons);
}

// With the defaults two papers of one title agree in title, year and authors, so a row spells out
// just what is meant to differ. The given name is the same throughout; the surname alone sets
// authors apart.
Values paper(const QString &title, int year = 2001, const QString &surname = u"Smith"_s)
{
    return { { Document::TitleField, title }, { Document::YearField, year },
        { Document::AuthorsField, people({ { u"John"_s, surname } }) } };
}

// The clusters as sorted lists of document positions, so that rows can name them.
QList<QList<int>> positions(
    const QList<QList<QString>> &clusters, const QList<Document::Pointer> &documents)
{
    QList<QList<int>> result;
    // A uuid that matches no document adds no position, but its cluster stays in the result. So
    // the "no report" answer of check() becomes one empty list, { {} }, which still differs from
    // the {} a row without duplicates expects.
    for (const QList<QString> &cluster : clusters) {
        QList<int> members;
        for (const QString &uuid : cluster) {
            for (int i = 0; i < documents.size(); ++i) {
                if (documents.at(i)->uuid() == uuid)
                    members.append(i);
            }
        }
        // The order within a cluster and the order of the clusters carry no meaning. Sorting the
        // members first and then the lists, which compare element by element, turns { { 4, 3 }, {
        // 1, 0 } } into { { 0, 1 }, { 3, 4 } }.
        std::sort(members.begin(), members.end());
        result.append(members);
    }
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

// The finder's signals come from its importer and pool threads, where a QSignalSpy would append
// while the test reads it: the spies listen to these, which the test's own thread emits again.
class FinderSignals : public QObject
{
    Q_OBJECT
public:
    // Must be created on the test's thread: a queued connection delivers in the thread its
    // receiver lives in. Nothing is forwarded until that thread's event loop runs, so a count read
    // without waiting may lag behind what the finder has emitted.
    explicit FinderSignals(DuplicateDocumentsFinder *finder)
    {
        connect(finder, &DuplicateDocumentsFinder::findDuplicatesResults, this,
            &FinderSignals::findDuplicatesResults, Qt::QueuedConnection);
        connect(finder, &DuplicateDocumentsFinder::duplicatesFound, this,
            &FinderSignals::duplicatesFound, Qt::QueuedConnection);
        connect(finder, &DuplicateDocumentsFinder::addDocumentsStarted, this,
            &FinderSignals::addDocumentsStarted, Qt::QueuedConnection);
        connect(finder, &DuplicateDocumentsFinder::addDocumentsFinished, this,
            &FinderSignals::addDocumentsFinished, Qt::QueuedConnection);
    }

Q_SIGNALS:
    // The signatures repeat those of the finder, since each signal is connected straight to its
    // namesake and passes its arguments on unchanged.
    void findDuplicatesResults(int searchId, const QList<QList<QString>> &results);
    void duplicatesFound(int count);
    void addDocumentsStarted(const QList<Document::Pointer> &documents);
    void addDocumentsFinished(const QList<Document::Pointer> &documents);
};

// Qt Test runs the private slots as tests, taking the rows from the slot of the same name ending
// in _data. init() and cleanup() surround each row, not just each function, so no search, document
// or changed parameter carries over to the next row.
class TestDuplicateDocumentsFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void init()
    {
        // A new finder makes the search numbers start at 0 again, which several tests compare
        // against.
        m_finder.reset(DuplicateDocumentsFinder::buildDefault(nullptr));
        m_signals = std::make_unique<FinderSignals>(m_finder.get());
    }
    void cleanup()
    {
        // The forwarder goes before the finder. Destroying it cuts its connections and drops the
        // queued signals still waiting for it, so nothing left over from one row reaches the spies
        // of the next.
        m_signals.reset();
        m_finder.reset();
    }

    void tokens_data();
    void tokens();
    void typographicFormsFollowTheListedCharacters_data();
    void typographicFormsFollowTheListedCharacters();
    void replacementsComeBetweenTheListedCharactersAndLowerCase_data();
    void replacementsComeBetweenTheListedCharactersAndLowerCase();
    void similarity_data();
    void similarity();
    void uniqueIdentifiers();
    void clusters_data();
    void clusters();
    void parameterChangeRescoresTheSamePairs();
    void searchesShareTheFinder();
    void progressFollowsEachSearch();
    void similarityDuringASearchKeepsItsDocuments();
    void batchesOfThreeHundredAreReportedOnce();
    void documentsChangedWhileTokenisedCountAsAdded_data();
    void documentsChangedWhileTokenisedCountAsAdded();
    void deletingTheLastSearchMidBatchKeepsTheFinderUsable();

private:
    QList<QList<QString>> check(int searchId, const QList<QString> &restrictTo = {});
    std::unique_ptr<DuplicateDocumentsFinder> m_finder;
    std::unique_ptr<FinderSignals> m_signals;
};

// Waits for the documents, asks for the duplicates and returns the clusters of uuids. It cannot
// fail the test by returning, so trouble comes back as a cluster holding a message, which no
// expected value matches. It can be called again on the same search, as the tests that change
// parameters do.
QList<QList<QString>> TestDuplicateDocumentsFinder::check(
    int searchId, const QList<QString> &restrictTo)
{
    // Listening starts before findDuplicates() is called, so that a quick answer is not missed.
    QSignalSpy results(m_signals.get(), &FinderSignals::findDuplicatesResults);
    const int documents = int(m_finder->search(searchId).documentIds.size());
    // On failure QTRY_COMPARE executes a plain return, which would not compile in a function that
    // returns a list. The lambda takes that return: the failure is recorded, but the code below it
    // still runs.
    [&] { QTRY_COMPARE(m_finder->addDocumentsProgress(searchId).first, documents); }();
    m_finder->findDuplicates(searchId, restrictTo);
    // wait() runs an event loop, without which the queued result would not be delivered. It gives
    // up after five seconds.
    if (!results.wait(5000))
        return { { u"no report"_s } };
    // The finder serves several searches at once, so the number in the report is compared with the
    // one asked for.
    if (results.first().at(0).toInt() != searchId)
        return { { u"wrong search"_s } };
    return results.first().at(1).value<QList<QList<QString>>>();
}

// A token is a run of shingleSize neighbouring words joined without a blank. In the first row the
// hyphen goes and the colon parts nothing new, leaving "deeplearning", "a" and "survey", hence the
// pairs "deeplearninga" and "asurvey".
void TestDuplicateDocumentsFinder::tokens_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("shingleSize");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("hyphen deleted, colon blanked, short words kept")
        << u"Deep-learning: a survey"_s << 2 << QStringList { u"deeplearninga"_s, u"asurvey"_s };
    QTest::newRow("two words give their pair alone")
        << u"Deep nets"_s << 2 << QStringList { u"deepnets"_s };
    QTest::newRow("four words give their pairs alone")
        << u"Deep nets for graphs"_s << 2
        << QStringList { u"deepnets"_s, u"netsfor"_s, u"forgraphs"_s };
    // A value that has a single word from the start gives that word, although it cannot fill a
    // pair. This differs from a long value that is cut down to one word, which gives nothing.
    QTest::newRow("one word under a shingle of two")
        << u"Learning"_s << 2 << QStringList { u"learning"_s };
    // At eight words "Of" and "In" go for being short, while "The" stays. The pairs are made after
    // the cut, so "Art" and "Deep" become neighbours.
    QTest::newRow("eight words lose short words, keep stop words")
        << u"The Art Of Deep Nets In Big Graphs"_s << 2
        << QStringList { u"theart"_s, u"artdeep"_s, u"deepnets"_s, u"netsbig"_s, u"biggraphs"_s };
    // The ninth word brings in the stop words: "The" now goes as well, and "theart" is no longer
    // among the tokens.
    QTest::newRow("nine words lose stop words too")
        << u"The Art Of Deep Nets In Big Graphs Today"_s << 2
        << QStringList { u"artdeep"_s, u"deepnets"_s, u"netsbig"_s, u"biggraphs"_s,
               u"graphstoday"_s };
    // Nine words, of which seven go. The two left, "deep" and "nets", cannot fill a shingle of
    // three.
    QTest::newRow("too few words left for the shingle give no token")
        << u"of in at to by an on deep nets"_s << 3 << QStringList {};
    // "PC", "to", "by" and "IV" are short and "the" is a stop word, so "TeX" is left alone and
    // gives no token. The clusters test uses the same title to show that such papers can still be
    // matched.
    QTest::newRow("one word left under a shingle of two")
        << u"The PC the to by the the IV TeX"_s << 2 << QStringList {};
    // The first occurrence stays bare and the next ones count from 0, so a set of tokens still
    // tells "x y x y" from "x y".
    QTest::newRow("repeats are numbered")
        << u"x y x y"_s << 1 << QStringList { u"x"_s, u"y"_s, u"x~0"_s, u"y~0"_s };
    QTest::newRow("third repeat") << u"x x x"_s << 1 << QStringList { u"x"_s, u"x~0"_s, u"x~1"_s };
    QTest::newRow("blanks only") << u"  "_s << 1 << QStringList {};
    QTest::newRow("line breaks, tabs and no-break spaces part words too")
        << u"Deep\nnets\tfor\u00a0graphs\r\n"_s << 2
        << QStringList { u"deepnets"_s, u"netsfor"_s, u"forgraphs"_s };
    // Copies of one title as other programs write its characters.
    QTest::newRow("accents, composed or combined, go")
        << u"\u00c9tude socie\u0301te\u0301 Fran\u00e7aise"_s << 2
        << QStringList { u"etudesociete"_s, u"societefrancaise"_s };
    QTest::newRow("quotes and brackets part words")
        << u"\u201cDeep\u201d (nets) for [graphs] \"now\" \u00abici\u00bb"_s << 2
        << QStringList { u"deepnets"_s, u"netsfor"_s, u"forgraphs"_s, u"graphsnow"_s, u"nowici"_s };
    // The en dash between the years is treated as a hyphen and disappears, giving "19391945". The
    // em dash of the next row parts words instead.
    QTest::newRow("typographic hyphens and apostrophes as the plain ones")
        << u"Self\u2010attention\u2019s gains 1939\u20131945"_s << 2
        << QStringList { u"selfattentionsgains"_s, u"gains19391945"_s };
    QTest::newRow("a long dash parts words")
        << u"Learning\u2014a survey"_s << 2
        << QStringList { u"learninga"_s, u"asurvey"_s };
}

// Checks ids without knowing their numbers: the value is added under one name and every expected
// token under another, as a one-word value of its own. Equal tokens get equal ids within a
// collection, so the two sets have to match.
void TestDuplicateDocumentsFinder::tokens()
{
    QFETCH(QString, value);
    QFETCH(int, shingleSize);
    QFETCH(QStringList, tokens);
    DuplicateDocumentsFinder::SearchParameters parameters = m_finder->searchParameters();
    // A tilde stays, so that a numbered repeat can be looked up as a word of its own.
    parameters.blankedCharacters.removeAll(u'~');
    DuplicateDocumentsFinder::TokensCollection collection(parameters);
    QCOMPARE(collection.tokensCount(), 512);
    const QSet<quint32> ids = collection.addTokens(u"a"_s, value, shingleSize);
    QSet<quint32> expected;
    for (const QString &token : std::as_const(tokens))
        expected.unite(collection.addTokens(u"b"_s, token, 1));
    QCOMPARE(ids, expected);
    // Equal sets alone would not show two expected tokens falling together on one id. With the
    // count compared too, each listed token has to stand for exactly one id.
    QCOMPARE(ids.size(), tokens.size());
    // Every id was given out for both names, so both have to be recorded as its holders.
    for (const quint32 id : ids)
        QCOMPARE(collection.getIdsFromTokenId(id), (QSet<QString> { u"a"_s, u"b"_s }));

    // A collection that does not record who holds a token gives out its ids shard by shard:
    // the same tokens still get the same ids.
    DuplicateDocumentsFinder::TokensCollection unrecorded(parameters);
    // Switched off before the first token is added. The ids are compared within this collection
    // alone, as they need not equal those of the recording one.
    unrecorded.setRecordsDocuments(false);
    const QSet<quint32> unrecordedIds = unrecorded.addTokens(u"a"_s, value, shingleSize);
    QSet<quint32> unrecordedExpected;
    for (const QString &token : std::as_const(tokens))
        unrecordedExpected.unite(unrecorded.addTokens(u"b"_s, token, 1));
    QCOMPARE(unrecordedIds, unrecordedExpected);
    QCOMPARE(unrecordedIds.size(), tokens.size());

    // The finder's records hold the keys of the same tokens, made without their texts.
    std::vector<quint64> keys;
    for (const QString &token : std::as_const(tokens))
        keys.push_back(DuplicateDocumentsFinder::TokensCollection::tokenKey(token));
    // The vectors are compared place by place, so tokenKeys() has to return its keys in ascending
    // order. A missing or additional key makes the comparison fail as well.
    std::sort(keys.begin(), keys.end());
    const QSet<QString> stopWords(parameters.stopWords.cbegin(), parameters.stopWords.cend());
    QVERIFY(DuplicateDocumentsFinder::TokensCollection::tokenKeys(
                parameters, stopWords, value, shingleSize)
        == keys);
}

void TestDuplicateDocumentsFinder::typographicFormsFollowTheListedCharacters_data()
{
    // Lists other than the default ones: a typographic hyphen or apostrophe goes, parts words
    // or stays as the plain one the lists name.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("blanked");
    QTest::addColumn<QString>("typographic");
    QTest::addColumn<QStringList>("tokens");
    // With "-" in the blanked list, both U+2010 and the en dash part words. With the default lists
    // the same characters vanish, as "selfattentionsgains" in the tokens rows shows.
    QTest::newRow("hyphens part words")
        << QString() << u"-"_s << u"Self\u2010attention 1939\u20131945"_s
        << QStringList { u"self"_s, u"attention"_s, u"1939"_s, u"1945"_s };
    QTest::newRow("hyphens and apostrophes kept")
        << QString() << QString() << u"Self\u2010attention\u2019s"_s
        << QStringList { u"self-attention's"_s };
    // The list names U+2019 itself and not the plain apostrophe, and that is enough to part
    // "attention" and "s". The hyphen U+2010 is not named and follows the plain "-" of the removed
    // list.
    QTest::newRow("a listed typographic form is taken as listed")
        << u"-"_s << u"\u2019"_s << u"Self\u2010attention\u2019s"_s
        << QStringList { u"selfattention"_s, u"s"_s };
}

void TestDuplicateDocumentsFinder::typographicFormsFollowTheListedCharacters()
{
    QFETCH(QString, removed);
    QFETCH(QString, blanked);
    QFETCH(QString, typographic);
    QFETCH(QStringList, tokens);
    DuplicateDocumentsFinder::SearchParameters parameters = m_finder->searchParameters();
    // Both default lists are replaced as a whole, so an empty string in a row means that no
    // character is treated that way.
    parameters.removedCharacters = QList<QChar>(removed.cbegin(), removed.cend());
    parameters.blankedCharacters = QList<QChar>(blanked.cbegin(), blanked.cend());
    // No stop words and a shingle of one show the words singly. tokenTexts() returns them in text
    // order, repeats and order included in the comparison.
    QCOMPARE(DuplicateDocumentsFinder::TokensCollection::tokenTexts(parameters, {}, typographic, 1),
        tokens);
}

void TestDuplicateDocumentsFinder::replacementsComeBetweenTheListedCharactersAndLowerCase_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("hyphenKept");
    // If the apostrophe were made plain or removed first, the replacement would find nothing and
    // the result would be "attentions".
    QTest::newRow("a typographic apostrophe named")
        << u"\u2019s"_s << QString() << u"Attention\u2019s gains"_s
        << QStringList { u"attention"_s, u"gains"_s } << false;
    QTest::newRow("an en dash named")
        << u"\u2013"_s << u" to "_s << u"War 1939\u20131945"_s
        << QStringList { u"war"_s, u"1939"_s, u"to"_s, u"1945"_s } << false;
    // Naming one replacement does not switch off the usual treatment: the hyphen and the
    // apostrophe still go, which gives "selfattentions".
    QTest::newRow("typographic forms not named are still made plain")
        << u"NN"_s << u"neural nets"_s << u"Self\u2010attention\u2019s NN"_s
        << QStringList { u"selfattentions"_s, u"neural"_s, u"nets"_s } << false;
    // The hyphen is on a default list and is taken out before the replacements are looked at. The
    // blank is therefore not put in, and one word remains.
    QTest::newRow("a listed character is gone before")
        << u"-"_s << u" "_s << u"Deep-learning"_s << QStringList { u"deeplearning"_s } << false;
    QTest::newRow("before lower case, so case counts")
        << u"NN"_s << u"neural nets"_s << u"nn NN"_s
        << QStringList { u"nn"_s, u"neural"_s, u"nets"_s } << false;
    // With "-" kept, a replacement naming it meets the typographic hyphens too.
    QTest::newRow("a plain hyphen named meets a typographic one")
        << u"-"_s << u" "_s << u"Self\u2010attention"_s
        << QStringList { u"self"_s, u"attention"_s } << true;
    QTest::newRow("a plain hyphen named meets itself")
        << u"-"_s << u" "_s << u"Self-attention"_s << QStringList { u"self"_s, u"attention"_s }
        << true;
}

void TestDuplicateDocumentsFinder::replacementsComeBetweenTheListedCharactersAndLowerCase()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, value);
    QFETCH(QStringList, tokens);
    QFETCH(bool, hyphenKept);
    DuplicateDocumentsFinder::SearchParameters parameters = m_finder->searchParameters();
    parameters.replacements = { { from, to } };
    // Taken from both lists, so that the hyphen survives whichever of them holds it by default;
    // removeAll() does nothing where the value is absent.
    if (hyphenKept) {
        parameters.removedCharacters.removeAll(QChar(u'-'));
        parameters.blankedCharacters.removeAll(QChar(u'-'));
    }
    QCOMPARE(
        DuplicateDocumentsFinder::TokensCollection::tokenTexts(parameters, {}, value, 1), tokens);
}

// The expected scores are sums of field weights: title 0.3, year 0.15, authors 0.35. The weight of
// the agreeing fields is divided by the weight of the fields both documents have, 0.8 for two
// papers. Another year alone gives 0.65 / 0.8 = 0.8125, with no credit for being one year off.
void TestDuplicateDocumentsFinder::similarity_data()
{
    QTest::addColumn<Values>("first");
    QTest::addColumn<Values>("second");
    QTest::addColumn<float>("expected");
    const QString title = u"Alpha beta gamma delta"_s;
    QTest::newRow("same title, year and authors") << paper(title) << paper(title) << 1.0f;
    QTest::newRow("another year") << paper(title, 2001) << paper(title, 2002)
                                  << (0.3f + 0.35f) / (0.3f + 0.15f + 0.35f);
    // The titles share "alphabeta" and "betagamma" out of four different pairs, exactly one half.
    // That adds nothing to the score: 0.5 / 0.8 = 0.625 comes from year and authors alone.
    QTest::newRow("titles at half their word pairs")
        << paper(title) << paper(u"Alpha beta gamma epsilon"_s) << (0.15f + 0.35f) / 0.8f;
    // No weight is there to divide by, and the answer is 0 rather than an undefined number.
    QTest::newRow("no field on both sides") << Values { { Document::TitleField, title } }
                                            << Values { { Document::YearField, 2001 } } << 0.0f;
    // Year and surname differ on purpose, so that the title is all that could score. The next row
    // has the same words in lower case and gets 0.3 / 0.8 = 0.375.
    QTest::newRow("the default title counts for nothing")
        << paper(u"No Title"_s) << paper(u"No Title"_s, 1999, u"Jones"_s) << 0.0f;
    QTest::newRow("the same words in lower case count")
        << paper(u"no title"_s) << paper(u"no title"_s, 1999, u"Jones"_s) << 0.3f / 0.8f;
    QTest::newRow("a PMID of 0 is no PMID")
        << Values { { Document::TitleField, title }, { Document::PmidField, 0 } }
        << Values { { Document::TitleField, title }, { Document::PmidField, 0 } } << 1.0f;
}

// Scores one pair in three ways, directly, through a scorer on a pool thread and by uuid within a
// search, and expects the same number each time.
void TestDuplicateDocumentsFinder::similarity()
{
    QFETCH(Values, first);
    QFETCH(Values, second);
    QFETCH(float, expected);
    const QList<float> result = m_finder->similarity(document(first), { document(second) });
    QCOMPARE(result.size(), 1);
    // The expected value and the result may add their floats in another order, so a small
    // difference is allowed.
    QVERIFY2(qAbs(result.first() - expected) < 1e-5f,
        qPrintable(u"%1 instead of %2"_s.arg(result.first()).arg(expected)));
    // The synchronous similarity leaves nothing behind once its search is gone.
    QCOMPARE(m_finder->clusters().size(), 0);
    QCOMPARE(m_finder->search(0).active(), false);
    // A null document gives -1 for each candidate, which lies outside the range of real scores and
    // cannot be taken for "nothing in common".
    QCOMPARE(m_finder->similarity(Document::Pointer(), { document(first) }).first(), -1.0f);

    // The same pair scores the same on another thread, and from the token ids of a search.
    const Document::Pointer a = document(first);
    const Document::Pointer b = document(second);
    const DuplicateDocumentsFinder::Scorer scorer = m_finder->scorer();
    // The lambda holds references to local variables. result() blocks until it has finished, so
    // they outlive the task.
    QCOMPARE(QtConcurrent::run([&] { return scorer.similarity(a, { b }); }).result(), result);
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, { a, b });
    // The pair reads as documents done and documents asked for. Scoring by uuid uses the stored
    // tokens, so both documents have to be done first.
    QTRY_COMPARE(m_finder->addDocumentsProgress(searchId), qMakePair(2, 2));
    QCOMPARE(m_finder->similarity(a->uuid(), { b->uuid() }), result);
    m_finder->deleteSearch(searchId);
}

void TestDuplicateDocumentsFinder::uniqueIdentifiers()
{
    using Record = DuplicateDocumentsFinder::TokenizedDocument;
    const Record plain(document({ { Document::TitleField, u"A"_s } }));
    const Record withDoi(
        document({ { Document::TitleField, u"A"_s }, { Document::DoiField, u"10.1/x"_s } }));
    // A DOI on one side alone is enough here for the answer to be true. The two lines below give
    // false: no DOI on either side, and a default-constructed record against one with a DOI.
    QVERIFY(m_finder->uniqueIdDiscard(plain, withDoi));
    QVERIFY(!m_finder->uniqueIdDiscard(plain, Record(document({}))));
    QVERIFY(!m_finder->uniqueIdDiscard(Record(), withDoi));
    QCOMPARE(m_finder->fieldParameters(Document::KeywordsField).weight, 0.0f);
    QCOMPARE(m_finder->fieldParameters(Document::TitleField).flags, 7);
}

void TestDuplicateDocumentsFinder::clusters_data()
{
    QTest::addColumn<QList<Values>>("documents");
    // A document without a duplicate is not named at all. In the chain row the first title's four
    // word pairs are all among the six of the second, 4 / 6, while first and third share two of
    // six. The outer two therefore meet in one cluster through the middle one.
    QTest::addColumn<QList<QList<int>>>("clusters");
    // A and C share one word pair of four; each shares three with B.
    QTest::newRow("a chain is one cluster")
        << QList<Values> { { { Document::TitleField, u"one two three four five"_s } },
               { { Document::TitleField, u"one two three four five six seven"_s } },
               { { Document::TitleField, u"three four five six seven"_s } } }
        << QList<QList<int>> { { 0, 1, 2 } };
    // The first two differ in the year alone and score 0.8125. The last shares just
    // "graphcolouring" with them, one pair of four, and differs in year and surname, so it stays
    // out even though a pair is shared.
    QTest::newRow("near-copies and a stranger")
        << QList<Values> { paper(u"Graph colouring with few colours"_s, 2001),
               paper(u"Graph colouring with few colours"_s, 2003),
               paper(u"Sorting networks revisited"_s), paper(u"Graph colouring"_s, 1990, u"Li"_s) }
        << QList<QList<int>> { { 0, 1 } };
    const QString abstract = u"we study the growth of crystals in cold water over time"_s;
    QTest::newRow("shared abstract without a shared title pair is never compared")
        << QList<Values> { { { Document::TitleField, u"Crystal growth"_s },
                               { Document::AbstractField, abstract } },
               { { Document::TitleField, u"Cold water studies"_s },
                   { Document::AbstractField, abstract } } }
        << QList<QList<int>> {};
    // Three word pairs of seven in common: the titles count for nothing, the abstract decides.
    const QString shortTitle = u"Crystal growth in water"_s;
    // Having eight words, this title loses "in" and "at", while the short one keeps its "in". They
    // then share just "crystalgrowth", one of seven different pairs: enough to be compared, too
    // little to count.
    const QString longTitle = u"Crystal growth in water at low temperature today"_s;
    QTest::newRow("the same abstract joins titles of other lengths") << QList<Values> {
        { { Document::TitleField, shortTitle }, { Document::AbstractField, abstract } },
        { { Document::TitleField, longTitle }, { Document::AbstractField, abstract } }
    } << QList<QList<int>> { { 0, 1 } };
    QTest::newRow("an abstract with twice the word triples does not") << QList<Values> {
        { { Document::TitleField, shortTitle }, { Document::AbstractField, abstract } },
        { { Document::TitleField, longTitle },
            { Document::AbstractField,
                abstract + u" and then much more text about other things entirely"_s } }
    } << QList<QList<int>> {};
    // One mistyped word changes every word pair of a short title: no pair is proposed.
    QTest::newRow("a mistyped word in a title of three words")
        << QList<Values> { paper(u"Anathema hippias history"_s),
               paper(u"Anathema hpipias history"_s) }
        << QList<QList<int>> {};
    // After the cut "calendar", "year" and "2018" remain. "yaer" changes both pairs, so the second
    // paper shares none with the others. The third has the first one's title, but year and surname
    // differ, which leaves 0.3 / 0.8 = 0.375.
    QTest::newRow("a mistyped word in a title of three words left by stop words")
        << QList<Values> { paper(u"A calendar for the year of 2018 and of the"_s),
               paper(u"A calendar for the yaer of 2018 and of the"_s),
               paper(u"A calendar for the year of 2018 and of the"_s, 1950, u"Jones"_s) }
        << QList<QList<int>> {};
    // Nine words of which only one is neither short nor a stop word: the title gives no token,
    // and its exact copy is still found, not the paper whose title has one word more.
    QTest::newRow("exact copies of a title of short and stop words")
        << QList<Values> { paper(u"The PC the to by the the IV TeX"_s, 1972),
               paper(u"The PC the to by the the IV TeX"_s, 1972),
               paper(u"The PC the to by the the IV TeX Book"_s, 1972),
               paper(u"the pc the to by the the iv tex"_s, 1972, u"Jones"_s) }
        << QList<QList<int>> { { 0, 1 } };
    QTest::newRow("a title broken over two lines meets its copy on one")
        << QList<Values> { { { Document::TitleField, u"Graph colouring with\nfew colours"_s } },
               { { Document::TitleField, u"Graph colouring with few colours"_s } } }
        << QList<QList<int>> { { 0, 1 } };
    // A journal's editorials of one year share their title, year and journal; their pages or
    // DOIs tell them apart, and two copies of one of them are still found.
    const auto editorial = [](const QString &pages, const QString &doi, int volume) {
        Values values { { Document::TitleField, u"Editorial"_s }, { Document::YearField, 2019 },
            { Document::PublicationField, u"Journal of Hand Surgery"_s },
            { Document::VolumeField, QString::number(volume) }, { Document::PagesField, pages } };
        // An empty DOI is left out altogether, whereas pages are set even when empty.
        if (!doi.isEmpty())
            values.insert(Document::DoiField, doi);
        return values;
    };
    // The first and fourth agree once the en dash in the pages is read as a hyphen. The fifth and
    // seventh name one DOI, bare and as a link, although one has pages and the other has none. The
    // sixth differs from them in the DOI's last digit and stays alone.
    QTest::newRow("editorials of one journal and year")
        << QList<Values> { editorial(u"1-2"_s, {}, 44), editorial(u"101-102"_s, {}, 44),
               editorial(u"p. 205"_s, {}, 45), editorial(u"1\u20132"_s, {}, 44),
               editorial(u"311"_s, u"10.1016/j.jhsa.2019.01.004"_s, 46),
               editorial({}, u"10.1016/J.JHSA.2019.01.007"_s, 46),
               editorial({}, u"https://doi.org/10.1016/j.jhsa.2019.01.004"_s, 46) }
        << QList<QList<int>> { { 0, 3 }, { 4, 6 } };
    // The first two also differ in upper and lower case, which does not count in a DOI. The third
    // shares title, year, journal and volume with them and is still kept apart by its DOI.
    QTest::newRow("a DOI link printed without its scheme names the same DOI")
        << QList<Values> { editorial({}, u"10.1016/j.jhsa.2019.01.007"_s, 46),
               editorial({}, u"doi.org/10.1016/J.JHSA.2019.01.007"_s, 46),
               editorial({}, u"10.1016/j.jhsa.2019.01.008"_s, 46) }
        << QList<QList<int>> { { 0, 1 } };
    // As a PDF's metadata, a catalogue without accents and a typed title give one title; the
    // marks of kana are no accents.
    QTest::newRow("copies written with other characters") << QList<Values> {
        paper(u"\u00c9tude \u00ab\u00a0soci\u00e9t\u00e9\u00a0\u00bb fran\u00e7aise"_s),
        paper(u"E\u0301tude socie\u0301te\u0301 franc\u0327aise"_s),
        paper(u"Etude \"societe\" francaise"_s), paper(u"\u304c\u304f\u305b\u3044"_s),
        paper(u"\u304b\u304f\u305b\u3044"_s)
    } << QList<QList<int>> { { 0, 1, 2 } };
    // Year and authors agree, yet no pair is formed: the default title proposes none, and the
    // other fields do not propose pairs by themselves.
    QTest::newRow("untitled documents are no candidates")
        << QList<Values> { paper(u"No Title"_s), paper(u"No Title"_s) } << QList<QList<int>> {};
}

// Takes each row through the whole course: new search, adding, check, deletion.
void TestDuplicateDocumentsFinder::clusters()
{
    QFETCH(QList<Values>, documents);
    QFETCH(QList<QList<int>>, clusters);
    QList<Document::Pointer> records;
    for (const Values &values : std::as_const(documents))
        records.append(document(values));
    QSignalSpy found(m_signals.get(), &FinderSignals::duplicatesFound);
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, records);
    QCOMPARE(positions(check(searchId), records), clusters);
    // check() waits for the results alone, so the number of clusters has to have arrived by the
    // time it returns, and exactly once.
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.first().first().toInt(), clusters.size());
    m_finder->deleteSearch(searchId);
    // With its only search deleted, a document is no longer kept by the finder.
    QCOMPARE(m_finder->indexed(records.first()->uuid()), false);
}

void TestDuplicateDocumentsFinder::parameterChangeRescoresTheSamePairs()
{
    const QList<Document::Pointer> records { document(paper(u"Graph colouring today"_s, 2001)),
        document(paper(u"Graph colouring today"_s, 2004)) };
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, records);
    const QList<QList<int>> pair { { 0, 1 } };
    QCOMPARE(positions(check(searchId), records), pair);

    DuplicateDocumentsFinder::SearchParameters parameters = m_finder->searchParameters();
    parameters.duplicateThreshold = 0.9f;
    m_finder->setSearchParameters(parameters);
    // Changing the parameters does not start a new run by itself; the finder just marks its
    // clusters as out of date until the next check.
    QVERIFY(m_finder->clustersNeedUpdate());
    QCOMPARE(positions(check(searchId), records), QList<QList<int>> {});
    parameters.duplicateThreshold = 0.5f;
    m_finder->setSearchParameters(parameters);
    QCOMPARE(positions(check(searchId), records), pair);
    m_finder->deleteSearch(searchId);
}

// Two searches hold overlapping sets of the same documents, and each has to see duplicates among
// its own documents only.
void TestDuplicateDocumentsFinder::searchesShareTheFinder()
{
    const QList<Document::Pointer> records { document(paper(u"Graph colouring today"_s)),
        document(paper(u"Graph colouring today"_s)), document(paper(u"Graph colouring today"_s)),
        document(paper(u"Sorting networks revisited"_s)),
        document(paper(u"Sorting networks revisited"_s)) };
    const int first = m_finder->newSearch();
    const int second = m_finder->newSearch();
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    QCOMPARE(m_finder->addDocumentsProgress(second), qMakePair(0, 0));
    m_finder->addDocuments(first, records);
    // This wait matters for the next step: once all five are tokenised, the second search can
    // count its three without any work by the importer.
    QTRY_COMPARE(m_finder->addDocumentsProgress(first), qMakePair(5, 5));
    // Already tokenised for the first search: counted at once for the second.
    m_finder->addDocuments(second, { records.at(0), records.at(1), records.at(3) });
    QCOMPARE(m_finder->addDocumentsProgress(second), qMakePair(3, 3));
    QTRY_COMPARE(m_finder->addDocumentsProgress(second), qMakePair(3, 3));

    QCOMPARE(positions(check(first), records), (QList<QList<int>> { { 0, 1, 2 }, { 3, 4 } }));
    // Documents 2 and 4 are in the first search alone. The second therefore finds no third copy of
    // the one title and no partner for document 3.
    QCOMPARE(positions(check(second), records), (QList<QList<int>> { { 0, 1 } }));
    // Restricting to one uuid picks the clusters that hold it but does not trim them: document 3
    // is reported along with document 4.
    QCOMPARE(positions(check(first, { records.at(4)->uuid() }), records),
        (QList<QList<int>> { { 3, 4 } }));

    m_finder->deleteSearch(first);
    // A freed number is given out again, even while a search with a higher number is still there.
    QCOMPARE(m_finder->newSearch(), 0);
    m_finder->deleteSearch(0);
    m_finder->deleteSearch(second);
    QCOMPARE(m_finder->indexed(records.first()->uuid()), false);
    QCOMPARE(m_finder->clusters().size(), 0);
    // Removing the last search clears documents and clusters but leaves the field parameters in
    // place.
    QCOMPARE(m_finder->fieldParameters(Document::TitleField).shingleSize, 2);
    QCOMPARE(m_finder->newSearch(), 0);
    m_finder->deleteSearch(0);
}

void TestDuplicateDocumentsFinder::progressFollowsEachSearch()
{
    const QList<Document::Pointer> records { document(paper(u"Graph colouring today"_s)),
        document(paper(u"Sorting networks revisited"_s)),
        document(paper(u"Lattice paths counted"_s)) };
    const int first = m_finder->newSearch();
    m_finder->addDocuments(first, { records.at(0), records.at(1) });
    QTRY_COMPARE(m_finder->addDocumentsProgress(first), qMakePair(2, 2));
    // Listed twice, a tokenised document counts twice at once; the new one once tokenised
    // (which the importer may have done already).
    const int second = m_finder->newSearch();
    m_finder->addDocuments(second, { records.at(0), records.at(2), records.at(0) });
    // Read once into a variable, because the importer may finish between two calls. Document 0
    // counts twice at once, so the first number is 2, or 3 if document 2 is already done; the
    // total is 3 either way.
    const QPair<int, int> atOnce = m_finder->addDocumentsProgress(second);
    QVERIFY2(atOnce == qMakePair(2, 3) || atOnce == qMakePair(3, 3),
        qPrintable(u"%1 of %2"_s.arg(atOnce.first).arg(atOnce.second)));
    QTRY_COMPARE(m_finder->addDocumentsProgress(second), qMakePair(3, 3));
    // The first search's documents go, except those the second one holds.
    m_finder->deleteSearch(first);
    QCOMPARE(m_finder->addDocumentsProgress(second), qMakePair(3, 3));
    QVERIFY(!m_finder->indexed(records.at(1)->uuid()));
    // The first search's number again: nothing of the earlier search counts for it.
    const int third = m_finder->newSearch();
    QCOMPARE(third, first);
    QCOMPARE(m_finder->addDocumentsProgress(third), qMakePair(0, 0));
    // Adding an empty list is allowed and leaves the progress at 0 of 0.
    m_finder->addDocuments(third, {});
    QCOMPARE(m_finder->addDocumentsProgress(third), qMakePair(0, 0));
    m_finder->addDocuments(third, { records.at(1) });
    QTRY_COMPARE(m_finder->addDocumentsProgress(third), qMakePair(1, 1));
    QCOMPARE(m_finder->addDocumentsProgress(second), qMakePair(3, 3));
    m_finder->deleteSearch(third);
    m_finder->deleteSearch(second);
}

// The review may score its proposals while the check's search still holds the duplicates:
// similarity() leaves the search and its documents as they are.
void TestDuplicateDocumentsFinder::similarityDuringASearchKeepsItsDocuments()
{
    const QList<Document::Pointer> records { document(paper(u"Graph colouring today"_s)),
        document(paper(u"Graph colouring today"_s, 2002)),
        document(paper(u"Sorting networks revisited"_s)) };
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, records);
    QCOMPARE(positions(check(searchId), records), (QList<QList<int>> { { 0, 1 } }));
    // A copy of the first record that is in no search. After scoring it must not be indexed, while
    // the three records of the search must be.
    const Document::Pointer proposal = document(paper(u"Graph colouring today"_s));
    const QList<float> scores = m_finder->similarity(proposal, { records.at(0), records.at(1) });
    QCOMPARE(scores.size(), 2);
    QCOMPARE(scores.at(0), 1.0f);
    // The second record differs in the year alone, which gives 0.8125.
    QVERIFY(scores.at(1) > 0.5f && scores.at(1) < 1.0f);
    QVERIFY(!m_finder->indexed(proposal->uuid()));
    for (const Document::Pointer &record : records)
        QVERIFY(m_finder->indexed(record->uuid()));
    QCOMPARE(m_finder->addDocumentsProgress(searchId), qMakePair(3, 3));
    QCOMPARE(positions(check(searchId), records), (QList<QList<int>> { { 0, 1 } }));
    m_finder->deleteSearch(searchId);
    QVERIFY(!m_finder->indexed(records.first()->uuid()));
}

// Dividing i by 2 gives neighbours the same number in title and surname, so 650 documents form 325
// pairs.
void TestDuplicateDocumentsFinder::batchesOfThreeHundredAreReportedOnce()
{
    QList<Document::Pointer> records;
    for (int i = 0; i < 650; ++i)
        records.append(document(
            paper(u"Study number %1 of graph colouring"_s.arg(i / 2), 2001, u"S%1"_s.arg(i / 2))));
    // All three spies are set up before anything is added, so that the first batch is counted too.
    QSignalSpy batches(m_signals.get(), &FinderSignals::addDocumentsStarted);
    QSignalSpy finishedBatches(m_signals.get(), &FinderSignals::addDocumentsFinished);
    QSignalSpy results(m_signals.get(), &FinderSignals::findDuplicatesResults);
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, records);
    QTRY_COMPARE(finishedBatches.count(), 3);
    QList<int> sizes;
    for (const QList<QVariant> &batch : std::as_const(batches))
        sizes.append(int(batch.first().value<QList<Document::Pointer>>().size()));
    QCOMPARE(sizes, (QList<int> { 300, 300, 50 }));
    QCOMPARE(m_finder->addDocumentsProgress(searchId), qMakePair(650, 650));
    m_finder->findDuplicates(searchId);
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 10000);
    // Keeps the event loop running a little longer: a second report would arrive now and raise the
    // count.
    QTest::qWait(50);
    QCOMPARE(results.count(), 1);
    const auto clusters = results.first().at(1).value<QList<QList<QString>>>();
    QCOMPARE(clusters.size(), 325);
    for (const QList<QString> &cluster : clusters)
        QCOMPARE(cluster.size(), 2);
    m_finder->deleteSearch(searchId);
}

void TestDuplicateDocumentsFinder::documentsChangedWhileTokenisedCountAsAdded_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two batches") << 600;
    // The fields of a long list are taken in slices on several threads.
    QTest::newRow("a list read in slices") << 9000;
}

// The window may change documents while the importer tokenises them: it reads copies made when
// they were added, never the documents themselves.
void TestDuplicateDocumentsFinder::documentsChangedWhileTokenisedCountAsAdded()
{
    QFETCH(int, count);
    // Each pair's title shares no word pair with another's, so that a long list still makes
    // one candidate pair for each.
    const auto letters = [](int n) {
        // Writes n in base 26 with four letters, lowest place first: 0 gives "aaaa" and 27 gives
        // "bbaa". The words differ for every n below 456976, far more than the 4500 pairs of the
        // longest row.
        QString word;
        for (int place = 0; place < 4; ++place, n /= 26)
            word += QChar(u'a' + n % 26);
        return word;
    };
    QList<Document::Pointer> records;
    for (int i = 0; i < count; ++i)
        records.append(document(paper(u"Colouring %1 graphs"_s.arg(letters(i / 2)), 2001,
            u"S%1"_s.arg(i / 2))));
    const int searchId = m_finder->newSearch();
    m_finder->addDocuments(searchId, records);
    // Changes one document of each pair in title, year and authors right after adding. If the
    // importer read the documents themselves, the pairs reached after the change would no longer
    // match and fewer than count / 2 clusters would come back.
    for (int i = 0; i < records.size(); i += 2) {
        records.at(i)->setFieldValue(Document::TitleField, u"Lattice paths %1 counted"_s.arg(i));
        records.at(i)->setFieldValue(Document::YearField, 1990);
        records.at(i)->setFieldValue(Document::AuthorsField, people({ { u"Ann"_s, u"Jones"_s } }));
    }
    const QList<QList<QString>> clusters = check(searchId);
    QCOMPARE(clusters.size(), count / 2);
    for (const QList<QString> &cluster : clusters)
        QCOMPARE(cluster.size(), 2);
    m_finder->deleteSearch(searchId);
}

// Deletes a search while the importer is still likely to be at work on it, then expects a new
// search under the same number to behave as if the first had not been there.
void TestDuplicateDocumentsFinder::deletingTheLastSearchMidBatchKeepsTheFinderUsable()
{
    QList<Document::Pointer> many;
    // At 300 documents to a batch this makes seven batches, so plenty is left to do when the first
    // one is announced.
    for (int i = 0; i < 2000; ++i)
        many.append(document(paper(u"Paper %1 on lattices and graphs"_s.arg(i))));
    QSignalSpy batches(m_signals.get(), &FinderSignals::addDocumentsStarted);
    const int abandoned = m_finder->newSearch();
    m_finder->addDocuments(abandoned, many);
    // Waits until a batch has really begun; deleting earlier could catch the importer before it
    // had taken any document.
    QTRY_VERIFY(!batches.isEmpty());
    m_finder->deleteSearch(abandoned);

    const QList<Document::Pointer> records { document(paper(u"Graph colouring today"_s)),
        document(paper(u"Graph colouring today"_s)) };
    const int searchId = m_finder->newSearch();
    QCOMPARE(searchId, 0);
    m_finder->addDocuments(searchId, records);
    QCOMPARE(positions(check(searchId), records), (QList<QList<int>> { { 0, 1 } }));
    // Checked after the new search has run, so a late result of the abandoned batch that put its
    // documents back would show here.
    for (const Document::Pointer &abandonedDocument : std::as_const(many))
        QVERIFY(!m_finder->indexed(abandonedDocument->uuid()));
    m_finder->deleteSearch(searchId);
}

// Starts a QCoreApplication without a user interface, which provides the event loop that queued
// signals need. The moc output is included below because the classes with Q_OBJECT are declared in
// a source file rather than a header.
QTEST_GUILESS_MAIN(TestDuplicateDocumentsFinder)
#include "tst_DuplicateDocumentsFinder.moc"
