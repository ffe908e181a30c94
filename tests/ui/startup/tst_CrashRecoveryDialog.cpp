#include <common/MapSettingStore.h>
#include <common/TestUtils.h>
#include <common/webservice/WebServiceStandIn.h>
#include <shared/Account.h>
#include <shared/CrashHandler.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/SecretStore.h>
#include <shared/SharedSchema.h>
#include <shared/SqliteDatabase.h>
#include <ui/startup/CrashRecoveryDialog.h>
#include <ui/startup/CrashReport.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The address turns up in the minidump header, in the account query item and in the library
// database key. A plus sign can stand for a blank in form-encoded queries, so it has to come back
// from the upload unchanged.
const QString email = u"reader+crash@example.org"_s;
// This and the next three secrets are planted twice, in the global settings and in the library
// database, so a report drawing on either source comes across them.
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString accessToken = u"access-token-never-sent"_s;
const QString refreshToken = u"refresh-token-never-sent"_s;
const QString proxyPassword = u"proxy-password-never-sent"_s;
// Part of the library database key. The upload tests point the server setting elsewhere, so init
// puts this value back; otherwise the account read from the settings would no longer match the
// database written at the start.
const QString libraryServer = u"www.example.org"_s;

// "QDMP" first, as our written dumps start; the rest is arbitrary, NUL and high bytes included.
const QByteArray miniDumpBytes = QByteArray("QDMP\x93\xa7\x00\x00", 8) + QByteArray(30, '\xff');
// UTC keeps the expected header text, 2026-12-13T21:30:05Z, the same in every time zone.
const QDateTime miniDumpTime(QDate(2026, 12, 13), QTime(21, 30, 5), Qt::UTC);

QString dataDir()
{
    return Locations::dataLocation();
}

QString miniDumpDir()
{
    return dataDir() + u"/minidumps"_s;
}

// The modification time is set by hand because the report header repeats it and because one dump
// must be a day older than another. Returns false if any step fails, so callers wrap it in
// QVERIFY.
bool writeMiniDump(const QString &name, const QByteArray &bytes, const QDateTime &modified)
{
    const QString path = miniDumpDir() + u'/' + name;
    if (!TestUtils::writeFile(path, bytes))
        return false;
    QFile file(path);
    // The time is set after the bytes are written, since writing would move it again; QFile can
    // set it only on an open file.
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray logBytes(int size)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += QByteArray::number(line).rightJustified(6, '0') + " a line of the log\n";
    // The last line may overshoot the size: for 30 the loop stops at 50 bytes, and the cut brings
    // that back to 30.
    bytes.truncate(size);
    return bytes;
}

// The web service answering every request with the status, or (status 0) holding it unanswered.
void answerAll(WebServiceStandIn *server, int status)
{
    // Zero is free to act as the marker, as it is no HTTP status.
    server->reply({}, u"/*"_s,
        status == 0 ? StandInReply::failing(StandInReply::Fault::NoAnswer)
                    : StandInReply::withStatus(status, "ok"));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, a slot with a _data partner
// once per row. State that outlives a slot sits in the members, in Settings::global() and in files
// under the fake home, so init has to undo what a test changes there.
class TestCrashRecoveryDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void reportBytes_data();
    void reportBytes();
    void crashMessage_data();
    void crashMessage();
    void listAndActionsFollowTheSettings_data();
    void listAndActionsFollowTheSettings();
    void recoverWithoutReportClosesAtOnce();
    void skipSendsNothing();
    void reportShownBeforeSending();
    void uploadSendsTheReport_data();
    void uploadSendsTheReport();
    void skipWhileSendingAbortsTheUpload();

private:
    // A second call replaces the values in the store that an earlier handler was given, so use one
    // handler at a time.
    std::unique_ptr<CrashHandler> crashHandler(int consecutiveCrashes);
    void writeLibrarySettings();
    void setServer(const QString &server);
    CrashRecoveryDialog *showDialog(const CrashHandler *handler);
    void saveScreenshot(QWidget *widget, const QString &name);

    // HOME points here for the whole run; the directory and its contents are removed with the test
    // object.
    QTemporaryDir m_home;
    // A member because handlers receive its address and must find it alive for as long as they
    // exist.
    MapSettingStore m_crashStore;
    // Declared last and so destroyed first, while the store and the home directory still exist.
    std::unique_ptr<CrashRecoveryDialog> m_dialog;
};

void TestCrashRecoveryDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME has to change before the first path or setting is asked for, or the tests would read
    // and overwrite the data of the user running them.
    qputenv("HOME", m_home.path().toUtf8());
    // On Unix these variables take precedence over the directories derived from HOME, so inherited
    // values could lead out of the temporary directory.
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CrashRecoveryDialog"_s);
    // This version is expected again in the minidump header, in the cv query item and in the user
    // agent.
    QCoreApplication::setApplicationVersion(u"1.2"_s);
    // Must come before writeLibrarySettings, which passes the schema's resource path to
    // loadDatabase.
    SharedSchema::registerResources();

    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_UserEmail, email);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, passwordHash);
    settings->setValue(Settings::QuilleryWeb_OAuth2AccessToken, accessToken);
    settings->setValue(Settings::QuilleryWeb_OAuth2RefreshToken, refreshToken);
    settings->setValue(Settings::QuilleryWeb_ProxyPassword, proxyPassword);
    settings->setValue(Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    setServer(libraryServer);

    MonitoredFolders folders(u"monitor"_s);
    // Two folders are checked and one is not. reportBytes expects a count of 2, so the unchecked
    // drafts folder must not be counted along with its checked parent.
    QVERIFY(folders.setFolderStatusList({ { u"/papers"_s, int(Qt::Checked) },
        { u"/papers/drafts"_s, int(Qt::Unchecked) }, { u"/books"_s, int(Qt::Checked) } }));
    writeLibrarySettings();
}

// Runs before each test function and again before each data row. A failing QVERIFY here keeps that
// row from running on leftovers.
void TestCrashRecoveryDialog::init()
{
    // The dialog of the last test goes first, so it is no longer at work when its files are
    // removed.
    m_dialog.reset();
    setServer(libraryServer);
    QDir(miniDumpDir()).removeRecursively();
    // The filter spares the library database, which lives under the same directory and is written
    // just once for all tests.
    const QStringList logs = QDir(dataDir()).entryList({ u"log*"_s }, QDir::Files);
    for (const QString &log : logs)
        QVERIFY(QFile::remove(dataDir() + u'/' + log));
    QFile::remove(CrashReport::keptCopyPath());
    // reportBytes compares with one fixed settings text, while the list test switches these two on
    // and off; each row therefore starts with both on.
    Settings::global()->setValue(Settings::FolderMonitoring_Enabled, true, Settings::SessionOnly);
    Settings::global()->setValue(Settings::Zotero_SyncEnabled, true, Settings::SessionOnly);
}

// The library database of the account on libraryServer, holding settings an older version
// kept there, secrets among them.
void TestCrashRecoveryDialog::writeLibrarySettings()
{
    // The dialog reaches this database through the account in the settings, so email and server
    // must be the same as those set in initTestCase.
    const QString key = Account(email, QString(), libraryServer).databaseKey();
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::NoError;
    const std::unique_ptr<SqliteDatabase> database(LocalDatabaseHandler::loadDatabase(
        dataDir(), key, { SharedSchema::resourcePath() }, &error));
    QCOMPARE(error, LocalDatabaseHandler::NoError);
    {
        // The block ends the store's life before the database it writes to is unloaded.
        DatabaseSettingStore store(
            database.get(), LocalDatabaseHandler::settingsTableName(), nullptr);
        store.setValue(u"General/verboseLogging"_s, true);
        store.setValue(u"view/citationStyle"_s, u"http://www.example.org/styles/apa"_s);
        store.setValue(Settings::keyName(Settings::QuilleryWeb_PasswordHash), passwordHash);
        store.setValue(Settings::keyName(Settings::QuilleryWeb_OAuth2AccessToken), accessToken);
        store.setValue(Settings::keyName(Settings::QuilleryWeb_OAuth2RefreshToken), refreshToken);
        store.setValue(Settings::keyName(Settings::QuilleryWeb_ProxyPassword), proxyPassword);
        // The global settings are given no owner id here, so finding 4711 in the report data shows
        // that the library database was read.
        store.setValue(Settings::keyName(Settings::PersonalLibrary_OwnerId), 4711);
    }
    QVERIFY(LocalDatabaseHandler::unloadDatabase(database.get()));
}

