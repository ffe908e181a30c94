/*
 * Drives the API request classes over real loopback connections and checks both the request that
 * goes out and the signal that comes back. A table row holds a closure that starts one call
 * together with the request and signals expected of it, and a single test body runs all those
 * rows. Separate tests cover where enrichment requests go and how a downloaded file is reported.
 * The server address and the enrichments endpoint are process-wide state, so a test sets them
 * before it starts a request and cleanup() resets them after each row.
 */
#include <openapi/OApiRequestCatalog.h>
#include <openapi/OApiRequestDocument.h>
#include <openapi/OApiRequestEnrichments.h>
#include <openapi/OApiRequestEvents.h>
#include <openapi/OApiRequestRecommendations.h>
#include <openapi/OApiRequestStyles.h>
#include <openapi/OpenApiEnrichmentsRequest.h>
#include <openapi/OpenApiFetchFile.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <OApiRecordSamples.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Pairs = QList<QPair<QString, QString>>;
using Starter = std::function<OpenApiRequest *(OAuth2Session *)>;

// Looks up sample JSON by the record's class name. A name that is not in the table gives an empty
// byte array, not an error.
QByteArray sample(const QString &record)
{
// The stringised type name becomes the key, so the names in the "record" column must match the
// class names exactly.
#define OAPI_SAMPLE(T, json) { QStringLiteral(#T), QByteArray(json) },
    // Built on the first call and then kept, as many rows and both passes of calls() ask for
    // samples.
    static const QHash<QString, QByteArray> samples { OAPI_RECORD_SAMPLES(OAPI_SAMPLE) };
#undef OAPI_SAMPLE
    return samples.value(record);
}

// Takes a copy, so the caller's list keeps its order. Sorting both sides makes a comparison ignore
// the order of the parameters but still count duplicates.
Pairs sorted(Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Drops the token from a copy of the query, so that rows need to list just a call's own
// parameters; calls() checks the token separately.
Pairs withoutToken(Pairs pairs)
{
    pairs.removeIf([](const auto &item) { return item.first == u"access_token"_s; });
    return pairs;
}

// Decodes a form body into name and value pairs. Decoding comes after the splitting, so an encoded
// '&' or '=' stays inside its value: "ids=X%2CY%2CZ" gives ("ids", "X,Y,Z"). A '+' is left as it
// is, not turned into a blank.
Pairs formPairs(const QByteArray &body)
{
    Pairs pairs;
    // Splitting an empty array yields one empty field, which would turn into a pair of empty
    // strings.
    if (body.isEmpty())
        return pairs;
    const QByteArrayList fields = body.split('&');
    for (const QByteArray &field : fields) {
        const qsizetype equals = field.indexOf('=');
        pairs.append({ QUrl::fromPercentEncoding(field.left(equals)),
            QUrl::fromPercentEncoding(field.mid(equals + 1)) });
    }
    return pairs;
}

// Hides the request class, the slot and its arguments behind one function type, so that rows for
// different classes fit in the same column.
template <typename Call, typename Slot, typename... Args> Starter starter(Slot slot, Args... args)
{
    // The arguments are captured by value because the closure runs in calls(), after the locals of
    // calls_data() are gone.
    return [slot, args...](OAuth2Session *session) {
        auto *call = new Call(session);
        (call->*slot)(args...);
        // The call has already been started here, and the receiver of the pointer has to delete
        // it.
        return call;
    };
}

// Builds the argument of the events call from the same JSON the row expects as its body, so the
// row passes only if reading and writing lose nothing. The ok flag and the error text are not
// looked at.
OApiEventList sampleEvents()
{
    bool ok = false;
    QString error;
    return OApiEventList::fromQVariant(
        QJsonDocument::fromJson(sample(u"OApiEventList"_s)).toVariant(), &ok, error);
}

void pointAt(const OpenApiStandIn &service)
{
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
}

} // namespace

