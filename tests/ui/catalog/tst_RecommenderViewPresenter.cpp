/*
 * Tests the presenter's run from input documents to recommended ones without a network. A run
 * first asks for catalogue ids by server id, then searches by metadata for documents still
 * unmatched, sends the collected ids for recommendations and finally fetches the recommended
 * records into a group. FakeRecommender records each request instead of sending it, and the test
 * gives the reply, so every intermediate state can be checked. Progress and outcome are read from
 * the notification text in the window's bar.
 */
#include "CatalogTestWindow.h"

#include <ui/catalog/RecommenderNotification.h>
#include <ui/catalog/RecommenderViewPresenter.h>

#include <data/models/DocumentsModel.h>
#include <data/records/ApiError.h>
#include <sync/DocumentRemoteIdMapper.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <openapi/OApiCanonicalDocumentIds.h>
#include <openapi/OApiCanonicalDocuments.h>
#include <openapi/OApiRecommendationsResult.h>
#include <openapi/OApiRequestCatalog.h>
#include <openapi/OApiSearchResult.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <LibraryTestSupport.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace recommender_test {

// The web service's calls as the presenter makes them, answered by the test.
struct Call
{
    QString kind; // "canIds", "search", "recommendations", "documents" or "one"
    QStringList ids;
    QString query = {};
    // Set for "search" calls only. It is the same object the presenter received, so signals
    // emitted on it reach the presenter; Call does not delete it.
    OApiRequestCatalog *search = nullptr;
};

// Overrides the five sending methods to log their arguments, and makes the reply handlers callable
// from a test. Nothing is answered by itself: a run stands still until the test replies.
class FakeRecommender final : public RecommenderViewPresenter
{
public:
    using RecommenderViewPresenter::RecommenderViewPresenter;

    // Kept in the order of sending and never cleared during a test, so counts cover earlier runs
    // of the same presenter too.
    QList<Call> calls;
    // Returns copies, so a test can keep the list or loop over it while its replies make the
    // presenter append further calls.
    QList<Call> ofKind(const QString &kind) const
    {
        QList<Call> found;
        for (const Call &call : calls) {
            if (call.kind == kind)
                found.append(call);
        }
        return found;
    }
    // Answers as the real request objects do.
    void answerCanIds(const OApiCanonicalDocumentIds &ids) { canIdResult(ids); }
    // Each string becomes an entry, null ones included: two null strings give a reply with two
    // entries, neither of which names a document.
    void answerRecommendations(const QStringList &ids)
    {
        OApiRecommendationsResult::RecommendationsList entries;
        for (const QString &id : ids) {
            OApiRecommendationsEntry entry;
            entry.setId(id);
            entries.append(entry);
        }
        OApiRecommendationsResult result;
        result.setRecommendations(entries);
        recommenderResult(result);
    }
    // Serves both the "documents" and the "one" request, as both kinds are answered through
    // canonicalResult. Each record is stored under its own id.
    void answerDocuments(const QStringList &ids)
    {
        OApiCanonicalDocuments answer;
        for (const QString &id : ids) {
            OApiCanonicalDocument record;
            record.setId(id);
            record.setTitle(u"Paper "_s + id);
            answer[id] = record;
        }
        canonicalResult(answer);
    }

protected:
    void sendCanonicalIds(const QStringList &ids) override { calls.append({ u"canIds"_s, ids }); }
    // The presenter gets the new object back and the log keeps the same pointer, which lets
    // finishSearch answer one particular search.
    OApiRequestCatalog *sendSearch(const QString &query) override
    {
        auto *search = new OApiRequestCatalog(nullptr, nullptr);
        calls.append({ u"search"_s, {}, query, search });
        return search;
    }
    void sendRecommendations(const QStringList &ids) override
    {
        calls.append({ u"recommendations"_s, ids });
    }
    void sendDocuments(const QStringList &ids) override { calls.append({ u"documents"_s, ids }); }
    void sendOneDocument(const QString &id) override { calls.append({ u"one"_s, { id } }); }
};

