/*
 * Drives the citation routes with real HTTP requests over the loopback interface and checks the
 * replies, the signals that would open a window, and the busy state left behind. Requests fall
 * into two kinds: direct ones are answered straight away, while interactive ones stay open until
 * the test plays the window's part by calling a completion on the server or the command. A fresh
 * controller, server and command are built before each test run and joined in that order, on a
 * port picked at run time. The style file written once at the start is the sole style the tests
 * expect to find, so several expected replies depend on its title and id.
 */
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <data/search/SearchEngine.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A cluster object as a plug-in sends it for a field of another document: the work's data in
// "itemData", no URI of this library.
QJsonObject itemCluster(const QStringList &titles, const QString &shown = u"(Lee, 2019)"_s,
    const QString &previouslyFormatted = QString())
{
    // Ids are numbered by position and start again with each call: { Snow, Ice } gives Snow ITEM-1
    // and Ice ITEM-2, while { Ice } alone gives Ice ITEM-1. The same work can therefore carry
    // different ids in two clusters.
    QJsonArray items;
    for (const QString &title : titles) {
        items.append(QJsonObject { { u"id"_s, u"ITEM-%1"_s.arg(items.size() + 1) },
            { u"itemData"_s,
                QJsonObject { { u"type"_s, u"article-journal"_s }, { u"title"_s, title },
                    { u"author"_s,
                        QJsonArray {
                            QJsonObject { { u"family"_s, u"Lee"_s }, { u"given"_s, u"Ann"_s } } } },
                    { u"issued"_s,
                        QJsonObject {
                            { u"date-parts"_s, QJsonArray { QJsonArray { 2019 } } } } } } } });
    }
    QJsonObject json { { u"citationItems"_s, items },
        { u"properties"_s, QJsonObject { { u"noteIndex"_s, 0 } } },
        { u"schema"_s, CitationCluster::cslCitationSchemaUri } };
    // The key is left out when no earlier text is given. Passing a text that differs from the
    // shown one is how the tests model a citation edited by hand in the document.
    if (!previouslyFormatted.isEmpty()) {
        json.insert(u"quillery"_s,
            QJsonObject { { u"previouslyFormattedCitation"_s, previouslyFormatted } });
    }
    return { { u"citationCluster"_s, json }, { u"formattedText"_s, shown } };
}

// An engine that finds nothing: its presence lets a citation request wait for the user.
class NoResultsEngine final : public SearchEngine
{
public:
    using SearchEngine::SearchEngine;
    SearchJob *createSearchJob(const QList<SearchParameters> &, SearchFlags) override
    {
        return nullptr;
    }
};

// Compact output has no line breaks or padding, so the result can serve as a request body or be
// spliced into a larger JSON text, as the merge row with an unreadable field does.
QByteArray toBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test runs init() and cleanup() around every test function, and around every row of a
// data-driven one, so no server state carries over between rows. A slot whose name ends in _data
// fills the table for the slot of the same name without the suffix.
class TestCitationHttpCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void routesInTheOrderTheIndexLists();
    void directReplies_data();
    void directReplies();
    void wordProcessorIsKeptUntilBothKeysCome();
    void documentsRequestWaitsForTheWindow();
    void answerAfterTheClientHasGoneIsDropped();
    void pluginLeavingReleasesTheBusyState();
    void windowIdFromVariant_data();
    void windowIdFromVariant();
    void clusterRoutes_data();
    void clusterRoutes();
    void oneInteractiveRequestAtATime();
    void clusterNeverAnswersAStyleRequest();
    void citationRequestWithoutSearchEngineIsAnsweredAtOnce_data();
    void citationRequestWithoutSearchEngineIsAnsweredAtOnce();
    void completionSlotsByName_data();
    void completionSlotsByName();

private:
    // The caller takes ownership of the reply. The tests hold it in a unique_ptr, so that it is
    // gone before the next request of the fixture's shared network manager needs attention.
    QNetworkReply *send(const QByteArray &method, const QString &path, const QByteArray &body,
        bool withSecret = true);
    // The status and body once the reply is in; -1 when it did not come.
    static int waitForStatus(QNetworkReply *reply, QJsonObject *body = nullptr);

    QTemporaryDir m_directory;
    // Chosen anew by init(); send() uses it both for the URL and for finding the secret that
    // belongs to this server.
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpServerController> m_controller;
    // This pointer and m_command are assigned in init() and refer to objects of the current run,
    // so they must not be used once cleanup() has reset the controller.
    PluginServer *m_server = nullptr;
    CitationHttpCommand *m_command = nullptr;
};

