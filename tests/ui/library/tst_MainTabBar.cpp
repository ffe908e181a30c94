#include <ui/library/MainTabBar.h>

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
};

void TestMainTabBar::showsOnlyWithSeveralTabsOutsideFullScreen_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("visible");
    QTest::newRow("one tab") << 1 << false << false;
    QTest::newRow("two tabs") << 2 << false << true;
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
    window.show();
    for (int i = 0; i < (tabs < 0 ? 2 : tabs); ++i)
        tabBar->addTab(u"Tab %1"_s.arg(i));
    if (tabs < 0)
        tabBar->removeTab(1);
    tabBar->setFullScreenMode(fullScreen);
    QCOMPARE(tabBar->isVisible(), visible);
    tabBar->setFullScreenMode(false);
    QCOMPARE(tabBar->isVisible(), tabBar->count() > 1);
}

void TestMainTabBar::middleClickClosesOnlyClosableTabs_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("tab"); // -1: beside the tabs
    QTest::addColumn<int>("requested");
    QTest::newRow("middle click on a closable tab") << Qt::MiddleButton << 2 << 2;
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
    window.resize(800, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy closing(tabBar, &QTabBar::tabCloseRequested);

    const QRect last = tabBar->tabRect(tabBar->count() - 1);
    const QPoint at
        = tab < 0 ? QPoint(last.right() + 20, last.center().y()) : tabBar->tabRect(tab).center();
    QTest::mouseClick(tabBar, button, {}, at);

    QCOMPARE(closing.count(), requested < 0 ? 0 : 1);
    if (requested >= 0)
        QCOMPARE(closing.first().at(0).toInt(), requested);
    QVERIFY(!tabBar->showCloseButtonOnTab(0));
    QVERIFY(tabBar->showCloseButtonOnTab(1));
    QVERIFY(!tabBar->showCloseButtonOnTab(3));
    const QWidget *libraryClose = tabBar->tabButton(0, QTabBar::RightSide);
    QVERIFY(!libraryClose || (!libraryClose->isVisible() && libraryClose->maximumWidth() == 0));
}

QTEST_MAIN(TestMainTabBar)
#include "tst_MainTabBar.moc"
