/*
 * Checks how annotations and their sync state are stored in SQLite and read back. Each test builds
 * its own AnnotationTables, which joins a database holding the schema, an error handler that
 * counts failures, and the mapper under test. Tests write through the mapper, then look at the raw
 * tables or fetch the objects again, so that both the stored form and the reading are covered.
 * Failures are provoked by triggers that refuse one particular write; the rows stored before must
 * then be found intact. A save takes the document id separately, because the annotation itself
 * carries only the file hash.
 */
#include <localData/AnnotationMapper.h>
#include <localData/LocalDataSchema.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <common/SyncTables.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QString Hash = u"0123456789abcdef0123456789abcdef01234567"_s;
const QString OtherHash = u"89abcdef0123456789abcdef0123456789abcdef"_s;
// The two uuids differ in the last digit only, and keep notes and highlights apart unless a test
// makes them share one on purpose.
const QString NoteUuid = u"{8d3c6a52-0d8e-4bd8-9d3b-3f0a9a6a1c01}"_s;
const QString HighlightUuid = u"{8d3c6a52-0d8e-4bd8-9d3b-3f0a9a6a1c02}"_s;

// Status values of the sync rows, as the callers pass them.
enum Status { Unchanged = 0, Created = 1, Modified = 2, Removed = 3 };

class AnnotationTables
{
public:
    AnnotationTables() { QVERIFY(createSyncTables(library.database())); }

    int rows(const QString &table) const
    {
        return SqliteUtils::countRows(library.database(), table);
    }
    // Gives the first column of the first row, or an invalid QVariant if the statement fails or
    // finds nothing. That reads as 0 or as an empty string, so a check against such a value would
    // not notice a missing row. It uses the mapper's own connection and therefore sees uncommitted
    // writes too.
    QVariant value(const QString &sql) const
    {
        SqliteQuery query(library.database());
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

    // What the file holds, read on a connection of its own: only committed writes.
    QVariant committed(const QString &sql) const
    {
        // The query is declared after the reader so that it is destroyed first, while its
        // connection still exists.
        SqliteDatabase reader;
        if (!reader.open(library.filePath(), SqliteDatabase::ReadOnly))
            return {};
        SqliteQuery query(&reader);
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

    // Members are built in this order, and the mapper is handed pointers to the other two, so it
    // has to stay last.
    SchemaDatabase library { QStringList { LocalDataSchema::resourcePath() } };
    CountingSqlErrorHandler handler;
    AnnotationMapper mapper { library.database(), &handler };
};

// The offset is in seconds east of UTC: at(8, 3600) is 07:15:30.250 UTC and at(9, -7200) is
// 11:15:30.250 UTC. The 250 milliseconds show whether fractions of a second survive storage.
QDateTime at(int hour, int offsetSeconds = 0)
{
    return QDateTime(QDate(2024, 3, 9), QTime(hour, 15, 30, 250), QTimeZone(offsetSeconds));
}

// Repeated calls give separate objects with the same uuid, so saving a second one replaces the
// first in the table. Passing a null uuid gives the note a fresh one, which tests use for a
// second, unrelated note.
QSharedPointer<PdfNote> makeNote(const QString &text, const QString &uuid = NoteUuid)
{
    return QSharedPointer<PdfNote>::create(PdfPoint(3, QPointF(72.5, 640.25)), Hash, u"Ada"_s,
        at(8, 3600), at(9, -7200), uuid, text, Annotation::Linked);
}

// A selection over three lines of text: it starts in the middle of the first line at x = 300 and
// ends early in the last at x = 150. The rectangles all differ, so a lost or reordered one shows
// when regions are compared.
QList<PdfRect> threeLines()
{
    return {
        PdfRect(2, QPointF(300, 700), QPointF(500, 688)),
        PdfRect(2, QPointF(72, 686), QPointF(500, 674)),
        PdfRect(2, QPointF(72, 672), QPointF(150, 660)),
    };
}

// Unlinked and without an author, where makeNote gives a linked note with one, so the two together
// cover both cases.
QSharedPointer<PdfHighlight> makeHighlight(
    const QList<PdfRect> &region, const QString &uuid = HighlightUuid)
{
    return QSharedPointer<PdfHighlight>::create(
        region, Hash, QString(), at(10), Annotation::Unlinked, uuid);
}

} // namespace

class TestAnnotationMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this slot once before the first test, so the schema resource is registered by the
    // time a fixture loads it.
    void initTestCase() { LocalDataSchema::registerResources(); }
    void notesAndHighlightsReadBack();
    void notesKeepTheirText_data();
    void notesKeepTheirText();
    void knownObjectsAreReturnedUnchanged();
    void invalidHighlightKeepsTheStoredOne();
    void failedInsertKeepsTheStoredRows_data();
    void failedInsertKeepsTheStoredRows();
    void failedWriteInOpenTransactionUndoesOnlyItself_data();
    void failedWriteInOpenTransactionUndoesOnlyItself();
    void syncRowsFollowStatusAndRevision();
    void removingSyncRowsOfADocument();
    void storedStatusTexts_data();
    void storedStatusTexts();
    void idsOfFilesAndDocuments();
};