void TestCitationHttpCommand::initTestCase()
{
    // Test mode redirects the standard writable locations, which keeps the user's own settings and
    // data out of the run. It has to come before anything asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_directory.isValid());
    // Set before init() builds the first controller, so that whatever is looked up in the runtime
    // directory lands in the temporary one.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_directory.path()));
    // The title and id written here reappear in the expected replies: asking for the name of
    // styles.example/one must give "One Style", while styles.example/two is never written and must
    // give 404.
    QFile style(m_directory.path() + u"/one.csl"_s);
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.write("<style xmlns=\"http://purl.org/net/xbiblio/csl\"><info><title>One Style</title>"
                "<id>http://styles.example/one</id></info></style>");
    // Closing flushes the text to disk; the directory is handed to CslStyles just after and must
    // not show a half-written style.
    style.close();
    CslStyles::setSystemStylesDirectory(m_directory.path());
    // Selecting the style works only after the directory is known, because the id is looked up
    // among the styles found there.
    QVERIFY(CslStyles::instance()->setSelectedStyleId(u"http://styles.example/one"_s, true));
}

void TestCitationHttpCommand::init()
{
    // Listening without naming a port makes the system pick a free one. The probe is then closed
    // so that the controller can bind the same number; should another process grab it in between,
    // the isListening() check below stops the test.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    // The controller's constructor is given no port, so the setting has to be in place before it
    // is created. SessionOnly keeps the value out of the stored settings.
    Settings::global()->setValue(Settings::General_HttpServerPort, m_port, Settings::SessionOnly);
    m_controller = std::make_unique<HttpServerController>(nullptr, nullptr);
    QVERIFY(m_controller->isListening());
    m_server = new PluginServer(nullptr, m_controller.get(), Account(),
        new StylesFetcher(CslStyles::instance())); // the server takes the fetcher over
    // Citations are chosen by searching: without an engine a request is answered at once.
    m_server->setSearchEngine(new NoResultsEngine(m_server));
    // The command must be added to the controller before a test sends anything, since that is what
    // puts its routes within reach of the HTTP server.
    m_command = new CitationHttpCommand(m_server, m_controller.get());
    m_controller->addCommand(m_command);
}

void TestCitationHttpCommand::cleanup()
{
    // Ends the listening server, so the next init() starts from nothing on a port of its own. The
    // network manager is kept for the whole run.
    m_controller.reset();
}

