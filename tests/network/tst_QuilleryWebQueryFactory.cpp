/*
 * Builds requests with the factory's static createRequest() and compares their URLs and headers
 * with expected text; nothing is sent. The expectations rest on process-wide state: the locale is
 * set before main(), the application's name, version and install identifier in initTestCase(), and
 * the choice between http and https by the tests that depend on it. The data functions put their
 * expected queries together with standardItems(), so a change to that state must be matched there.
 */
#include <network/QuilleryWebQueryFactory.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Before the application object reads the system locale.
void useBrazilianLocale()
{
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's own locale has no say.
    // The item l=pt-BR in standardItems() depends on it.
    qputenv("LC_ALL", "pt_BR.UTF-8");
}
// Runs during static initialisation. initTestCase() would be too late, as the application object
// exists by then.
Q_CONSTRUCTOR_FUNCTION(useBrazilianLocale)

QString standardItems()
{
    // The version 3.4 and the identifier repeat what initTestCase() sets. The system version
    // differs between machines and is therefore asked for at run time. The order counts, since the
    // query is compared as one string.
    return u"av=1.0&id=QuilleryDesktop&cv=3.4&l=pt-BR&ins=install-7f3a&osv="_s
        + QString::fromLatin1(QUrl::toPercentEncoding(Platform::operatingSystemVersionString()));
}

// Every header, in the order set, one "Name: value" line each.
QByteArray headerLines(const QNetworkRequest &request)
{
    QByteArray lines;
    const QList<QByteArray> names = request.rawHeaderList();
    for (const QByteArray &name : names)
        lines += name + ": " + request.rawHeader(name) + '\n';
    return lines;
}

} // namespace

class TestQuilleryWebQueryFactory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void uploadHeaders_data();
    void uploadHeaders();
    void queryAndCredentials_data();
    void queryAndCredentials();
    void urlOfTheAccountsServer_data();
    void urlOfTheAccountsServer();
    void requestGoldens_data();
    void requestGoldens();

private:
    QTemporaryDir m_home;
};

void TestQuilleryWebQueryFactory::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Keeps whatever is looked up below the home folder away from the user's own files. The folder
    // is a member, so it lasts until the last test is done.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // Name and version make up the expected User-Agent, "Quillery Desktop/3.4"; the version is
    // also the cv item of the query.
    QCoreApplication::setApplicationName(u"Quillery Desktop"_s);
    QCoreApplication::setApplicationVersion(u"3.4"_s);
    Settings::global()->setValue(
        Settings::General_InstallIdentifier, u"install-7f3a"_s, Settings::SessionOnly);
}

void TestQuilleryWebQueryFactory::uploadHeaders_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("disposition"); // empty: none
    QTest::newRow("pdf") << QByteArray("%PDF") << u"paper.PDF"_s << QByteArray("application/pdf")
                         << QByteArray("attachment; filename=\"paper.PDF\"");
    // The body "x" gives no hint of a type, so application/msword has to come from the file name.
    QTest::newRow("word") << QByteArray("x") << u"letter.doc"_s << QByteArray("application/msword")
                          << QByteArray("attachment; filename=\"letter.doc\"");
    QTest::newRow("other file") << QByteArray("x") << u"sent-report.data"_s
                                << QByteArray("application/octet-stream")
                                << QByteArray("attachment; filename=\"sent-report.data\"");
    // Without a file name the body is still given a type, but no disposition, as there is no name
    // to pass on.
    QTest::newRow("xml without a file name")
        << QByteArray("<a/>") << QString() << QByteArray("application/xml") << QByteArray();
    // The quote, the carriage return and the line feed are dropped and the rest is joined: a"b,
    // line break, X-Injected: 1.pdf becomes abX-Injected: 1.pdf. A quote left in would end the
    // quoted name early, and a line break would begin a new header.
    QTest::newRow("quotes and line breaks cannot split the header")
        << QByteArray("x") << u"a\"b\r\nX-Injected: 1.pdf"_s << QByteArray("application/pdf")
        << QByteArray("attachment; filename=\"abX-Injected: 1.pdf\"");
    QTest::newRow("no body") << QByteArray() << QString() << QByteArray() << QByteArray();
}

