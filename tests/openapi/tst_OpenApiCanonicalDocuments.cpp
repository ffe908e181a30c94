#include <openapi/OpenApiCanonicalDocumentsAdder.h>
#include <openapi/OpenApiCanonicalDocumentsFetcher.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>

#include <common/webservice/OpenApiStandIn.h>

#include "SignedInStandIn.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace OpenApiCanonicalDocumentsTest {

// A JSON array in pieces that the compiler joins. The discipline search gets it as it is, the
// author search gets it inside an object. "u1" and "u2" occur just as ids, so a test can replace
// them to tell two answers apart.
const QByteArray twoSummaries
    = R"([{"uuid": "u1", "title": "First", "authors": [{"forename": "Bo", "surname": "Chen"}],)"
      R"( "publication_outlet": "J", "quillery_url": "x", "year": 2001},)"
      R"( {"uuid": "u2", "title": "Second", "authors": [], "publication_outlet": "J",)"
      R"( "quillery_url": "x", "year": 2002}])";

QString queryItem(const RecordedRequest &request, const QString &name)
{
    for (const auto &item : request.queryItems) {
        if (item.first == name)
            return item.second;
    }
    return u"<none>"_s;
}

// Keeps the order of the documents, so comparing the result checks the order as well.
QStringList ids(const QList<CanonicalDocument> &documents)
{
    QStringList list;
    for (const CanonicalDocument &document : documents)
        list.append(document.id());
    return list;
}

} // namespace OpenApiCanonicalDocumentsTest

using namespace OpenApiCanonicalDocumentsTest;

class TestOpenApiCanonicalDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void configure_data();
    void configure();
    void authorQueryDoesNotChangeTheNames();
    void authorNames_data();
    void authorNames();
    void fetchByDiscipline();
    void fetchByAuthor();
    void failedAndUnconfiguredFetches();
    void aNewFetchDropsTheOneUnderWay_data();
    void aNewFetchDropsTheOneUnderWay();
    void adderCounts();
    void myPublicationsWaitForTheUpdate_data();
    void myPublicationsWaitForTheUpdate();
    void anAddKeepsTheFolderItStartedWith();
    void anAddAnsweredWithoutItsIdIsNotMarked();

private:
    // Owns the service and the session; the two plain pointers below point into it and are valid
    // from init() to cleanup().
    std::unique_ptr<SignedInStandIn> m_api;
    OpenApiStandIn *m_service = nullptr;
    InMemoryOAuth2Session *m_session = nullptr;
};

void TestOpenApiCanonicalDocuments::init()
{
    m_api = std::make_unique<SignedInStandIn>();
    m_service = &m_api->service;
    m_session = &m_api->session;
}

void TestOpenApiCanonicalDocuments::cleanup()
{
    // Both pointers refer to members of the object that reset() destroys.
    m_service = nullptr;
    m_session = nullptr;
    m_api.reset();
}

void TestOpenApiCanonicalDocuments::configure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("configuration"); // afterwards, on a fresh fetcher
    // The exact warning expected with a refusal; empty if the text is accepted.
    QTest::addColumn<QString>("warning");
    QTest::newRow("discipline") << u"discipline-id:12"_s << true << u"discipline-id:12"_s
                                << QString();
    QTest::newRow("discipline 0") << u"discipline-id:0"_s << false << QString()
                                  << u"Discpline Id should be >= 1"_s;
    // Text that is not a number is refused with the same message as 0.
    QTest::newRow("discipline not a number")
        << u"discipline-id:abc"_s << false << QString() << u"Discpline Id should be >= 1"_s;
    QTest::newRow("names") << u"author-name:Ann Lee"_s << true << u"author-name:Ann Lee"_s
                           << QString();
    // Only the first colon separates key and value; later ones belong to the names.
    QTest::newRow("names keep further colons") << u"author-name:Ann Lee: Bo Chen"_s << true
                                               << u"author-name:Ann Lee: Bo Chen"_s << QString();
    QTest::newRow("empty names") << u"author-name:"_s << false << QString()
                                 << u"Author name can't be empty"_s;
    // A query is accepted, but configuration() reports the names, and a fresh fetcher has none.
    // The result is the bare key "author-name:".
    QTest::newRow("query on a fresh fetcher")
        << u"author-query:\"X\""_s << true << u"author-name:"_s << QString();
    QTest::newRow("empty query") << u"author-query:"_s << false << QString()
                                 << u"Author query can't be empty"_s;
    QTest::newRow("no colon") << u"discipline-id"_s << false << QString()
                              << u"Invalid configuration format \"discipline-id\""_s;
    // Keys are case-sensitive: "discipline-id" would be accepted here.
    QTest::newRow("unknown key") << u"Discipline-Id:3"_s << false << QString()
                                 << u"Invalid search type \"Discipline-Id\""_s;
}

