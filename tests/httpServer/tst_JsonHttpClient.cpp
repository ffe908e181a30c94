/*
 * Runs JsonHttpClient against a real server, a silent one or none at all, and checks the status
 * and the map it returns. Client and server meet only through the port setting and the secret
 * file, so each test stores the port before creating either. A second test checks how the client
 * reads that setting.
 */
#include <httpServer/HttpCommand.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <httpServer/JsonHttpClient.h>
#include <shared/GlobalSettings.h>

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Server {
    Running,
    // The file is overwritten once the server runs, so the client sends a secret the server does
    // not know.
    RunningWithAnotherSecretFile,
    Silent, // accepts connections and never answers
    None,
};

// Rows fill this in by position, so the order of the fields matters; a row that stops early gets
// an offset of 0.
struct ClientCase
{
    Server server = Server::Running;
    bool post = false;
    QString path;
    // 0 means that no HTTP reply arrived, whether the server stayed silent or nobody listened.
    int status = 0;
    bool windowIdAnswered = false;
    // Added to the port in the setting: it is taken modulo 65536.
    int portOffset = 0;
};

// Answers a client must not take for a reply.
class AnswersCommand final : public HttpCommand
{
    Q_OBJECT
public:
    AnswersCommand()
    {
        addGetRoute(u"/notFoundWithJson"_s, "notFoundWithJson");
        addGetRoute(u"/array"_s, "array");
    }
public Q_SLOTS:
    void notFoundWithJson(HttpRequest *, HttpResponseData *response)
    {
        // The non-zero id is bait: a client that ignored the status would hand it on as a window
        // id.
        response->replyWithJson(404, QVariantMap { { u"mainWindowId"_s, 7 } });
    }
    void array(HttpRequest *, HttpResponseData *response)
    {
        // Valid JSON with a good status, yet not an object, so it cannot fill the map the client
        // returns.
        response->replyWithJson(200, QVariantList { 1, 2 });
    }
};

// Listening without a port lets the system choose a free one. The probe closes on return, which
// releases the port for the test; 0 reports failure.
quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

} // namespace

Q_DECLARE_METATYPE(ClientCase)

class TestJsonHttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void requests_data();
    void requests();
    void defaultPortIsTheSetting_data();
    void defaultPortIsTheSetting();

private:
    QTemporaryDir m_runtimeDir;
};

void TestJsonHttpClient::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
}

void TestJsonHttpClient::requests_data()
{
    QTest::addColumn<ClientCase>("c");
    const QString info = u"/quilleryDesktopInfo"_s;
    QTest::newRow("info") << ClientCase { Server::Running, false, info, 200, true };
    QTest::newRow("activate with the secret of the file")
        << ClientCase { Server::Running, true, u"/activate"_s, 200, false };
    QTest::newRow("activate with a stale secret file")
        << ClientCase { Server::RunningWithAnotherSecretFile, true, u"/activate"_s, 403, false };
    QTest::newRow("unknown route")
        << ClientCase { Server::Running, false, u"/nothing"_s, 404, false };
    QTest::newRow("404 carrying JSON")
        << ClientCase { Server::Running, false, u"/notFoundWithJson"_s, 404, false };
    QTest::newRow("200 that is not an object")
        << ClientCase { Server::Running, false, u"/array"_s, 200, false };
    // For port 50010 the setting holds 115546, and 115546 modulo 65536 is 50010 again.
    QTest::newRow("setting past 65535")
        << ClientCase { Server::Running, false, info, 200, true, 65536 };
    // Resolved as a relative URL, a leading double slash would introduce a host name. The expected
    // window id shows that the local server answered instead.
    QTest::newRow("path naming another host stays local") << ClientCase { Server::Running, false,
        u"//example.invalid/quilleryDesktopInfo"_s, 200, true };
    QTest::newRow("server never answers") << ClientCase { Server::Silent, false, info, 0, false };
    QTest::newRow("nobody listening") << ClientCase { Server::None, false, info, 0, false };
}

void TestJsonHttpClient::requests()
{
    QFETCH(ClientCase, c);
    const quint16 port = freeLocalPort();
    QVERIFY(port != 0);
    // The sum is an int, so it passes 65535 without wrapping.
    Settings::global()->setValue(
        Settings::General_HttpServerPort, port + c.portOffset, Settings::SessionOnly);

    QWidget window;
    std::unique_ptr<HttpServerController> controller;
    QTcpServer silent;
    if (c.server == Server::Running || c.server == Server::RunningWithAnotherSecretFile)
        controller = std::make_unique<HttpServerController>(&window, nullptr);
    if (controller) {
        QCOMPARE(controller->port(), port);
        controller->addCommand(new AnswersCommand);
    }
    // Must follow the controller's start, which writes the real secret to this same path.
    if (c.server == Server::RunningWithAnotherSecretFile) {
        const QString path = HttpServerSecret::filePath(port);
        QVERIFY(HttpServerSecret::write(path, HttpServerSecret::generate()));
    }
    if (c.server == Server::Silent)
        QVERIFY(silent.listen(QHostAddress::LocalHost, port));

    JsonHttpClient client;
    // Keeps the row with the silent server short, as only the timeout ends that wait.
    client.setTimeout(300);
    const QVariantMap answer = c.post ? client.post(c.path, {}) : client.get(c.path);
    QCOMPARE(client.lastStatusCode(), c.status);
    // A missing key converts to 0, so this also covers an empty answer.
    QCOMPARE(answer.value(u"mainWindowId"_s).toULongLong() != 0, c.windowIdAnswered);
    // Stricter than the id check: no part of a rejected reply may reach the caller.
    if (!c.windowIdAnswered)
        QVERIFY(answer.isEmpty());
}

void TestJsonHttpClient::defaultPortIsTheSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("port");
    QTest::newRow("a port") << QVariant(8080) << 8080;
    // Read as the number stored: the modulo is the listening side's.
    QTest::newRow("past 65535") << QVariant(70000) << 70000;
    QTest::newRow("as text") << QVariant(u"50010"_s) << 50010;
    // Zero is passed on as it is, not replaced by some fallback port.
    QTest::newRow("zero") << QVariant(0) << 0;
}

void TestJsonHttpClient::defaultPortIsTheSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(int, port);
    Settings::global()->setValue(Settings::General_HttpServerPort, setting, Settings::SessionOnly);
    QCOMPARE(JsonHttpClient::defaultPort(), port);
}

QTEST_MAIN(TestJsonHttpClient)
#include "tst_JsonHttpClient.moc"
