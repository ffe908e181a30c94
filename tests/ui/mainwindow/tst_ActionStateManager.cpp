#include <ui/mainwindow/ActionStateGroup.h>
#include <ui/mainwindow/ActionStateManager.h>
#include <ui/mainwindow/StatePredicate.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using S = ActionStateManager;
using Predicate = UnaryStatePredicate<ActionStateManager::States>;

std::unique_ptr<Predicate> predicate(Predicate::Operation operation, S::States flags)
{
    return std::make_unique<Predicate>(operation, flags);
}

} // namespace

class TestActionStateManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void predicateMatches_data();
    void predicateMatches();
    void groupsCombine_data();
    void groupsCombine();
    void unchangedStateWritesNothing();
    void updateReappliesTheRules_data();
    void updateReappliesTheRules();
    void deletedActionIsSkipped();
};

void TestActionStateManager::predicateMatches_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<S::States>("flags");
    QTest::addColumn<S::States>("state");
    QTest::addColumn<bool>("matches");

    const S::States both = S::LibraryModeState | S::DocumentsSelectedState;
    QTest::newRow("all of, all set")
        << int(Predicate::AllOf) << both << (both | S::DeduplicationState) << true;
    QTest::newRow("all of, one missing")
        << int(Predicate::AllOf) << both << S::States(S::LibraryModeState) << false;
    QTest::newRow("all of nothing") << int(Predicate::AllOf) << S::States() << S::States() << true;
    QTest::newRow("any of, one set")
        << int(Predicate::AnyOf) << both << S::States(S::DocumentsSelectedState) << true;
    QTest::newRow("any of, none set")
        << int(Predicate::AnyOf) << both << S::States(S::TrashModeState) << false;
    QTest::newRow("any of nothing")
        << int(Predicate::AnyOf) << S::States() << S::States(S::TrashModeState) << false;
    QTest::newRow("none of, none set")
        << int(Predicate::NoneOf) << both << S::States(S::TrashModeState) << true;
    QTest::newRow("none of, one set")
        << int(Predicate::NoneOf) << both << S::States(S::LibraryModeState) << false;
    QTest::newRow("unknown operation tests none of")
        << 7 << both << S::States(S::LibraryModeState) << false;
}

void TestActionStateManager::predicateMatches()
{
    QFETCH(int, operation);
    QFETCH(S::States, flags);
    QFETCH(S::States, state);
    QFETCH(bool, matches);

    QCOMPARE(Predicate(Predicate::Operation(operation), flags).match(state), matches);
}

// One action in two groups: group A shows it in library mode and enables it with a selection
// or in the trash; group B enables it only when the group is writable.
void TestActionStateManager::groupsCombine_data()
{
    QTest::addColumn<S::States>("state");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("nothing set") << S::States(S::CollectionNotEmptyState) << false << false;
    QTest::newRow("either enabling predicate of one group suffices")
        << (S::LibraryModeState | S::TrashModeState | S::WritableGroupState) << true << true;
    QTest::newRow("every group must agree")
        << (S::LibraryModeState | S::DocumentsSelectedState) << true << false;
    QTest::newRow("all agree") << (S::LibraryModeState | S::DocumentsSelectedState
        | S::WritableGroupState)
                               << true << true;
}

