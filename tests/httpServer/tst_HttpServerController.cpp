#include <httpServer/HttpCommand.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <shared/GlobalSettings.h>
#include <shared/Notification.h>
#include <shared/NotificationView.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

enum class Secret { None, Wrong, Right };

struct RequestCase
{
    QByteArray method;
    QByteArray path;
    QByteArray host; // "%p" stands for the server's port; empty: no Host header
    QByteArray origin;
    Secret secret = Secret::None;
    QByteArray body;
    int status = 0;
    QStringList links;
    int activations = 0;
};

RequestCase requestCase(const QByteArray &method, const QByteArray &path, const QByteArray &host,
    const QByteArray &origin, Secret secret, const QByteArray &body, int status,
    const QStringList &links = {}, int activations = 0)
{
    return { method, path, host, origin, secret, body, status, links, activations };
}

struct Reply
{
    int status = 0;
    QByteArray body;
};

class RecordingNotificationView final : public NotificationView
{
public:
    QSharedPointer<Notification> currentNotification() const override
    {
        return notifications.value(notifications.size() - 1);
    }
    void addNotification(QSharedPointer<Notification> notification) override
    {
        notifications << notification;
    }
    void dismissNotification() override { }

    QList<QSharedPointer<Notification>> notifications;
};

// A route a later part of the program adds, open to any local caller.
class EchoCommand final : public HttpCommand
{
public:
    using HttpCommand::HttpCommand;
    QList<Route> routes() override
    {
        return { { u"/echo"_s, QHttpServerRequest::Method::Get, Access::Open,
            [](const QHttpServerRequest &) { return QHttpServerResponse("echo"); } } };
    }
};

quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// One request on its own connection, written as given, so that any header can be sent.
Reply sendRaw(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (received.size() >= headerEnd + 4 + length)
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request);
    loop.exec();

    Reply reply;
    const QList<QByteArray> statusLine = received.left(received.indexOf("\r\n")).split(' ');
    reply.status = statusLine.value(1).toInt();
    reply.body = received.mid(received.indexOf("\r\n\r\n") + 4);
    return reply;
}

} // namespace

Q_DECLARE_METATYPE(RequestCase)

class TestHttpServerController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void requests_data();
    void requests();
    void infoNamesTheWindowNotTheProcess();
    void secretFileIsPrivateAndGoesWithTheServer();
    void busyPortIsReported();

private:
    QByteArray request(const RequestCase &c, const QByteArray &secret) const;

    QTemporaryDir m_runtimeDir;
    quint16 m_port = 0;
};

void TestHttpServerController::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
}

void TestHttpServerController::init()
{
    m_port = freeLocalPort();
    QVERIFY(m_port != 0);
    Settings::global()->setValue(Settings::General_HttpServerPort, m_port, Settings::SessionOnly);
}

QByteArray TestHttpServerController::request(const RequestCase &c, const QByteArray &secret) const
{
    QByteArray text = c.method + ' ' + c.path + " HTTP/1.1\r\n";
    if (!c.host.isEmpty())
        text += "Host: " + QByteArray(c.host).replace("%p", QByteArray::number(m_port)) + "\r\n";
    if (!c.origin.isEmpty())
        text += "Origin: " + c.origin + "\r\n";
    if (c.secret == Secret::Right)
        text += "X-Quillery-Secret: " + secret + "\r\n";
    if (c.secret == Secret::Wrong)
        text += "X-Quillery-Secret: " + HttpServerSecret::generate() + "\r\n";
    text += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(c.body.size())
        + "\r\n\r\n" + c.body;
    return text;
}

