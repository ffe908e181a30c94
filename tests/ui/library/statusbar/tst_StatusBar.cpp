/*
 * Tests the status bar together with its controller, the left pane switcher, the sidebar splitter
 * and the job tracker. Window wires these into one main window; apart from the platform table, the
 * tests build one, act on one part and check that the others follow. Jobs and view mode choose
 * what the bar shows, splitter positions travel in both directions, and button clicks swap or
 * collapse the left pane. The feature setting is written before Window is constructed, and init()
 * clears the stored settings ahead of each test.
 */
#include <ui/library/statusbar/PushStatusbarButton.h>
#include <ui/library/statusbar/PushStatusbarButtonContainer.h>
#include <ui/library/statusbar/StatusBar.h>
#include <ui/library/statusbar/StatusBarController.h>

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>
#include <shared/widgets/JobTracker.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/library/FooterDivider.h>

#include <common/SandboxedTestMain.h>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class IdleJob final : public WorkerJob
{
public:
    void run() override { }
};

// A window with a sidebar splitter over a status bar with its controller and a job tracker.
struct Window
{
    // Must stay the first member: the widgets below are created with it, directly or through the
    // bar, as parent and are deleted with it. bar must likewise come before tracker.
    QMainWindow window;
    QSplitter *sidebarSplitter = new QSplitter(&window);
    WidgetFilterQuickshare *switcher = new WidgetFilterQuickshare(&window);
    StatusBar *bar = new StatusBar(&window);
    JobTracker *tracker = new JobTracker(bar);
    StatusBarController *controller;

    Window()
    {
        switcher->setWidget(WidgetFilterQuickshare::FilterWidget, new QWidget);
        switcher->setWidget(WidgetFilterQuickshare::QuickshareWidget, new QWidget);
        sidebarSplitter->addWidget(switcher);
        sidebarSplitter->addWidget(new QWidget);
        window.setCentralWidget(sidebarSplitter);
        window.setStatusBar(bar);
        controller = new StatusBarController(bar, switcher, sidebarSplitter, nullptr, &window);
        bar->addWidgetAfterHandle(tracker);
        controller->setJobTracker(tracker);
        // Tells the controller when a job is added and when the last one ends, the moments at
        // which the bar trades its message for the tracker and back.
        QObject::connect(
            tracker, &JobTracker::jobAdded, controller, &StatusBarController::trackerJobAdded);
        QObject::connect(tracker, &JobTracker::allJobsFinished, controller,
            &StatusBarController::allJobsFinished);
        window.resize(800, 400);
        window.show();
        // The handle needs some of the 800 pixels too, and QSplitter then treats these numbers as
        // relative weights. Tests that need exact totals therefore read them back from sizes().
        sidebarSplitter->setSizes({ 200, 600 });
    }
    QLabel *label() const { return bar->findChild<QLabel *>(u"statusBarMessageLabel"_s); }
    QWidget *buttons() const { return controller->buttonContainer(); }
    QWidget *jobWrapper() const { return bar->widgetsAfterHandle().first(); }
    // Searches by object name, so it returns null for a button that the current settings leave
    // out, such as quick share with the feature off.
    QPushButton *button(const QString &name) const
    {
        return controller->buttonContainer()->findChild<QPushButton *>(name);
    }
};

} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void modeFollowsTheViewAndTheJobs_data();
    void modeFollowsTheViewAndTheJobs();
    void messagesAndTheirTimeout();
    void messagesThroughTheBaseClassReachTheLabel();
    void theDividersFollowEachOther();
    void dividerStaysUnderTheSidebarWhenTheWindowIsResized();
    void quickshareButtonOnlyWithTheFeature_data();
    void quickshareButtonOnlyWithTheFeature();
    void buttonsSwitchTheLeftPane_data();
    void buttonsSwitchTheLeftPane();
    void platformCorrection_data();
    void platformCorrection();
};

// Qt Test runs this before every test function and every data row, so a feature switch or pane
// choice stored by one row cannot change the buttons or the first pane of the next.
void TestStatusBar::init()
{
    Settings::global()->remove(Settings::Feature_QuicksharePane);
    Settings::global()->remove(Settings::View_filterQuickshareMode);
}

// Two rules show in the rows: the message gives way whenever jobs run, and the left pane buttons
// are hidden only in the viewer. The viewer therefore has a different mode with and without jobs,
// while library and web view stay in NormalMode.
void TestStatusBar::modeFollowsTheViewAndTheJobs_data()
{
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("leftPaneShown");
    QTest::addColumn<bool>("messageShown");
    QTest::addColumn<bool>("jobsShown");
    QTest::newRow("library, no jobs")
        << 0 << 0 << int(StatusBar::NormalMode) << true << true << false;
    QTest::newRow("library, jobs run")
        << 0 << 2 << int(StatusBar::NormalMode) << true << false << true;
    QTest::newRow("viewer, no jobs")
        << 1 << 0 << int(StatusBar::CenteredMessageMode) << false << true << false;
    QTest::newRow("viewer, jobs run")
        << 1 << 1 << int(StatusBar::WidgetsAfterHandleMode) << false << false << true;
    QTest::newRow("web view, jobs run")
        << 3 << 1 << int(StatusBar::NormalMode) << true << false << true;
}

