/*
 * Checks how a local document with unsent edits is merged with a version from the server. The
 * value a field had before the local edit is its base value, kept in a database behind
 * MergeDataMapper; DocumentMerger::merge() compares base, local and server value, changes the
 * local document in place and stores the server's value of each field in conflict.
 * mergesOneField() goes through the rules with a table, the tests after it look at several fields
 * or successive server versions, and the last ones at plain sets and folder links. init() makes a
 * new database for each row, since the tests share one document id.
 */
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentValueComparison.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/MergeDataMapper.h>
#include <sync/DocumentMerger.h>

#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Filled by position in the data rows, so a member added in the middle would shift the values
// after it. The flags may be left out: the rows then expect no conflict, nothing to send and
// nothing merged, with files taking part.
struct MergeCase
{
    Document::Field field;
    // Unset: the field has no base row, it is unchanged locally.
    std::optional<QVariant> base;
    // An invalid QVariant in local, server or merged stands for a field the document doesn't have.
    QVariant local;
    QVariant server;
    QVariant merged;
    bool conflict = false;
    // Local edits remain that the server has yet to get.
    bool hasLocalChanges = false;
    // Expected wherever the two sides differ in a field that takes part, even if the local value
    // wins and the document stays as it was.
    bool fieldsMerged = false;
    bool mergeFiles = true;
};

// Files with a hash alone, which is what the merge tells them apart by.
QVariant files(const QStringList &hashes)
{
    QList<DocumentFile> list;
    for (const QString &hash : hashes)
        list.append(DocumentFile(hash, QUrl(), QUrl()));
    return QVariant::fromValue(list);
}

// Keeps the order of the list, so comparing two results also checks the order of the files.
QStringList hashes(const QVariant &value)
{
    QStringList list;
    const QList<DocumentFile> files = value.value<QList<DocumentFile>>();
    for (const DocumentFile &file : files)
        list.append(file.hash());
    return list;
}

constexpr int localId = 7;

} // namespace

// Has to stand outside the unnamed namespace and before addColumn() and QFETCH use the type.
Q_DECLARE_METATYPE(MergeCase)

class TestDocumentMerger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mergesOneField_data();
    void mergesOneField();
    void conflictsInFieldOrderWithServerValues();
    void newServerVersionReplacesStaleConflictValues();
    void nextServerVersionMergesAgainstTheOneTaken();
    void mergeSets_data();
    void mergeSets();
    void removeDuplicatesKeepsFirstOccurrences();
    void folderLinksMergeAgainstBaseFolders();

private:
    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<MergeDataMapper> m_mapper;
};

void TestDocumentMerger::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentMerger::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    // The base and conflict values need these tables in addition to the data store's own schema.
    QVERIFY(createSyncTables(m_database->database()));
    // A fresh database matters because the rows use the same id: a base value left by one row
    // would count as a local edit in the next.
    m_mapper = std::make_unique<MergeDataMapper>(m_database->database(), nullptr);
}

void TestDocumentMerger::cleanup()
{
    // The mapper works on the database's connection and so goes first.
    m_mapper.reset();
    m_database.reset();
}

