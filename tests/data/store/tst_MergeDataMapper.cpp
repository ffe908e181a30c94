/*
 * Checks how MergeDataMapper turns field values into text and back, and how it keeps base values,
 * conflict values, versions and base folders per document. storedValues() works on the Serializer
 * alone; the other tests write through m_mapper and read back through it, through raw SQL, or
 * through a second mapper. init() builds a database from the store's schema files, adds the sync
 * tables and hands the connection to the mapper, so the database has to outlive the mapper.
 * Triggers and a dropped table provoke failures, to show that a failed write leaves no partial
 * data.
 */
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <data/records/DocumentFile.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/MergeDataMapper.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QObject>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

using People = QList<QStringList>;

class TestMergeDataMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void storedValues_data();
    void storedValues();
    void baseAndConflictValues();
    void clearingAndDeleting();
    void failedBaseFoldersInOpenTransactionUndoOnlyThemselves();
    void fieldIdsAndVersions();

private:
    QVariant cell(const QString &sql) const;

    // Declared before m_mapper, so it is destroyed after it, the same order cleanup() uses.
    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<MergeDataMapper> m_mapper;
};

void TestMergeDataMapper::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestMergeDataMapper::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    QVERIFY(createSyncTables(m_database->database()));
    m_mapper = std::make_unique<MergeDataMapper>(m_database->database(), nullptr);
}

void TestMergeDataMapper::cleanup()
{
    // The mapper holds a pointer to the database's connection and has to go first.
    m_mapper.reset();
    m_database.reset();
}

QVariant TestMergeDataMapper::cell(const QString &sql) const
{
    // A failed statement and an empty result both give an invalid QVariant, which toInt() reads as
    // 0 and toString() as an empty string.
    SqlQuery query(m_database->database());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

void TestMergeDataMapper::storedValues_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");

    // QTest checks a streamed value against the type of its column. The parameters convert a
    // QStringList or a bool to QVariant first, so a row can pass them directly.
    const auto row
        = [](const char *name, Document::Field field, const QVariant &value,
              const QString &stored) { QTest::newRow(name) << field << value << stored; };
    // An empty item between two others is kept, as two commas in a row.
    row("keywords", Document::KeywordsField, QStringList { u"a"_s, u""_s, u"b"_s }, u"a,,b"_s);
    row("keyword with comma and backslash", Document::KeywordsField,
        QStringList { u"x, y"_s, u"c:\\dir"_s, u"z\\"_s }, u"x\\, y,c:\\\\dir,z\\\\"_s);
    // A semicolon separates people and a comma the parts of one name. A separator within a part
    // gets a backslash, as the next row shows.
    row("authors", Document::AuthorsField,
        QVariant::fromValue(People { { u"Marie"_s, u"Curie"_s }, { u"Ford Jr."_s } }),
        u"Marie,Curie;Ford Jr."_s);
    row("author parts with separators", Document::AuthorsField,
        QVariant::fromValue(People { { u"A;B"_s, u"van, Beethoven"_s } }),
        u"A\\;B,van\\, Beethoven"_s);
    // The trailing comma carries the empty last part: without it the name would read back with two
    // parts instead of three.
    row("author without a surname", Document::AuthorsField,
        QVariant::fromValue(People { { u"Jo"_s, u"Ann"_s, u""_s } }), u"Jo,Ann,"_s);
    row("empty name parts first and between", Document::AuthorsField,
        QVariant::fromValue(People { { u""_s, u"Ann"_s }, { u"A"_s, u""_s, u"B"_s } }),
        u",Ann;A,,B"_s);
    // An empty list is stored as empty text. One person with a single empty name would join to the
    // same text, and a person without names would look like one with an empty name, so the next
    // two rows fall back to a JSON array.
    row("no authors", Document::AuthorsField, QVariant::fromValue(People {}), QString());
    row("person without names", Document::AuthorsField,
        QVariant::fromValue(People { { u"A"_s }, {}, { u"B"_s } }), u"[[\"A\"],[],[\"B\"]]"_s);
    row("one empty name", Document::AuthorsField, QVariant::fromValue(People { { u""_s } }),
        u"[[\"\"]]"_s);
    // Stored plainly, this name would read back as a JSON list holding a person called x. It is
    // therefore wrapped in JSON itself, with its quotes escaped.
    row("name written like a list", Document::AuthorsField,
        QVariant::fromValue(People { { u"[[\"x\"]]"_s } }), u"[[\"[[\\\"x\\\"]]\"]]"_s);
    // URLs are separated by a line feed, so the commas and semicolons in them stay as they are.
    row("urls", Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://a.org/x?q=1,2;3"_s), QUrl(u"b:c"_s) }),
        u"https://a.org/x?q=1,2;3\nb:c"_s);
    // Enum values are stored by name, not by number.
    row("type", Document::TypeField, QVariant::fromValue(Document::JournalArticle),
        u"JournalArticle"_s);
    row("privacy", Document::PrivacyField, QVariant::fromValue(Document::PublishedDocument),
        u"PublishedDocument"_s);
    row("flag", Document::ReadField, QVariant(true), u"true"_s);
    row("files", Document::FilesField,
        QVariant::fromValue(QList<DocumentFile> {
            DocumentFile(u"ab12"_s, QUrl(u"file:///a,b;c.pdf"_s), QUrl(u"https://x/1"_s)) }),
        u"[{\"hash\":\"ab12\",\"local\":\"file:///a,b;c.pdf\",\"remote\":\"https://x/1\"}]"_s);
}