void TestCrashRecoveryDialog::setServer(const QString &server)
{
    Settings::global()->setValue(Settings::QuilleryWeb_Server, server, Settings::SessionOnly);
}

// Describes a last run that did not exit cleanly, began ten minutes ago and had the same version
// as the current one. The counts 7 and 40 differ from the crashes in a row used by the tests, so a
// mix-up would show in the upload's query.
std::unique_ptr<CrashHandler> TestCrashRecoveryDialog::crashHandler(int consecutiveCrashes)
{
    m_crashStore.values = {
        { u"CrashReport/lastRunExitedCleanly"_s, false },
        { u"CrashReport/crashCount"_s, 7 },
        { u"CrashReport/runCount"_s, 40 },
        { u"CrashReport/lastRunVersion"_s, u"1.2"_s },
        { u"CrashReport/consecutiveCrashCount"_s, consecutiveCrashes },
        { u"CrashReport/lastStartTime"_s, uint(QDateTime::currentSecsSinceEpoch() - 600) },
    };
    return std::make_unique<CrashHandler>(&m_crashStore, QString(), u"1.2"_s);
}

// The returned pointer belongs to m_dialog and is valid until the next call or reset. show()
// returns at once, unlike exec(), so the test can go on to click buttons.
CrashRecoveryDialog *TestCrashRecoveryDialog::showDialog(const CrashHandler *handler)
{
    m_dialog = std::make_unique<CrashRecoveryDialog>(nullptr, handler);
    m_dialog->show();
    return m_dialog.get();
}

void TestCrashRecoveryDialog::saveScreenshot(QWidget *widget, const QString &name)
{
    QVERIFY(widget->grab().save(QCoreApplication::applicationDirPath() + u'/' + name));
}

// The rows cover a log above the 204800 bytes that reach the report, one below it, and none, where
// the report begins with the minidump block.
void TestCrashRecoveryDialog::reportBytes_data()
{
    QTest::addColumn<int>("logSize");
    QTest::addColumn<bool>("withMiniDump");
    QTest::newRow("long log and minidump") << 300000 << true;
    QTest::newRow("short log, no minidump") << 100 << false;
    QTest::newRow("no log") << 0 << true;
}

