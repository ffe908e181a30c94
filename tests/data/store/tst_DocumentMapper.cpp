/*
 * Runs the document mapper against a real SQLite file and checks what lands in the tables, what
 * comes back as records, and what a failed write leaves behind. Every test starts with a fresh
 * library, error counter and mapper, and a test that needs the tables calls createSchema() before
 * it writes. Data then goes in through the mapper or as plain SQL, and comes out through the
 * mapper, the library's own connection, or a second connection that sees committed rows alone.
 * Failures are provoked by temporary triggers, dropped or renamed tables and repeated uuids, then
 * judged by the return value, the number of reports and the rows left. Larger tests also read the
 * library in slices on worker threads and compare that with a read in one go.
 */
#include <common/BusyThreadPool.h>
#include <common/CountingSqlErrorHandler.h>
#include <common/EventLoopTicks.h>
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentValueComparison.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/DocumentMapper.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include <time.h>

using namespace Qt::StringLiterals;

namespace {

using Changes = QVector<QPair<int, QVariant>>;

// Tables whose rows point at a document through documentId. RemoteDocuments is not among them,
// because its rows outlive the document, as removeDocumentClearsItsRows shows. A table listed here
// is searched for rows without a document after a failed insert, and gets a data row in the failed
// removal test, which then needs a row for it too.
const QStringList ListTables { u"DocumentContributors"_s, u"DocumentFiles"_s, u"DocumentFolders"_s,
    u"DocumentKeywords"_s, u"DocumentTags"_s, u"DocumentUrls"_s, u"DocumentZotero"_s };

// Fails the statement from the second row a document gets in the table on: the first is
// already written when the failure comes.
QString failSecondRowTrigger(const QString &table)
{
    // A TEMP trigger belongs to the connection that makes it and is not written to the library
    // file. RAISE(ABORT) undoes the running statement but leaves an open transaction open, so
    // undoing the rows written earlier is left to the mapper. Both %1 markers are filled by the
    // one arg() call.
    return u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 WHEN (SELECT COUNT(*) FROM %1 "
           "WHERE documentId = NEW.documentId) >= 1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s
               .arg(table);
}

// Gives a braced list the exact type QList<QStringList>, which QVariant::fromValue() needs to
// store it as the people fields expect. The parentheses of the call also keep the commas of the
// list from splitting the arguments of QCOMPARE.
QList<QStringList> people(const QList<QStringList> &list)
{
    return list;
}

} // namespace

// The private slots are what Qt Test runs, in the order declared; a slot ending in _data supplies
// the rows for the slot of the same name. The helpers stand outside that section, since as slots
// there they would be taken for tests.
class TestDocumentMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newFileGetsFieldColumnsOnce();
    void olderFileGainsMissingColumns();
    void columnNames_data();
    void columnNames();
    void newDocumentRoundTrip();
    void localTimesStoredAsTheirInstants();
    void savedFieldRoundTrip_data();
    void savedFieldRoundTrip();
    void emptyNewDocumentStoresDefaults();
    void documentWithoutTitleReadsWithoutOne_data();
    void documentWithoutTitleReadsWithoutOne();
    void oldStyleUrlRowsRead();
    void unknownEnumTextLoadsWithDefault_data();
    void unknownEnumTextLoadsWithDefault();
    void contributorRowsRead();
    void filesRead();
    void recurringTextsReadOnceAndEditedApart();
    void wholeLibraryReadInSlices();
    void smallLibraryReadLaterOnAWorker_data();
    void smallLibraryReadLaterOnAWorker();
    void failedInsertHandsBackNoId();
    void failedFieldSaveReachesErrorHandler();
    void listReplacementRunsInOneTransaction();
    void idBelowOneStopsTheBatch();
    void editorsReplaceOnlyEditors();
    void modifiedSince();
    void removeDocumentClearsItsRows();
    void syncRowsRoundTrip();
    void unknownSyncStatusLoadsWithDefault();
    void folderLinks();
    void failedListRowStoresNothingOfTheDocument_data();
    void failedListRowStoresNothingOfTheDocument();
    void failedListReplacementKeepsTheOldList_data();
    void failedListReplacementKeepsTheOldList();
    void failedRemovalKeepsEveryRow_data();
    void failedRemovalKeepsEveryRow();
    void failedSingleWriteIsReported_data();
    void failedSingleWriteIsReported();

private:
    void createSchema(bool withFieldColumns = true);
    // First column of the first row, read through the library's own connection, so rows of a
    // transaction still open are seen too.
    QVariant scalar(const QString &text) const;
    // Read through a connection of its own: only what is committed to the file.
    QVariant committed(const QString &text) const;
    // Loads the whole library and picks one document from it; null when the id is not there.
    Document::Pointer readBack(int id);
    static Document::Pointer fullDocument();
    static void compareFields(const Document::Pointer &expected, const Document::Pointer &actual);

    // The mapper is built from plain pointers to the other two objects, so it stands last: members
    // are destroyed in reverse order, and it goes before what it points to.
    std::unique_ptr<SchemaDatabase> m_library;
    std::unique_ptr<CountingSqlErrorHandler> m_errors;
    std::unique_ptr<DocumentMapper> m_mapper;
};