void TestMergeDataMapper::storedValues()
{
    QFETCH(Document::Field, field);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    const MergeDataMapper::Serializer serializer;
    QCOMPARE(serializer.serialize(value), stored);
    // The text does not say what type it holds; the type comes from the field. The same
    // comma-separated text reads as keywords or as one author depending on it.
    const QVariant read = serializer.deserialize(FieldDescriptor::fieldDataType(field), stored);
    QCOMPARE(read.metaType(), value.metaType());
    QCOMPARE(serializer.serialize(read), stored);
    // For file lists the equal text on the line above is the check of the contents.
    if (value.metaType() != QMetaType::fromType<QList<DocumentFile>>())
        QCOMPARE(read, value);
}

void TestMergeDataMapper::baseAndConflictValues()
{
    // The first base value wins: "Second" is ignored, so the base stays what it was before the
    // later call. recordVersion(), by contrast, overwrites.
    m_mapper->recordBaseValue(1, Document::TitleField, u"First"_s);
    m_mapper->recordBaseValue(1, Document::TitleField, u"Second"_s);
    m_mapper->recordConflictValue(1, Document::TitleField, u"Server"_s);
    // Title has a base value and year has none. Just the title's conflict comes back below.
    m_mapper->recordConflictValue(1, Document::YearField, 2001);

    const MergeDataMapper::Values base = m_mapper->fetchBaseValues(1);
    QCOMPARE(base.size(), 1);
    QCOMPARE(base.first().first, Document::TitleField);
    QCOMPARE(base.first().second, QVariant(u"First"_s));
    const MergeDataMapper::Values conflicts = m_mapper->fetchConflictValues(1);
    QCOMPARE(conflicts.size(), 1);
    QCOMPARE(conflicts.first().second, QVariant(u"Server"_s));

    // Rows written before list items were escaped read as they always did.
    QVERIFY(m_database->exec(u"INSERT INTO DocumentFields (name) VALUES ('keywordsfield')"_s));
    // last_insert_rowid() is the id of the field row inserted just before, so these two statements
    // must stay together. The lower-case name still has to resolve to KeywordsField. In old,c:\dir
    // the backslash precedes neither a separator nor another backslash, so it is read as a plain
    // character.
    QVERIFY(m_database->exec(u"INSERT INTO DocumentDetailsBase VALUES (2, last_insert_rowid(), "
                             "'old,c:\\dir', NULL)"_s));
    // A new mapper, so that the lookup cannot rest on anything m_mapper picked up before the field
    // row existed.
    MergeDataMapper reopened(m_database->database(), nullptr);
    const MergeDataMapper::Values old = reopened.fetchBaseValues(2);
    QCOMPARE(old.size(), 1);
    QCOMPARE(old.first().first, Document::KeywordsField);
    QCOMPARE(old.first().second, QVariant(QStringList { u"old"_s, u"c:\\dir"_s }));
}