// Puts the expected report together by hand, as log tail, minidump block and settings block, and
// compares it byte for byte.
void TestCrashRecoveryDialog::reportBytes()
{
    QFETCH(int, logSize);
    QFETCH(bool, withMiniDump);
    const QByteArray log = logBytes(logSize);
    if (logSize > 0) {
        // Only the newest daily file counts.
        QVERIFY(TestUtils::writeFile(dataDir() + u"/log-2026-12-12.txt"_s, "older log\n"));
        QVERIFY(TestUtils::writeFile(dataDir() + u"/log-2026-12-13.txt"_s, log));
    }
    if (withMiniDump) {
        // crash.dmp is expected in the report although older.dmp is written after it, so taking
        // the file written last would fail here.
        QVERIFY(writeMiniDump(u"crash.dmp"_s, miniDumpBytes, miniDumpTime));
        QVERIFY(writeMiniDump(u"older.dmp"_s, "QDMP older", miniDumpTime.addDays(-1)));
    }

    QByteArray expected = log.right(204800);
    if (withMiniDump) {
        // The 38 in the header is the length of miniDumpBytes, 8 + 30. Platform and architecture
        // are fixed text, so this row holds where the report names Linux and x86.
        expected += "\n<< BEGIN MINIDUMP (v1;Linux;x86;1.2;reader+crash@example.org;"
                    "2026-12-13T21:30:05Z;38;crash.dmp)\n"
            + miniDumpBytes + "\nEND MINIDUMP >>\n";
    }
    // The home directory differs from run to run, so the data file holds a placeholder for it. The
    // check for empty tells a missing file apart from a wrong report.
    QByteArray settings = TestUtils::readFile(QFINDTESTDATA("data/crash-report-settings.txt"));
    QVERIFY(!settings.isEmpty());
    settings.replace("@HOME@", m_home.path().toUtf8());
    expected += settings;

    const QByteArray report = CrashReport::assemble().data();
    QCOMPARE(report, expected);
    // The dialog assembles the same report.
    const CrashRecoveryDialog dialog(nullptr, nullptr);
    // This dialog was given no crash handler, so the report must not depend on one.
    QCOMPARE(dialog.crashReportData(), expected);
    QCOMPARE(dialog.checkedFolderCount(), 2);
    const QString userLines = dialog.userSettingsData(Account::fromSettings());
    QVERIFY(userLines.contains(u"Number of Checked Folders: 2\nPersonalLibrary_OwnerId: 4711\n"_s));
}

// The rows sit on both sides of each change of wording, between 2 and 3 and between 5 and 6
// crashes.
void TestCrashRecoveryDialog::crashMessage_data()
{
    QTest::addColumn<int>("consecutiveCrashes");
    QTest::addColumn<QString>("sentence");
    const QString sorry = u"Sorry, Quillery appears to have crashed."_s;
    const QString badDay = u"Oh dear, Quillery is not having a good day today."_s;
    const QString poorly = u"Quillery is feeling very poorly at the moment. You may wish to "
                           "contact the doctors at support@quillery.org for help."_s;
    QTest::newRow("1") << 1 << sorry;
    QTest::newRow("2") << 2 << sorry;
    QTest::newRow("3") << 3 << badDay;
    QTest::newRow("5") << 5 << badDay;
    QTest::newRow("6") << 6 << poorly;
}

void TestCrashRecoveryDialog::crashMessage()
{
    QFETCH(int, consecutiveCrashes);
    QFETCH(QString, sentence);
    const auto handler = crashHandler(consecutiveCrashes);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    // findChild looks widgets up by object name, so renaming one in the dialog gives a null
    // pointer here.
    const QString text = dialog->findChild<QLabel *>(u"label"_s)->text();
    QVERIFY2(text.startsWith(u"<html><body>"_s + sentence + u"<br/><br/>"_s), qPrintable(text));
    if (consecutiveCrashes == 6)
        saveScreenshot(dialog, u"crash-recovery-dialog.png"_s);
}

// The lines shown depend on the two switches and the crash count, the actions on the crash count
// alone. With both switches off and six crashes, two lines are shown but four actions are asked
// for.
void TestCrashRecoveryDialog::listAndActionsFollowTheSettings_data()
{
    using Dialog = CrashRecoveryDialog;
    QTest::addColumn<bool>("watchedFolders");
    QTest::addColumn<bool>("zoteroImport");
    QTest::addColumn<int>("consecutiveCrashes");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<Dialog::RecoveryActions>("actions");
    const QString repair = u"Check and repair your local database"_s;
    const QString folders = u"Turn off Watched Folders setting"_s;
    const QString zotero = u"Turn off Zotero continuous import"_s;
    const QString index = u"Recreate your search index"_s;
    // The three resets are asked for also when their lines are not shown.
    const Dialog::RecoveryActions always
        = Dialog::RepairDatabase | Dialog::ResetWatchedFolders | Dialog::ResetZoteroImport;
    QTest::newRow("nothing switched on, two crashes")
        << false << false << 2 << QStringList { repair } << always;
    QTest::newRow("watched folders on")
        << true << false << 1 << QStringList { repair, folders } << always;
    QTest::newRow("zotero import on") << false << true << 2 << QStringList { repair, zotero }
                                      << always;
    // The brackets around the actions are needed: << binds tighter than |, so without them just
    // the first operand would go into the row.
    QTest::newRow("both on, three crashes")
        << true << true << 3 << QStringList { repair, folders, zotero, index }
        << (always | Dialog::RecreateSearchIndex);
    QTest::newRow("both off, six crashes") << false << false << 6 << QStringList { repair, index }
                                           << (always | Dialog::RecreateSearchIndex);
}