// Stands in for the sync state: a document counts as synced exactly when ids has an entry for it.
class FakeMapper final : public DocumentRemoteIdMapper
{
public:
    // A document without an entry yields 0, the default value of quint64.
    quint64 remoteIdFromDocument(Document::Pointer document) const override
    {
        return ids.value(document.data());
    }
    Document::Pointer documentFromRemoteId(quint64) const override { return {}; }
    bool isDocumentSynced(Document::Pointer document) const override
    {
        return ids.contains(document.data());
    }
    // Keyed by raw address and not owning the documents. Entries have to go between tests, since a
    // new document may get the address of a deleted one.
    QHash<Document *, quint64> ids;
};

// Ends one search. An empty foundId means no match, so only finished is emitted. A hit is reported
// before finished, because the end of the last search lets the run move on and its id has to be
// collected by then.
void finishSearch(OApiRequestCatalog *search, const QString &foundId)
{
    if (!foundId.isEmpty()) {
        OApiSearchResultDocument hit;
        hit.setId(foundId);
        OApiSearchResult result;
        result.setDocuments({ hit });
        Q_EMIT search->searchResult(result);
    }
    Q_EMIT search->finished();
}

} // namespace recommender_test

using namespace recommender_test;

class TestRecommenderViewPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Makes QStandardPaths return test locations from here on, so the tests stay away from the
        // user's own data and settings directories.
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
    }
    // Builds everything anew for each test, in order of dependence: the store lies in the
    // directory, the window uses the store, and the presenter uses the window's data and the
    // mapper. The run starts from 'All Documents', which is the name the expected notices quote.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = openLibraryStore(*m_dir);
        m_window = std::make_unique<CatalogTestWindow>(m_store.get());
        m_mapper.ids.clear();
        m_presenter = std::make_unique<FakeRecommender>(m_window->data(), &m_mapper, nullptr);
        m_window->folderPresenter->selectFilter(m_window->filtersModel.allDocumentsFilter());
        setInputSearch(true);
    }
    // Tears down in the reverse order of init, so that no object outlives the one it was built on.
    void cleanup()
    {
        m_presenter.reset();
        m_window.reset();
        m_store.reset();
        m_dir.reset();
        // The setting is global to the process; a test that switched it off must not influence the
        // next one.
        setInputSearch(true);
    }

    void serverIdsGoInBatchesOfFifty()
    {
        setInputSearch(false);
        // With the metadata search off and neither authors nor year set, the server ids are the
        // only way to a match.
        addDocuments(120, true, false);
        QVERIFY(m_window->folderPresenter->currentFilter());
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        QCOMPARE(m_presenter->inputDocuments().size(), 120);
        QVERIFY(m_presenter->isActive());

        const QList<int> expectedBatches { 50, 50, 20 };
        // The count leaves out the batch already sent: 120 - 50 = 70, then 70 - 50 = 20. With the
        // last 20 sent nothing remains, so the text moves on to the next stage before that reply
        // arrives.
        const QStringList expectedNotices { u"Matching documents to catalog - 70 remaining"_s,
            u"Matching documents to catalog - 20 remaining"_s,
            u"Searching for related documents..."_s };
        QStringList found;
        for (int batch = 0; batch < 3; ++batch) {
            const QList<Call> sent = m_presenter->ofKind(u"canIds"_s);
            QCOMPARE(sent.size(), batch + 1);
            QCOMPARE(sent.last().ids.size(), expectedBatches[batch]);
            QCOMPARE(notice(), expectedNotices[batch]);
            QVERIFY(sent.last().ids.first().startsWith(u'u'));
            // Only one batch is asked for at a time.
            QCOMPARE(m_presenter->ofKind(u"canIds"_s).size(), batch + 1);
            // Only the first id of each batch gets a match. The answer to one batch triggers the
            // next, and the 117 unmatched documents must not hold up the run.
            OApiCanonicalDocumentIds ids;
            ids[sent.last().ids.first()] = u"cat-%1"_s.arg(batch);
            found.append(u"cat-%1"_s.arg(batch));
            m_presenter->answerCanIds(ids);
        }
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).size(), 1);
        // The matches of all three batches are gathered into a single request, in the order found:
        // cat-0, cat-1, cat-2.
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).first().ids, found);
        QCOMPARE(notice(), u"Searching for related documents..."_s);
        QCOMPARE(m_presenter->ofKind(u"search"_s).size(), 0);
    }

    // Without server ids or the catalogue cache every document is matched by its metadata.
    void atMostFiveMetadataSearchesAtOnce()
    {
        addDocuments(8, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        QCOMPARE(m_presenter->ofKind(u"canIds"_s).size(), 0);
        QCOMPARE(m_presenter->numSearchRequestsInFlight(), 5);
        QCOMPARE(m_presenter->ofKind(u"search"_s).size(), 5);
        // Remaining means not yet sent: 8 documents less the 5 searches in flight.
        QCOMPARE(notice(), u"Matching documents to catalog - 3 remaining"_s);

        for (int i = 0; i < 8; ++i) {
            // Even searches find nothing and odd ones find cat-1, cat-3, cat-5 and cat-7. Both
            // endings have to free a place for the next search.
            finishSearch(m_presenter->ofKind(u"search"_s).at(i).search, i % 2 ? u"cat-%1"_s.arg(i) : QString());
            // After reply i, i + 1 searches are done and each has let one more out: 5 + i + 1 = 6
            // + i. That gives 6 for i = 0 and reaches the limit of 8 documents at i = 2.
            QCOMPARE(m_presenter->ofKind(u"search"_s).size(), std::min(8, 6 + i));
            QVERIFY(m_presenter->numSearchRequestsInFlight() <= 5);
        }
        QCOMPARE(m_presenter->numSearchRequestsInFlight(), 0);
        // The ids are sent once, after the last search, and not after each hit.
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).size(), 1);
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).first().ids,
            QStringList({ u"cat-1"_s, u"cat-3"_s, u"cat-5"_s, u"cat-7"_s }));
    }

    // The lookups of a large folder answer faster than anyone reads: the count of those left
    // changes at most every 200 ms, and the latest count shows once that time is over.
    void theCountOfLookupsLeftFollowsWithoutFlickering()
    {
        addDocuments(30, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        QCOMPARE(notice(), u"Matching documents to catalog - 25 remaining"_s);
        // Each finished search starts another, so 9 of the 30 have been sent after this loop and
        // 21 remain.
        for (int i = 0; i < 4; ++i)
            finishSearch(m_presenter->ofKind(u"search"_s).at(i).search, QString());
        // The new count is already known but held back, as the 200 ms since the first notice are
        // not over.
        QCOMPARE(notice(), u"Matching documents to catalog - 25 remaining"_s);
        // Polls while running the event loop, which a delayed update needs in order to arrive.
        QTRY_COMPARE(notice(), u"Matching documents to catalog - 21 remaining"_s);
        // The end of the run is shown at once, and no count left waiting overwrites it.
        for (int i = 4; i < 30; ++i)
            finishSearch(m_presenter->ofKind(u"search"_s).at(i).search, QString());
        QCOMPARE(notice(), u"No results based on all documents in 'All Documents'"_s);
        // Longer than the 200 ms interval, so a count still waiting would have replaced the final
        // text by now.
        QTest::qWait(300);
        QCOMPARE(notice(), u"No results based on all documents in 'All Documents'"_s);
    }

    void recommendationReplies_data()
    {
        QTest::addColumn<QStringList>("recommended");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("asked"); // the ids of the documents call
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << QStringList() << QString() << QStringList()
                              << u"No results based on all documents in 'All Documents'"_s;
        // A single id goes out as a "one" request; two or more share a "documents" request.
        QTest::newRow("one") << QStringList { u"cat-a"_s } << u"one"_s << QStringList { u"cat-a"_s }
                             << u"One result based on all documents in 'All Documents'"_s;
        // Deliberately unsorted: the request keeps the order of the recommendations, while the
        // positions checked later follow the sorted ids.
        QTest::newRow("many") << QStringList { u"cat-c"_s, u"cat-a"_s, u"cat-b"_s }
                              << u"documents"_s
                              << QStringList { u"cat-c"_s, u"cat-a"_s, u"cat-b"_s }
                              << u"3 results based on all documents in 'All Documents'"_s;
        // Entries whose id the answer lacks name no document to ask for.
        QTest::newRow("one of two without id")
            << QStringList { QString(), u"cat-a"_s } << u"one"_s << QStringList { u"cat-a"_s }
            << u"One result based on all documents in 'All Documents'"_s;
        QTest::newRow("none with an id") << QStringList { QString(), QString() } << QString()
                                         << QStringList()
                                         << u"No results based on all documents in 'All Documents'"_s;
    }
    void recommendationReplies()
    {
        QFETCH(QStringList, recommended);
        QFETCH(QString, kind);
        QFETCH(QStringList, asked);
        QFETCH(QString, status);
        addDocuments(1, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        // One document with one hit is the shortest way to the recommendations stage; the rows
        // differ only in what happens after it.
        finishSearch(m_presenter->ofKind(u"search"_s).first().search, u"cat-in"_s);
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).size(), 1);
        m_presenter->answerRecommendations(recommended);
        if (kind.isEmpty()) {
            // Without a usable id no record may be requested, and the status has to appear without
            // a further reply.
            QCOMPARE(m_presenter->ofKind(u"one"_s).size() + m_presenter->ofKind(u"documents"_s).size(),
                0);
        } else {
            QCOMPARE(m_presenter->calls.last().kind, kind);
            QCOMPARE(m_presenter->calls.last().ids, asked);
            m_presenter->answerDocuments(asked);
        }
        QCOMPARE(notice(), status);
        QCOMPARE(m_presenter->group()->documents().size(), asked.size());
        // Positions follow the catalogue ids.
        QStringList sorted = asked;
        // For cat-c, cat-a, cat-b the sorted list is cat-a, cat-b, cat-c, so cat-c, though asked
        // for first, must carry position 2.
        sorted.sort();
        for (const Document::Pointer &document : m_presenter->group()->documents()) {
            // Goes from the document back to its record to learn the id, so the check does not
            // depend on the order within the group.
            const CanonicalDocument record = m_presenter->canonicalDocumentFromResult(document);
            QCOMPARE(document->fieldValue<int>(Document::ExternalSortOrderField),
                sorted.indexOf(record.id()));
        }
    }

    void aNewRunIgnoresTheOldOnesReplies()
    {
        // Three synced documents make the first run ask for server ids, and six others add
        // metadata searches, so replies of both kinds can arrive late.
        addDocuments(3, true, true);
        addDocuments(6, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        const QList<Call> oldCanIds = m_presenter->ofKind(u"canIds"_s);
        QCOMPARE(oldCanIds.size(), 1);
        QCOMPARE(oldCanIds.first().ids.size(), 3);
        // An empty answer matches none of the three, and the run goes on to the metadata searches.
        m_presenter->answerCanIds({});
        const QList<Call> oldSearches = m_presenter->ofKind(u"search"_s);
        QCOMPARE(oldSearches.size(), 5);

        // Back in the library, a second run that only has documents found by their metadata.
        m_window->folderPresenter->selectFilter(m_window->filtersModel.allDocumentsFilter());
        // Selecting another filter ends the first run while its five searches are still
        // unanswered.
        QVERIFY(!m_presenter->isActive());
        // Now all nine documents count as unsynced, so the second run starts with searches and
        // sends no server ids of its own.
        m_mapper.ids.clear();
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        QCOMPARE(m_presenter->queryId(), 2);
        const int sent = int(m_presenter->calls.size());
        // Five searches of the old run plus five of the new one, as the log holds both.
        QCOMPARE(m_presenter->ofKind(u"search"_s).size(), 10);

        OApiCanonicalDocumentIds late;
        late[oldCanIds.first().ids.first()] = u"cat-old"_s;
        m_presenter->answerCanIds(late);
        finishSearch(oldSearches.first().search, u"cat-old-search"_s);
        // A late reply may neither send a request nor add an id. It must not lower the number in
        // flight either, as that would let a sixth search of the new run out.
        QCOMPARE(m_presenter->calls.size(), sent);
        QVERIFY(m_presenter->collectedCanonicalIds().isEmpty());
        QCOMPARE(m_presenter->numSearchRequestsInFlight(), 5);
    }

    void quotesAndBackslashesStayInsideValues_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("publication");
        QTest::addColumn<QStringList>("author");
        QTest::addColumn<QString>("query");
        // A publication that is not set leaves out the published_in term altogether. The parts of
        // an author's name are joined by a space.
        QTest::newRow("plain") << u"Deep learning"_s << QString() << QStringList { u"Ann"_s, u"Lee"_s }
                               << u"title:\"Deep learning\" year:\"2015\" author:\"Ann Lee\""_s;
        QTest::newRow("quote in title")
            << u"A \"quoted\" title"_s << u"J"_s << QStringList { u"Lee"_s }
            << u"title:\"A \\\"quoted\\\" title\" year:\"2015\" published_in:\"J\" author:\"Lee\""_s;
        // Unescaped, the quote after x would end the title and turn the rest into a term of its
        // own. The author is B and one backslash, which has to be doubled or it would escape the
        // closing quote.
        QTest::newRow("term smuggled")
            << u"x\" OR author:\"y"_s << QString() << QStringList { u"B\\"_s }
            << u"title:\"x\\\" OR author:\\\"y\" year:\"2015\" author:\"B\\\\\""_s;
    }
    void quotesAndBackslashesStayInsideValues()
    {
        QFETCH(QString, title);
        QFETCH(QString, publication);
        QFETCH(QStringList, author);
        QFETCH(QString, query);
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        document->setFieldValue(Document::YearField, 2015);
        if (!publication.isEmpty())
            document->setFieldValue(Document::PublicationField, publication);
        document->setAuthors({ author });
        QCOMPARE(RecommenderViewPresenter::metadataQuery(document), query);
        // Without authors there is no query at all, even though title and year are still set; such
        // a document is not searched for.
        document->setAuthors({});
        QVERIFY(RecommenderViewPresenter::metadataQuery(document).isEmpty());
    }

    // With nothing selected, the whole folder is the input and names the status.
    void nothingSelectedMeansTheWholeFolder()
    {
        // Neither synchronised nor with authors and a year: nothing to ask the service.
        QList<Document::Pointer> documents;
        for (const QString &title : { u"Cells"_s, u"Deep learning"_s, u"Ethics"_s }) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, title);
            documents.append(document);
        }
        m_window->filtersModel.allDocumentsFilter()->ascendToGroup()->addDocuments(documents);
        // Asking for SelectedDocuments with an empty selection is the case under test.
        m_window->table.selectionModel()->clearSelection();
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::SelectedDocuments);
        // -1 marks the whole folder as input and is no count; inputDocuments still lists the three
        // documents.
        QCOMPARE(m_presenter->inputCount(), -1);
        QCOMPARE(m_presenter->inputDocuments().size(), 3);
        // With nothing to look up, the run ends within the call above and its status is already
        // shown.
        QCOMPARE(m_presenter->calls.size(), 0);
        QCOMPARE(notice(), u"No results based on all documents in 'All Documents'"_s);
    }

    void closingTheNotificationClosesTheView()
    {
        addDocuments(1, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        QVERIFY(m_presenter->isActive());
        Notification::Pointer shown = m_presenter->notification();
        QVERIFY(qobject_cast<RecommenderNotification *>(shown.data()));
        QCOMPARE(shown->closeActionText(), u"Close"_s);
        QVERIFY(shown->icon().isNull());
        // Dismissed by the program: the view stays.
        Q_EMIT shown->closed(Notification::Dismissed);
        QVERIFY(m_presenter->isActive());
        Q_EMIT shown->closed(Notification::ClosedByUser);
        QVERIFY(!m_presenter->isActive());
        // Closing by the user leads back to the filter that init had selected before the run.
        QCOMPARE(m_window->folderPresenter->currentFilter(),
            static_cast<Filter *>(m_window->filtersModel.allDocumentsFilter()));
    }

    void aFailedRecommendationTellsTheUser()
    {
        addDocuments(1, false, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        finishSearch(m_presenter->ofKind(u"search"_s).first().search, u"cat-in"_s);
        // Calls the slot by name through the meta-object system. The name and the argument type
        // are matched at run time, so renaming either breaks this test without a compile error.
        QMetaObject::invokeMethod(m_presenter.get(), "recommenderFailed",
            Q_ARG(ApiError, ApiError(ApiError::SERVERERROR, QString())));
        QCOMPARE(notice(), u"There was an error fetching related documents, please try again."_s);
        QVERIFY(m_presenter->group()->documents().isEmpty());
    }

    // Offline every lookup of the run fails: that is told, not "No results".
    void lookupsThatAllFailTellTheUser_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("catalogue searches") << false;
        QTest::newRow("server ids") << true;
    }
    void lookupsThatAllFailTellTheUser()
    {
        QFETCH(bool, synced);
        // The documents have metadata in both rows. For the server id row the search is switched
        // off, so that the failed lookup is the only one and no search can follow it.
        setInputSearch(!synced);
        addDocuments(2, synced, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::FilterDocuments);
        const ApiError offline(ApiError::HOSTNOTFOUND, QString());
        if (synced) {
            QCOMPARE(m_presenter->ofKind(u"canIds"_s).size(), 1);
            QMetaObject::invokeMethod(m_presenter.get(), "canIdFailed", Q_ARG(ApiError, offline));
        } else {
            for (const Call &call : m_presenter->ofKind(u"search"_s)) {
                // A failed search still emits finished afterwards; the failure has to be reported
                // first, so that it is known when the last search ends.
                Q_EMIT call.search->searchFailed(offline);
                Q_EMIT call.search->finished();
            }
        }
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).size(), 0);
        QCOMPARE(notice(), u"There was an error fetching related documents, please try again."_s);
    }

    // A lookup's answer that lacks the catalogue id matched nothing: no id is asked about.
    void lookupAnswersWithoutIdsMatchNothing_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::newRow("catalogue search") << false;
        QTest::newRow("server ids") << true;
    }
    void lookupAnswersWithoutIdsMatchNothing()
    {
        QFETCH(bool, synced);
        setInputSearch(!synced);
        addDocuments(1, synced, true);
        m_presenter->getRecommendedDocuments(RecommenderViewPresenter::SelectedDocuments);
        if (synced) {
            OApiCanonicalDocumentIds ids;
            // The asked id is present but its value is null, which differs from the empty answer
            // used in other tests and must not be taken as a match.
            ids[m_presenter->ofKind(u"canIds"_s).first().ids.first()] = QString();
            m_presenter->answerCanIds(ids);
        } else {
            OApiSearchResult result;
            // One hit whose id was never set: the result list is not empty, yet it offers nothing
            // to collect.
            result.setDocuments({ OApiSearchResultDocument() });
            OApiRequestCatalog *search = m_presenter->ofKind(u"search"_s).first().search;
            Q_EMIT search->searchResult(result);
            Q_EMIT search->finished();
        }
        QCOMPARE(m_presenter->ofKind(u"recommendations"_s).size(), 0);
        // Only the beginning is compared, because the rest of the text names the input and is not
        // what this test is about.
        QVERIFY(notice().startsWith(u"No results based on "_s));
    }

