/*
 * Checks the database structure of a new library from two sides. Most tests run on a bare database
 * that init() builds from the schema files alone, and look at the files' text, the columns, the
 * indexes, the view and the tie between two tables. The last test opens a whole library store
 * instead and compares everything in sqlite_master with a recorded file. A schema change therefore
 * has to be repeated in the expectations here and in that file.
 */
#include "LibraryTestSupport.h"

#include <data/maintenance/DataCleaner.h>
#include <data/store/DataStoreSchema.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestDataStoreSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyPieceIsOneStatement();
    void tableColumns_data();
    void tableColumns();
    void indexesAndView();
    void eventAttributesNeedTheirEvent();
    void newLibraryHasTheRecordedStructure();

private:
    QStringList pieces() const;
    QVariant scalar(const QString &text) const;

    // Declared before the database, so that even without cleanup() the directory would be
    // destroyed after the database whose file it holds.
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<SqliteDatabase> m_database;
};

void TestDataStoreSchema::initTestCase()
{
    registerLibraryTypes();
}

// Runs before each test function and again before each data row, so rows inserted by one test are
// never seen by another.
void TestDataStoreSchema::init()
{
    m_directory = std::make_unique<QTemporaryDir>();
    // Starts as a failure, so the comparison below passes only if loadDatabase() itself reports
    // NoError.
    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::OpenFailed;
    m_database.reset(LocalDatabaseHandler::loadDatabase(
        m_directory->path(), u"library"_s, DataStoreSchema::schemaFiles(), &error));
    QCOMPARE(error, LocalDatabaseHandler::NoError);
}

void TestDataStoreSchema::cleanup()
{
    // The order matters: the database is unloaded while its object still exists, then the object
    // is deleted, and the directory with the file goes last.
    LocalDatabaseHandler::unloadDatabase(m_database.get());
    m_database.reset();
    m_directory.reset();
}

// The pieces of every schema file of a new library; empty when one cannot be read.
QStringList TestDataStoreSchema::pieces() const
{
    QStringList pieces;
    const QStringList files = DataStoreSchema::schemaFiles();
    for (const QString &fileName : files) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // An empty line is what separates pieces, so a statement must not contain one: its second
        // half would become a piece of its own and fail the CREATE check. Empty parts, as a file's
        // closing empty line leaves, are dropped.
        pieces += QString::fromLatin1(file.readAll()).split(u"\n\n"_s, Qt::SkipEmptyParts);
    }
    return pieces;
}

// Gives the first column of the first row. A failed query and one without rows both give an
// invalid QVariant, whose toInt() is 0.
QVariant TestDataStoreSchema::scalar(const QString &text) const
{
    SqliteQuery query(m_database.get());
    if (!query.exec(text) || !query.next())
        return {};
    return query.value(0);
}

void TestDataStoreSchema::everyPieceIsOneStatement()
{
    const QStringList statements = pieces();
    QVERIFY(!statements.isEmpty());
    // With MultilineOption the ^ matches at every line start, so whole comment lines go wherever
    // they stand in a piece. A comment that follows SQL on the same line stays, and a semicolon in
    // it would fail the check below.
    static const QRegularExpression commentLine(
        u"^\\s*--[^\n]*\n?"_s, QRegularExpression::MultilineOption);
    // Each piece is taken by value, because removing the comments changes it.
    for (QString piece : statements) {
        piece.remove(commentLine);
        QVERIFY2(piece.trimmed().startsWith("CREATE "_L1), qPrintable(piece));
        // Not even a closing semicolon is allowed.
        QVERIFY2(!piece.contains(u';'), qPrintable(piece));
    }
    // Each piece made exactly one schema object.
    const int objects
        = scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"_s).toInt();
    // Names beginning with sqlite_ are left out of the count because SQLite makes those objects
    // itself, such as the automatic indexes behind some primary keys. A piece that made nothing,
    // as CREATE with IF NOT EXISTS can, would leave the count below the number of pieces.
    QCOMPARE(objects, statements.size());
}