void TestQuilleryWebQueryFactory::uploadHeaders()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, disposition);
    const QNetworkRequest request
        = QuilleryWebQueryFactory::createRequest(u"/upload"_s, Account(), {}, data, fileName);
    // rawHeader() gives an empty array for a header that is not set, so an empty expected value
    // means that the header is absent.
    QCOMPARE(request.rawHeader("Content-Type"), contentType);
    QCOMPARE(request.rawHeader("Content-Disposition"), disposition);
    // The length goes with the content type: "%PDF" gives "4", while a request without a body has
    // no length at all, not "0".
    QCOMPARE(request.rawHeader("Content-Length"),
        contentType.isEmpty() ? QByteArray() : QByteArray::number(data.size()));
    QCOMPARE(request.rawHeader("User-Agent"), QByteArray("Quillery Desktop/3.4"));
}

void TestQuilleryWebQueryFactory::queryAndCredentials_data()
{
    using Factory = QuilleryWebQueryFactory;
    QTest::addColumn<QString>("email");
    QTest::addColumn<Factory::Options>("options");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("authorization");
    // The value x+y@z w becomes x%2By%40z%20w. The plus must be encoded because many servers read
    // a bare one in a query as a space.
    const QString ours = u"a=1&b=x%2By%40z%20w"_s;
    // Carries its own leading ampersand, so that a row can add the standard items or leave them
    // out without a stray separator.
    const QString standard = u'&' + standardItems();
    QTest::newRow("signed in") << u"me+1@example.org"_s << Factory::Options() << ours + standard
                               << "Basic " + "me+1@example.org:hash"_ba.toBase64();
    // The account still has the hash "hash" here; the empty address alone is enough to leave out
    // the header.
    QTest::newRow("signed out") << QString() << Factory::Options() << ours + standard
                                << QByteArray();
    // The two options are independent: this one drops the standard items and keeps the
    // credentials, the next row does the reverse.
    QTest::newRow("without standard parameters")
        << u"me@example.org"_s << Factory::Options(Factory::NoStandardParameters) << ours
        << "Basic " + "me@example.org:hash"_ba.toBase64();
    QTest::newRow("without credentials")
        << u"me@example.org"_s << Factory::Options(Factory::NoAuthorization) << ours + standard
        << QByteArray();
}

void TestQuilleryWebQueryFactory::queryAndCredentials()
{
    QFETCH(QString, email);
    QFETCH(QuilleryWebQueryFactory::Options, options);
    QFETCH(QString, query);
    QFETCH(QByteArray, authorization);
    // Cache saving is on by default in Qt, so reading false at the end proves that the attribute
    // was passed through.
    const QHash<QNetworkRequest::Attribute, QVariant> attributes {
        { QNetworkRequest::CacheSaveControlAttribute, false }
    };
    // Given out of order: the query holds them in key order.
    QMap<QString, QString> parameters;
    parameters.insert(u"b"_s, u"x+y@z w"_s);
    parameters.insert(u"a"_s, u"1"_s);
    const QNetworkRequest request = QuilleryWebQueryFactory::createRequest(u"/api/x.xml"_s,
        Account(email, u"hash"_s, u"www.example.org"_s), parameters, {}, {}, attributes, options);
    // By default query() decodes %20 to a space; the fully encoded form compares what is sent.
    QCOMPARE(request.url().query(QUrl::FullyEncoded), query);
    QCOMPARE(request.rawHeader("Authorization"), authorization);
    QCOMPARE(request.attribute(QNetworkRequest::CacheSaveControlAttribute), QVariant(false));
}

void TestQuilleryWebQueryFactory::urlOfTheAccountsServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("unencrypted");
    QTest::addColumn<QString>("url");
    QTest::newRow("https") << u"www.example.org"_s << false
                           << u"https://www.example.org/api/x.xml"_s;
    QTest::newRow("plain http") << u"www.example.org"_s << true
                                << u"http://www.example.org/api/x.xml"_s;
    // The account's server may carry a port. It has to end up between host and path, not encoded
    // as part of the host name.
    QTest::newRow("own port") << u"127.0.0.1:8080"_s << true
                              << u"http://127.0.0.1:8080/api/x.xml"_s;
}

void TestQuilleryWebQueryFactory::urlOfTheAccountsServer()
{
    QFETCH(QString, server);
    QFETCH(bool, unencrypted);
    QFETCH(QString, url);
    // The scheme follows this global setting, not the account, so it must be written before the
    // request is built. Each row writes its own value and so does not depend on the row before.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, unencrypted, Settings::SessionOnly);
    // With no parameters and no standard items the URL must end at the path, without a question
    // mark.
    const QNetworkRequest request = QuilleryWebQueryFactory::createRequest(u"/api/x.xml"_s,
        Account(QString(), QString(), server), {}, {}, {}, {},
        QuilleryWebQueryFactory::NoStandardParameters);
    QCOMPARE(request.url().toString(), url);
}

