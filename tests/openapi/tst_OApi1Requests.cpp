#include <openapi/OApi1RequestDocuments.h>
#include <openapi/OApi1RequestLibrary.h>
#include <openapi/OApi1RequestProfiles.h>
#include <openapi/OApi1RequestStats.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>

#include <common/webservice/OpenApiStandIn.h>

#include "SignedInStandIn.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace OApi1RequestsTest {

using Pairs = QList<QPair<QString, QString>>;

// Adjacent raw literals join into one JSON text. The tagged, related and authored calls share this
// answer because their result signals carry the same record.
const QByteArray searchResult
    = R"({"total_results": 1, "documents": [{"uuid": "u1", "title": "T", "authors": [],)"
      R"( "publication_outlet": "J", "quillery_url": "x", "year": 2001}]})";
// Answers both calls that change the library; they expect different statuses, 200 for the update
// and 201 for the addition.
const QByteArray idVersion = R"({"document_id": "d-9", "version": 3})";
const QByteArray idVersionList = R"({"document_ids": ["d-1"], "documents": [{"id": "d-1",)"
                                 R"( "version": 1}], "total_results": 1, "current_page": 0,)"
                                 R"( "total_pages": 1, "items_per_page": 20})";
const QByteArray profile
    = R"({"awards": [], "main": {"academic_status_id": "a", "name": "N", "url": "u",)"
      R"( "photo": "p", "last_synced": -1, "profile_id": 7, "joined": 1, "discipline_id": 3,)"
      R"( "discipline_name": "D", "academic_status": "S"}})";
// The top level is an array, unlike the other answers, so the object sent in the "record does not
// read" rows is already the wrong kind of value for this record.
const QByteArray summaries = R"([{"uuid": "u1", "title": "T", "authors": [],)"
                             R"( "publication_outlet": "J", "quillery_url": "x", "year": 2001}])";

// One call of the version-1 classes: how to make and start it, what it must send, and how it
// reports.
struct Call
{
    // Returns a new object that the caller owns; the test body puts it into a unique_ptr.
    std::function<OpenApiRequest *(OAuth2Session *)> make;
    std::function<void(OpenApiRequest *)> start;
    QByteArray verb;
    QString path; // as sent, percent-encoded
    // The expected list must be written in sorted order, "items" before "page", because the test
    // sorts only what was sent.
    Pairs parameters; // query items of a GET, form pairs of a POST; sorted, no access token
    int status; // the expected one
    QByteArray answer; // a reply the call's record reads
    QString record; // the reader's name, in front of its error text
    // Both signals are kept as SIGNAL() text, which lets signals of different classes and argument
    // types share one field. A misspelt name still compiles and shows only at run time, as a spy
    // that records nothing.
    const char *resultSignal;
    const char *failedSignal;
};

template <typename Request> std::function<OpenApiRequest *(OAuth2Session *)> maker()
{
    return [](OAuth2Session *session) { return new Request(session); };
}

// Wraps a call on the concrete class so that it takes the base pointer stored in the table. The
// static_cast is unchecked, so an entry must name the same class for maker and starter. The class
// has to be given explicitly, as it cannot be deduced from a lambda.
template <typename Request>
std::function<void(OpenApiRequest *)> starter(std::function<void(Request *)> start)
{
    return [start](OpenApiRequest *request) { start(static_cast<Request *>(request)); };
}

