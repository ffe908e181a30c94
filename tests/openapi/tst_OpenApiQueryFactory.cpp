#include <openapi/OAuth2Authentication.h>
#include <openapi/OpenApiQueryFactory.h>
#include <openapi/OpenApiRequest.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Sends what a call class would and keeps nothing of the answers.
class SendingRequest final : public OpenApiRequest
{
    Q_OBJECT
public:
    SendingRequest(int version, OAuth2Session *session)
        : OpenApiRequest(u"things"_s, version, session)
    {
    }

protected:
    void processCallResult(
        const QUrl &, const QVariant &, const QVariant &, const QString &) override
    {
    }
    void processCallFailed(const QUrl &, const ApiError &, const QVariant &) override { }
};

Pairs sorted(Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

Pairs formPairs(const QByteArray &body)
{
    Pairs pairs;
    const QByteArrayList fields = body.split('&');
    for (const QByteArray &field : fields) {
        const qsizetype equals = field.indexOf('=');
        pairs.append({ QUrl::fromPercentEncoding(field.left(equals)),
            QUrl::fromPercentEncoding(field.mid(equals + 1)) });
    }
    return pairs;
}

void resetFactory()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

} // namespace

class TestOpenApiQueryFactory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void requestUrls_data();
    void requestUrls();
    void queryPaths_data();
    void queryPaths();
    void pathArgumentsStayOneSegment_data();
    void pathArgumentsStayOneSegment();
    void logHidesSecrets();
    void bodies_data();
    void bodies();
    void tokenEndpointBodies();
    void tokenRequestAsSent();
};

void TestOpenApiQueryFactory::initTestCase()
{
    QCoreApplication::setApplicationName(u"Quillery"_s);
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    Settings::global()->setValue(
        Settings::QuilleryWeb_OpenApiOldServer, u"old.example"_s, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_OpenApiServer, u"api.example"_s, Settings::SessionOnly);
}

void TestOpenApiQueryFactory::cleanup()
{
    resetFactory();
}

// The request as the factory makes it: server by version, port 443 written out, GET parameters
// before the access token, and the token only where it may go.
void TestOpenApiQueryFactory::requestUrls_data()
{
    QTest::addColumn<QString>("scheme"); // override, empty: none
    QTest::addColumn<QString>("server"); // override, or a whole URL to send to
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("method");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("url"); // without the query
    QTest::addColumn<Pairs>("items"); // decoded; the last is the access token

    const Parameters two { { u"page"_s, u"2"_s }, { u"q"_s, u"a+b @c&d=e"_s } };
    const Pairs twoItems { { u"page"_s, u"2"_s }, { u"q"_s, u"a+b @c&d=e"_s } };
    QTest::newRow("version 1") << ""
                               << "" << 1 << "get" << Parameters() << "T"
                               << "https://old.example:443/p/"
                               << Pairs { { u"access_token"_s, u"T"_s } };
    QTest::newRow("version 2") << ""
                               << "" << 2 << "get" << Parameters() << "T"
                               << "https://api.example:443/p/"
                               << Pairs { { u"access_token"_s, u"T"_s } };
    QTest::newRow("other version")
        << ""
        << "" << 3 << "get" << Parameters() << "T"
        << "https://api.example:443/p/" << Pairs { { u"access_token"_s, u"T"_s } };
    QTest::newRow("GET parameters, token last")
        << ""
        << "" << 2 << "get" << two << "T"
        << "https://api.example:443/p/"
        << (Pairs(twoItems) << QPair<QString, QString>(u"access_token"_s, u"T"_s));
    QTest::newRow("POST parameters stay out of the URL")
        << ""
        << "" << 2 << "post" << two << "T"
        << "https://api.example:443/p/" << Pairs { { u"access_token"_s, u"T"_s } };
    QTest::newRow("no token yet") << ""
                                  << "" << 2 << "get" << Parameters() << ""
                                  << "https://api.example:443/p/"
                                  << Pairs { { u"access_token"_s, QString() } };
    QTest::newRow("token with reserved characters")
        << ""
        << "" << 2 << "delete" << Parameters() << "a+b/c="
        << "https://api.example:443/p/" << Pairs { { u"access_token"_s, u"a+b/c="_s } };
    QTest::newRow("no token over plain http")
        << "http"
        << "" << 2 << "get" << Parameters() << "T"
        << "http://api.example:443/p/" << Pairs { { u"access_token"_s, QString() } };
    QTest::newRow("no token to another host")
        << ""
        << "https://elsewhere.example:443/p/" << 2 << "get" << Parameters() << "T"
        << "https://elsewhere.example:443/p/" << Pairs { { u"access_token"_s, QString() } };
    QTest::newRow("token to this machine")
        << "http"
        << "127.0.0.1" << 2 << "get" << Parameters() << "T"
        << "http://127.0.0.1:443/p/" << Pairs { { u"access_token"_s, u"T"_s } };
}