void TestOpenApiCanonicalDocuments::configure()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, configuration);
    QFETCH(QString, warning);
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    // Has to come before the call that warns. It covers one message, and the test fails if that
    // message never comes, so it is repeated before the second configure().
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QCOMPARE(fetcher.configure(text), accepted);
    QCOMPARE(fetcher.configuration(), configuration);

    // A refused text keeps the search in force.
    QVERIFY(fetcher.setSearchByDisciplineId(5));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    fetcher.configure(text);
    // For "discipline-id:0" the search stays "discipline-id:5". For "author-query:\"X\"" the
    // discipline is given up and the result is "author-name:", as in the fresh case.
    QCOMPARE(fetcher.configuration(), accepted ? configuration : u"discipline-id:5"_s);
}

// Names and query are held apart: setting a query replaces what authorQuery() gives, while
// configuration() goes on reporting the names. The value again starts after the first colon, so
// AU:"X" keeps its own.
void TestOpenApiCanonicalDocuments::authorQueryDoesNotChangeTheNames()
{
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QVERIFY(fetcher.configure(u"author-name:John Smith"_s));
    QVERIFY(fetcher.configure(u"author-query:AU:\"X\""_s));
    QCOMPARE(fetcher.authorQuery(), u"AU:\"X\""_s);
    QCOMPARE(fetcher.configuration(), u"author-name:John Smith"_s);
}

// Each name is put in upper case and quoted, joined by OR with a short form made of the forename
// initials and the surname. Several names are joined by AND. A single word has no short form and
// so no brackets.
void TestOpenApiCanonicalDocuments::authorNames_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("query");
    QTest::newRow("full name") << u"John Smith"_s << u"(\"JOHN SMITH\" OR \"J SMITH\")"_s;
    QTest::newRow("surname only") << u"Smith"_s << u"\"SMITH\""_s;
    // The full form keeps the dots and blanks; the short form draws the three initials together as
    // "KLM".
    QTest::newRow("initials") << u"K. L. M. Norden"_s
                              << u"(\"K. L. M. NORDEN\" OR \"KLM NORDEN\")"_s;
    QTest::newRow("two people") << u"Ann Lee; Bo Chen"_s
                                << u"(\"ANN LEE\" OR \"A LEE\") AND (\"BO CHEN\" OR \"B CHEN\")"_s;
    // Splitting at the commas and the colon gives " ann lee ", an empty piece, a blank and "bo ".
    // Trimming leaves two names, and the empty pieces must not add an empty term to the query.
    QTest::newRow("blanks around and empty pieces")
        << u" ann lee ,, :bo "_s << u"(\"ANN LEE\" OR \"A LEE\") AND \"BO\""_s;
    // Names that come to nothing are still accepted by setSearchByAuthorNames(), with an empty
    // query. This differs from configure(), which refuses an empty value.
    QTest::newRow("separators only") << u",,,"_s << QString();
}

void TestOpenApiCanonicalDocuments::authorNames()
{
    QFETCH(QString, names);
    QFETCH(QString, query);
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QVERIFY(fetcher.setSearchByAuthorNames(names));
    QCOMPARE(fetcher.authorQuery(), query);
    // The configuration keeps the names as typed, including case, blanks and separators, not the
    // form made for the query.
    QCOMPARE(fetcher.configuration(), u"author-name:"_s + names);
}

