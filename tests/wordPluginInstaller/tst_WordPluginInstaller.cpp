/*
 * Tests the steps around closing Word before a plug-in operation, and the error box shown when one
 * fails, with a fake platform in place of real processes. For the blocking calls a BoxAnswerer is
 * given its answers beforehand; it presses the buttons and notes the boxes seen, while the
 * platform notes the quit and kill requests. The tests compare both records with the result. One
 * test drives ProcessCloseDialog directly, state by state, because it has to look at the box
 * between the clicks.
 */
#include "FakeWordPlatform.h"

#include <shared/widgets/MessageDialog.h>
#include <wordPluginInstaller/ProcessCloseDialog.h>
#include <wordPluginInstaller/WordPluginInstaller.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString word = u"Microsoft Word"_s;

// The services of the base; the operations do nothing.
class Installer final : public WordPluginInstaller
{
public:
    // The platform is shared, so the test keeps its own pointer and can read the recorded calls
    // afterwards.
    explicit Installer(std::shared_ptr<WordPlatform> platform)
        : WordPluginInstaller(nullptr, nullptr, std::move(platform))
    {
    }
    // The tests call only quitApp and showInstallErrorMessage of the base, so these overrides just
    // return fixed, neutral values.
    int wordVersionInstalled() override { return 0; }
    bool checkWordVersionAndInstall() override { return false; }
    bool checkWordVersionAndUpdate() override { return false; }
    void uninstall(bool) override { }
    QString latestInstalledWordPluginVersion() override { return QString(); }
    QString pluginVersionReadyForInstall() override { return QString(); }
    void removeOldWordPluginVersions() override { }
};

// Takes the place of the web browser. QDesktopServices calls the handler by the name of its
// method, so the class needs Q_OBJECT and openUrl has to be a slot that takes a QUrl.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void openUrl(const QUrl &url) { opened << url; }
};

// A box is noted as its text and its informative text joined by " | ", and the expected strings
// are written in that form.
const QString updateQuestion = u"Microsoft Word is currently running | The Word plugin needs to "
                               "be updated, but Microsoft Word is currently running and must be "
                               "closed for the update to continue. Do you want Quillery to try "
                               "to close it?"_s;
const QString waiting = u"Quillery is waiting for Microsoft Word to be closed | Please save or "
                        "discard changes in any open documents and then close Microsoft Word"_s;
const QString forceQuestion = u"Quillery is waiting for Microsoft Word to stop running | Do you "
                              "want Quillery to forcibly close Microsoft Word?\nWarning: This "
                              "will result in the loss of any unsaved changes in open "
                              "documents."_s;

} // namespace

class TestWordPluginInstaller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quitApp_data();
    void quitApp();
    void stillRunningAfterThePoliteQuitIsOfferedTheForceQuitOnce();
    void errorMessage_data();
    void errorMessage();
};