void TestDocumentMapper::initTestCase()
{
    // Sends QStandardPaths to its test locations, so nothing looked up through it during the run
    // falls into the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentMapper::init()
{
    // Qt Test calls this before every test function and again for every data row, so a trigger, a
    // dropped table or a changed title from one row cannot reach the next. The schema files alone
    // give Documents two columns; the other columns come from createSchema().
    m_library = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    m_errors = std::make_unique<CountingSqlErrorHandler>();
    m_mapper = std::make_unique<DocumentMapper>(m_library->database(), m_errors.get());
}

void TestDocumentMapper::cleanup()
{
    // Same order as the reverse of init(): the mapper goes first, while the database and error
    // handler it was given still exist.
    m_mapper.reset();
    m_errors.reset();
    m_library.reset();
}

// What a store adds to a new library: the synchronising store's tables and the field columns.
void TestDocumentMapper::createSchema(bool withFieldColumns)
{
    // A check that fails in a helper marks the test as failed but returns from the helper alone;
    // the calling test goes on.
    QVERIFY(createSyncTables(m_library->database()));
    if (withFieldColumns)
        DocumentMapper::populateDocumentsTable(m_library->database());
}

QVariant TestDocumentMapper::scalar(const QString &text) const
{
    SqliteQuery query(m_library->database());
    // A failed statement, a result without rows and a stored NULL all end as an invalid QVariant,
    // which reads as 0 or as an empty text. COUNT(*) gives a row even for an empty table, so there
    // an invalid value means that the statement failed.
    if (!query.exec(text) || !query.next())
        return {};
    return query.value(0);
}

QVariant TestDocumentMapper::committed(const QString &text) const
{
    // Opened for each call and closed at the end of it, so each call sees the file as it is then.
    // The query is declared after the connection and is therefore destroyed before it.
    SqliteDatabase reader;
    if (!reader.open(m_library->filePath(), SqliteDatabase::ReadOnly))
        return {};
    SqliteQuery query(&reader);
    if (!query.exec(text) || !query.next())
        return {};
    return query.value(0);
}

Document::Pointer TestDocumentMapper::readBack(int id)
{
    // Each call takes the full reading path, with the lists of all documents, and not a lookup of
    // one row. A row that disturbs the loading of its neighbours therefore shows up here as well.
    const QList<Document::Pointer> documents = m_mapper->fetchAllDocuments();
    for (const Document::Pointer &document : documents) {
        if (document->id() == id)
            return document;
    }
    return {};
}

Document::Pointer TestDocumentMapper::fullDocument()
{
    // Gets a new uuid with each call, so a test can save several of these records although the
    // uuid column takes no repeats.
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::ConfirmedField, true);
    document->setFieldValue(Document::FavouriteField, true);
    document->setFieldValue(Document::ReadField, false);
    document->setType(Document::JournalArticle);
    // Letters and a dash outside ASCII show whether text keeps its encoding on the way to the file
    // and back.
    document->setFieldValue(Document::AbstractField, u"Über Wachstum – and form"_s);
    document->setFieldValue(
        Document::AddedField, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    document->setFieldValue(
        Document::ModifiedField, QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    document->setFieldValue(Document::ImporterField, Document::BibTeXImporter);
    document->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setFieldValue(Document::DayField, 17);
    document->setFieldValue(Document::MonthField, 11);
    document->setYear(1917);
    // 4294967301 is 2^32 + 5: cut to 32 bits it would come back as 5.
    document->setPmid(Q_UINT64_C(4294967301));
    // The quote and the statement behind it would end the SQL text if the value were pasted into
    // it. It has to come back unchanged as plain text.
    document->setFieldValue(Document::DoiField, u"10.1000/xyz'); DROP TABLE Documents;--"_s);
    // Given out of order; the record sorts them, so both the expected and the loaded document hold
    // biology before morphology. Two entries are also what a trigger that refuses the second row
    // needs.
    document->setKeywords({ u"morphology"_s, u"biology"_s });
    document->setTags({ u"classic"_s });
    // The first address mixes a letter outside ASCII, a space and an encoded slash. Turning %2F
    // into a plain slash, or encoding it twice, would make it a different address.
    document->setUrls(
        { QUrl(u"https://example.org/ä b?q=1&r=%2F"_s), QUrl(u"http://example.com/"_s) });
    // Each inner list is one person, with the last name at the end and the first names before it.
    // Plato has one part and so a last name alone, and D'Arcy brings a quote into the names.
    document->setAuthors({ { u"D'Arcy"_s, u"Wentworth"_s, u"Thompson"_s }, { u"Plato"_s },
        { u"Ann"_s, u"Smith"_s } });
    // The editor goes into the same table as the authors, told apart by the kind of contribution,
    // so a mix-up of the two would show in either field.
    document->setFieldValue(
        Document::EditorsField, QVariant::fromValue(people({ { u"Jo"_s, u"Editor"_s } })));
    return document;
}

// Compares two records field by field and names the first field that differs. Like other checks in
// a helper, a failure ends this function and not the test that called it.
void TestDocumentMapper::compareFields(
    const Document::Pointer &expected, const Document::Pointer &actual)
{
    // readBack() gives null for a document it did not find; stopping here keeps the lines below
    // from using it.
    QVERIFY(actual);
    // The union of both sides' fields is compared. Going by the expected fields alone would miss a
    // field that the loaded record has in addition, and going by the loaded ones would miss a
    // field that was lost.
    QSet<Document::Field> fields;
    const QList<Document::Field> expectedFields = expected->fields().keys();
    const QList<Document::Field> actualFields = actual->fields().keys();
    for (Document::Field field : expectedFields)
        fields.insert(field);
    for (Document::Field field : actualFields)
        fields.insert(field);
    for (Document::Field field : std::as_const(fields)) {
        const QVariant a = expected->fieldValue<QVariant>(field);
        const QVariant b = actual->fieldValue<QVariant>(field);
        QVERIFY2(Quillery::valueEquals(a, b),
            qPrintable(
                u"%1: %2 != %3"_s.arg(Document::nameFromField(field), a.toString(), b.toString())));
    }
}

void TestDocumentMapper::newFileGetsFieldColumnsOnce()
{
    // Without the field columns Documents has two columns, the id and the uuid.
    createSchema(false);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM pragma_table_info('Documents')"_s).toInt(), 2);
    m_library->traceStatements();
    DocumentMapper::populateDocumentsTable(m_library->database());
    // The mapper has 70 scalar fields, one of which is the uuid that the schema already holds, so
    // 69 columns are added and 2 + 69 gives the 71 below. A new scalar field changes these
    // numbers, the 72 of the older file and the 70 in columnNames().
    QCOMPARE(m_library->takeStatements().filter(u"ALTER TABLE Documents ADD"_s).size(), 69);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM pragma_table_info('Documents')"_s).toInt(), 71);
    // A second run finds the columns in place and must not alter the table again. The statements
    // of the first run were taken out of the trace above, so what is filtered next comes from this
    // run.
    DocumentMapper::populateDocumentsTable(m_library->database());
    QVERIFY(m_library->takeStatements().filter(u"ALTER TABLE"_s).isEmpty());
}

void TestDocumentMapper::olderFileGainsMissingColumns()
{
    // Puts an older form of the table in place before createSchema() runs, so that the column
    // check meets a table that has some of the columns and a row in it.
    QVERIFY(m_library->exec(u"DROP TABLE Documents"_s));
    QVERIFY(m_library->exec(u"CREATE TABLE Documents (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "uuid VARCHAR NOT NULL UNIQUE, title VARCHAR, read INT, "
                            "legacyRating INT)"_s));
    // The text 'true' goes into a column declared INT. SQLite keeps a text that is no number as
    // text in such a column, and this is also how the mapper stores its booleans.
    QVERIFY(m_library->exec(u"INSERT INTO Documents (uuid, title, read, legacyRating) VALUES "
                            "('{00000000-0000-0000-0000-000000000001}', 'Old', 'true', 5)"_s));
    createSchema();
    // The old table has 5 columns. Of the 70 scalar fields it already holds uuid, title and read,
    // so 67 are added and 5 + 67 gives 72; legacyRating is unknown to the mapper and stays.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM pragma_table_info('Documents')"_s).toInt(), 72);

    const Document::Pointer document = readBack(1);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Old"_s);
    QCOMPARE(document->fieldValue<bool>(Document::ReadField), true);
    // The row is older than these columns and has nothing stored in them. Such a field is left out
    // of the record altogether, and does not appear as year 0 or as a date in 1970.
    QVERIFY(!document->fields().contains(Document::YearField));
    QVERIFY(!document->fields().contains(Document::ModifiedField));

    // Id 1 belongs to the old row, so a successful insert must give a higher one. The value 0
    // would mean that the insert failed.
    QVERIFY(m_mapper->saveNewDocument(Document::create()) > 1);
    QVERIFY(m_errors->reports.isEmpty());
    QCOMPARE(scalar(u"SELECT legacyRating FROM Documents WHERE id = 1"_s).toInt(), 5);
}

// An empty column name stands for a field without a column in Documents. People and addresses have
// tables of their own, while the user and the external sort order are not stored as scalar fields.
void TestDocumentMapper::columnNames_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("declaredType");
    QTest::newRow("text") << Document::TitleField << u"title"_s << u"VARCHAR"_s;
    QTest::newRow("bool") << Document::DeletionPendingField << u"deletionPending"_s << u"INT"_s;
    QTest::newRow("long name") << Document::HideFromQuilleryWebIndexField
                               << u"hideFromQuilleryWebIndex"_s << u"INT"_s;
    QTest::newRow("date") << Document::AddedField << u"added"_s << u"INT"_s;
    QTest::newRow("int") << Document::YearField << u"year"_s << u"INT"_s;
    // SQLite treats INT and BIGINT alike, as 64-bit integers, so this row is about the declared
    // type and not about the range a value may have.
    QTest::newRow("64-bit") << Document::PmidField << u"pmid"_s << u"BIGINT"_s;
    QTest::newRow("type") << Document::TypeField << u"type"_s << u"VARCHAR"_s;
    QTest::newRow("privacy") << Document::PrivacyField << u"privacy"_s << u"VARCHAR"_s;
    QTest::newRow("uuid from the schema") << Document::UuidField << u"uuid"_s << u"VARCHAR"_s;
    QTest::newRow("people") << Document::AuthorsField << QString() << QString();
    QTest::newRow("urls") << Document::UrlsField << QString() << QString();
    QTest::newRow("user field") << Document::UserField << QString() << QString();
    QTest::newRow("sort order") << Document::ExternalSortOrderField << QString() << QString();
    QTest::newRow("bookkeeping after the last field")
        << Document::BibtexNoteField << u"bibtexNote"_s << u"VARCHAR"_s;
}

void TestDocumentMapper::columnNames()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, column);
    QFETCH(QString, declaredType);
    QCOMPARE(DocumentMapper::fieldColumnName(field), column);
    // Holds for each row, including those without a column, because the number does not depend on
    // the field under test.
    QCOMPARE(DocumentMapper::scalarFields().size(), 70);
    // Nothing to look up in the table for such a field, so the schema is not even built.
    if (column.isEmpty())
        return;
    createSchema();
    QCOMPARE(
        scalar(u"SELECT type FROM pragma_table_info('Documents') WHERE name = '%1'"_s.arg(column))
            .toString(),
        declaredType);
}

void TestDocumentMapper::newDocumentRoundTrip()
{
    createSchema();
    const Document::Pointer document = fullDocument();
    const int id = m_mapper->saveNewDocument(document);
    QVERIFY(id > 0);
    QVERIFY(m_errors->reports.isEmpty());
    // The new id is handed back by the call alone; the caller's record keeps id 0.
    QCOMPARE(document->id(), 0);
    compareFields(document, readBack(id));

    // compareFields() would also pass if writing and reading shared the same mistake. The stored
    // texts are therefore checked directly; the table has one row, so no WHERE is needed.
    QCOMPARE(scalar(u"SELECT type FROM Documents"_s).toString(), u"JournalArticle"_s);
    QCOMPARE(scalar(u"SELECT importer FROM Documents"_s).toString(), u"BibTeXImporter"_s);
    QCOMPARE(scalar(u"SELECT privacy FROM Documents"_s).toString(), u"PublishedDocument"_s);
    QCOMPARE(scalar(u"SELECT confirmed FROM Documents"_s).toString(), u"true"_s);
    // 4 March 2021, 05:06:07 UTC in seconds: 1614816000 for midnight plus 18367 for the time of
    // day.
    QCOMPARE(scalar(u"SELECT added FROM Documents"_s).toLongLong(), 1614834367);
    // The row ids follow the order of the authors in the record, and contributorRowsRead shows
    // that reading goes by them. The filter keeps the editor out of the joined names.
    QCOMPARE(scalar(u"SELECT group_concat(lastName) FROM (SELECT lastName FROM "
                    "DocumentContributors WHERE contribution = 'DocumentAuthor' ORDER BY id)"_s)
                 .toString(),
        u"Thompson,Plato,Smith"_s);
    QCOMPARE(scalar(u"SELECT firstNames FROM DocumentContributors WHERE lastName = 'Plato'"_s)
                 .toString(),
        QString());
}