void TestOpenApiQueryFactory::requestUrls()
{
    QFETCH(QString, scheme);
    QFETCH(QString, server);
    QFETCH(int, version);
    QFETCH(QString, method);
    QFETCH(Parameters, parameters);
    QFETCH(QString, token);
    QFETCH(QString, url);
    QFETCH(Pairs, items);
    const bool wholeUrl = server.contains(u'/');
    OpenApiQueryFactory::setOpenApiScheme(scheme);
    OpenApiQueryFactory::setOpenApiServer(wholeUrl ? QString() : server);
    InMemoryOAuth2Session session;
    session.setAccessToken(token);

    const QUrl base
        = wholeUrl ? QUrl(server) : OpenApiQueryFactory::createRequestUrl(u"/p/"_s, version);
    const QNetworkRequest request
        = OpenApiQueryFactory::createRequest(base, method, parameters, &session);
    const QUrl sent = request.url();
    QCOMPARE(sent.toString(QUrl::RemoveQuery), url);
    const Pairs query = QUrlQuery(sent).queryItems(QUrl::FullyDecoded);
    QCOMPARE(query.last(), items.last());
    QCOMPARE(sorted(query.mid(0, query.size() - 1)), sorted(items.mid(0, items.size() - 1)));
    QCOMPARE(request.rawHeader("User-Agent"), QByteArray("Quillery/1.2.3"));
    QVERIFY(!request.header(QNetworkRequest::ContentTypeHeader).isValid());
}

void TestOpenApiQueryFactory::queryPaths_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("version 1 adds the slash") << 1 << "info/me"
                                              << "/oapi/things/info/me/";
    QTest::newRow("version 2 keeps one slash") << 2 << "canonical/"
                                               << "/things/canonical/";
    QTest::newRow("empty method") << 2 << ""
                                  << "/things/";
    QTest::newRow("other version") << 3 << "x"
                                   << "/";
}

void TestOpenApiQueryFactory::queryPaths()
{
    QFETCH(int, version);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QCOMPARE(SendingRequest(version, nullptr).createQueryPath(method), path);
}

// Whatever an argument holds, it stays one segment of the path it is put in.
void TestOpenApiQueryFactory::pathArgumentsStayOneSegment_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("sentPath");

    QTest::newRow("plain") << "Smith"
                           << "/oapi/things/tagged/Smith/";
    QTest::newRow("slash") << "a/b"
                           << "/oapi/things/tagged/a%2Fb/";
    QTest::newRow("query and fragment") << "x?y#z"
                                        << "/oapi/things/tagged/x%3Fy%23z/";
    QTest::newRow("parent") << ".."
                            << "/oapi/things/tagged/%252E%252E/";
    QTest::newRow("dots inside") << "a..b"
                                 << "/oapi/things/tagged/a..b/";
    QTest::newRow("percent and blank") << "50% off"
                                       << "/oapi/things/tagged/50%25%20off/";
    QTest::newRow("letters beyond ASCII") << "Müller"
                                          << "/oapi/things/tagged/M%C3%BCller/";
}

void TestOpenApiQueryFactory::pathArgumentsStayOneSegment()
{
    QFETCH(QString, argument);
    QFETCH(QString, sentPath);
    OpenApiStandIn service;
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
    SendingRequest request(1, nullptr);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.get(
        request.createQueryPath(u"tagged/%1/"_s.arg(OpenApiRequest::pathSegment(argument)))));
    QVERIFY(finished.wait());
    QCOMPARE(service.apiRequests().value(0).path, sentPath);
}

void TestOpenApiQueryFactory::logHidesSecrets()
{
    const QUrl url(u"https://api.example:443/p/?q=1&access_token=SECRET&refresh_token=R2"_s);
    const QString shown = OpenApiQueryFactory::urlForLog(url);
    QCOMPARE(shown,
        u"https://api.example:443/p/?q=1&access_token=<redacted>&refresh_token=<redacted>"_s);
}