void TestDocumentMerger::mergesOneField_data()
{
    QTest::addColumn<MergeCase>("c");

    const QVariant a = u"A"_s;
    const QVariant b = u"B"_s;
    const QVariant c = u"C"_s;
    // Lets the rows pass a braced list, which the parameter type turns into a MergeCase;
    // operator<< couldn't take one.
    const auto row
        = [](const char *name, const MergeCase &mergeCase) { QTest::newRow(name) << mergeCase; };
    // Texts and every other plain field.
    row("text, no base, both equal", { Document::TitleField, {}, a, a, a });
    // No base value means no local edit, so B replaces A without a question.
    row("text, no base: server taken", { Document::TitleField, {}, a, b, b, false, false, true });
    // The server still has the base value A, so only the local side moved: B stays and has to be
    // sent.
    row("text, base, server equals base: local kept",
        { Document::TitleField, a, b, a, b, false, true, true });
    // In a conflict the document keeps the local value, and the server's C is stored beside it for
    // the user to decide.
    row("text, base, both changed: conflict",
        { Document::TitleField, a, b, c, b, true, true, true });
    // The base value is recorded, which for a text counts as an edit even though the value is A
    // again. Booleans are treated differently, see below.
    row("text, changed back locally, server changed: conflict",
        { Document::TitleField, a, a, c, a, true, true, true });
    // Both sides arrived at C, so there is nothing to send and nothing to ask.
    row("text, base, both changed alike", { Document::TitleField, a, c, c, c });
    // The invalid merged value makes the test require that the field is gone from the document. A
    // title in the same situation is kept, as the next row shows.
    row("text, no base, missing on the server: removed",
        { Document::NoteField, {}, a, QVariant(), QVariant(), false, false, true });
    row("title, no base, missing on the server: kept",
        { Document::TitleField, {}, a, QVariant(), a, false, false, true });
    // Empty and absent count as equal, so this isn't a difference at all.
    row("empty text on one side, nothing on the other",
        { Document::NoteField, {}, u""_s, QVariant(), QVariant() });
    // The same equality doesn't hide a real removal: against base A, the missing value is a change
    // made by the server.
    row("text, changed locally, emptied on the server: conflict",
        { Document::NoteField, a, b, QVariant(), b, true, true, true });
    row("year, both changed: conflict",
        { Document::YearField, 2000, 2001, 2002, 2001, true, true, true });
    // Booleans.
    row("boolean, no base: server taken",
        { Document::ReadField, {}, false, true, true, false, false, true });
    row("boolean, server equals base: local kept",
        { Document::ReadField, false, true, false, true, false, true, true });
    // Two booleans that both differ from the base are equal, so a boolean can't be in conflict.
    // Here the local value is back at the base and the server's change is simply taken.
    row("boolean, changed back locally, server changed: server taken",
        { Document::FavouriteField, true, true, false, false, false, false, true });
    row("boolean, both changed alike", { Document::ConfirmedField, false, true, true, true });
    // Tags and keywords.
    const QStringList ab { u"a"_s, u"b"_s };
    const QStringList bc { u"b"_s, u"c"_s };
    const QStringList abd { u"a"_s, u"b"_s, u"d"_s };
    // Without a base the server's list replaces the local one as a whole: a is lost, unlike in a
    // merge of sets.
    row("tags, no base: server taken", { Document::TagsField, {}, ab, bc, bc, false, false, true });
    row("tags, server equals base: local kept",
        { Document::TagsField, ab, bc, ab, bc, false, true, true });
    // Locally a went and c came, on the server d came: from a, b that leaves b, c, d.
    row("tags, both changed: merged as sets",
        { Document::TagsField, ab, bc, abd, QStringList { u"b"_s, u"c"_s, u"d"_s }, false, true,
            true });
    // The local removal of b and the server's new d both take effect.
    row("keywords, both changed: merged as sets",
        { Document::KeywordsField, ab, QStringList { u"a"_s }, abd, QStringList { u"a"_s, u"d"_s },
            false, true, true });
    // Files, as a set of hashes.
    row("files, no base: local list stands in, server's file added",
        { Document::FilesField, {}, files({ u"11"_s }), files({ u"22"_s }),
            files({ u"11"_s, u"22"_s }), false, true, true });
    // With a base, the empty local list means that 11 was removed and must stay so. In the row
    // above there is no base, so 11 is kept although the server lacks it, and counts as something
    // to send.
    row("files, server equals base: local kept",
        { Document::FilesField, files({ u"11"_s }), files({}), files({ u"11"_s }), files({}), false,
            true, true });
    // 22 was removed locally, 33 added on the server, 11 left alone by both.
    row("files, both changed: merged",
        { Document::FilesField, files({ u"11"_s, u"22"_s }), files({ u"11"_s }),
            files({ u"11"_s, u"22"_s, u"33"_s }), files({ u"11"_s, u"33"_s }), false, true, true });
    // The last false is mergeFiles: the server's 22 is ignored and the difference isn't reported.
    row("files not synchronised: left alone",
        { Document::FilesField, {}, files({ u"11"_s }), files({ u"22"_s }), files({ u"11"_s }),
            false, false, false, false });
    row("modification time: never merged",
        { Document::ModifiedField, {}, QDateTime::fromSecsSinceEpoch(1),
            QDateTime::fromSecsSinceEpoch(2), QDateTime::fromSecsSinceEpoch(1) });
}