// Local times around a clock change, each the added and the modified time of a document, in
// turns: the hour the clocks go back twice with its two instants, a time the clocks skip, and
// the same instant in UTC.
void TestDocumentMapper::localTimesStoredAsTheirInstants()
{
    if (!QFile::exists(u"/usr/share/zoneinfo/Europe/Berlin"_s))
        QSKIP("no zone file for Europe/Berlin");
    // The zone is a setting of the whole process. Both the value and whether there was one are
    // kept, since an empty TZ and a missing TZ mean different things.
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // Runs however the function is left, including the return inside a failed check, so later
    // tests do not run in Berlin time. It is declared after the values it restores and so runs
    // while they still exist.
    const auto restoreZone = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        // The C library takes up a changed TZ when tzset() is called, so the call is needed after
        // restoring as well as after setting.
        tzset();
    });
    createSchema();
    // 02:30 on 25 October 2026, summer time and then winter time.
    const QDateTime summer = QDateTime::fromSecsSinceEpoch(1792888200, Qt::LocalTime);
    const QDateTime winter = QDateTime::fromSecsSinceEpoch(1792891800, Qt::LocalTime);
    // The two instants are an hour apart, 00:30 and 01:30 UTC, yet show the same date and time on
    // the clock. A conversion that looks at the date and time alone would store one number for
    // both.
    QCOMPARE(summer.time(), winter.time());
    QCOMPARE(summer.date(), winter.date());
    // On this day the clocks in Berlin go from 02:00 straight to 03:00, so 02:30 does not occur,
    // while 03:30 is 01:30 UTC.
    const QDateTime skipped(QDate(2026, 3, 29), QTime(2, 30));
    const QDateTime afterSkip(QDate(2026, 3, 29), QTime(3, 30));
    // Equal and different times follow each other in mixed order, so a result carried over from
    // the row before, or kept under the clock time alone, gives a wrong number somewhere. The UTC
    // entry is the summer instant in another notation and must store the same number.
    const QList<QDateTime> times { summer, winter, summer, summer, winter, skipped, afterSkip,
        QDateTime(QDate(2026, 3, 29), QTime(3, 30)), skipped,
        QDateTime::fromSecsSinceEpoch(1792888200, QTimeZone::utc()), winter };
    for (const QDateTime &time : times) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::AddedField, time);
        // The same time goes into two columns, so within a row the second conversion directly
        // follows an equal one.
        document->setFieldValue(Document::ModifiedField, time);
        QVERIFY(m_mapper->saveNewDocument(document) > 0);
    }
    SqliteQuery query(m_library->database());
    QVERIFY(query.exec(u"SELECT added, modified FROM Documents ORDER BY id"_s));
    // Ids rise with each insert, so the rows sorted by id line up with the list.
    for (const QDateTime &time : times) {
        // A time the clocks skip is no time: stored as none.
        const qint64 seconds = time.isValid() ? time.toSecsSinceEpoch() : 0;
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toLongLong(), seconds);
        QCOMPARE(query.value(1).toLongLong(), seconds);
    }
    // No row beyond the ones saved.
    QVERIFY(!query.next());
    // The loop takes its expected numbers from the same QDateTime objects it saved. These fixed
    // numbers tie them down; the last one, built from a date and a time, comes out right only when
    // the Berlin zone is in effect.
    QCOMPARE(times.at(0).toSecsSinceEpoch(), 1792888200);
    QCOMPARE(times.at(1).toSecsSinceEpoch(), 1792891800);
    QCOMPARE(afterSkip.toSecsSinceEpoch(), 1774747800);
}

// Carries a field and its new value through one test column. Q_DECLARE_METATYPE makes the type
// known to QVariant, which holds the test data, and has to stand before its first use there.
struct FieldChange
{
    Document::Field field;
    QVariant value;
};
Q_DECLARE_METATYPE(FieldChange)

void TestDocumentMapper::savedFieldRoundTrip_data()
{
    QTest::addColumn<FieldChange>("change");
    const QDateTime time(QDate(2023, 6, 7), QTime(8, 9, 10), QTimeZone::utc());
    // fullDocument() has this field set to true, so the read back value shows that the column was
    // really overwritten.
    QTest::newRow("bool") << FieldChange { Document::FavouriteField, false };
    QTest::newRow("date") << FieldChange { Document::ModifiedField, time };
    QTest::newRow("type") << FieldChange { Document::TypeField,
        QVariant::fromValue(Document::Thesis) };
    QTest::newRow("importer") << FieldChange { Document::ImporterField,
        QVariant::fromValue(Document::RisImporter) };
    QTest::newRow("privacy") << FieldChange { Document::PrivacyField,
        QVariant::fromValue(Document::NormalDocument) };
    QTest::newRow("text") << FieldChange { Document::TitleField, u"Ĉu 'quoted'?"_s };
    // The QChar(0) sits in the middle of the text. Code that takes a text to end at the first zero
    // would bring back "before" alone.
    QTest::newRow("title holding a NUL")
        << FieldChange { Document::TitleField, QString(u"before"_s + QChar(0) + u"after"_s) };
    QTest::newRow("note holding a NUL") << FieldChange { Document::NoteField,
        QString(u"<m:note>a"_s + QChar(0) + u"b</m:note>"_s) };
    QTest::newRow("int") << FieldChange { Document::YearField, 2001 };
    // 9000000000 lies above the unsigned 32-bit limit of 4294967295.
    QTest::newRow("64-bit") << FieldChange { Document::PmidField,
        QVariant::fromValue(Q_UINT64_C(9000000000)) };
    // "a" comes twice on purpose: the record loaded afterwards must hold it once.
    QTest::newRow("keywords") << FieldChange { Document::KeywordsField,
        QStringList { u"a"_s, u"b"_s, u"a"_s } };
    // The document has keywords before the change, so an empty list has to clear the old rows and
    // add none.
    QTest::newRow("no keywords") << FieldChange { Document::KeywordsField, QStringList() };
    QTest::newRow("tags") << FieldChange { Document::TagsField, QStringList { u"x y"_s } };
    QTest::newRow("urls") << FieldChange { Document::UrlsField,
        QVariant::fromValue(
            QList<QUrl> { QUrl(u"https://example.net/ü?x=%25"_s), QUrl(u"ftp://host/file"_s) }) };
    // One person with several first names and one with a last name alone, the two forms a stored
    // name can take.
    QTest::newRow("authors") << FieldChange { Document::AuthorsField,
        QVariant::fromValue(people({ { u"Mary"_s, u"Jane"_s, u"Doe"_s }, { u"Solo"_s } })) };
    // The document never had producers: clearing nothing and adding nothing must still count as a
    // success.
    QTest::newRow("no producers") << FieldChange { Document::ProducersField,
        QVariant::fromValue(QList<QStringList>()) };
    QTest::newRow("bookkeeping after the last field")
        << FieldChange { Document::BibtexNoteField, u"In press"_s };
}

void TestDocumentMapper::savedFieldRoundTrip()
{
    QFETCH(FieldChange, change);
    createSchema();
    // The record is changed in memory in the same way as the file, while the mapper is told about
    // one field. Comparing all fields afterwards also shows that saving this one left the others
    // alone.
    const Document::Pointer document = fullDocument();
    const int id = m_mapper->saveNewDocument(document);
    QVERIFY(id > 0);
    // The record keeps keywords and tags sorted and without repeats.
    if (change.field == Document::KeywordsField)
        document->setKeywords(change.value.toStringList());
    else
        document->setFieldValue(change.field, change.value);
    // saveField() returns the ids it could not save, so an empty list means that everything was
    // stored.
    QVERIFY(m_mapper->saveField(change.field, Changes { { id, change.value } }).isEmpty());
    QVERIFY(m_errors->reports.isEmpty());
    compareFields(document, readBack(id));
}

void TestDocumentMapper::emptyNewDocumentStoresDefaults()
{
    createSchema();
    const int id = m_mapper->saveNewDocument(Document::create());
    QVERIFY(id > 0);
    QCOMPARE(scalar(u"SELECT added FROM Documents"_s).toLongLong(), 0);
    QCOMPARE(scalar(u"SELECT importer FROM Documents"_s).toString(), u"UnknownImporter"_s);
    // An invalid value clears the column instead of writing a number. scalar() then gives an
    // invalid QVariant, and the field is missing from the loaded record.
    QVERIFY(m_mapper->saveField(Document::AddedField, Changes { { id, QVariant() } }).isEmpty());
    QVERIFY(!scalar(u"SELECT added FROM Documents"_s).isValid());
    QVERIFY(!readBack(id)->fields().contains(Document::AddedField));
}

