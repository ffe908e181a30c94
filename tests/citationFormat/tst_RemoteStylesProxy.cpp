#include "StylesStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString searchPath = u"/styles/search/"_s;
const QString listingPath = u"/styles/"_s;

QJsonObject style(const QString &id, const QString &updated = u"2013-02-01T00:00:00"_s)
{
    return QJsonObject { { u"id"_s, id }, { u"title"_s, u"Title of "_s + id },
        { u"authors"_s, u"A. Author"_s }, { u"description"_s, u"About "_s + id },
        { u"updated"_s, updated } };
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

CslStyles::StyleInformation installed(const QString &id, const QDateTime &updated)
{
    CslStyles::StyleInformation information;
    information.id = id;
    information.updated = updated;
    return information;
}

QDateTime utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

} // namespace

class TestRemoteStylesProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searchPage();
    void searchCancels_data();
    void searchCancels();
    void searchFailure_data();
    void searchFailure();
    void unreadableAnswerNamesTheRecord();
    void checkUpdate_data();
    void checkUpdate();
    void laterCheckAnswerFindsNothingAsked();
    void fetchSideBySide();
    void fetchFailure();
    void downloadHandlersByName();

private:
    StylesStandIn *m_service = nullptr;
    RemoteStylesProxy *m_proxy = nullptr;
};

void TestRemoteStylesProxy::init()
{
    m_service = new StylesStandIn;
    m_proxy = new RemoteStylesProxy(nullptr);
}

void TestRemoteStylesProxy::cleanup()
{
    delete m_proxy;
    delete m_service;
}

void TestRemoteStylesProxy::searchPage()
{
    m_service->setAnswer(searchPath,
        { 200,
            json({ { u"offset"_s, 20 }, { u"total"_s, 73 }, { u"query"_s, u"nature & co"_s },
                { u"csls"_s,
                    QJsonArray {
                        style(u"c"_s), style(u"a"_s, u"not a time"_s), style(u"b"_s) } } }) });
    QSignalSpy found(m_proxy, &RemoteStylesProxy::gotSearch);
    m_proxy->searchCsls(u"nature & co"_s, 20, 3);
    QVERIFY(found.wait());

    const QUrlQuery sent(QUrl(m_service->requestedTargets().value(0)));
    QCOMPARE(sent.queryItemValue(u"query"_s, QUrl::FullyDecoded), u"nature & co"_s);
    QCOMPARE(sent.queryItemValue(u"offset"_s), u"20"_s);
    QCOMPARE(sent.queryItemValue(u"limit"_s), u"3"_s);

    const auto results = found.at(0).at(0).value<RemoteStylesProxy::SearchResults>();
    QCOMPARE(results.offset, 20);
    QCOMPARE(results.total, 73);
    QCOMPARE(results.query, u"nature & co"_s);
    QStringList ids;
    for (const RemoteStylesProxy::RemoteCsl &csl : results.csls)
        ids.append(csl.id);
    QCOMPARE(ids, QStringList({ u"c"_s, u"a"_s, u"b"_s }));
    const RemoteStylesProxy::RemoteCsl &first = results.csls.first();
    QCOMPARE(first.title, u"Title of c"_s);
    QCOMPARE(first.authors, u"A. Author"_s);
    QCOMPARE(first.description, u"About c"_s);
    QCOMPARE(first.updated, QDateTime(QDate(2013, 2, 1), QTime(0, 0)));
    QVERIFY(results.csls.at(1).updated.isNull());
}

void TestRemoteStylesProxy::searchCancels_data()
{
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<bool>("canceled");
    QTest::addColumn<QString>("answered");

    QTest::newRow("empty query while one runs")
        << QStringList({ u"nature"_s, QString() }) << true << QString();
    QTest::newRow("empty query while none runs")
        << QStringList({ QString() }) << false << QString();
    QTest::newRow("newer search") << QStringList({ u"nature"_s, u"apa"_s }) << true << u"apa"_s;
    QTest::newRow("one search") << QStringList({ u"apa"_s }) << false << u"apa"_s;
}