void TestStatusBar::modeFollowsTheViewAndTheJobs()
{
    QFETCH(int, viewMode);
    QFETCH(int, jobs);
    QFETCH(int, mode);
    QFETCH(bool, leftPaneShown);
    QFETCH(bool, messageShown);
    QFETCH(bool, jobsShown);
    Window w;
    w.tracker->setAutoHide(true);
    w.tracker->hide();
    QList<IdleJob *> running;
    for (int i = 0; i < jobs; ++i) {
        running.append(new IdleJob);
        w.tracker->addJob(running.last());
    }
    // Set after the jobs were added, so the mode is worked out with them already running: in the
    // viewer, one job gives WidgetsAfterHandleMode instead of CenteredMessageMode.
    w.controller->setViewMode(viewMode);

    QCOMPARE(int(w.bar->mode()), mode);
    QCOMPARE(w.buttons()->isVisible(), leftPaneShown);
    QCOMPARE(w.bar->isMessageVisible(), messageShown);
    // Centred, the message is drawn by the status bar over its hidden panes.
    QCOMPARE(!w.label()->isHidden(), messageShown);
    QCOMPARE(w.tracker->isVisible(), jobsShown);

    // All jobs done: the message comes back in the same view.
    for (IdleJob *job : std::as_const(running))
        Q_EMIT job->finished();
    QTRY_COMPARE(w.tracker->activeJobs(), 0);
    QVERIFY(w.bar->isMessageVisible());
    QCOMPARE(int(w.bar->mode()),
        int(viewMode == StatusBarController::ViewerViewMode ? StatusBar::CenteredMessageMode
                                                            : StatusBar::NormalMode));
}

void TestStatusBar::messagesAndTheirTimeout()
{
    Window w;
    w.bar->showMessage(u"Saved"_s, 150);
    QCOMPARE(w.bar->message(), u"Saved"_s);
    // The label's maximum width follows the text: wide open while there is a message, 0 once it is
    // cleared, so an empty label takes no room.
    QVERIFY(w.label()->maximumWidth() > 1000);
    QTRY_COMPARE(w.bar->message(), QString());
    QCOMPARE(w.label()->maximumWidth(), 0);

    // A later message without a timeout cancels a pending clearing.
    w.bar->showMessage(u"Timed"_s, 150);
    w.bar->showMessage(u"Stays"_s);
    // Twice the 150 ms of the first message, so a clearing still pending from it would have struck
    // by now.
    QTest::qWait(300);
    QCOMPARE(w.bar->message(), u"Stays"_s);
    w.bar->showMessage(QString(), 0);
    QCOMPARE(w.bar->message(), QString());
    QCOMPARE(w.label()->width(), 0);
}

void TestStatusBar::messagesThroughTheBaseClassReachTheLabel()
{
    Window w;
    // QStatusBar::showMessage() is not virtual, so a call through this pointer runs the base
    // version, which by itself hides the bar's normal widgets while a message shows. Text and
    // timeout must still take effect in the derived bar.
    QStatusBar *base = w.bar;
    base->showMessage(u"Loading"_s, 150);
    QCOMPARE(w.bar->message(), u"Loading"_s);
    // The divider, and with it the left pane, stays.
    QVERIFY(w.bar->footerDivider()->isVisible());
    QTRY_COMPARE(w.bar->message(), QString());
}

void TestStatusBar::theDividersFollowEachOther()
{
    Window w;
    FooterDivider *divider = w.bar->footerDivider();
    const int sidebarTotal = w.sidebarSplitter->sizes().at(0) + w.sidebarSplitter->sizes().at(1);
    const int total = divider->sizes().at(0) + divider->sizes().at(1);

    w.sidebarSplitter->setSizes({ 250, 550 });
    // setSizes() does not emit splitterMoved(), so the test sends the signal that a drag would.
    Q_EMIT w.sidebarSplitter->splitterMoved(250, 1);
    // The bar's left part is the sidebar width plus the platform correction less the handle: with
    // a correction of 2, that is 252 minus the handle width. footerDividerPosition() undoes this
    // and gives 250 again.
    QCOMPARE(divider->sizes().at(0),
        250 + StatusBar::platformCorrection() - FooterDivider::handleWidth());
    QCOMPARE(divider->sizes().at(0) + divider->sizes().at(1), total);
    QCOMPARE(w.bar->footerDividerPosition(), 250);

    // And back: the user drags the status bar's handle.
    divider->setSizes(
        { 300 + StatusBar::platformCorrection() - FooterDivider::handleWidth(), total - 300 });
    // Called by hand, since setSizes() on the divider raises no move signal either. The sidebar
    // must end at exactly 300 with its total unchanged.
    w.controller->adjustLeftPaneSplitter();
    QCOMPARE(w.sidebarSplitter->sizes().at(0), 300);
    QCOMPARE(w.sidebarSplitter->sizes().at(0) + w.sidebarSplitter->sizes().at(1), sidebarTotal);
}

