#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <data/maintenance/BackupTask.h>
#include <ui/library/HelpMenu.h>
#include <ui/startup/ResetDialog.h>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// Help › Create Backup… writes a zip of the library, Help › Restore backup offers the automatic
// backups with their dates and document counts, and restoring the zip brings the library back as
// it was when the backup was made.
class TestBackupJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void backupAndRestore();

private:
    // Help menu, the pointer resting on Restore backup: the submenu once it shows.
    QMenu *openRestoreMenu(MainWindow *window);
    // The submenu's entry texts as shown.
    QStringList restoreMenuTexts(MainWindow *window);

    QTemporaryDir m_home;
};

void TestBackupJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

QMenu *TestBackupJourneys::openRestoreMenu(MainWindow *window)
{
    QMenu *help = window->form()->helpMenu;
    QMenu *restore = window->findChild<QMenu *>(u"restoreBackupMenu"_s);
    if (!restore || !openMenu(window, help)) {
        qWarning() << "the help menu did not open";
        return nullptr;
    }
    QTest::mouseMove(help, help->actionGeometry(restore->menuAction()).center());
    if (!QTest::qWaitFor([restore] { return restore->isVisible(); }, 2000))
        QTest::keyClick(help, Qt::Key_Right);
    if (!QTest::qWaitFor([restore] { return restore->isVisible(); }, 2000)) {
        // The pointer rests there already from the last time: the keyboard's way in.
        help->setActiveAction(restore->menuAction());
        QTest::keyClick(help, Qt::Key_Right);
    }
    if (!QTest::qWaitFor([restore] { return restore->isVisible(); }, 2000)) {
        qWarning() << "the restore submenu did not open";
        return nullptr;
    }
    QTest::qWait(300);
    return restore;
}

QStringList TestBackupJourneys::restoreMenuTexts(MainWindow *window)
{
    QStringList texts;
    QMenu *restore = openRestoreMenu(window);
    if (!restore)
        return texts;
    for (QAction *entry : restore->actions())
        texts.append(entry->isSeparator() ? u"-"_s : entry->text());
    restore->grab().save(
        QCoreApplication::applicationDirPath() + u"/backup-journey-restore-menu.png"_s);
    QMenu *help = window->form()->helpMenu;
    help->close();
    if (!QTest::qWaitFor([help] { return !help->isVisible(); }, 2000))
        qWarning() << "the help menu did not close";
    return texts;
}

void TestBackupJourneys::backupAndRestore()
{
    const QString data = m_home.filePath(u"library"_s);
    useDataDirectory(data);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));

    // Three days of automatic backups as the hourly timer leaves them: the newest in slot 1,
    // one over a day old in slot 3, one over three days old in slot 5.
    const QDateTime first = QDateTime::currentDateTime().addDays(-3).addSecs(-3 * 3600);
    const QDateTime later = first.addDays(3).addSecs(2 * 3600);
    const QDateTime hourly(later.date(), QTime(later.time().hour(), 0));
    BackupTask(data, [first] { return first; }).createBackup();
    BackupTask(data, [hourly] { return hourly; }).createBackup();
    const QString documents = u" - Documents: %1"_s.arg(bibtexTitles().size());
    QStringList shown = restoreMenuTexts(window);
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown.mid(3), (QStringList { u"-"_s, u"Other..."_s }));
    shown = shown.mid(0, 3);
    shown.sort();
    QStringList expected = { hourly.toString(Qt::TextDate) + documents,
        first.toString(Qt::TextDate) + documents, first.toString(Qt::TextDate) + documents };
    expected.sort();
    QCOMPARE(shown, expected);

    // Help › Create Backup… into a file the user names without its ending.
    const QString named = m_home.filePath(u"my-library"_s);
    QString chosen = named;
    QStringList notices;
    ResetDialog *restoreDialog = nullptr;
    MainWindow::DialogHooks hooks;
    hooks.chooseFile
        = [&chosen](const QString &, const QString &, const QString &, bool) { return chosen; };
    hooks.notify
        = [&notices](QMessageBox::Icon, const QString &, const QString &text) { notices << text; };
    hooks.openUrl = [](const QUrl &, int) {};
    hooks.exec = [&restoreDialog](QDialog *dialog) {
        restoreDialog = qobject_cast<ResetDialog *>(dialog);
        if (!restoreDialog)
            return int(QDialog::Rejected);
        restoreDialog->show();
        auto *phrase = restoreDialog->findChild<QLabel *>(u"sourceText"_s);
        QTest::keyClicks(restoreDialog->findChild<QLineEdit *>(u"lineEdit"_s), phrase->text());
        QTest::mouseClick(restoreDialog->findChild<QPushButton *>(u"okButton"_s), Qt::LeftButton);
        auto *label = restoreDialog->findChild<QLabel *>(u"label"_s);
        if (!QTest::qWaitFor([label] { return label->text().contains(u"restored"_s); }, 60000))
            qWarning() << "the restore did not report its end";
        QTest::qWait(300);
        restoreDialog->grab().save(
            QCoreApplication::applicationDirPath() + u"/backup-journey-restored.png"_s);
        QTest::mouseClick(restoreDialog->findChild<QPushButton *>(u"okButton"_s), Qt::LeftButton);
        return restoreDialog->result();
    };
    window->setDialogHooks(hooks);
    auto *create = window->findChild<QAction *>(u"createBackupAction"_s);
    QVERIFY(chooseMenuEntry(window, window->form()->helpMenu, create));
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(u"Database files successfully backed up in"_s),
        qPrintable(notices.first()));
    QVERIFY(QFileInfo::exists(named + u".zip"_s));

    // More papers after the backup, then Help › Restore backup › Other… with the zip.
    program.dialogs()->folder = inputs.papers;
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder));
    QTRY_VERIFY_WITH_TIMEOUT(program.table()->model()->rowCount() > bibtexTitles().size(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(window->jobTracker()->activeJobs(), 0, 60000);
    chosen = named + u".zip"_s;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QMenu *restore = openRestoreMenu(window);
    QVERIFY(restore);
    QAction *other = restore->findChild<QAction *>(u"restoreOtherBackupAction"_s);
    QVERIFY(other);
    const QRect place = restore->actionGeometry(other);
    QTest::mouseMove(restore, place.center());
    QTest::mouseClick(restore, Qt::LeftButton, {}, place.center());

    QTRY_VERIFY_WITH_TIMEOUT(restoreDialog, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryLoaded(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(
        program.table()->model()->rowCount(), int(bibtexTitles().size()), 60000);
    QStringList titles = shownTitles(program.table());
    titles.sort();
    QStringList imported = bibtexTitles();
    imported.sort();
    QCOMPARE(titles, imported);
    // The library as it was before the restore waits in its safety folder.
    QCOMPARE(QDir(data).entryList({ u"restore-2*"_s }, QDir::Dirs).size(), 1);
    QVERIFY(screenshot(window, u"backup-journey-after-restore.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestBackupJourneys)
#include "tst_BackupJourneys.moc"