void TestRemoteStylesProxy::searchCancels()
{
    QFETCH(QStringList, queries);
    QFETCH(bool, canceled);
    QFETCH(QString, answered);
    m_service->setAnswer(searchPath,
        { 200,
            json({ { u"total"_s, 0 }, { u"query"_s, u"apa"_s }, { u"offset"_s, 0 },
                { u"csls"_s, QJsonArray() } }) });
    QSignalSpy cancels(m_proxy, &RemoteStylesProxy::searchCslsCanceled);
    QSignalSpy found(m_proxy, &RemoteStylesProxy::gotSearch);
    QSignalSpy failed(m_proxy, &RemoteStylesProxy::searchCslsFailed);
    for (const QString &query : queries)
        m_proxy->searchCsls(query, 0, 50);
    QCOMPARE(cancels.isEmpty(), !canceled);
    if (answered.isEmpty()) {
        QVERIFY(!found.wait(300));
    } else {
        QVERIFY(found.wait());
        QTest::qWait(100); // an answer to a cancelled search would come now
        QCOMPARE(found.size(), 1);
    }
    QVERIFY(failed.isEmpty());
}

void TestRemoteStylesProxy::searchFailure_data()
{
    QTest::addColumn<int>("status"); // 0: the connection closes without an answer
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    const QString serverError = u"Server error when searching styles."_s;
    QTest::newRow("server error") << 500 << QByteArray("{}") << serverError;
    QTest::newRow("page without its offset")
        << 200 << json({ { u"total"_s, 0 }, { u"query"_s, u"apa"_s } }) << serverError;
    QTest::newRow("style that is no object")
        << 200
        << json({ { u"total"_s, 1 }, { u"query"_s, u"apa"_s }, { u"offset"_s, 0 },
               { u"csls"_s, QJsonArray { 5 } } })
        << serverError;
    QTest::newRow("no service")
        << 0 << QByteArray()
        << u"Unable to connect to Quillery. Please check your network connection."_s;
}

void TestRemoteStylesProxy::searchFailure()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    if (status == 0)
        m_service->setUnreachable(searchPath);
    else
        m_service->setAnswer(searchPath, { status, body });
    QSignalSpy failed(m_proxy, &RemoteStylesProxy::searchCslsFailed);
    m_proxy->searchCsls(u"nature"_s, 0, 50);
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toString(), message);

    // Asked only whether it is there, the service is said missing when it is, and nothing else.
    QSignalSpy unreachable(m_proxy, &RemoteStylesProxy::serviceUnreachable);
    m_proxy->checkReachable();
    QTRY_VERIFY(m_proxy->findChildren<OApiRequestStyles *>().isEmpty()); // the check has ended
    QCOMPARE(unreachable.size(), status == 0 ? 1 : 0);
    if (status == 0)
        QCOMPARE(unreachable.at(0).at(0).toString(), message);
    QCOMPARE(failed.size(), 1);
}

void TestRemoteStylesProxy::unreadableAnswerNamesTheRecord()
{
    m_service->setAnswer(searchPath,
        { 200,
            json({ { u"query"_s, u"apa"_s }, { u"total"_s, 3 }, { u"offset"_s, 0 },
                { u"csls"_s, QJsonArray { style(u"a"_s), style(u"b"_s), 5 } } }) });
    OApiRequestStyles request(nullptr);
    QSignalSpy failed(&request, &OApiRequestStyles::searchFailed);
    QSignalSpy found(&request, &OApiRequestStyles::searchResult);
    request.search(u"apa"_s, 0, 3);
    QVERIFY(failed.wait());
    QVERIFY(found.isEmpty());
    QCOMPARE(failed.at(0).at(0).value<ApiError>().debugMessage(),
        u"OApiStylesSearchResult.CslsList.2:OApiStyle.Not-an-Object"_s);
}

void TestRemoteStylesProxy::checkUpdate_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("reported");

    QTest::newRow("server newer") << utc(2013, 1, 1) << u"2013-02-01T00:00:00Z"_s << true;
    QTest::newRow("equal times") << utc(2013, 2, 1) << u"2013-02-01T00:00:00Z"_s << false;
    QTest::newRow("local newer") << utc(2013, 3, 1) << u"2013-02-01T00:00:00Z"_s << false;
    QTest::newRow("server time unreadable") << utc(2013, 1, 1) << u"yesterday"_s << false;
}

