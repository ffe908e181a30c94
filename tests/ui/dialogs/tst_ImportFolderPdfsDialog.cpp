/*
 * Checks the dialog that offers to import the other PDF files of a folder: its wording for
 * different counts, the ticks in its table, the signal its buttons emit and the showing and hiding
 * of the table. Three small files are written once into a temporary folder, and the tests hand
 * some or all of them to a dialog of their own. Ticks are changed through the table's model, while
 * the buttons get real mouse clicks and so need a shown window.
 */
#include <ui/dialogs/ImportFolderPdfsDialog.h>

#include <common/SandboxedTestMain.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImportFolderPdfsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wordingFollowsTheFileCount_data();
    void wordingFollowsTheFileCount();
    void importButtonFollowsTheTicks();
    void buttonsEmitTheChoiceOnce_data();
    void buttonsEmitTheChoiceOnce();
    void filesTableShowsAndHides();

private:
    QList<QFileInfo> files(int count) const;

    // Lives as long as the test object, so the files stay on disk across all test functions and
    // are removed with it.
    QTemporaryDir m_folder;
};

// Runs once, before the tests. It writes "paper 0.pdf" to "paper 2.pdf", each a 9-byte header and
// 100, 200 or 300 filler bytes, so their sizes differ: 109, 209 and 309 bytes.
void TestImportFolderPdfsDialog::initTestCase()
{
    for (int i = 0; i < 3; ++i) {
        QFile file(m_folder.filePath(u"paper %1.pdf"_s.arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n" + QByteArray(100 * (i + 1), 'x'));
    }
}

// Builds entries for the first files by name, in ascending order, without touching their contents.
// Only three exist, so a count above 3 would name files that are not there.
QList<QFileInfo> TestImportFolderPdfsDialog::files(int count) const
{
    QList<QFileInfo> list;
    for (int i = 0; i < count; ++i)
        list.append(QFileInfo(m_folder.filePath(u"paper %1.pdf"_s.arg(i))));
    return list;
}

void TestImportFolderPdfsDialog::wordingFollowsTheFileCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");

    // With nothing to import the button carries no number and is disabled.
    QTest::newRow("none") << 0 << u"Would you like to import 0 other PDF file from this folder?"_s
                          << u"Import Files"_s << false;
    QTest::newRow("one") << 1 << u"Would you like to import 1 other PDF file from this folder?"_s
                         << u"Import 1 File"_s << true;
    QTest::newRow("three") << 3 << u"Would you like to import 3 other PDF files from this folder?"_s
                           << u"Import 3 Files"_s << true;
}

void TestImportFolderPdfsDialog::wordingFollowsTheFileCount()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, enabled);

    ImportFolderPdfsDialog dialog(nullptr);
    dialog.setFilesList(files(count));
    QCOMPARE(dialog.findChild<QLabel *>(u"mainTextLabel"_s)->text(), text);
    auto *import = dialog.findChild<QPushButton *>(u"importButton"_s);
    QCOMPARE(import->text(), button);
    QCOMPARE(import->isEnabled(), enabled);
}

void TestImportFolderPdfsDialog::importButtonFollowsTheTicks()
{
    ImportFolderPdfsDialog dialog(nullptr);
    dialog.setFilesList(files(2));
    QAbstractItemModel *table = dialog.findChild<QTableView *>(u"filesTableView"_s)->model();
    auto *import = dialog.findChild<QPushButton *>(u"importButton"_s);
    // A new list starts with its files ticked, so both rows are unticked here to reach the state
    // with no choice. Ticking row 1 again must then count 1, not 2.
    for (int row = 0; row < 2; ++row)
        table->setData(table->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(import->text(), u"Import Files"_s);
    QVERIFY(!import->isEnabled());
    table->setData(table->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(import->text(), u"Import 1 File"_s);
    QVERIFY(import->isEnabled());
}

void TestImportFolderPdfsDialog::buttonsEmitTheChoiceOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dontAsk");
    // The number of files expected in the signal. 0 means that the signal comes with an empty
    // list, -1 that it does not come at all.
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("result");

    QTest::newRow("import") << u"importButton"_s << false << 3 << int(QDialog::Accepted);
    QTest::newRow("import, do not ask again")
        << u"importButton"_s << true << 3 << int(QDialog::Accepted);
    QTest::newRow("no thanks, do not ask again")
        << u"notNowButton"_s << true << 0 << int(QDialog::Rejected);
    // Escape or the window's close button answer nothing.
    QTest::newRow("closed") << QString() << false << -1 << int(QDialog::Rejected);
}

void TestImportFolderPdfsDialog::buttonsEmitTheChoiceOnce()
{
    QFETCH(QString, button);
    QFETCH(bool, dontAsk);
    QFETCH(int, files);
    QFETCH(int, result);

    ImportFolderPdfsDialog dialog(nullptr);
    // The fetched variable "files" hides the method of the same name, hence "this->".
    dialog.setFilesList(this->files(3));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QCheckBox *>(u"dontAskAgainCheckBox"_s)->setChecked(dontAsk);
    QSignalSpy import(&dialog, &ImportFolderPdfsDialog::import);
    // An empty button name stands for closing the dialog with Escape.
    if (button.isEmpty())
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(dialog.result(), result);
    QCOMPARE(import.size(), files < 0 ? 0 : 1);
    // No signal was recorded, so there are no arguments to look at; taking the first entry of an
    // empty spy would be invalid.
    if (files < 0)
        return;
    // The list is compared in order as well as in content: the files must come back in the order
    // they were set.
    QCOMPARE(import.constFirst().at(0).value<QList<QFileInfo>>(), this->files(files));
    QCOMPARE(import.constFirst().at(1).toBool(), dontAsk);
}

void TestImportFolderPdfsDialog::filesTableShowsAndHides()
{
    ImportFolderPdfsDialog dialog(nullptr);
    dialog.show();
    auto *table = dialog.findChild<QTableView *>(u"filesTableView"_s);
    auto *toggle = dialog.findChild<QPushButton *>(u"showHideFilesButton"_s);
    QVERIFY(!table->isVisible());
    QCOMPARE(toggle->text(), u"Show Files"_s);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(table->isVisible());
    QCOMPARE(toggle->text(), u"Hide Files"_s);
    // The list is set while the table is visible, so the width check below measures a table laid
    // out on screen.
    dialog.setFilesList(files(3));
    // The names take the table's width, in name order.
    QVERIFY(table->columnWidth(0) > table->viewport()->width() / 2);
    QCOMPARE(table->model()->index(0, 0).data().toString(), u"paper 0.pdf"_s);
    // A relative name, so the picture lands in the working directory. The result of save() is not
    // checked: a failed save does not fail the test.
    dialog.grab().save(u"ImportFolderPdfsDialog.png"_s);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!table->isVisible());
    QCOMPARE(toggle->text(), u"Show Files"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestImportFolderPdfsDialog)
#include "tst_ImportFolderPdfsDialog.moc"