void TestOpenApiCanonicalDocuments::fetchByDiscipline()
{
    m_service->answer("GET", u"/oapi/stats/papers/"_s, OpenApiStandIn::json(twoSummaries));
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QVERIFY(fetcher.configure(u"discipline-id:12"_s));
    QSignalSpy fetched(&fetcher, &CanonicalDocumentsFetcher::documentsFetched);
    QSignalSpy done(&fetcher, &CanonicalDocumentsFetcher::done);
    fetcher.fetchDocuments();
    // True as soon as fetchDocuments() returns, before the event loop has run.
    QVERIFY(fetcher.isFetching());
    QVERIFY(done.wait(5000));
    QVERIFY(!fetcher.isFetching());
    QCOMPARE(fetched.size(), 1);
    const auto documents = fetched.first().first().value<QList<CanonicalDocument>>();
    QCOMPARE(ids(documents), (QStringList { u"u1"_s, u"u2"_s }));
    // An author is a list of forename and surname, in that order.
    QCOMPARE(
        documents.first().metadata()->authors(), (QList<QStringList> { { u"Bo"_s, u"Chen"_s } }));

    const QList<RecordedRequest> sent = m_service->apiRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(queryItem(sent.first(), u"items"_s), u"20"_s);
    QCOMPARE(queryItem(sent.first(), u"discipline"_s), u"12"_s);
    QCOMPARE(queryItem(sent.first(), u"upandcoming"_s), u"false"_s);
    // The first page is asked for without a page number.
    QCOMPARE(queryItem(sent.first(), u"page"_s), u"<none>"_s);
}

void TestOpenApiCanonicalDocuments::fetchByAuthor()
{
    // The query is part of the path, so the answer is registered with a wildcard. The list comes
    // inside an object here, unlike the bare array of the discipline search.
    m_service->answer("GET", u"/oapi/documents/authored/*"_s,
        OpenApiStandIn::json(R"({"total_results": 2, "documents": )" + twoSummaries + '}'));
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QVERIFY(fetcher.setSearchByAuthorNames(u"Bo Chen"_s));
    QSignalSpy fetched(&fetcher, &CanonicalDocumentsFetcher::documentsFetched);
    QSignalSpy done(&fetcher, &CanonicalDocumentsFetcher::done);
    fetcher.fetchDocuments();
    QVERIFY(done.wait(5000));
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(ids(fetched.first().first().value<QList<CanonicalDocument>>()),
        (QStringList { u"u1"_s, u"u2"_s }));
    const QList<RecordedRequest> sent = m_service->apiRequests();
    QCOMPARE(sent.size(), 1);
    // The query (\"BO CHEN\" OR \"B CHEN\") as one path segment: brackets become %28 and %29,
    // quotes %22 and blanks %20.
    QCOMPARE(sent.first().path,
        u"/oapi/documents/authored/%28%22BO%20CHEN%22%20OR%20%22B%20CHEN%22%29/"_s);
    QCOMPARE(sent.first().queryItems.size(), 1); // the access token alone: the first page
}

void TestOpenApiCanonicalDocuments::failedAndUnconfiguredFetches()
{
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QSignalSpy failed(&fetcher, &CanonicalDocumentsFetcher::documentsFetchFailed);
    QSignalSpy done(&fetcher, &CanonicalDocumentsFetcher::done);
    // Without a search the fetch fails inside the call: both signals have been emitted when it
    // returns, and no request is sent. Waiting here would miss them.
    fetcher.fetchDocuments();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(done.size(), 1);
    QVERIFY(!fetcher.isFetching());
    QVERIFY(m_service->apiRequests().isEmpty());

    m_service->answer("GET", u"/oapi/stats/papers/"_s, OpenApiStandIn::error(500, "down"));
    QVERIFY(fetcher.setSearchByDisciplineId(3));
    fetcher.fetchDocuments();
    QVERIFY(done.wait(5000));
    // The spies still hold the failure from the unconfigured fetch, so the refused request brings
    // both counts to 2.
    QCOMPARE(failed.size(), 2);
    QCOMPARE(done.size(), 2);
    QVERIFY(!fetcher.isFetching());
}

// The first search is answered late, or fails late; only the second one's outcome comes.
void TestOpenApiCanonicalDocuments::aNewFetchDropsTheOneUnderWay_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::newRow("late answer") << 200;
    QTest::newRow("late failure") << 500;
}