// Columns are listed in table order, and that order is compared too. Types are the declared text,
// so CHAR[40] and CHAR(50) must be spelled as in the schema.
void TestDataStoreSchema::tableColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // "name TYPE", with "!" for NOT NULL and "*" for a primary key column.
    QTest::newRow("Documents") << u"Documents"_s
                               << QStringList { u"id INTEGER*"_s, u"uuid VARCHAR!"_s };
    QTest::newRow("DocumentContributors")
        << u"DocumentContributors"_s
        << QStringList { u"id INTEGER*"_s, u"documentId INTEGER!"_s, u"contribution VARCHAR!"_s,
               u"firstNames VARCHAR"_s, u"lastName VARCHAR!"_s };
    QTest::newRow("DocumentFiles")
        << u"DocumentFiles"_s
        << QStringList { u"documentId INTEGER!"_s, u"hash CHAR[40]!"_s, u"remoteUrl VARCHAR!"_s,
               u"unlinked BOOLEAN!"_s, u"downloadRestricted BOOLEAN!"_s };
    QTest::newRow("Files") << u"Files"_s
                           << QStringList { u"hash CHAR[40]*"_s, u"localUrl VARCHAR!"_s };
    // Two starred columns form one key: the pair must be unique, so a document can be in several
    // folders but only once in each.
    QTest::newRow("DocumentFolders")
        << u"DocumentFolders"_s
        << QStringList { u"documentId INTEGER!*"_s, u"folderId INTEGER!*"_s };
    QTest::newRow("DocumentKeywords")
        << u"DocumentKeywords"_s
        << QStringList { u"documentId INTEGER!*"_s, u"keyword VARCHAR!*"_s };
    QTest::newRow("DocumentReferences")
        << u"DocumentReferences"_s
        << QStringList { u"documentId INTEGER!*"_s, u"referencedDocumentId INTEGER!*"_s };
    QTest::newRow("DocumentTags") << u"DocumentTags"_s
                                  << QStringList { u"documentId INTEGER!*"_s, u"tag VARCHAR!*"_s };
    QTest::newRow("DocumentUrls") << u"DocumentUrls"_s
                                  << QStringList { u"documentId INTEGER!*"_s,
                                         u"position INTEGER!*"_s, u"url VARCHAR!"_s };
    QTest::newRow("Folders") << u"Folders"_s
                             << QStringList { u"id INTEGER*"_s, u"uuid VARCHAR"_s,
                                    u"name VARCHAR!"_s, u"parentId INTEGER"_s, u"access VARCHAR!"_s,
                                    u"syncPolicy VARCHAR!"_s, u"downloadFilesPolicy INTEGER!"_s,
                                    u"uploadFilesPolicy INTEGER!"_s, u"publicUrl VARCHAR"_s,
                                    u"description VARCHAR"_s, u"creatorName VARCHAR"_s,
                                    u"creatorProfileUrl VARCHAR"_s };
    QTest::newRow("FileHighlights")
        << u"FileHighlights"_s
        << QStringList { u"id INTEGER*"_s, u"author VARCHAR"_s, u"uuid CHAR[38]!"_s,
               u"documentId INTEGER!"_s, u"fileHash CHAR[40]!"_s, u"createdTime VARCHAR!"_s,
               u"unlinked BOOLEAN!"_s };
    QTest::newRow("FileHighlightRects")
        << u"FileHighlightRects"_s
        << QStringList { u"id INTEGER*"_s, u"highlightId INTEGER!"_s, u"page INTEGER!"_s,
               u"x1 FLOAT!"_s, u"y1 FLOAT!"_s, u"x2 FLOAT!"_s, u"y2 FLOAT!"_s };
    QTest::newRow("FileNotes") << u"FileNotes"_s
                               << QStringList { u"id INTEGER*"_s, u"author VARCHAR"_s,
                                      u"uuid CHAR[38]!"_s, u"documentId INTEGER!"_s,
                                      u"fileHash CHAR[40]!"_s, u"page INTEGER!"_s, u"x FLOAT!"_s,
                                      u"y FLOAT!"_s, u"note VARCHAR!"_s, u"modifiedTime VARCHAR!"_s,
                                      u"createdTime VARCHAR!"_s, u"unlinked BOOLEAN!"_s };
    QTest::newRow("ZoteroLastSync") << u"ZoteroLastSync"_s << QStringList { u"time INTEGER!"_s };
    QTest::newRow("DocumentZotero") << u"DocumentZotero"_s
                                    << QStringList { u"documentId INTEGER*"_s,
                                           u"zoteroID INTEGER!"_s, u"lastSyncTime INTEGER!"_s };
    QTest::newRow("Stats") << u"Stats"_s
                           << QStringList { u"Action CHAR(50)!*"_s, u"Counter INTEGER!"_s };
    // The space after "value" is needed: the column has no declared type, and tableColumns() puts
    // a space after the name even when the type is empty.
    QTest::newRow("Settings") << u"Settings"_s << QStringList { u"key VARCHAR!*"_s, u"value "_s };
    QTest::newRow("EventLog") << u"EventLog"_s
                              << QStringList { u"id INTEGER*"_s, u"type VARCHAR!"_s,
                                     u"timestamp INTEGER!"_s, u"sent BOOLEAN!"_s };
    // A star without "!" on eventId is no contradiction, since SQLite reports a key column as NOT
    // NULL only where the table declares it so.
    QTest::newRow("EventAttributes")
        << u"EventAttributes"_s
        << QStringList { u"eventId INTEGER*"_s, u"attribute VARCHAR!*"_s, u"value VARCHAR!"_s };
    QTest::newRow("FileViewStates")
        << u"FileViewStates"_s
        << QStringList { u"hash CHAR[40]*"_s, u"positionx FLOAT!"_s, u"positiony FLOAT!"_s,
               u"pagenumber INTEGER!"_s, u"zoommode INTEGER!"_s, u"zoomfactor FLOAT!"_s,
               u"rotation FLOAT!"_s };
    QTest::newRow("NotDuplicates")
        << u"NotDuplicates"_s << QStringList { u"uuid1 CHAR[64]!*"_s, u"uuid2 CHAR[64]!*"_s };
    QTest::newRow("HtmlLocalStorage")
        << u"HtmlLocalStorage"_s
        << QStringList { u"origin VARCHAR!*"_s, u"key VARCHAR!*"_s, u"value VARCHAR"_s };
    QTest::newRow("ImportHistory")
        << u"ImportHistory"_s
        << QStringList { u"path VARCHAR!*"_s, u"importCount INTEGER!"_s, u"ignore BOOLEAN!"_s };
    QTest::newRow("OAuth1AccessTokens")
        << u"OAuth1AccessTokens"_s
        << QStringList { u"token VARCHAR!"_s, u"tokenSecret VARCHAR!"_s };
}