void TestDocumentMapper::documentWithoutTitleReadsWithoutOne_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("title");
    // The first text is a piece of SQL pasted into the UPDATE, which is why the quotes belong to
    // it. An empty second text means that the loaded record must not have the title field at all.
    QTest::newRow("null") << u"NULL"_s << QString();
    QTest::newRow("empty") << u"''"_s << QString();
    QTest::newRow("blank") << u"'  '"_s << QString();
    // Older versions stored the placeholder of a new record; it reads back as it was stored.
    QTest::newRow("placeholder of older versions") << u"'No Title'"_s << u"No Title"_s;
}

void TestDocumentMapper::documentWithoutTitleReadsWithoutOne()
{
    QFETCH(QString, stored);
    QFETCH(QString, title);
    createSchema();
    // A new record stores no title of its own.
    const Document::Pointer document = Document::create();
    const int id = m_mapper->saveNewDocument(document);
    QVERIFY(id > 0);
    // COALESCE lets a NULL and an empty text pass alike; either means that no title was stored.
    QCOMPARE(scalar(u"SELECT COALESCE(title, '') FROM Documents"_s).toString(), QString());
    // The UPDATE needs no WHERE, as the saved document is the only row.
    QVERIFY(m_library->exec(u"UPDATE Documents SET title = %1"_s.arg(stored)));
    const Document::Pointer read = readBack(id);
    QVERIFY(read);
    // Asking for the value would not tell a missing title from an empty one, since both read as an
    // empty text, so the presence of the field is checked on its own.
    QCOMPARE(read->fields().contains(Document::TitleField), !title.isEmpty());
    QCOMPARE(read->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(read->uuid(), document->uuid());
}

void TestDocumentMapper::oldStyleUrlRowsRead()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid) VALUES (5, 'u5')"_s));
    // Plain text rows beside an encoded one: every form must read.
    QVERIFY(m_library->exec(
        u"INSERT INTO DocumentUrls (documentId, position, url) VALUES "
        "(5, 2, 'https://example.org/ä b'), (5, 0, X'687474703A2F2F612E6F72672F25433325413474'),"
        "(5, 1, 'http://b.org/')"_s));
    // The rows go in with the positions 2, 0 and 1 and are expected as 0, 1 and 2: the position
    // column sets the order, not the order of insertion.
    const QList<QUrl> expected { QUrl(u"http://a.org/ät"_s), QUrl(u"http://b.org/"_s),
        QUrl(u"https://example.org/ä b"_s) };
    QCOMPARE(readBack(5)->urls(), expected);
}

void TestDocumentMapper::unknownEnumTextLoadsWithDefault_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("expected");
    // The first three rows hold a text that names no value and expect the default of the field.
    // The last two hold a known name in another case and expect that value, so names are matched
    // without regard to case.
    QTest::newRow("privacy") << u"privacy"_s << u"Secret"_s << Document::PrivacyField
                             << QVariant::fromValue(Document::NormalDocument);
    QTest::newRow("importer") << u"importer"_s << u"Fax"_s << Document::ImporterField
                              << QVariant::fromValue(Document::UnknownImporter);
    QTest::newRow("type") << u"type"_s << u"Scroll"_s << Document::TypeField
                          << QVariant::fromValue(Document::Generic);
    QTest::newRow("importer in lower case")
        << u"importer"_s << u"bibteximporter"_s << Document::ImporterField
        << QVariant::fromValue(Document::BibTeXImporter);
    QTest::newRow("privacy in upper case")
        << u"privacy"_s << u"PUBLISHEDDOCUMENT"_s << Document::PrivacyField
        << QVariant::fromValue(Document::PublishedDocument);
}

void TestDocumentMapper::unknownEnumTextLoadsWithDefault()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(Document::Field, field);
    QFETCH(QVariant, expected);
    createSchema();
    // Documents 1 and 3 stand on either side of the one with the odd text. If loading stopped or
    // dropped a row there, the count of 3 below would not be reached.
    QVERIFY(
        m_library->exec(u"INSERT INTO Documents (id, uuid, title) VALUES (1, 'u1', 'Before')"_s));
    QVERIFY(m_library->exec(
        u"INSERT INTO Documents (id, uuid, %1) VALUES (2, 'u2', '%2')"_s.arg(column, text)));
    QVERIFY(
        m_library->exec(u"INSERT INTO Documents (id, uuid, title) VALUES (3, 'u3', 'After')"_s));
    QCOMPARE(m_mapper->fetchAllDocuments().size(), 3);
    const QVariant value = readBack(2)->fieldValue<QVariant>(field);
    // The type is compared first, because toInt() alone would also accept a plain number or a
    // value of another enum with the same number.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value.toInt(), expected.toInt());
}

void TestDocumentMapper::contributorRowsRead()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid) VALUES (1, 'u1')"_s));
    // The row ids are out of order, and some rows are odd on purpose: a NULL first name, two
    // spaces between first names, a contribution in the wrong case, a repeated person and a
    // document that does not exist.
    QVERIFY(m_library->exec(
        u"INSERT INTO DocumentContributors (id, documentId, contribution, firstNames, lastName) "
        "VALUES (3, 1, 'DocumentAuthor', 'Ann  Marie', 'Second'), "
        "(1, 1, 'DocumentAuthor', NULL, 'First'), "
        "(2, 1, 'documentauthor', 'X', 'WrongCase'), "
        "(4, 1, 'DocumentAuthor', 'Same', 'Name'), (5, 1, 'DocumentAuthor', 'Same', 'Name'), "
        "(6, 9, 'DocumentAuthor', 'No', 'Document'), "
        "(7, 1, 'DocumentTranslator', 'T', 'Lator')"_s));
    const Document::Pointer document = readBack(1);
    // Authors come in the order of the row ids 1, 3, 4, 5. Row 2 is left out because
    // contributions, unlike the enum texts, are matched with their case. The double space gives no
    // empty name part, NULL gives no first name, and the repeated person stays twice.
    QCOMPARE(document->authors(),
        people({ { u"First"_s }, { u"Ann"_s, u"Marie"_s, u"Second"_s }, { u"Same"_s, u"Name"_s },
            { u"Same"_s, u"Name"_s } }));
    QCOMPARE(document->fieldValue<QList<QStringList>>(Document::TranslatorsField),
        people({ { u"T"_s, u"Lator"_s } }));
}

void TestDocumentMapper::filesRead()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid) VALUES (1, 'u1')"_s));
    const QString hash(40, u'a');
    const QString orphan(40, u'b');
    // Joined with + because the %20 in the address has the form of a place marker of arg().
    QVERIFY(m_library->exec(u"INSERT INTO Files (hash, localUrl) VALUES ('"_s + hash
        + u"', 'file:///tmp/a%20b.pdf')"_s));
    // Three links, of which one may come back: the second has a hash without a row in Files, and
    // the third belongs to document 0, which does not exist.
    QVERIFY(m_library->exec(u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) "
                            "VALUES (1, '%1', 'https://files.example/x', 'true'), "
                            "(1, '%2', '', 'false'), (0, '%1', '', 'false')"_s.arg(hash, orphan)));
    const QList<DocumentFile> files = readBack(1)->files();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), hash);
    // The stored text is an encoded address, so a%20b.pdf becomes a file name with a space.
    QCOMPARE(files.first().localFile(), QUrl::fromLocalFile(u"/tmp/a b.pdf"_s));
    QCOMPARE(files.first().remoteFile(), QUrl(u"https://files.example/x"_s));
    QVERIFY(files.first().isUnlinked());
    QVERIFY(!files.first().isDownloadRestricted());

    // A file without a remote link holds a null link: no parsed parts of an empty text.
    const QString local(40, u'c');
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid) VALUES (2, 'u2')"_s));
    QVERIFY(m_library->exec(
        u"INSERT INTO Files (hash, localUrl) VALUES ('"_s + local + u"', 'file:///tmp/c.pdf')"_s));
    QVERIFY(m_library->exec(u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) "
                            "VALUES (2, '%1', '', 'false')"_s.arg(local)));
    const QList<DocumentFile> localOnly = readBack(2)->files();
    QCOMPARE(localOnly.size(), 1);
    QCOMPARE(localOnly.first().localFile(), QUrl::fromLocalFile(u"/tmp/c.pdf"_s));
    // QUrl() equals any empty address, so the comparison alone cannot tell whether parts were set
    // up for it; the pointer can. data_ptr() is not const, which is why the link is copied into a
    // variable first.
    QUrl remote = localOnly.first().remoteFile();
    QCOMPARE(remote, QUrl());
    QVERIFY(remote.data_ptr() == nullptr);
}

