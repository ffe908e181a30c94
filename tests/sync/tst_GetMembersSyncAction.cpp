#include <sync/actions/GetMembersSyncAction.h>

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiGroupsStandIn.h>
#include <sync/SyncDriver.h>
#include <remote/RemoteMembersProxy.h>
#include <shared/Account.h>

#include <QMetaEnum>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes down what a step reports: "done" or "failed:<error kind>".
class ReportRecordingDriver final : public SyncDriver
{
public:
    ReportRecordingDriver()
        : SyncDriver(nullptr)
    {
    }
    SynchronizeJob *syncJob() const override { return nullptr; }
    bool isSyncing() const override { return true; }
    bool pendingCancel() const override { return false; }
    void actionFailed(SyncAction *, const ApiError &error) override
    {
        reports << u"failed:"_s
                + QString::fromLatin1(
                    QMetaEnum::fromType<ApiError::Error>().valueToKey(error.errorType()));
    }
    void actionDone(SyncAction *) override { reports << u"done"_s; }
    void reportConflictResolutionAbortedError() override { reports << u"conflicts"_s; }
    void abortSync() override { reports << u"stop"_s; }
    void abortSync(SyncAction *) override { reports << u"stop"_s; }
    void restartSync(SyncAction *) override { reports << u"restart"_s; }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &) override { }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

    QStringList reports;
};

} // namespace

// The account information step: it asks through the store's members proxy or, with none,
// anonymously through one of its own, passes the answer on and reports once.
class TestGetMembersSyncAction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void answerReachesStoreAndDriver_data();
    void answerReachesStoreAndDriver();
    void ownProxyWhenNoneIsInstalled();

private:
    QString server() const
    {
        return m_service->url().host() + u':' + QString::number(m_service->port());
    }

    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiGroupsStandIn> m_members;
};

void TestGetMembersSyncAction::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestGetMembersSyncAction::init()
{
    m_service->removeRoutes();
    m_service->clearRequests();
    m_members = std::make_unique<XmlApiGroupsStandIn>(m_service.get());
    m_members->setInformation("<m:policy><m:limits><m:sharedCollections>5</m:sharedCollections>"
                              "</m:limits></m:policy>");
}

void TestGetMembersSyncAction::answerReachesStoreAndDriver_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("information");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("answer") << false << 1 << QStringList { u"done"_s };
    QTest::newRow("banned user") << true << 0 << QStringList { u"failed:BANNEDUSER"_s };
}

void TestGetMembersSyncAction::answerReachesStoreAndDriver()
{
    QFETCH(bool, fails);
    if (fails) {
        XmlApiAnswers::Error banned;
        banned.type = "BannedUser";
        banned.message = u"This account is closed."_s;
        m_service->reply(
            "GET", u"/api/members/information.xml"_s, XmlApiAnswers::failed(403, banned));
    }
    ReportRecordingDriver driver;
    GetMembersSyncAction step(nullptr, &driver, u"unused.example.org"_s);
    RemoteMembersProxy storeProxy(Account(
        u"reader@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, m_service->url()));
    step.setMembersProxy(&storeProxy);
    QSignalSpy information(&step, &GetMembersSyncAction::gotInformation);

    step.start();
    QTRY_VERIFY(!driver.reports.isEmpty());
    QTEST(int(information.count()), "information");
    QTEST(driver.reports, "reports");
    if (information.count() == 1)
        QCOMPARE(
            information.first().at(0).value<RemotePolicyLimits>().maximumSharedCollections, 5u);
    QCOMPARE(step.membersProxy(), &storeProxy);
    QVERIFY(step.findChildren<RemoteMembersProxy *>().isEmpty());
    // Held: a loop over a part of the list requests() returns outlives that list.
    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    // No program object of ours: no last-run version goes with the request.
    for (const auto &item : requests.first().queryItems)
        QVERIFY(item.first != u"lastRunVersion"_s);
}

void TestGetMembersSyncAction::ownProxyWhenNoneIsInstalled()
{
    ReportRecordingDriver driver;
    GetMembersSyncAction step(nullptr, &driver, server());
    RemoteMembersProxy storeProxy(Account(
        u"reader@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, m_service->url()));
    step.setMembersProxy(&storeProxy);
    step.setMembersProxy(nullptr);

    // The old proxy's answers no longer reach the step.
    QSignalSpy storeAnswer(&storeProxy, &RemoteMembersProxy::gotInformation);
    storeProxy.information(QString());
    QVERIFY(storeAnswer.wait());
    QCOMPARE(driver.reports, QStringList());

    QSignalSpy information(&step, &GetMembersSyncAction::gotInformation);
    step.start();
    QVERIFY(information.wait());
    QCOMPARE(driver.reports, QStringList { u"done"_s });
    RemoteMembersProxy *own = step.membersProxy();
    QVERIFY(own);
    QCOMPARE(own->parent(), &step);
    QCOMPARE(m_service->requests().size(), 2);
    QCOMPARE(m_service->requests().last().path, u"/api/members/information.xml"_s);

    // The step keeps its proxy for the next start.
    step.start();
    QVERIFY(information.wait());
    QCOMPARE(step.membersProxy(), own);
    QCOMPARE(driver.reports.size(), 2);
}

QTEST_MAIN(TestGetMembersSyncAction)

#include "tst_GetMembersSyncAction.moc"