// Built once, on first use, and shared by the data function and the test body, which look entries
// up by name.
const QHash<QString, Call> &callTable()
{
    using D = OApi1RequestDocuments;
    using L = OApi1RequestLibrary;
    using P = OApi1RequestProfiles;
    using S = OApi1RequestStats;
    // The key becomes the start of the row names, and a repeated key would replace the earlier
    // entry and lose its rows. Zero and false count as real arguments: "authored paged" expects
    // page 0 in the query, and "papers of a discipline" expects upandcoming as "false".
    static const QHash<QString, Call> table = {
        { u"tagged"_s,
            { maker<D>(), starter<D>([](D *r) { r->tagged(u"deep sea"_s); }), "GET",
                u"/oapi/documents/tagged/deep%20sea/"_s, {}, 200, searchResult,
                u"OApiDocumentSearchResult"_s, SIGNAL(taggedResult(OApiDocumentSearchResult)),
                SIGNAL(taggedFailed(ApiError)) } },
        { u"tagged paged"_s,
            { maker<D>(), starter<D>([](D *r) { r->tagged(u"x"_s, 2, 50); }), "GET",
                u"/oapi/documents/tagged/x/"_s, { { u"items"_s, u"50"_s }, { u"page"_s, u"2"_s } },
                200, searchResult, u"OApiDocumentSearchResult"_s,
                SIGNAL(taggedResult(OApiDocumentSearchResult)), SIGNAL(taggedFailed(ApiError)) } },
        { u"related"_s,
            { maker<D>(), starter<D>([](D *r) { r->related(u"c-1"_s); }), "GET",
                u"/oapi/documents/related/c-1/"_s, {}, 200, searchResult,
                u"OApiDocumentSearchResult"_s, SIGNAL(relatedResult(OApiDocumentSearchResult)),
                SIGNAL(relatedFailed(ApiError)) } },
        { u"related paged"_s,
            { maker<D>(), starter<D>([](D *r) { r->related(u"c-1"_s, 1, 5); }), "GET",
                u"/oapi/documents/related/c-1/"_s,
                { { u"items"_s, u"5"_s }, { u"page"_s, u"1"_s } }, 200, searchResult,
                u"OApiDocumentSearchResult"_s, SIGNAL(relatedResult(OApiDocumentSearchResult)),
                SIGNAL(relatedFailed(ApiError)) } },
        // A hostile argument stays one path segment.
        { u"authored"_s,
            { maker<D>(), starter<D>([](D *r) { r->authored(u"\"A/B\" ../?#"_s); }), "GET",
                u"/oapi/documents/authored/%22A%2FB%22%20..%2F%3F%23/"_s, {}, 200, searchResult,
                u"OApiDocumentSearchResult"_s, SIGNAL(authoredResult(OApiDocumentSearchResult)),
                SIGNAL(authoredFailed(ApiError)) } },
        { u"authored paged"_s,
            { maker<D>(), starter<D>([](D *r) { r->authored(u"Smith"_s, 0, 20); }), "GET",
                u"/oapi/documents/authored/Smith/"_s,
                { { u"items"_s, u"20"_s }, { u"page"_s, u"0"_s } }, 200, searchResult,
                u"OApiDocumentSearchResult"_s, SIGNAL(authoredResult(OApiDocumentSearchResult)),
                SIGNAL(authoredFailed(ApiError)) } },
        { u"listDocuments"_s,
            { maker<L>(), starter<L>([](L *r) { r->listDocuments(); }), "GET", u"/oapi/library/"_s,
                {}, 200, idVersionList, u"OApiDocumentIdVersionList"_s,
                SIGNAL(listDocumentsResult(OApiDocumentIdVersionList)),
                SIGNAL(listDocumentsFailed(ApiError)) } },
        { u"listDocuments paged"_s,
            { maker<L>(), starter<L>([](L *r) { r->listDocuments(3, 100); }), "GET",
                u"/oapi/library/"_s, { { u"items"_s, u"100"_s }, { u"page"_s, u"3"_s } }, 200,
                idVersionList, u"OApiDocumentIdVersionList"_s,
                SIGNAL(listDocumentsResult(OApiDocumentIdVersionList)),
                SIGNAL(listDocumentsFailed(ApiError)) } },
        { u"updateDocument"_s,
            { maker<L>(),
                starter<L>([](L *r) { r->updateDocument(u"d-9"_s, u"{ \"isAuthor\": 1}"_s); }),
                "POST", u"/oapi/library/documents/d-9/"_s,
                { { u"document"_s, u"{ \"isAuthor\": 1}"_s } }, 200, idVersion,
                u"OApiDocumentIdVersion"_s, SIGNAL(updateDocumentResult(OApiDocumentIdVersion)),
                SIGNAL(updateDocumentFailed(ApiError)) } },
        { u"addCanonicalDocument"_s,
            { maker<L>(), starter<L>([](L *r) { r->addCanonicalDocument(u"c 1+2"_s); }), "POST",
                u"/oapi/library/documents/"_s, { { u"canonical_id"_s, u"c 1+2"_s } }, 201,
                idVersion, u"OApiDocumentIdVersion"_s,
                SIGNAL(addCanonicalDocumentResult(OApiDocumentIdVersion)),
                SIGNAL(addCanonicalDocumentFailed(ApiError)) } },
        { u"info"_s,
            { maker<P>(), starter<P>([](P *r) { r->info(0); }), "GET", u"/oapi/profiles/info/0/"_s,
                {}, 200, profile, u"OApiProfile"_s, SIGNAL(infoResult(OApiProfile)),
                SIGNAL(infoFailed(ApiError)) } },
        { u"self"_s,
            { maker<P>(), starter<P>([](P *r) { r->self(); }), "GET", u"/oapi/profiles/info/me/"_s,
                {}, 200, profile, u"OApiProfile"_s, SIGNAL(selfResult(OApiProfile)),
                SIGNAL(selfFailed(ApiError)) } },
        { u"papers"_s,
            { maker<S>(), starter<S>([](S *r) { r->papers(); }), "GET", u"/oapi/stats/papers/"_s,
                {}, 200, summaries, u"OApiDocumentSummaryList"_s,
                SIGNAL(papersResult(OApiDocumentSummaryList)), SIGNAL(papersFailed(ApiError)) } },
        { u"papers of a discipline"_s,
            { maker<S>(), starter<S>([](S *r) { r->papers(20, 3, false); }), "GET",
                u"/oapi/stats/papers/"_s,
                { { u"discipline"_s, u"3"_s }, { u"items"_s, u"20"_s },
                    { u"upandcoming"_s, u"false"_s } },
                200, summaries, u"OApiDocumentSummaryList"_s,
                SIGNAL(papersResult(OApiDocumentSummaryList)), SIGNAL(papersFailed(ApiError)) } },
        { u"papers up and coming"_s,
            { maker<S>(), starter<S>([](S *r) { r->papers(5, 1, true); }), "GET",
                u"/oapi/stats/papers/"_s,
                { { u"discipline"_s, u"1"_s }, { u"items"_s, u"5"_s },
                    { u"upandcoming"_s, u"true"_s } },
                200, summaries, u"OApiDocumentSummaryList"_s,
                SIGNAL(papersResult(OApiDocumentSummaryList)), SIGNAL(papersFailed(ApiError)) } },
    };
    return table;
}