void TestHttpServerController::requests_data()
{
    QTest::addColumn<RequestCase>("c");
    const QByteArray info = "/quilleryDesktopInfo";
    const QByteArray local = "127.0.0.1:%p";
    const QByteArray link = R"({"link":"quillery://library/documents"})";
    const QStringList linkSent { u"quillery://library/documents"_s };
    const QByteArray page = "http://pages.example";

    QTest::newRow("info on 127.0.0.1")
        << requestCase("GET", info, local, {}, Secret::None, {}, 200);
    QTest::newRow("info on localhost")
        << requestCase("GET", info, "LocalHost:%p", {}, Secret::None, {}, 200);
    QTest::newRow("info for another host name")
        << requestCase("GET", info, "pages.example:%p", {}, Secret::None, {}, 403);
    QTest::newRow("info for another port")
        << requestCase("GET", info, "127.0.0.1:1", {}, Secret::None, {}, 403);
    QTest::newRow("info without host") << requestCase("GET", info, {}, {}, Secret::None, {}, 403);
    QTest::newRow("info from a web page")
        << requestCase("GET", info, local, page, Secret::None, {}, 403);
    QTest::newRow("open without secret")
        << requestCase("POST", "/open", local, {}, Secret::None, link, 403);
    QTest::newRow("open with a wrong secret")
        << requestCase("POST", "/open", local, {}, Secret::Wrong, link, 403);
    QTest::newRow("open with the secret")
        << requestCase("POST", "/open", local, {}, Secret::Right, link, 200, linkSent, 1);
    QTest::newRow("open with the secret from a web page")
        << requestCase("POST", "/open", local, page, Secret::Right, link, 403);
    QTest::newRow("open without link")
        << requestCase("POST", "/open", local, {}, Secret::Right, "{}", 400);
    QTest::newRow("open with a form body")
        << requestCase("POST", "/open", local, {}, Secret::Right, "link=quillery%3A%2F%2Fx", 400);
    QTest::newRow("activate without secret")
        << requestCase("POST", "/activate", local, {}, Secret::None, {}, 403);
    QTest::newRow("activate with the secret")
        << requestCase("POST", "/activate", local, {}, Secret::Right, {}, 200, {}, 1);
    QTest::newRow("route of an added command")
        << requestCase("GET", "/echo", local, {}, Secret::None, {}, 200);
    QTest::newRow("route of an added command from a web page")
        << requestCase("GET", "/echo", local, page, Secret::None, {}, 403);
}

void TestHttpServerController::requests()
{
    QFETCH(RequestCase, c);
    QWidget window;
    HttpServerController controller(&window, nullptr);
    controller.addCommand(new EchoCommand(&controller));
    QVERIFY(controller.isListening());
    QSignalSpy links(&controller, &HttpServerController::handleLink);
    QSignalSpy activations(&controller, &HttpServerController::activateRequested);

    const QByteArray secret = HttpServerSecret::read(HttpServerSecret::filePath(m_port));
    QVERIFY(!secret.isEmpty());
    QCOMPARE(sendRaw(m_port, request(c, secret)).status, c.status);

    QStringList linksEmitted;
    for (const QList<QVariant> &arguments : std::as_const(links))
        linksEmitted << arguments.value(0).toString();
    QCOMPARE(linksEmitted, c.links);
    QCOMPARE(activations.size(), c.activations);
}

void TestHttpServerController::infoNamesTheWindowNotTheProcess()
{
    QCoreApplication::setApplicationVersion(u"3.1.4"_s);
    QWidget window;
    HttpServerController controller(&window, nullptr);
    const Reply reply = sendRaw(m_port,
        "GET /quilleryDesktopInfo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
            + "\r\n\r\n");
    QCOMPARE(reply.status, 200);
    const QJsonObject info = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(info.value(u"mainWindowId"_s).toInteger(), qint64(window.winId()));
    QVERIFY(window.winId() != 0);
    QCOMPARE(info.value(u"version"_s).toString(), u"3.1.4"_s);
    QVERIFY(!info.contains(u"processId"_s));
}

void TestHttpServerController::secretFileIsPrivateAndGoesWithTheServer()
{
    // A link left at the file's name by someone else must be replaced, not followed.
    const QString path = HttpServerSecret::filePath(m_port);
    QVERIFY(!path.isEmpty());
    const QString target = m_runtimeDir.filePath(u"target"_s);
    QVERIFY(QFile::link(target, path));

    auto controller = std::make_unique<HttpServerController>(nullptr, nullptr);
    QVERIFY(!QFileInfo::exists(target));
    const QFileInfo file(path);
    QVERIFY(!file.isSymLink());
    QCOMPARE(file.permissions()
            & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions());
    QVERIFY(HttpServerSecret::read(path).size() >= 32);

    controller.reset();
    QVERIFY(!QFileInfo::exists(path));
}

void TestHttpServerController::busyPortIsReported()
{
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost, m_port));
    RecordingNotificationView view;
    HttpServerController controller(nullptr, &view);
    QVERIFY(!controller.isListening());
    QCOMPARE(view.notifications.size(), 1);
    QVERIFY(view.notifications.first()->text().startsWith(
        u"There was a problem setting up Word plugin communication: "_s));
    QVERIFY(view.notifications.first()->text().size() > 60);
}

QTEST_MAIN(TestHttpServerController)
#include "tst_HttpServerController.moc"
