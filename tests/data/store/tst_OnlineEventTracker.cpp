#include <data/store/DataStoreSchema.h>
#include <data/store/OnlineEventTracker.h>
#include <data/store/RemoteEventsProxy.h>
#include <data/store/SyncedEventLog.h>

#include <common/SchemaDatabase.h>
#include <common/webservice/WebServiceStandIn.h>
#include <localData/EventMapper.h>
#include <network/OnlineStatus.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The online-status service answering every request with one fixed JSON body.
void answerEveryRequest(WebServiceStandIn *server, const QByteArray &body)
{
    server->reply({}, u"/*"_s, StandInReply::ok(body, "application/json"));
}

QUrl unreachableUrl()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return {};
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(server.serverPort())); // closed on return
}

class Library
{
public:
    Library() { log.recordEvent(Event(Event::StartApplication)); }
    SchemaDatabase database { DataStoreSchema::schemaFiles() };
    EventMapper mapper { database.database(), nullptr };
    SyncedEventLog log { &mapper, u"session"_s };
};

QVariant attribute(const Event &event, Event::Attribute name)
{
    const auto attributes = event.attributes();
    for (const Event::AttributeValue &value : attributes) {
        if (value.attribute == name)
            return value.value;
    }
    return {};
}

} // namespace

class TestOnlineEventTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Event::registerMetaType(); }
    void viewerEventGetsOnlineState_data();
    void viewerEventGetsOnlineState();
    void eventWrittenOutGetsSeparateEvent();
    void otherEventsStartNoCheck();
};

void TestOnlineEventTracker::viewerEventGetsOnlineState_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: nothing listens
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("online");

    QTest::newRow("open, online") << QByteArray(R"({"online": "yes"})")
                                  << int(Event::OpenPdfInInternalViewer) << true;
    QTest::newRow("switch, online")
        << QByteArray(R"({"online": "yes"})") << int(Event::SwitchToPdfInternalViewer) << true;
    QTest::newRow("service says no")
        << QByteArray(R"({"online": "no"})") << int(Event::OpenPdfInInternalViewer) << false;
    QTest::newRow("not JSON") << QByteArray("yes") << int(Event::OpenPdfInInternalViewer) << false;
    QTest::newRow("request fails") << QByteArray() << int(Event::OpenPdfInInternalViewer) << false;
}

void TestOnlineEventTracker::viewerEventGetsOnlineState()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, type);
    QFETCH(bool, online);

    WebServiceStandIn server;
    answerEveryRequest(&server, answer);
    auto status = QSharedPointer<OnlineStatus>::create();
    status->setUrl(answer.isEmpty() ? unreachableUrl() : server.url(u"/"_s));
    Library library;
    OnlineEventTracker tracker(status, &library.log);
    QSignalSpy answered(status.data(), online ? &OnlineStatus::online : &OnlineStatus::offline);

    library.log.recordEvent(Event(static_cast<Event::Type>(type)));
    library.log.recordEvent(Event(Event::Import)); // recorded while the check runs
    QVERIFY(answered.wait());
    QCOMPARE(answered.first().first().toInt(), 2);

    QCOMPARE(library.log.count(), 3);
    QCOMPARE(attribute(library.log.fetchEvent(1), Event::Online), QVariant(online));
    QCOMPARE(library.log.fetchEvent(2).attributes().size(), 0);
}

void TestOnlineEventTracker::eventWrittenOutGetsSeparateEvent()
{
    WebServiceStandIn server;
    answerEveryRequest(&server, R"({"online": "yes"})");
    auto status = QSharedPointer<OnlineStatus>::create();
    status->setUrl(server.url(u"/"_s));
    Library library;
    OnlineEventTracker tracker(status, &library.log);
    QSignalSpy answered(status.data(), &OnlineStatus::online);

    library.log.recordEvent(Event(Event::OpenPdfInInternalViewer));
    library.log.sendEventLog();
    library.log.proxy()->reportFailure(); // written out of memory
    QVERIFY(answered.wait());

    QCOMPARE(library.log.count(), 1);
    const Event checked = library.log.fetchEvent(0);
    QCOMPARE(checked.type(), Event::ConnectivityChecked);
    QCOMPARE(checked.sequenceNumber(), 3);
    QCOMPARE(attribute(checked, Event::Id), QVariant(true));
    QVERIFY(!attribute(checked, Event::Online).isValid());
}

void TestOnlineEventTracker::otherEventsStartNoCheck()
{
    WebServiceStandIn server;
    answerEveryRequest(&server, R"({"online": "yes"})");
    auto status = QSharedPointer<OnlineStatus>::create();
    status->setUrl(server.url(u"/"_s));
    Library library;
    OnlineEventTracker tracker(status, &library.log);
    QSignalSpy online(status.data(), &OnlineStatus::online);

    library.log.recordEvent(Event(Event::ConnectivityChecked));
    library.log.recordEvent(Event(Event::ClosePdfInternalViewer));
    library.log.recordEvent(Event(Event::OpenPdfInInternalViewer));
    QVERIFY(online.wait());
    QCOMPARE(online.count(), 1);
    QCOMPARE(online.first().first().toInt(), 4);
}

QTEST_GUILESS_MAIN(TestOnlineEventTracker)
#include "tst_OnlineEventTracker.moc"