void TestActionStateManager::groupsCombine()
{
    QFETCH(S::States, state);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);

    QAction action;
    QAction visibleOnly;
    QAction outsider;
    visibleOnly.setEnabled(false);
    outsider.setVisible(false);

    ActionStateManager manager;
    auto first = std::make_unique<ActionStateGroup>(QList<QAction *> { &action });
    first->addVisiblePredicate(predicate(Predicate::AllOf, S::LibraryModeState));
    first->addEnabledPredicate(predicate(Predicate::AnyOf, S::DocumentsSelectedState));
    first->addEnabledPredicate(predicate(Predicate::AllOf, S::TrashModeState));
    auto second = std::make_unique<ActionStateGroup>(QList<QAction *> { &action, &visibleOnly });
    second->addEnabledPredicate(predicate(Predicate::AllOf, S::WritableGroupState));
    auto third = std::make_unique<ActionStateGroup>(QList<QAction *> { &visibleOnly });
    third->addVisiblePredicate(predicate(Predicate::NoneOf, S::States()));
    QCOMPARE(third->outputStateMask(), S::OutputStates(S::Visible));
    manager.addStateGroup(std::move(first));
    manager.addStateGroup(std::move(second));
    manager.addStateGroup(std::move(third));

    manager.setCurrentState(state);
    QCOMPARE(action.isVisible(), visible);
    QCOMPARE(action.isEnabled(), enabled);
    QVERIFY(visibleOnly.isVisible());
    QCOMPARE(visibleOnly.isEnabled(), state.testFlag(S::WritableGroupState));
    QVERIFY(!outsider.isVisible());
}

void TestActionStateManager::unchangedStateWritesNothing()
{
    QAction action;
    QAction untouched;
    ActionStateManager manager;
    auto group = std::make_unique<ActionStateGroup>(QList<QAction *> { &action, &untouched });
    group->addVisiblePredicate(predicate(Predicate::AllOf, S::ViewerModeState));
    group->addEnabledPredicate(predicate(Predicate::AnyOf, S::CitationPendingState));
    manager.addStateGroup(std::move(group));
    manager.setStateEnabled(S::ViewerModeState, true);

    // A flag that changes no result writes no property: no change signal.
    QSignalSpy changed(&untouched, &QAction::changed);
    manager.setStateEnabled(S::WritableGroupState, true);
    QCOMPARE(changed.count(), 0);

    // Setting a flag to the value it has evaluates nothing, whatever happened meanwhile.
    action.setVisible(false);
    manager.setStateEnabled(S::ViewerModeState, true);
    QVERIFY(!action.isVisible());
    manager.setCurrentState(manager.currentState());
    QVERIFY(!action.isVisible());
}

void TestActionStateManager::updateReappliesTheRules_data()
{
    QTest::addColumn<S::States>("state");
    QTest::addColumn<bool>("applied");

    QTest::newRow("state set") << S::States(S::ViewerModeState) << true;
    // No flag set: nothing changes, so nothing is written.
    QTest::newRow("empty state") << S::States() << false;
}

void TestActionStateManager::updateReappliesTheRules()
{
    QFETCH(S::States, state);
    QFETCH(bool, applied);

    QAction action;
    ActionStateManager manager;
    auto group = std::make_unique<ActionStateGroup>(QList<QAction *> { &action });
    group->addVisiblePredicate(predicate(Predicate::AllOf, S::ViewerModeState));
    manager.addStateGroup(std::move(group));
    manager.setCurrentState(state);
    // Changed behind the manager's back: the rule would show it in the viewer only.
    const bool rule = state.testFlag(S::ViewerModeState);
    action.setVisible(!rule);

    QSignalSpy changed(&action, &QAction::changed);
    manager.update();
    QCOMPARE(action.isVisible(), applied ? rule : !rule);
    QCOMPARE(changed.count(), applied ? 1 : 0);
    QCOMPARE(manager.currentState(), state);
}

void TestActionStateManager::deletedActionIsSkipped()
{
    auto gone = std::make_unique<QAction>();
    QAction kept;
    ActionStateManager manager;
    auto group = std::make_unique<ActionStateGroup>(QList<QAction *> { gone.get(), &kept });
    group->addEnabledPredicate(predicate(Predicate::AllOf, S::DocumentsSelectedState));
    manager.addStateGroup(std::move(group));
    gone.reset();

    manager.setStateEnabled(S::TrashModeState, true);
    QVERIFY(!kept.isEnabled());
}

QTEST_MAIN(TestActionStateManager)
#include "tst_ActionStateManager.moc"
