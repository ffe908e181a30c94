/*
 * Runs small scenarios of speech bubbles through a ScenarioTestGenerator and checks the HTML sheet
 * and the pictures it writes. init() makes a new window with a widget named "target", a manager
 * and a generator for each test and data row, and cleanup() removes the window and the output. The
 * tests build a scenario and hand it to runTest(), which registers it with the manager, starts the
 * generator, waits for its signal and returns the text of the sheet. An empty text means that the
 * run failed or the sheet could not be read.
 */
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/speechBubbles/ScenarioTestGenerator.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

SpeechBubble *makeBubble(const QString &id, const QString &title)
{
    // Every bubble points at the widget named "target" that init() creates. It starts without
    // actions or conditions, so a test adds only those it is about.
    return new SpeechBubble(id, u"target"_s, title, u"content"_s, u"Next"_s, u"Skip"_s,
        SpeechBubble::NoArrow, 50, QSize(250, 100));
}

SpeechBubble::Condition condition(SpeechBubble::ConditionType type, const QVariantMap &parameters)
{
    return SpeechBubble::Condition { type, parameters };
}

// Answers the one question the conditions below ask of the main window.
class FakeController : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // With 3 documents both document conditions in the data rows hold, 3 < 5 and 3 >= 1, so their
    // bubble is shown and gets its lines in the sheet.
    int currentDocumentsCount() const { return 3; }
};

} // namespace

class TestScenarioTestGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void writesOneSectionAndPicturePerBubble();
    void endsWithANoteWhenTheScenarioCannotGoOn_data();
    void endsWithANoteWhenTheScenarioCannotGoOn();
    void linesOfActionsAndConditions_data();
    void linesOfActionsAndConditions();

private:
    QString runTest(SpeechBubblesScenario *scenario);

    // The manager and the generator are created with this window, and cleanup() resets only the
    // window. Both pointers are therefore good only until then, and init() must assign them again.
    std::unique_ptr<QWidget> m_window;
    SpeechBubblesManager *m_manager = nullptr;
    ScenarioTestGenerator *m_generator = nullptr;
};

void TestScenarioTestGenerator::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestScenarioTestGenerator::init()
{
    // The settings are shared by the whole process, so what one test stores would reach the next.
    // First run is set to false because a condition below asks for exactly that.
    Settings::global()->clear();
    Settings::global()->setValue(Settings::General_FirstRun, false);
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 400);
    auto *target = new QWidget(m_window.get());
    target->setObjectName(u"target"_s);
    target->setGeometry(200, 150, 100, 40);
    m_window->show();
    // The generator takes pictures of bubbles placed at the target, so the window has to be on the
    // screen before a scenario starts.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_manager = new SpeechBubblesManager(m_window.get());
    m_generator = new ScenarioTestGenerator(m_manager, m_window.get(), m_window.get());
}

void TestScenarioTestGenerator::cleanup()
{
    // Asked for before the window is reset, as the generator must not be used after that.
    const QString output = m_generator ? m_generator->outputDirectory() : QString();
    m_window.reset();
    // The sheet lies in a folder of its own inside another one, and the outer folder is removed
    // with it. The check matters: an empty name would make the path "/..", which is the root of
    // the file system.
    if (!output.isEmpty())
        QDir(output + u"/.."_s).removeRecursively();
}