QNetworkReply *TestCitationHttpCommand::send(
    const QByteArray &method, const QString &path, const QByteArray &body, bool withSecret)
{
    // The port is filled in first and the path last, so a percent sign in the path is not taken
    // for a placeholder. With port 5000 and /userAccount the URL ends in ":5000/userAccount".
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // The secret is read for each request rather than cached, because its file depends on the port
    // and that changes with every init(). Leaving the header out is how the 403 rows are made.
    if (withSecret)
        request.setRawHeader(
            "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(m_port)));
    // A custom request takes the method as text, so one helper covers GET and POST. The GET rows
    // pass an empty body.
    return m_network.sendCustomRequest(request, method, body);
}

int TestCitationHttpCommand::waitForStatus(QNetworkReply *reply, QJsonObject *body)
{
    // The spy is set up before isFinished() is asked, and wait() is skipped for a reply that is
    // already in: its signal would not come again and the wait would run the full ten seconds.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return -1;
    // readAll() empties the reply, so the body can be fetched once. Text that is not a JSON object
    // ends up as an empty object rather than an error.
    if (body)
        *body = QJsonDocument::fromJson(reply->readAll()).object();
    // A reply that finished without any HTTP response has no status attribute, which converts to
    // 0. That keeps it apart from the -1 of a timeout.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TestCitationHttpCommand::routesInTheOrderTheIndexLists()
{
    QStringList routes;
    // The list comparison is sensitive to order, so a new route has to be entered below at the
    // very position where routes() returns it.
    const QList<HttpCommand::Route> table = m_command->routes();
    for (const HttpCommand::Route &route : table) {
        // Each route becomes one line of text, for example "POST /allowSetFocus json" or "GET
        // /userAccount". Any method other than Post is written as GET, and the suffix appears only
        // when the route asks for the JSON MIME type.
        routes.append((route.method == HttpCommand::Route::Post ? u"POST "_s : u"GET "_s)
            + route.path
            + (route.mimeType == HttpCommand::Route::JsonMimeType ? u" json"_s : u""_s));
    }
    const QStringList expected { u"POST /formattedCitationsAndBibliography/interactive json"_s,
        u"POST /citation/choose/interactive json"_s, u"POST /citation/edit/interactive json"_s,
        u"POST /citation/update/interactive json"_s,
        u"POST /citationStyle/choose/interactive json"_s,
        u"POST /citationStyle/getNameFromUrl json"_s, u"GET /citationStyles/default"_s,
        u"POST /allowSetFocus json"_s, u"POST /citations/merge json"_s,
        u"POST /citation/undoManualFormat json"_s, u"GET /userAccount"_s,
        u"POST /wordProcessor/set json"_s,
        u"POST /testMethods/citationCluster/getFromUuid json"_s };
    QCOMPARE(routes, expected);
}

// Rows for requests that must be answered without involving a window. An empty object in the reply
// column means that only the status is checked, as in the 403 rows.
void TestCitationHttpCommand::directReplies_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withSecret");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");

    const QString choose = u"/citation/choose/interactive"_s;
    const QString styleName = u"/citationStyle/getNameFromUrl"_s;
    const auto error = [](const QString &message) {
        return QJsonObject { { u"error"_s, message } };
    };
    QTest::newRow("choosing needs the secret")
        << "POST"_ba << choose << "{}"_ba << false << 403 << QJsonObject();
    // The text breaks off after the colon, so it fails in the JSON parser, before the route looks
    // at any key.
    QTest::newRow("choosing with a broken body")
        << "POST"_ba << choose << "{\"citationEditorHint\":"_ba << true << 400
        << error(u"Could not parse JSON request"_s);
    QTest::newRow("style name") << "POST"_ba << styleName
                                << R"({"citationStyleUrl":"http://styles.example/one"})"_ba << true
                                << 200
                                << QJsonObject { { u"citationStyleName"_s, u"One Style"_s } };
    QTest::newRow("style name of a style not installed")
        << "POST"_ba << styleName << R"({"citationStyleUrl":"http://styles.example/two"})"_ba
        << true << 404 << error(u"Citation style not available: http://styles.example/two"_s);
    QTest::newRow("style name without a style") << "POST"_ba << styleName << "{}"_ba << true << 400
                                                << error(u"No citation style specified"_s);
    // An array is valid JSON but holds no keys. It is therefore reported as a missing style and
    // not as a parse error.
    QTest::newRow("style name from an array") << "POST"_ba << styleName << "[1]"_ba << true << 400
                                              << error(u"No citation style specified"_s);
    QTest::newRow("account without e-mail") << "GET"_ba << u"/userAccount"_s << QByteArray() << true
                                            << 200 << QJsonObject { { u"account"_s, u"online"_s } };
    QTest::newRow("styles to offer") << "GET"_ba << u"/citationStyles/default"_s << QByteArray()
                                     << true << 200
                                     << QJsonObject { { u"citationStyles"_s,
                                            QJsonArray { QJsonObject {
                                                { u"title"_s, u"One Style"_s },
                                                { u"url"_s, u"http://styles.example/one"_s } } } } };
    QTest::newRow("focus for a process")
        << "POST"_ba << u"/allowSetFocus"_s << R"({"processId":4321})"_ba << true << 200
        << QJsonObject { { u"success"_s, true } };
    // Zero is refused even though it is a well-formed number, and it is sent as a string here, so
    // the check has to work on the converted value and not on the JSON type.
    QTest::newRow("focus for process 0") << "POST"_ba << u"/allowSetFocus"_s
                                         << R"({"processId":"0"})"_ba << true << 400
                                         << error(u"Process ID not specified or invalid."_s);
    QTest::newRow("focus for a word") << "POST"_ba << u"/allowSetFocus"_s
                                      << R"({"processId":"abc"})"_ba << true << 400
                                      << error(u"Process ID not specified or invalid."_s);
    // Both keys are required; one alone is refused as a whole. What happens to values stored
    // earlier is checked in wordProcessorIsKeptUntilBothKeysCome().
    QTest::newRow("word processor without version")
        << "POST"_ba << u"/wordProcessor/set"_s << R"({"wordProcessor":"Writer"})"_ba << true
        << 400 << error(u"Request body must contain \"wordProcessor\" and \"version\" keys"_s);
    QTest::newRow("formatting without a style")
        << "POST"_ba << u"/formattedCitationsAndBibliography/interactive"_s
        << R"({"citationClusters":[]})"_ba << true << 400
        << error(u"No citation style specified"_s);
    // A field code that is present but empty counts as no citation at all, just like the empty
    // body in the update row.
    QTest::newRow("editing a cluster without citations")
        << "POST"_ba << u"/citation/edit/interactive"_s << R"({"fieldCode":""})"_ba << true << 400
        << error(u"No citations specified to edit"_s);
    QTest::newRow("updating a cluster without citations")
        << "POST"_ba << u"/citation/update/interactive"_s << "{}"_ba << true << 400
        << error(u"No citations specified to update"_s);
    // A field that cannot be read is not answered with an empty citation to write over it.
    const QString unreadable = u"ADDIN Quillery Citation CSL_CITATION { \"citationItems\" : [ "_s;
    // The expected message is taken from the cluster class itself by giving it the same truncated
    // field code, so the rows check that the route passes the parser's error on and do not repeat
    // its wording.
    const QString unreadableError
        = CitationCluster(unreadable, u"(Lee)"_s, nullptr, Account()).lastError();
    const QByteArray unreadableCluster
        = toBody({ { u"fieldCode"_s, unreadable }, { u"formattedText"_s, u"(Lee)"_s } });
    QTest::newRow("undoing the edit of an unreadable field")
        << "POST"_ba << u"/citation/undoManualFormat"_s << unreadableCluster << true << 400
        << error(unreadableError);
    // The body is put together by hand from a readable cluster and an unreadable one. One bad
    // field must fail the whole merge, since a reply holding just "Ice" would silently lose the
    // other citation. The plus signs bind tighter than <<, so the pieces form a single column
    // value.
    QTest::newRow("merging an unreadable field") << "POST"_ba << u"/citations/merge"_s
                                                 << "{\"citationClusters\":["
            + toBody(itemCluster({ u"Ice"_s })) + "," + unreadableCluster + "]}"
                                                 << true << 400 << error(unreadableError);
    QTest::newRow("cluster of a document not in the library")
        << "POST"_ba << u"/testMethods/citationCluster/getFromUuid"_s
        << R"({"documentUuid":"{00000000-0000-4000-8000-000000000001}"})"_ba << true << 404
        << error(u"Document with UUID {00000000-0000-4000-8000-000000000001} doesn't exist"_s);
    QTest::newRow("test route needs the secret")
        << "POST"_ba << u"/testMethods/citationCluster/getFromUuid"_s << "{}"_ba << false << 403
        << QJsonObject();
    // The path exists for GET. Using the wrong method gives 404, the same as an unknown path.
    QTest::newRow("account by POST is no route")
        << "POST"_ba << u"/userAccount"_s << "{}"_ba << true << 404 << QJsonObject();
}