private:
    // Tests call this after init has built the presenter but before they start a run, so the value
    // has to be in place by getRecommendedDocuments.
    static void setInputSearch(bool on)
    {
        Settings::global()->setValue(Settings::Feature_RelatedInputSearch, on);
    }
    // Adds documents to 'All Documents'. The flags choose the lookups open to them: synced gives a
    // server id through the mapper, withMetadata adds the year and author for a search. With
    // neither, a document has only a title and nothing is asked about it.
    void addDocuments(int count, bool synced, bool withMetadata)
    {
        // Static, so ids and titles stay unique over all calls and tests. It also advances for
        // unsynced documents: three synced ones followed by six others use up nine numbers.
        static quint64 nextId = 1000;
        QList<Document::Pointer> documents;
        for (int i = 0; i < count; ++i) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(nextId));
            if (withMetadata) {
                document->setFieldValue(Document::YearField, 2001);
                document->setAuthors({ { u"Ann"_s, u"Lee"_s } });
            }
            documents.append(document);
            if (synced)
                m_mapper.ids.insert(document.data(), nextId);
            ++nextId;
        }
        m_window->filtersModel.allDocumentsFilter()->ascendToGroup()->addDocuments(documents);
    }
    // Gives an empty string when the bar shows nothing, so a missing notice appears as a failed
    // comparison and not as a null access.
    QString notice() const
    {
        return m_window->bar.currentNotification() ? m_window->bar.currentNotification()->text()
                                                   : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalDataStore> m_store;
    std::unique_ptr<CatalogTestWindow> m_window;
    // The presenter keeps working with this object's address, so it is declared before m_presenter
    // and thus destroyed after it.
    FakeMapper m_mapper;
    std::unique_ptr<FakeRecommender> m_presenter;
};

QTEST_MAIN(TestRecommenderViewPresenter)
#include "tst_RecommenderViewPresenter.moc"
