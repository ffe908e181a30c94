/*
 * Exercises DatabaseSettingStore, which answers from a cache of a Settings table and writes
 * changes back to it. A read falls through from the cache to an optional fallback store and then
 * to the caller's default. Writing back replaces the whole table and is started by sync(), by the
 * event loop of the store's thread or by the destructor. The tests watch the table through
 * readAll() and the executed statements, and force failures by renaming the table or adding a
 * trigger.
 */
#include <common/MapSettingStore.h>
#include <common/SchemaDatabase.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/SharedSchema.h>
#include <shared/SqlQuery.h>

#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
using Rows = QHash<QString, QVariant>;
} // namespace

class TestDatabaseSettingStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsCacheThenFallbackThenDefault_data();
    void readsCacheThenFallbackThenDefault();
    void clearThenSyncEmptiesTable();
    void unsyncedChangesReachTableOnDestruction();
    void syncWritesOnlyWhenDirty();
    void changesReachTableWithoutSync();
    void syncFromWorkerThreadIsQueued();
    void failedWriteBackIsRetried();
    void failedWriteBackKeepsTheOpenTransaction();
    void failedLoadKeepsTheStoredRows();
    void unstorableValueTakesNoOtherValue();

private:
    // Created anew for every test. Stores are local to the test methods, so their destructors
    // still find the database open when they write back; cleanup() releases it afterwards.
    std::unique_ptr<SchemaDatabase> m_db;
    MapSettingStore m_fallback;
};

void TestDatabaseSettingStore::init()
{
    // The schema is loaded from a resource path, so the resources have to be registered before the
    // database is created.
    SharedSchema::registerResources();
    m_db = std::make_unique<SchemaDatabase>(QStringList { SharedSchema::resourcePath() });
    // "stored" is in the table and in the fallback with different values, so the value read tells
    // where it came from.
    QVERIFY(m_db->exec(u"INSERT INTO Settings VALUES ('stored', 'library'), ('null', NULL)"_s));
    // This member outlives a single test, unlike the database, so its contents are set again each
    // time.
    m_fallback.values = { { u"stored"_s, u"global"_s }, { u"global only"_s, u"global"_s },
        { u"null"_s, u"global"_s } };
    m_fallback.reads = 0;
}

void TestDatabaseSettingStore::cleanup()
{
    m_db.reset();
}

void TestDatabaseSettingStore::readsCacheThenFallbackThenDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removeFirst");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("row in table") << u"stored"_s << false << QVariant(u"library"_s);
    // A row holding NULL counts as present: the result is an invalid QVariant, not "global" and
    // not "default".
    QTest::newRow("NULL row hides fallback and default") << u"null"_s << false << QVariant();
    QTest::newRow("fallback") << u"global only"_s << false << QVariant(u"global"_s);
    // Removing a key takes away only the library's own value; the fallback's value then shows
    // through.
    QTest::newRow("removed row reads fallback") << u"stored"_s << true << QVariant(u"global"_s);
    QTest::newRow("nowhere reads default") << u"absent"_s << false << QVariant(u"default"_s);
}

void TestDatabaseSettingStore::readsCacheThenFallbackThenDefault()
{
    QFETCH(QString, key);
    QFETCH(bool, removeFirst);
    QFETCH(QVariant, expected);
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, &m_fallback);
    if (removeFirst)
        store.remove(key);
    // No sync() takes place before the read, so the removal has to be visible from the cache at
    // once.
    QCOMPARE(store.value(key, u"default"_s), expected);
}

void TestDatabaseSettingStore::clearThenSyncEmptiesTable()
{
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, &m_fallback);
    store.clear();
    store.sync();
    QCOMPARE(store.readAll(), Rows());
    QCOMPARE(store.value(u"stored"_s, QVariant()), QVariant(u"global"_s));
    // Neither clear() nor sync() may touch the fallback, which still holds its three entries.
    QCOMPARE(m_fallback.values.size(), 3);
}

void TestDatabaseSettingStore::unsyncedChangesReachTableOnDestruction()
{
    {
        DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
        store.setValue(u"new"_s, 5);
        // Nothing runs the event loop before the scope ends, so only the destructor can bring
        // these changes to the table.
        store.remove(u"stored"_s);
    }
    DatabaseSettingStore reopened(m_db->database(), u"Settings"_s, nullptr);
    const Rows rows = reopened.readAll();
    QCOMPARE(rows.value(u"new"_s).toInt(), 5);
    QVERIFY(!rows.contains(u"stored"_s));
    // A write-back rewrites every row, and one whose value is NULL must come through it too.
    QVERIFY(rows.contains(u"null"_s));
}

