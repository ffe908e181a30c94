#include "SyncJourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/maintenance/BackupTask.h>
#include <organizer/Organizer.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <sync/RemoteDataStore.h>
#include <ui/dialogs/ErrorDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/HelpMenu.h>
#include <ui/mainwindow/MainWindowTabViewController.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/startup/ResetDialog.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString account = u"reader@example.org"_s;
const QString passwordHash = u"0123abcd"_s;

QJsonObject entry(const QString &title)
{
    return { { u"type"_s, u"JournalArticle"_s },
        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } };
}

// How many of the sidebar's entries, at any depth, read so.
int sidebarEntries(MainWindow *window, const QString &label, const QModelIndex &parent = {})
{
    const QAbstractItemModel *model = window->form()->foldersView->model();
    int count = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        count += (entryLabel(index) == label ? 1 : 0) + sidebarEntries(window, label, index);
    }
    return count;
}

// The titles of the server's documents in the group (0: the personal library), sorted.
QStringList serverTitles(const SyncServiceStandIn &service, quint64 group)
{
    QStringList titles;
    const QJsonArray documents = service.state(account).value(u"documents"_s).toArray();
    for (const QJsonValue &value : documents) {
        const QJsonObject document = value.toObject();
        if (document.value(u"group"_s).toVariant().toULongLong() == group)
            titles.append(document.value(u"fields"_s).toObject().value(u"title"_s).toString());
    }
    titles.sort();
    return titles;
}

// Overwrites a third of the documents table's first page from its middle, as a failing disk
// leaves it: the page's header stands, some of its rows no longer read.
bool damageDocumentsPage(const QString &path)
{
    int page = 0;
    int pageSize = 0;
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadWrite))
            return false;
        SqlQuery query(&database);
        if (!query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || !query.exec(u"PRAGMA page_size"_s)
            || !query.next())
            return false;
        pageSize = query.value(0).toInt();
        if (!query.exec(u"SELECT rootpage FROM sqlite_master WHERE name = 'Documents'"_s)
            || !query.next())
            return false;
        page = query.value(0).toInt();
    }
    QFile file(path);
    return page > 1 && pageSize > 0 && file.open(QIODevice::ReadWrite)
        && file.seek(qint64(page - 1) * pageSize + pageSize / 3)
        && file.write(QByteArray(pageSize / 3, '\x5a')) == pageSize / 3;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The titles that can still be read from the file, in the table's order, up to its damage.
QStringList readableTitles(const QString &path)
{
    QStringList titles;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return titles;
    {
        SqlQuery query(&database);
        if (query.exec(u"SELECT title FROM Documents ORDER BY id"_s)) {
            while (query.next())
                titles.append(query.value(0).toString());
        }
    }
    database.close();
    return titles;
}

} // namespace

// Help › Create Backup… writes a zip of the library, Help › Restore backup offers the automatic
// backups with their dates and document counts, and restoring the zip brings the library back as
// it was when the backup was made.
class TestBackupJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void backupAndRestore();
    void organiserKeptThroughBackupAndRestore();
    void backupNotWritten_data();
    void backupNotWritten();
    void signedInRestore_data();
    void signedInRestore();
    void damagedLibraryIsToldAtTheStart();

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
    // The newest first.
    QCOMPARE(shown,
        (QStringList { hourly.toString(Qt::TextDate) + documents,
            first.toString(Qt::TextDate) + documents, first.toString(Qt::TextDate) + documents,
            u"-"_s, u"Other..."_s }));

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
    // One of the new papers is being read in its own tab while the library is restored.
    const int paperRow = rowOfTitle(program.table(), paperTitles().at(1));
    QVERIFY(paperRow >= 0);
    doubleClickRow(program.table(), paperRow);
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPdfWidget(), 10000);
    QCOMPARE(window->tabViewController()->tabCount(), 2);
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
    // The paper's tab went with the library it came from: the restored one does not hold it, and
    // highlights or edits made there would have reached no library.
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    QVERIFY(!window->currentPdfWidget());
    QVERIFY(screenshot(window, u"backup-journey-after-restore.png"_s));
}

