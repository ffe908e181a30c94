#include "MaintenanceTestSupport.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupTask.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

void timeout(BackupCoordinator *coordinator)
{
    QVERIFY(QMetaObject::invokeMethod(coordinator, "startAutoBackup", Qt::DirectConnection));
}

} // namespace

class TestBackupCoordinator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void oneAutomaticBackupAtATime();
    void cancelledBackupCountsAsRunningUntilItsThreadEnds();
};

void TestBackupCoordinator::oneAutomaticBackupAtATime()
{
    QTemporaryDir data;
    QVERIFY(
        MaintenanceTestSupport::makeLargeLibrary(QDir(data.path()).filePath(u"online.sqlite"_s)));
    BackupCoordinator coordinator(nullptr, data.path());
    // Keeps the pool's threads busy, so the backup cannot have finished at the second timeout.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QSemaphore gate;
    QThreadPool::globalInstance()->start([&gate] { gate.acquire(); });

    timeout(&coordinator);
    QVERIFY(coordinator.isBackupRunning());
    timeout(&coordinator);
    gate.release();
    QTRY_VERIFY(!coordinator.isBackupRunning());
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    QCOMPARE(
        MaintenanceTestSupport::titles(QDir(data.path()).filePath(u"backupSlot1/online.sqlite"_s))
            .size(),
        4001);

    // The next timeout after the end starts a backup again (none due: slot 1 is fresh).
    timeout(&coordinator);
    QVERIFY(coordinator.isBackupRunning());
    coordinator.waitForBackup();
    QVERIFY(!coordinator.isBackupRunning());
}

void TestBackupCoordinator::cancelledBackupCountsAsRunningUntilItsThreadEnds()
{
    QTemporaryDir data;
    QVERIFY(
        MaintenanceTestSupport::makeLargeLibrary(QDir(data.path()).filePath(u"online.sqlite"_s)));
    // An undated slot 1 is due to be made again; stopped, the new one leaves it as it was.
    QVERIFY(QDir(data.path()).mkpath(u"backupSlot1"_s));
    const QString previous = QDir(data.path()).filePath(u"backupSlot1/online.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLibrary(previous, { u"Previous"_s }));
    auto coordinator = std::make_unique<BackupCoordinator>(nullptr, data.path());
    coordinator->startTimer();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QSemaphore gate;
    QThreadPool::globalInstance()->start([&gate] { gate.acquire(); });
    timeout(coordinator.get());

    coordinator->cancelBackup();
    QVERIFY(!coordinator->isTimerActive());
    QVERIFY2(coordinator->isBackupRunning(), "its thread has not even started");
    timeout(coordinator.get());
    gate.release();
    // What the end of the program does: waits for the thread, which stops before its copies.
    coordinator.reset();
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    QCOMPARE(MaintenanceTestSupport::titles(previous), QStringList { u"Previous"_s });
    QCOMPARE(QDir(data.path()).entryList({ u"backupSlot*"_s }, QDir::Dirs),
        QStringList { u"backupSlot1"_s });
}

QTEST_GUILESS_MAIN(TestBackupCoordinator)
#include "tst_BackupCoordinator.moc"