void TestAnnotationMapper::notesAndHighlightsReadBack()
{
    AnnotationTables tables;
    const QSharedPointer<PdfNote> note = makeNote(u"check the proof"_s);
    const QSharedPointer<PdfHighlight> highlight = makeHighlight(threeLines());
    // Each object is saved twice to show that saving replaces by uuid: one note row rather than
    // two, and three rectangles rather than six.
    QVERIFY(tables.mapper.save(note, 7));
    QVERIFY(tables.mapper.save(note, 7));
    QVERIFY(tables.mapper.save(highlight, 7));
    QVERIFY(tables.mapper.save(highlight, 7));
    QCOMPARE(tables.rows(u"FileNotes"_s), 1);
    QCOMPARE(tables.rows(u"FileHighlights"_s), 1);
    QCOMPARE(tables.rows(u"FileHighlightRects"_s), 3);
    // The total alone would not reveal rectangles left pointing at an id that the second save had
    // replaced, so they are also counted through the highlight's present id.
    QCOMPARE(tables
                 .value(u"SELECT COUNT(*) FROM FileHighlightRects WHERE highlightId = "
                        "(SELECT id FROM FileHighlights)"_s)
                 .toInt(),
        3);
    // The flag is stored as the text 'true' or 'false', not as a number.
    QCOMPARE(tables.value(u"SELECT unlinked FROM FileHighlights"_s).toString(), u"true"_s);

    QHash<QString, int> documentIds;
    QHash<QString, QSharedPointer<PdfNote>> notes;
    // Notes are returned grouped by document id and file hash, while the two hashes passed in are
    // filled by uuid. Both routes must lead to the same object.
    const auto notesByFile = tables.mapper.fetchAllNotes(&documentIds, &notes);
    QCOMPARE(notesByFile.size(), 1);
    const QSharedPointer<PdfNote> readNote = notesByFile.value(qMakePair(7, Hash));
    QVERIFY(readNote);
    QCOMPARE(notes.value(NoteUuid), readNote);
    QCOMPARE(readNote->note(), note->note());
    QCOMPARE(readNote->author(), u"Ada"_s);
    QCOMPARE(readNote->position().pageNumber(), quint16(3));
    QCOMPARE(readNote->position().point(), QPointF(72.5, 640.25));
    // QDateTime compares moments, so 08:15 at one hour east equals 07:15 UTC. That the time comes
    // back in UTC therefore needs the separate check that follows.
    QCOMPARE(readNote->creationTime(), note->creationTime());
    QCOMPARE(readNote->creationTime().timeSpec(), Qt::UTC);
    QCOMPARE(readNote->modificationTime(), note->modificationTime());
    QCOMPARE(readNote->linkStatus(), Annotation::Linked);

    QHash<QString, QSharedPointer<PdfHighlight>> highlights;
    const auto highlightsByFile = tables.mapper.fetchAllHighlights(&documentIds, &highlights);
    const QSharedPointer<PdfHighlight> read = highlightsByFile.value(qMakePair(7, Hash));
    QVERIFY(read);
    QCOMPARE(read->region(), threeLines());
    QCOMPARE(read->author(), QString());
    QCOMPARE(read->creationTime(), at(10));
    QCOMPARE(read->linkStatus(), Annotation::Unlinked);
    // Both fetches were given the same hash and each added its own entries, so it now holds the
    // note as well as the highlight.
    QCOMPARE(documentIds, (QHash<QString, int> { { NoteUuid, 7 }, { HighlightUuid, 7 } }));

    int documentId = 0;
    QString fileHash;
    QVERIFY(tables.mapper.getDocumentIdAndHashForAnnotation(
        HighlightUuid, Annotation::Highlight, &documentId, &fileHash));
    QCOMPARE(documentId, 7);
    QCOMPARE(fileHash, Hash);
    // The lookup is bound to the annotation type: a highlight's uuid is not found among the notes.
    // Such a miss returns false without counting as a database failure.
    QVERIFY(!tables.mapper.getDocumentIdAndHashForAnnotation(
        HighlightUuid, Annotation::Note, &documentId, &fileHash));
    QCOMPARE(tables.handler.failures, 0);
}