void TestCitationHttpCommand::directReplies()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withSecret);
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);

    // The spy is in place before the request goes out, so a signal emitted early would still be
    // counted.
    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    std::unique_ptr<QNetworkReply> answer(send(method, path, body, withSecret));
    // Client and server live in this one process, so the event loop has to keep running for the
    // request to be served; the macro does that while it polls.
    QTRY_VERIFY(answer->isFinished());
    QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    if (!reply.isEmpty())
        QCOMPARE(QJsonDocument::fromJson(answer->readAll()).object(), reply);
    // No window was asked for anything, and -1 shows that no connection was left waiting for an
    // answer.
    QCOMPARE(requests.size(), 0);
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::wordProcessorIsKeptUntilBothKeysCome()
{
    // Returns the HTTP status, or -1 if no reply arrived within the spy's default waiting time.
    const auto set = [this](const QByteArray &body) {
        std::unique_ptr<QNetworkReply> reply(send("POST", u"/wordProcessor/set"_s, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait())
            return -1;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    QCOMPARE(set(R"({"wordProcessor":"Writer","version":"7.4"})"), 200);
    // The version is missing, so the request is refused and must not store half of its data: the
    // name stays "Writer" and does not turn into "Other".
    QCOMPARE(set(R"({"wordProcessor":"Other"})"), 400);
    QCOMPARE(m_command->wordProcessorName(), u"Writer"_s);
    QCOMPARE(m_command->wordProcessorVersion(), u"7.4"_s);
    // What counts is that the key is there, not that it has content. An empty version is accepted
    // and replaces "7.4".
    QCOMPARE(set(R"({"wordProcessor":"Other","version":""})"), 200);
    QCOMPARE(m_command->wordProcessorName(), u"Other"_s);
    QVERIFY(m_command->wordProcessorVersion().isEmpty());
}

void TestCitationHttpCommand::documentsRequestWaitsForTheWindow()
{
    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    // The hint contains semicolons, the same character that separates the parts of the
    // "Cite;Cancel" text passed to the window, so a hint leaking into it would change the
    // comparison below.
    std::unique_ptr<QNetworkReply> choose(send("POST", u"/citation/choose/interactive"_s,
        R"({"citationEditorHint":"a;b;{00000000-0000-4000-8000-000000000001}"})"_ba));
    QVERIFY(requests.wait());
    // The hint is the plug-in's text: it never becomes part of the request to the window.
    QCOMPARE(requests.first().first().toString(), u"Cite;Cancel"_s);
    // While the request is parked the server holds a connection number of 0 or more, and the
    // client has received nothing yet.
    QVERIFY(m_server->activeConnection() >= 0);
    QVERIFY(!choose->isFinished());

    // Plays the part of the user finishing in the window; this call is what releases the parked
    // reply.
    m_server->returnCitationClusterOverSocket(CitationCluster::emptyCluster(Account()), false);
    QTRY_VERIFY(choose->isFinished());
    QCOMPARE(choose->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QJsonObject cluster = QJsonDocument::fromJson(choose->readAll())
                                    .object()
                                    .value(u"citationCluster"_s)
                                    .toObject();
    QVERIFY(cluster.value(u"citationItems"_s).toArray().isEmpty());
    // The fallback of -1 tells a missing noteIndex from a real 0, which a plain toInt() would not.
    QCOMPARE(cluster.value(u"properties"_s).toObject().value(u"noteIndex"_s).toInt(-1), 0);
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::answerAfterTheClientHasGoneIsDropped()
{
    QSignalSpy requests(m_server, &PluginServer::requestCitationStyle);
    // Starts a request that will be abandoned, to show that its late answer neither causes harm
    // nor reaches the request after it.
    std::unique_ptr<QNetworkReply> first(send("POST", u"/citationStyle/choose/interactive"_s,
        R"({"currentStyleUrl":"http://styles.example/one"})"_ba));
    QVERIFY(requests.wait());
    QCOMPARE(requests.first().first().toString(), u"http://styles.example/one"_s);
    first->abort();
    // Gives the server a few turns of the event loop to notice the closed connection before the
    // answer is delivered.
    QTest::qWait(50);

    m_server->setCitationStyle(u"http://styles.example/one"_s);
    std::unique_ptr<QNetworkReply> second(
        send("POST", u"/citationStyle/choose/interactive"_s, R"({"currentStyleUrl":""})"_ba));
    // wait() returns true only for a signal that arrives during the wait, so the one recorded for
    // the first request cannot be mistaken for this one. It also proves that the server was free
    // to accept a new interactive request.
    QVERIFY(requests.wait());
    m_server->setCitationStyle(u"http://styles.example/one"_s);
    QTRY_VERIFY(second->isFinished());
    QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(QJsonDocument::fromJson(second->readAll()).object(),
        QJsonObject({ { u"citationStyleUrl"_s, u"http://styles.example/one"_s } }));
}

void TestCitationHttpCommand::pluginLeavingReleasesTheBusyState()
{
    QSignalSpy requests(m_server, &PluginServer::requestCitationStyle);
    std::unique_ptr<QNetworkReply> first(send("POST", u"/citationStyle/choose/interactive"_s,
        R"({"currentStyleUrl":"http://styles.example/one"})"_ba));
    QVERIFY(requests.wait());
    QVERIFY(m_command->hasPendingReply());
    QVERIFY(m_command->asyncResponse());
    // This must be registered before abort(), because the warning can come as soon as the event
    // loop runs. Qt Test also fails the test if the announced message never appears, so the
    // warning itself is part of what is checked.
    QTest::ignoreMessage(QtWarningMsg,
        "Connection closed before response could be delivered: "
        "\"/citationStyle/choose/interactive\"");
    first->abort();
    // The server learns of the disconnect through the event loop, so the state is polled. Without
    // this release every later interactive request would be turned away as busy.
    QTRY_VERIFY(!m_command->hasPendingReply());
    QVERIFY(!m_command->asyncResponse());
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::windowIdFromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qulonglong>("windowId");

    QTest::newRow("window id") << QVariant(qlonglong(62914567)) << qulonglong(62914567);
    // The largest 64-bit value has to be handled as an integer. Taken through a double it would
    // round up to 2^64 and be refused as too large.
    QTest::newRow("unsigned, past the signed range")
        << QVariant(qulonglong(18446744073709551615ULL)) << qulonglong(18446744073709551615ULL);
    QTest::newRow("fraction truncated") << QVariant(12.9) << qulonglong(12);
    // Doubles just below 2^64 are 2048 apart, so 2^64 - 2048 = 18446744073709549568 is the last
    // one that fits. The next one is 2^64 itself, which the following row expects to become 0.
    QTest::newRow("largest that fits")
        << QVariant(18446744073709549568.0) << qulonglong(18446744073709549568ULL);
    QTest::newRow("2^64") << QVariant(18446744073709551616.0) << qulonglong(0);
    QTest::newRow("1e300") << QVariant(1e300) << qulonglong(0);
    // Converting an infinite, NaN or out-of-range double to an integer is undefined in C++, so
    // such values have to be caught before the cast. 0 stands for "no window".
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << qulonglong(0);
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN())
                                  << qulonglong(0);
    // A plain cast would wrap -5 round to 18446744073709551611, which looks like a valid id; 0 is
    // expected instead.
    QTest::newRow("negative") << QVariant(qlonglong(-5)) << qulonglong(0);
    QTest::newRow("text of digits") << QVariant(u"123"_s) << qulonglong(123);
    QTest::newRow("text with a sign") << QVariant(u"-5"_s) << qulonglong(0);
    // Text is stricter than numbers: the double 12.9 is cut to 12, whereas the string "12.9" is
    // not a whole number and gives 0.
    QTest::newRow("text with a fraction") << QVariant(u"12.9"_s) << qulonglong(0);
    QTest::newRow("word") << QVariant(u"abc"_s) << qulonglong(0);
    QTest::newRow("missing") << QVariant() << qulonglong(0);
}

void TestCitationHttpCommand::windowIdFromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(qulonglong, windowId);
    // The cast gives both sides the same type, which QCOMPARE needs whatever integer type the
    // function returns.
    QCOMPARE(qulonglong(CitationHttpCommand::windowIdFromVariant(value)), windowId);
}

void TestCitationHttpCommand::clusterRoutes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("manualFormatting");

    const QString merge = u"/citations/merge"_s;
    const QString undo = u"/citation/undoManualFormat"_s;
    // The works come out in the order they first appear: Ice from the first cluster, then Snow,
    // with the second Ice dropped. Snow and the first Ice both carry the id ITEM-1, yet both
    // survive, so the id alone cannot decide what is a duplicate.
    QTest::newRow("merge keeps each work once")
        << merge
        << QJsonObject { { u"citationClusters"_s,
               QJsonArray { itemCluster({ u"Ice"_s }), itemCluster({ u"Snow"_s, u"Ice"_s }) } } }
        << QStringList { u"Ice"_s, u"Snow"_s } << QString();
    // A body without the citationClusters key is no error: the reply is 200 with a cluster that
    // has no items.
    QTest::newRow("merge of nothing") << merge << QJsonObject() << QStringList() << QString();
    QJsonObject both = itemCluster({ u"Ice"_s });
    // The field code added here names a document by UUID and carries no title, so getting "Ice"
    // back shows that the citationCluster object was used.
    both.insert(u"fieldCode"_s, u"ADDIN Quillery Citation{00000000-0000-4000-8000-000000000001}"_s);
    QTest::newRow("the JSON wins over the field code")
        << undo << both << QStringList { u"Ice"_s } << QString();
    // Just the inner citationCluster object goes behind the prefix, the way it is stored in a
    // document's field. The formattedText beside it is left out.
    QJsonObject fieldCode { { u"fieldCode"_s,
        u"ADDIN Quillery Citation CSL_CITATION "_s
            + QString::fromUtf8(
                QJsonDocument(itemCluster({ u"Firn"_s }).value(u"citationCluster"_s).toObject())
                    .toJson(QJsonDocument::Compact)) } };
    QTest::newRow("a field code alone")
        << undo << fieldCode << QStringList { u"Firn"_s } << QString();
    // The shown text "(Lee, my copy)" differs from the recorded "(Lee, 2019)", which marks a
    // manual edit. The same body goes to two routes with opposite results: undo must return no
    // manual text, update must return the edited one.
    QJsonObject edited = itemCluster({ u"Ice"_s }, u"(Lee, my copy)"_s, u"(Lee, 2019)"_s);
    QTest::newRow("undo drops the manual text")
        << undo << edited << QStringList { u"Ice"_s } << QString();
    // Without a window to ask, the hand-edited text is kept rather than lost.
    QTest::newRow("update keeps a manual edit nobody was asked about")
        << u"/citation/update/interactive"_s << edited << QStringList { u"Ice"_s }
        << u"(Lee, my copy)"_s;
}

void TestCitationHttpCommand::clusterRoutes()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QStringList, titles);
    QFETCH(QString, manualFormatting);

    std::unique_ptr<QNetworkReply> reply(send("POST", path, toBody(body)));
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    const QJsonObject cluster = answer.value(u"citationCluster"_s).toObject();
    QStringList replied;
    // Reading a key that is missing gives an empty string instead of failing, so an item without a
    // title shows up as a difference in the comparison below.
    for (const QJsonValue &item : cluster.value(u"citationItems"_s).toArray())
        replied.append(item[u"itemData"_s][u"title"_s].toString());
    QCOMPARE(replied, titles);
    // A cluster without the "quillery" object or without the key also reads as an empty string,
    // which is what the rows without a manual edit expect.
    QCOMPARE(cluster.value(u"quillery"_s)[u"manualFormatting"_s].toString(), manualFormatting);
    QCOMPARE(cluster.value(u"schema"_s).toString(), CitationCluster::cslCitationSchemaUri);
}

void TestCitationHttpCommand::oneInteractiveRequestAtATime()
{
    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    // This request stays open for most of the test and is what makes the others find the server
    // occupied.
    std::unique_ptr<QNetworkReply> first(
        send("POST", u"/citation/edit/interactive"_s, toBody(itemCluster({ u"Ice"_s }))));
    QVERIFY(requests.wait());

    // Sends a request and returns its status with the error text. A reply without an "error" key
    // gives an empty string, which the successful update below relies on.
    const auto statusOf = [this](const QString &path, const QJsonObject &body) {
        std::unique_ptr<QNetworkReply> reply(send("POST", path, toBody(body)));
        QJsonObject answer;
        const int status = waitForStatus(reply.get(), &answer);
        return qMakePair(status, answer.value(u"error"_s).toString());
    };
    const auto busy = qMakePair(503, u"Quillery is busy"_s);
    QCOMPARE(statusOf(u"/citation/choose/interactive"_s, {}), busy);
    QCOMPARE(statusOf(u"/citation/edit/interactive"_s, itemCluster({ u"Snow"_s })), busy);
    QCOMPARE(statusOf(u"/citationStyle/choose/interactive"_s, {}), busy);
    // The style URL is needed to get past the input check; without it the answer would be the 400
    // tested further down and not the busy reply.
    QCOMPARE(statusOf(u"/formattedCitationsAndBibliography/interactive"_s,
                 { { u"citationStyleUrl"_s, u"http://styles.example/one"_s } }),
        busy);
    // Input checks come first, and the direct routes are served meanwhile.
    QCOMPARE(statusOf(u"/citation/edit/interactive"_s, {}),
        qMakePair(400, u"No citations specified to edit"_s));
    QCOMPARE(statusOf(u"/formattedCitationsAndBibliography/interactive"_s, {}),
        qMakePair(400, u"No citation style specified"_s));
    // Despite its path, this route is answered at once here, so an open request does not block it.
    QCOMPARE(statusOf(u"/citation/update/interactive"_s, itemCluster({ u"Ice"_s })),
        qMakePair(200, QString()));
    QVERIFY(!first->isFinished());

    // A style is no answer to a citation request.
    m_server->setCitationStyle(u"http://styles.example/one"_s);
    // A wrong reply would arrive through the event loop, so it is given time to do so before the
    // request is checked to be still open.
    QTest::qWait(50);
    QVERIFY(!first->isFinished());
    const CitationCluster::Pointer chosen = CitationCluster::emptyCluster(Account());
    m_server->returnCitationClusterOverSocket(chosen, false);
    QCOMPARE(waitForStatus(first.get()), 200);
    QVERIFY(!m_command->hasPendingReply());
}

void TestCitationHttpCommand::clusterNeverAnswersAStyleRequest()
{
    QSignalSpy requests(m_server, &PluginServer::requestCitationStyle);
    std::unique_ptr<QNetworkReply> style(
        send("POST", u"/citationStyle/choose/interactive"_s, R"({"currentStyleUrl":""})"_ba));
    QVERIFY(requests.wait());
    // The reverse of the mix-up in oneInteractiveRequestAtATime(): a cluster arrives while a style
    // is awaited. It must be ignored without using up the pending reply, so the style set
    // afterwards still gets through.
    m_server->returnCitationClusterOverSocket(CitationCluster::emptyCluster(Account()), false);
    QTest::qWait(50);
    QVERIFY(!style->isFinished());
    QVERIFY(m_command->hasPendingReply());
    m_server->setCitationStyle(u"http://styles.example/one"_s);
    QJsonObject answer;
    QCOMPARE(waitForStatus(style.get(), &answer), 200);
    QCOMPARE(answer, QJsonObject({ { u"citationStyleUrl"_s, u"http://styles.example/one"_s } }));
}

void TestCitationHttpCommand::citationRequestWithoutSearchEngineIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");

    QTest::newRow("choose") << u"/citation/choose/interactive"_s
                            << QJsonObject { { u"citationEditorHint"_s, u"hint"_s } };
    QTest::newRow("edit") << u"/citation/edit/interactive"_s << itemCluster({ u"Ice"_s });
}

void TestCitationHttpCommand::citationRequestWithoutSearchEngineIsAnsweredAtOnce()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);

    // Takes away the engine that init() installed. The change lasts for this row alone, as the
    // next init() builds a new server.
    m_server->setSearchEngine(nullptr);
    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    std::unique_ptr<QNetworkReply> reply(send("POST", path, toBody(body)));
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    // The key is checked for separately, because a missing list would read as an empty array too
    // and pass the next check.
    QVERIFY(answer.value(u"citationCluster"_s).toObject().contains(u"citationItems"_s));
    // This holds for the edit row as well: "Ice" was sent, but the reply has no items.
    QVERIFY(answer.value(u"citationCluster"_s)[u"citationItems"_s].toArray().isEmpty());
    QCOMPARE(requests.size(), 0);
    QVERIFY(!m_command->hasPendingReply());
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::completionSlotsByName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("style");
    QTest::addColumn<QString>("replyKey");

    QTest::newRow("style chosen") << u"/citationStyle/choose/interactive"_s << true
                                  << u"citationStyleUrl"_s;
    QTest::newRow("cluster chosen") << u"/citation/choose/interactive"_s << false
                                    << u"citationCluster"_s;
}

