#include "MaintenanceTestSupport.h"

#include <common/MapSettingStore.h>
#include <common/TestUtils.h>
#include <data/maintenance/DataRescue.h>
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
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void resetMovesDatabasesAsideAndForgetsTheRest();
    void resetFolderMonitoring_data();
    void resetFolderMonitoring();
    void resetZoteroImport();
};

void TestDataRescue::resetMovesDatabasesAsideAndForgetsTheRest()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    QVERIFY(MaintenanceTestSupport::makeLibrary(dir.filePath(u"online.sqlite"_s), { u"Kept"_s }));
    QVERIFY(writeFile(dir.filePath(u"online.sqlite-wal"_s), "wal of online"));
    QVERIFY(writeFile(dir.filePath(u"a@b.org@host.sqlite"_s), "second library"));
    // An earlier reset's backup must survive the next one.
    QVERIFY(writeFile(dir.filePath(u"online.sqlite.backup-1"_s), "earlier backup"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/search-index.sqlite"_s), "index"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/pages-index.sqlite-wal"_s), "index wal"));
    QVERIFY(writeFile(dir.filePath(u"host/a@b.org-1f2e/pages-index.sqlite"_s), "pages"));
    QVERIFY(writeFile(dir.filePath(u"MetadataIndex/segment"_s), "metadata"));
    QVERIFY(writeFile(dir.filePath(u"Downloaded/paper.pdf"_s), "%PDF"));
    MapSettingStore store;
    Settings settings(&store);
    settings.setValue(Settings::General_FirstRun, false);
    settings.setValue(Settings::QuilleryWeb_UserEmail, u"a@b.org"_s);

    DataRescue rescue(data.path(), &settings);
    QVERIFY(rescue.reset());

    QCOMPARE(dir.entryList({ u"*.sqlite"_s }, QDir::Files), QStringList());
    QCOMPARE(readFile(dir.filePath(u"online.sqlite.backup-1"_s)), "earlier backup");
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(u"online.sqlite.backup-2"_s)),
        QStringList { u"Kept"_s });
    QCOMPARE(readFile(dir.filePath(u"online.sqlite.backup-2-wal"_s)), "wal of online");
    QCOMPARE(readFile(dir.filePath(u"a@b.org@host.sqlite.backup-1"_s)), "second library");
    QCOMPARE(QDir(dir.filePath(u"host/a@b.org-1f2e"_s)).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(dir.filePath(u"MetadataIndex"_s)));
    QCOMPARE(readFile(dir.filePath(u"Downloaded/paper.pdf"_s)), "%PDF");
    QVERIFY(store.values.isEmpty());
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

    QCOMPARE(settings.value(Settings::FolderMonitoring_Enabled).toBool(), false);
    QCOMPARE(QFileInfo::exists(monitor), databaseLeft);
    QCOMPARE(QFileInfo::exists(monitor + u"-wal"_s), !removeDatabase);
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