// The sidebar changes its width with the window without a move of its handle; the status bar
// is laid out before it, so reading the sidebar on the status bar's own resize comes too early.
void TestStatusBar::dividerStaysUnderTheSidebarWhenTheWindowIsResized()
{
    Window w;
    w.window.resize(400, 300);
    QTRY_COMPARE(w.window.width(), 400);
    w.window.resize(1000, 500);
    QTRY_COMPARE(w.window.width(), 1000);
    QTRY_COMPARE(w.bar->footerDividerPosition(), w.sidebarSplitter->sizes().at(0));
    // Shows that the sidebar has grown past its first 200, so the match above was reached at a new
    // position.
    QVERIFY(w.sidebarSplitter->sizes().at(0) > 200);
}

void TestStatusBar::quickshareButtonOnlyWithTheFeature_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("off") << false << QStringList { u"statusBarFiltersButton"_s };
    QTest::newRow("on") << true
                        << QStringList { u"statusBarFiltersButton"_s,
                               u"statusBarQuickshareButton"_s };
}

void TestStatusBar::quickshareButtonOnlyWithTheFeature()
{
    QFETCH(bool, feature);
    QFETCH(QStringList, buttons);
    Settings::global()->setValue(Settings::Feature_QuicksharePane, feature);
    Window w;
    QStringList names;
    for (PushStatusbarButton *button : w.controller->buttonContainer()->buttons()) {
        names << button->objectName();
        QVERIFY(button->isCheckable());
        QCOMPARE(button->size(), QSize(32, 22));
        // Each shows its picture.
        QVERIFY(!button->icon().pixmap(16, 16).isNull());
    }
    QCOMPARE(names, buttons);
    QCOMPARE(w.bar->leftAlignedWidget(), w.controller->buttonContainer());
    QSignalSpy activated(w.controller, &StatusBarController::statusBarButtonActivated);
    w.controller->buttonContainer()->buttons().first()->click();
    QCOMPARE(activated.count(), 1);
}

// The controller gives the switcher its buttons and stored choice; a click on the shown pane's
// button collapses the switcher, a click on the other's swaps the panes.
void TestStatusBar::buttonsSwitchTheLeftPane_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<QStringList>("clicks");
    // The pane shown at first, then after each click.
    QTest::addColumn<QList<int>>("shown");
    const QString filters = u"statusBarFiltersButton"_s;
    const QString quickshare = u"statusBarQuickshareButton"_s;
    constexpr int none = WidgetFilterQuickshare::NoWidget;
    constexpr int filter = WidgetFilterQuickshare::FilterWidget;
    constexpr int share = WidgetFilterQuickshare::QuickshareWidget;
    QTest::newRow("filters only") << false << QStringList { filters, filters }
                                  << QList<int> { filter, none, filter };
    // shown holds one entry more than clicks, for the state before the first click. Here quick
    // share is open at first; filters swaps to its own pane, filters again collapses it, quick
    // share opens its pane and then collapses it.
    QTest::newRow("with quick share")
        << true << QStringList { filters, filters, quickshare, quickshare }
        << QList<int> { share, filter, none, share, none };
}

void TestStatusBar::buttonsSwitchTheLeftPane()
{
    QFETCH(bool, feature);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, shown);
    Settings::global()->setValue(Settings::Feature_QuicksharePane, feature);
    Window w;
    // A failed QCOMPARE returns only from this lambda, not from the test, which is why the loop
    // below asks currentTestFailed() before each click.
    const auto check = [&w](int expected) {
        QCOMPARE(int(w.switcher->visibleWidget()), expected);
        QCOMPARE(w.switcher->isVisible(), expected != WidgetFilterQuickshare::NoWidget);
        const QList<PushStatusbarButton *> buttons = w.controller->buttonContainer()->buttons();
        // Button i belongs to pane FilterWidget + i, so the order of the buttons must match the
        // enumerators. With quick share expected, button 0 must be unchecked and button 1 checked;
        // with NoWidget, none may be checked.
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(
                buttons.at(i)->isChecked(), expected == WidgetFilterQuickshare::FilterWidget + i);
    };
    check(shown.first());
    for (int i = 0; i < clicks.size() && !QTest::currentTestFailed(); ++i) {
        w.button(clicks.at(i))->click();
        check(shown.at(i + 1));
    }
}

// Passing the os explicitly lets one machine check the value for each listed platform, whereas the
// divider test calls the function without one.
void TestStatusBar::platformCorrection_data()
{
    QTest::addColumn<int>("os");
    QTest::addColumn<int>("correction");
    QTest::newRow("Windows") << int(Platform::Windows) << 2;
    QTest::newRow("Linux") << int(Platform::Linux) << 2;
    QTest::newRow("macOS") << int(Platform::Mac) << 3;
    QTest::newRow("unknown") << int(Platform::Unknown) << 0;
}

void TestStatusBar::platformCorrection()
{
    QFETCH(int, os);
    QFETCH(int, correction);
    QCOMPARE(StatusBar::platformCorrection(os), correction);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestStatusBar)
#include "tst_StatusBar.moc"
