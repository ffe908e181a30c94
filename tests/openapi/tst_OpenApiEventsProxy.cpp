#include <openapi/OAuth2Authentication.h>
#include <openapi/OpenApiEventsProxy.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/JsonUtils.h>

#include <common/webservice/OpenApiStandIn.h>

#include "SignedInStandIn.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace OpenApiEventsProxyTest {

QList<Event> numberedEvents(int count)
{
    QList<Event> events;
    for (int number = 1; number <= count; ++number) {
        Event event(Event::StartApplication);
        event.setTimestamp(1400000000 + number);
        event.setSequenceNumber(number);
        events.append(event);
    }
    return events;
}

StandInReply noContent()
{
    return StandInReply::withStatus(204, QByteArray());
}

} // namespace OpenApiEventsProxyTest

using namespace OpenApiEventsProxyTest;

class TestOpenApiEventsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void batches_data();
    void batches();
    void secondBatchWhileOneIsUnderWayIsDropped();
    void withoutAnAccountNothingGoesOut();
    void eventRecord();
    void installedFactoryMakesThisProxy();

private:
    std::unique_ptr<SignedInStandIn> m_api;
    OpenApiStandIn *m_service = nullptr;
    InMemoryOAuth2Session *m_session = nullptr;
};

void TestOpenApiEventsProxy::init()
{
    m_api = std::make_unique<SignedInStandIn>();
    m_service = &m_api->service;
    m_session = &m_api->session;
}

void TestOpenApiEventsProxy::cleanup()
{
    m_service = nullptr;
    m_session = nullptr;
    m_api.reset();
}

void TestOpenApiEventsProxy::batches_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("status"); // 204 answers without a body or content type
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("reported"); // -1: eventsSendFailed
    QTest::newRow("200 events: the first 150") << 200 << 204 << 150 << 150;
    QTest::newRow("exactly 150") << 150 << 204 << 150 << 150;
    QTest::newRow("a few") << 3 << 204 << 3 << 3;
    QTest::newRow("none: an empty batch") << 0 << 204 << 0 << 0;
    QTest::newRow("refused") << 10 << 400 << 10 << -1;
    QTest::newRow("server failure") << 10 << 500 << 10 << -1;
}

void TestOpenApiEventsProxy::batches()
{
    QFETCH(int, events);
    QFETCH(int, status);
    QFETCH(int, sent);
    QFETCH(int, reported);
    m_service->answer("POST", u"/events/_batch/"_s,
        status == 204 ? noContent() : OpenApiStandIn::error(status, "refused"));
    OpenApiEventsProxy proxy(m_session, u"session-1"_s);
    QSignalSpy succeeded(&proxy, &RemoteEventsProxy::eventsSendSucceeded);
    QSignalSpy failed(&proxy, &RemoteEventsProxy::eventsSendFailed);
    proxy.sendEvents(numberedEvents(events));
    QVERIFY(proxy.isRequestRunning());
    QTRY_VERIFY_WITH_TIMEOUT(succeeded.size() + failed.size() > 0, 5000);
    QTRY_VERIFY(!proxy.isRequestRunning());

    if (reported < 0) {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(succeeded.size(), 0);
    } else {
        QCOMPARE(failed.size(), 0);
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(succeeded.first().first().value<quint64>(), quint64(reported));
    }
    const QList<RecordedRequest> requests = m_service->apiRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
    bool ok = false;
    const QVariantList batch = JsonUtils::parse(requests.first().body, &ok).toList();
    QVERIFY(ok);
    QCOMPARE(batch.size(), sent);
    for (int i = 0; i < batch.size(); ++i)
        QCOMPARE(batch.at(i).toMap().value(u"sequence_number"_s).toInt(), i + 1);
}