// QtTest stores column values through the metatype system. The macro specialises a Qt template in
// the global namespace and therefore stands after the unnamed one.
Q_DECLARE_METATYPE(Starter)
Q_DECLARE_METATYPE(StandInReply)

class TestOApiCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest recognises this slot by its name and runs it after each row, also after a failed one.
    void cleanup();
    // The _data suffix pairs this slot with calls(): it fills the table first, then calls() runs
    // once per row.
    void calls_data();
    void calls();
    void enrichmentsEndpoint_data();
    void enrichmentsEndpoint();
    void fetchFile_data();
    void fetchFile();
};

void TestOApiCalls::cleanup()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    Settings::global()->remove(Settings::Debug_EnrichmentsServiceEndpoint);
}

// Each call: what it sends, which record it reads and through which signals it reports. Every
// call is made twice: answered with a sample of its record, then with an answer that does not
// read (or, for a call that reads nothing, a server failure).
void TestOApiCalls::calls_data()
{
    QTest::addColumn<Starter>("start");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Pairs>("query"); // besides the access token
    // Decoded pairs. When this is empty, calls() compares the body with rawBody instead.
    QTest::addColumn<Pairs>("form");
    // Compared as JSON if the content type is JSON, otherwise byte for byte; the GET rows thus
    // check that no body is sent.
    QTest::addColumn<QByteArray>("rawBody");
    QTest::addColumn<QByteArray>("contentType");
    // Also the status of the unreadable answer when a record is expected, so that the failure
    // comes from the content and not from the status.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("record"); // empty: nothing read
    // The signals are named by text because their argument types differ from row to row, which
    // rules out a common pointer type.
    QTest::addColumn<QByteArray>("resultSignal");
    QTest::addColumn<QByteArray>("failedSignal");

    using S = OApiRequestStyles;
    using R = OApiRequestRecommendations;
    using D = OApiRequestDocument;
    using C = OApiRequestCatalog;
    using V = OApiRequestEvents;
    using E = OApiRequestEnrichments;
    const QByteArray form = "application/x-www-form-urlencoded";

    QTest::newRow("styles filter")
        << starter<S>(&S::filter, u"a,b"_s) << QByteArray("GET") << "/styles/"
        << Pairs { { u"filter"_s, u"a,b"_s } } << Pairs() << QByteArray() << QByteArray() << 200
        << "OApiStylesFilterResult" << QByteArray(SIGNAL(filterResult(OApiStylesFilterResult)))
        << QByteArray(SIGNAL(filterFailed(ApiError)));
    // An empty filter is still sent as a parameter with an empty value, not left out.
    QTest::newRow("styles filter, empty")
        << starter<S>(&S::filter, QString()) << QByteArray("GET") << "/styles/"
        << Pairs { { u"filter"_s, QString() } } << Pairs() << QByteArray() << QByteArray() << 200
        << "OApiStylesFilterResult" << QByteArray(SIGNAL(filterResult(OApiStylesFilterResult)))
        << QByteArray(SIGNAL(filterFailed(ApiError)));
    // The blanks and the '&' have to be encoded in the URL; a bare '&' would split the text into
    // two query items. qOverload picks one of the two search() slots.
    QTest::newRow("styles search")
        << starter<S>(qOverload<const QString &>(&S::search), u"nature & co"_s) << QByteArray("GET")
        << "/styles/search/" << Pairs { { u"query"_s, u"nature & co"_s } } << Pairs()
        << QByteArray() << QByteArray() << 200 << "OApiStylesSearchResult"
        << QByteArray(SIGNAL(searchResult(OApiStylesSearchResult)))
        << QByteArray(SIGNAL(searchFailed(ApiError)));
    // The numbers are offset, then limit: 20 and 5 must arrive as offset=20 and limit=5.
    QTest::newRow("styles search, paged")
        << starter<S>(qOverload<const QString &, qint32, qint32>(&S::search), u"apa"_s, 20, 5)
        << QByteArray("GET") << "/styles/search/"
        << Pairs { { u"query"_s, u"apa"_s }, { u"offset"_s, u"20"_s }, { u"limit"_s, u"5"_s } }
        << Pairs() << QByteArray() << QByteArray() << 200 << "OApiStylesSearchResult"
        << QByteArray(SIGNAL(searchResult(OApiStylesSearchResult)))
        << QByteArray(SIGNAL(searchFailed(ApiError)));
    // The list travels as one form field joined with commas, not as a repeated field.
    QTest::newRow("recommendations")
        << starter<R>(&R::documents, R::IdsList { u"X"_s, u"Y"_s, u"Z"_s }) << QByteArray("POST")
        << "/recommendations/documents/" << Pairs() << Pairs { { u"ids"_s, u"X,Y,Z"_s } }
        << QByteArray() << form << 200 << "OApiRecommendationsResult"
        << QByteArray(SIGNAL(documentsResult(OApiRecommendationsResult)))
        << QByteArray(SIGNAL(documentsFailed(ApiError)));
    QTest::newRow("canonical ids")
        << starter<D>(&D::canonicalIds, D::IdsList { u"doi:1"_s, u"pmid:2"_s })
        << QByteArray("POST") << "/document/canonical_ids/" << Pairs()
        << Pairs { { u"ids"_s, u"doi:1,pmid:2"_s } } << QByteArray() << form << 200
        << "OApiCanonicalDocumentIds"
        << QByteArray(SIGNAL(canonicalIdsResult(OApiCanonicalDocumentIds)))
        << QByteArray(SIGNAL(canonicalIdsFailed(ApiError)));
    QTest::newRow("documents") << starter<D>(&D::documents, D::Canonical_IdList { u"A"_s, u"B"_s })
                               << QByteArray("GET") << "/document/canonical/A,B/" << Pairs()
                               << Pairs() << QByteArray() << QByteArray() << 200
                               << "OApiCanonicalDocuments"
                               << QByteArray(SIGNAL(documentsResult(OApiCanonicalDocuments)))
                               << QByteArray(SIGNAL(documentsFailed(ApiError)));
    // With no ids the path keeps an empty segment, hence the double slash, and the request is
    // still sent.
    QTest::newRow("documents, none")
        << starter<D>(&D::documents, D::Canonical_IdList()) << QByteArray("GET")
        << "/document/canonical//" << Pairs() << Pairs() << QByteArray() << QByteArray() << 200
        << "OApiCanonicalDocuments" << QByteArray(SIGNAL(documentsResult(OApiCanonicalDocuments)))
        << QByteArray(SIGNAL(documentsFailed(ApiError)));
    // The slash inside the id has to go out as %2F; unencoded it would add a path segment.
    QTest::newRow("one document") << starter<D>(&D::oneDocument, u"a/b"_s) << QByteArray("GET")
                                  << "/document/canonical/a%2Fb/" << Pairs() << Pairs()
                                  << QByteArray() << QByteArray() << 200 << "OApiCanonicalDocument"
                                  << QByteArray(SIGNAL(oneDocumentResult(OApiCanonicalDocument)))
                                  << QByteArray(SIGNAL(oneDocumentFailed(ApiError)));
    // Here the limit comes before the offset, the reverse of the paged styles search: 25 is the
    // limit and 50 the offset.
    QTest::newRow("catalog search")
        << starter<C>(&C::search, u"graphene"_s, 25, 50) << QByteArray("GET") << "/catalog/"
        << Pairs { { u"query"_s, u"graphene"_s }, { u"limit"_s, u"25"_s },
               { u"offset"_s, u"50"_s } }
        << Pairs() << QByteArray() << QByteArray() << 200 << "OApiSearchResult"
        << QByteArray(SIGNAL(searchResult(OApiSearchResult)))
        << QByteArray(SIGNAL(searchFailed(ApiError)));
    // The 204 answer has no body to read, so the result signal carries no argument.
    QTest::newRow("events") << starter<V>(&V::send, sampleEvents()) << QByteArray("POST")
                            << "/events/_batch/" << Pairs() << Pairs() << sample(u"OApiEventList"_s)
                            << QByteArray("application/json") << 204 << ""
                            << QByteArray(SIGNAL(sendResult()))
                            << QByteArray(SIGNAL(sendFailed(ApiError)));
    // An empty list is sent as an empty JSON array, not as an empty body.
    QTest::newRow("events, none") << starter<V>(&V::send, OApiEventList()) << QByteArray("POST")
                                  << "/events/_batch/" << Pairs() << Pairs() << QByteArray("[]")
                                  << QByteArray("application/json") << 204 << ""
                                  << QByteArray(SIGNAL(sendResult()))
                                  << QByteArray(SIGNAL(sendFailed(ApiError)));
    const QString hash = u"0123456789abcdef0123456789abcdef01234567"_s;
    QTest::newRow("table of contents")
        << starter<E>(&E::toc, hash) << QByteArray("GET") << u"/enrichments/toc/%1/"_s.arg(hash)
        << Pairs() << Pairs() << QByteArray() << QByteArray() << 200
        << "OApiEnrichmentContentsFetchResult"
        << QByteArray(SIGNAL(tocResult(OApiEnrichmentContentsFetchResult)))
        << QByteArray(SIGNAL(tocFailed(ApiError)));
    // This search names its parameter "q", while the styles and catalog searches use "query".
    QTest::newRow("entity search")
        << starter<E>(&E::search, u"carbon"_s) << QByteArray("GET") << "/enrichments/entity-search/"
        << Pairs { { u"q"_s, u"carbon"_s } } << Pairs() << QByteArray() << QByteArray() << 200
        << "OApiEnrichmentEntitySearchResult"
        << QByteArray(SIGNAL(searchResult(OApiEnrichmentEntitySearchResult)))
        << QByteArray(SIGNAL(searchFailed(ApiError)));
    // Encoding the slash keeps "../h" a single segment, so the id cannot move the request to
    // another path.
    QTest::newRow("entities") << starter<E>(&E::entities, u"../h"_s) << QByteArray("GET")
                              << "/enrichments/entities/..%2Fh/system/" << Pairs() << Pairs()
                              << QByteArray() << QByteArray() << 200
                              << "OApiEnrichmentEntitiesFetchResult"
                              << QByteArray(
                                     SIGNAL(entitiesResult(OApiEnrichmentEntitiesFetchResult)))
                              << QByteArray(SIGNAL(entitiesFailed(ApiError)));
}