// A form body as its pairs, decoded as forms are ("+" is a blank).
Pairs formPairs(const QByteArray &body)
{
    Pairs pairs;
    const QList<QByteArray> fields = body.split('&');
    for (QByteArray field : fields) {
        // Splitting an empty body still yields one empty field; skipping it makes such a body give
        // no pairs.
        if (field.isEmpty())
            continue;
        // This has to precede the percent-decoding, or a real plus sign would turn into a blank:
        // "c+1%2B2" becomes "c 1%2B2" and then "c 1+2", the id that addCanonicalDocument sends.
        field.replace('+', ' ');
        const qsizetype equals = field.indexOf('=');
        // The first equals sign divides name from value, so any later one stays in the value.
        pairs.append({ QUrl::fromPercentEncoding(field.left(equals)),
            QUrl::fromPercentEncoding(equals < 0 ? QByteArray() : field.mid(equals + 1)) });
    }
    return pairs;
}

// Takes its argument by value and sorts that copy, by name and then by value, so that the
// comparison does not depend on the order of sending.
Pairs sorted(Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace OApi1RequestsTest

using namespace OApi1RequestsTest;

class TestOApi1Requests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after every data row, not once per test function.
    void init();
    void cleanup();
    void calls_data();
    void calls();

private:
    std::unique_ptr<SignedInStandIn> m_api;
    OpenApiStandIn *m_service = nullptr;
    InMemoryOAuth2Session *m_session = nullptr;
};

void TestOApi1Requests::init()
{
    m_api = std::make_unique<SignedInStandIn>();
    m_service = &m_api->service;
    m_session = &m_api->session;
}

void TestOApi1Requests::cleanup()
{
    m_service = nullptr;
    m_session = nullptr;
    // Destroying the object resets the client's address. The request is local to the test body and
    // is gone by now, so it does not outlive the session it was given.
    m_api.reset();
}

