/*
 * Exercises the import counts and ignore marks kept per path in the ImportHistory table. The tests
 * drive the mapper directly or through DefaultIncrement, which leaves two operations to the
 * interface's own code, so that both ways are held to the same answers. rowCount() looks at the
 * table beside the mapper and shows whether a call added, shared or left behind a row. The failure
 * tests make updates fail with a trigger and use a second mapper on the same connection, whose
 * handler counts the reported errors.
 */
#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/ImportHistoryMapper.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Uses the interface's own increment: read, add one, write.
class DefaultIncrement final : public ImportHistoryManager
{
public:
    // The target is not owned and has to outlive this object. incrementImportsFromFolder() and
    // ignoredFiles() are not overridden: they run as the interface defines them, on top of the
    // calls forwarded here.
    explicit DefaultIncrement(ImportHistoryManager *target)
        : m_target(target)
    {
    }
    int importsFromFolder(const QString &p) override { return m_target->importsFromFolder(p); }
    void setImportsFromFolder(const QString &p, int n) override
    {
        m_target->setImportsFromFolder(p, n);
    }
    void setIgnoreFolder(const QString &p, bool b) override { m_target->setIgnoreFolder(p, b); }
    bool isFolderIgnored(const QString &p) override { return m_target->isFolderIgnored(p); }
    bool isFileIgnored(const QString &p) override { return m_target->isFileIgnored(p); }
    void setIgnoreFile(const QString &p, bool b) override { m_target->setIgnoreFile(p, b); }
    void clearHistory() override { m_target->clearHistory(); }

private:
    ImportHistoryManager *m_target;
};

class TestImportHistoryMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void countingImports_data();
    void countingImports();
    void ignoreMarksAndCountsShareOneRow();
    void pathsAreTakenAsGiven();
    void ignoredFilesOfAListAreFoundAtOnce();
    void clearHistoryForgetsEverything();
    void failedUpdateLeavesNoRowAndIsReported();
    void failedUpdateInOpenTransactionUndoesOnlyItself_data();
    void failedUpdateInOpenTransactionUndoesOnlyItself();

private:
    int rowCount() const;

    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<ImportHistoryMapper> m_mapper;
};

void TestImportHistoryMapper::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    m_mapper = std::make_unique<ImportHistoryMapper>(m_database->database(), nullptr);
}

void TestImportHistoryMapper::cleanup()
{
    m_mapper.reset();
    m_database.reset();
}