// Runs one row: two passes check the signals, then the first recorded request is compared with the
// row.
void TestOApiCalls::calls()
{
    QFETCH(Starter, start);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Pairs, query);
    QFETCH(Pairs, form);
    QFETCH(QByteArray, rawBody);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    QFETCH(QString, record);
    QFETCH(QByteArray, resultSignal);
    QFETCH(QByteArray, failedSignal);

    OpenApiStandIn service;
    pointAt(service);
    InMemoryOAuth2Session session;
    session.setAccessToken(service.issueTokens().first);

    for (const bool readable : { true, false }) {
        if (readable) {
            service.answer(method, path,
                record.isEmpty() ? StandInReply::withStatus(status)
                                 : OpenApiStandIn::json(sample(record), status));
        } else {
            // "5" parses as JSON but is neither object nor array, so the record's reader refuses
            // it. The second answer for the same method and path has to take the place of the
            // first.
            service.answer(method, path,
                record.isEmpty() ? OpenApiStandIn::error(500, "down")
                                 : OpenApiStandIn::json("5", status));
        }
        // The call starts before the spies are attached. That works as long as nothing is emitted
        // before finished.wait() runs the event loop. The pointer is declared ahead of the spies,
        // so they are destroyed before the call.
        std::unique_ptr<OpenApiRequest> call(start(&session));
        QSignalSpy results(call.get(), resultSignal.constData());
        QSignalSpy failures(call.get(), failedSignal.constData());
        QSignalSpy finished(call.get(), &OpenApiRequest::finished);
        QVERIFY(finished.wait());
        // Exactly one of the two signals may fire, and just once, by the time wait() returns.
        QCOMPARE(results.size(), readable ? 1 : 0);
        QCOMPARE(failures.size(), readable ? 0 : 1);
        if (!readable) {
            const ApiError error = failures.at(0).at(0).value<ApiError>();
            if (record.isEmpty()) {
                QCOMPARE(error.errorType(), ApiError::UNKNOWN);
                // The text of the server's error answer must reach the caller.
                QCOMPARE(error.debugMessage(), u"down"_s);
            } else {
                QCOMPARE(error.errorType(), ApiError::CLIENTPARSEFAILED);
                // The message opens with the record's name and a dot, for example
                // "OApiSearchResult.", followed by the reader's own text.
                QVERIFY2(error.debugMessage().startsWith(record + u'.'),
                    qPrintable(error.debugMessage()));
            }
        }
    }

    const QList<RecordedRequest> sent = service.apiRequests();
    // One request per pass, so this also shows that a failed call is not repeated.
    QCOMPARE(sent.size(), 2);
    const RecordedRequest &got = sent.first();
    QCOMPARE(got.method, method);
    QCOMPARE(got.path, path);
    QCOMPARE(sorted(withoutToken(got.queryItems)), sorted(query));
    // The token has to be the last query item, after the call's own parameters.
    QCOMPARE(got.queryItems.last(), qMakePair(u"access_token"_s, session.accessToken()));
    QCOMPARE(got.header("Content-Type"), contentType);
    // Key order and blanks in JSON carry no meaning, so JSON bodies are compared as documents;
    // form fields are compared after decoding and sorting.
    if (!form.isEmpty())
        QCOMPARE(sorted(formPairs(got.body)), sorted(form));
    else if (contentType == "application/json")
        QCOMPARE(QJsonDocument::fromJson(got.body), QJsonDocument::fromJson(rawBody));
    else
        QCOMPARE(got.body, rawBody);
}