void TestDocumentMerger::mergesOneField()
{
    QFETCH(MergeCase, c);

    const Document::Pointer local = Document::create(u"{00000000-0000-0000-0000-000000000001}"_s);
    const Document::Pointer server = Document::create(u"{00000000-0000-0000-0000-000000000001}"_s);
    local->setFieldValue(c.field, c.local);
    server->setFieldValue(c.field, c.server);
    // Recorded only when the row has one, since the mere presence of a base value marks the field
    // as edited.
    if (c.base)
        m_mapper->recordBaseValue(localId, c.field, *c.base);
    // Kept to show at the end that merging changes the local document only.
    const QHash<Document::Field, QVariant> serverBefore = server->fields();

    const DocumentMerger::MergeResult result
        = DocumentMerger(m_mapper.get()).merge(localId, local, server, c.mergeFiles);

    const QVariant merged = local->fieldValue<QVariant>(c.field);
    // Compared by hash, as the hash is all these files carry.
    if (c.field == Document::FilesField)
        QCOMPARE(hashes(merged), hashes(c.merged));
    else if (c.merged.isValid())
        QCOMPARE(merged, c.merged);
    else
        QVERIFY2(!local->fields().contains(c.field), qPrintable(merged.toString()));
    QCOMPARE(result.conflicts,
        c.conflict ? QList<Document::Field> { c.field } : QList<Document::Field> {});
    QCOMPARE(result.hasLocalChanges, c.hasLocalChanges);
    QCOMPARE(result.fieldsMerged, c.fieldsMerged);
    const MergeDataMapper::Values conflictValues = m_mapper->fetchConflictValues(localId);
    if (c.conflict) {
        // Stored as text: an emptied field reads back as an empty one.
        QCOMPARE(conflictValues.size(), 1);
        QCOMPARE(conflictValues.first().first, c.field);
        // valueEquals() and not ==, because the missing server value of one row comes back from
        // the database as an empty text.
        QVERIFY2(Quillery::valueEquals(conflictValues.first().second, c.server),
            qPrintable(conflictValues.first().second.toString()));
    } else
        QVERIFY(conflictValues.isEmpty());
    QCOMPARE(server->fields(), serverBefore);
}