void TestOpenApiCanonicalDocuments::aNewFetchDropsTheOneUnderWay()
{
    QFETCH(int, firstStatus);
    StandInReply late = OpenApiStandIn::json(twoSummaries, firstStatus);
    // Late enough for the second search to be answered first, and well within the 800 ms wait at
    // the end.
    late.delayMs = 400;
    m_service->answer("GET", u"/oapi/stats/papers/"_s, late);
    // Other ids for the second search, so that the documents received show which answer they came
    // from.
    const QByteArray mine = QByteArray(twoSummaries).replace("u1", "a1").replace("u2", "a2");
    m_service->answer("GET", u"/oapi/documents/authored/*"_s,
        OpenApiStandIn::json(R"({"total_results": 2, "documents": )" + mine + '}'));
    OpenApiCanonicalDocumentsFetcher fetcher(m_session);
    QSignalSpy fetched(&fetcher, &CanonicalDocumentsFetcher::documentsFetched);
    QSignalSpy failed(&fetcher, &CanonicalDocumentsFetcher::documentsFetchFailed);
    QVERIFY(fetcher.setSearchByDisciplineId(12));
    fetcher.fetchDocuments();
    // The first request has to reach the service before the second search starts, or there would
    // be no request under way to drop.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->apiRequests().size(), 1, 5000);
    QVERIFY(fetcher.setSearchByAuthorNames(u"Ann Lee"_s));
    fetcher.fetchDocuments();
    QVERIFY(fetched.wait(5000));
    // The fetcher is idle after the second answer, whatever becomes of the first request.
    QVERIFY(!fetcher.isFetching());
    QTest::qWait(800); // the first search's answer is due by now
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(ids(fetched.first().first().value<QList<CanonicalDocument>>()),
        (QStringList { u"a1"_s, u"a2"_s }));
}

// Three documents, one refused by the service: done() comes once, with the third outcome.
void TestOpenApiCanonicalDocuments::adderCounts()
{
    // The answer depends on the request: the body of an add holds the document's id, so the
    // document named "refused" gets a 403 and the others are created.
    m_service->service().route(
        "POST", u"/oapi/library/documents/"_s, [](const RecordedRequest &request) {
            if (request.body.contains("refused"))
                return OpenApiStandIn::error(403, "no");
            return OpenApiStandIn::json(R"({"document_id": "d-1", "version": 1})", 201);
        });
    OpenApiCanonicalDocumentsAdder adder(m_session);
    QVERIFY(adder.isReady());
    QSignalSpy done(&adder, &CanonicalDocumentsAdder::done);
    adder.addDocuments({ CanonicalDocument(u"c1"_s), CanonicalDocument(u"refused"_s),
        CanonicalDocument(u"c3"_s) });
    // The count and the busy state are set within addDocuments(), before any answer can arrive.
    QCOMPARE(adder.requestedCount(), 3);
    QVERIFY(!adder.isReady());
    QVERIFY(done.wait(5000));
    QTRY_COMPARE(adder.succeededCount() + adder.failedCount(), 3);
    QCOMPARE(done.size(), 1);
    QCOMPARE(adder.succeededCount(), 2);
    QCOMPARE(adder.failedCount(), 1);
    // A failed document is kept as a whole, so a caller can show it or try it again.
    QCOMPARE(ids(adder.failedDocuments()), QStringList { u"refused"_s });
    QVERIFY(adder.isReady());
    QCOMPARE(m_service->apiRequests().size(), 3);

    // The next adds start a new list of failures.
    adder.addDocument(CanonicalDocument(u"c4"_s));
    // Checked before the answer comes: the list is emptied when the new add starts, not when it
    // ends.
    QVERIFY(adder.failedDocuments().isEmpty());
    QVERIFY(done.wait(5000));
    QVERIFY(adder.failedDocuments().isEmpty());
}

// Both rows add the document successfully; they differ in the answer to the update that follows.
void TestOpenApiCanonicalDocuments::myPublicationsWaitForTheUpdate_data()
{
    QTest::addColumn<int>("updateStatus");
    QTest::addColumn<bool>("success");
    QTest::newRow("update answered") << 200 << true;
    QTest::newRow("update refused") << 500 << false;
}