void TestDataStoreSchema::tableColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    SqliteQuery query(m_database.get());
    QVERIFY(query.exec(u"PRAGMA table_info(%1)"_s.arg(table)));
    QStringList actual;
    while (query.next()) {
        // Of the columns table_info returns, 1 is the name, 2 the type, 3 the NOT NULL flag and 5
        // the place in the primary key, counted from 1, with 0 for none. So documentId, INTEGER,
        // 1, 1 becomes "documentId INTEGER!*". Default values (4) and the order within a key are
        // not compared.
        actual.append(u"%1 %2%3%4"_s.arg(query.value(1).toString(), query.value(2).toString(),
            query.value(3).toInt() ? u"!"_s : QString(),
            query.value(5).toInt() ? u"*"_s : QString()));
    }
    QCOMPARE(actual, columns);
}

void TestDataStoreSchema::indexesAndView()
{
    SqliteQuery query(m_database.get());
    // Sorted by name, so the order of the statements in the schema files does not matter here.
    QVERIFY(query.exec(u"SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name "
                       "NOT LIKE 'sqlite_%' ORDER BY name"_s));
    QStringList indexes;
    while (query.next())
        indexes.append(query.value(0).toString() + u':' + query.value(1).toString());
    QCOMPARE(indexes,
        (QStringList { u"DocumentContributors_DocumentIdIndex:DocumentContributors"_s,
            u"DocumentFiles_DocumentIdIndex:DocumentFiles"_s,
            u"DocumentFiles_HashIndex:DocumentFiles"_s,
            u"DocumentReferences_DocumentIdIndex:DocumentReferences"_s,
            u"DocumentReferences_ReferencedDocumentIdIndex:DocumentReferences"_s,
            u"FileHighlights_DocumentIdIndex:FileHighlights"_s,
            u"FileHighlights_FileHashIndex:FileHighlights"_s,
            u"FileNotes_DocumentIdIndex:FileNotes"_s, u"FileNotes_FileHashIndex:FileNotes"_s }));

    // Leaves out downloadRestricted, which is NOT NULL, so the insert succeeds only if the column
    // has a default. Hash 'aa' is used by documents 1 and 2 and 'bb' by document 2 alone, hence
    // aa=2 and bb=1 from the view.
    QVERIFY(query.exec(u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) "
                       "VALUES (1, 'aa', '', 'false'), (2, 'aa', '', 'false'), "
                       "(2, 'bb', '', 'false')"_s));
    QVERIFY(
        query.exec(u"SELECT hash, referenceCount FROM FileReferenceCountsView ORDER BY hash"_s));
    QStringList counts;
    while (query.next())
        counts.append(query.value(0).toString() + u'=' + query.value(1).toString());
    QCOMPARE(counts, (QStringList { u"aa=2"_s, u"bb=1"_s }));
    QCOMPARE(scalar(u"SELECT downloadRestricted FROM DocumentFiles LIMIT 1"_s).toInt(), 0);
}