// Every call against each kind of answer: its record (the result signal), another success
// status than the expected one, a body its record does not read, a missing path and a server
// failure (the failure signal, with the kind the client gives).
void TestOApi1Requests::calls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status"); // 0: the call's expected status
    QTest::addColumn<QByteArray>("body"); // empty: the call's own answer
    QTest::addColumn<bool>("succeeds"); // the result signal; else the failure signal
    QTest::addColumn<int>("failure");
    // What the error's debug message must begin with. The rows with an unreadable record give the
    // record's name and a full stop, such as "OApiProfile.".
    QTest::addColumn<QString>("messageStart");

    QStringList names = callTable().keys();
    // The order of a QHash can change between runs; sorting keeps the rows in a stable order.
    names.sort();
    for (const QString &name : std::as_const(names)) {
        // On a const QHash the brackets return a copy, which this reference keeps alive. An
        // unknown name would give an empty Call instead of an error.
        const Call &call = callTable()[name];
        const QByteArray row = name.toUtf8();
        QTest::newRow((row + ", answered").constData())
            << name << 0 << QByteArray() << true << 0 << QString();
        // Picks the success status that the call does not expect: 201 for a call expecting 200,
        // and 200 for addCanonicalDocument, which expects 201. The body is still the readable one,
        // so the status alone must cause the failure.
        QTest::newRow((row + ", another status").constData())
            << name << (call.status == 200 ? 201 : 200) << QByteArray() << false
            << int(ApiError::UNKNOWN) << QString();
        // The reverse case: the status is the expected one and only the body is wrong, so the
        // failure has to come from the record's reader.
        QTest::newRow((row + ", record does not read").constData())
            << name << 0 << QByteArray(R"({"unexpected": true})") << false
            << int(ApiError::CLIENTPARSEFAILED) << call.record + u'.';
        QTest::newRow((row + ", no such path").constData())
            << name << 404 << QByteArray(R"({"error": "gone"})") << false
            << int(ApiError::INVALIDURI) << QString();
        // Gives the same error kind as an unexpected success status, but for a GET it also sets
        // off the repeated sending that the test body counts.
        QTest::newRow((row + ", server failure").constData())
            << name << 500 << QByteArray(R"({"error": "x"})") << false << int(ApiError::UNKNOWN)
            << QString();
    }
}

void TestOApi1Requests::calls()
{
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, succeeds);
    QFETCH(int, failure);
    QFETCH(QString, messageStart);
    const Call &spec = callTable()[call];

    // The answer must be in place before the call starts. The row's 0 and empty body are replaced
    // here by the call's own status and answer.
    m_service->answer(spec.verb, spec.path,
        OpenApiStandIn::json(body.isEmpty() ? spec.answer : body, status ? status : spec.status));
    std::unique_ptr<OpenApiRequest> request(spec.make(m_session));
    // The spies are attached before the start so that no signal is missed, and declared after the
    // request so that they are destroyed before it.
    QSignalSpy results(request.get(), spec.resultSignal);
    QSignalSpy failures(request.get(), spec.failedSignal);
    QSignalSpy finished(request.get(), &OpenApiRequest::finished);
    spec.start(request.get());
    // Runs the event loop until the signal arrives. wait() counts only signals emitted while it
    // waits, so this relies on the request finishing after start() has returned. The ten seconds
    // also have to cover the repeated tries.
    QVERIFY(finished.wait(10000));

    // The token renewals are not in this list: a first try and five repeats make the six expected
    // below. A failed POST is sent once and not repeated.
    const QList<RecordedRequest> sent = m_service->apiRequests();
    // A reading call that the server fails goes again after each of five token renewals.
    QCOMPARE(sent.size(), status == 500 && spec.verb == "GET" ? 6 : 1);
    const RecordedRequest &asked = sent.last(); // the last carries the token renewed last
    QCOMPARE(asked.method, spec.verb);
    QCOMPARE(asked.path, spec.path);
    // The token travels last among the query items, also for a POST.
    QVERIFY(!asked.queryItems.isEmpty());
    QCOMPARE(asked.queryItems.last().first, u"access_token"_s);
    // Compared with the token the session holds now; after renewals that is no longer the one the
    // first request carried.
    QCOMPARE(asked.queryItems.last().second, m_session->accessToken());
    // Drops the access token, checked just above, since the table's parameters leave it out.
    Pairs parameters = asked.queryItems.mid(0, asked.queryItems.size() - 1);
    if (spec.verb == "POST") {
        // A POST must carry its parameters in the form body, with nothing but the token in the
        // address.
        QVERIFY(parameters.isEmpty());
        QCOMPARE(asked.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        parameters = formPairs(asked.body);
    }
    QCOMPARE(sorted(parameters), spec.parameters);

    if (succeeds) {
        QCOMPARE(results.size(), 1);
        QCOMPARE(failures.size(), 0);
    } else {
        // Exactly one of the two signals may be emitted, and once: a failure that was repeated
        // five times is still reported a single time.
        QCOMPARE(results.size(), 0);
        QCOMPARE(failures.size(), 1);
        // The first argument of the first emission. The size check above returns from the test
        // when the list is empty, so first() has an element to read.
        const auto error = failures.first().first().value<ApiError>();
        QCOMPARE(int(error.errorType()), failure);
        QVERIFY2(error.debugMessage().startsWith(messageStart), qPrintable(error.debugMessage()));
    }
    // Checked last, so that a second finished signal emitted during the wait would be noticed.
    QCOMPARE(finished.size(), 1);
}

// The core application it creates provides the event loop that the network traffic and wait()
// depend on.
QTEST_GUILESS_MAIN(TestOApi1Requests)
#include "tst_OApi1Requests.moc"
