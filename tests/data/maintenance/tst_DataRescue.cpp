/*
 * Fills throwaway data directories with small files, runs DataRescue over them and compares what
 * is left on disk, in the settings and in the log. Where titles have to be read back, the library
 * is a real SQLite file made by MaintenanceTestSupport; the other files hold a short text, which
 * tells afterwards which one went where. Settings sit on a MapSettingStore, so a test can look
 * into the store itself. The log is shared: initTestCase sends it to m_logDir before the other
 * tests run, and loggedText reads it back.
 */
#include "MaintenanceTestSupport.h"

#include <common/MapSettingStore.h>
#include <common/TestUtils.h>
#include <data/maintenance/DataRescue.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/Settings.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestUtils::readFile;
using TestUtils::writeFile;

class TestDataRescue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resetMovesDatabasesAsideAndForgetsTheRest();
    void setAsideNames_data();
    void setAsideNames();
    void numberedNameKeepsTheLibrarysName();
    void resetMetadataIndexKeepsTheFullTextIndex();
    void resetFolderMonitoring_data();
    void resetFolderMonitoring();
    void resetZoteroImport();

private:
    QString loggedText();
    // Belongs to the test object, because the log path set in initTestCase has to stay valid until
    // the last test has run.
    QTemporaryDir m_logDir;
};

void TestDataRescue::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The tests need a log that can be pointed at a file of their own. With another kind of log
    // the cast gives null, and the failed check keeps Qt Test from running them.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
}

// The log is closed before it is read. The file read is the one mostRecentLogPath returns for the
// configured path, not simply the configured path.
QString TestDataRescue::loggedText()
{
    applicationDebugLog()->close();
    return QString::fromUtf8(
        readFile(FileDebugLog::mostRecentLogPath(m_logDir.filePath(u"log"_s))));
}

void TestDataRescue::resetMovesDatabasesAsideAndForgetsTheRest()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    QVERIFY(MaintenanceTestSupport::makeLibrary(dir.filePath(u"online.sqlite"_s), { u"Kept"_s }));
    QVERIFY(writeFile(dir.filePath(u"online.sqlite-wal"_s), "wal of online"));
    QVERIFY(writeFile(dir.filePath(u"a@b.org@host.sqlite"_s), "second library"));
    // An earlier reset's backup must survive the next one.
    QVERIFY(writeFile(dir.filePath(u"online.sqlite.backup"_s), "earlier backup"));
    // Has the name of a library but lies in a subdirectory, so the reset has to leave it where it
    // is.
    QVERIFY(writeFile(dir.filePath(u"backupSlot1/online.sqlite"_s), "slot copy"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/search-index.sqlite"_s), "index"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/pages-index.sqlite-wal"_s), "index wal"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/pages-index.sqlite"_s), "pages"));
    QVERIFY(writeFile(dir.filePath(u"MetadataIndex/segment"_s), "metadata"));
    QVERIFY(writeFile(dir.filePath(u"FullTextIndex/segment"_s), "full text"));
    QVERIFY(writeFile(dir.filePath(u"Downloaded/paper.pdf"_s), "%PDF"));
    MapSettingStore store;
    Settings settings(&store);
    settings.setValue(Settings::General_FirstRun, false);
    settings.setValue(Settings::QuilleryWeb_UserEmail, u"a@b.org"_s);

    DataRescue rescue(data.path(), &settings);
    QVERIFY(rescue.reset());

    // Looks at the top directory only, where both libraries were. Their backups end in .backup and
    // do not match the pattern.
    QCOMPARE(dir.entryList({ u"*.sqlite"_s }, QDir::Files), QStringList());
    QCOMPARE(readFile(dir.filePath(u"online.sqlite.backup"_s)), "earlier backup");
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(u"online.sqlite.2.backup"_s)),
        QStringList { u"Kept"_s });
    // The suffix follows the whole new name, since SQLite looks for the journal of
    // online.sqlite.2.backup at online.sqlite.2.backup-wal.
    QCOMPARE(readFile(dir.filePath(u"online.sqlite.2.backup-wal"_s)), "wal of online");
    QCOMPARE(readFile(dir.filePath(u"a@b.org@host.sqlite.backup"_s)), "second library");
    QCOMPARE(readFile(dir.filePath(u"backupSlot1/online.sqlite"_s)), "slot copy");
    QVERIFY(!QFileInfo::exists(dir.filePath(u"FullTextIndex"_s)));
    // An absent directory gives an empty list too, so this asks only that no file is left there.
    QCOMPARE(QDir(dir.filePath(u"host/a@b.org-1f2e"_s)).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(dir.filePath(u"MetadataIndex"_s)));
    QCOMPARE(readFile(dir.filePath(u"Downloaded/paper.pdf"_s)), "%PDF");
    QVERIFY(store.values.isEmpty());
}

void TestDataRescue::setAsideNames_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << QStringList() << true << u"online.sqlite.backup"_s;
    // The first backup bears no number, so the count goes on with 2.
    QTest::newRow("first taken") << QStringList { u"online.sqlite.backup"_s } << true
                                 << u"online.sqlite.2.backup"_s;
    QTest::newRow("second taken") << QStringList { u"online.sqlite.backup"_s,
        u"online.sqlite.2.backup"_s }
                                  << true << u"online.sqlite.3.backup"_s;
    // Its journal would be taken for the journal of the database set aside there.
    QTest::newRow("only a journal left")
        << QStringList { u"online.sqlite.backup-wal"_s } << true << u"online.sqlite.2.backup"_s;
    QTest::newRow("copied") << QStringList { u"online.sqlite.backup"_s } << false
                            << u"online.sqlite.2.backup"_s;
}