void TestQuilleryWebQueryFactory::requestGoldens_data()
{
    using Factory = QuilleryWebQueryFactory;
    QTest::addColumn<QString>("address"); // a path, or a whole URL for the URL form
    QTest::addColumn<bool>("unencrypted");
    QTest::addColumn<Factory::Options>("options");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("headers");
    // Latin-1 loses nothing here, because the system version is already percent-encoded and the
    // rest is ASCII.
    const QByteArray items = standardItems().toLatin1();
    const QByteArray agent = "User-Agent: Quillery Desktop/3.4\n";
    // Stands before the agent in the rows below because headerLines() lists headers in the order
    // they were set.
    const QByteArray credentials
        = "Authorization: Basic " + "me+1@example.org:hash"_ba.toBase64() + '\n';
    QTest::newRow("path") << u"/api/documents/get.xml"_s << false << Factory::Options()
                          << "https://www.example.org/api/documents/get.xml?a%20b=x%2By&z=last&"
            + items << credentials + agent;
    // The query already in the URL stays in front and untouched: its plus in 1+2 remains bare,
    // while the one in the added x+y becomes %2B.
    QTest::newRow("URL keeps its query")
        << u"https://www.example.org/api/x?keep=1+2"_s << false << Factory::Options()
        << "https://www.example.org/api/x?keep=1+2&a%20b=x%2By&z=last&" + items
        << credentials + agent;
    // Credentials go out only when scheme, host and port are those of the account's server over
    // https. This row and the next two each change one of the three; the standard items are added
    // all the same.
    QTest::newRow("URL of another host")
        << u"https://elsewhere.example.org/api/x"_s << false << Factory::Options()
        << "https://elsewhere.example.org/api/x?a%20b=x%2By&z=last&" + items << agent;
    // Same host, but 8443 in place of the https default 443 makes it another server.
    QTest::newRow("URL of another port")
        << u"https://www.example.org:8443/api/x"_s << false << Factory::Options()
        << "https://www.example.org:8443/api/x?a%20b=x%2By&z=last&" + items << agent;
    QTest::newRow("URL over http")
        << u"http://www.example.org/api/x"_s << false << Factory::Options()
        << "http://www.example.org/api/x?a%20b=x%2By&z=last&" + items << agent;
    // Even the account's own server is sent no credentials once the connection is plain http.
    QTest::newRow("unencrypted account")
        << u"/api/x"_s << true << Factory::Options()
        << "http://www.example.org/api/x?a%20b=x%2By&z=last&" + items << agent;
    QTest::newRow("neither items nor credentials")
        << u"/api/x"_s << false
        << Factory::Options(Factory::NoStandardParameters | Factory::NoAuthorization)
        << "https://www.example.org/api/x?a%20b=x%2By&z=last"_ba << agent;
}

void TestQuilleryWebQueryFactory::requestGoldens()
{
    QFETCH(QString, address);
    QFETCH(bool, unencrypted);
    QFETCH(QuilleryWebQueryFactory::Options, options);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, headers);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, unencrypted, Settings::SessionOnly);
    const Account account(u"me+1@example.org"_s, u"hash"_s, u"www.example.org"_s);
    // Given in reverse: the query holds them in key order.
    QMap<QString, QString> parameters;
    parameters.insert(u"z"_s, u"last"_s);
    parameters.insert(u"a b"_s, u"x+y"_s);
    // A leading slash picks the overload that takes a path and adds the account's server; anything
    // else goes in as a whole URL. fromEncoded() takes the text as already encoded.
    const QNetworkRequest request = address.startsWith(u'/')
        ? QuilleryWebQueryFactory::createRequest(address, account, parameters, {}, {}, {}, options)
        : QuilleryWebQueryFactory::createRequest(
            QUrl::fromEncoded(address.toLatin1()), account, parameters, {}, {}, {}, options);
    // Removed before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the setting to later tests.
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    QCOMPARE(request.url().toEncoded(), url);
    // Compares the whole list, so a header that nobody expected fails the row as well.
    QCOMPARE(headerLines(request), headers);
}

QTEST_GUILESS_MAIN(TestQuilleryWebQueryFactory)
#include "tst_QuilleryWebQueryFactory.moc"