void TestAnnotationMapper::notesKeepTheirText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("null text stored empty") << QString() << u""_s;
    // Pasted into a statement, the quote and the bracket would end the value and start a second
    // command. The text has to come back unaltered, and the table must still be there for the
    // update that follows.
    QTest::newRow("quotes and statement text stay values")
        << u"it's'); DROP TABLE FileNotes; --"_s << u"it's'); DROP TABLE FileNotes; --"_s;
}

void TestAnnotationMapper::notesKeepTheirText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    AnnotationTables tables;
    const QSharedPointer<PdfNote> note = makeNote(text);
    QVERIFY(tables.mapper.save(note, 1));
    QCOMPARE(tables.value(u"SELECT note FROM FileNotes"_s).toString(), stored);

    // Appending to a null text gives just the suffix, so the same expectation serves both rows.
    // The page moves from 3 to 5 to show that the update writes more than the text.
    note->setNote(text + u" (edited)"_s);
    note->setPageNumber(5);
    QVERIFY(tables.mapper.saveUpdatedNote(note));
    QCOMPARE(tables.value(u"SELECT note FROM FileNotes"_s).toString(), stored + u" (edited)"_s);
    QCOMPARE(tables.value(u"SELECT page FROM FileNotes"_s).toInt(), 5);
}

// A uuid already in the caller's hash yields that very object, not a new one built from the row.
// The differing texts "stored" and "in memory" tell the two apart, and the document id still comes
// from the table.
void TestAnnotationMapper::knownObjectsAreReturnedUnchanged()
{
    AnnotationTables tables;
    QVERIFY(tables.mapper.save(makeNote(u"stored"_s), 4));
    const QSharedPointer<PdfNote> loaded = makeNote(u"in memory"_s);
    QHash<QString, int> documentIds;
    QHash<QString, QSharedPointer<PdfNote>> notes { { NoteUuid, loaded } };
    const auto byFile = tables.mapper.fetchAllNotes(&documentIds, &notes);
    QCOMPARE(byFile.value(qMakePair(4, Hash)), loaded);
    QCOMPARE(loaded->note(), u"in memory"_s);
    QCOMPARE(documentIds.value(NoteUuid), 4);
}

// A highlight without rectangles and a null pointer are both turned down with false, and the
// earlier highlight must remain with its three rectangles.
void TestAnnotationMapper::invalidHighlightKeepsTheStoredOne()
{
    AnnotationTables tables;
    QVERIFY(tables.mapper.save(makeHighlight(threeLines()), 7));
    QVERIFY(!tables.mapper.save(makeHighlight({}), 7));
    QVERIFY(!tables.mapper.save(QSharedPointer<Annotation>(), 7));
    QCOMPARE(tables.rows(u"FileHighlights"_s), 1);
    QCOMPARE(tables.rows(u"FileHighlightRects"_s), 3);
}

void TestAnnotationMapper::failedInsertKeepsTheStoredRows_data()
{
    // Saving over an existing highlight can fail at the highlight's row or at one of its
    // rectangles; in both cases the old rows must be back afterwards.
    QTest::addColumn<QString>("refusingTable");
    QTest::newRow("highlight row refused") << u"FileHighlights"_s;
    QTest::newRow("rectangle row refused") << u"FileHighlightRects"_s;
}

void TestAnnotationMapper::failedInsertKeepsTheStoredRows()
{
    QFETCH(QString, refusingTable);
    AnnotationTables tables;
    // Another highlight's row: a failed insert must not hand its id to the new rectangles.
    QSharedPointer<PdfHighlight> other = QSharedPointer<PdfHighlight>::create(
        threeLines().mid(0, 1), OtherHash, QString(), at(11), Annotation::Linked, QString());
    QVERIFY(tables.mapper.save(makeHighlight(threeLines()), 7));
    QVERIFY(tables.mapper.save(other, 8));
    // The trigger is created after both saves, so only the next insert meets it. ABORT undoes just
    // the refused statement, so anything the mapper deleted before it stays deleted unless the
    // mapper rolls back its whole unit.
    QVERIFY(tables.library.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(refusingTable)));

    QVERIFY(!tables.mapper.save(makeHighlight(threeLines().mid(1)), 7));
    QVERIFY(tables.handler.failures > 0);
    // Two highlights with three and one rectangles make four. Had the replacement gone half
    // through, the totals or the regions compared below would differ.
    QCOMPARE(tables.rows(u"FileHighlights"_s), 2);
    QCOMPARE(tables.rows(u"FileHighlightRects"_s), 4);
    QHash<QString, int> documentIds;
    QHash<QString, QSharedPointer<PdfHighlight>> highlights;
    tables.mapper.fetchAllHighlights(&documentIds, &highlights);
    QCOMPARE(highlights.value(HighlightUuid)->region(), threeLines());
    QCOMPARE(highlights.value(other->uuid())->region(), threeLines().mid(0, 1));
}

