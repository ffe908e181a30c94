#include "MaintenanceTestSupport.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupTask.h>

#include <QDir>
#include <QObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBackupCoordinator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void automaticBackupOnlyWhenDue();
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

QTEST_GUILESS_MAIN(TestBackupCoordinator)
#include "tst_BackupCoordinator.moc"