void TestDocumentMapper::recurringTextsReadOnceAndEditedApart()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid, title, publication) VALUES "
                            "(1, 'u1', 'One', 'Journal of Form'), (2, 'u2', 'Two', "
                            "'Journal of Form')"_s));
    // Both documents have the same three keywords, inserted in different orders, so the lists can
    // only agree if reading sorts them. Upper case comes before lower case: A, a, b.
    QVERIFY(m_library->exec(u"INSERT INTO DocumentKeywords (documentId, keyword) VALUES "
                            "(1, 'b'), (1, 'a'), (1, 'A'), (2, 'a'), (2, 'b'), (2, 'A')"_s));
    QVERIFY(m_library->exec(u"INSERT INTO DocumentTags (documentId, tag) VALUES (1, 'read'), "
                            "(2, 'read')"_s));
    QVERIFY(m_library->exec(
        u"INSERT INTO DocumentContributors (id, documentId, contribution, firstNames, lastName) "
        "VALUES (1, 1, 'DocumentAuthor', 'Ann Marie', 'Smith'), "
        "(2, 2, 'DocumentAuthor', 'Ann Marie', 'Smith'), (3, 2, 'DocumentEditor', 'Ann', "
        "'Jones')"_s));
    Document::Pointer one;
    Document::Pointer two;
    const QList<Document::Pointer> documents = m_mapper->fetchAllDocuments();
    for (const Document::Pointer &document : documents)
        (document->id() == 1 ? one : two) = document;
    QCOMPARE(documents.size(), 2);
    // The loop above sends each document that is not 1 to the second pointer; with two documents
    // in the list, this makes sure that both were filled.
    QVERIFY(one && two);

    // Read right, in the order the setters keep, and held once for both documents.
    const QStringList keywords = { u"A"_s, u"a"_s, u"b"_s };
    QCOMPARE(one->keywords(), keywords);
    QCOMPARE(two->keywords(), keywords);
    QCOMPARE(one->tags(), QStringList{ u"read"_s });
    const QList<QStringList> smith = people({ { u"Ann"_s, u"Marie"_s, u"Smith"_s } });
    QCOMPARE(one->authors(), smith);
    QCOMPARE(two->authors(), smith);
    QCOMPARE(two->fieldValue<QList<QStringList>>(Document::EditorsField),
        people({ { u"Ann"_s, u"Jones"_s } }));
    const auto publication = [](const Document::Pointer &document) {
        return document->fieldValue<QString>(Document::PublicationField);
    };
    QCOMPARE(publication(one), u"Journal of Form"_s);
    // Qt texts and lists share their data until one of them is changed. Equal addresses therefore
    // mean that the text is held in memory once, which a comparison of the values could not show.
    QVERIFY(publication(one).constData() == publication(two).constData());
    QVERIFY(one->keywords().constFirst().constData() == two->keywords().constFirst().constData());
    QVERIFY(one->tags().constFirst().constData() == two->tags().constFirst().constData());
    // Here the address is that of the list of name parts, so the person as a whole is shared and
    // not just the single names.
    QVERIFY(one->authors().constFirst().constData() == two->authors().constFirst().constData());
    // Within one person too: "Ann" of the editor is the author's.
    QVERIFY(two->fieldValue<QList<QStringList>>(Document::EditorsField)
                .constFirst()
                .constFirst()
                .constData()
        == one->authors().constFirst().constFirst().constData());

    // An edit of one document leaves the other's values alone.
    one->setKeywords({ u"changed"_s });
    one->setFieldValue(Document::PublicationField, u"Other Journal"_s);
    // The copy shares its data with both documents until the next line writes to it. Writing
    // through first() detaches the outer list and then the person, and setAuthors() gives the
    // result to one document.
    QList<QStringList> edited = one->authors();
    edited.first().first() = u"Anne"_s;
    one->setAuthors(edited);
    QCOMPARE(two->keywords(), keywords);
    QCOMPARE(publication(two), u"Journal of Form"_s);
    QCOMPARE(two->authors(), smith);
    QCOMPARE(one->authors(), people({ { u"Anne"_s, u"Marie"_s, u"Smith"_s } }));
}

void TestDocumentMapper::wholeLibraryReadInSlices()
{
    // With a single processor there is nothing to compare: the slices would not be used and the
    // checks below would not test them.
    if (QThread::idealThreadCount() < 2)
        QSKIP("One processor: the library is read on one connection");
    createSchema();
    QList<int> ids;
    // Title, keyword and author carry the number of the document, so a list row that is joined to
    // the wrong document shows. Nine documents also do not divide evenly into slices of two.
    for (int i = 0; i < 9; ++i) {
        const Document::Pointer document = fullDocument();
        document->setFieldValue(Document::TitleField, u"Title %1"_s.arg(i));
        document->setKeywords({ u"keyword %1"_s.arg(i) });
        document->setAuthors({ { u"Author"_s, QString::number(i) } });
        ids.append(m_mapper->saveNewDocument(document));
        QVERIFY(ids.last() > 0);
    }
    // The file hangs on the last document, so the open-ended slice has to read file rows too.
    const QString hash(40, u'c');
    QVERIFY(m_library->exec(
        u"INSERT INTO Files (hash, localUrl) VALUES ('%1', 'file:///tmp/c.pdf')"_s.arg(hash)));
    QVERIFY(m_library->exec(
        u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) VALUES (%1, '%2', '', "
        "'false')"_s.arg(ids.last())
            .arg(hash)));

    // Slices of two documents: every slice on its own connection, the last one open-ended.
    const auto byId = [](const QList<Document::Pointer> &documents) {
        // Slices can finish in any order, so results are compared by id and not by position.
        QMap<int, Document::Pointer> map;
        for (const Document::Pointer &document : documents)
            map.insert(document->id(), document);
        return map;
    };
    // An empty range means the whole library; this result is what the sliced reads are measured
    // against.
    const QMap<int, Document::Pointer> expected = byId(m_mapper->fetchDocuments({}));
    // The ids come unordered; the slices' ends taken from them must cut the library into
    // slices that each read just as many documents as planned, or the library is read again on
    // one connection.
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    // A fallback to one connection gives the same documents, so the results cannot reveal it. The
    // log line it writes can, and for that the application's log has to be one that goes to a
    // file.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(logDir.filePath(u"log"_s));
    const QMap<int, Document::Pointer> sliced = byId(m_mapper->fetchAllDocuments(2));
    // The log adds a suffix to the name it was given, so the real path is asked for, and this has
    // to happen before the log is pointed elsewhere.
    const QString logPath = log->logFilePathWithSuffix();
    // Set back before the next check, which could leave the function and would otherwise keep
    // later tests logging into a directory that is about to go.
    log->setLogFilePath(u"stderr"_s);
    QFile written(logPath);
    // No file at all means that nothing was logged, which counts as a pass. A file that exists but
    // cannot be opened does not.
    QVERIFY(!written.exists() || written.open(QIODevice::ReadOnly));
    QVERIFY2(!written.readAll().contains("could not be read in slices"), "read again whole");
    QCOMPARE(sliced.keys(), expected.keys());
    QCOMPARE(sliced.size(), ids.size());
    for (int id : ids) {
        compareFields(expected.value(id), sliced.value(id));
        QCOMPARE(sliced.value(id)->fieldValue<QString>(Document::TitleField),
            u"Title %1"_s.arg(ids.indexOf(id)));
    }
    QCOMPARE(sliced.value(ids.last())->files().size(), 1);

    // Read later, the same slices are waited for on a worker: the pool is held busy, so the
    // event loop provably turns before anything is read, and the answer arrives queued.
    QObject context;
    // An optional tells an answer that has not come from an answer with an empty list.
    std::optional<QList<Document::Pointer>> later;
    {
        // Lives until the end of this block. The answer is waited for after the block, once the
        // pool is free to read.
        BusyThreadPool busy;
        EventLoopTicks ticks;
        m_mapper->fetchAllDocumentsLater(
            &context, [&later](QList<Document::Pointer> documents) { later = documents; }, 2);
        // Waits by running the event loop. A tick while the pool is still held shows that the call
        // did not block this thread, and the next line that no answer came early.
        QTRY_VERIFY(ticks.count() > 0);
        QVERIFY(!later);
    }
    QTRY_VERIFY(later.has_value());
    const QMap<int, Document::Pointer> laterById = byId(*later);
    QCOMPARE(laterById.keys(), expected.keys());
    for (int id : ids)
        compareFields(expected.value(id), laterById.value(id));

    // A range reads its own documents and nothing of the others' lists.
    const QMap<int, Document::Pointer> middle
        = byId(m_mapper->fetchDocuments({ ids.at(3), ids.at(5) }));
    // Both ends belong to the range: the ids at 3 and 5 give three documents.
    QCOMPARE(middle.keys(), QList<int>({ ids.at(3), ids.at(4), ids.at(5) }));
    for (int i = 3; i <= 5; ++i) {
        QCOMPARE(middle.value(ids.at(i))->keywords(), QStringList{ u"keyword %1"_s.arg(i) });
        QCOMPARE(middle.value(ids.at(i))->authors().size(), 1);
    }

    // A stored empty title is not taken, as setFieldValue would not take it: no title is read.
    QVERIFY(m_library->exec(u"UPDATE Documents SET title = '' WHERE id = %1"_s.arg(ids.first())));
    QVERIFY(!byId(m_mapper->fetchAllDocuments(2))
                 .value(ids.first())
                 ->fields()
                 .contains(Document::TitleField));

    // A list that cannot be read leaves the range incomplete rather than loaded without it.
    bool complete = true;
    // Renamed and not dropped, so that the rows are still there for the second read below.
    QVERIFY(m_library->exec(u"ALTER TABLE DocumentTags RENAME TO DocumentTagsAway"_s));
    // The warning is expected and must be announced before the read. Qt Test also fails the test
    // when an announced message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*no such table: DocumentTags.*"_s));
    m_mapper->fetchDocuments({}, &complete);
    QVERIFY(!complete);
    QVERIFY(m_library->exec(u"ALTER TABLE DocumentTagsAway RENAME TO DocumentTags"_s));
    // complete is still false from the read before, so a true here must have been written by this
    // call.
    m_mapper->fetchDocuments({}, &complete);
    QVERIFY(complete);

    // Rows not yet committed are seen only by this connection, which then reads everything.
    m_library->database()->startTransaction();
    const int uncommitted = m_mapper->saveNewDocument(fullDocument());
    QVERIFY(uncommitted > 0);
    // Other connections cannot see the open transaction. Had the slices been read on connections
    // of their own, the new document would be missing from the result.
    QVERIFY(byId(m_mapper->fetchAllDocuments(2)).contains(uncommitted));
    m_library->database()->rollbackTransaction();
    // endTransaction() is still called after the rollback, to close what startTransaction()
    // opened.
    m_library->database()->endTransaction();
}