void TestDatabaseSettingStore::syncWritesOnlyWhenDirty()
{
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
    m_db->traceStatements();
    store.sync();
    // A store that has only been loaded has nothing to write, so sync() must not execute a single
    // statement.
    QCOMPARE(m_db->takeStatements(), QStringList());

    store.setValue(u"a"_s, u"1"_s);
    store.setValue(u"b"_s, u"2"_s);
    store.sync();
    const QStringList statements = m_db->takeStatements();
    // One DELETE of the whole table per write-back, so two changes followed by one sync() give a
    // count of 1.
    QCOMPARE(statements.count(u"DELETE FROM Settings"_s), 1);
    store.sync();
    QCOMPARE(m_db->takeStatements(), QStringList());
    // The two rows from init() plus "a" and "b".
    QCOMPARE(store.readAll().size(), 4);
}

void TestDatabaseSettingStore::changesReachTableWithoutSync()
{
    // A copy of the file taken while the store lives (a backup) holds what was set: the store
    // writes back once its thread's event loop runs, one write for the changes made till then.
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
    m_db->traceStatements();
    store.setValue(u"a"_s, u"1"_s);
    store.remove(u"stored"_s);
    // Values may be set from another thread. The worker runs no event loop of its own; the write
    // is left to the thread the store lives in.
    std::unique_ptr<QThread> worker(QThread::create([&store] { store.setValue(u"b"_s, u"2"_s); }));
    worker->start();
    QVERIFY(worker->wait());
    // QTRY_VERIFY keeps processing events while it waits, which lets the scheduled write run. A
    // plain QVERIFY would look at the table too early.
    QTRY_VERIFY(store.readAll().contains(u"b"_s));
    const Rows rows = store.readAll();
    QCOMPARE(rows.value(u"a"_s), QVariant(u"1"_s));
    QVERIFY(!rows.contains(u"stored"_s));
    // Three changes from two threads ended up in a single write-back.
    QCOMPARE(m_db->takeStatements().count(u"DELETE FROM Settings"_s), 1);

    store.setValue(u"c"_s, 3);
    QTRY_COMPARE(store.readAll().value(u"c"_s).toInt(), 3);

    // A change made while someone holds a transaction open is written after it ends, so a
    // rollback of that transaction does not take it along.
    m_db->database()->startTransaction();
    store.setValue(u"d"_s, 4);
    // Runs the event loop while the transaction is open, giving the store the chance to write that
    // it must not take yet.
    QTest::qWait(100);
    m_db->database()->rollbackTransaction();
    QVERIFY(m_db->database()->endTransaction());
    QTRY_COMPARE(store.readAll().value(u"d"_s).toInt(), 4);

    // After a write-back that failed, the next change is written without a sync too.
    QVERIFY(m_db->exec(u"ALTER TABLE Settings RENAME TO Hidden"_s));
    // The table is hidden under another name, so the scheduled write fails during the wait that
    // follows.
    store.setValue(u"e"_s, 5);
    QTest::qWait(100);
    QVERIFY(m_db->exec(u"ALTER TABLE Hidden RENAME TO Settings"_s));
    // No events are processed between the renaming and this check, so the failed change is still
    // missing from the table.
    QVERIFY(!store.readAll().contains(u"e"_s));
    store.setValue(u"f"_s, 6);
    QTRY_COMPARE(store.readAll().value(u"f"_s).toInt(), 6);
    // The write for "f" carries the whole cache, which brings along "e" from the failed attempt.
    QCOMPARE(store.readAll().value(u"e"_s).toInt(), 5);
}

void TestDatabaseSettingStore::syncFromWorkerThreadIsQueued()
{
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
    store.setValue(u"a"_s, u"1"_s);
    std::unique_ptr<QThread> worker(QThread::create([&store] { store.sync(); }));
    worker->start();
    // Waiting for the thread does not process this thread's events. The check after it can
    // therefore rely on the table being unchanged, and QTRY_VERIFY then lets the write happen.
    QVERIFY(worker->wait());
    QVERIFY(!store.readAll().contains(u"a"_s));
    QTRY_VERIFY(store.readAll().contains(u"a"_s));
}

