#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>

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

class TestCitationHttpCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void directReplies_data();
    void directReplies();
    void wordProcessorIsKeptUntilBothKeysCome();
    void documentsRequestWaitsForTheWindow();
    void answerAfterTheClientHasGoneIsDropped();
    void pluginLeavingReleasesTheBusyState();
    void windowIdFromJson_data();
    void windowIdFromJson();

private:
    QNetworkReply *send(const QByteArray &method, const QString &path, const QByteArray &body,
        bool withSecret = true);

    QTemporaryDir m_directory;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpServerController> m_controller;
    PluginServer *m_server = nullptr;
    CitationHttpCommand *m_command = nullptr;
};

void TestCitationHttpCommand::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_directory.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_directory.path()));
    QFile style(m_directory.path() + u"/one.csl"_s);
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.write("<style xmlns=\"http://purl.org/net/xbiblio/csl\"><info><title>One Style</title>"
                "<id>http://styles.example/one</id></info></style>");
    style.close();
    CslStyles::setSystemStylesDirectory(m_directory.path());
    QVERIFY(CslStyles::instance()->setSelectedStyleId(u"http://styles.example/one"_s, true));
}

void TestCitationHttpCommand::init()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    Settings::global()->setValue(Settings::General_HttpServerPort, m_port, Settings::SessionOnly);
    m_controller = std::make_unique<HttpServerController>(nullptr, nullptr);
    QVERIFY(m_controller->isListening());
    m_server = new PluginServer(nullptr, m_controller.get(), Account(),
        new StylesFetcher(CslStyles::instance())); // the server takes the fetcher over
    m_command = new CitationHttpCommand(m_server, m_controller.get());
    m_controller->addCommand(m_command);
}

void TestCitationHttpCommand::cleanup()
{
    m_controller.reset();
}

QNetworkReply *TestCitationHttpCommand::send(
    const QByteArray &method, const QString &path, const QByteArray &body, bool withSecret)
{
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (withSecret)
        request.setRawHeader(
            "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(m_port)));
    return m_network.sendCustomRequest(request, method, body);
}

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
    QTest::newRow("focus for process 0") << "POST"_ba << u"/allowSetFocus"_s
                                         << R"({"processId":"0"})"_ba << true << 400
                                         << error(u"Process ID not specified or invalid."_s);
    QTest::newRow("focus for a word") << "POST"_ba << u"/allowSetFocus"_s
                                      << R"({"processId":"abc"})"_ba << true << 400
                                      << error(u"Process ID not specified or invalid."_s);
    QTest::newRow("word processor without version")
        << "POST"_ba << u"/wordProcessor/set"_s << R"({"wordProcessor":"Writer"})"_ba << true
        << 400 << error(u"Request body must contain \"wordProcessor\" and \"version\" keys"_s);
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

    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    std::unique_ptr<QNetworkReply> answer(send(method, path, body, withSecret));
    QTRY_VERIFY(answer->isFinished());
    QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    if (!reply.isEmpty())
        QCOMPARE(QJsonDocument::fromJson(answer->readAll()).object(), reply);
    QCOMPARE(requests.size(), 0);
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::wordProcessorIsKeptUntilBothKeysCome()
{
    const auto set = [this](const QByteArray &body) {
        std::unique_ptr<QNetworkReply> reply(send("POST", u"/wordProcessor/set"_s, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait())
            return -1;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    QCOMPARE(set(R"({"wordProcessor":"Writer","version":"7.4"})"), 200);
    QCOMPARE(set(R"({"wordProcessor":"Other"})"), 400);
    QCOMPARE(m_command->wordProcessorName(), u"Writer"_s);
    QCOMPARE(m_command->wordProcessorVersion(), u"7.4"_s);
    QCOMPARE(set(R"({"wordProcessor":"Other","version":""})"), 200);
    QCOMPARE(m_command->wordProcessorName(), u"Other"_s);
    QVERIFY(m_command->wordProcessorVersion().isEmpty());
}

void TestCitationHttpCommand::documentsRequestWaitsForTheWindow()
{
    QSignalSpy requests(m_server, &PluginServer::requestDocuments);
    std::unique_ptr<QNetworkReply> choose(send("POST", u"/citation/choose/interactive"_s,
        R"({"citationEditorHint":"a;b;{00000000-0000-4000-8000-000000000001}"})"_ba));
    QVERIFY(requests.wait());
    // The hint is the plug-in's text: it never becomes part of the request to the window.
    QCOMPARE(requests.first().first().toString(), u"Cite;Cancel"_s);
    QVERIFY(m_server->activeConnection() >= 0);
    QVERIFY(!choose->isFinished());

    m_server->returnCitationClusterOverSocket(CitationCluster::emptyCluster(Account()), false);
    QTRY_VERIFY(choose->isFinished());
    QCOMPARE(choose->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QJsonObject cluster = QJsonDocument::fromJson(choose->readAll())
                                    .object()
                                    .value(u"citationCluster"_s)
                                    .toObject();
    QVERIFY(cluster.value(u"citationItems"_s).toArray().isEmpty());
    QCOMPARE(cluster.value(u"properties"_s).toObject().value(u"noteIndex"_s).toInt(-1), 0);
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::answerAfterTheClientHasGoneIsDropped()
{
    QSignalSpy requests(m_server, &PluginServer::requestCitationStyle);
    std::unique_ptr<QNetworkReply> first(send("POST", u"/citationStyle/choose/interactive"_s,
        R"({"currentStyleUrl":"http://styles.example/one"})"_ba));
    QVERIFY(requests.wait());
    QCOMPARE(requests.first().first().toString(), u"http://styles.example/one"_s);
    first->abort();
    QTest::qWait(50);

    m_server->setCitationStyle(u"http://styles.example/one"_s);
    std::unique_ptr<QNetworkReply> second(
        send("POST", u"/citationStyle/choose/interactive"_s, R"({"currentStyleUrl":""})"_ba));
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
    QTest::ignoreMessage(QtWarningMsg,
        "Connection closed before response could be delivered: "
        "\"/citationStyle/choose/interactive\"");
    first->abort();
    QTRY_VERIFY(!m_command->hasPendingReply());
    QCOMPARE(m_server->activeConnection(), -1);
}

void TestCitationHttpCommand::windowIdFromJson_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qulonglong>("windowId");

    QTest::newRow("window id") << QJsonValue(62914567) << qulonglong(62914567);
    QTest::newRow("fraction truncated") << QJsonValue(12.9) << qulonglong(12);
    QTest::newRow("largest that fits")
        << QJsonValue(18446744073709549568.0) << qulonglong(18446744073709549568ULL);
    QTest::newRow("2^64") << QJsonValue(18446744073709551616.0) << qulonglong(0);
    QTest::newRow("1e300") << QJsonValue(1e300) << qulonglong(0);
    QTest::newRow("infinite") << QJsonValue(std::numeric_limits<double>::infinity())
                              << qulonglong(0);
    QTest::newRow("not a number") << QJsonValue(std::numeric_limits<double>::quiet_NaN())
                                  << qulonglong(0);
    QTest::newRow("negative") << QJsonValue(-5) << qulonglong(0);
    QTest::newRow("text") << QJsonValue(u"123"_s) << qulonglong(0);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qulonglong(0);
}

void TestCitationHttpCommand::windowIdFromJson()
{
    QFETCH(QJsonValue, value);
    QFETCH(qulonglong, windowId);
    QCOMPARE(qulonglong(CitationHttpCommand::windowIdFromJson(value)), windowId);
}

QTEST_GUILESS_MAIN(TestCitationHttpCommand)
#include "tst_CitationHttpCommand.moc"