// Where enrichments go: an https endpoint of the setting, or the JSON API's server when the
// setting is empty or not https (the requests carry the access token).
void TestOApiCalls::enrichmentsEndpoint_data()
{
    QTest::addColumn<QString>("setting"); // "tls": the https stand-in's address
    QTest::addColumn<bool>("toEndpoint");

    QTest::newRow("none") << "" << false;
    QTest::newRow("plain http") << "http://127.0.0.1:1" << false;
    QTest::newRow("https") << "tls" << true;
}

void TestOApiCalls::enrichmentsEndpoint()
{
    QFETCH(QString, setting);
    QFETCH(bool, toEndpoint);
    QVERIFY(LoopbackTls::trustAuthority());
    OpenApiStandIn server;
    OpenApiStandIn endpoint(LoopbackTls::serverConfiguration());
    pointAt(server);
    InMemoryOAuth2Session session;
    session.setAccessToken(u"T"_s);
    const StandInReply entities
        = OpenApiStandIn::json(sample(u"OApiEnrichmentEntitiesFetchResult"_s));
    server.answerOpenly("GET", u"/enrichments/entities/F/system/"_s, entities);
    endpoint.answerOpenly("GET", u"/enrichments/entities/F/system/"_s, entities);
    // Set before the request object is created, so it holds whether the setting is read at
    // construction or on sending. SessionOnly keeps it out of the stored settings.
    Settings::global()->setValue(Settings::Debug_EnrichmentsServiceEndpoint,
        setting == u"tls"_s ? u"https://127.0.0.1:%1"_s.arg(endpoint.port()) : setting,
        Settings::SessionOnly);

    OpenApiEnrichmentsRequest request(&session);
    QSignalSpy result(&request, &OApiRequestEnrichments::entitiesResult);
    request.entities(u"F"_s);
    QVERIFY(result.wait());
    const QList<RecordedRequest> reached
        = toEndpoint ? endpoint.apiRequests() : server.apiRequests();
    QCOMPARE(reached.size(), 1);
    QCOMPARE((toEndpoint ? server : endpoint).apiRequests().size(), 0);
    // The token goes along to either destination, and nothing else is in the query.
    QCOMPARE(reached.first().queryItems, Pairs({ { u"access_token"_s, u"T"_s } }));
}

