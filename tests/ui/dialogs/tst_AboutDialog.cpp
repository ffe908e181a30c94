/*
 * Checks that the about dialog shows the application version, that its label offers the full build
 * string for copying, and that the Close button ends the dialog as accepted.
 */
#include <ui/dialogs/AboutDialog.h>

#include <shared/widgets/QuilleryApplication.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAboutDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionLabelCopiesBuildString();
    void closeAccepts();
};

void TestAboutDialog::versionLabelCopiesBuildString()
{
    // Has to come before the dialog is made, since the label and the build string are expected to
    // show this version.
    QCoreApplication::setApplicationVersion(u"3.0"_s);
    QCOMPARE(AboutDialog::buildString(),
        u"3.0 (Build %1, using Qt %2)"_s.arg(
            QuilleryApplication::buildVersion(), QString::fromLatin1(qVersion())));

    AboutDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), u"About Quillery Desktop"_s);
    auto *version = dialog.findChild<QLabel *>(u"versionLabel"_s);
    QCOMPARE(version->text(), u"Version 3.0"_s);
    QCOMPARE(version->toolTip(), AboutDialog::buildString());
    // With this policy the label's actions form its context menu, so triggering the action equals
    // choosing it there.
    QCOMPARE(version->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> actions = version->actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->text(), u"Copy Version"_s);
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    actions.first()->trigger();
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), version->toolTip());
}

void TestAboutDialog::closeAccepts()
{
    AboutDialog dialog(nullptr);
    dialog.show();
    // Close has the reject role in a QDialogButtonBox, yet the dialog is expected to finish as
    // accepted.
    dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Close)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestAboutDialog)
#include "tst_AboutDialog.moc"
