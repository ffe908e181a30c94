/*
 * Drags the footer divider and then the sidebar's splitter with simulated mouse events, checking
 * after each drag that the other edge has followed. Both comparisons go through
 * StatusBar::footerDividerPosition() instead of the divider's own sizes.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <ui/library/FooterDivider.h>
#include <ui/library/statusbar/StatusBar.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QSplitter>
#include <QStatusBar>

using namespace Qt::StringLiterals;

class TestMainWindowFooter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dividerFollowsTheSidebarEdge();
};

void TestMainWindowFooter::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    MainWindowTestSupport::emptyDataLocation();
}

// Dragging either edge, the sidebar's or the footer divider's, moves the other along; the
// divider's handle is wider, so its first pane is measured as the sidebar's splitter counts it.
void TestMainWindowFooter::dividerFollowsTheSidebarEdge()
{
    QPointer<MainWindow> window = MainWindowTestSupport::openWindow();
    QVERIFY(window);
    window->resize(1000, 700);
    // QStatusBar hides its ordinary widgets while a temporary message is shown, so a message is
    // cleared before the divider is expected to be visible.
    window->statusBar()->clearMessage();
    auto *divider = window->findChild<FooterDivider *>(u"footerDivider"_s);
    QVERIFY(divider);
    QTRY_VERIFY(divider->isVisible());
    auto *sidebarEdge = window->findChild<QSplitter *>(u"leftPaneSplitter"_s);
    QVERIFY(sidebarEdge);

    const auto drag = [](QSplitter *splitter, int by) {
        // Handle 1 lies between the first two panes; QSplitter keeps handle 0 hidden.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + QPoint(by, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(by, 0));
    };
    auto *bar = qobject_cast<StatusBar *>(window->statusBar());
    QVERIFY(bar);
    const int before = divider->sizes().at(0);
    drag(divider, 40);
    // Shows that the drag really moved the divider; otherwise two edges that already agreed would
    // pass the next comparison.
    QVERIFY(divider->sizes().at(0) != before);
    QCOMPARE(sidebarEdge->sizes().at(0), bar->footerDividerPosition());

    // The opposite direction: the sidebar's edge moves 25 pixels left and the divider has to
    // follow.
    drag(sidebarEdge, -25);
    QCOMPARE(bar->footerDividerPosition(), sidebarEdge->sizes().at(0));

    MainWindowTestSupport::closeWindow(window);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowFooter)
#include "tst_MainWindowFooter.moc"