void TestDataStoreSchema::eventAttributesNeedTheirEvent()
{
    SqliteQuery query(m_database.get());
    // The same insert is refused now and accepted once event 7 exists, so the missing event is the
    // one thing that can have stopped it.
    QVERIFY(!query.exec(
        u"INSERT INTO EventAttributes (eventId, attribute, value) VALUES (7, 'a', 'b')"_s));
    QVERIFY(query.exec(
        u"INSERT INTO EventLog (id, type, timestamp, sent) VALUES (7, 'Start', 0, 'false')"_s));
    QVERIFY(query.exec(
        u"INSERT INTO EventAttributes (eventId, attribute, value) VALUES (7, 'a', 'b')"_s));
}

// The whole structure a new library gets: schema files, field columns and the repair tables. A
// schema change shows here first; the recorded file then changes with it.
void TestDataStoreSchema::newLibraryHasTheRecordedStructure()
{
    QTemporaryDir directory;
    // Declared after the directory, so the store is destroyed before its files are deleted. This
    // library is separate from the one init() made.
    std::unique_ptr<LocalDataStore> store = openLibraryStore(directory);
    QVERIFY(store->isOpen());
    QVERIFY(!DataCleaner().requiresUpgradeOrRepair(store->database(), DataCleaner::RepairIfNeeded));
    // The inner query sorts the keys before group_concat joins them, which lets a single string
    // hold all the versions.
    QCOMPARE(queryCell(store.get(),
                 u"SELECT group_concat(key || '=' || value, ',') FROM "
                 u"(SELECT * FROM SchemaVersion ORDER BY key)"_s)
                 .toString(),
        u"compatibleSchemaVersion=54,lastRunSchemaVersion=65,schemaVersion=65"_s);

    SqliteQuery query(store->database());
    // Unlike the other queries, this one keeps the sqlite_ names, so SQLite's own objects belong
    // in the recorded file as well. The file has to follow this sort order, in which capitals come
    // before small letters.
    QVERIFY(query.exec(u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"_s));
    QStringList actual;
    while (query.next()) {
        QString object = u"%1 %2 %3"_s.arg(
            query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
        // SQLite stores no statement for the indexes it makes itself; such an object is a block of
        // one line.
        if (!query.value(3).isNull())
            object += u'\n' + query.value(3).toString();
        actual.append(object);
    }
    const QString recordedPath = QFINDTESTDATA("data/library-schema.txt");
    QFile recorded(recordedPath);
    // Text mode turns Windows line ends into \n, without which the split at empty lines would find
    // nothing.
    QVERIFY2(recorded.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(recordedPath));
    // One object per block: "type name table", then its statement; an empty line between.
    const QStringList expected = QString::fromUtf8(recorded.readAll()).trimmed().split(u"\n\n"_s);
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestDataStoreSchema)
#include "tst_DataStoreSchema.moc"
