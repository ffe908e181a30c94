/*
 * Checks the error dialog's title, details button, timed close lock, links and treatment of
 * outside text. Most of it works on a dialog built directly, while the static errorDialog() call
 * is tried both with a replaced runner and as a real modal run. Links are followed up to a small
 * window class that counts the calls it gets, and these arrive only after control returns to the
 * event loop.
 */
#include <ui/dialogs/ErrorDialog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

// What the dialog knows of the window it reports to: it finds it by class name and calls
// these by name.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    int signIns = 0;
    int proxySettings = 0;
public Q_SLOTS:
    // Has to be declared as a slot: a call by name goes through the meta-object, which does not
    // know ordinary methods.
    void signInAndRestart() { ++signIns; }
    void showProxySettings() { ++proxySettings; }
};

class TestErrorDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleFollowsTheType_data();
    void titleFollowsTheType();
    void detailsToggleAndHideWhenEmpty();
    void lockedCloseButtonKeepsTheDialogOpen();
    void linksReachTheMainWindow_data();
    void linksReachTheMainWindow();
    void errorDialogRunsThroughTheRunner();
    void errorDialogRunsModallyWithItsCloseLock();
    void outsideTextShowsAsItStands_data();
    void outsideTextShowsAsItStands();
};

void TestErrorDialog::titleFollowsTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::newRow("error") << 0 << u"An Error Has Occurred"_s;
    QTest::newRow("problem") << 1 << u"A Problem Occurred"_s;
    // 7 is neither of the two values above, and such a value gets the title of an error.
    QTest::newRow("unknown value") << 7 << u"An Error Has Occurred"_s;
}

void TestErrorDialog::titleFollowsTheType()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    ErrorDialog dialog(u"message"_s, QString(), nullptr);
    dialog.setMessageType(ErrorDialog::MessageType(type));
    QCOMPARE(dialog.windowTitle(), title);
}

void TestErrorDialog::detailsToggleAndHideWhenEmpty()
{
    ErrorDialog withDetails(u"message"_s, u"the details"_s, nullptr);
    auto *button = withDetails.findChild<QPushButton *>(u"detailsButton"_s);
    // Asks isHidden() because the dialog is never shown: isVisible() would be false for every
    // child, whereas isHidden() tells whether the button itself was hidden.
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), u"Details >>"_s);
    button->click();
    QVERIFY(withDetails.detailsVisible());
    QCOMPARE(button->text(), u"<< Details"_s);
    button->click();
    QVERIFY(!withDetails.detailsVisible());
    QCOMPARE(button->text(), u"Details >>"_s);

    ErrorDialog withoutDetails(u"message"_s, QString(), nullptr);
    QVERIFY(withoutDetails.findChild<QPushButton *>(u"detailsButton"_s)->isHidden());
}

void TestErrorDialog::lockedCloseButtonKeepsTheDialogOpen()
{
    ErrorDialog dialog(u"message"_s, QString(), nullptr);
    dialog.show();
    dialog.lockCloseButton(200);
    QVERIFY(!dialog.closeButton()->isEnabled());
    // reject() is also what Escape leads to, so disabling the button alone would not keep the
    // dialog open. During the 200 ms it must do nothing, and afterwards it closes as usual.
    dialog.reject();
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY(dialog.closeButton()->isEnabled());
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestErrorDialog::linksReachTheMainWindow_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("signIns");
    QTest::addColumn<int>("proxySettings");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("result");
    // Signing in closes the dialog as accepted and the connection settings close it as rejected.
    // For the unknown link the dialog stays open, and Rejected is merely the result a dialog has
    // before it finishes.
    QTest::newRow("sign in") << u"quillery://login"_s << 1 << 0 << false << int(QDialog::Accepted);
    QTest::newRow("connection settings")
        << u"quillery://connection-settings"_s << 0 << 1 << false << int(QDialog::Rejected);
    QTest::newRow("undo is not the dialog's")
        << u"quillery://undo"_s << 0 << 0 << true << int(QDialog::Rejected);
}