// Publisher was edited on both sides to the same value and so drops out; title and abstract remain
// in conflict.
void TestDocumentMerger::conflictsInFieldOrderWithServerValues()
{
    const Document::Pointer local = Document::create();
    const Document::Pointer server = Document::create(local->uuid());
    local->setFieldValue(Document::TitleField, u"Local title"_s);
    local->setFieldValue(Document::AbstractField, u"Local abstract"_s);
    local->setFieldValue(Document::PublisherField, u"Same"_s);
    server->setFieldValue(Document::TitleField, u"Server title"_s);
    server->setFieldValue(Document::AbstractField, u"Server abstract"_s);
    server->setFieldValue(Document::PublisherField, u"Same"_s);
    // Recorded in the order the user edited them.
    m_mapper->recordBaseValue(localId, Document::TitleField, u"Old title"_s);
    m_mapper->recordBaseValue(localId, Document::PublisherField, u"Old"_s);
    m_mapper->recordBaseValue(localId, Document::AbstractField, u"Old abstract"_s);

    const DocumentMerger::MergeResult result
        = DocumentMerger(m_mapper.get()).merge(localId, local, server, true);

    // Abstract comes before title although the title was edited first: the result follows the
    // order of the fields, not that of the recorded base values.
    QCOMPARE(result.conflicts,
        (QList<Document::Field> { Document::AbstractField, Document::TitleField }));
    MergeDataMapper::Values conflictValues = m_mapper->fetchConflictValues(localId);
    // Sorted here so that the test doesn't depend on the order in which the database returns the
    // rows.
    std::sort(conflictValues.begin(), conflictValues.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    QCOMPARE(conflictValues,
        (MergeDataMapper::Values { { Document::AbstractField, u"Server abstract"_s },
            { Document::TitleField, u"Server title"_s } }));
    QCOMPARE(local->fieldValue<QString>(Document::TitleField), u"Local title"_s);
    // Counts documents and not fields: two conflicts, one document.
    QCOMPARE(m_mapper->countDocumentsWithConflicts(), 1);
    // The base values stay until the server accepts the local changes.
    QCOMPARE(m_mapper->fetchBaseValues(localId).size(), 3);
}

void TestDocumentMerger::newServerVersionReplacesStaleConflictValues()
{
    const Document::Pointer local = Document::create();
    local->setFieldValue(Document::TitleField, u"Local title"_s);
    local->setFieldValue(Document::VolumeField, u"2"_s);
    m_mapper->recordBaseValue(localId, Document::TitleField, u"Old title"_s);
    m_mapper->recordBaseValue(localId, Document::VolumeField, u"1"_s);
    const Document::Pointer first = Document::create(local->uuid());
    first->setFieldValue(Document::TitleField, u"Server title"_s);
    first->setFieldValue(Document::VolumeField, u"3"_s);
    // Title and volume both differ from base and local value, so two server values are stored,
    // which the next merge has to clear or replace.
    QCOMPARE(DocumentMerger(m_mapper.get()).merge(localId, local, first, true).conflicts.size(), 2);

    // The server's next version took the local title and changed the volume again.
    const Document::Pointer second = Document::create(local->uuid());
    second->setFieldValue(Document::TitleField, u"Local title"_s);
    second->setFieldValue(Document::VolumeField, u"4"_s);
    const DocumentMerger::MergeResult result
        = DocumentMerger(m_mapper.get()).merge(localId, local, second, true);

    // The title now agrees with the local one and leaves the conflicts. The volume has base 1,
    // local 2 and server 4, so 4 must replace the stored 3.
    QCOMPARE(result.conflicts, QList<Document::Field> { Document::VolumeField });
    QCOMPARE(m_mapper->fetchConflictValues(localId),
        (MergeDataMapper::Values { { Document::VolumeField, u"4"_s } }));

    // And then went back to the base volume: nothing is left to ask about.
    const Document::Pointer third = Document::create(local->uuid());
    third->setFieldValue(Document::TitleField, u"Local title"_s);
    third->setFieldValue(Document::VolumeField, u"1"_s);
    // Server 1 equals base 1, which works only if the conflicts before it left the base at 1. The
    // volume is then a plain local edit, and 2 stays.
    QVERIFY(DocumentMerger(m_mapper.get()).merge(localId, local, third, true).conflicts.isEmpty());
    QCOMPARE(m_mapper->countDocumentsWithConflicts(), 0);
    QCOMPARE(local->fieldValue<QString>(Document::VolumeField), u"2"_s);
}

// A merge without conflict has to move the base on to the server version it took. Otherwise values
// that came from the server would look like local edits at the next merge.
void TestDocumentMerger::nextServerVersionMergesAgainstTheOneTaken()
{
    // Local changes not yet sent: tags b, c in place of a, b; read set and cleared again.
    const Document::Pointer local = Document::create();
    local->setFieldValue(Document::TagsField, QStringList { u"b"_s, u"c"_s });
    m_mapper->recordBaseValue(localId, Document::TagsField, QStringList { u"a"_s, u"b"_s });
    m_mapper->recordBaseValue(localId, Document::ReadField, false);

    const Document::Pointer first = Document::create(local->uuid());
    first->setFieldValue(Document::TagsField, QStringList { u"a"_s, u"b"_s, u"d"_s });
    first->setFieldValue(Document::ReadField, true);
    QVERIFY(DocumentMerger(m_mapper.get()).merge(localId, local, first, true).conflicts.isEmpty());
    // Base a, b, local b, c and server a, b, d: a stays removed, c stays, d is added. The base
    // must become a, b, d.
    QCOMPARE(local->fieldValue<QStringList>(Document::TagsField),
        (QStringList { u"b"_s, u"c"_s, u"d"_s }));
    QCOMPARE(local->fieldValue<bool>(Document::ReadField), true);

    // Before the local changes go out, the server drops d and clears read again.
    const Document::Pointer second = Document::create(local->uuid());
    second->setFieldValue(Document::TagsField, QStringList { u"a"_s, u"b"_s });
    second->setFieldValue(Document::ReadField, false);
    QVERIFY(DocumentMerger(m_mapper.get()).merge(localId, local, second, true).conflicts.isEmpty());
    // Against the base a, b, d, the server's a, b means that d was removed. Against the old base
    // a, b, the local d would pass for a local addition and stay.
    QCOMPARE(local->fieldValue<QStringList>(Document::TagsField), (QStringList { u"b"_s, u"c"_s }));
    // Read follows the same rule: with base true the local true is unedited and false is taken,
    // while with the old base false it would count as a local edit and win.
    QCOMPARE(local->fieldValue<bool>(Document::ReadField), false);
}

void TestDocumentMerger::mergeSets_data()
{
    QTest::addColumn<QList<int>>("base");
    QTest::addColumn<QList<int>>("local");
    QTest::addColumn<QList<int>>("server");
    QTest::addColumn<QList<int>>("merged");

    // 1 is missing locally and so removed, although the server has it; 3 and 4 are new on one side
    // each.
    QTest::newRow("removed locally, added on each side")
        << QList<int> { 1, 2 } << QList<int> { 2, 3 } << QList<int> { 1, 2, 4 }
        << QList<int> { 2, 3, 4 };
    QTest::newRow("in the base and on both sides: kept")
        << QList<int> { 5 } << QList<int> { 5 } << QList<int> { 5 } << QList<int> { 5 };
    QTest::newRow("only in the base: removed")
        << QList<int> { 5 } << QList<int> {} << QList<int> {} << QList<int> {};
    QTest::newRow("removed on the server")
        << QList<int> { 5, 6 } << QList<int> { 5, 6 } << QList<int> { 6 } << QList<int> { 6 };
    // An element new on both sides appears once, at its local place; the server's order is not
    // used.
    QTest::newRow("added on both sides: once, in local order")
        << QList<int> {} << QList<int> { 9, 8 } << QList<int> { 8, 9 } << QList<int> { 9, 8 };
    // The repeated 1 comes out once, and the server's 2 follows the local elements.
    QTest::newRow("no base: union")
        << QList<int> {} << QList<int> { 1, 1, 3 } << QList<int> { 2, 3 } << QList<int> { 1, 3, 2 };
}

void TestDocumentMerger::mergeSets()
{
    QFETCH(QList<int>, base);
    QFETCH(QList<int>, local);
    QFETCH(QList<int>, server);
    QFETCH(QList<int>, merged);

    // The leading :: is needed, as the test function of the same name hides the free function
    // here.
    QCOMPARE(::mergeSets(base, local, server), merged);
}

void TestDocumentMerger::removeDuplicatesKeepsFirstOccurrences()
{
    // Worked on in place: the second 3 and the second 1 go, the rest keeps its order.
    QList<int> list { 3, 1, 3, 2, 1 };
    removeDuplicates(&list);
    QCOMPARE(list, (QList<int> { 3, 1, 2 }));
}

void TestDocumentMerger::folderLinksMergeAgainstBaseFolders()
{
    m_mapper->recordBaseFolders(localId, { 10, 11 });
    DocumentMerger merger(m_mapper.get());

    // 10 was removed locally, 12 added locally and 13 added on the server, which leaves 11, 12,
    // 13.
    QCOMPARE(
        merger.mergeFolderLinks(localId, { 11, 12 }, { 10, 11, 13 }), (QList<int> { 11, 12, 13 }));
    // Another document has no base folders: both sides' folders are kept.
    QCOMPARE(merger.mergeFolderLinks(localId + 1, { 10 }, { 11 }), (QList<int> { 10, 11 }));
    // Unlike merge() with the tags above, computing the folder links leaves the recorded base as
    // it was.
    QCOMPARE(m_mapper->fetchBaseFolders(localId), (QList<int> { 10, 11 }));
}

QTEST_GUILESS_MAIN(TestDocumentMerger)
#include "tst_DocumentMerger.moc"
