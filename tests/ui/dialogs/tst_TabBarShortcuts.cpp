/*
 * Checks which tab a key sequence selects in a bar of three tabs, under both Linux and Mac
 * styling. A data row gives the styling, the starting tab and the keys; the test builds a new bar
 * for it, fires the matching shortcut and compares the current index. The styling is set through a
 * static call and so outlives a row, which is why it is put back after each one.
 */
#include <ui/dialogs/TabBarShortcuts.h>

#include <shared/Platform.h>

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fires the shortcut bound to the keys; false when none is.
bool press(QTabBar *tabBar, const QKeySequence &keys)
{
    // The shortcuts are looked up as children of the bar, at any depth. Emitting activated()
    // directly skips key delivery, so the bar needs neither focus nor a shown window.
    const QList<QShortcut *> shortcuts = tabBar->findChildren<QShortcut *>();
    for (QShortcut *shortcut : shortcuts) {
        if (shortcut->key() == keys) {
            Q_EMIT shortcut->activated();
            return true;
        }
    }
    return false;
}

} // namespace

class TestTabBarShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void keysSelectTabs_data();
    void keysSelectTabs();
};

void TestTabBarShortcuts::cleanup()
{
    // Runs after each row, also a failed one, so Mac styling does not carry over into the next.
    Platform::setStylingOperatingSystem(Platform::Linux);
}

void TestTabBarShortcuts::keysSelectTabs_data()
{
    QTest::addColumn<bool>("macStyling");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("selected"); // -1: the keys are not bound
    QTest::newRow("Ctrl+2 selects the second tab") << false << 0 << u"Ctrl+2"_s << 1;
    QTest::newRow("Ctrl+5 past the last tab does nothing") << false << 1 << u"Ctrl+5"_s << 1;
    // Not the ninth tab but the last: with three tabs the index is 2. Ctrl+5 above would mean
    // index 4, which does not exist, so tab 1 stays current.
    QTest::newRow("Ctrl+9 selects the last tab") << false << 0 << u"Ctrl+9"_s << 2;
    QTest::newRow("Ctrl+Tab wraps to the first") << false << 2 << u"Ctrl+Tab"_s << 0;
    QTest::newRow("Ctrl+Shift+Tab wraps to the last") << false << 0 << u"Ctrl+Shift+Tab"_s << 2;
    QTest::newRow("Ctrl+PgDown steps forward") << false << 0 << u"Ctrl+PgDown"_s << 1;
    QTest::newRow("Ctrl+PgUp steps back") << false << 1 << u"Ctrl+PgUp"_s << 0;
    QTest::newRow("Mac styling: Ctrl+Tab unbound") << true << 0 << u"Ctrl+Tab"_s << -1;
    QTest::newRow("Mac styling: Meta+Tab steps forward") << true << 0 << u"Meta+Tab"_s << 1;
    QTest::newRow("Mac styling: Ctrl+Alt+Left wraps") << true << 0 << u"Ctrl+Alt+Left"_s << 2;
}

void TestTabBarShortcuts::keysSelectTabs()
{
    QFETCH(bool, macStyling);
    QFETCH(int, current);
    QFETCH(QString, keys);
    QFETCH(int, selected);
    // Chosen before the shortcuts are created, so that whatever they bind at construction follows
    // the row.
    Platform::setStylingOperatingSystem(macStyling ? Platform::Mac : Platform::Linux);
    QTabBar tabBar;
    for (const QString &title : { u"Library"_s, u"A"_s, u"B"_s })
        tabBar.addTab(title);
    new TabBarShortcuts(&tabBar); // the tab bar owns it
    tabBar.setCurrentIndex(current);

    QCOMPARE(press(&tabBar, QKeySequence::fromString(keys)), selected >= 0);
    // For an unbound row, such as Ctrl+Tab with Mac styling, press() must return false and the
    // index must stay at its starting value.
    QCOMPARE(tabBar.currentIndex(), selected >= 0 ? selected : current);
}

QTEST_MAIN(TestTabBarShortcuts)
#include "tst_TabBarShortcuts.moc"