// Operation and prompt are plain ints so that a row can also pass a number outside the enum. In
// answers there is one entry per box; NoButton stands where no button is pressed and the box is
// expected to go away by itself.
void TestWordPluginInstaller::quitApp_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("prompt");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("checksBeforeExit");
    QTest::addColumn<bool>("quitsWhenAsked");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("calls");

    // Yes answers the question, and the waiting box that follows closes once Word has ended.
    const QList<int> yes { QMessageBox::Yes, QMessageBox::NoButton };
    // One request names both processes in the order given to quitApp, although only Word is
    // running.
    const QString quit = u"quit Other,"_s + word;
    QTest::newRow("nothing runs: no box")
        << int(WordPluginInstaller::Install) << int(WordPluginInstaller::AskBeforeQuit) << false
        << -1 << true << QList<int>() << true << QStringList() << QStringList();
    QTest::newRow("install, yes, Word quits")
        << int(WordPluginInstaller::Install) << int(WordPluginInstaller::AskBeforeQuit) << true
        << -1 << true << yes << true << QStringList { installQuestion, waiting }
        << QStringList { quit };
    // A refusal must not send any request to quit, so the list of calls is empty.
    QTest::newRow("update, no") << int(WordPluginInstaller::Update)
                                << int(WordPluginInstaller::AskBeforeQuit) << true << -1 << true
                                << QList<int> { QMessageBox::No } << false
                                << QStringList { updateQuestion } << QStringList();
    // Closing the window counts as a refusal, just like No.
    QTest::newRow("uninstall, closed by the window button")
        << int(WordPluginInstaller::Uninstall) << int(WordPluginInstaller::AskBeforeQuit) << true
        << -1 << true << QList<int> { QMessageBox::Close } << false
        << QStringList { uninstallQuestion } << QStringList();
    // Only the question is left out; the waiting box still appears.
    QTest::newRow("without asking, Word quits")
        << int(WordPluginInstaller::Install) << int(WordPluginInstaller::QuitWithoutAsking) << true
        << -1 << true << QList<int> { QMessageBox::NoButton } << true << QStringList { waiting }
        << QStringList { quit };
    // The request has already gone out when the user cancels, so the call is recorded although the
    // result is false.
    QTest::newRow("without asking, cancelled while waiting")
        << int(WordPluginInstaller::Install) << int(WordPluginInstaller::QuitWithoutAsking) << true
        << -1 << false << QList<int> { QMessageBox::Cancel } << false << QStringList { waiting }
        << QStringList { quit };
    // Word ends while the question is open. The box closes without an answer and the result is
    // true, with no request sent.
    QTest::newRow("Word ends by itself while asked")
        << int(WordPluginInstaller::Update) << int(WordPluginInstaller::AskBeforeQuit) << true << 3
        << true << QList<int> { QMessageBox::NoButton } << true << QStringList { updateQuestion }
        << QStringList();
    // No text belongs to operation 7, so both halves are empty and only the separator is left. The
    // answer is still obeyed.
    QTest::newRow("unknown operation: empty question")
        << 7 << int(WordPluginInstaller::AskBeforeQuit) << true << -1 << true
        << QList<int> { QMessageBox::No } << false << QStringList { u" | "_s } << QStringList();
}

void TestWordPluginInstaller::quitApp()
{
    QFETCH(int, operation);
    QFETCH(int, prompt);
    QFETCH(bool, running);
    QFETCH(int, checksBeforeExit);
    QFETCH(bool, quitsWhenAsked);
    QFETCH(QList<int>, answers);
    QFETCH(bool, result);

    auto platform = std::make_shared<FakeWordPlatform>();
    if (running)
        platform->running << word;
    platform->checksBeforeExit = checksBeforeExit;
    platform->quitsWhenAsked = quitsWhenAsked;
    Installer installer(platform);
    // Has to exist with its answers before quitApp is called, since that returns only when the
    // boxes are done.
    BoxAnswerer answerer;
    answerer.answers = answers;

    QCOMPARE(installer.quitApp(WordPluginInstaller::OperationType(operation), word,
                 { u"Other"_s, word }, WordPluginInstaller::QuitPrompt(prompt)),
        result);
    // Compares with the column of that name in the current row, so the column needs no QFETCH.
    QTEST(answerer.seen, "seen");
    QTEST(platform->calls, "calls");
}

