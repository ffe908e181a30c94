/*
 * Starts real HttpServerController objects on a local port and checks which raw HTTP requests they
 * answer, which they refuse and which signals follow. Before every test row the fixture picks a
 * free port and stores it in the session settings, so a controller built afterwards listens there.
 * The tests then read the secret file for that port, which exists only while a controller runs,
 * and send requests built from a RequestCase. Status codes show the refusals, while signal spies
 * and a call counter show that no handler ran behind one. The remaining tests cover the info
 * reply, the life of the secret file and a port already in use.
 */
#include "RawHttp.h"

#include <httpServer/HttpCommand.h>
#include <httpServer/HttpResponseData.h>
#include <httpServer/HttpServer.h>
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

// Wrong means a freshly generated secret, well formed but not the server's own, so a check for
// mere presence or shape of the header would not pass the tests.
enum class Secret { None, Wrong, Right };

// One request and its expected outcome. The first six fields shape the request text; status, links
// and activations are only compared afterwards, and request() never reads them.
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

// The two defaults let a row for a refused request stop at its status: no link and no activation
// are then expected, and the test checks both.
RequestCase requestCase(const QByteArray &method, const QByteArray &path, const QByteArray &host,
    const QByteArray &origin, Secret secret, const QByteArray &body, int status,
    const QStringList &links = {}, int activations = 0)
{
    return { method, path, host, origin, secret, body, status, links, activations };
}

class RecordingNotificationView final : public NotificationView
{
public:
    QSharedPointer<Notification> currentNotification() const override
    {
        // With nothing recorded the index is -1, for which QList::value() returns a null pointer
        // instead of asserting.
        return notifications.value(notifications.size() - 1);
    }
    void addNotification(QSharedPointer<Notification> notification) override
    {
        notifications << notification;
    }
    void dismissNotification() override { }

    QList<QSharedPointer<Notification>> notifications;
};

// A route a later part of the program adds.
class EchoCommand final : public HttpCommand
{
    Q_OBJECT
public:
    // The handler is given by its name as text, so that string and the slot below must be renamed
    // together; the compiler does not compare them.
    EchoCommand() { addGetRoute(u"/echo"_s, "echo"); }
    // Lets a test tell a request refused before the handler from one whose handler ran and whose
    // reply was then replaced.
    int calls = 0;
public Q_SLOTS:
    void echo(HttpRequest *, HttpResponseData *response)
    {
        ++calls;
        response->replyWithHtml(200, u"echo"_s);
    }
};

} // namespace

// QTest::addColumn and QFETCH carry values through QVariant, which needs these declarations. The
// macro has to stand at global scope, outside the namespace that holds the types.
Q_DECLARE_METATYPE(RequestCase)
Q_DECLARE_METATYPE(Secret)

class TestHttpServerController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest finds these slots by name: initTestCase() runs once, init() before every test and
    // every data row, and a slot ending in _data supplies the rows of its namesake.
    void initTestCase();
    void init();
    void requests_data();
    void requests();
    void everyRouteIsChecked_data();
    void everyRouteIsChecked();
    void infoNamesTheWindowTheProcessAndTheVersion();
    void secretFileIsPrivateAndGoesWithTheServer();
    void busyPortIsReported();

private:
    // Needs m_port from init(), since it fills in the port placeholder of the host and origin.
    QByteArray request(const RequestCase &c, const QByteArray &secret) const;

    QTemporaryDir m_runtimeDir;
    quint16 m_port = 0;
};

// Qt on Unix takes the runtime directory from this variable, so it must be set before any test
// asks for a secret file path. Test mode alone redirects the settings and data locations but not
// this one.
void TestHttpServerController::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
}

