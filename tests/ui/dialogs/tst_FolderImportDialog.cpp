/*
 * Checks the folder-picking dialog in its import and watch modes: the wording, the remembered
 * subfolder choice, the folder it reports and when OK is enabled. The tests build their dialogs on
 * the stack and reach the inner widgets by object name, so renaming a widget in the form breaks
 * them. What one dialog leaves for the next goes through QSettings, which is why the test of the
 * remembered choice clears its key first.
 */
#include <ui/dialogs/FolderImportDialog.h>

#include <common/SandboxedTestMain.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestFolderImportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modesNameWhatTheyDo_data();
    void modesNameWhatTheyDo();
    void subfolderChoiceIsRememberedOnlyWhenAccepted_data();
    void subfolderChoiceIsRememberedOnlyWhenAccepted();
    void selectedFolderIsTheCurrentOne();
    void okNeedsAChosenFolder();
};

void TestFolderImportDialog::modesNameWhatTheyDo_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subfolders");

    QTest::newRow("import") << int(FolderImportDialog::ImportMode) << u"Add Folder"_s
                            << u"Also import from subfolders"_s;
    QTest::newRow("watch") << int(FolderImportDialog::WatchMode) << u"Watch Folders"_s
                           << u"Also watch subfolders"_s;
}

void TestFolderImportDialog::modesNameWhatTheyDo()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, subfolders);

    FolderImportDialog dialog(nullptr, FolderImportDialog::Mode(mode));
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.findChild<QCheckBox *>(u"cbImportSubfolders"_s)->text(), subfolders);
}

void TestFolderImportDialog::subfolderChoiceIsRememberedOnlyWhenAccepted_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("remembered");

    // The test unticks the box in both rows. Accepting stores that, so the next dialog reads
    // false; cancelling stores nothing, so the next one falls back to the default, true.
    QTest::newRow("accepted") << true << false;
    QTest::newRow("cancelled") << false << true;
}

void TestFolderImportDialog::subfolderChoiceIsRememberedOnlyWhenAccepted()
{
    QFETCH(bool, accept);
    QFETCH(bool, remembered);

    // With no stored value the dialog starts ticked, which the first check below needs. The
    // "accepted" row leaves false behind, and that would fail the row after it.
    QSettings().remove(u"folderImportRecurse"_s);
    {
        // The inner scope destroys this dialog before the next is built, so the choice can reach
        // the next one only through the settings.
        FolderImportDialog dialog(nullptr, FolderImportDialog::ImportMode);
        QVERIFY(dialog.importRecursive());
        dialog.findChild<QCheckBox *>(u"cbImportSubfolders"_s)->setChecked(false);
        QVERIFY(!dialog.importRecursive());
        if (accept)
            dialog.accept();
        else
            dialog.reject();
    }
    // Both modes share the choice.
    FolderImportDialog next(nullptr, FolderImportDialog::WatchMode);
    QCOMPARE(next.importRecursive(), remembered);
}

void TestFolderImportDialog::selectedFolderIsTheCurrentOne()
{
    QTemporaryDir folder;
    FolderImportDialog dialog(nullptr, FolderImportDialog::ImportMode);
    QCOMPARE(dialog.selectedFolder(), QString());
    QVERIFY(dialog.setSelectedFolder(folder.path()));
    // Compared as QDir, not as text, so that two spellings of the same directory count as equal.
    QCOMPARE(QDir(dialog.selectedFolder()), QDir(folder.path()));
}

void TestFolderImportDialog::okNeedsAChosenFolder()
{
    QTemporaryDir folder;
    FolderImportDialog dialog(nullptr, FolderImportDialog::ImportMode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *ok
        = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
    auto *tree = dialog.findChild<QTreeView *>(u"folderListView"_s);
    // The focus makes the tree's first row, the file system's root, current: that is no choice.
    tree->setFocus(Qt::TabFocusReason);
    QVERIFY(!ok->isEnabled());
    // Nor is a typed path, whose first "/" the tree's search by name would match with the root.
    QTest::keyClicks(tree, folder.path());
    QCOMPARE(dialog.selectedFolder(), QString());
    QVERIFY(!ok->isEnabled());

    QVERIFY(dialog.setSelectedFolder(folder.path()));
    QVERIFY(ok->isEnabled());
    // OK has to follow the selection in both directions: losing the choice disables it again.
    tree->clearSelection();
    QVERIFY(!ok->isEnabled());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFolderImportDialog)
#include "tst_FolderImportDialog.moc"
