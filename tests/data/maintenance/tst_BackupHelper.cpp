#include "MaintenanceTestSupport.h"

#include <common/TestUtils.h>
#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupTask.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Entries = QList<QPair<QString, QByteArray>>;

// Fails the move with the given number (1 for the first); all other moves happen.
class FailingBackupHelper final : public BackupHelper
{
public:
    FailingBackupHelper(BackupCoordinator *coordinator, int failingMove)
        : BackupHelper(coordinator)
        , m_failingMove(failingMove)
    {
    }

protected:
    bool moveDatabase(const QString &from, const QString &to) override
    {
        return ++m_moves != m_failingMove && BackupHelper::moveDatabase(from, to);
    }

private:
    int m_failingMove;
    int m_moves = 0;
};

enum class Damage { None, Truncate, FlipByteInData, NotZip };

class TestBackupHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void restoreRoundTrip();
    void badBackupChangesNothing_data();
    void badBackupChangesNothing();
    void failedMovePutsPreviousFilesBack_data();
    void failedMovePutsPreviousFilesBack();
    void serverStepRunsOnlyAfterLocalRestore();

private:
    QString dataPath(const QString &name) const { return QDir(m_data).filePath(name); }
    // The current library: "online.sqlite" with the titles, and an empty "monitor.sqlite".
    void makeData(const QStringList &titles);

    QTemporaryDir m_root;
    QString m_data;
    QString m_backupPath;
    QByteArray m_libraryBytes;
};

void TestBackupHelper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
    // Titles that do not compress, so that the middle of a zip lies inside an entry's data.
    QStringList titles;
    for (int i = 0; i < 1000; ++i)
        titles.append(QString::number(QRandomGenerator::global()->generate64(), 36));
    const QString library = m_root.filePath(u"library.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLibrary(library, titles));
    m_libraryBytes = TestUtils::readFile(library);
    QVERIFY(m_libraryBytes.size() > 8192);
}

void TestBackupHelper::init()
{
    static int run = 0;
    m_data = m_root.filePath(u"data%1"_s.arg(++run));
    m_backupPath = m_root.filePath(u"backup%1.zip"_s.arg(run));
    QVERIFY(QDir().mkpath(m_data));
}

void TestBackupHelper::makeData(const QStringList &titles)
{
    QVERIFY(MaintenanceTestSupport::removeLibrary(dataPath(u"online.sqlite"_s)));
    QVERIFY(MaintenanceTestSupport::makeLibrary(dataPath(u"online.sqlite"_s), titles));
    if (!QFileInfo::exists(dataPath(u"monitor.sqlite"_s)))
        QVERIFY(MaintenanceTestSupport::makeLibrary(dataPath(u"monitor.sqlite"_s), {}));
}

void TestBackupHelper::restoreRoundTrip()
{
    makeData({ u"On Growth and Form"_s, u"The Origin of Species"_s });
    BackupCoordinator coordinator(nullptr, m_data);
    QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    QVERIFY(coordinator.createTask()->verifyCompressedBackup(m_backupPath));
    makeData({ u"Written after the backup"_s });
    QVERIFY(MaintenanceTestSupport::removeLibrary(dataPath(u"monitor.sqlite"_s)));

    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(m_backupPath);
    bool correctFile = false;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(correctFile);
    bool success = false;
    helper.restoreBackupFiles(&success);
    QVERIFY(success);

    // Nothing of the run stays behind: no staging folder, no replaced database.
    QCOMPARE(QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"monitor.sqlite"_s, u"online.sqlite"_s }));
    QCOMPARE(MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)),
        (QStringList { u"On Growth and Form"_s, u"The Origin of Species"_s }));
}

void TestBackupHelper::badBackupChangesNothing_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Damage>("damage");

    const QByteArray library = m_libraryBytes;
    QByteArray brokenPage = library;
    brokenPage.replace(4096, 200, QByteArray(200, '\xff'));

    QTest::newRow("not a zip") << Entries {} << Damage::NotZip;
    QTest::newRow("truncated zip")
        << Entries { { u"online.sqlite"_s, library } } << Damage::Truncate;
    QTest::newRow("damaged entry data")
        << Entries { { u"online.sqlite"_s, library } } << Damage::FlipByteInData;
    QTest::newRow("entry climbs out")
        << Entries { { u"online.sqlite"_s, library }, { u"../evil.sqlite"_s, library } }
        << Damage::None;
    QTest::newRow("absolute entry")
        << Entries { { m_root.filePath(u"evil.sqlite"_s), library } } << Damage::None;
    QTest::newRow("entry in a folder")
        << Entries { { u"sub/online.sqlite"_s, library } } << Damage::None;
    QTest::newRow("folder entry") << Entries { { u"online.sqlite"_s, library },
        { u"extra.sqlite/"_s, {} } }
                                  << Damage::None;
    QTest::newRow("not a database name") << Entries { { u"online.sqlite"_s, library },
        { u"autorun.sh"_s, "rm -rf ~" } } << Damage::None;
    QTest::newRow("names differing in case") << Entries { { u"online.sqlite"_s, library },
        { u"ONLINE.sqlite"_s, library } } << Damage::None;
    QTest::newRow("garbage database")
        << Entries { { u"online.sqlite"_s, "not a database" } } << Damage::None;
    QTest::newRow("corrupt database page")
        << Entries { { u"monitor.sqlite"_s, library }, { u"online.sqlite"_s, brokenPage } }
        << Damage::None;
}