// Names the mapper call that a data row makes while its trigger is in place.
enum class FailingWrite { NoteReplaced, HighlightReplaced, NoteMarkedRemoved, NoteRemoved };

void TestAnnotationMapper::failedWriteInOpenTransactionUndoesOnlyItself_data()
{
    QTest::addColumn<FailingWrite>("write");
    QTest::addColumn<QString>("trigger");
    // Each trigger lets the unit's first step through and refuses a later one.
    QTest::newRow("note replaced")
        << FailingWrite::NoteReplaced
        << u"BEFORE INSERT ON FileNotes WHEN NEW.uuid = '%1'"_s.arg(NoteUuid);
    // The trigger counts the rectangles already stored for the same highlight: the first insert
    // sees 0 and passes, the second sees 1 and is refused. The replacement must therefore have at
    // least two rectangles, and threeLines().mid(1) has exactly two.
    QTest::newRow("highlight replaced")
        << FailingWrite::HighlightReplaced
        << u"BEFORE INSERT ON FileHighlightRects WHEN (SELECT COUNT(*) FROM FileHighlightRects "
           "WHERE highlightId = NEW.highlightId) >= 1"_s;
    // Fires only for an update that sets the unlinked column, which saveSyncInfo does when the
    // status is Removed.
    QTest::newRow("note marked removed")
        << FailingWrite::NoteMarkedRemoved << u"BEFORE UPDATE OF unlinked ON FileNotes"_s;
    // removeLocalData covers highlights and notes alike; here the refusal comes at the note.
    QTest::newRow("highlight and note removed")
        << FailingWrite::NoteRemoved << u"BEFORE DELETE ON FileNotes"_s;
}

void TestAnnotationMapper::failedWriteInOpenTransactionUndoesOnlyItself()
{
    QFETCH(FailingWrite, write);
    QFETCH(QString, trigger);
    AnnotationTables tables;
    QVERIFY(tables.mapper.save(makeNote(u"stored"_s), 7));
    QVERIFY(tables.mapper.save(makeHighlight(threeLines()), 7));
    QVERIFY(tables.mapper.saveNewSyncInfo(makeNote(u"stored"_s)));
    // Note and highlight share the uuid, so that every unit removes the highlight's rows before
    // it fails: that removal must be undone too.
    QVERIFY(tables.library.exec(u"UPDATE FileHighlights SET uuid = '%1'"_s.arg(NoteUuid)));

    SqliteDatabase *database = tables.library.database();
    // From here on the mapper works inside a transaction that it did not open. Undoing its own
    // failed write must neither end that transaction nor discard what was written earlier in it.
    database->startTransaction();
    // The null uuid gives this note an identity of its own, so the failing write does not touch
    // it. It stands for the earlier work that has to survive.
    const QSharedPointer<PdfNote> other = makeNote(u"other"_s, QString());
    QVERIFY(tables.mapper.save(other, 8));
    // A TEMP trigger belongs to this connection alone and is not stored in the library file, so
    // the reading connection does not meet it.
    QVERIFY(tables.library.exec(
        u"CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(
            trigger)));
    switch (write) {
    case FailingWrite::NoteReplaced:
        QVERIFY(!tables.mapper.save(makeNote(u"replacement"_s), 7));
        break;
    case FailingWrite::HighlightReplaced:
        QVERIFY(!tables.mapper.save(makeHighlight(threeLines().mid(1), NoteUuid), 7));
        break;
    case FailingWrite::NoteMarkedRemoved:
        QVERIFY(!tables.mapper.saveSyncInfo(NoteUuid, Annotation::Note, Removed, 5));
        break;
    case FailingWrite::NoteRemoved:
        QVERIFY(!tables.mapper.removeLocalData(NoteUuid));
        break;
    }
    // Exactly one failure: the refused statement is reported once, and undoing the unit must not
    // raise another.
    QCOMPARE(tables.handler.failures, 1);
    // The commit succeeds only if the outer transaction is still open, which shows that the failed
    // unit did not close it.
    QVERIFY(database->endTransaction());

    QCOMPARE(tables.committed(u"SELECT note FROM FileNotes WHERE uuid = '%1'"_s.arg(other->uuid()))
                 .toString(),
        u"other"_s);
    QCOMPARE(tables.committed(u"SELECT note FROM FileNotes WHERE uuid = '%1'"_s.arg(NoteUuid))
                 .toString(),
        u"stored"_s);
    QCOMPARE(tables.committed(u"SELECT unlinked FROM FileNotes WHERE uuid = '%1'"_s.arg(NoteUuid))
                 .toString(),
        u"false"_s);
    // Status and revision are joined into one text to check both at once. Had the refused removal
    // left its sync row behind, this would read "ObjectRemoved5".
    QCOMPARE(tables.committed(u"SELECT status || revision FROM RemoteFileNotes"_s).toString(),
        u"ObjectCreated0"_s);
    QCOMPARE(tables.committed(u"SELECT COUNT(*) FROM FileHighlights"_s).toInt(), 1);
    // Counting through the highlight's id shows that the three rectangles are back and still
    // belong to their highlight.
    QCOMPARE(tables
                 .committed(u"SELECT COUNT(*) FROM FileHighlightRects WHERE highlightId = "
                            "(SELECT id FROM FileHighlights)"_s)
                 .toInt(),
        3);
}