void TestDocumentMapper::smallLibraryReadLaterOnAWorker_data()
{
    QTest::addColumn<int>("documents");
    QTest::newRow("one document") << 1;
    QTest::newRow("fewer than two slices") << 5;
    QTest::newRow("empty library") << 0;
}

// The thread that waits for the read is held by none of it: the documents of a library too
// small for two slices are read as one slice on a worker, which hands them over as slices are.
void TestDocumentMapper::smallLibraryReadLaterOnAWorker()
{
    QFETCH(int, documents);
    createSchema();
    QList<int> ids;
    for (int i = 0; i < documents; ++i) {
        ids.append(m_mapper->saveNewDocument(fullDocument()));
        QVERIFY(ids.last() > 0);
    }
    // Sorted because reading promises no order. The ids collected while saving already rise, so
    // the two lists can be compared directly.
    const auto sortedIds = [](const QList<Document::Pointer> &read) {
        QList<int> result;
        for (const Document::Pointer &document : read)
            result.append(document->id());
        std::sort(result.begin(), result.end());
        return result;
    };
    // The function that receives the slices runs on a worker, so the thread and the ids it notes
    // are shared with this thread and guarded by the mutex.
    QMutex mutex;
    QThread *readOn = nullptr;
    QList<int> handedOver;
    QObject context;
    std::optional<QList<Document::Pointer>> later;
    m_mapper->fetchAllDocumentsLater(
        &context, [&later](QList<Document::Pointer> read) { later = read; },
        DocumentMapper::DefaultDocumentsPerSlice,
        [&](const QList<Document::Pointer> &slice) {
            const QMutexLocker locker(&mutex);
            readOn = QThread::currentThread();
            handedOver += sortedIds(slice);
        });
    QTRY_VERIFY(later.has_value());
    QCOMPARE(sortedIds(*later), ids);
    // Taken for reading as well, since the values were written on another thread.
    const QMutexLocker locker(&mutex);
    QCOMPARE(handedOver, ids);
    // For the empty library no slice is handed over, so the thread stays null, yet the final
    // answer arrives all the same.
    QCOMPARE(readOn != nullptr, documents > 0);
    QVERIFY(readOn != QThread::currentThread());
}

void TestDocumentMapper::failedInsertHandsBackNoId()
{
    createSchema();
    const Document::Pointer first = Document::create();
    const int firstId = m_mapper->saveNewDocument(first);
    QVERIFY(firstId > 0);

    // Takes over the uuid of the first record, so the unique column refuses the insert of the
    // document row itself.
    const Document::Pointer copy = Document::create(first->uuid());
    copy->setKeywords({ u"stray"_s });
    copy->setAuthors({ { u"Stray"_s } });
    QCOMPARE(m_mapper->saveNewDocument(copy), 0);
    QCOMPARE(m_errors->reports.size(), 1);
    QVERIFY(m_errors->reports.first().contains(u"INSERT INTO Documents"_s));
    // Neither record that reached the table had keywords or people, so any row found here would
    // come from the refused copy, stored without a document to belong to.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DocumentKeywords"_s).toInt(), 0);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DocumentContributors"_s).toInt(), 0);
}

void TestDocumentMapper::failedFieldSaveReachesErrorHandler()
{
    createSchema();
    const int id = m_mapper->saveNewDocument(Document::create());
    // Without its table the list cannot be written. The failure must show in both ways: the id in
    // the returned list and one report that names the table.
    QVERIFY(m_library->exec(u"DROP TABLE DocumentTags"_s));
    QCOMPARE(m_mapper->saveField(Document::TagsField, Changes { { id, QStringList { u"t"_s } } }),
        QList<int> { id });
    QCOMPARE(m_errors->reports.size(), 1);
    QVERIFY(m_errors->reports.first().contains(u"DocumentTags"_s));
}

void TestDocumentMapper::listReplacementRunsInOneTransaction()
{
    createSchema();
    const Document::Pointer document = fullDocument();
    const int id = m_mapper->saveNewDocument(document);
    // Started after the document is saved, so the trace holds nothing but the replacement.
    m_library->traceStatements();
    QVERIFY(
        m_mapper->saveField(Document::KeywordsField, Changes { { id, QStringList { u"new"_s } } })
            .isEmpty());
    const QStringList statements = m_library->takeStatements();
    QCOMPARE(statements.first(), u"BEGIN"_s);
    QCOMPARE(statements.last(), u"COMMIT"_s);
    // count() compares whole texts, so this finds a single plain BEGIN; together with the first
    // and last statement it shows one transaction around the whole change.
    QCOMPARE(statements.count(u"BEGIN"_s), 1);
    const QStringList clears = statements.filter(u"DELETE FROM DocumentKeywords"_s);
    const QStringList inserts = statements.filter(u"INSERT INTO DocumentKeywords"_s);
    QCOMPARE(clears.size(), 1);
    QCOMPARE(inserts.size(), 1);
    // The order matters: a DELETE after the INSERT would take the new keyword away again.
    QVERIFY(statements.indexOf(clears.first()) < statements.indexOf(inserts.first()));
    QCOMPARE(readBack(id)->keywords(), QStringList { u"new"_s });
}

void TestDocumentMapper::idBelowOneStopsTheBatch()
{
    createSchema();
    const int first = m_mapper->saveNewDocument(Document::create());
    const int second = m_mapper->saveNewDocument(Document::create());
    // An id below 1 ends the batch. The first change is stored, while 0 and all that follows come
    // back as not saved, so the valid second id is in the list too. A failed write does not end
    // it, as failedListReplacementKeepsTheOldList shows.
    QCOMPARE(m_mapper->saveField(Document::TitleField,
                 Changes { { first, u"one"_s }, { 0, u"zero"_s }, { second, u"two"_s } }),
        (QList<int> { 0, second }));
    QCOMPARE(
        scalar(u"SELECT title FROM Documents WHERE id = %1"_s.arg(first)).toString(), u"one"_s);
    QCOMPARE(scalar(u"SELECT title FROM Documents WHERE id = %1"_s.arg(second)).toString(),
        Document::create()->fieldValue<QString>(Document::TitleField));
}

void TestDocumentMapper::editorsReplaceOnlyEditors()
{
    createSchema();
    const Document::Pointer document = fullDocument();
    const int id = m_mapper->saveNewDocument(document);
    const QList<QStringList> editors { { u"New"_s, u"Editor"_s }, { u"Other"_s } };
    // Authors and editors share a table, so clearing the old editors must be limited to their kind
    // of contribution; otherwise the authors would go with them.
    QVERIFY(
        m_mapper->saveField(
                    Document::EditorsField, Changes { { id, QVariant::fromValue(editors) } })
            .isEmpty());
    const Document::Pointer read = readBack(id);
    QCOMPARE(read->fieldValue<QList<QStringList>>(Document::EditorsField), editors);
    QCOMPARE(read->authors(), document->authors());
}

void TestDocumentMapper::modifiedSince()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO Documents (id, uuid, modified) VALUES "
                            "(1, 'a', 100), (2, 'b', 200), (3, 'c', NULL)"_s));
    const QDateTime at200 = QDateTime::fromSecsSinceEpoch(200, QTimeZone::utc());
    // The limit itself is not included: asked from 199 on, the document modified at 200 is found,
    // and asked from 200 on it is not. The one without a time is not found either.
    QCOMPARE(m_mapper->documentsModifiedSince(at200.addSecs(-1)), QList<int> { 2 });
    QVERIFY(m_mapper->documentsModifiedSince(at200).isEmpty());
    // An invalid time means no limit, and then the document without a modified time is listed as
    // well.
    QList<int> all = m_mapper->documentsModifiedSince(QDateTime());
    std::sort(all.begin(), all.end());
    QCOMPARE(all, (QList<int> { 1, 2, 3 }));
    QCOMPARE(m_mapper->allIds(), (QSet<int> { 1, 2, 3 }));
    QVERIFY(!readBack(3)->fields().contains(Document::ModifiedField));
}