void TestBackupHelper::badBackupChangesNothing()
{
    QFETCH(Entries, entries);
    QFETCH(Damage, damage);

    makeData({ u"Kept"_s });
    if (damage == Damage::NotZip) {
        QVERIFY(TestUtils::writeFile(m_backupPath, "PK but not really a zip file"));
    } else {
        QVERIFY(MaintenanceTestSupport::writeZip(m_backupPath, entries));
        QByteArray bytes = TestUtils::readFile(m_backupPath);
        if (damage == Damage::Truncate)
            bytes.truncate(bytes.size() / 2);
        else if (damage == Damage::FlipByteInData)
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
        QVERIFY(TestUtils::writeFile(m_backupPath, bytes));
    }
    const auto rootBefore = MaintenanceTestSupport::folderState(m_root.path());
    BackupCoordinator coordinator(nullptr, m_data);

    QVERIFY(!coordinator.createTask()->verifyCompressedBackup(m_backupPath));
    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(m_backupPath);
    bool correctFile = true;
    helper.restoreBackupFilesTestAndPrepare(&correctFile);
    QVERIFY(!correctFile);
    bool success = true;
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);

    QCOMPARE(MaintenanceTestSupport::folderState(m_root.path()), rootBefore);
}

void TestBackupHelper::failedMovePutsPreviousFilesBack_data()
{
    QTest::addColumn<int>("failingMove");
    // Per database in name order: the current file aside, then the backup's into place.
    QTest::newRow("first aside") << 1;
    QTest::newRow("first into place") << 2;
    QTest::newRow("second aside") << 3;
    QTest::newRow("second into place") << 4;
}

void TestBackupHelper::failedMovePutsPreviousFilesBack()
{
    QFETCH(int, failingMove);

    makeData({ u"In the backup"_s });
    BackupCoordinator coordinator(nullptr, m_data);
    QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    makeData({ u"Current"_s });
    QVERIFY(TestUtils::writeFile(dataPath(u"online.sqlite-wal"_s), QByteArray()));
    const auto before = MaintenanceTestSupport::folderState(m_data);

    FailingBackupHelper helper(&coordinator, failingMove);
    helper.setRestoreBackupPath(m_backupPath);
    bool success = true;
    helper.restoreBackupFiles(&success);

    QVERIFY(!success);
    QCOMPARE(MaintenanceTestSupport::folderState(m_data), before);
    QCOMPARE(
        MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s)), QStringList { u"Current"_s });
}

void TestBackupHelper::serverStepRunsOnlyAfterLocalRestore()
{
    makeData({ u"In the backup"_s });
    BackupCoordinator coordinator(nullptr, m_data);
    QVERIFY(coordinator.createTask()->createCompressed(m_backupPath));
    makeData({ u"Current"_s });

    QStringList titlesSeenByServerStep;
    BackupHelper helper(&coordinator);
    helper.setServerReconciliation([&] {
        titlesSeenByServerStep = MaintenanceTestSupport::titles(dataPath(u"online.sqlite"_s));
        return false;
    });
    helper.setRestoreBackupPath(m_root.filePath(u"missing.zip"_s));
    bool success = true;
    helper.restoreBackupFiles(&success);
    QVERIFY(!success);
    QVERIFY(titlesSeenByServerStep.isEmpty());

    helper.setRestoreBackupPath(m_backupPath);
    helper.restoreBackupFiles(&success);
    QCOMPARE(titlesSeenByServerStep, QStringList { u"In the backup"_s });
    QVERIFY2(!success, "a failed server step is no successful restore");
}

QTEST_GUILESS_MAIN(TestBackupHelper)
#include "tst_BackupHelper.moc"