void TestMergeDataMapper::clearingAndDeleting()
{
    for (int document : { 1, 2 }) {
        m_mapper->recordBaseValue(document, Document::TitleField, u"t"_s);
        // An invalid value still makes a row, which is the one left after the other fields are
        // cleared.
        m_mapper->recordBaseValue(document, Document::FilesField, QVariant());
        m_mapper->recordBaseValue(document, Document::NoteField, u"n"_s);
        m_mapper->recordConflictValue(document, Document::TitleField, u"x"_s);
        m_mapper->recordConflictValue(document, Document::NoteField, u"y"_s);
        m_mapper->recordVersion(document, u"v1"_s);
        m_mapper->recordBaseFolders(document, { 3, 4 });
    }
    // Counts documents, not fields: each has two conflicts, yet the result is 2.
    QCOMPARE(m_mapper->countDocumentsWithConflicts(), 2);
    QCOMPARE(m_mapper->documentsWithConflicts(), (QList<int> { 1, 2 }));

    m_mapper->clearBaseValues(1, MergeDataMapper::AllFieldsExceptFiles);
    QCOMPARE(m_mapper->fetchBaseValues(1).size(), 1);
    QCOMPARE(m_mapper->fetchBaseValues(1).first().first, Document::FilesField);
    m_mapper->clearConflictValues(2);
    QCOMPARE(m_mapper->fetchBaseValues(2).size(), 3);
    // Only document 2 had its conflicts cleared by name. Those of document 1 went with its base
    // values, so clearing base values drops the conflicts of the same fields too.
    QCOMPARE(m_mapper->countDocumentsWithConflicts(), 0);

    // Recording folders replaces the earlier list: 3 and 4 give way to 5. Removing by folder id,
    // next, is not tied to a document and leaves document 1 with folder 4.
    m_mapper->recordBaseFolders(2, { 5 });
    QCOMPARE(m_mapper->fetchBaseFolders(2), QList<int> { 5 });
    m_mapper->removeBaseFoldersByFolderId(3);
    QCOMPARE(m_mapper->fetchBaseFolders(1), QList<int> { 4 });

    m_mapper->deleteMergeData(2);
    QVERIFY(m_mapper->fetchBaseValues(2).isEmpty());
    QVERIFY(m_mapper->fetchBaseFolders(2).isEmpty());
    QVERIFY(m_mapper->fetchVersion(2).isNull());
    QCOMPARE(m_mapper->fetchVersion(1), u"v1"_s);
}

void TestMergeDataMapper::failedBaseFoldersInOpenTransactionUndoOnlyThemselves()
{
    m_mapper->recordBaseFolders(1, { 3, 4 });
    SqliteDatabase *database = m_database->database();
    database->startTransaction();
    m_mapper->recordVersion(2, u"v2"_s);
    // The old folders are deleted first; the second new one fails.
    QVERIFY(m_database->exec(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON DocumentFoldersBase "
                             "WHEN NEW.folderId = 6 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    m_mapper->recordBaseFolders(1, { 5, 6 });
    // The commit must still succeed: the failed call may undo its own work, but not end the
    // caller's transaction or lose the version recorded in it.
    QVERIFY(database->endTransaction());

    // A second connection sees committed data only, so the checks do not pass on the writer's own
    // view.
    SqliteDatabase reader;
    QVERIFY(reader.open(m_database->filePath(), SqliteDatabase::ReadOnly));
    MergeDataMapper committed(&reader, nullptr);
    QCOMPARE(committed.fetchVersion(2), u"v2"_s);
    QList<int> folders = committed.fetchBaseFolders(1);
    std::sort(folders.begin(), folders.end());
    QCOMPARE(folders, (QList<int> { 3, 4 }));
}

void TestMergeDataMapper::fieldIdsAndVersions()
{
    // Asking for the id of an unknown field enters it in DocumentFields. Asking again returns the
    // same id and adds no row.
    const int id = m_mapper->idFromField(Document::DoiField);
    QCOMPARE(cell(u"SELECT name FROM DocumentFields WHERE fieldId = %1"_s.arg(id)).toString(),
        u"DoiField"_s);
    QCOMPARE(m_mapper->idFromField(Document::DoiField), id);
    QCOMPARE(cell(u"SELECT COUNT(*) FROM DocumentFields"_s).toInt(), 1);
    // The table has one row, so id + 100 matches none and the fallback field is returned.
    QCOMPARE(m_mapper->fieldFromId(id + 100), Document::AddedFieldShort);

    // A field that cannot be entered is given no id of another row.
    QVERIFY(m_database->exec(u"DROP TABLE DocumentFields"_s));
    // m_mapper has already looked up a field; a new mapper has to turn to the dropped table. It
    // gets -1, and recordBaseValue() then writes nothing instead of filing the value under a wrong
    // field.
    MergeDataMapper broken(m_database->database(), nullptr);
    QCOMPARE(broken.idFromField(Document::TitleField), -1);
    broken.recordBaseValue(7, Document::TitleField, u"t"_s);
    QCOMPARE(cell(u"SELECT COUNT(*) FROM DocumentDetailsBase WHERE documentId = 7"_s).toInt(), 0);

    m_mapper->recordVersion(1, u"v1"_s);
    m_mapper->recordVersion(1, u"v2"_s);
    QCOMPARE(m_mapper->fetchVersion(1), u"v2"_s);
}

QTEST_GUILESS_MAIN(TestMergeDataMapper)
#include "tst_MergeDataMapper.moc"