void TestCrashRecoveryDialog::listAndActionsFollowTheSettings()
{
    QFETCH(bool, watchedFolders);
    QFETCH(bool, zoteroImport);
    QFETCH(int, consecutiveCrashes);
    QFETCH(QStringList, items);
    QFETCH(CrashRecoveryDialog::RecoveryActions, actions);
    // Both switches are set before the dialog is created, as the text is read straight after it is
    // shown.
    Settings::global()->setValue(
        Settings::FolderMonitoring_Enabled, watchedFolders, Settings::SessionOnly);
    Settings::global()->setValue(Settings::Zotero_SyncEnabled, zoteroImport, Settings::SessionOnly);
    const auto handler = crashHandler(consecutiveCrashes);
    CrashRecoveryDialog *dialog = showDialog(handler.get());

    const QString text = dialog->findChild<QLabel *>(u"label"_s)->text();
    QStringList shown;
    // The lazy match stops at the nearest closing tag; a greedy one would take all the list items
    // as a single match.
    static const QRegularExpression item(u"<li>(.*?)</li>"_s);
    for (auto it = item.globalMatch(text); it.hasNext();)
        shown.append(it.next().captured(1));
    QCOMPARE(shown, items);
    QVERIFY(text.contains(u"Click 'Recover' to:<ul>"_s));
    QCOMPARE(dialog->recoveryActions(), actions);
}

void TestCrashRecoveryDialog::recoverWithoutReportClosesAtOnce()
{
    WebServiceStandIn server;
    // A server that would answer is kept ready, so an unwanted connection would be counted instead
    // of being refused.
    answerAll(&server, 200);
    QVERIFY(server.isListening());
    setServer(u"127.0.0.1:%1"_s.arg(server.port()));
    const auto handler = crashHandler(1);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    dialog->findChild<QCheckBox *>(u"sendReportCheckBox"_s)->setChecked(false);
    dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok)->click();
    // Read right after the click, with no wait in between: without a report there is no upload to
    // wait for, so the dialog must be accepted within the click itself.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    // init removed any earlier copy, so a file found now would have been written by this dialog.
    QVERIFY(!QFile::exists(CrashReport::keptCopyPath()));
    QCOMPARE(server.connectionCount(), 0);
}

void TestCrashRecoveryDialog::skipSendsNothing()
{
    WebServiceStandIn server;
    answerAll(&server, 200);
    QVERIFY(server.isListening());
    setServer(u"127.0.0.1:%1"_s.arg(server.port()));
    const auto handler = crashHandler(1);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    // The box is ticked from the start, so skipping alone has to keep the report from being sent.
    QVERIFY(dialog->findChild<QCheckBox *>(u"sendReportCheckBox"_s)->isChecked());
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)
        ->button(QDialogButtonBox::Cancel)
        ->click();
    QCOMPARE(finished.count(), 1);
    // The spy holds one argument list per emission; the first argument of finished is the result
    // code.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    // One crash would otherwise ask for the three resets, so rejecting the dialog must drop them.
    QCOMPARE(dialog->recoveryActions(), CrashRecoveryDialog::RecoveryActions());
    QVERIFY(!QFile::exists(CrashReport::keptCopyPath()));
    QCOMPARE(server.connectionCount(), 0);
}

