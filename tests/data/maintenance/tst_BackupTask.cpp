#include "MaintenanceTestSupport.h"

#include <common/TestUtils.h>
#include <data/maintenance/BackupArchive.h>
#include <data/maintenance/BackupTask.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBackupTask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void backupHoldsCommittedStateOfOpenDatabase();
    void backupWithoutDatabasesFails();
    void automaticBackupsKeepTheNewest();
    void cancelledBackupLeavesTheListAsItWas_data();
    void cancelledBackupLeavesTheListAsItWas();
};

void TestBackupTask::backupHoldsCommittedStateOfOpenDatabase()
{
    QTemporaryDir data;
    QTemporaryDir out;
    const QString library = QDir(data.path()).filePath(u"online.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLibrary(library, { u"Committed"_s }));
    // Every database is backed up, whatever the case of its suffix.
    QVERIFY(
        MaintenanceTestSupport::makeLibrary(QDir(data.path()).filePath(u"monitor.SQLITE"_s), {}));
    SqliteDatabase writer;
    QVERIFY(writer.open(library, SqliteDatabase::ReadWrite));
    QVERIFY(SqliteUtils::beginTransaction(&writer));
    QVERIFY(SqliteUtils::exec(&writer, u"INSERT INTO Documents (title) VALUES ('Pending')"_s));

    const QString backup = QDir(out.path()).filePath(u"library.zip"_s);
    BackupTask task(data.path());
    QVERIFY(task.createCompressed(backup));
    QVERIFY(SqliteUtils::rollbackTransaction(&writer));
    QVERIFY(writer.close());

    QVERIFY(task.verifyCompressedBackup(backup));
    QTemporaryDir extracted;
    const auto names = BackupArchive::extractVerified(backup, extracted.path());
    QVERIFY(names);
    QCOMPARE(*names, (QStringList { u"monitor.SQLITE"_s, u"online.sqlite"_s }));
    QCOMPARE(MaintenanceTestSupport::titles(QDir(extracted.path()).filePath(u"online.sqlite"_s)),
        QStringList { u"Committed"_s });
}

void TestBackupTask::backupWithoutDatabasesFails()
{
    QTemporaryDir data;
    QVERIFY(TestUtils::writeFile(QDir(data.path()).filePath(u"notes.txt"_s), "not a database"));
    const QString backup = QDir(data.path()).filePath(u"library.zip"_s);

    QVERIFY(!BackupTask(data.path()).createCompressed(backup));
    QVERIFY(!QFileInfo::exists(backup));
}

void TestBackupTask::automaticBackupsKeepTheNewest()
{
    QTemporaryDir data;
    const QString library = QDir(data.path()).filePath(u"online.sqlite"_s);
    BackupTask task(data.path());
    QStringList titles;
    for (const QString &title : { u"First"_s, u"Second"_s, u"Third"_s }) {
        titles.append(title);
        QVERIFY(MaintenanceTestSupport::removeLibrary(library));
        QVERIFY(MaintenanceTestSupport::makeLibrary(library, titles));
        QVERIFY(task.createAutomaticBackup(2));
    }

    const QList<BackupTask::BackupInformation> backups = task.getBackupList();
    QCOMPARE(backups.size(), 2);
    QVERIFY(backups.at(0).description.contains(u"3"_s));
    QVERIFY(backups.at(1).description.contains(u"2"_s));
    QTemporaryDir extracted;
    QVERIFY(BackupArchive::extractVerified(backups.at(0).filePath, extracted.path()));
    QCOMPARE(MaintenanceTestSupport::titles(QDir(extracted.path()).filePath(u"online.sqlite"_s)),
        titles);
}

void TestBackupTask::cancelledBackupLeavesTheListAsItWas_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before it starts") << u"start"_s;
    QTest::newRow("while the snapshot is made") << u"snapshot"_s;
    QTest::newRow("while the archive is written") << u"archive"_s;
    QTest::newRow("just before the archive is complete") << u"end"_s;
}

void TestBackupTask::cancelledBackupLeavesTheListAsItWas()
{
    QFETCH(QString, when);
    QTemporaryDir data;
    QVERIFY(
        MaintenanceTestSupport::makeLargeLibrary(QDir(data.path()).filePath(u"online.sqlite"_s)));
    BackupTask task(data.path());
    const QDir backups(task.automaticBackupDirectory());
    const auto files = [&backups] { return backups.entryList(QDir::Files | QDir::Hidden); };

    // A backup run to its end, noting at each look whether the archive was being written: its
    // file is made beside the backups as a temporary file of its own.
    QList<bool> archiving;
    QVERIFY(task.createAutomaticBackup(5, [&] {
        archiving.append(!files().isEmpty());
        return false;
    }));
    const qsizetype snapshotLooks = archiving.indexOf(true);
    QVERIFY2(snapshotLooks > 1 && archiving.size() - snapshotLooks > 1,
        "the fixture is large enough to be stopped in each step");
    const QStringList before = files();
    QCOMPARE(before.size(), 1);

    const QHash<QString, qsizetype> stopAt {
        { u"start"_s, 0 },
        { u"snapshot"_s, snapshotLooks / 2 },
        { u"archive"_s, (snapshotLooks + archiving.size()) / 2 },
        // The last look comes once the archive is complete: too late to stop it.
        { u"end"_s, archiving.size() - 2 },
    };
    qsizetype looks = 0;
    QVERIFY(!task.createAutomaticBackup(1, [&] { return looks++ >= stopAt.value(when); }));
    QVERIFY(looks > stopAt.value(when));
    // No new or half-written file, and none of the older ones went.
    QCOMPARE(files(), before);
    QCOMPARE(task.getBackupList().size(), 1);
    QVERIFY(task.verifyCompressedBackup(task.getBackupList().constFirst().filePath));
}

QTEST_GUILESS_MAIN(TestBackupTask)
#include "tst_BackupTask.moc"