void TestCitationHttpCommand::completionSlotsByName()
{
    QFETCH(QString, path);
    QFETCH(bool, style);
    QFETCH(QString, replyKey);

    QSignalSpy styleRequests(m_server, &PluginServer::requestCitationStyle);
    QSignalSpy documentRequests(m_server, &PluginServer::requestDocuments);
    std::unique_ptr<QNetworkReply> reply(send("POST", path, "{}"_ba));
    // Only the spy for the kind of request being made is waited on. The completion must not be
    // invoked before the request is parked, or there would be nothing for it to answer.
    QVERIFY(style ? styleRequests.wait() : documentRequests.wait());
    // The completions are slots of the command under their own names.
    const bool invoked = style
        ? QMetaObject::invokeMethod(m_command, "citationStyleSelected",
              Q_ARG(QString, u"http://styles.example/one"_s))
        : QMetaObject::invokeMethod(m_command, "citationClusterUpdated",
              Q_ARG(CitationCluster::Pointer, CitationCluster::emptyCluster(Account())));
    QVERIFY(invoked);
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    QVERIFY(answer.contains(replyKey));
    QVERIFY(!m_command->hasPendingReply());
    // These two slots are looked up but not called. indexOfSlot() compares the normalized
    // signature, hence no space after the commas, and returns -1 when nothing matches.
    QVERIFY(m_command->metaObject()->indexOfSlot(
                "formattingComplete(QString,QList<WordProcessorFormatter::FormattedCitation>,"
                "QString)")
        >= 0);
    QVERIFY(m_command->metaObject()->indexOfSlot("formattingFailed(int,QString)") >= 0);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestCitationHttpCommand)
#include "tst_CitationHttpCommand.moc"
