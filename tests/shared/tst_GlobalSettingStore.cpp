/*
 * Checks the setting store shared across threads: writes seen by a second thread, removal of a key
 * group, saving when a store is destroyed, and the INI file used in portable mode. The tests make
 * their own stores, yet values persist beyond a store's life, so cleanup() empties the storage
 * after each test function.
 */
#include <common/TestUtils.h>
#include <shared/GlobalSettingStore.h>
#include <shared/Locations.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class TestGlobalSettingStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void otherThreadsSeeWritesWithoutSync();
    void removeTakesKeysBelow();
    void unsavedValuesReachTheFileWhenTheStoreEnds();
    void portableModeUsesIniBesideProgram();
};

void TestGlobalSettingStore::initTestCase()
{
    // Makes QStandardPaths answer with its test directories; set before the first store exists.
    QStandardPaths::setTestModeEnabled(true);
}

void TestGlobalSettingStore::cleanup()
{
    GlobalSettingStore store;
    store.clear();
    store.sync();
}

void TestGlobalSettingStore::otherThreadsSeeWritesWithoutSync()
{
    GlobalSettingStore store;
    store.setValue(u"General/httpServerPort"_s, 50010);
    QVariant seen;
    QSettings *workerSettings = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The worker's QSettings pointer is kept just for comparing addresses, never followed, as
        // the thread has ended by then. Waiting for the thread before reading the captured
        // variables avoids a data race.
        workerSettings = store.settings();
        seen = store.value(u"General/httpServerPort"_s, QVariant());
    }));
    worker->start();
    QVERIFY(worker->wait());
    QCOMPARE(seen.toInt(), 50010);
    QVERIFY(workerSettings != store.settings());
}

void TestGlobalSettingStore::removeTakesKeysBelow()
{
    GlobalSettingStore store;
    store.setValue(u"ExtraFields/Book/a"_s, 1);
    store.setValue(u"ExtraFields/Journal/b"_s, 2);
    // Shares the prefix but has no slash after it, so it is a sibling of the group and must
    // survive.
    store.setValue(u"ExtraFieldsOther"_s, 3);
    store.remove(u"ExtraFields"_s);
    QVERIFY(!store.value(u"ExtraFields/Book/a"_s, QVariant()).isValid());
    QVERIFY(!store.value(u"ExtraFields/Journal/b"_s, QVariant()).isValid());
    QCOMPARE(store.value(u"ExtraFieldsOther"_s, QVariant()).toInt(), 3);
}

void TestGlobalSettingStore::unsavedValuesReachTheFileWhenTheStoreEnds()
{
    QString fileName;
    {
        GlobalSettingStore store;
        fileName = store.settings()->fileName();
        store.setValue(u"view/selectedView"_s, u"ListViewUnsaved"_s);
    }
    // No sync() was called: the end of the inner scope has to write the value.
    QVERIFY(TestUtils::readFile(fileName).contains("ListViewUnsaved"));
}

void TestGlobalSettingStore::portableModeUsesIniBesideProgram()
{
    const QString path = QCoreApplication::applicationDirPath() + u"/QuilleryDesktop.conf"_s;
    QFile::remove(path);
    Locations::setPortableMode(true);
    {
        GlobalSettingStore store;
        store.setValue(u"General/recentlyAddedDays"_s, 30);
        QCOMPARE(store.settings()->format(), QSettings::IniFormat);
    }
    Locations::setPortableMode(false);
    // Read, delete, then compare: a failing QCOMPARE returns at once and would leave the file
    // behind.
    const QVariant stored
        = QSettings(path, QSettings::IniFormat).value(u"General/recentlyAddedDays"_s);
    QFile::remove(path);
    QCOMPARE(stored.toInt(), 30);
}

QTEST_GUILESS_MAIN(TestGlobalSettingStore)
#include "tst_GlobalSettingStore.moc"