// Gives -1 when the query fails, which matches no expected count.
int TestImportHistoryMapper::rowCount() const
{
    SqlQuery query(m_database->database());
    if (!query.exec(u"SELECT COUNT(*) FROM ImportHistory"_s) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TestImportHistoryMapper::countingImports_data()
{
    QTest::addColumn<bool>("throughInterfaceDefault");
    QTest::newRow("mapper's update") << false;
    QTest::newRow("interface's read and write") << true;
}

void TestImportHistoryMapper::countingImports()
{
    QFETCH(bool, throughInterfaceDefault);
    DefaultIncrement viaDefault(m_mapper.get());
    ImportHistoryManager *history = throughInterfaceDefault
        ? static_cast<ImportHistoryManager *>(&viaDefault)
        : m_mapper.get();
    const QString folder = u"/home/u/Downloads"_s;

    // Asking about an unknown path answers 0 and false and adds no row.
    QCOMPARE(history->importsFromFolder(folder), 0);
    QVERIFY(!history->isFolderIgnored(folder));
    QCOMPARE(rowCount(), 0);

    // The first call has to create the row, the second to raise it: 0, 1, 2. The set below
    // replaces the count, giving 7 and not 9, in that same row.
    history->incrementImportsFromFolder(folder);
    history->incrementImportsFromFolder(folder);
    QCOMPARE(history->importsFromFolder(folder), 2);
    history->setImportsFromFolder(folder, 7);
    QCOMPARE(history->importsFromFolder(folder), 7);
    QCOMPARE(rowCount(), 1);
}

void TestImportHistoryMapper::ignoreMarksAndCountsShareOneRow()
{
    const QString folder = u"/papers"_s;
    const QString file = u"/papers/a.pdf"_s;
    m_mapper->setIgnoreFile(file, true);
    QVERIFY(m_mapper->isFileIgnored(file));
    // The row made for the mark starts with a count of 0, and the mark does not spread to the
    // folder the file lies in.
    QCOMPARE(m_mapper->importsFromFolder(file), 0);
    QVERIFY(!m_mapper->isFolderIgnored(folder));

    m_mapper->setIgnoreFolder(folder, true);
    m_mapper->incrementImportsFromFolder(folder);
    QVERIFY(m_mapper->isFolderIgnored(folder));
    QCOMPARE(m_mapper->importsFromFolder(folder), 1);
    m_mapper->setIgnoreFolder(folder, false);
    QVERIFY(!m_mapper->isFolderIgnored(folder));
    QCOMPARE(m_mapper->importsFromFolder(folder), 1);
    // One row for the file and one for the folder, whose mark and count changed apart from each
    // other.
    QCOMPARE(rowCount(), 2);
}

void TestImportHistoryMapper::pathsAreTakenAsGiven()
{
    m_mapper->setImportsFromFolder(u"/Papers"_s, 3);
    m_mapper->setIgnoreFolder(u"/Papers"_s, true);
    // These differ in letter case, in a trailing slash, and by a text that would match each row if
    // it were pasted into the SQL instead of bound.
    for (const QString &other : { u"/papers"_s, u"/Papers/"_s, u"/Papers' OR '1'='1"_s }) {
        QCOMPARE(m_mapper->importsFromFolder(other), 0);
        QVERIFY(!m_mapper->isFolderIgnored(other));
    }
}

// The whole list in one query, with paths as odd as file names get; it answers as the single
// question does.
void TestImportHistoryMapper::ignoredFilesOfAListAreFoundAtOnce()
{
    const QStringList paths { u"/p/a.pdf"_s, u"/p/b.pdf"_s, u"/p/c.pdf"_s, u"/p/never asked.pdf"_s,
        u"/p/\"quoted\", [bracketed] & 'single'.pdf"_s, u"/p/\u00e9t\u00e9.pdf"_s };
    m_mapper->setIgnoreFile(paths.at(0), true);
    m_mapper->setIgnoreFile(paths.at(1), true);
    // This path keeps a row without a mark, the next has a count alone, and paths.at(3) has no
    // row; none of the three belongs in the result.
    m_mapper->setIgnoreFile(paths.at(1), false);
    m_mapper->setImportsFromFolder(paths.at(2), 2);
    m_mapper->setIgnoreFile(paths.at(4), true);
    m_mapper->setIgnoreFile(paths.at(5), true);
    const QSet<QString> expected { paths.at(0), paths.at(4), paths.at(5) };

    QCOMPARE(m_mapper->ignoredFiles(paths), expected);
    QCOMPARE(m_mapper->ignoredFiles({}), QSet<QString>());
    // The interface's own answer, file by file, is the same.
    DefaultIncrement oneByOne(m_mapper.get());
    QCOMPARE(oneByOne.ignoredFiles(paths), expected);
}

void TestImportHistoryMapper::clearHistoryForgetsEverything()
{
    m_mapper->setImportsFromFolder(u"/a"_s, 4);
    m_mapper->setIgnoreFile(u"/a/b.pdf"_s, true);
    m_mapper->clearHistory();
    QCOMPARE(m_mapper->importsFromFolder(u"/a"_s), 0);
    QVERIFY(!m_mapper->isFileIgnored(u"/a/b.pdf"_s));
    QCOMPARE(rowCount(), 0);
}

void TestImportHistoryMapper::failedUpdateLeavesNoRowAndIsReported()
{
    // RAISE(ABORT) undoes the failing update alone. The row inserted just before it would stay
    // unless the mapper takes it back, so the count of 0 below tests that clean-up; each of the
    // two calls reports one failure.
    QVERIFY(m_database->exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON ImportHistory "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    CountingSqlErrorHandler handler;
    ImportHistoryMapper mapper(m_database->database(), &handler);
    mapper.setIgnoreFile(u"/a.pdf"_s, true);
    mapper.incrementImportsFromFolder(u"/a"_s);
    QCOMPARE(rowCount(), 0);
    QCOMPARE(handler.failures, 2);
}

void TestImportHistoryMapper::failedUpdateInOpenTransactionUndoesOnlyItself_data()
{
    // The number picks the call in the test: 0 and 1 are named there, another value falls to
    // setIgnoreFolder().
    QTest::addColumn<int>("setter");
    QTest::newRow("count set") << 0;
    QTest::newRow("count incremented") << 1;
    QTest::newRow("ignore mark set") << 2;
}

void TestImportHistoryMapper::failedUpdateInOpenTransactionUndoesOnlyItself()
{
    QFETCH(int, setter);
    const QString refused = u"/refused"_s;
    SqliteDatabase *database = m_database->database();
    database->startTransaction();
    // Written in the same transaction before the trigger exists; a mapper that answered the
    // failure by rolling everything back would lose it.
    m_mapper->setImportsFromFolder(u"/kept"_s, 3);
    // The row is added first; the update after it fails.
    QVERIFY(m_database->exec(u"CREATE TEMP TRIGGER refuse BEFORE UPDATE ON ImportHistory WHEN "
                             "OLD.path = '/refused' BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    CountingSqlErrorHandler handler;
    ImportHistoryMapper mapper(database, &handler);
    if (setter == 0)
        mapper.setImportsFromFolder(refused, 5);
    else if (setter == 1)
        mapper.incrementImportsFromFolder(refused);
    else
        mapper.setIgnoreFolder(refused, true);
    QCOMPARE(handler.failures, 1);
    QVERIFY(database->endTransaction());

    // A second connection sees committed data alone, so the result is what really reached the
    // file.
    SqliteDatabase reader;
    QVERIFY(reader.open(m_database->filePath(), SqliteDatabase::ReadOnly));
    SqliteQuery query(&reader);
    QVERIFY(query.exec(u"SELECT group_concat(path || '=' || importCount) FROM ImportHistory"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), u"/kept=3"_s);
}

QTEST_GUILESS_MAIN(TestImportHistoryMapper)
#include "tst_ImportHistoryMapper.moc"