void TestOpenApiEventsProxy::secondBatchWhileOneIsUnderWayIsDropped()
{
    StandInReply slow = noContent();
    slow.delayMs = 300;
    m_service->answer("POST", u"/events/_batch/"_s, slow);
    OpenApiEventsProxy proxy(m_session, u"session-1"_s);
    QSignalSpy succeeded(&proxy, &RemoteEventsProxy::eventsSendSucceeded);
    QSignalSpy failed(&proxy, &RemoteEventsProxy::eventsSendFailed);
    proxy.sendEvents(numberedEvents(2));
    proxy.sendEvents(numberedEvents(5));
    QVERIFY(succeeded.wait(5000));
    QTest::qWait(400);
    QCOMPARE(succeeded.size(), 1);
    QCOMPARE(succeeded.first().first().value<quint64>(), quint64(2));
    QCOMPARE(failed.size(), 0);
    QCOMPARE(m_service->apiRequests().size(), 1);

    // Once answered, the next batch goes out.
    proxy.sendEvents(numberedEvents(5));
    QVERIFY(succeeded.wait(5000));
    QCOMPARE(succeeded.last().first().value<quint64>(), quint64(5));
}

// Nobody signed in: the events are reported unsent, and kept so, without a request.
void TestOpenApiEventsProxy::withoutAnAccountNothingGoesOut()
{
    m_service->answer("POST", u"/events/_batch/"_s, noContent());
    InMemoryOAuth2Session nobody;
    OpenApiEventsProxy proxy(&nobody, u"session-1"_s);
    QSignalSpy succeeded(&proxy, &RemoteEventsProxy::eventsSendSucceeded);
    QSignalSpy failed(&proxy, &RemoteEventsProxy::eventsSendFailed);
    proxy.sendEvents(numberedEvents(3));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!proxy.isRequestRunning());
    QCOMPARE(succeeded.size(), 0);
    QVERIFY(m_service->apiRequests().isEmpty());
}

void TestOpenApiEventsProxy::eventRecord()
{
    OpenApiEventsProxy proxy(m_session, u"session-7"_s);
    Event event(Event::StartApplication);
    event.setTimestamp(1400000000);
    event.setSequenceNumber(42);
    event.addAttribute(Event::DocumentId, 17);
    event.addAttribute(Event::FileHash, u"ab"_s);
    event.addAttribute(Event::DocumentId, u"{d-2}"_s); // replaces the earlier value
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const OApiEvent record = proxy.eventToOApiEvent(event);
    QCOMPARE(record.name(), u"StartApplication"_s);
    QCOMPARE(record.sessionId(), u"session-7"_s);
    QCOMPARE(record.timestamp(), 1400000000000ull);
    QCOMPARE(record.sequenceNumber(), 42u);
    QVERIFY(record.sentAt() % 1000 == 0);
    QVERIFY(record.sentAt() >= quint64(before) * 1000);
    QCOMPARE(record.origin().type(), u"DESKTOP"_s);
    QCOMPARE(record.origin().identity(), OAuth2Authentication::clientId());
    QCOMPARE(record.origin().version(), QCoreApplication::applicationVersion());
    QVERIFY(!record.origin().os().isEmpty());
    const QMap<QString, QString> properties = record.properties();
    QCOMPARE(properties,
        (QMap<QString, QString> { { u"DocumentId"_s, u"{d-2}"_s }, { u"FileHash"_s, u"ab"_s } }));

    event.setType(static_cast<Event::Type>(9999));
    QVERIFY(proxy.eventToOApiEvent(event).name().isEmpty());
}

void TestOpenApiEventsProxy::installedFactoryMakesThisProxy()
{
    std::unique_ptr<RemoteEventsProxy> plain(RemoteEventsProxy::create(m_session, u"s"_s));
    QVERIFY(!qobject_cast<OpenApiEventsProxy *>(plain.get()));
    OpenApiEventsProxy::install();
    std::unique_ptr<RemoteEventsProxy> installed(RemoteEventsProxy::create(m_session, u"s"_s));
    QVERIFY(qobject_cast<OpenApiEventsProxy *>(installed.get()));
    QCOMPARE(installed->sessionId(), u"s"_s);
    RemoteEventsProxy::setFactory({});
}

QTEST_GUILESS_MAIN(TestOpenApiEventsProxy)
#include "tst_OpenApiEventsProxy.moc"