void TestOApiCalls::fetchFile_data()
{
    QTest::addColumn<StandInReply>("answer");
    QTest::addColumn<QByteArray>("content"); // empty: the download fails
    QTest::addColumn<QString>("fileName");
    // An ApiError type as a number; rows with content leave it at 0 and it is not compared there.
    QTest::addColumn<int>("failureKind");

    // The quoted name contains a blank and must come through whole, without its quotes.
    StandInReply file = StandInReply::ok("%PDF-1.4", "application/pdf");
    file.headers.append(
        { QByteArray("Content-Disposition"), QByteArray(R"(attachment; filename="a b.pdf")") });
    QTest::newRow("file") << file << QByteArray("%PDF-1.4") << "a b.pdf" << 0;
    // The name mixes slashes and backslashes; both count as separators, so what remains is the
    // last part, "x.pdf".
    StandInReply climbing = StandInReply::ok("%PDF-1.4", "application/pdf");
    climbing.headers.append({ QByteArray("Content-Disposition"),
        QByteArray(R"(attachment; filename="../..\\up/x.pdf")") });
    QTest::newRow("a name, not a path") << climbing << QByteArray("%PDF-1.4") << "x.pdf" << 0;
    // Without a Content-Disposition header the download still succeeds, with an empty file name.
    QTest::newRow("no name") << StandInReply::ok("<style/>", "text/xml") << QByteArray("<style/>")
                             << "" << 0;
    // A JSON answer counts as a failed download even though it arrives without an error status.
    QTest::newRow("JSON is no file") << OpenApiStandIn::json(R"({"a": 1})") << QByteArray() << ""
                                     << int(ApiError::CLIENTPARSEFAILED);
    QTest::newRow("not found") << OpenApiStandIn::error(404, "gone") << QByteArray() << ""
                               << int(ApiError::INVALIDURI);
}