void TestOpenApiCanonicalDocuments::myPublicationsWaitForTheUpdate()
{
    QFETCH(int, updateStatus);
    QFETCH(bool, success);
    m_service->answer("POST", u"/oapi/library/documents/"_s,
        OpenApiStandIn::json(R"({"document_id": "d-7", "version": 1})", 201));
    // The path holds the "document_id" from the answer to the add, which is how the adder knows
    // where to send the update.
    m_service->answer("POST", u"/oapi/library/documents/d-7/"_s,
        OpenApiStandIn::json(R"({"document_id": "d-7", "version": 2})", updateStatus));
    OpenApiCanonicalDocumentsAdder adder(m_session);
    // This turns an add into two steps: a POST that creates the document and, after a delay, a
    // POST to the document's own path that marks it.
    adder.setDestinationFolder(OpenApiCanonicalDocumentsAdder::MyPublications);
    QSignalSpy done(&adder, &CanonicalDocumentsAdder::done);
    QElapsedTimer clock;
    clock.start();
    adder.addDocument(CanonicalDocument(u"c1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->apiRequests().size(), 1, 5000);
    // Long enough for the answer to the add to arrive, yet short of the delay before the update.
    QTest::qWait(300);
    // Added, but nothing counted until the update has answered.
    QCOMPARE(adder.succeededCount() + adder.failedCount(), 0);
    QVERIFY(done.wait(5000));
    // Measured from before the add, this shows that the update is held back for about a second and
    // not sent at once.
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(adder.succeededCount(), success ? 1 : 0);
    // A refused update makes the document count as failed, although it is in the library by then.
    QCOMPARE(adder.failedCount(), success ? 0 : 1);
    const QList<RecordedRequest> sent = m_service->apiRequests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).path, u"/oapi/library/documents/d-7/"_s);
    // In a form body "+" stands for a blank. It is replaced before the percent signs are decoded,
    // as a real plus sign, sent as %2B, would otherwise be turned into a blank too.
    QCOMPARE(QUrl::fromPercentEncoding(QByteArray(sent.at(1).body).replace('+', ' ')),
        u"document={ \"isAuthor\": 1}"_s);
}

// The wizard points the adder at My Publications while a popular paper's add is under way: the
// paper stays in the library alone.
void TestOpenApiCanonicalDocuments::anAddKeepsTheFolderItStartedWith()
{
    m_service->answer("POST", u"/oapi/library/documents/"_s,
        OpenApiStandIn::json(R"({"document_id": "d-7", "version": 1})", 201));
    OpenApiCanonicalDocumentsAdder adder(m_session);
    QSignalSpy done(&adder, &CanonicalDocumentsAdder::done);
    adder.addDocument(CanonicalDocument(u"c1"_s));
    // No event loop has run since addDocument(), so the add is still unanswered. The folder must
    // be fixed per add when it starts, not read when the answer arrives.
    adder.setDestinationFolder(OpenApiCanonicalDocumentsAdder::MyPublications);
    QVERIFY(done.wait(5000));
    QCOMPARE(adder.succeededCount(), 1);
    QTest::qWait(1300); // past the delay before the mark as own publication
    // The add alone. A mark would have been a second request, to /oapi/library/documents/d-7/.
    QCOMPARE(m_service->apiRequests().size(), 1);
}

// The mark as own publication goes to the document's own path: without the id the answer should
// have held, it would go to the path that adds documents.
void TestOpenApiCanonicalDocuments::anAddAnsweredWithoutItsIdIsNotMarked()
{
    // Created according to its status, but the body has no "document_id".
    m_service->answer(
        "POST", u"/oapi/library/documents/"_s, OpenApiStandIn::json(R"({"version": 1})", 201));
    OpenApiCanonicalDocumentsAdder adder(m_session);
    adder.setDestinationFolder(OpenApiCanonicalDocumentsAdder::MyPublications);
    QSignalSpy done(&adder, &CanonicalDocumentsAdder::done);
    adder.addDocument(CanonicalDocument(u"c1"_s));
    QVERIFY(done.wait(5000));
    // Without an id the document can't be marked, so it counts as failed in spite of the 201.
    QCOMPARE(adder.failedCount(), 1);
    QCOMPARE(adder.failedDocuments().size(), 1);
    QTest::qWait(1300); // past the delay before the mark as own publication
    QCOMPARE(m_service->apiRequests().size(), 1);
    // Checked after the wait, so that a late second done() for the same document would show.
    QCOMPARE(done.size(), 1);
}

// Runs with a QCoreApplication, so these tests need no display. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOpenApiCanonicalDocuments)
#include "tst_OpenApiCanonicalDocuments.moc"
