/*
 * Checks when a tab bar is visible, which clicks ask for a tab to close, and how its close buttons
 * follow the pointer. The tests put the bar in a real window, feed it mouse input and read the
 * result from tabCloseRequested or from the state of the buttons. Closing is only ever requested
 * here: the bar emits an index, and the tests call removeTab themselves. The look is a global
 * setting on Platform, so a test that needs another one sets it before building widgets, and
 * cleanup puts it back.
 */
#include <shared/Platform.h>

#include <ui/library/MainTabBar.h>
#include <ui/library/TabCloseButton.h>

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestMainTabBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOnlyWithSeveralTabsOutsideFullScreen_data();
    void showsOnlyWithSeveralTabsOutsideFullScreen();
    void middleClickClosesOnlyClosableTabs_data();
    void middleClickClosesOnlyClosableTabs();
    void macLookShowsCloseButtonsOnTheHoveredTab();
    void closeButtonShowsWhereThePointerIs_data();
    void closeButtonShowsWhereThePointerIs();
    void cleanup();
};

namespace {

// Moves the pointer over the tab bar (a point outside it leaves the bar).
void pointAt(MainTabBar *tabBar, const QPoint &at)
{
    // The real cursor is moved as well as the event sent, so code that asks QCursor::pos() and
    // code that reads the event see the same place.
    QCursor::setPos(tabBar->mapToGlobal(at));
    QMouseEvent move(
        QEvent::MouseMove, at, tabBar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so callers can check the buttons on the next line
    // without waiting.
    QCoreApplication::sendEvent(tabBar, &move);
}

// Looks at the left side only, where the mac look places its buttons. The result is null when the
// tab has no button there.
QWidget *closeButton(const MainTabBar *tabBar, int index)
{
    return tabBar->tabButton(index, QTabBar::LeftSide);
}

} // namespace

void TestMainTabBar::cleanup()
{
    // Qt Test runs this after each test function and each data row, failed ones included, so a mac
    // look set by one of them does not reach the next.
    Platform::setStylingOperatingSystem(Platform::Linux);
}

void TestMainTabBar::showsOnlyWithSeveralTabsOutsideFullScreen_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("visible");
    QTest::newRow("one tab") << 1 << false << false;
    QTest::newRow("two tabs") << 2 << false << true;
    // A negative count stands for adding two tabs and removing one, which shows that the bar hides
    // again when it drops back to a single tab.
    QTest::newRow("two tabs, one removed") << -1 << false << false;
    QTest::newRow("three tabs in full screen") << 3 << true << false;
}

void TestMainTabBar::showsOnlyWithSeveralTabsOutsideFullScreen()
{
    QFETCH(int, tabs);
    QFETCH(bool, fullScreen);
    QFETCH(bool, visible);
    QWidget window;
    auto *tabBar = new MainTabBar(&window);
    // isVisible() is true only while the parent is shown too, so without this every row would read
    // as hidden.
    window.show();
    for (int i = 0; i < (tabs < 0 ? 2 : tabs); ++i)
        tabBar->addTab(u"Tab %1"_s.arg(i));
    if (tabs < 0)
        tabBar->removeTab(1);
    tabBar->setFullScreenMode(fullScreen);
    QCOMPARE(tabBar->isVisible(), visible);
    tabBar->setFullScreenMode(false);
    // Leaving full screen must bring back the rule on the tab count: three tabs give true, a
    // single tab stays hidden.
    QCOMPARE(tabBar->isVisible(), tabBar->count() > 1);
}

void TestMainTabBar::middleClickClosesOnlyClosableTabs_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("tab"); // -1: beside the tabs
    QTest::addColumn<int>("requested");
    QTest::newRow("middle click on a closable tab") << Qt::MiddleButton << 2 << 2;
    // A requested value of -1 means that no signal may arrive at all.
    QTest::newRow("middle click on the library tab") << Qt::MiddleButton << 0 << -1;
    QTest::newRow("middle click beside the tabs") << Qt::MiddleButton << -1 << -1;
    QTest::newRow("left click on a closable tab") << Qt::LeftButton << 1 << -1;
}

void TestMainTabBar::middleClickClosesOnlyClosableTabs()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, tab);
    QFETCH(int, requested);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabBar = new MainTabBar(&window);
    layout->addWidget(tabBar);
    layout->addStretch();
    for (const QString &title : { u"Library"_s, u"A"_s, u"B"_s })
        tabBar->addTab(title);
    tabBar->setTabClosable(0, false);
    // The width leaves free room to the right of the three short tabs, which the click beside them
    // needs.
    window.resize(800, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy closing(tabBar, &QTabBar::tabCloseRequested);

    // For tab -1 the point lies 20 pixels past the right edge of the last tab, at the height of
    // its centre, so it hits the bar but no tab.
    const QRect last = tabBar->tabRect(tabBar->count() - 1);
    const QPoint at
        = tab < 0 ? QPoint(last.right() + 20, last.center().y()) : tabBar->tabRect(tab).center();
    QTest::mouseClick(tabBar, button, {}, at);

    QCOMPARE(closing.count(), requested < 0 ? 0 : 1);
    if (requested >= 0)
        QCOMPARE(closing.first().at(0).toInt(), requested);
    QVERIFY(!tabBar->showCloseButtonOnTab(0));
    QVERIFY(tabBar->showCloseButtonOnTab(1));
    // Three tabs have the indexes 0 to 2, so 3 checks that an index past the end is answered with
    // false.
    QVERIFY(!tabBar->showCloseButtonOnTab(3));
    // The tab that cannot be closed may have no button or a hidden one. The maximum width of 0
    // matters in the second case, since the button then takes no room in the tab.
    const QWidget *libraryClose = tabBar->tabButton(0, QTabBar::RightSide);
    QVERIFY(!libraryClose || (!libraryClose->isVisible() && libraryClose->maximumWidth() == 0));
}