void TestDocumentMapper::removeDocumentClearsItsRows()
{
    createSchema();
    // A second full document stays in the library, so a removal that is not limited to one id
    // shows in the checks at the end.
    const int kept = m_mapper->saveNewDocument(fullDocument());
    const int removed = m_mapper->saveNewDocument(fullDocument());
    QVERIFY(m_mapper->linkDocumentAndFolder(removed, 4));
    QVERIFY(m_mapper->saveSyncInfo({ removed, 77, 1, RemoteEnums::ObjectCreated }));
    QVERIFY(m_library->exec(u"INSERT INTO DocumentZotero VALUES (%1, 1, 0)"_s.arg(removed)));
    QVERIFY(m_mapper->removeDocument(removed));
    // Removing an id that does not exist is no failure: nothing is deleted and nothing is
    // reported.
    QVERIFY(m_mapper->removeDocument(999));
    QVERIFY(m_errors->reports.isEmpty());
    for (const QString &table : { u"DocumentContributors"_s, u"DocumentKeywords"_s,
             u"DocumentTags"_s, u"DocumentUrls"_s, u"DocumentFolders"_s, u"DocumentZotero"_s }) {
        QVERIFY2(scalar(u"SELECT COUNT(*) FROM %1 WHERE documentId = %2"_s.arg(table).arg(removed))
                     .toInt()
                == 0,
            qPrintable(table));
    }
    QCOMPARE(m_mapper->allIds(), QSet<int> { kept });
    QCOMPARE(readBack(kept)->keywords().size(), 2);
    // The sync row of the removed document stays; taking it away is left to the sync functions of
    // the mapper.
    QCOMPARE(m_mapper->fetchSyncInfo().size(), 1);
}

void TestDocumentMapper::syncRowsRoundTrip()
{
    createSchema();
    // Larger than the largest signed 64-bit number, 9223372036854775807, which is also the limit
    // of an SQLite integer. It has to come back as the same unsigned number.
    const quint64 bigId = Q_UINT64_C(18446744073709551000);
    QVERIFY(m_mapper->saveSyncInfo({ 1, 10, 3, RemoteEnums::ObjectCreated }));
    // Same remote id as the line before: the row is replaced, not doubled. The next line has
    // another remote id for the same document and adds a second row.
    QVERIFY(m_mapper->saveSyncInfo({ 1, 10, 3, RemoteEnums::ObjectModified }));
    QVERIFY(m_mapper->saveSyncInfo({ 1, bigId, 3, RemoteEnums::ObjectUnchanged }));
    QVERIFY(m_mapper->saveSyncInfo({ 2, 20, 4, RemoteEnums::ObjectUnchanged }));
    QVERIFY(m_errors->reports.isEmpty());
    QCOMPARE(scalar(u"SELECT status FROM RemoteDocuments WHERE remoteId = 10"_s).toString(),
        u"ObjectModified"_s);

    // Finds the row by document 2 and changes its remote id from 20 to 21 along with the status.
    QVERIFY(m_mapper->updateSyncStatus(2, 21, RemoteEnums::ObjectCreated));
    // Document 9 has no sync row; an update that matches nothing still succeeds.
    QVERIFY(m_mapper->updateSyncStatus(9, RemoteEnums::ObjectModified));
    // Sets both rows of document 1 to removed and detaches them by writing document id 0. The
    // removal for document 1 on the next line therefore finds none, and both rows are still there
    // afterwards.
    QVERIFY(m_mapper->markAsRemoved(1));
    QVERIFY(m_mapper->removeSyncInfo(1));
    QVERIFY(m_library->exec(
        u"UPDATE RemoteDocuments SET status = 'objectmodified' WHERE remoteId = 10"_s));

    QHash<quint64, DocumentMapper::SyncData> rows;
    const QVector<DocumentMapper::SyncData> fetched = m_mapper->fetchSyncInfo();
    for (const DocumentMapper::SyncData &row : fetched)
        rows.insert(row.remoteId, row);
    // Left are the remote ids 10, the big one and 21. The status of 10 was overwritten by hand in
    // lower case and is still understood.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.value(10).documentId, 0);
    QCOMPARE(rows.value(10).status, RemoteEnums::ObjectModified);
    QCOMPARE(rows.value(bigId).documentId, 0);
    QCOMPARE(rows.value(bigId).status, RemoteEnums::ObjectRemoved);
    QCOMPARE(rows.value(21).documentId, 2);
    QCOMPARE(rows.value(21).groupId, 4);
    QCOMPARE(rows.value(21).status, RemoteEnums::ObjectCreated);

    QVERIFY(m_mapper->removeSyncInfoByRemoteId(bigId));
    // Group 4 holds the row with remote id 21 and the big one is already gone, so the row with
    // remote id 10 in group 3 is the one left.
    QVERIFY(m_mapper->removeSyncInfoByGroupId(4));
    QCOMPARE(m_mapper->fetchSyncInfo().size(), 1);
    QVERIFY(m_errors->reports.isEmpty());
}

void TestDocumentMapper::unknownSyncStatusLoadsWithDefault()
{
    createSchema();
    QVERIFY(m_library->exec(u"INSERT INTO RemoteDocuments VALUES (1, 5, 1, 'Bogus'), "
                            "(2, NULL, 1, 'ObjectCreated')"_s));
    QVector<DocumentMapper::SyncData> rows = m_mapper->fetchSyncInfo();
    // Rows are fetched in no promised order; sorting by document makes the positions below fixed.
    std::sort(rows.begin(), rows.end(),
        [](const auto &a, const auto &b) { return a.documentId < b.documentId; });
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).status, RemoteEnums::ObjectUnchanged);
    // A NULL remote id reads as 0, and the row is kept with its status.
    QCOMPARE(rows.at(1).remoteId, quint64(0));
    QCOMPARE(rows.at(1).status, RemoteEnums::ObjectCreated);
}

void TestDocumentMapper::folderLinks()
{
    createSchema();
    for (int document = 1; document <= 3; ++document)
        QVERIFY(m_mapper->linkDocumentAndFolder(document, 7));
    // Linking the same pair again succeeds without a second row: three links to folder 7 and one
    // to folder 8 give the 4 below.
    QVERIFY(m_mapper->linkDocumentAndFolder(1, 7));
    QVERIFY(m_mapper->linkDocumentAndFolder(1, 8));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DocumentFolders"_s).toInt(), 4);
    QVERIFY(m_mapper->unlinkDocumentAndFolder(1, 8));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DocumentFolders WHERE folderId = 8"_s).toInt(), 0);
    // Takes the three links to folder 7 at once, whatever document they belong to.
    QVERIFY(m_mapper->unlinkFolder(7));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DocumentFolders"_s).toInt(), 0);
    QVERIFY(m_errors->reports.isEmpty());
}

void TestDocumentMapper::failedListRowStoresNothingOfTheDocument_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("enclosed");
    for (const QString &table : { u"DocumentKeywords"_s, u"DocumentTags"_s, u"DocumentUrls"_s,
             u"DocumentContributors"_s }) {
        // Each table is tried twice: with the mapper's own transaction alone, and inside one that
        // the test has opened before.
        QTest::newRow(qPrintable(table)) << table << false;
        QTest::newRow(qPrintable(table + u" in an open transaction"_s)) << table << true;
    }
}

void TestDocumentMapper::failedListRowStoresNothingOfTheDocument()
{
    QFETCH(QString, table);
    QFETCH(bool, enclosed);
    createSchema();
    SqliteDatabase *database = m_library->database();
    const Document::Pointer kept = fullDocument();
    int keptId = 0;
    // The document saved here belongs to the outer transaction. The failure later on must undo its
    // own rows and not this earlier write.
    if (enclosed) {
        database->startTransaction();
        keptId = m_mapper->saveNewDocument(kept);
        QVERIFY(keptId > 0);
    }
    QVERIFY(m_library->exec(failSecondRowTrigger(table)));

    const Document::Pointer document = fullDocument();
    // fullDocument() has a single tag, and the trigger refuses from the second row on, so a second
    // tag is needed for the failure to happen. The other lists already have two or more entries.
    document->setTags({ u"classic"_s, u"second"_s });
    QCOMPARE(m_mapper->saveNewDocument(document), 0);
    QCOMPARE(m_errors->reports.size(), 1);
    QVERIFY(m_errors->reports.first().contains(table));
    // A later write of the same transaction is kept with the earlier one.
    QVERIFY(m_library->exec(u"DROP TRIGGER refuse"_s));
    // Saved after the failure, to show that the connection and the outer transaction can still be
    // used.
    const Document::Pointer later = fullDocument();
    const int laterId = m_mapper->saveNewDocument(later);
    QVERIFY(laterId > 0);
    if (enclosed)
        QVERIFY(database->endTransaction());

    // Read through another connection, so the outer transaction has to be ended first. With it two
    // documents are stored, the earlier and the later one, and without it the later one alone.
    QCOMPARE(committed(u"SELECT COUNT(*) FROM Documents"_s).toInt(), enclosed ? 2 : 1);
    QVERIFY(
        committed(u"SELECT id FROM Documents WHERE uuid = '%1'"_s.arg(document->uuid())).isNull());
    // Looks for list rows whose document is not in Documents, which is what a half undone insert
    // would leave.
    for (const QString &list : ListTables) {
        QVERIFY2(committed(u"SELECT COUNT(*) FROM %1 WHERE documentId NOT IN "
                           "(SELECT id FROM Documents)"_s.arg(list))
                     .toInt()
                == 0,
            qPrintable(list));
    }
    compareFields(later, readBack(laterId));
    if (enclosed)
        compareFields(kept, readBack(keptId));
    // The record is the caller's and keeps what it had.
    QCOMPARE(document->id(), 0);
    QCOMPARE(document->tags(), (QStringList { u"classic"_s, u"second"_s }));
}