// What goes in the body: a form for POST and PUT (its order left to a hash, so compared as
// pairs), one nameless parameter as the raw body with the caller's type, nothing for GET and
// DELETE.
void TestOpenApiQueryFactory::bodies_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<HttpHeaders>("headers");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("rawBody"); // compared as it stands when not a form
    QTest::addColumn<Pairs>("form");

    const Parameters two { { u"ids"_s, u"A,B"_s }, { u"name"_s, u"a+b @c&d"_s } };
    const Pairs twoPairs { { u"ids"_s, u"A,B"_s }, { u"name"_s, u"a+b @c&d"_s } };
    const HttpHeaders json { { QNetworkRequest::ContentTypeHeader, u"application/json"_s } };
    const QByteArray formType = "application/x-www-form-urlencoded";
    QTest::newRow("POST form") << "post" << two << HttpHeaders() << formType << QByteArray()
                               << twoPairs;
    QTest::newRow("PUT form") << "put" << two << HttpHeaders() << formType << QByteArray()
                              << twoPairs;
    QTest::newRow("raw JSON body")
        << "post" << Parameters { { QString(), uR"([{"a":"ü"}])"_s } } << json
        << QByteArray("application/json") << QByteArray(R"([{"a":"ü"}])") << Pairs();
    QTest::newRow("nameless among others is a form")
        << "post" << Parameters { { QString(), u"x"_s }, { u"y"_s, u"z"_s } } << HttpHeaders()
        << formType << QByteArray() << Pairs { { QString(), u"x"_s }, { u"y"_s, u"z"_s } };
    QTest::newRow("GET sends no body")
        << "get" << two << HttpHeaders() << QByteArray() << QByteArray() << Pairs();
    QTest::newRow("DELETE sends nothing")
        << "delete" << two << HttpHeaders() << QByteArray() << QByteArray() << Pairs();
}

void TestOpenApiQueryFactory::bodies()
{
    QFETCH(QString, method);
    QFETCH(Parameters, parameters);
    QFETCH(HttpHeaders, headers);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, rawBody);
    QFETCH(Pairs, form);
    OpenApiStandIn service;
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
    SendingRequest request(2, nullptr);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    const QString path = request.createQueryPath(u"x"_s);
    bool sent = false;
    if (method == u"post"_s)
        sent = request.post(path, parameters, 200, QVariant(), headers);
    else if (method == u"put"_s)
        sent = request.put(path, parameters, 200, QVariant(), headers);
    else if (method == u"get"_s)
        sent = request.get(path, Parameters(), 200, QVariant(), headers);
    else
        sent = request.deleteMethod(path, parameters, 200, QVariant(), headers);
    QVERIFY(sent);
    QVERIFY(finished.wait());

    const RecordedRequest got = service.apiRequests().value(0);
    QCOMPARE(got.method, method.toUpper().toLatin1());
    QCOMPARE(got.header("Content-Type"), contentType);
    if (!form.isEmpty())
        QCOMPARE(sorted(formPairs(got.body)), sorted(form));
    else
        QCOMPARE(got.body, rawBody);
    if (method != u"get"_s)
        QCOMPARE(got.queryItems, Pairs({ { u"access_token"_s, QString() } }));
}

void TestOpenApiQueryFactory::tokenEndpointBodies()
{
    QCOMPARE(OAuth2Authentication::passwordGrantBody(u"a+b @c.org"_s, u"h~a.s_h-1 /"_s),
        QByteArray("client_id=6&client_secret=&username=a%2Bb%20%40c.org"
                   "&password=h~a.s_h-1%20%2F&grant_type=password&scope=all"));
    QCOMPARE(OAuth2Authentication::refreshGrantBody(u"r+1/2="_s),
        QByteArray(
            "client_id=6&client_secret=&grant_type=refresh_token&refresh_token=r%2B1%2F2%3D"));
    QCOMPARE(OAuth2Authentication::clientId(), u"6"_s);
}

void TestOpenApiQueryFactory::tokenRequestAsSent()
{
    OpenApiStandIn service;
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
    service.setAccount(u"me@example.org"_s, u"hash"_s);
    InMemoryOAuth2Session session;
    OAuth2Authentication authentication(&session);
    QSignalSpy valid(&authentication, &OAuth2Authentication::validCredentials);
    authentication.validateAndSave(u"me@example.org"_s, u"hash"_s);
    QVERIFY(valid.wait());

    const RecordedRequest got = service.service().requests().value(0);
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.target, QByteArray("/oauth/token/"));
    QCOMPARE(got.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(got.header("User-Agent") != QByteArray("Quillery/1.2.3"));
    QCOMPARE(got.body, OAuth2Authentication::passwordGrantBody(u"me@example.org"_s, u"hash"_s));
    QCOMPARE(session.accessToken(), u"access-1"_s);
    QCOMPARE(session.refreshToken(), u"refresh-1"_s);
}

QTEST_MAIN(TestOpenApiQueryFactory)
#include "tst_OpenApiQueryFactory.moc"
