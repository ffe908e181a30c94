#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <ui/speechBubbles/ScenarioTestGenerator.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// A new user's first start shows the shipped tour of speech bubbles over the window; once it is
// gone through with "Next" it stays away, until the program starts with --reset-speech-bubbles.
// An author's test sheet of the tour, written over the real window, pictures every bubble.
class TestTipsJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tourOnceThenAgainAfterReset();
    void firstRunTourLeadsFromTheGuideToTheLibrary();
    void testSheetOfTheShippedTour();

private:
    // The shown bubble of the window, once it shows over its target; null when none shows.
    static SpeechBubbleWidget *shownBubble(MainWindow *window, int wait = 10000);
    // Clicks "Next" on every bubble of the tour from the shown one; false when a bubble is missing
    // or off its target.
    static bool followTourToTheEnd(MainWindow *window);

    QTemporaryDir m_home;
};

void TestTipsJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

SpeechBubbleWidget *TestTipsJourneys::shownBubble(MainWindow *window, int wait)
{
    SpeechBubblesManager *manager = window->speechBubblesManager();
    if (!manager)
        return nullptr;
    const bool shown = QTest::qWaitFor(
        [manager] { return manager->widget() && manager->widget()->isVisible(); }, wait);
    return shown ? manager->widget() : nullptr;
}

bool TestTipsJourneys::followTourToTheEnd(MainWindow *window)
{
    SpeechBubblesManager *manager = window->speechBubblesManager();
    if (!manager->currentScenario())
        return false;
    const int steps = manager->currentScenario()->steps();
    for (int step = std::max(manager->currentBubbleIndex(), 0); step < steps; ++step) {
        SpeechBubbleWidget *bubble = shownBubble(window);
        if (!bubble || manager->currentBubbleIndex() != step) {
            qWarning() << "no bubble at step" << step;
            return false;
        }
        QWidget *target = bubble->targetWidget();
        if (!target || !target->isVisible() || target->window() != window) {
            qWarning() << "bubble" << step << "is off its target"
                       << manager->currentBubble()->targetWidget;
            return false;
        }
        // A part of the window: what lies beyond the window's edge is cut off.
        const QRect inWindow(bubble->mapTo(window, QPoint(0, 0)), bubble->size());
        if (!window->rect().contains(inWindow)) {
            qWarning() << "bubble" << step << "is cut off by the window's edge:" << inWindow
                       << "in" << window->rect();
            return false;
        }
        QTest::mouseClick(bubble->leftButton(), Qt::LeftButton);
        QTest::qWait(100);
    }
    return !manager->currentScenario() && !shownBubble(window, 500);
}

void TestTipsJourneys::tourOnceThenAgainAfterReset()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    // The first bubble points at the collections, beside them on the screen.
    SpeechBubbleWidget *bubble = shownBubble(window);
    QVERIFY(bubble);
    QWidget *sidebar = program.form()->foldersView;
    QCOMPARE(bubble->targetWidget(), sidebar);
    const QRect sidebarOnScreen(sidebar->mapToGlobal(QPoint(0, 0)), sidebar->size());
    const QRect bubbleOnScreen = bubble->frameGeometry();
    QVERIFY2(bubbleOnScreen.left() >= sidebarOnScreen.left()
            && bubbleOnScreen.top() < sidebarOnScreen.bottom()
            && bubbleOnScreen.bottom() > sidebarOnScreen.top(),
        qPrintable(u"bubble %1,%2 %3x%4 beside sidebar %5,%6 %7x%8"_s.arg(bubbleOnScreen.x())
                       .arg(bubbleOnScreen.y())
                       .arg(bubbleOnScreen.width())
                       .arg(bubbleOnScreen.height())
                       .arg(sidebarOnScreen.x())
                       .arg(sidebarOnScreen.y())
                       .arg(sidebarOnScreen.width())
                       .arg(sidebarOnScreen.height())));
    QCOMPARE(bubble->leftButtonText(), u"Next"_s);
    // The bubble is a window of its own: the screen's picture holds both.
    QTest::qWait(300);
    QVERIFY(window->screen());
    const QRect shown = window->frameGeometry().united(bubbleOnScreen);
    const QPixmap shot
        = window->screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height());
    QVERIFY(!shot.isNull());
    QVERIFY(
        shot.save(QCoreApplication::applicationDirPath() + u"/tips-journey-first-bubble.png"_s));

    QVERIFY(followTourToTheEnd(window));

    // Seen once: the next start shows no tour.
    QVERIFY(program.restart());
    window = program.window();
    QVERIFY(!shownBubble(window, 2000));
    QVERIFY(!window->speechBubblesManager()->currentScenario());

    // Started again with --reset-speech-bubbles, the tour is back from its first bubble.
    program.quit();
    CommandLineOptions options;
    QVERIFY(!options.handleOptions({ u"quillery"_s, u"--reset-speech-bubbles"_s }));
    QVERIFY(program.start(options));
    window = program.window();
    bubble = shownBubble(window);
    QVERIFY(bubble);
    QCOMPARE(window->speechBubblesManager()->currentBubbleIndex(), 0);
    QCOMPARE(bubble->targetWidget(), program.form()->foldersView);
    QVERIFY(followTourToTheEnd(window));
}

