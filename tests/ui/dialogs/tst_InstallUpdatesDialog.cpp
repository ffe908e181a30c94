/*
 * Checks which answer the update dialog returns for its three buttons, for Escape and for closing
 * the window. The dialog blocks in exec(), so a timer queued beforehand acts as the user from
 * inside the dialog's own event loop, and the test compares the code that exec() returns.
 */
#include <ui/dialogs/InstallUpdatesDialog.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestInstallUpdatesDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
};

void TestInstallUpdatesDialog::answers_data()
{
    QTest::addColumn<QString>("how"); // a button's text, "Escape" or "close"
    QTest::addColumn<int>("answer");
    QTest::newRow("install now") << u"Install Now"_s << int(InstallUpdatesDialog::InstallNow);
    QTest::newRow("install later") << u"Install Later"_s << int(InstallUpdatesDialog::InstallLater);
    QTest::newRow("cancel") << u"Cancel"_s << int(InstallUpdatesDialog::NoAnswer);
    QTest::newRow("escape") << u"Escape"_s << int(InstallUpdatesDialog::NoAnswer);
    QTest::newRow("window closed") << u"close"_s << int(InstallUpdatesDialog::NoAnswer);
}

void TestInstallUpdatesDialog::answers()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    InstallUpdatesDialog dialog;
    // Set at the end of the timer's function, so the check after exec() shows that the whole
    // function ran.
    bool answered = false;
    // The dialog runs its own loop: it is answered once it shows.
    QTimer::singleShot(0, this, [&dialog, &how, &answered] {
        QTRY_VERIFY(dialog.isVisible());
        if (how == u"Escape"_s) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else if (how == u"close"_s) {
            dialog.close();
        } else {
            const QString screenshot = QDir(QCoreApplication::applicationDirPath())
                                           .filePath(u"InstallUpdatesDialog.png"_s);
            dialog.grab().save(screenshot);
            const auto buttons = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->buttons();
            // Buttons are found by their exact text, so the rows check the wording too: a changed
            // text would match no button and click nothing.
            for (QAbstractButton *button : buttons) {
                if (button->text() == how)
                    button->click();
            }
        }
        answered = true;
    });
    // Returns only once the timer's function has ended the dialog. Escape and closing the window
    // must give the same answer as Cancel.
    QCOMPARE(dialog.exec(), answer);
    QVERIFY(answered);
    QCOMPARE(dialog.windowTitle(), u"Update Downloaded"_s);
}

QTEST_MAIN(TestInstallUpdatesDialog)
#include "tst_InstallUpdatesDialog.moc"