// A fresh port for each row also means a fresh secret file path, as the path is derived from the
// port. SessionOnly keeps the chosen port out of the stored settings.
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
        text
            += "Origin: " + QByteArray(c.origin).replace("%p", QByteArray::number(m_port)) + "\r\n";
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
    // The mixed case is deliberate: host names compare without regard to case.
    QTest::newRow("info on localhost")
        << requestCase("GET", info, "LocalHost:%p", {}, Secret::None, {}, 200);
    QTest::newRow("info for another host name")
        << requestCase("GET", info, "pages.example:%p", {}, Secret::None, {}, 403);
    // The name is right and only the port differs, so a check of the host name alone would fail
    // this row.
    QTest::newRow("info for another port")
        << requestCase("GET", info, "127.0.0.1:1", {}, Secret::None, {}, 403);
    QTest::newRow("info without host") << requestCase("GET", info, {}, {}, Secret::None, {}, 403);
    QTest::newRow("info from a web page")
        << requestCase("GET", info, local, page, Secret::None, {}, 403);
    QTest::newRow("open without secret")
        << requestCase("POST", "/open", local, {}, Secret::None, link, 403);
    QTest::newRow("open with a wrong secret")
        << requestCase("POST", "/open", local, {}, Secret::Wrong, link, 403);
    // Opening a link emits both signals once: the link itself and a request to activate the
    // window.
    QTest::newRow("open with the secret")
        << requestCase("POST", "/open", local, {}, Secret::Right, link, 200, linkSent, 1);
    QTest::newRow("open with the secret from a web page")
        << requestCase("POST", "/open", local, page, Secret::Right, link, 403);
    // The developer's page of this server, run.html, posts from the server's own origin.
    QTest::newRow("open with the secret from the server's own page") << requestCase(
        "POST", "/open", local, "http://127.0.0.1:%p", Secret::Right, link, 200, linkSent, 1);
    // The server's own origin does not stand in for the secret.
    QTest::newRow("open without secret from the server's own page")
        << requestCase("POST", "/open", local, "http://localhost:%p", Secret::None, link, 403);
    QTest::newRow("open with the secret from a page on another port")
        << requestCase("POST", "/open", local, "http://127.0.0.1:1", Secret::Right, link, 403);
    // Host and port match here, so only a comparison that includes the scheme refuses this origin.
    QTest::newRow("open with the secret from a page of another scheme")
        << requestCase("POST", "/open", local, "https://127.0.0.1:%p", Secret::Right, link, 403);
    // A JSON object without a link is accepted but has no effect: no link and no activation are
    // expected.
    QTest::newRow("open without link")
        << requestCase("POST", "/open", local, {}, Secret::Right, "{}", 200);
    // The header still announces JSON, because request() always writes that type; the 400
    // therefore comes from the body failing to parse, after the secret was accepted.
    QTest::newRow("open with a form body")
        << requestCase("POST", "/open", local, {}, Secret::Right, "link=quillery%3A%2F%2Fx", 400);
    QTest::newRow("activate without secret")
        << requestCase("POST", "/activate", local, {}, Secret::None, {}, 403);
    QTest::newRow("activate with the secret")
        << requestCase("POST", "/activate", local, {}, Secret::Right, {}, 200, {}, 1);
    QTest::newRow("route of an added command")
        << requestCase("GET", "/echo", local, {}, Secret::Right, {}, 200);
    QTest::newRow("route of an added command without secret")
        << requestCase("GET", "/echo", local, {}, Secret::None, {}, 403);
    QTest::newRow("route of an added command from a web page")
        << requestCase("GET", "/echo", local, page, Secret::Right, {}, 403);
    QTest::newRow("index without secret")
        << requestCase("GET", "/", local, {}, Secret::None, {}, 200);
    // The query string must not keep the path from being matched to its protected route.
    QTest::newRow("log without secret")
        << requestCase("GET", "/log?enable=1", local, {}, Secret::None, {}, 403);
}

void TestHttpServerController::requests()
{
    QFETCH(RequestCase, c);
    QWidget window;
    // Built after init() has stored the port and after the window, which therefore outlives it.
    HttpServerController controller(&window, nullptr);
    controller.addCommand(new EchoCommand);
    QVERIFY(controller.isListening());
    QSignalSpy links(&controller, &HttpServerController::handleLink);
    QSignalSpy activations(&controller, &HttpServerController::activateRequested);

    // The secret can be read only now, since the controller writes the file when it starts.
    const QByteArray secret = HttpServerSecret::read(HttpServerSecret::filePath(m_port));
    QVERIFY(!secret.isEmpty());
    QCOMPARE(sendRaw(m_port, request(c, secret)).status, c.status);

    // Comparing the whole list catches a link emitted twice as well as one that is missing or
    // altered.
    QStringList linksEmitted;
    for (const QList<QVariant> &arguments : std::as_const(links))
        linksEmitted << arguments.value(0).toString();
    QCOMPARE(linksEmitted, c.links);
    QCOMPARE(activations.size(), c.activations);
}

void TestHttpServerController::everyRouteIsChecked_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<Secret>("secret");
    // True where the host or origin is at fault, which closes even the routes that need no secret;
    // false where only the secret is, which leaves those routes open.
    QTest::addColumn<bool>("openRoutesRefused");

    QTest::newRow("another host") << "pages.example:%p"_ba << QByteArray() << Secret::Right << true;
    // Browsers send the literal "null" for an origin they will not disclose, such as a sandboxed
    // frame, so it must count as a foreign origin.
    QTest::newRow("an origin") << "127.0.0.1:%p"_ba
                               << "null"_ba << Secret::Right << true;
    QTest::newRow("no secret") << "127.0.0.1:%p"_ba << QByteArray() << Secret::None << false;
    QTest::newRow("a wrong secret") << "localhost:%p"_ba << QByteArray() << Secret::Wrong << false;
}