void TestAnnotationMapper::syncRowsFollowStatusAndRevision()
{
    AnnotationTables tables;
    const QSharedPointer<PdfNote> note = makeNote(u"synced"_s);
    QVERIFY(tables.mapper.save(note, 1));
    QVERIFY(tables.mapper.saveNewSyncInfo(note));
    QCOMPARE(tables.value(u"SELECT status FROM RemoteFileNotes"_s).toString(), u"ObjectCreated"_s);

    // The revision goes from 0 to 12; the next call passes 0, which changes the status but leaves
    // the stored 12 in place.
    QVERIFY(tables.mapper.saveSyncInfo(NoteUuid, Annotation::Note, Modified, 12));
    QVERIFY(tables.mapper.saveSyncInfo(NoteUuid, Annotation::Note, Unchanged, 0));
    QHash<QString, int> statuses;
    QHash<QString, quint64> revisions;
    tables.mapper.fetchSyncInfo(Annotation::Note, &statuses, &revisions);
    QCOMPARE(statuses.value(NoteUuid), int(Unchanged));
    QCOMPARE(revisions.value(NoteUuid), 12ull);
    QCOMPARE(tables.value(u"SELECT unlinked FROM FileNotes"_s).toString(), u"false"_s);

    // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a revision cut to 32
    // bits anywhere on the way would show. The Removed status also marks the local note as
    // unlinked, which the earlier status changes did not.
    QVERIFY(tables.mapper.saveSyncInfo(NoteUuid, Annotation::Note, Removed, 5000000000ull));
    QCOMPARE(tables.value(u"SELECT unlinked FROM FileNotes"_s).toString(), u"true"_s);
    tables.mapper.fetchSyncInfo(Annotation::Note, &statuses, &revisions);
    QCOMPARE(statuses.value(NoteUuid), int(Removed));
    QCOMPARE(revisions.value(NoteUuid), 5000000000ull);

    // 9 is no known status. The call returns false, and the final count of zero failures shows
    // that this does not surface as a database error.
    QVERIFY(!tables.mapper.saveSyncInfo(NoteUuid, Annotation::Note, 9, 0));
    QVERIFY(tables.mapper.removeSyncInfo(NoteUuid, Annotation::Note));
    QCOMPARE(tables.rows(u"RemoteFileNotes"_s), 0);
    QCOMPARE(tables.handler.failures, 0);
}