void TestCrashRecoveryDialog::reportShownBeforeSending()
{
    QVERIFY(TestUtils::writeFile(dataDir() + u"/log-2026-12-13.txt"_s, "the last words\n"));
    QVERIFY(writeMiniDump(u"crash.dmp"_s, miniDumpBytes, miniDumpTime));
    const auto handler = crashHandler(1);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    auto *text = dialog->findChild<QPlainTextEdit *>(u"reportText"_s);
    // isHidden() asks about the widget itself, whereas isVisible() would also be false because of
    // a hidden parent.
    QVERIFY(text->isHidden());
    dialog->findChild<QPushButton *>(u"showReportButton"_s)->click();
    QVERIFY(text->isVisible());
    QVERIFY(text->isReadOnly());
    const QString shown = text->toPlainText();
    // The line end of the log and the one that opens the minidump block make the blank line
    // between them.
    QVERIFY(shown.startsWith(u"the last words\n\n<< BEGIN MINIDUMP (v1;"_s));
    // On screen a note takes the place of the 38 raw bytes; the next check makes sure their
    // leading letters did not slip through.
    QVERIFY(shown.contains(u"crash.dmp)\n(minidump of 38 bytes)\nEND MINIDUMP >>\n"_s));
    QVERIFY(!shown.contains(u"QDMP"_s));
    QVERIFY(shown.contains(u"QuilleryWeb_PasswordHash: <redacted>\n"_s));
    QVERIFY(shown.endsWith(u"END SETTINGS >>\n"_s));
    saveScreenshot(dialog, u"crash-recovery-dialog-report.png"_s);
}

// Both rows expect the same outcome: an error status must neither keep the dialog open nor lead to
// a second request.
void TestCrashRecoveryDialog::uploadSendsTheReport_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("accepted by the server") << 200;
    QTest::newRow("server error") << 500;
}

