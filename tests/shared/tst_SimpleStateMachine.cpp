/*
 * Checks a small state machine that changes state on Qt events or on request. On a change it can
 * set properties and invoke methods of other objects by name. The tests register transitions,
 * triggers and bindings first, then feed in events or enter a state directly, and read the result
 * from the active states and from a helper object that counts its calls.
 */
#include <shared/SimpleStateMachine.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The machine knows this object only by strings, so look has to be a property and update()
// invokable; as plain members they could not be found by name.
class Badge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int look MEMBER look)
public:
    Q_INVOKABLE void update() { ++updates; }
    int look = 0;
    int updates = 0;
};

enum { Normal = 1, Hovered = 2 };

} // namespace

class TestSimpleStateMachine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hoverMovesBetweenStates();
    void enteringActiveStateChangesNothing();
    void failuresWarnAndStateChangesAnyway();
    void oneEventFollowsAChain();
};

void TestSimpleStateMachine::hoverMovesBetweenStates()
{
    Badge badge;
    SimpleStateMachine machine(Normal);
    machine.addEventTransition(QEvent::HoverEnter, Normal, Hovered);
    machine.addEventTransition(QEvent::HoverLeave, Hovered, Normal);
    // With both flags set, one trigger fires twice in a full hover: updates is 1 after entering
    // and 2 after leaving.
    machine.addTrigger(
        Hovered, SimpleStateMachine::OnEnter | SimpleStateMachine::OnExit, &badge, "update");
    machine.bind(Hovered, &badge, "look", 7);

    QEvent enter(QEvent::HoverEnter);
    QEvent leave(QEvent::HoverLeave);
    QVERIFY(machine.processEvent(&enter));
    QVERIFY(machine.isStateActive(Hovered));
    QVERIFY(!machine.isStateActive(Normal));
    QCOMPARE(badge.updates, 1);
    QCOMPARE(badge.look, 7);

    QVERIFY(machine.processEvent(&leave));
    QCOMPARE(badge.updates, 2);
    QCOMPARE(machine.activeStates(), QVector<int> { Normal });

    // Normal has no transition for HoverLeave, so the event is reported as not handled and no
    // trigger fires.
    QVERIFY(!machine.processEvent(&leave));
    QCOMPARE(badge.updates, 2);
}

void TestSimpleStateMachine::enteringActiveStateChangesNothing()
{
    Badge badge;
    SimpleStateMachine machine(Normal);
    machine.bind(Normal, &badge, "look", 3);
    machine.addTrigger(Normal, SimpleStateMachine::OnEnter, &badge, "update");
    // Normal is active from construction on, and neither that nor entering it again applies its
    // binding: look stays 0, not 3.
    machine.enterState(Normal);
    QCOMPARE(badge.look, 0);
    QCOMPARE(badge.updates, 0);
}

void TestSimpleStateMachine::failuresWarnAndStateChangesAnyway()
{
    Badge badge;
    SimpleStateMachine machine(Normal);
    // The binding that fails is registered ahead of the good one, so look becoming 4 shows that a
    // failure doesn't stop those after it.
    machine.bind(Hovered, &badge, "missing", u"on"_s);
    machine.addTrigger(Hovered, SimpleStateMachine::OnEnter, &badge, "noSuchSlot");
    machine.bind(Hovered, &badge, "look", 4);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(uR"(^Failed to assign value "on" to property missing of )"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed to invoke noSuchSlot on "_s));
    machine.enterState(Hovered);
    QVERIFY(machine.isStateActive(Hovered));
    QCOMPARE(badge.look, 4);
}

void TestSimpleStateMachine::oneEventFollowsAChain()
{
    SimpleStateMachine machine(1);
    machine.addEventTransition(QEvent::HoverEnter, 1, 2);
    machine.addEventTransition(QEvent::HoverEnter, 2, 3);
    QEvent enter(QEvent::HoverEnter);
    // A single event goes from 1 to 2 and on to 3, because the second transition already applies
    // to the state the first one reached.
    QVERIFY(machine.processEvent(&enter));
    QCOMPARE(machine.activeStates(), QVector<int> { 3 });
}

QTEST_GUILESS_MAIN(TestSimpleStateMachine)
#include "tst_SimpleStateMachine.moc"