QString TestScenarioTestGenerator::runTest(SpeechBubblesScenario *scenario)
{
    m_manager->scenarios().append(scenario);
    // Both spies must exist before start(), as the first signal is expected during that call.
    QSignalSpy started(m_generator, &ScenarioTestGenerator::started);
    QSignalSpy finished(m_generator, &ScenarioTestGenerator::finished);
    m_generator->start(scenario);
    // started is checked at once, without an event loop, so it has to be emitted inside start().
    // wait() sees only signals that come after it is called, so finished has to follow later,
    // within 10 seconds.
    if (started.size() != 1 || !finished.wait(10000))
        return QString();
    QFile sheet(m_generator->outputDirectory() + u"/index.html"_s);
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

void TestScenarioTestGenerator::writesOneSectionAndPicturePerBubble()
{
    // An id that would leave the folder, and texts that would be markup.
    auto *scenario = new SpeechBubblesScenario(u"../tour"_s, u"<b>Tour</b>"_s);
    SpeechBubble *first = makeBubble(u"one"_s, u"First & foremost"_s);
    first->actions.append({ SpeechBubble::SelectFilter, { { u"name"_s, u"<script>"_s } } });
    // The conditions of this bubble have to hold, or it would not be shown: init() stored that
    // this is not the first run.
    first->conditions.append(condition(SpeechBubble::IsFirstRun, { { u"value"_s, false } }));
    // One condition with two parameters, which must give two lines in the sheet. It holds when the
    // test runs on Linux.
    first->conditions.append(condition(
        SpeechBubble::Platform, { { u"include"_s, u"Linux"_s }, { u"exclude"_s, u"Windows"_s } }));
    scenario->appendBubble(first);
    scenario->appendBubble(makeBubble(u"two"_s, u"Second"_s));
    scenario->appendBubble(makeBubble(u"three"_s, u"Third"_s));
    // Resumed at its last bubble earlier in the session: the sheet still shows every bubble.
    scenario->setLastShownStep(2);

    const QString sheet = runTest(scenario);
    QVERIFY(!sheet.isEmpty());
    const QDir output(m_generator->outputDirectory());
    // Each of the two dots and the slash of "../tour" becomes an underscore, which gives
    // "___tour".
    QCOMPARE(output.dirName(), u"___tour"_s);
    QVERIFY(!output.absolutePath().startsWith(QDir::tempPath() + u"/tour"_s));
    // One picture per bubble, numbered from 0. Had the run begun at the last shown step, 2, there
    // would be fewer.
    QCOMPARE(output.entryList(QDir::Files, QDir::Name),
        (QStringList { u"bubble_0.png"_s, u"bubble_1.png"_s, u"bubble_2.png"_s, u"index.html"_s }));
    const QImage picture(output.filePath(u"bubble_0.png"_s));
    // The picture is 60 pixels wider and higher than the bubble. The widget last showed the third
    // bubble, but all three have the same size and arrow, so it can be compared with the first
    // picture.
    QCOMPARE(picture.size(), m_manager->widget()->size() + QSize(60, 60));

    QVERIFY(sheet.startsWith(u"<html><head><title>Test for &lt;b&gt;Tour&lt;/b&gt;</title>"_s));
    QVERIFY(sheet.contains(u"<h2>&lt;b&gt;Tour&lt;/b&gt; (id: ../tour)</h2>"_s));
    QVERIFY(sheet.contains(u"<h3>one - First &amp; foremost</h3><img src=\"./bubble_0.png\" />"
                           "<h4>State of the client</h4>"_s));
    QVERIFY(sheet.contains(u"<li>The '&lt;script&gt;' filter is selected</li>"_s));
    QVERIFY(sheet.contains(u"<li>It is not the first run of the client</li>"
                           "<li>The running platform is in Linux</li>"
                           "<li>The running platform is NOT in Windows</li></ul></div>"_s));
    // The third bubble has neither actions nor conditions, so its section ends right after the
    // picture, without headings or lists, and the document ends right after the section.
    QVERIFY(sheet.contains(
        u"<div class=\"bubble_desc\"><h3>three - Third</h3><img src=\"./bubble_2.png\" /></div>"
        "</body></html>"_s));
    QVERIFY(sheet.indexOf(u"bubble_1.png"_s) < sheet.indexOf(u"bubble_2.png"_s));
    // The generator must leave the manager free again, with no scenario running.
    QVERIFY(!m_manager->currentScenario());
}

void TestScenarioTestGenerator::endsWithANoteWhenTheScenarioCannotGoOn_data()
{
    QTest::addColumn<int>("blockedBubble"); // the bubble whose conditions never pass
    QTest::addColumn<int>("sections");

    // Blocked from bubble 0, nothing is shown and the sheet has 0 sections. Blocked from bubble 1,
    // the first is shown, the press finds nothing to go on to, and 1 section remains.
    QTest::newRow("start shows nothing") << 0 << 0;
    QTest::newRow("press does not advance") << 1 << 1;
}

void TestScenarioTestGenerator::endsWithANoteWhenTheScenarioCannotGoOn()
{
    QFETCH(int, blockedBubble);
    QFETCH(int, sections);

    auto *scenario = new SpeechBubblesScenario(u"stuck"_s, u"Stuck"_s);
    for (int n = 0; n < 3; ++n) {
        SpeechBubble *bubble = makeBubble(u"b%1"_s.arg(n), u"t"_s);
        // All bubbles from this one on are blocked, not just one, so that there is no later bubble
        // to move on to.
        if (n >= blockedBubble) {
            // The reverse of the condition in the test above, so on Linux it fails.
            bubble->conditions.append(condition(SpeechBubble::Platform,
                { { u"include"_s, u"Windows"_s }, { u"exclude"_s, u"Linux"_s } }));
        }
        scenario->appendBubble(bubble);
    }
    const QString sheet = runTest(scenario);
    // The note must close the sheet: nothing but the end tags may follow it, and the document is
    // complete even though the scenario was not.
    QVERIFY(sheet.endsWith(u"</p></div></body></html>"_s));
    QVERIFY(sheet.contains(u"<div class=\"note\">"_s));
    QCOMPARE(sheet.count(u"class=\"bubble_desc\""_s), sections);
}

void TestScenarioTestGenerator::linesOfActionsAndConditions_data()
{
    QTest::addColumn<bool>("isCondition");
    // Carried as a plain int because the same column serves both enums. isCondition tells which of
    // the two it is cast back to.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("parameters");
    QTest::addColumn<QString>("line");

    QTest::newRow("fewer documents than")
        << true << int(SpeechBubble::DocumentsCount)
        << QVariantMap { { u"operator"_s, u"<"_s }, { u"count"_s, 5 } }
        << u"<li>The number of documents in the current documents view is < 5</li>"_s;
    // Without parameters the operator is taken as ">=" and the count as 1.
    QTest::newRow("documents count by default")
        << true << int(SpeechBubble::DocumentsCount) << QVariantMap()
        << u"<li>The number of documents in the current documents view is >= 1</li>"_s;
    QTest::newRow("feature active by default")
        << true << int(SpeechBubble::FeatureActive)
        << QVariantMap { { u"name"_s, u"PdfTableOfContents"_s } }
        << u"<li>The PdfTableOfContents feature must be active</li>"_s;
    QTest::newRow("details pane hidden by default")
        << false << int(SpeechBubble::ShowHideRightPane) << QVariantMap()
        << u"<li>The document details pane is not visible</li>"_s;
    // The index goes into the line unchanged: 2 is written as #2.
    QTest::newRow("main tab")
        << false << int(SpeechBubble::SelectTab) << QVariantMap { { u"index"_s, 2 } }
        << u"<li>In the main tab bar, the tab #2 is selected</li>"_s;
    // The type "right" moves the line from the main tab bar to the details pane, and the tab is
    // given by its name instead of a number.
    QTest::newRow("details pane tab")
        << false << int(SpeechBubble::SelectTab)
        << QVariantMap { { u"type"_s, u"right"_s }, { u"name"_s, u"notes"_s } }
        << u"<li>In the document details pane, the notes tab is selected</li>"_s;
}

void TestScenarioTestGenerator::linesOfActionsAndConditions()
{
    QFETCH(bool, isCondition);
    QFETCH(int, type);
    QFETCH(QVariantMap, parameters);
    QFETCH(QString, line);

    // init() has cleared the settings, so the feature must be turned on here for the row whose
    // condition asks for it.
    Settings::global()->setValue(Settings::Feature_PdfTableOfContents, true);
    FakeController controller;
    if (isCondition)
        m_manager->setMainWindowController(&controller);
    auto *scenario = new SpeechBubblesScenario(u"lines"_s, u"Lines"_s);
    SpeechBubble *bubble = makeBubble(u"one"_s, u"One"_s);
    if (isCondition)
        bubble->conditions.append(condition(SpeechBubble::ConditionType(type), parameters));
    else
        bubble->actions.append({ SpeechBubble::ActionType(type), parameters });
    scenario->appendBubble(bubble);

    const QString sheet = runTest(scenario);
    // The controller is a local object, so the manager must drop it before the function ends. This
    // is done before the check below because a failed QVERIFY returns at once.
    m_manager->setMainWindowController(nullptr);
    // The list tags stand right around the line, so it has to be the only item in its list.
    QVERIFY(sheet.contains(u"<ul>"_s + line + u"</ul>"_s));
}

QTEST_MAIN(TestScenarioTestGenerator)
#include "tst_ScenarioTestGenerator.moc"