void TestRemoteStylesProxy::checkUpdate()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, server);
    QFETCH(bool, reported);
    m_service->setAnswer(listingPath,
        { 200,
            json({ { u"csls"_s,
                QJsonArray { style(u"b"_s, server),
                    style(u"not asked"_s, u"2020-01-01T00:00:00Z"_s),
                    style(u"a"_s, u"2012-01-01T00:00:00Z"_s) } } }) });
    QSignalSpy answered(m_proxy, &RemoteStylesProxy::gotCheckUpdate);
    m_proxy->checkUpdateCsls({ installed(u"a"_s, utc(2013, 1, 1)), installed(u"b"_s, local),
        installed(u"c"_s, utc(2013, 1, 1)) });
    QVERIFY(answered.wait());

    const QUrlQuery sent(QUrl(m_service->requestedTargets().value(0)));
    QCOMPARE(sent.queryItemValue(u"filter"_s, QUrl::FullyDecoded), u"a,b,c"_s);
    const auto updated = answered.at(0).at(0).value<QList<RemoteStylesProxy::RemoteCsl>>();
    QStringList ids;
    for (const RemoteStylesProxy::RemoteCsl &csl : updated)
        ids.append(csl.id);
    QCOMPARE(ids, reported ? QStringList({ u"b"_s }) : QStringList());
    if (reported) {
        QCOMPARE(updated.first().title, u"Title of b"_s);
        QCOMPARE(updated.first().updated, utc(2013, 2, 1));
    }
}

void TestRemoteStylesProxy::laterCheckAnswerFindsNothingAsked()
{
    m_service->setAnswer(
        listingPath, { 200, json({ { u"csls"_s, QJsonArray { style(u"a"_s) } } }) });
    QSignalSpy answered(m_proxy, &RemoteStylesProxy::gotCheckUpdate);
    m_proxy->checkUpdateCsls({ installed(u"a"_s, utc(2013, 1, 1)) });
    m_proxy->checkUpdateCsls({ installed(u"a"_s, utc(2013, 1, 1)) });
    QTRY_COMPARE(answered.size(), 2);
    QCOMPARE(answered.at(0).at(0).value<QList<RemoteStylesProxy::RemoteCsl>>().size(), 1);
    QVERIFY(answered.at(1).at(0).value<QList<RemoteStylesProxy::RemoteCsl>>().isEmpty());
}

void TestRemoteStylesProxy::fetchSideBySide()
{
    const QString first = u"https://styles.example/styles/a b"_s;
    const QString second = u"apa"_s;
    const QString firstPath = u"/styles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(first));
    m_service->setAnswer(firstPath, { 200, "<style>first</style>" });
    m_service->setAnswer(u"/styles/apa"_s, { 200, "<style>second</style>" });
    QSignalSpy fetched(m_proxy, &RemoteStylesProxy::gotFetchCsl);
    m_proxy->fetchCsl(first);
    m_proxy->fetchCsl(second);
    QTRY_COMPARE(fetched.size(), 2);
    QStringList bodies { fetched.at(0).at(0).toString(), fetched.at(1).at(0).toString() };
    bodies.sort();
    QCOMPARE(bodies, QStringList({ u"<style>first</style>"_s, u"<style>second</style>"_s }));
    QVERIFY(m_service->requestedPaths().contains(firstPath));
    // Each download object removes itself once done.
    QTRY_VERIFY(m_proxy->findChildren<OpenApiFetchFile *>().isEmpty());
}

void TestRemoteStylesProxy::fetchFailure()
{
    QSignalSpy failed(m_proxy, &RemoteStylesProxy::fetchCslFailed);
    m_proxy->fetchCsl(u"missing"_s);
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toString(), u"Error downloading CSL file."_s);
}

void TestRemoteStylesProxy::downloadHandlersByName()
{
    // A download of the XML API's form may be routed to these two by whoever makes it.
    QSignalSpy fetched(m_proxy, &RemoteStylesProxy::gotFetchCsl);
    QSignalSpy failed(m_proxy, &RemoteStylesProxy::fetchCslFailed);
    QVERIFY(QMetaObject::invokeMethod(m_proxy, "processDownloadUrlResult",
        Q_ARG(QString, u"https://styles.example/apa"_s), Q_ARG(QByteArray, "<style/>"),
        Q_ARG(QString, u"apa.csl"_s), Q_ARG(QVariant, QVariant())));
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.at(0).at(0).toByteArray(), QByteArray("<style/>"));
    QVERIFY(QMetaObject::invokeMethod(m_proxy, "processDownloadUrlFailed",
        Q_ARG(QString, u"https://styles.example/apa"_s), Q_ARG(ApiError, ApiError()),
        Q_ARG(QVariant, QVariant())));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), u"Cannot download file from URL."_s);
}

QTEST_GUILESS_MAIN(TestRemoteStylesProxy)
#include "tst_RemoteStylesProxy.moc"