// Options › File Organizer switched on with a folder of the user's, then at once Help › Create
// Backup… and Help › Restore backup › Other… with that file: the organiser comes back as it was
// set, not switched off with the default folder.
void TestBackupJourneys::organiserKeptThroughBackupAndRestore()
{
    const QString data = m_home.filePath(u"organised"_s);
    useDataDirectory(data);
    const QString folder = m_home.filePath(u"Filed papers"_s);
    QVERIFY(QDir().mkpath(folder));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"organised-inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    QVERIFY(!window->organizer()->copyToCollectionEnabled());

    auto *waiting = new QTimer(window); // stops once it has gone through the dialog
    waiting->setInterval(50);
    connect(waiting, &QTimer::timeout, waiting, [waiting, folder] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        waiting->stop();
        QTabBar *tabs = dialog->tabWidget()->tabBar();
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == u"File Organizer"_s)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        }
        auto *group = dialog->findChild<QGroupBox *>(u"storageLocationGroup"_s);
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Space);
        auto *field = dialog->findChild<QLineEdit *>(u"storageLocationEdit"_s);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, folder);
        QTest::qWait(200);
        dialog->grab().save(
            QCoreApplication::applicationDirPath() + u"/backup-journey-organiser.png"_s);
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    });
    waiting->start();
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(window->organizer()->copyToCollectionEnabled());
    QCOMPARE(window->organizer()->organizerLocation(), folder + u'/');
    waitForJobs(window);
    QTest::qWait(300); // the user's hand on its way to the Help menu

    const QString backup = m_home.filePath(u"organised-library.zip"_s);
    QStringList notices;
    MainWindow::DialogHooks hooks;
    hooks.chooseFile
        = [backup](const QString &, const QString &, const QString &, bool) { return backup; };
    hooks.notify
        = [&notices](QMessageBox::Icon, const QString &, const QString &text) { notices << text; };
    hooks.openUrl = [](const QUrl &, int) {};
    bool restored = false;
    hooks.exec = [&restored](QDialog *dialog) {
        auto *restoreDialog = qobject_cast<ResetDialog *>(dialog);
        if (!restoreDialog)
            return int(QDialog::Rejected);
        restoreDialog->show();
        auto *phrase = restoreDialog->findChild<QLabel *>(u"sourceText"_s);
        QTest::keyClicks(restoreDialog->findChild<QLineEdit *>(u"lineEdit"_s), phrase->text());
        QTest::mouseClick(restoreDialog->findChild<QPushButton *>(u"okButton"_s), Qt::LeftButton);
        auto *label = restoreDialog->findChild<QLabel *>(u"label"_s);
        restored = QTest::qWaitFor(
            [label] { return label->text().contains(u"Successfully restored"_s); }, 60000);
        QTest::mouseClick(restoreDialog->findChild<QPushButton *>(u"okButton"_s), Qt::LeftButton);
        return restoreDialog->result();
    };
    window->setDialogHooks(hooks);
    auto *create = window->findChild<QAction *>(u"createBackupAction"_s);
    QVERIFY(chooseMenuEntry(window, window->form()->helpMenu, create));
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(u"Database files successfully backed up in"_s),
        qPrintable(notices.first()));

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QMenu *restore = openRestoreMenu(window);
    QVERIFY(restore);
    QAction *other = restore->findChild<QAction *>(u"restoreOtherBackupAction"_s);
    QVERIFY(other);
    const QRect place = restore->actionGeometry(other);
    QTest::mouseMove(restore, place.center());
    QTest::mouseClick(restore, Qt::LeftButton, {}, place.center());
    QTRY_VERIFY_WITH_TIMEOUT(restored, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryLoaded(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(
        program.table()->model()->rowCount(), int(bibtexTitles().size()), 60000);
    // The organiser is made anew over the restored library's settings.
    QTRY_VERIFY_WITH_TIMEOUT(
        window->organizer() && window->organizer()->copyToCollectionEnabled(), 30000);
    QCOMPARE(window->organizer()->organizerLocation(), folder + u'/');
    QVERIFY(screenshot(window, u"backup-journey-organiser-restored.png"_s));
}

void TestBackupJourneys::backupNotWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("advice");
    // A name typed into the save dialog's field, in a folder that is not there.
    QTest::newRow("missing folder") << u"no-such-folder/my-library"_s << u"does not exist"_s;
    QTest::newRow("a folder's name") << u"folder.zip"_s << u"is a folder"_s;
    // A system folder that takes no new files, whatever its permission bits say.
    QTest::newRow("system folder") << u"/proc/my-library"_s << u"cannot write into"_s;
}

// Help › Create Backup… that cannot write its file says why, and what to do about it, besides
// naming the file.
void TestBackupJourneys::backupNotWritten()
{
    QFETCH(QString, target);
    QFETCH(QString, advice);
    useDataDirectory(m_home.filePath(u"library"_s));
    QDir(m_home.path()).mkpath(u"folder.zip"_s);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));

    QStringList notices;
    MainWindow::DialogHooks hooks;
    hooks.chooseFile = [this, target](const QString &, const QString &, const QString &, bool) {
        return QDir::isAbsolutePath(target) ? target : m_home.filePath(target);
    };
    hooks.notify
        = [&notices](QMessageBox::Icon, const QString &, const QString &text) { notices << text; };
    hooks.openUrl = [](const QUrl &, int) {};
    window->setDialogHooks(hooks);
    auto *create = window->findChild<QAction *>(u"createBackupAction"_s);
    QVERIFY(chooseMenuEntry(window, window->form()->helpMenu, create));
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY2(
        notices.first().startsWith(u"Error creating the backup to"_s), qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(advice), qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(u"Choose another"_s), qPrintable(notices.first()));
}