// Whatever a later command adds is checked like the root's own routes, before any handler.
void TestHttpServerController::everyRouteIsChecked()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, origin);
    QFETCH(Secret, secret);
    QFETCH(bool, openRoutesRefused);

    QWidget window;
    HttpServerController controller(&window, nullptr);
    auto *echo = new EchoCommand;
    controller.addCommand(echo);
    QSignalSpy links(&controller, &HttpServerController::handleLink);
    QSignalSpy activations(&controller, &HttpServerController::activateRequested);
    const QByteArray rightSecret = HttpServerSecret::read(HttpServerSecret::filePath(m_port));
    // Routes that answer without a secret. The test takes the routes from the server, so a new one
    // must demand the secret or be added here.
    const QStringList openPaths { u"/"_s, u"/run"_s, u"/quilleryDesktopInfo"_s };

    const QList<HttpCommand *> commands = controller.server()->commands();
    int routes = 0;
    for (const HttpCommand *command : commands) {
        const QList<HttpCommand::Route> commandRoutes = command->routes();
        for (const HttpCommand::Route &route : commandRoutes) {
            ++routes;
            const bool post = route.method == HttpCommand::Route::Post;
            const RequestCase c = requestCase(post ? "POST" : "GET", route.path.toUtf8(), host,
                origin, secret, post ? R"({"link":"quillery://x"})" : "", 0);
            // In the "no secret" row /echo expects 403 and / expects 200; in the "another host"
            // row both expect 403.
            const int expected = openRoutesRefused || !openPaths.contains(route.path) ? 403 : 200;
            QCOMPARE(sendRaw(m_port, request(c, rightSecret)).status, expected);
        }
    }
    // Guards against passing emptily: with no routes listed the loop would compare nothing.
    QVERIFY(routes >= 7);
    QCOMPARE(echo->calls, 0);
    QCOMPARE(links.size(), 0);
    QCOMPARE(activations.size(), 0);
}

void TestHttpServerController::infoNamesTheWindowTheProcessAndTheVersion()
{
    QCoreApplication::setApplicationVersion(u"3.1.4"_s);
    QWidget window;
    HttpServerController controller(&window, nullptr);
    const RawReply reply = sendRaw(m_port,
        "GET /quilleryDesktopInfo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
            + "\r\n\r\n");
    QCOMPARE(reply.status, 200);
    const QJsonObject info = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(info.value(u"mainWindowId"_s).toInteger(), qint64(window.winId()));
    QVERIFY(window.winId() != 0);
    QCOMPARE(info.value(u"processId"_s).toInteger(), QCoreApplication::applicationPid());
    QCOMPARE(info.value(u"version"_s).toString(), u"3.1.4"_s);
    // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order. The
    // comparison also fails if the reply discloses any further field.
    QCOMPARE(info.keys(), QStringList({ u"mainWindowId"_s, u"processId"_s, u"version"_s }));
}

void TestHttpServerController::secretFileIsPrivateAndGoesWithTheServer()
{
    // A link left at the file's name by someone else must be replaced, not followed.
    const QString path = HttpServerSecret::filePath(m_port);
    QVERIFY(!path.isEmpty());
    const QString target = m_runtimeDir.filePath(u"target"_s);
    // The link dangles, as its target does not exist yet. Writing through it would create the
    // target, which the check after the start would find.
    QVERIFY(QFile::link(target, path));

    auto controller = std::make_unique<HttpServerController>(nullptr, nullptr);
    QVERIFY(!QFileInfo::exists(target));
    const QFileInfo file(path);
    QVERIFY(!file.isSymLink());
    // Masks out the owner's bits and expects nothing to remain: mode 0600 leaves zero, while 0640
    // would leave the group's read bit.
    QCOMPARE(file.permissions()
            & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFile::Permissions());
    QVERIFY(HttpServerSecret::read(path).size() >= 32);

    // Destroys the server early, while the test can still look for its file.
    controller.reset();
    QVERIFY(!QFileInfo::exists(path));
}

void TestHttpServerController::busyPortIsReported()
{
    QTcpServer occupant;
    // Takes the port before the controller is built, so the controller's own attempt to listen
    // must fail.
    QVERIFY(occupant.listen(QHostAddress::LocalHost, m_port));
    RecordingNotificationView view;
    HttpServerController controller(nullptr, &view);
    QVERIFY(!controller.isListening());
    QCOMPARE(view.notifications.size(), 1);
    QVERIFY(view.notifications.first()->text().startsWith(
        u"There was a problem setting up Word plugin communication: "_s));
    // The prefix is 58 characters long, so this demands at least three more: the message must go
    // on to give a reason.
    QVERIFY(view.notifications.first()->text().size() > 60);
}

// With Qt Widgets this macro creates a QApplication, which the QWidget objects in the tests
// require.
QTEST_MAIN(TestHttpServerController)
#include "tst_HttpServerController.moc"