void TestDatabaseSettingStore::failedWriteBackIsRetried()
{
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
    store.setValue(u"a"_s, u"1"_s);
    QVERIFY(m_db->exec(u"ALTER TABLE Settings RENAME TO Hidden"_s));
    store.sync();
    QVERIFY(m_db->exec(u"ALTER TABLE Hidden RENAME TO Settings"_s));
    // The failed attempt must not cost any row that was there before.
    QCOMPARE(store.readAll().value(u"stored"_s), QVariant(u"library"_s));

    // No value is set in between: the store has to remember by itself that its changes are still
    // unwritten.
    store.sync();
    const Rows rows = store.readAll();
    QCOMPARE(rows.value(u"a"_s), QVariant(u"1"_s));
    QCOMPARE(rows.size(), 3);
}

void TestDatabaseSettingStore::failedWriteBackKeepsTheOpenTransaction()
{
    DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
    store.setValue(u"a"_s, u"1"_s);
    QVERIFY(m_db->exec(u"CREATE TABLE Other (x INTEGER)"_s));
    // The trigger lets the DELETE of a write-back through and makes the first INSERT fail.
    // RAISE(ABORT) undoes only that one statement, so the store itself has to restore the deleted
    // rows, and without ending the caller's transaction.
    QVERIFY(m_db->exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Settings "
                       "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));

    // The caller's own writes around a failed write-back are kept, the old settings too.
    m_db->database()->startTransaction();
    QVERIFY(m_db->exec(u"INSERT INTO Other VALUES (1)"_s));
    store.sync();
    QVERIFY(m_db->exec(u"INSERT INTO Other VALUES (2)"_s));
    QVERIFY(m_db->database()->endTransaction());

    SqlQuery query(m_db->database());
    QVERIFY(query.exec(u"SELECT COUNT(*) FROM Other"_s) && query.next());
    // One row was inserted before the failed sync() and one after it; both must have been
    // committed.
    QCOMPARE(query.value(0).toInt(), 2);
    QCOMPARE(store.readAll().value(u"stored"_s), QVariant(u"library"_s));

    // With the obstacle gone, the next sync() writes "a" although it was not set again.
    QVERIFY(m_db->exec(u"DROP TRIGGER refuse"_s));
    store.sync();
    QCOMPARE(store.readAll().value(u"a"_s), QVariant(u"1"_s));
}

void TestDatabaseSettingStore::failedLoadKeepsTheStoredRows()
{
    // The table cannot be read when the store is made: writing back what the store holds would
    // delete every stored setting, the library's owner and session among them.
    QVERIFY(m_db->exec(u"ALTER TABLE Settings RENAME TO Hidden"_s));
    {
        // Loading fails here, so the store starts without knowing the rows "stored" and "null".
        DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
        QVERIFY(m_db->exec(u"ALTER TABLE Hidden RENAME TO Settings"_s));
        store.setValue(u"a"_s, u"1"_s);
        store.setValue(u"null"_s, u"set"_s);
        // The table can be read again by now, so the stored rows have to be merged in before it is
        // rewritten.
        store.sync();
        // Read since the load failed: the stored rows answer, the changes made meanwhile win.
        QCOMPARE(store.value(u"stored"_s, QVariant()), QVariant(u"library"_s));
        QCOMPARE(store.value(u"null"_s, QVariant()), QVariant(u"set"_s));
        // Removed after the late load and without a sync(), so the destructor has to write once
        // more.
        store.remove(u"stored"_s);
    }
    DatabaseSettingStore reopened(m_db->database(), u"Settings"_s, nullptr);
    QCOMPARE(reopened.readAll(),
        (Rows { { u"a"_s, QVariant(u"1"_s) }, { u"null"_s, QVariant(u"set"_s) } }));
}

void TestDatabaseSettingStore::unstorableValueTakesNoOtherValue()
{
    // The query layer binds no list: the row must not be written with the value bound before.
    {
        DatabaseSettingStore store(m_db->database(), u"Settings"_s, nullptr);
        // Empties the cache first, so the rows from init() do not appear in the final comparison.
        store.clear();
        store.setValue(u"list"_s, QStringList { u"x"_s });
        store.setValue(u"text"_s, u"kept"_s);
    }
    DatabaseSettingStore reopened(m_db->database(), u"Settings"_s, nullptr);
    // The list leaves no row at all, not even one with NULL, and does not keep "text" from being
    // written.
    QCOMPARE(reopened.readAll(), (Rows { { u"text"_s, QVariant(u"kept"_s) } }));
}

// This main function creates a QCoreApplication without a GUI; the write-backs left to the event
// loop depend on its event processing.
QTEST_GUILESS_MAIN(TestDatabaseSettingStore)
#include "tst_DatabaseSettingStore.moc"
