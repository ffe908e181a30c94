/*
 * Checks which actions a SyncNotification offers for its type and details, and which signals
 * follow when an action is triggered by its id. Both data tables rest on the same ids, 0 for
 * signing in, 1 for the connection settings and 2 for the details, so a new numbering has to be
 * entered in both.
 */
#include <sync/SyncNotification.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Actions = QList<QPair<int, QString>>;

class TestSyncNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionsFollowTypeAndDetails_data();
    void actionsFollowTypeAndDetails();
    void triggerEmitsTheActionsSignal_data();
    void triggerEmitsTheActionsSignal();
};

void TestSyncNotification::actionsFollowTypeAndDetails_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("details");
    QTest::addColumn<Actions>("actions");
    // The type gives action 0 and the details add action 2 behind it. The lists are compared in
    // order, so the position counts too.
    QTest::newRow("wrong login with details")
        << int(SyncNotification::WrongLogin) << u"401"_s
        << Actions { { 0, u"Change Account Settings"_s }, { 2, u"Details"_s } };
    QTest::newRow("connection settings without details")
        << int(SyncNotification::ConnectionSettings) << QString()
        << Actions { { 1, u"Connection Settings"_s } };
    QTest::newRow("conflict without details")
        << int(SyncNotification::SyncConflict) << QString() << Actions {};
    QTest::newRow("unknown with details")
        << int(SyncNotification::Unknown) << u"parse error"_s << Actions { { 2, u"Details"_s } };
}

void TestSyncNotification::actionsFollowTypeAndDetails()
{
    QFETCH(int, type);
    QFETCH(QString, details);
    QFETCH(Actions, actions);
    const SyncNotification notification(SyncNotification::MessageType(type), u"text"_s, details, 1);
    QCOMPARE(notification.actions(), actions);
}

void TestSyncNotification::triggerEmitsTheActionsSignal_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("signals");
    QTest::newRow("0: sign in") << 0 << QStringList { u"signIn"_s };
    QTest::newRow("1: connection settings") << 1 << QStringList { u"connection"_s };
    QTest::newRow("2: details") << 2 << QStringList { u"details:the details"_s };
    QTest::newRow("other id: only triggered") << 5 << QStringList {};
}

void TestSyncNotification::triggerEmitsTheActionsSignal()
{
    QFETCH(int, id);
    QFETCH(QStringList, signals);
    // The type stays WrongLogin in each row, although it does not offer id 1: the signal depends
    // on the id alone.
    SyncNotification notification(SyncNotification::WrongLogin, u"text"_s, u"the details"_s, 1);
    // One list for four connections records the order across different signals, which separate
    // spies would not show.
    QStringList seen;
    connect(&notification, &SyncNotification::showSignIn, this, [&seen] { seen << u"signIn"_s; });
    connect(&notification, &SyncNotification::showConnectionSettings, this,
        [&seen] { seen << u"connection"_s; });
    connect(&notification, &SyncNotification::showDetails, this,
        [&seen](const QString &details) { seen << u"details:"_s + details; });
    // The base signal comes after the action's own.
    connect(&notification, &Notification::triggered, this,
        [&seen](int triggered) { seen << u"triggered %1"_s.arg(triggered); });
    notification.trigger(id);
    // For id 2 the full list is "details:the details", "triggered 2"; an extra signal fails as
    // well.
    QCOMPARE(seen, signals + QStringList { u"triggered %1"_s.arg(id) });
}

QTEST_GUILESS_MAIN(TestSyncNotification)

#include "tst_SyncNotification.moc"