void TestCrashRecoveryDialog::uploadSendsTheReport()
{
    QFETCH(int, status);
    WebServiceStandIn server;
    answerAll(&server, status);
    QVERIFY(server.isListening());
    setServer(u"127.0.0.1:%1"_s.arg(server.port()));
    QVERIFY(TestUtils::writeFile(dataDir() + u"/log-2026-12-13.txt"_s, logBytes(1000)));
    QVERIFY(writeMiniDump(u"crash.dmp"_s, miniDumpBytes, miniDumpTime));
    QVERIFY(writeMiniDump(u"older.dmp"_s, "QDMP older", miniDumpTime.addDays(-1)));
    // An earlier copy, readable by everyone, is replaced by one only the user can read.
    QVERIFY(TestUtils::writeFile(CrashReport::keptCopyPath(), "earlier report"));
    QVERIFY(QFile::setPermissions(CrashReport::keptCopyPath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    const auto handler = crashHandler(3);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    QSignalSpy finished(dialog, &QDialog::finished);
    QPushButton *recover
        = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
    recover->click();
    // The button is disabled as soon as sending starts, so a second click cannot start another
    // upload.
    QVERIFY(!recover->isEnabled());
    QVERIFY(dialog->findChild<QProgressBar *>(u"reportProgressBar"_s)->isVisible());
    // The click returns while the upload is still running. wait() turns the event loop until the
    // dialog finishes and fails after its default timeout.
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(dialog->recoveryActions().testFlag(CrashRecoveryDialog::RecreateSearchIndex));

    const QList<RecordedRequest> requests = server.requests();
    // Collected for the failure message, which then names the requests that did arrive. The count
    // must be checked before first() is called, as that needs a list that is not empty.
    QStringList received;
    for (const RecordedRequest &each : requests)
        received.append(QString::fromLatin1(each.method + ' ' + each.target.left(60)));
    QVERIFY2(requests.size() == 1, qPrintable(received.join(u", "_s)));
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, "POST");
    // The recorded target has just path and query; the host is put in front so that QUrl can parse
    // it.
    const QUrl target(QString::fromUtf8("http://127.0.0.1" + request.target));
    QCOMPARE(target.path(), u"/api/xml/crashReport.xml"_s);
    // These six items must come first and in this order. The counts 3, 7 and 40 are those
    // crashHandler put into the store.
    const QList<QPair<QString, QString>> expectedItems {
        { u"account"_s, email },
        { u"arch"_s, u"x86"_s },
        { u"consecutiveCrashCount"_s, u"3"_s },
        { u"crashCount"_s, u"7"_s },
        { u"platform"_s, u"Linux"_s },
        { u"runCount"_s, u"40"_s },
    };
    const QList<QPair<QString, QString>> items = QUrlQuery(target).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.mid(0, expectedItems.size()), expectedItems);
    QStringList standardKeys;
    for (const auto &item : items.mid(expectedItems.size()))
        standardKeys.append(item.first);
    // Names and their order are compared for the items that follow; of their values, cv alone is
    // checked.
    QCOMPARE(standardKeys, (QStringList { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }));
    QCOMPARE(QUrlQuery(target).queryItemValue(u"cv"_s), u"1.2"_s);
    QCOMPARE(request.header("content-type"), "application/octet-stream");
    QCOMPARE(
        request.header("content-disposition"), "attachment; filename=\"sent-report.data\"");
    QCOMPARE(request.header("content-length"), QByteArray::number(request.body.size()));
    // The stand-in speaks plain http: the credentials stay at home.
    QVERIFY(!request.hasHeader("authorization"));
    QCOMPARE(request.header("user-agent"),
        (QCoreApplication::applicationName() + u"/1.2"_s).toLatin1());

    // The log of 1000 bytes is below the limit, so it must arrive uncut.
    QVERIFY(request.body.startsWith(logBytes(1000) + "\n<< BEGIN MINIDUMP (v1;"));
    QVERIFY(request.body.endsWith("END SETTINGS >>\n"));
    // The kept copy must equal the bytes sent, also in the row where the server answers with an
    // error.
    QCOMPARE(TestUtils::readFile(CrashReport::keptCopyPath()), request.body);
    // On Unix, Qt reports the current user's rights in the User flags besides those of the owner.
    // They are masked out, and what is left must have no group or other bit.
    QCOMPARE(
        QFile::permissions(CrashReport::keptCopyPath()) & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    // The older dump is gone after sending, while the one that was reported stays.
    QCOMPARE(QDir(miniDumpDir()).entryList(QDir::Files), QStringList { u"crash.dmp"_s });
}

void TestCrashRecoveryDialog::skipWhileSendingAbortsTheUpload()
{
    WebServiceStandIn server;
    // The request stays unanswered, so the upload is still pending when it is cancelled.
    answerAll(&server, 0);
    QVERIFY(server.isListening());
    setServer(u"127.0.0.1:%1"_s.arg(server.port()));
    QVERIFY(TestUtils::writeFile(dataDir() + u"/log-2026-12-13.txt"_s, logBytes(1000)));
    const auto handler = crashHandler(1);
    CrashRecoveryDialog *dialog = showDialog(handler.get());
    QSignalSpy received(&server, &WebServiceStandIn::requestReceived);
    QSignalSpy finished(dialog, &QDialog::finished);
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    buttons->button(QDialogButtonBox::Ok)->click();
    // Waiting for the request to arrive makes sure that the cancel hits a running upload and not
    // one that has yet to start.
    QVERIFY(received.wait());
    QVERIFY(finished.isEmpty());
    saveScreenshot(dialog, u"crash-recovery-dialog-sending.png"_s);

    buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    // From here on the dialog and buttons pointers must not be used. The spy can still be read, as
    // it keeps what it recorded. The connection is closed in the event loop, hence the retrying
    // comparison that follows.
    m_dialog.reset();
    QTRY_COMPARE(server.closedConnectionCount(), 1);
    // Neither the abort nor the end of the dialog may report a second result.
    QCOMPARE(finished.count(), 1);
}

// Supplies main() with the application object the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCrashRecoveryDialog)
#include "tst_CrashRecoveryDialog.moc"