void TestDocumentMapper::failedListReplacementKeepsTheOldList_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("value");
    // The new lists have two entries, because the trigger lets the first row through and refuses
    // the second.
    QTest::newRow("keywords") << Document::KeywordsField << u"DocumentKeywords"_s
                              << QVariant(QStringList { u"new 1"_s, u"new 2"_s });
    QTest::newRow("tags") << Document::TagsField << u"DocumentTags"_s
                          << QVariant(QStringList { u"new 1"_s, u"new 2"_s });
    QTest::newRow("urls") << Document::UrlsField << u"DocumentUrls"_s
                          << QVariant::fromValue(QList<QUrl> { QUrl(u"https://new.example/1"_s),
                                 QUrl(u"https://new.example/2"_s) });
    QTest::newRow("authors") << Document::AuthorsField << u"DocumentContributors"_s
                             << QVariant::fromValue(
                                    people({ { u"New"_s, u"One"_s }, { u"New"_s, u"Two"_s } }));
}

void TestDocumentMapper::failedListReplacementKeepsTheOldList()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, table);
    QFETCH(QVariant, value);
    createSchema();
    const Document::Pointer original = fullDocument();
    // The failing document stands between two others, so the test sees both that the change before
    // it is kept and that the one after it is still carried out.
    const int before = m_mapper->saveNewDocument(fullDocument());
    const int failing = m_mapper->saveNewDocument(original);
    const int after = m_mapper->saveNewDocument(fullDocument());
    QVERIFY(before > 0 && failing > 0 && after > 0);
    // The old list is cleared first, so the first new row fits and the second one fails.
    QVERIFY(m_library->exec(
        u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.documentId = %2 AND "
        "(SELECT COUNT(*) FROM %1 WHERE documentId = %2) >= 1 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(table)
            .arg(failing)));

    QCOMPARE(m_mapper->saveField(
                 field, Changes { { before, value }, { failing, value }, { after, value } }),
        QList<int> { failing });
    QCOMPARE(m_errors->reports.size(), 1);

    // The old list was already cleared and one new row written when the failure came. Finding the
    // original values again shows that both steps were undone.
    compareFields(original, readBack(failing));
    for (int id : { before, after }) {
        const QVariant stored = readBack(id)->fieldValue<QVariant>(field);
        QVERIFY2(Quillery::valueEquals(stored, value), qPrintable(QDebug::toString(stored)));
    }
}

void TestDocumentMapper::failedRemovalKeepsEveryRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Documents") << u"Documents"_s;
    for (const QString &table : ListTables)
        QTest::newRow(qPrintable(table)) << table;
}

void TestDocumentMapper::failedRemovalKeepsEveryRow()
{
    QFETCH(QString, table);
    createSchema();
    const int id = m_mapper->saveNewDocument(fullDocument());
    // fullDocument() fills four of the list tables; the folder, file and Zotero rows are added by
    // hand. A delete trigger fires per row, so with an empty table the removal would not fail.
    QVERIFY(m_mapper->linkDocumentAndFolder(id, 3));
    QVERIFY(m_library->exec(u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) "
                            "VALUES (%1, '%2', '', 'false')"_s.arg(id)
                                .arg(QString(40, u'f'))));
    QVERIFY(m_library->exec(u"INSERT INTO DocumentZotero VALUES (%1, 1, 0)"_s.arg(id)));
    // Counts through a separate connection, so it compares what is committed in the file before
    // and after.
    const auto rowCounts = [this, id] {
        QStringList counts {
            committed(u"SELECT COUNT(*) FROM Documents WHERE id = %1"_s.arg(id)).toString()
        };
        for (const QString &list : ListTables)
            counts.append(
                committed(u"SELECT COUNT(*) FROM %1 WHERE documentId = %2"_s.arg(list).arg(id))
                    .toString());
        return counts;
    };
    const QStringList before = rowCounts();
    // Compares whole entries, so a count of 10 would not match; it makes sure that each table has
    // a row to lose.
    QVERIFY(!before.contains(u"0"_s));
    // One table refuses while the others allow the delete. Whatever was deleted before the refusal
    // has to come back.
    QVERIFY(m_library->exec(u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON %1 "
                            "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(table)));

    QVERIFY(!m_mapper->removeDocument(id));
    QCOMPARE(m_errors->reports.size(), 1);
    QCOMPARE(rowCounts(), before);
}

// The trigger text is the part after BEFORE, an event and its table, and the function is the one
// write that must then fail.
struct SingleWrite
{
    QString trigger;
    std::function<bool(DocumentMapper *)> write;
};
Q_DECLARE_METATYPE(SingleWrite)

void TestDocumentMapper::failedSingleWriteIsReported_data()
{
    QTest::addColumn<SingleWrite>("write");
    const auto row
        = [](const char *name, const char *trigger, std::function<bool(DocumentMapper *)> write) {
              QTest::newRow(name) << SingleWrite { QString::fromLatin1(trigger), std::move(write) };
          };
    // Each write has to reach the table named in its trigger. The delete and update rows therefore
    // use what the test stores first: document 1, folder 7, remote id 10 and group 3. The new
    // links and sync rows use the free numbers 8 and 11.
    row("folder link", "INSERT ON DocumentFolders",
        [](DocumentMapper *mapper) { return mapper->linkDocumentAndFolder(1, 8); });
    row("folder unlink", "DELETE ON DocumentFolders",
        [](DocumentMapper *mapper) { return mapper->unlinkDocumentAndFolder(1, 7); });
    row("folder removal", "DELETE ON DocumentFolders",
        [](DocumentMapper *mapper) { return mapper->unlinkFolder(7); });
    row("scalar field", "UPDATE ON Documents", [](DocumentMapper *mapper) {
        // saveField() returns the failed ids and no bool; an empty list is turned into the true
        // that stands for success in the other rows.
        return mapper->saveField(Document::TitleField, Changes { { 1, u"x"_s } }).isEmpty();
    });
    row("sync row", "INSERT ON RemoteDocuments", [](DocumentMapper *mapper) {
        return mapper->saveSyncInfo({ 1, 11, 3, RemoteEnums::ObjectCreated });
    });
    row("sync status", "UPDATE ON RemoteDocuments", [](DocumentMapper *mapper) {
        return mapper->updateSyncStatus(1, RemoteEnums::ObjectModified);
    });
    row("sync status and id", "UPDATE ON RemoteDocuments", [](DocumentMapper *mapper) {
        return mapper->updateSyncStatus(1, 12, RemoteEnums::ObjectModified);
    });
    row("sync removal mark", "UPDATE ON RemoteDocuments",
        [](DocumentMapper *mapper) { return mapper->markAsRemoved(1); });
    row("sync row removal", "DELETE ON RemoteDocuments",
        [](DocumentMapper *mapper) { return mapper->removeSyncInfo(1); });
    row("sync rows of a group", "DELETE ON RemoteDocuments",
        [](DocumentMapper *mapper) { return mapper->removeSyncInfoByGroupId(3); });
    row("sync row by remote id", "DELETE ON RemoteDocuments",
        [](DocumentMapper *mapper) { return mapper->removeSyncInfoByRemoteId(10); });
}

void TestDocumentMapper::failedSingleWriteIsReported()
{
    QFETCH(SingleWrite, write);
    createSchema();
    // The data rows are written for document 1, so the id of the first document is checked and not
    // just that there is one.
    QCOMPARE(m_mapper->saveNewDocument(Document::create()), 1);
    QVERIFY(m_mapper->linkDocumentAndFolder(1, 7));
    QVERIFY(m_mapper->saveSyncInfo({ 1, 10, 3, RemoteEnums::ObjectCreated }));
    // Created after the rows above, as a trigger on INSERT would refuse those too.
    QVERIFY(m_library->exec(u"CREATE TEMP TRIGGER refuse BEFORE %1 "
                            "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(write.trigger)));
    QVERIFY(!write.write(m_mapper.get()));
    QCOMPARE(m_errors->reports.size(), 1);
}

// Supplies an application object without a GUI, which the event loop in the tests for later reads
// needs. The class is declared in a source file, so the code generated for Q_OBJECT is included
// right below.
QTEST_GUILESS_MAIN(TestDocumentMapper)
#include "tst_DocumentMapper.moc"
