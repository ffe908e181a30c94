/*
 * Checks an action that hands out one proxy QAction per widget and has to stay in step with them.
 * A test asks actionForWidget() for proxies, changes the shared action and reads the proxies, or
 * acts on a proxy and reads the shared action, because state flows both ways. Two exceptions are
 * covered too: a widget can have its proxy hidden, and an overridden property is left out of the
 * copying.
 */
#include <ui/dialogs/SharedAction.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

class TestSharedAction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newProxyCopiesStateButNotShortcut();
    void changesReachEveryProxy_data();
    void changesReachEveryProxy();
    void proxyActivityIsReportedAsTheSharedAction();
    void visibilityPerWidget();
    void overriddenPropertyIsLeftAlone();
    void proxyOfDestroyedWidgetIsForgotten();
};

void TestSharedAction::newProxyCopiesStateButNotShortcut()
{
    SharedAction shared(u"Delete"_s, nullptr);
    shared.setObjectName(u"removeDocumentAction"_s);
    shared.setShortcut(QKeySequence(u"Ctrl+D"_s));
    shared.setCheckable(true);
    shared.setChecked(true);
    // Checkable, checked and disabled differ from QAction's defaults, so a proxy that copied
    // nothing would fail below.
    shared.setEnabled(false);
    QMenu menu;
    menu.setObjectName(u"menuFile"_s);

    QAction *proxy = shared.actionForWidget(&menu);

    QVERIFY(proxy != &shared);
    QCOMPARE(proxy->parent(), &menu);
    // A named widget gives its proxy its own name; the unnamed toolbar in visibilityPerWidget()
    // gets the shared action's name instead.
    QCOMPARE(proxy->objectName(), u"menuFile"_s);
    QCOMPARE(proxy->text(), u"Delete"_s);
    QVERIFY(proxy->isCheckable());
    QVERIFY(proxy->isChecked());
    QVERIFY(!proxy->isEnabled());
    // Qt treats a shortcut held by two enabled actions in one window as ambiguous and triggers
    // neither, so the proxy must not have it.
    QVERIFY(proxy->shortcut().isEmpty());
    QCOMPARE(shared.actionForWidget(&menu), proxy);
    QCOMPARE(menu.findChildren<QAction *>().count(proxy), 1);
}

void TestSharedAction::changesReachEveryProxy_data()
{
    QTest::addColumn<std::function<void(QAction *)>>("change");
    QTest::addColumn<std::function<bool(const QAction *)>>("changed");

    // The std::function type is spelled out because QTest compares the value's type with the
    // column's, and a bare lambda has a type of its own.
    QTest::newRow("disabled") << std::function<void(QAction *)>([](QAction *a) {
        a->setEnabled(false);
    }) << std::function<bool(const QAction *)>([](const QAction *a) { return !a->isEnabled(); });
    QTest::newRow("renamed") << std::function<void(QAction *)>(
        [](QAction *a) { a->setText(u"Restore"_s); })
                             << std::function<bool(const QAction *)>(
                                    [](const QAction *a) { return a->text() == u"Restore"_s; });
    QTest::newRow("hidden") << std::function<void(QAction *)>([](QAction *a) {
        a->setVisible(false);
    }) << std::function<bool(const QAction *)>([](const QAction *a) { return !a->isVisible(); });
    // isChecked() stays false on an action that isn't checkable, so this row needs both properties
    // to reach the proxies.
    QTest::newRow("checked after becoming checkable") << std::function<void(QAction *)>(
        [](QAction *a) {
            a->setCheckable(true);
            a->setChecked(true);
        }) << std::function<bool(const QAction *)>([](const QAction *a) { return a->isChecked(); });
}

void TestSharedAction::changesReachEveryProxy()
{
    QFETCH(std::function<void(QAction *)>, change);
    QFETCH(std::function<bool(const QAction *)>, changed);

    SharedAction shared(u"Delete"_s, nullptr);
    QMenu menu;
    QToolBar toolBar;
    // Both proxies exist before the change, so this covers updating them, not the copying done at
    // creation.
    QAction *inMenu = shared.actionForWidget(&menu);
    QAction *inToolBar = shared.actionForWidget(&toolBar);

    change(&shared);

    QVERIFY(changed(inMenu));
    QVERIFY(changed(inToolBar));
}

void TestSharedAction::proxyActivityIsReportedAsTheSharedAction()
{
    SharedAction shared(u"Pan"_s, nullptr);
    shared.setCheckable(true);
    QMenu menu;
    QToolBar toolBar;
    QAction *inMenu = shared.actionForWidget(&menu);
    QAction *inToolBar = shared.actionForWidget(&toolBar);
    QSignalSpy triggered(&shared, &QAction::triggered);
    QSignalSpy hovered(&shared, &QAction::hovered);

    // trigger() flips the unchecked action, so the signal carries true; a count of 1 shows that
    // passing the state on doesn't trigger again.
    inMenu->trigger();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toBool(), true);
    QVERIFY(shared.isChecked());
    QVERIFY(inToolBar->isChecked());

    inToolBar->toggle();
    QVERIFY(!shared.isChecked());
    QVERIFY(!inMenu->isChecked());

    inMenu->hover();
    QCOMPARE(hovered.count(), 1);
}

void TestSharedAction::visibilityPerWidget()
{
    SharedAction shared(u"Delete"_s, nullptr);
    shared.setObjectName(u"removeDocumentAction"_s);
    QMenu menu;
    QToolBar toolBar;
    QAction *inMenu = shared.actionForWidget(&menu);

    // The toolbar has no proxy yet, so the choice must be kept for the widget and applied when its
    // proxy is made.
    shared.setVisibleInWidget(&toolBar, false);
    QAction *inToolBar = shared.actionForWidget(&toolBar);
    QCOMPARE(inToolBar->objectName(), u"removeDocumentAction"_s);
    QVERIFY(!inToolBar->isVisible());

    shared.setVisible(false);
    shared.setVisible(true);
    QVERIFY(!inToolBar->isVisible());
    QVERIFY(inMenu->isVisible());
    QVERIFY(shared.isVisible());

    // Clearing the override hands the property back to the copying; the text change then sets off
    // a copy, which makes the proxy visible again.
    shared.setOverride(inToolBar, u"visible"_s, false);
    shared.setText(u"Remove"_s);
    QVERIFY(inToolBar->isVisible());
}

void TestSharedAction::overriddenPropertyIsLeftAlone()
{
    SharedAction shared(u"Delete"_s, nullptr);
    QMenu menu;
    QAction *proxy = shared.actionForWidget(&menu);
    proxy->setText(u"Delete Documents"_s);
    shared.setOverride(proxy, u"text"_s, true);
    QVERIFY(shared.override(proxy, u"text"_s));

    shared.setText(u"Remove"_s);
    // A second property shows that the override covers the text alone.
    shared.setEnabled(false);

    QCOMPARE(proxy->text(), u"Delete Documents"_s);
    QVERIFY(!proxy->isEnabled());
}

void TestSharedAction::proxyOfDestroyedWidgetIsForgotten()
{
    SharedAction shared(u"Delete"_s, nullptr);
    auto menu = std::make_unique<QMenu>();
    shared.actionForWidget(menu.get());
    menu.reset();

    // Copying into the proxy of a destroyed widget would touch freed memory.
    shared.setText(u"Remove"_s);
    QMenu other;
    QCOMPARE(shared.actionForWidget(&other)->text(), u"Remove"_s);
}

QTEST_MAIN(TestSharedAction)
#include "tst_SharedAction.moc"
