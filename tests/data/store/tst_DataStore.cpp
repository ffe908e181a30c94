/*
 * Exercises what DataStore itself supplies to its subclasses: the scoped Transaction guard, the
 * default implementations and the search for the library group. DatabaseStore passes the guard's
 * begin and end on to a SQLite database whose statements are traced, FakeDataStore gives a list of
 * the calls it received, and a minimal local subclass leaves the defaults in place.
 */
#include "FakeDataStore.h"

#include <common/TemporaryDatabase.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <shared/SqliteDatabase.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Brackets writes the way a store on a database must: one storage transaction for the
// outermost pair only.
class DatabaseStore : public FakeDataStore
{
public:
    explicit DatabaseStore(SqliteDatabase *database)
        : m_database(database)
    {
    }
    void startTransaction() override { m_database->startTransaction(); }
    // QVERIFY returns from this method only, so a failed commit marks the running test as failed
    // while the guard that called it goes on.
    void endTransaction() override { QVERIFY(m_database->endTransaction()); }

private:
    // Not owned. The database has to outlive the store and every guard on it, which the test
    // ensures by declaring the TemporaryDatabase first.
    SqliteDatabase *m_database;
};

} // namespace

class TestDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void nestedTransactionsSendOneBeginAndOneCommit();
    void nullStoreGuardIsHarmless();
    void defaultsKeepNothing();
    void libraryGroupIsTheFirstOne();
};

void TestDataStore::initTestCase()
{
    DataStore::registerMetaTypes();
}

void TestDataStore::nestedTransactionsSendOneBeginAndOneCommit()
{
    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE Notes (text TEXT)"_s));
    DatabaseStore store(temporary.database());
    // Tracing starts after the table is made, so CREATE TABLE is not among the statements compared
    // below.
    temporary.traceStatements();
    {
        DataStore::Transaction outer(&store);
        {
            DataStore::Transaction inner(&store);
            QVERIFY(temporary.exec(u"INSERT INTO Notes VALUES ('inner')"_s));
        }
        // The inner guard has ended by now, yet the transaction must still be open: a commit here
        // would leave the 'outer' insert outside it.
        QVERIFY(temporary.database()->hasActiveTransaction());
        QVERIFY(temporary.exec(u"INSERT INTO Notes VALUES ('outer')"_s));
    }
    // Taken after the outer guard's scope has closed, since its destructor is what sends COMMIT.
    const QStringList statements = temporary.takeStatements();
    QCOMPARE(statements,
        QStringList({ u"BEGIN"_s, u"INSERT INTO Notes VALUES ('inner')"_s,
            u"INSERT INTO Notes VALUES ('outer')"_s, u"COMMIT"_s }));
    QVERIFY(!temporary.database()->hasActiveTransaction());
}

void TestDataStore::nullStoreGuardIsHarmless()
{
    FakeDataStore store;
    {
        DataStore::Transaction none(nullptr);
        // Guards end in reverse order, so this one ends before the null one. One begin and one end
        // in the list show that the null guard reached no store.
        DataStore::Transaction real(&store);
    }
    QCOMPARE(store.calls(), QStringList({ u"begin fake"_s, u"end fake"_s }));
}

void TestDataStore::defaultsKeepNothing()
{
    // A store that overrides only what every store must supply.
    class MinimalStore : public DataStore
    {
    public:
        QList<Group *> groups() const override { return {}; }
        QStringList documentsFromContentHash(const QString &) const override { return {}; }
        Document::Pointer documentFromUuid(const QString &) override { return {}; }
        QStringList documentsModifiedSince(const QDateTime &, QFlags<QueryFlag>) override
        {
            return {};
        }
        bool fetchDocument(const QString &, Document::Pointer) override { return false; }
        QString key() const override { return u"minimal"_s; }
    } store;

    Group group(u"G"_s, nullptr, nullptr);
    QVERIFY(!store.addGroup(&group));
    QVERIFY(store.groups().isEmpty());
    QVERIFY(store.listKnownFiles().isEmpty());

    QTest::ignoreMessage(QtWarningMsg,
        "virtual void DataStore::writeSetting(Settings::Key, "
        "const QVariant&) is not implemented");
    store.writeSetting(Settings::Key(0), 5);
    // Each ignoreMessage() covers one message, so it is set again in each round. An expected
    // message that does not come fails the test, which makes two rounds prove that the warning is
    // given on every call and not just the first.
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg,
            "virtual QVariant DataStore::readSetting(Settings::Key) is not "
            "implemented");
        QVERIFY(!store.readSetting(Settings::Key(0)).isValid());
    }
}

void TestDataStore::libraryGroupIsTheFirstOne()
{
    FakeDataStore store;
    Group plain(u"Shared"_s, nullptr, &store);
    store.setGroups({ &plain });
    QCOMPARE(store.libraryGroup(), nullptr);

    LibraryGroup first(nullptr, &store);
    LibraryGroup second(nullptr, &store);
    // The plain group leads the list, so returning the first entry would fail; of the two library
    // groups the earlier one must win.
    store.setGroups({ &plain, &first, &second });
    QCOMPARE(store.libraryGroup(), &first);
}

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_DataStore.moc"