void TestAnnotationMapper::removingSyncRowsOfADocument()
{
    AnnotationTables tables;
    const QSharedPointer<PdfNote> ours = makeNote(u"ours"_s);
    const QSharedPointer<PdfNote> theirs = makeNote(u"theirs"_s, QString());
    const QSharedPointer<PdfHighlight> highlight = makeHighlight(threeLines());
    // saveNewSyncInfo is given no document id, so these ids are what ties the sync rows to a
    // document.
    QVERIFY(tables.mapper.save(ours, 1));
    QVERIFY(tables.mapper.save(theirs, 2));
    QVERIFY(tables.mapper.save(highlight, 1));
    for (const Annotation::Pointer &annotation :
        { Annotation::Pointer(ours), Annotation::Pointer(theirs), Annotation::Pointer(highlight) })
        QVERIFY(tables.mapper.saveNewSyncInfo(annotation));

    // This overload takes a document id instead of a uuid. It must spare the note of document 2 as
    // well as the highlight of document 1, which is of another type.
    tables.mapper.removeSyncInfo(1, Annotation::Note);
    QCOMPARE(tables.value(u"SELECT uuid FROM RemoteFileNotes"_s).toString(), theirs->uuid());
    QCOMPARE(tables.rows(u"RemoteFileNotes"_s), 1);
    QCOMPARE(tables.rows(u"RemoteFileHighlights"_s), 1);
}

// Status texts are matched without regard to case, and a text that is not recognised is read as
// unchanged instead of being dropped.
void TestAnnotationMapper::storedStatusTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::newRow("exact") << u"ObjectModified"_s << int(Modified);
    QTest::newRow("lower case") << u"objectremoved"_s << int(Removed);
    QTest::newRow("unknown text read as unchanged") << u"ObjectVanished"_s << int(Unchanged);
    QTest::newRow("empty read as unchanged") << u""_s << int(Unchanged);
}

void TestAnnotationMapper::storedStatusTexts()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    AnnotationTables tables;
    // The values are given without column names, so they follow the table's column order: uuid,
    // status, revision. The second row shows that an odd text in the first does not disturb its
    // neighbours.
    QVERIFY(tables.library.exec(u"INSERT INTO RemoteFileHighlights VALUES ('a', '%1', 3), "
                                "('b', 'ObjectCreated', 5)"_s.arg(text)));
    QHash<QString, int> statuses;
    // The revisions may be left out by passing null.
    tables.mapper.fetchSyncInfo(Annotation::Highlight, &statuses, nullptr);
    // The default of -1 tells a missing entry from Unchanged, which is 0.
    QCOMPARE(statuses.value(u"a"_s, -1), status);
    QCOMPARE(statuses.value(u"b"_s, -1), int(Created));

    // The same fetch also fills a hash typed with the caller's own enum, and must give the same
    // statuses as the int version.
    QHash<QString, Status> typed;
    QHash<QString, quint64> revisions;
    tables.mapper.fetchSyncInfo(Annotation::Highlight, &typed, &revisions);
    QCOMPARE(int(typed.value(u"a"_s)), status);
    QCOMPARE(typed.value(u"b"_s), Created);
    QCOMPARE(revisions.value(u"b"_s), 5ull);
}

void TestAnnotationMapper::idsOfFilesAndDocuments()
{
    AnnotationTables tables;
    const QSharedPointer<PdfNote> elsewhere = makeNote(u"other file"_s, QString());
    QVERIFY(tables.mapper.save(makeNote(u"first"_s), 1));
    QVERIFY(tables.mapper.save(makeHighlight(threeLines()), 1));
    QVERIFY(tables.mapper.save(elsewhere, 2));
    // The helpers give every annotation the same file hash, so the note of document 2 is moved to
    // another file directly in the table. Without this, the lookup by file would return it as
    // well.
    QVERIFY(tables.library.exec(
        u"UPDATE FileNotes SET fileHash = '%1' WHERE documentId = 2"_s.arg(OtherHash)));

    QCOMPARE(tables.mapper.annotationIdsForFile(Hash), (QSet<QString> { NoteUuid, HighlightUuid }));
    QCOMPARE(
        tables.mapper.annotationIdsForDocument(1), (QSet<QString> { NoteUuid, HighlightUuid }));
    QCOMPARE(tables.mapper.annotationIdsForDocument(2), QSet<QString> { elsewhere->uuid() });

    // Removing the highlight takes its rectangles along and leaves the note of the same file
    // alone.
    QVERIFY(tables.mapper.removeLocalData(HighlightUuid));
    QCOMPARE(tables.rows(u"FileHighlightRects"_s), 0);
    QCOMPARE(tables.mapper.annotationIdsForFile(Hash), QSet<QString> { NoteUuid });
}

// Needs no display, since it runs with a QCoreApplication; the included moc file belongs to the
// Q_OBJECT class declared above.
QTEST_GUILESS_MAIN(TestAnnotationMapper)
#include "tst_AnnotationMapper.moc"
