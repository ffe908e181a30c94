#include <network/QuilleryWebQueryFactory.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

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

private:
    QTemporaryDir m_home;
};

void TestQuilleryWebQueryFactory::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationVersion(u"3.4"_s);
}

void TestQuilleryWebQueryFactory::uploadHeaders_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("disposition"); // empty: no upload headers
    QTest::newRow("pdf") << QByteArray("%PDF") << u"paper.PDF"_s << QByteArray("application/pdf")
                         << QByteArray("attachment; filename=\"paper.PDF\"");
    QTest::newRow("word") << QByteArray("x") << u"letter.doc"_s << QByteArray("application/msword")
                          << QByteArray("attachment; filename=\"letter.doc\"");
    QTest::newRow("other file") << QByteArray("x") << u"sent-report.data"_s
                                << QByteArray("application/octet-stream")
                                << QByteArray("attachment; filename=\"sent-report.data\"");
    QTest::newRow("xml without a file name")
        << QByteArray("<a/>") << QString() << QByteArray("application/xml")
        << QByteArray("attachment; filename=\"\"");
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
    QCOMPARE(request.rawHeader("Content-Type"), contentType);
    QCOMPARE(request.rawHeader("Content-Disposition"), disposition);
    QCOMPARE(request.rawHeader("Content-Length"),
        disposition.isEmpty() ? QByteArray() : QByteArray::number(data.size()));
    QCOMPARE(request.rawHeader("User-Agent").left(13), QByteArray("Quillery/3.4 "));
}

void TestQuilleryWebQueryFactory::queryAndCredentials_data()
{
    using Factory = QuilleryWebQueryFactory;
    QTest::addColumn<QString>("email");
    QTest::addColumn<Factory::Options>("options");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("authorization");
    const QString ours = u"a=1&b=x%2By%40z%20w"_s;
    const QString standard = u"&clientVersion=3.4&clientPlatform=Linux"_s;
    QTest::newRow("signed in") << u"me+1@example.org"_s << Factory::Options() << ours + standard
                               << "Basic " + "me+1@example.org:hash"_ba.toBase64();
    QTest::newRow("signed out") << QString() << Factory::Options() << ours + standard
                                << QByteArray();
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
    const QHash<QNetworkRequest::Attribute, QVariant> attributes {
        { QNetworkRequest::CacheSaveControlAttribute, false }
    };
    // Given out of order: the query holds them in key order.
    QMap<QString, QString> parameters;
    parameters.insert(u"b"_s, u"x+y@z w"_s);
    parameters.insert(u"a"_s, u"1"_s);
    const QNetworkRequest request = QuilleryWebQueryFactory::createRequest(u"/api/x.xml"_s,
        Account(email, u"hash"_s, u"www.example.org"_s), parameters, {}, {}, attributes, options);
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
    QTest::newRow("own port") << u"127.0.0.1:8080"_s << true
                              << u"http://127.0.0.1:8080/api/x.xml"_s;
}

void TestQuilleryWebQueryFactory::urlOfTheAccountsServer()
{
    QFETCH(QString, server);
    QFETCH(bool, unencrypted);
    QFETCH(QString, url);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, unencrypted, Settings::SessionOnly);
    const QNetworkRequest request = QuilleryWebQueryFactory::createRequest(u"/api/x.xml"_s,
        Account(QString(), QString(), server), {}, {}, {}, {},
        QuilleryWebQueryFactory::NoStandardParameters);
    QCOMPARE(request.url().toString(), url);
}

QTEST_GUILESS_MAIN(TestQuilleryWebQueryFactory)
#include "tst_QuilleryWebQueryFactory.moc"