void TestOApiCalls::fetchFile()
{
    QFETCH(StandInReply, answer);
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);
    QFETCH(int, failureKind);
    OpenApiStandIn service;
    pointAt(service);
    // The path is already encoded. If it were encoded again the '%' would become "%25" and this
    // answer would not match.
    service.answerOpenly("GET", u"/files/abc%20def"_s, answer);
    InMemoryOAuth2Session session;
    session.setAccessToken(u"T"_s);

    OpenApiFetchFile fetch(&session);
    QSignalSpy done(&fetch, &OpenApiFetchFile::downloadFinished);
    QSignalSpy failed(&fetch, &OpenApiFetchFile::downloadFailed);
    QSignalSpy finished(&fetch, &OpenApiRequest::finished);
    // The returned URL text is what both signals carry as their first argument, which lets a
    // receiver match a signal to its download.
    const QString urlText = fetch.fetchPath(u"/files/abc%20def"_s);
    QCOMPARE(urlText, u"http://127.0.0.1:%1/files/abc%20def"_s.arg(service.port()));
    QVERIFY(finished.wait());
    // value(0) yields an empty record if nothing arrived, so the comparison fails where first()
    // would run into an empty list.
    QCOMPARE(service.apiRequests().value(0).path, u"/files/abc%20def"_s);
    if (!content.isEmpty()) {
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toString(), urlText);
        QCOMPARE(done.at(0).at(1).toByteArray(), content);
        QCOMPARE(done.at(0).at(2).toString(), fileName);
        QVERIFY(failed.isEmpty());
    } else {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), urlText);
        QCOMPARE(int(failed.at(0).at(1).value<ApiError>().errorType()), failureKind);
        QVERIFY(done.isEmpty());
    }
}

// Supplies an application object, whose event loop the network replies need. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOApiCalls)
#include "tst_OApiCalls.moc"