// An account's library is named after its e-mail address, which may hold a "%".
void TestDataRescue::numberedNameKeepsTheLibrarysName()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    const QString name = u"a%1b%2@example.org@host.sqlite"_s;
    QVERIFY(writeFile(dir.filePath(name + u".backup"_s), "taken"));
    QCOMPARE(DataRescue::numberedBackupName(data.path(), name), name + u".2.backup"_s);
}

void TestDataRescue::setAsideNames()
{
    QFETCH(QStringList, taken);
    QFETCH(bool, move);
    QFETCH(QString, expected);

    QTemporaryDir data;
    const QDir dir(data.path());
    const QString library = dir.filePath(u"online.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLibrary(library, { u"Kept"_s }));
    // All get one known text, so that the loop at the end shows whether any of them was
    // overwritten or moved.
    for (const QString &name : std::as_const(taken))
        QVERIFY(writeFile(dir.filePath(name), "taken"));
    MapSettingStore store;
    Settings settings(&store);

    QVERIFY(DataRescue(data.path(), &settings).backup(move));

    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(expected)), QStringList { u"Kept"_s });
    QCOMPARE(QFileInfo::exists(library), !move);
    for (const QString &name : std::as_const(taken))
        QCOMPARE(readFile(dir.filePath(name)), "taken");
}

void TestDataRescue::resetMetadataIndexKeepsTheFullTextIndex()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    QVERIFY(writeFile(dir.filePath(u"MetadataIndex/segment"_s), "metadata"));
    QVERIFY(writeFile(dir.filePath(u"FullTextIndex/segment"_s), "full text"));
    MapSettingStore store;
    Settings settings(&store);

    QVERIFY(DataRescue(data.path(), &settings).resetMetadataIndex());

    QVERIFY(!QFileInfo::exists(dir.filePath(u"MetadataIndex"_s)));
    QCOMPARE(readFile(dir.filePath(u"FullTextIndex/segment"_s)), "full text");
}

void TestDataRescue::resetFolderMonitoring_data()
{
    QTest::addColumn<bool>("removeDatabase");
    QTest::addColumn<bool>("databaseIsFolder");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<bool>("databaseLeft");

    QTest::newRow("setting only") << false << false << true << true;
    QTest::newRow("database removed") << true << false << true << false;
    QTest::newRow("removal fails") << true << true << false << true;
}

void TestDataRescue::resetFolderMonitoring()
{
    QFETCH(bool, removeDatabase);
    QFETCH(bool, databaseIsFolder);
    QFETCH(bool, expectedResult);
    QFETCH(bool, databaseLeft);

    QTemporaryDir data;
    const QString monitor = QDir(data.path()).filePath(u"monitor.sqlite"_s);
    // A directory with a file in it stands where the database should be. It cannot be deleted as a
    // plain file, which makes the removal fail without any change of permissions.
    if (databaseIsFolder)
        QVERIFY(writeFile(monitor + u"/inside"_s, "x"));
    else
        QVERIFY(writeFile(monitor, "monitor"));
    QVERIFY(writeFile(monitor + u"-wal"_s, "journal"));
    MapSettingStore store;
    Settings settings(&store);
    settings.setValue(Settings::FolderMonitoring_Enabled, true);

    DataRescue rescue(data.path(), &settings);
    QCOMPARE(rescue.resetFolderMonitoring(removeDatabase), expectedResult);

    // Monitoring is switched off in each row, even where the database could not be removed.
    QCOMPARE(settings.value(Settings::FolderMonitoring_Enabled).toBool(), false);
    QCOMPARE(QFileInfo::exists(monitor), databaseLeft);
    // The journal goes whenever removal is asked for, so it is gone in the failing row too,
    // although the database path is still there.
    QCOMPARE(QFileInfo::exists(monitor + u"-wal"_s), !removeDatabase);
    // A failure is one entry, which says why.
    const QStringList entries = loggedText().split(u'\n').filter(monitor);
    if (expectedResult) {
        QCOMPARE(entries, QStringList());
    } else {
        QCOMPARE(entries.size(), 1);
        // Section 1 is what follows the prefix, so an entry that stops after the path, without a
        // reason, fails here.
        QVERIFY2(
            entries.first().contains(u"Failed to remove watched folders settings in "_s + monitor)
                && !entries.first()
                        .section(u"Failed to remove watched folders settings in "_s + monitor, 1)
                        .trimmed()
                        .isEmpty(),
            qPrintable(entries.first()));
    }
}

void TestDataRescue::resetZoteroImport()
{
    MapSettingStore store;
    Settings settings(&store);
    settings.setValue(Settings::Zotero_SqliteFilePath, u"/home/me/zotero.sqlite"_s);
    settings.setValue(Settings::Zotero_SyncEnabled, true);

    DataRescue::resetZoteroImport(&settings);

    QCOMPARE(settings.value(Settings::Zotero_SqliteFilePath).toString(), QString());
    QCOMPARE(settings.value(Settings::Zotero_SyncEnabled).toBool(), false);
}

QTEST_GUILESS_MAIN(TestDataRescue)
#include "tst_DataRescue.moc"