void TestErrorDialog::linksReachTheMainWindow()
{
    QFETCH(QString, link);
    QFETCH(int, signIns);
    QFETCH(int, proxySettings);
    QFETCH(bool, stillOpen);
    QFETCH(int, result);
    // Declared before the dialog, so the dialog is destroyed first; a parent destroyed earlier
    // would try to delete a child that lives on the stack.
    MainWindow window;
    ErrorDialog dialog(u"<a href=\"%1\">here</a>"_s.arg(link), QString(), &window);
    dialog.show();
    auto *message = dialog.findChild<QTextBrowser *>(u"errorMessage"_s);
    // Emits the browser's signal directly, which spares finding the link's position for a mouse
    // click.
    Q_EMIT message->anchorClicked(QUrl(link));
    QCOMPARE(dialog.isVisible(), stillOpen);
    QCOMPARE(dialog.result(), result);
    // The window acts once the dialog's own run is over.
    QCOMPARE(window.signIns + window.proxySettings, 0);
    QTRY_COMPARE(window.signIns, signIns);
    QTRY_COMPARE(window.proxySettings, proxySettings);
}

void TestErrorDialog::errorDialogRunsThroughTheRunner()
{
    QStringList seen;
    // The runner takes the place of the modal run and receives the finished dialog, so its texts
    // can be read without an event loop. The lock of 5000 ms is already in force at that point,
    // hence "locked".
    ErrorDialog::setRunner([&seen](ErrorDialog *dialog) {
        seen << dialog->windowTitle() << dialog->message() << dialog->details()
             << (dialog->closeButton()->isEnabled() ? u"open"_s : u"locked"_s);
        return int(QDialog::Rejected);
    });
    ErrorDialog::errorDialog(u"Could not load"_s, u"detail"_s, nullptr, ErrorDialog::Problem, 5000);
    // The runner is static and refers to the local list, so it is removed before the list goes;
    // the next test also needs the real modal run.
    ErrorDialog::setRunner({});
    QCOMPARE(seen,
        (QStringList { u"A Problem Occurred"_s, u"Could not load"_s, u"detail"_s, u"locked"_s }));
}

void TestErrorDialog::errorDialogRunsModallyWithItsCloseLock()
{
    // Escape while the close button is locked, then once it is free again.
    QStringList seen;
    const auto pressEscape = [&seen] {
        auto *dialog = qobject_cast<ErrorDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            seen << u"no dialog"_s;
            return;
        }
        seen << (dialog->closeButton()->isEnabled() ? u"open"_s : u"locked"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    // All three timers are started beforehand, since errorDialog() blocks and they fire within its
    // event loop. The lock lasts 300 ms: Escape at 0 ms finds it locked and is ignored, Escape at
    // 600 ms finds it open and closes the dialog. The third timer ends a dialog still open after 5
    // seconds, so a failure does not hang the run.
    QTimer::singleShot(0, this, pressEscape);
    QTimer::singleShot(600, this, pressEscape);
    QTimer::singleShot(5000, this, [] {
        if (auto *left = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            left->accept();
    });
    ErrorDialog::errorDialog(u"Could not load"_s, QString(), nullptr, ErrorDialog::Problem, 300);
    // The second entry exists only if the dialog survived the first Escape.
    QCOMPARE(seen, (QStringList { u"locked"_s, u"open"_s }));
}

void TestErrorDialog::outsideTextShowsAsItStands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << u"<b>Server</b> said <a href=\"quillery://login\">no</a>"_s
                            << u"<b>Server</b> said <a href=\"quillery://login\">no</a>"_s;
    // Unescaped, "&amp;" would be shown as "&"; the text must keep its five characters.
    QTest::newRow("entities and ampersands") << u"a &amp; b & c"_s << u"a &amp; b & c"_s;
    // Rich text turns a plain newline into a space, so escaping has to preserve line breaks as
    // well as mask markup.
    QTest::newRow("line breaks") << u"first\nsecond"_s << u"first\nsecond"_s;
}

void TestErrorDialog::outsideTextShowsAsItStands()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    MainWindow window;
    ErrorDialog dialog(ErrorDialog::escapedText(text), QString(), &window);
    QCOMPARE(dialog.message(), shown);
    // A link in outside text is no link: nothing reaches the window.
    auto *message = dialog.findChild<QTextBrowser *>(u"errorMessage"_s);
    // Escaped text appears in the HTML as "&lt;a ", so the search finds "<a " only if a real link
    // was made.
    QVERIFY(!message->toHtml().contains(u"<a "_s));
}

QTEST_MAIN(TestErrorDialog)

#include "tst_ErrorDialog.moc"
