/*
 * Checks that NotDuplicatesMapper stores, per document, the partners marked as not being its
 * duplicates. A pair has a direction: uuid1 is the document given to save(), uuid2 its partner,
 * and fetchAll() returns the pairs grouped by uuid1 as a Record. Each test starts from an empty
 * table in a database built by init(). The failure tests refuse inserts by trigger and require
 * save() to be all or nothing, both alone and inside a caller's transaction.
 */
#include <common/SchemaDatabase.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/NotDuplicatesMapper.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using Record = QHash<QString, QSet<QString>>;

class TestNotDuplicatesMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void saveReplacesOnlyTheGivenDocumentsPartners_data();
    void saveReplacesOnlyTheGivenDocumentsPartners();
    void questionsAreLeftToTheFinder();
    void failedSaveKeepsTheStoredPartners();
    void failedSaveInOpenTransactionUndoesOnlyItself();
    void cleanupDropsPairsOfRemovedDocuments();

private:
    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<NotDuplicatesMapper> m_mapper;
};

void TestNotDuplicatesMapper::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    m_mapper = std::make_unique<NotDuplicatesMapper>(m_database->database(), nullptr);
}

void TestNotDuplicatesMapper::cleanup()
{
    // The mapper was given the database's connection, so it is released before the database.
    m_mapper.reset();
    m_database.reset();
}

void TestNotDuplicatesMapper::saveReplacesOnlyTheGivenDocumentsPartners_data()
{
    QTest::addColumn<QStringList>("partners");
    QTest::addColumn<Record>("expected");
    // The pair a-u is saved on its own and must survive in all rows, because saving u touches only
    // the pairs that have u first.
    const QSet<QString> keptReverse { u"u"_s };
    QTest::newRow("replaced") << QStringList { u"a"_s, u"b"_s }
                              << Record { { u"u"_s, { u"a"_s, u"b"_s } }, { u"a"_s, keptReverse } };
    // An empty list removes u from the result altogether, instead of leaving it with an empty set.
    QTest::newRow("emptied") << QStringList {} << Record { { u"a"_s, keptReverse } };
    // A partner given twice is stored once and does not make the save fail.
    QTest::newRow("same pair twice") << QStringList { u"a"_s, u"a"_s }
                                     << Record { { u"u"_s, { u"a"_s } }, { u"a"_s, keptReverse } };
}

void TestNotDuplicatesMapper::saveReplacesOnlyTheGivenDocumentsPartners()
{
    QFETCH(QStringList, partners);
    QFETCH(Record, expected);
    // Starting state: u has a and c, a has u. Saving u with a and b then has to drop c, add b and
    // keep a.
    m_mapper->save(u"u"_s, QStringList { u"a"_s, u"c"_s });
    m_mapper->save(u"a"_s, QStringList { u"u"_s });

    m_mapper->save(u"u"_s, partners);
    QCOMPARE(m_mapper->fetchAll(), expected);
}

void TestNotDuplicatesMapper::questionsAreLeftToTheFinder()
{
    // The questions are answered by the finder's in-memory manager, not by the mapper.
    QVERIFY(m_mapper->areNotDuplicates(u"u"_s, u"never stored"_s));
    QVERIFY(m_mapper->filterCluster({ u"a"_s, u"b"_s }).isEmpty());
    m_mapper->saveHash({ { u"u"_s, { u"a"_s } } });
    QCOMPARE(m_mapper->fetchAll(), (Record { { u"u"_s, { u"a"_s } } }));

    // A hostile UUID text is a value, never part of the statement.
    const QString hostile = u"x') OR 1=1 --"_s;
    m_mapper->save(hostile, QStringList { u"'; DROP TABLE NotDuplicates; --"_s });
    // One entry is u from saveHash(), the other the new text. Both strings come back unchanged.
    QCOMPARE(m_mapper->fetchAll().size(), 2);
    QCOMPARE(m_mapper->fetchAll().value(hostile),
        QSet<QString> { u"'; DROP TABLE NotDuplicates; --"_s });
}

void TestNotDuplicatesMapper::failedSaveKeepsTheStoredPartners()
{
    m_mapper->save(u"u"_s, QStringList { u"a"_s });
    // Any new pair of u fails: the replacement must not leave u with no partners at all.
    QVERIFY(m_database->exec(u"CREATE TRIGGER refuse BEFORE INSERT ON NotDuplicates "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    // The refusal also hits u-a, which is stored already: once deleted, it could not be inserted
    // again. Only undoing the delete brings it back.
    m_mapper->save(u"u"_s, QStringList { u"a"_s, u"b"_s });
    QCOMPARE(m_mapper->fetchAll(), (Record { { u"u"_s, { u"a"_s } } }));
}

void TestNotDuplicatesMapper::failedSaveInOpenTransactionUndoesOnlyItself()
{
    m_mapper->save(u"u"_s, QStringList { u"a"_s });
    SqliteDatabase *database = m_database->database();
    database->startTransaction();
    // Belongs to the caller's transaction and must be committed although the save after it fails.
    m_mapper->save(u"k"_s, QStringList { u"x"_s });
    // The old pairs of u are deleted first; the new pair u-b fails.
    QVERIFY(m_database->exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON NotDuplicates WHEN "
                             "NEW.uuid2 = 'b' BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    m_mapper->save(u"u"_s, QStringList { u"a"_s, u"b"_s });
    QVERIFY(database->endTransaction());

    SqliteDatabase reader;
    QVERIFY(reader.open(m_database->filePath(), SqliteDatabase::ReadOnly));
    SqliteQuery query(&reader);
    // Sorting the pairs first makes the joined text predictable, so a single comparison shows that
    // k-x was committed, u-a is there and u-b is not.
    QVERIFY(query.exec(u"SELECT group_concat(pair) FROM (SELECT uuid1 || '-' || uuid2 AS pair "
                       "FROM NotDuplicates ORDER BY pair)"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), u"k-x,u-a"_s);
}

void TestNotDuplicatesMapper::cleanupDropsPairsOfRemovedDocuments()
{
    // Just this test needs rows in Documents: saving accepts UUIDs without a document, and it is
    // the mapper's cleanup() that compares pairs with the table.
    QVERIFY(m_database->exec(u"INSERT INTO Documents (uuid) VALUES ('u'), ('a')"_s));
    // "gone" has no document and stands once as partner and once as owner. Either place is enough
    // to drop the pair, so u-a alone remains.
    m_mapper->saveHash({ { u"u"_s, { u"a"_s, u"gone"_s } }, { u"gone"_s, { u"a"_s } } });
    m_mapper->cleanup();
    QCOMPARE(m_mapper->fetchAll(), (Record { { u"u"_s, { u"a"_s } } }));
}

QTEST_GUILESS_MAIN(TestNotDuplicatesMapper)
#include "tst_NotDuplicatesMapper.moc"