void TestBackupJourneys::signedInRestore_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("server reachable") << true;
    QTest::newRow("server unreachable") << false;
}

// Signed in, with a shared group: restoring a zip leaves the group's documents and folders out
// of My Library, empties the personal library on the server (or, offline, says that it could
// not), and the next run brings the group back once.
void TestBackupJourneys::signedInRestore()
{
    QFETCH(bool, online);

    QVERIFY(LoopbackTls::trustAuthority());
    WebServiceStandIn server(LoopbackTls::serverConfiguration());
    QVERIFY(server.isListening());
    SyncServiceStandIn service(&server);
    service.addAccount(account, passwordHash);
    Settings *settings = Settings::global();
    const auto useServer = [settings](quint16 port) {
        settings->setValue(
            Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(port), Settings::SessionOnly);
    };
    useServer(server.port());
    settings->setValue(Settings::QuilleryWeb_UserEmail, account, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);
    const auto signOut = qScopeGuard([settings] {
        settings->remove(Settings::QuilleryWeb_UserEmail);
        settings->remove(Settings::QuilleryWeb_PasswordHash);
        settings->remove(Settings::QuilleryWeb_Server);
    });
    const quint64 team = service.addGroup(account, u"Field Team"_s);
    const quint64 notes = service.addFolder(account, team, u"Field Notes"_s);
    QVERIFY(service.addDocument(account, entry(u"Shared Paper"_s), team, { notes }));
    QVERIFY(service.addDocument(account, entry(u"Personal Paper"_s)));

    useDataDirectory(m_home.filePath(online ? u"online"_s : u"offline"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(synchronizeLibrary(window));
    QTRY_VERIFY_WITH_TIMEOUT(window->remoteDataStore()->groupFromRemoteId(team), 10000);

    const QString backup = m_home.filePath(online ? u"online.zip"_s : u"offline.zip"_s);
    QStringList notices;
    QString steps;
    MainWindow::DialogHooks hooks;
    hooks.chooseFile
        = [&backup](const QString &, const QString &, const QString &, bool) { return backup; };
    hooks.notify
        = [&notices](QMessageBox::Icon, const QString &, const QString &text) { notices << text; };
    hooks.openUrl = [](const QUrl &, int) {};
    hooks.exec = [&steps, online](QDialog *dialog) {
        auto *restoreDialog = qobject_cast<ResetDialog *>(dialog);
        if (!restoreDialog)
            return int(QDialog::Rejected);
        restoreDialog->show();
        auto *phrase = restoreDialog->findChild<QLabel *>(u"sourceText"_s);
        QTest::keyClicks(restoreDialog->findChild<QLineEdit *>(u"lineEdit"_s), phrase->text());
        auto *ok = restoreDialog->findChild<QPushButton *>(u"okButton"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The list of steps shows once the restore runs; Ok comes back at its end.
        auto *label = restoreDialog->findChild<QLabel *>(u"label"_s);
        if (!QTest::qWaitFor(
                [ok, label] { return label->text().contains(u"</UL>"_s) && ok->isEnabled(); },
                60000))
            qWarning() << "the restore did not report its end";
        steps = label->text();
        QTest::qWait(300);
        restoreDialog->grab().save(QCoreApplication::applicationDirPath()
            + (online ? u"/backup-journey-signed-in-restored.png"_s
                      : u"/backup-journey-offline-restored.png"_s));
        QTest::mouseClick(ok, Qt::LeftButton);
        return restoreDialog->result();
    };
    window->setDialogHooks(hooks);
    auto *create = window->findChild<QAction *>(u"createBackupAction"_s);
    QVERIFY(chooseMenuEntry(window, window->form()->helpMenu, create));
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(u"Database files successfully backed up in"_s),
        qPrintable(notices.first()));

    QStringList errors;
    ErrorDialog::setRunner([&errors](ErrorDialog *dialog) {
        errors << dialog->message();
        dialog->grab().save(
            QCoreApplication::applicationDirPath() + u"/backup-journey-offline-error.png"_s);
        return int(QDialog::Rejected);
    });
    const auto forgetRunner = qScopeGuard([] { ErrorDialog::setRunner({}); });
    if (!online) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 unused = closed.serverPort();
        closed.close();
        useServer(unused);
    }
    QMenu *restore = openRestoreMenu(window);
    QVERIFY(restore);
    QAction *other = restore->findChild<QAction *>(u"restoreOtherBackupAction"_s);
    QVERIFY(other);
    const QRect place = restore->actionGeometry(other);
    QTest::mouseMove(restore, place.center());
    QTest::mouseClick(restore, Qt::LeftButton, {}, place.center());
    QTRY_VERIFY_WITH_TIMEOUT(!steps.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryLoaded(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(window->jobTracker()->activeJobs(), 0, 60000);

    // What the user reads is text, never markup shown as it stands.
    for (const QString &text : std::as_const(errors) + QStringList { steps })
        QVERIFY2(!text.contains(u"&lt;"_s), qPrintable(text));
    if (online) {
        QVERIFY2(steps.contains(u"Successfully restored"_s), qPrintable(steps));
        QVERIFY(errors.isEmpty());
        QVERIFY(synchronizeLibrary(window));
        // The restored library is the personal library on the server now; the group is back.
        QCOMPARE(serverTitles(service, 0), QStringList { u"Personal Paper"_s });
        QTRY_VERIFY_WITH_TIMEOUT(window->remoteDataStore()->groupFromRemoteId(team), 10000);
    } else {
        QVERIFY2(steps.contains(u"Deleting your server data failed."_s), qPrintable(steps));
        QVERIFY2(steps.contains(u"still holds your previous data"_s), qPrintable(steps));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(u"Unable to"_s), qPrintable(errors.first()));
    }
    QCOMPARE(sidebarEntries(window, u"My Library"_s), 1);
    QCOMPARE(sidebarEntries(window, u"Field Notes"_s), online ? 1 : 0);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    const QHash<QString, Document::Pointer> library = libraryByTitle(window);
    QVERIFY(library.contains(u"Personal Paper"_s));
    if (online) {
        QVERIFY(window->remoteDataStore()->groupFromRemoteId(team)->documents().size() == 1);
        QCOMPARE(window->remoteDataStore()->libraryGroup()->documents().size(), 1);
    } else {
        QVERIFY(!library.contains(u"Shared Paper"_s));
    }
    QVERIFY(screenshot(window,
        online ? u"backup-journey-signed-in-after-restore.png"_s
               : u"backup-journey-offline-after-restore.png"_s));
}

// A library file damaged in its middle: the next start comes up with the window and tells the
// user about the library rather than ending, and what could still be read stays in the file.
void TestBackupJourneys::damagedLibraryIsToldAtTheStart()
{
    // Signed out by a journey before: the stored credentials of a start that skips the wizard.
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);
    const QString data = m_home.filePath(u"damaged"_s);
    useDataDirectory(data);
    const QString path = data + u"/online.sqlite"_s;
    {
        Program program;
        QVERIFY(program.start());
        skipTips(program.window());
        const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
        QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    }
    QVERIFY(damageDocumentsPage(path));
    const QStringList readable = readableTitles(path);
    QVERIFY(readable.size() < bibtexTitles().size());
    const QByteArray damaged = fileBytes(path);
    QVERIFY(!damaged.isEmpty());

    // The start explains the damage in a dialog of its own, which the user reads and closes.
    QString explained;
    QTimer closer;
    bool closing = false;
    connect(&closer, &QTimer::timeout, this, [&explained, &closing] {
        auto *dialog = qobject_cast<ErrorDialog *>(QApplication::activeModalWidget());
        if (!dialog || closing)
            return;
        closing = true;
        explained = dialog->message();
        screenshot(dialog, u"backup-journey-damaged-library-dialog.png"_s);
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)) {
            const QList<QAbstractButton *> shown = buttons->buttons();
            if (!shown.isEmpty())
                QTest::mouseClick(shown.first(), Qt::LeftButton);
        }
        closing = false;
    });
    closer.start(200);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    NotificationBar *bar = window->form()->notificationBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification(), 10000);
    const QString notice = bar->currentNotification()->text();
    QVERIFY2(notice.contains(u"damaged"_s) || notice.contains(u"corrupt"_s), qPrintable(notice));
    QTRY_VERIFY_WITH_TIMEOUT(!explained.isEmpty(), 10000);
    QVERIFY2(explained.contains(u"damaged"_s) && explained.contains(u"Restore backup"_s),
        qPrintable(explained));
    QVERIFY(screenshot(window, u"backup-journey-damaged-library.png"_s));
    program.quit();
    QCOMPARE(readableTitles(path), readable);
    // Nothing was written into the damaged file: a rescue or a restore reads it as the start
    // found it.
    QVERIFY2(fileBytes(path) == damaged, "the damaged library file was written");
}

QUILLERY_SANDBOXED_TEST_MAIN(TestBackupJourneys)
#include "tst_BackupJourneys.moc"
