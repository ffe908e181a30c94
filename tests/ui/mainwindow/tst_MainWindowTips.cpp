/*
 * Runs the speech bubble tour over a real main window, from the first step to the last, by
 * pressing the bubble's own button. The manager supplies the scenario and the current step, and
 * its single widget is checked for a target and for visibility at each step. At the end the
 * completion must be recorded in the settings, and no further scenario may start.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <shared/Settings.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <common/SandboxedTestMain.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

// The shipped tour over the real window.
class TestMainWindowTips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theShippedTourRunsOverTheWindow();
};

void TestMainWindowTips::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowTips::theShippedTourRunsOverTheWindow()
{
    QVERIFY(!SpeechBubblesManager::scenariosFilename().isEmpty());
    QPointer<MainWindow> window = MainWindowTestSupport::openWindow();
    QVERIFY(window);
    window->resize(1100, 750);
    SpeechBubblesManager *manager = window->speechBubblesManager();
    QVERIFY(manager);
    QVERIFY(manager->scenarioCount() > 0);
    QTRY_VERIFY(manager->currentScenario());
    SpeechBubbleWidget *widget = manager->widget();
    QTRY_VERIFY(widget->isVisible());
    QVERIFY(widget->targetWidget());
    const QString path = QCoreApplication::applicationDirPath() + u"/mainWindowTip.png"_s;
    QVERIFY(window->grab().save(path));

    // Every step points at a widget of the window, and "next" goes through to the end.
    const int steps = manager->currentScenario()->steps();
    // The step count is read beforehand because the last click ends the scenario and
    // currentScenario() is null from then on. With three steps, indexes 0, 1 and 2 are checked and
    // the third click finishes the tour.
    for (int step = 0; step < steps; ++step) {
        QCOMPARE(manager->currentBubbleIndex(), step);
        QVERIFY2(widget->targetWidget(), qPrintable(manager->currentBubble()->targetWidget));
        QTRY_VERIFY2(widget->isVisible(), qPrintable(manager->currentBubble()->targetWidget));
        widget->leftButton()->click();
    }
    QVERIFY(!manager->currentScenario());
    QVERIFY(!widget->isVisible());
    QVERIFY(Settings::global()->value(Settings::SpeechBubbles_ScenariosStatus).toString().contains(
        u":Completed"_s));
    // The finished scenario is not offered again, and no other one is waiting to start.
    QVERIFY(!manager->tryStartNextScenario());

    MainWindowTestSupport::closeWindow(window);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowTips)
#include "tst_MainWindowTips.moc"