void TestWordPluginInstaller::stillRunningAfterThePoliteQuitIsOfferedTheForceQuitOnce()
{
    // Declared before the dialog, which holds a plain pointer to it, so the dialog is destroyed
    // first.
    FakeWordPlatform platform;
    platform.running << word;
    platform.quitsWhenAsked = false;
    // Each pair is the text and the informative text of one stage: the first question, the
    // question about force, and the waiting box.
    ProcessCloseDialog dialog({ word }, { u"question"_s, QString() }, { u"force"_s, u"really?"_s },
        { u"waiting"_s, QString() }, nullptr, &platform);
    QSignalSpy quit(&dialog, &ProcessCloseDialog::allProcessesQuit);
    // Returns while the box is still open, unlike quitApp, so the test can press the buttons
    // itself.
    dialog.run();
    MessageDialog *box = dialog.messageBox();
    QCOMPARE(box->text(), u"question"_s);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));

    // The same box is reused for all stages; only its texts and buttons change, so the pointer
    // stays valid throughout.
    box->button(QMessageBox::Yes)->click();
    QTRY_COMPARE(dialog.state(), ProcessCloseDialog::WaitPoliteQuit);
    QCOMPARE(box->text(), u"waiting"_s);
    QVERIFY(box->isVisible());
    // While waiting there is nothing to confirm, so Yes is gone and only cancelling is possible.
    QVERIFY(!box->button(QMessageBox::Yes));
    QVERIFY(box->button(QMessageBox::Cancel));

    // Word ignores the request, so the dialog moves on by itself after a while. The limit of 12 s
    // is there because the usual 5 s of QTRY_COMPARE may be too short for that.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.state(), ProcessCloseDialog::AskForceQuit, 12000);
    QCOMPARE(box->text(), u"force"_s);
    QCOMPARE(box->informativeText(), u"really?"_s);
    const QString screenshot
        = QCoreApplication::applicationDirPath() + u"/tst_WordPluginInstaller-force.png"_s;
    QVERIFY2(box->grab().save(screenshot), qPrintable(screenshot));
    // The button is looked up again, because it was taken away during the wait.
    box->button(QMessageBox::Yes)->click();
    QTRY_COMPARE(dialog.state(), ProcessCloseDialog::WaitForceQuit);
    // One quit and one kill, in that order: neither request is repeated while the dialog waits.
    QCOMPARE(platform.calls, QStringList({ u"quit "_s + word, u"kill "_s + word }));
    QTRY_COMPARE(quit.size(), 1);
    QVERIFY(!box->isVisible());
    QVERIFY(!dialog.wasCanceled());
}

// The heading depends on the operation and the kind of error, while the details appear in every
// row. Help is the only answer that opens a page.
void TestWordPluginInstaller::errorMessage_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("opensSupport");

    QTest::newRow("install failed")
        << int(WordPluginInstaller::Install) << int(WordPluginInstaller::OperationError)
        << int(QMessageBox::Ok) << u"Unable to install the Microsoft Word Plugin"_s << false;
    QTest::newRow("uninstall failed, help")
        << int(WordPluginInstaller::Uninstall) << int(WordPluginInstaller::OperationError)
        << int(QMessageBox::Help) << u"Unable to uninstall the Microsoft Word Plugin"_s << true;
    // GenericError has a neutral heading that doesn't say anything failed.
    QTest::newRow("update notice")
        << int(WordPluginInstaller::Update) << int(WordPluginInstaller::GenericError)
        << int(QMessageBox::Ok) << u"Microsoft Word Plugin"_s << false;
    // No verb belongs to operation 9, which leaves two blanks between "to" and "the".
    QTest::newRow("unknown operation")
        << 9 << int(WordPluginInstaller::OperationError) << int(QMessageBox::Ok)
        << u"Unable to  the Microsoft Word Plugin"_s << false;
    QTest::newRow("unknown error type")
        << int(WordPluginInstaller::Install) << 5 << int(QMessageBox::Ok) << QString() << false;
}

void TestWordPluginInstaller::errorMessage()
{
    QFETCH(int, operation);
    QFETCH(int, error);
    QFETCH(int, answer);
    Browser browser;
    // Sends https addresses to the local object, so that no real browser opens during the test.
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "openUrl");
    Installer installer(std::make_shared<FakeWordPlatform>());
    BoxAnswerer answerer;
    answerer.answers = { answer };

    installer.showInstallErrorMessage(u"details"_s, WordPluginInstaller::OperationType(operation),
        WordPluginInstaller::ErrorType(error));
    // Done before the comparisons: a failing QCOMPARE leaves the function at once, and the handler
    // would then stay registered after browser is gone.
    QDesktopServices::unsetUrlHandler(u"https"_s);

    QFETCH(QString, heading);
    // The list has one entry, so a second box would fail the test too.
    QCOMPARE(answerer.seen, QStringList { heading + u" | details"_s });
    QFETCH(bool, opensSupport);
    // Exactly one page must open for Help. Only its host is compared below, so the rest of the
    // address may change.
    QCOMPARE(browser.opened.size() == 1, opensSupport);
    if (opensSupport)
        QCOMPARE(browser.opened.constFirst().host(), u"www.quillery.org"_s);
}

QTEST_MAIN(TestWordPluginInstaller)
#include "tst_WordPluginInstaller.moc"