// A new user's first window opens on the welcome guide, a web page beside the collections: the
// tour goes on from there to the library, with Add Files in reach, and to its last bubble.
void TestTipsJourneys::firstRunTourLeadsFromTheGuideToTheLibrary()
{
    useDataDirectory(m_home.filePath(u"first-run"_s));
    Settings *settings = Settings::global();
    settings->setValue(Settings::General_FirstRun, true);
    settings->remove(Settings::General_ShowQuickstart);
    const auto restore = qScopeGuard([settings] {
        settings->setValue(Settings::General_FirstRun, false);
        settings->setValue(Settings::General_ShowQuickstart, false);
    });
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    SpeechBubblesManager *manager = window->speechBubblesManager();
    QVERIFY(shownBubble(window));
    QTRY_VERIFY(window->viewMode() != MainWindow::LibraryMode);

    QTest::mouseClick(shownBubble(window)->leftButton(), Qt::LeftButton);
    SpeechBubbleWidget *addFiles = shownBubble(window);
    QVERIFY(addFiles);
    QTRY_COMPARE(manager->currentBubbleIndex(), 1);
    QVERIFY(addFiles->targetWidget());
    QTRY_VERIFY(addFiles->targetWidget()->isEnabled());
    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);
    QVERIFY(followTourToTheEnd(window));
}

void TestTipsJourneys::testSheetOfTheShippedTour()
{
    useDataDirectory(m_home.filePath(u"sheet"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    SpeechBubblesManager *manager = window->speechBubblesManager();
    SpeechBubblesScenario *welcome = manager->getScenario(u"welcome"_s);
    QVERIFY(welcome);
    const int steps = welcome->steps();
    QVERIFY(steps > 1);

    // The author's test runs the tour from its first bubble, whatever the new user's tour shows.
    ScenarioTestGenerator generator(manager, window, nullptr);
    QSignalSpy finished(&generator, &ScenarioTestGenerator::finished);
    generator.start(welcome);
    QVERIFY(finished.wait(30000));
    const QDir output(generator.outputDirectory());
    const auto removeOutput
        = qScopeGuard([&output] { QDir(output.filePath(u".."_s)).removeRecursively(); });
    QCOMPARE(output.dirName(), u"welcome"_s);

    QFile sheetFile(output.filePath(u"index.html"_s));
    QVERIFY(sheetFile.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(sheetFile.readAll());
    QVERIFY2(!sheet.contains(u"class=\"note\""_s), qPrintable(sheet));
    QVERIFY(sheet.endsWith(u"</div></body></html>"_s));
    QCOMPARE(sheet.count(u"class=\"bubble_desc\""_s), steps);
    QStringList pictures;
    for (int index = 0; index < steps; ++index) {
        const SpeechBubble *bubble = welcome->bubble(index);
        QVERIFY(sheet.contains(u"<h3>%1 - %2</h3><img src=\"./bubble_%3.png\" />"_s
                                   .arg(bubble->id.toHtmlEscaped(), bubble->title.toHtmlEscaped())
                                   .arg(index)));
        pictures << u"bubble_%1.png"_s.arg(index);
    }
    // The last bubble opens the notes: the sheet tells the checker so.
    QVERIFY(sheet.contains(u"<li>The document details pane is visible</li>"
                           "<li>In the document details pane, the notes tab is selected</li>"_s));
    QCOMPARE(output.entryList({ u"*.png"_s }, QDir::Files, QDir::Name), pictures);

    // Each picture shows its bubble over the window around it: not one blank or repeated.
    QList<QImage> images;
    for (const QString &name : std::as_const(pictures)) {
        const QImage image(output.filePath(name));
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY(image.width() > 2 * ScenarioTestGenerator::m_margins + 200);
        QVERIFY(image.height() > 2 * ScenarioTestGenerator::m_margins + 100);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 20, qPrintable(name));
        QVERIFY2(!images.contains(image), qPrintable(name));
        images << image;
        QVERIFY(
            image.save(QCoreApplication::applicationDirPath() + u"/tips-journey-sheet-"_s + name));
    }
    QVERIFY(!manager->currentScenario());
    QVERIFY(!shownBubble(window, 500));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestTipsJourneys)
#include "tst_TipsJourneys.moc"
