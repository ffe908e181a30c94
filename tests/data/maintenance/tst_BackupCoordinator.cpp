#include "MaintenanceTestSupport.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupTask.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

class TestBackupCoordinator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void automaticBackupOnlyWhenDue();
    void backupUnderWayIsCancelledWithTheCoordinator();
};

void TestBackupCoordinator::automaticBackupOnlyWhenDue()
{
    QTemporaryDir data;
    BackupCoordinator coordinator(nullptr, data.path());
    QSignalSpy finished(&coordinator, &BackupCoordinator::automaticBackupFinished);

    coordinator.backUpWhenDue();
    QVERIFY2(!coordinator.isBackupRunning(), "nothing to back up without a library");

    QVERIFY(MaintenanceTestSupport::makeLibrary(
        QDir(data.path()).filePath(u"online.sqlite"_s), { u"Backed up"_s }));
    coordinator.backUpWhenDue();
    QVERIFY(finished.wait());
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    const QList<BackupTask::BackupInformation> backups = coordinator.createTask()->getBackupList();
    QCOMPARE(backups.size(), 1);
    QVERIFY(coordinator.createTask()->verifyCompressedBackup(backups.constFirst().filePath));

    // The newest backup is fresh: the next look makes none.
    coordinator.backUpWhenDue();
    QVERIFY(!coordinator.isBackupRunning());
    QCOMPARE(coordinator.createTask()->getBackupList().size(), 1);
}

void TestBackupCoordinator::backupUnderWayIsCancelledWithTheCoordinator()
{
    QTemporaryDir data;
    QVERIFY(
        MaintenanceTestSupport::makeLargeLibrary(QDir(data.path()).filePath(u"online.sqlite"_s)));
    const QDir backups(BackupTask(data.path()).automaticBackupDirectory());
    // An older backup, due to be followed by a new one.
    {
        BackupCoordinator coordinator(nullptr, data.path());
        QSignalSpy finished(&coordinator, &BackupCoordinator::automaticBackupFinished);
        coordinator.backUpWhenDue();
        QVERIFY(finished.wait(60000));
    }
    const QStringList before = backups.entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(before.size(), 1);
    QFile old(backups.filePath(before.constFirst()));
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFile::FileModificationTime));
    old.close();

    // Cancelled by hand, the coordinator starts the next one when asked; that one goes with it.
    {
        BackupCoordinator coordinator(nullptr, data.path());
        QSignalSpy finished(&coordinator, &BackupCoordinator::automaticBackupFinished);
        coordinator.backUpWhenDue();
        QVERIFY(coordinator.isBackupRunning());
        coordinator.cancelBackup();
        QVERIFY(!coordinator.isBackupRunning());
        coordinator.backUpWhenDue();
        QVERIFY(coordinator.isBackupRunning());
    }
    // What the end of the program waits for.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(backups.entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(BackupTask(data.path()).getBackupList().size(), 1);
}

QTEST_GUILESS_MAIN(TestBackupCoordinator)
#include "tst_BackupCoordinator.moc"