void TestMainTabBar::macLookShowsCloseButtonsOnTheHoveredTab()
{
    Platform::setStylingOperatingSystem(Platform::Mac);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabBar = new MainTabBar(&window);
    layout->addWidget(tabBar);
    layout->addStretch();
    for (const QString &title : { u"Library"_s, u"A"_s, u"B"_s, u"C"_s })
        tabBar->addTab(title);
    tabBar->setTabClosable(0, false);
    window.resize(800, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt's own close buttons stay off in this look. The bar puts a TabCloseButton on the left of
    // every tab instead, hidden until the pointer comes.
    QVERIFY(!tabBar->tabsClosable());
    for (int i = 0; i < tabBar->count(); ++i) {
        QVERIFY(qobject_cast<TabCloseButton *>(closeButton(tabBar, i)));
        QVERIFY(closeButton(tabBar, i)->isHidden());
    }
    // The library tab has a button like the others, but with no size, and the hover over tab 0
    // below must not show it either.
    QCOMPARE(closeButton(tabBar, 0)->maximumSize(), QSize(0, 0));

    pointAt(tabBar, tabBar->tabRect(2).center());
    QVERIFY(!closeButton(tabBar, 2)->isHidden());
    pointAt(tabBar, tabBar->tabRect(1).center());
    QVERIFY(closeButton(tabBar, 2)->isHidden());
    QVERIFY(!closeButton(tabBar, 1)->isHidden());
    pointAt(tabBar, tabBar->tabRect(0).center());
    QVERIFY(closeButton(tabBar, 1)->isHidden());
    QVERIFY(closeButton(tabBar, 0)->isHidden());
    // Tab 3 is hovered first so that its button is showing. The next point is still inside the
    // bar, 2 pixels from its right edge, but past the tabs.
    pointAt(tabBar, tabBar->tabRect(3).center());
    pointAt(tabBar, QPoint(tabBar->width() - 2, tabBar->height() / 2));
    QVERIFY(closeButton(tabBar, 3)->isHidden());

    // A button closes the tab it sits on, also after tabs before it went.
    QSignalSpy closing(tabBar, &QTabBar::tabCloseRequested);
    // The tabs were Library, A, B and C. With A gone, C moves from index 3 to 2, and its button
    // has to report 2, so an index remembered from when the tab was added would fail.
    tabBar->removeTab(1);
    auto *lastButton = qobject_cast<QAbstractButton *>(closeButton(tabBar, 2));
    lastButton->click();
    QCOMPARE(closing.count(), 1);
    QCOMPARE(closing.first().at(0).toInt(), 2);
    // Keeps a picture beside the test program for looking at by eye. The result of save() is not
    // checked.
    window.grab().save(QCoreApplication::applicationDirPath() + u"/maintabbar-mac.png"_s);
}

void TestMainTabBar::closeButtonShowsWhereThePointerIs_data()
{
    QTest::addColumn<bool>("macLook");
    QTest::newRow("mac look") << true;
    QTest::newRow("other looks") << false;
}

void TestMainTabBar::closeButtonShowsWhereThePointerIs()
{
    QFETCH(bool, macLook);
    Platform::setStylingOperatingSystem(macLook ? Platform::Mac : Platform::Linux);
    QWidget parent;
    TabCloseButton button(&parent);
    QCOMPARE(button.sizeHint(), macLook ? QSize(15, 15) : QSize(0, 0));

    // A move event names no button of its own and carries the held ones in buttons, while a press
    // names the left button. The helper keeps these two forms apart.
    const auto send = [&button](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, button.mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
    };
    // The size hint is empty in the other looks, so the size is set by hand. It makes (5, 5) and
    // (6, 6) lie inside the button and (40, 5) outside.
    button.resize(15, 15);
    QEvent enter(QEvent::HoverEnter);
    QCoreApplication::sendEvent(&button, &enter);
    QCOMPARE(button.state(), int(TabCloseButton::MouseOver));
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(button.state(), int(TabCloseButton::MouseDown));
    // Dragging out with the button held falls back to MouseOver, not Normal, and dragging in again
    // returns to MouseDown.
    send(QEvent::MouseMove, QPoint(40, 5), Qt::LeftButton);
    QCOMPARE(button.state(), int(TabCloseButton::MouseOver));
    send(QEvent::MouseMove, QPoint(6, 6), Qt::LeftButton);
    QCOMPARE(button.state(), int(TabCloseButton::MouseDown));
    send(QEvent::MouseMove, QPoint(40, 5), Qt::NoButton); // without the button nothing changes
    QCOMPARE(button.state(), int(TabCloseButton::MouseDown));
    QEvent leave(QEvent::HoverLeave);
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.state(), int(TabCloseButton::Normal));
}

QTEST_MAIN(TestMainTabBar)
#include "tst_MainTabBar.moc"
