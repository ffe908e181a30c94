/*
 * Runs the annotation service against a real SQLite library in a temporary directory. A test
 * builds a Library in memory, writeLibrary() stores it with the mapper and closes the store, and
 * the test opens a second store whose service has to load everything from disk. The Library
 * objects then serve as expected values, while the objects under test are the ones fetched from
 * the service. FakeEngine stands at the other end of synchronisation: it records what the service
 * tells it, and tests emit its signals to play the server. Results are checked in the service's
 * memory and, by plain SQL, in the tables, since the two can diverge.
 */
#include "LibraryTestSupport.h"

#include <common/SyncTables.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/RemoteEnums.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/AnnotationSyncEngineBase.h>
#include <data/store/LocalDataStore.h>
#include <localData/AnnotationMapper.h>
#include <localData/AnnotationObserver.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <quillery/Uuid.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The tests identify a file by its hash alone. The DocumentFile objects built from these hashes
// get empty URLs, so no PDF has to exist on disk.
const QString HashA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString HashB = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

QString newUuid()
{
    return Quillery::Uuid::createUuid().toString();
}

Annotation::Pointer makeNote(const QString &hash)
{
    return Annotation::Pointer(
        new PdfNote(PdfPoint(1, { 10, 700 }), hash, u"me"_s, QDateTime::currentDateTimeUtc(),
            QDateTime::currentDateTimeUtc(), newUuid(), u"note"_s, Annotation::Linked));
}

// The number passed to each PdfRect counts from 1, so makeHighlight(hash, 2) gives rectangles
// numbered 1 and 2 that differ although they share one QRectF. The number of rectangles matters to
// the tests, which count the rows they leave in FileHighlightRects.
Annotation::Pointer makeHighlight(const QString &hash, int rectangles)
{
    QList<PdfRect> region;
    for (int i = 0; i < rectangles; ++i)
        region.append(PdfRect(quint16(i + 1), QRectF(10, 700, 200, 12)));
    return Annotation::Pointer(new PdfHighlight(
        region, hash, u"me"_s, QDateTime::currentDateTimeUtc(), Annotation::Linked, newUuid()));
}

// A reopened store creates its own annotation objects, so its sets of pointers cannot be compared
// with the ones in a Library. Uuids are what both sides have in common.
QSet<QString> uuidsOf(const QSet<Annotation::Pointer> &annotations)
{
    QSet<QString> uuids;
    for (const Annotation::Pointer &annotation : annotations)
        uuids.insert(annotation->uuid());
    return uuids;
}

// Attached to single annotations to see which of them report their removal. The uuids are kept in
// a set because the order of removal within a document is not part of what is tested.
class RemovalRecorder final : public AnnotationObserver
{
public:
    void annotationRemoved(const QString &uuid) override { removed.insert(uuid); }
    QSet<QString> removed;
};

// Records what the service tells its engine; the test emits the engine's signals itself.
class FakeEngine final : public AnnotationSyncEngineBase
{
public:
    void setAnnotationService(AnnotationService *s) override { service = s; }
    // The answer comes from the set a test fills in, not from the sync tables. A test can thus
    // have rows in those tables and still present an annotation as never sent.
    bool isSynced(const QString &uuid) const override { return synced.contains(uuid); }
    void removeSyncData(const QString &uuid, Annotation::Type) override { forgotten.insert(uuid); }
    void sync() override { ++syncs; }
    // The uuids go into lists, which keep order and repetitions. Comparing with a list of one uuid
    // therefore also proves that the service made the call exactly once.
    void notifyAdded(Annotation::Pointer a) override { added.append(a->uuid()); }
    void notifyModified(Annotation::Pointer a) override { modified.append(a->uuid()); }
    void notifyRemoved(Annotation::Pointer a) override { removed.append(a->uuid()); }

    AnnotationService *service = nullptr;
    QSet<QString> synced;
    QStringList added;
    QStringList modified;
    QStringList removed;
    QSet<QString> forgotten;
    int syncs = 0;
};

// Two documents sharing file A; the second also has file B.
struct Library
{
    QString first = newUuid();
    QString second = newUuid();
    Annotation::Pointer firstNote = makeNote(HashA);
    // Two rectangles here and one in secondHighlight make the rectangle count telling: 3 rows
    // while both highlights are stored, 1 once this one is gone.
    Annotation::Pointer firstHighlight = makeHighlight(HashA, 2);
    Annotation::Pointer secondNote = makeNote(HashB);
    // Lies in file A but belongs to the second document, so a lookup by file must find it next to
    // the first document's annotations, and a lookup by document and file must keep them apart.
    Annotation::Pointer secondHighlight = makeHighlight(HashA, 1);
    // Stored under a document id that no document has. It shares file A with the others, so it
    // would show up in the lookups for that file if the service took it in.
    Annotation::Pointer orphan = makeNote(HashA);
};

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table of rows for the slot of the same name without that ending, which then runs
// once per row.
class TestAnnotationService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void reopenedLibraryIsKnownByUuidFileAndDocument();
    void removingADocumentDropsItsAnnotations_data();
    void removingADocumentDropsItsAnnotations();
    void failedRemovalKeepsTheRowsAndIsReported_data();
    void failedRemovalKeepsTheRowsAndIsReported();
    void unlinkedAnnotationLeavesTheStore_data();
    void unlinkedAnnotationLeavesTheStore();
    void editedAnnotationIsStoredAgain();
    void engineHearsOfLocalChanges();
    void removalKeepsWhatTheServerStillHas_data();
    void removalKeepsWhatTheServerStillHas();
    void serverChangesReachTheLibrary();
    void idClashReplacesTheAnnotationByACopy_data();
    void idClashReplacesTheAnnotationByACopy();
    void removedDocumentTakesItsSyncStateAlong();
    void unlinkedAnnotationIsNotAddedAgain();

private:
    // Writes the library and closes it, so the next store loads it.
    void writeLibrary(const Library &library, bool synced) const;
    // Returns the first value of the result as a number, or -1 if there is no valid value. An
    // unreadable result can thus not pass for an expected 0.
    int count(LocalDataStore *store, const QString &sql) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAnnotationService::initTestCase()
{
    registerLibraryTypes();
}

void TestAnnotationService::init()
{
    // Runs before each test function and each of its data rows. Assigning the new directory
    // destroys the previous one and deletes its contents, so no row sees the database of another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A failing QVERIFY returns from this helper only, not from the test that called it. That is why
// callers check QTest::currentTestFailed() right afterwards and stop, instead of going on with a
// half-written library.
void TestAnnotationService::writeLibrary(const Library &library, bool synced) const
{
    auto store = openLibraryStore(*m_dir);
    // The tables have to exist before the loop below, where saveNewSyncInfo() adds an entry for
    // each annotation.
    if (synced)
        QVERIFY(createSyncTables(store->database()));
    const Document::Pointer first = Document::create(library.first);
    first->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
    const Document::Pointer second = Document::create(library.second);
    second->setFiles({ DocumentFile(HashA, QUrl(), QUrl()), DocumentFile(HashB, QUrl(), QUrl()) });
    store->libraryGroup()->addDocuments({ first, second });
    // The ids are used as the document ids of the annotation rows, so the documents must be stored
    // first. An id that is still 0 would tie the annotations to no document.
    QVERIFY(first->id() > 0 && second->id() > 0);

    // The rows are written by a mapper of their own, past the service of this store. The tests
    // therefore exercise loading from the tables and not what a service remembers from adding.
    AnnotationMapper mapper(store->database(), nullptr);
    const QList<QPair<Annotation::Pointer, int>> rows {
        { library.firstNote, first->id() },
        { library.firstHighlight, first->id() },
        { library.secondNote, second->id() },
        { library.secondHighlight, second->id() },
        { library.orphan, second->id() + 100 },
    };
    for (const auto &row : rows) {
        QVERIFY(mapper.save(row.first, row.second));
        if (synced)
            QVERIFY(mapper.saveNewSyncInfo(row.first));
    }
}

int TestAnnotationService::count(LocalDataStore *store, const QString &sql) const
{
    const QVariant value = queryCell(store, sql);
    return value.isValid() ? value.toInt() : -1;
}

// Checks the lookups by uuid, by owning document, by file, and by document and file together, all
// on a library that was just loaded.
void TestAnnotationService::reopenedLibraryIsKnownByUuidFileAndDocument()
{
    const Library library;
    writeLibrary(library, false);
    if (QTest::currentTestFailed())
        return;

    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    const Document::Pointer first = store->documentFromUuid(library.first);
    const Document::Pointer second = store->documentFromUuid(library.second);
    QVERIFY(first && second);

    const QList<QPair<Annotation::Pointer, Document::Pointer>> owners {
        { library.firstNote, first },
        { library.firstHighlight, first },
        { library.secondNote, second },
        { library.secondHighlight, second },
    };
    for (const auto &owner : owners) {
        const Annotation::Pointer loaded = service->fetch(owner.first->uuid());
        QVERIFY2(loaded, qPrintable(owner.first->uuid()));
        QCOMPARE(loaded->type(), owner.first->type());
        QCOMPARE(loaded->region().size(), owner.first->region().size());
        QCOMPARE(service->document(loaded), owner.second);
    }
    // The orphan's row is in the table, but without a document the service must not hand it out.
    // The next check passes the Library's own object, which this service never held, and expects a
    // null document.
    QVERIFY(!service->fetch(library.orphan->uuid()));
    QVERIFY(!service->document(library.orphan));

    // Both documents contribute to file A: two annotations from the first and one from the second.
    // The orphan has the same hash and must be missing.
    QCOMPARE(uuidsOf(service->annotationsForFile(HashA)),
        (QSet<QString> { library.firstNote->uuid(), library.firstHighlight->uuid(),
            library.secondHighlight->uuid() }));
    QCOMPARE(
        uuidsOf(service->annotationsForFile(HashB)), QSet<QString> { library.secondNote->uuid() });
    QVERIFY(service->annotationsForFile(u"cccccccccccccccccccccccccccccccccccccccc"_s).isEmpty());
    const DocumentFile fileA(HashA, QUrl(), QUrl());
    QCOMPARE(uuidsOf(service->annotationsForDocumentAndFile(first, fileA)),
        (QSet<QString> { library.firstNote->uuid(), library.firstHighlight->uuid() }));
    QCOMPARE(uuidsOf(service->annotationsForDocumentAndFile(second, fileA)),
        QSet<QString> { library.secondHighlight->uuid() });
}

void TestAnnotationService::removingADocumentDropsItsAnnotations_data()
{
    QTest::addColumn<bool>("synced");
    QTest::newRow("library without annotation sync") << false;
    QTest::newRow("library with annotation sync") << true;
}

// Covers the three places a document's annotations live in: the annotation objects and their
// observers, the service's lookups, and the tables including the rectangles and sync entries.
void TestAnnotationService::removingADocumentDropsItsAnnotations()
{
    QFETCH(bool, synced);
    const Library library;
    writeLibrary(library, synced);
    if (QTest::currentTestFailed())
        return;

    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    const Document::Pointer first = store->documentFromUuid(library.first);
    QVERIFY(first);
    const int firstId = first->id();
    // Written after the store loaded its annotations: the service never saw it.
    AnnotationMapper mapper(store->database(), nullptr);
    QVERIFY(mapper.save(makeNote(HashB), firstId));

    RemovalRecorder recorder;
    const Annotation::Pointer firstNote = service->fetch(library.firstNote->uuid());
    const Annotation::Pointer firstHighlight = service->fetch(library.firstHighlight->uuid());
    const Annotation::Pointer secondHighlight = service->fetch(library.secondHighlight->uuid());
    QVERIFY(firstNote && firstHighlight && secondHighlight);
    // The highlight of the second document is observed as well. It is the control: it shares file
    // A with the removed ones, so a removal that went by file instead of by document would be
    // recorded here.
    for (const Annotation::Pointer &annotation : { firstNote, firstHighlight, secondHighlight })
        annotation->addObserver(&recorder);
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

    // The observers have to be attached and the error spy set up before this call, because the
    // checks that follow expect its effects to be complete when it returns.
    store->removeDocument(first);

    QCOMPARE(errors.count(), 0);
    QCOMPARE(recorder.removed,
        (QSet<QString> { library.firstNote->uuid(), library.firstHighlight->uuid() }));
    QVERIFY(firstNote->isUnlinked() && firstHighlight->isUnlinked());
    QVERIFY(!secondHighlight->isUnlinked());
    QVERIFY(!service->fetch(library.firstNote->uuid()));
    QVERIFY(!service->document(firstHighlight));
    QCOMPARE(uuidsOf(service->annotationsForFile(HashA)),
        QSet<QString> { library.secondHighlight->uuid() });

    QCOMPARE(
        count(store.get(), u"SELECT COUNT(*) FROM FileNotes WHERE documentId = %1"_s.arg(firstId)),
        0);
    QCOMPARE(count(store.get(),
                 u"SELECT COUNT(*) FROM FileHighlights WHERE documentId = %1"_s.arg(firstId)),
        0);
    // Of the 3 rectangles written, the 2 of the first document's highlight must go with it,
    // leaving the single one of the second document.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileHighlightRects"_s),
        secondHighlight->region().size());
    // There were 4 notes: the three from the Library and the one saved late. The first document
    // owned firstNote and the late one, so secondNote and the orphan remain.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileNotes"_s), 2);
    if (synced) {
        // The late note was saved without a sync entry, so there were 3 entries for notes and 2
        // for highlights. Removing the first document takes one of each.
        QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM RemoteFileNotes"_s), 2);
        QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM RemoteFileHighlights"_s), 1);
    }
}

void TestAnnotationService::failedRemovalKeepsTheRowsAndIsReported_data()
{
    QTest::addColumn<bool>("enclosed");
    QTest::newRow("alone") << false;
    QTest::newRow("in an open transaction") << true;
}

void TestAnnotationService::failedRemovalKeepsTheRowsAndIsReported()
{
    QFETCH(bool, enclosed);
    const Library library;
    writeLibrary(library, false);
    if (QTest::currentTestFailed())
        return;

    auto store = openLibraryStore(*m_dir);
    const Document::Pointer first = store->documentFromUuid(library.first);
    const Document::Pointer second = store->documentFromUuid(library.second);
    QVERIFY(first && second);
    const int firstId = first->id();
    SqliteDatabase *database = store->database();
    const Annotation::Pointer other = makeNote(HashB);
    // The outer transaction is opened by the test, with an unrelated note written inside it. The
    // failed removal then has to undo its own work without taking that note along or ending the
    // transaction.
    if (enclosed) {
        database->startTransaction();
        AnnotationMapper mapper(database, nullptr);
        QVERIFY(mapper.save(other, second->id()));
    }
    // The document's highlight may be removed before its note fails: that is undone too.
    SqliteQuery trigger(database);
    // RAISE(ABORT) makes the DELETE fail and leaves an open transaction open, so the undoing is
    // left to the code under test. A TEMP trigger belongs to this connection and is not written to
    // the library file.
    QVERIFY(trigger.exec(u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON FileNotes "
                         "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

    store->removeDocument(first);

    QVERIFY(errors.count() >= 1);
    if (enclosed)
        QVERIFY(database->endTransaction());
    // Read in the file, past whatever transaction the store still holds open.
    SqliteDatabase reader;
    QVERIFY(reader.open(database->filePath(), SqliteDatabase::ReadOnly));
    // Like count(), it gives -1 when a query fails or has no row, but it reads through the
    // separate connection.
    const auto committed = [&reader](const QString &sql) {
        SqliteQuery query(&reader);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    };
    QCOMPARE(committed(u"SELECT COUNT(*) FROM FileNotes WHERE documentId = %1"_s.arg(firstId)), 1);
    QCOMPARE(
        committed(u"SELECT COUNT(*) FROM FileHighlights WHERE documentId = %1"_s.arg(firstId)), 1);
    // All 3 rectangles must still be there. If only the highlight rows had been restored, the
    // count would be 1, with the first document's highlight left without its region.
    QCOMPARE(committed(u"SELECT COUNT(*) FROM FileHighlightRects"_s), 3);
    // In the enclosed case the unrelated note survives with the outer transaction. In the other
    // case it was never saved, hence 0.
    QCOMPARE(committed(u"SELECT COUNT(*) FROM FileNotes WHERE uuid = '%1'"_s.arg(other->uuid())),
        enclosed ? 1 : 0);
    // Only the annotations' unit is undone: the document's own removal, a unit of its own, is
    // kept, as it is in memory.
    QCOMPARE(committed(u"SELECT COUNT(*) FROM Documents WHERE id = %1"_s.arg(firstId)), 0);
}

void TestAnnotationService::unlinkedAnnotationLeavesTheStore_data()
{
    QTest::addColumn<bool>("synced");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("library without annotation sync") << false << false;
    QTest::newRow("made here, not sent yet") << true << false;
    QTest::newRow("known to the web service") << true << true;
}

// No engine is set here, so the sync entry in the database is what distinguishes the cases. Only
// an entry saved as ObjectUnchanged makes the store keep the row.
void TestAnnotationService::unlinkedAnnotationLeavesTheStore()
{
    QFETCH(bool, synced);
    QFETCH(bool, uploaded);
    const Library library;
    writeLibrary(library, synced);
    if (QTest::currentTestFailed())
        return;
    const QString uuid = library.firstNote->uuid();
    auto store = openLibraryStore(*m_dir);
    if (uploaded) {
        AnnotationMapper mapper(store->database(), nullptr);
        // writeLibrary() has already made a new entry for this note. Saving over it turns the note
        // from one made here into one the web service has.
        QVERIFY(mapper.saveSyncInfo(uuid, Annotation::Note, RemoteEnums::ObjectUnchanged, 7));
    }
    AnnotationService *service = store->annotationService();
    const Annotation::Pointer note = service->fetch(uuid);
    QVERIFY(note);
    // The signal has overloads, so its address is ambiguous without qOverload.
    QSignalSpy removed(
        service, qOverload<Annotation::Pointer>(&AnnotationService::annotationRemoved));

    // The call goes to the annotation and not to the service, which has to notice the change on
    // its own and drop the annotation from its lookups.
    note->unlink();

    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<Annotation::Pointer>(), note);
    QVERIFY(!service->fetch(uuid));
    QVERIFY(!service->annotationsForFile(HashA).contains(note));
    // The web service learns of the removal from the kept rows; nothing else keeps any.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileNotes WHERE uuid = '%1'"_s.arg(uuid)),
        uploaded ? 1 : 0);
    if (synced) {
        // An uploaded note keeps its entry, now marked ObjectRemoved. For one that was never sent
        // the entry is gone, the query finds nothing, and the result is an empty string.
        QCOMPARE(queryCell(store.get(),
                     u"SELECT status FROM RemoteFileNotes WHERE uuid = '%1'"_s.arg(uuid))
                     .toString(),
            uploaded ? u"ObjectRemoved"_s : QString());
    }
}

// The edits are made on the annotation alone, with no call to save. Leaving the inner block closes
// the store, so the values read afterwards can only come from the file.
void TestAnnotationService::editedAnnotationIsStoredAgain()
{
    const Library library;
    writeLibrary(library, false);
    if (QTest::currentTestFailed())
        return;
    {
        auto store = openLibraryStore(*m_dir);
        const Annotation::Pointer note
            = store->annotationService()->fetch(library.firstNote->uuid());
        QVERIFY(note);
        note->setNote(u"rewritten"_s);
        note->setPosition(PdfPoint(3, { 20, 300 }));
    }
    auto reopened = openLibraryStore(*m_dir);
    const Annotation::Pointer note
        = reopened->annotationService()->fetch(library.firstNote->uuid());
    QVERIFY(note);
    QCOMPARE(note->note(), u"rewritten"_s);
    QCOMPARE(note->position().pageNumber(), quint16(3));
    QCOMPARE(note->position().point(), QPointF(20, 300));
}

void TestAnnotationService::engineHearsOfLocalChanges()
{
    const Library library;
    writeLibrary(library, true);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    FakeEngine engine;
    // Attaching works in both directions: the service keeps the engine and passes itself to
    // setAnnotationService(). Detaching with nullptr further down must clear the engine's pointer
    // in the same way.
    service->setSyncEngine(&engine);
    QCOMPARE(engine.service, service);
    service->sync();
    QCOMPARE(engine.syncs, 1);

    const Document::Pointer first = store->documentFromUuid(library.first);
    const Annotation::Pointer added = makeNote(HashA);
    QVERIFY(service->addAnnotation(first, added));
    QCOMPARE(engine.added, QStringList { added->uuid() });
    QCOMPARE(service->documentId(added), first->id());

    // Only sticky notes are announced as edited; a highlight's edit is stored quietly.
    const Annotation::Pointer note = service->fetch(library.firstNote->uuid());
    const Annotation::Pointer highlight = service->fetch(library.firstHighlight->uuid());
    note->setNote(u"changed here"_s);
    highlight->setRegion({ PdfRect(2, QRectF(5, 5, 50, 10)) });
    QCOMPARE(engine.modified, QStringList { note->uuid() });
    // Read while the store is still open, so the edit must have reached the table at once and not
    // only on closing.
    QCOMPARE(queryCell(store.get(),
                 u"SELECT note FROM FileNotes WHERE uuid = '%1'"_s.arg(note->uuid()))
                 .toString(),
        u"changed here"_s);

    service->setSyncEngine(nullptr);
    QVERIFY(!engine.service);
    // Without an engine, editing and adding must still work, and the detached engine must hear of
    // neither. Its two lists therefore stay at one entry each.
    note->setNote(u"changed again"_s);
    QVERIFY(service->addAnnotation(first, makeNote(HashA)));
    QCOMPARE(engine.modified.size(), 1);
    QCOMPARE(engine.added.size(), 1);
}

void TestAnnotationService::removalKeepsWhatTheServerStillHas_data()
{
    QTest::addColumn<bool>("synced");
    QTest::newRow("never sent") << false;
    QTest::newRow("on the web service") << true;
}

// The library has sync tables in both cases, so the difference comes from the engine's isSynced()
// alone. The engine is told of the removal either way; what it answers decides whether the data
// stays.
void TestAnnotationService::removalKeepsWhatTheServerStillHas()
{
    QFETCH(bool, synced);
    const Library library;
    writeLibrary(library, true);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    FakeEngine engine;
    const QString uuid = library.firstHighlight->uuid();
    if (synced)
        engine.synced.insert(uuid);
    service->setSyncEngine(&engine);
    const Annotation::Pointer highlight = service->fetch(uuid);

    highlight->unlink();

    QCOMPARE(engine.removed, QStringList { uuid });
    // Kept, unlinked, for the engine to build its removal request from.
    QCOMPARE(service->fetch(uuid), synced ? highlight : Annotation::Pointer());
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileHighlights WHERE uuid = '%1'"_s.arg(uuid)),
        synced ? 1 : 0);
    // A kept highlight keeps its 2 rectangles too, giving 3 with the one of the second document.
    // Otherwise only that one is left.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileHighlightRects"_s),
        synced ? 3 : 1);
    QVERIFY(!service->annotationsForFile(HashA).contains(highlight));

    // A restart before the server heard of it keeps it removed.
    service->setSyncEngine(nullptr);
    // The service belongs to the store, so the old pointer is invalid from here on and has to be
    // fetched again from the new store. The first store is closed before the second opens the same
    // library.
    store.reset();
    store = openLibraryStore(*m_dir);
    service = store->annotationService();
    // The kept annotation can still be found by its uuid after loading, but the lookups by file
    // and by document must go on hiding it.
    QCOMPARE(bool(service->fetch(uuid)), synced);
    QVERIFY(!uuidsOf(service->annotationsForFile(HashA)).contains(uuid));
    QVERIFY(!uuidsOf(service->annotationsForDocument(store->documentFromUuid(library.first)))
                 .contains(uuid));

    // Once the server has it removed, the engine drops the rest.
    service->removeLocalData(uuid);
    QVERIFY(!service->fetch(uuid));
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileHighlights WHERE uuid = '%1'"_s.arg(uuid)),
        0);
}

// The checks directly follow each emit without an event loop in between, so the service has to
// handle the engine's signals before the emit returns.
void TestAnnotationService::serverChangesReachTheLibrary()
{
    const Library library;
    writeLibrary(library, true);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    FakeEngine engine;
    service->setSyncEngine(&engine);
    const Document::Pointer second = store->documentFromUuid(library.second);

    const Annotation::Pointer note = service->fetch(library.firstNote->uuid());
    const QDateTime modified(QDate(2020, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    // Carries the uuid of the held note with new text, position and modification time. The service
    // must copy these into the object it already has: the checks below look at the pointer fetched
    // before the emit.
    const Annotation::Pointer serverNote(new PdfNote(PdfPoint(4, { 33, 44 }), HashA, QString(),
        note->creationTime(), modified, note->uuid(), u"from the web"_s, Annotation::Linked));
    Q_EMIT engine.updatedOnServer(serverNote);
    QCOMPARE(note->note(), u"from the web"_s);
    QCOMPARE(note->position().pageNumber(), quint16(4));
    QCOMPARE(note->position().point(), QPointF(33, 44));
    QCOMPARE(note->modificationTime(), modified);
    QCOMPARE(queryCell(store.get(),
                 u"SELECT page FROM FileNotes WHERE uuid = '%1'"_s.arg(note->uuid()))
                 .toInt(),
        4);

    // Highlights are not changed by server updates, nor is what the library does not hold.
    const Annotation::Pointer highlight = service->fetch(library.firstHighlight->uuid());
    const QList<PdfRect> region = highlight->region();
    Q_EMIT engine.updatedOnServer(library.firstHighlight->clone(Annotation::CloneUuid));
    Q_EMIT engine.updatedOnServer(makeNote(HashA));
    QCOMPARE(highlight->region(), region);

    const Annotation::Pointer fromServer = makeNote(HashB);
    Q_EMIT engine.addedOnServer(fromServer, second);
    // The service takes over the very object the engine delivered, not a copy, and stores it under
    // the document given in the signal.
    QCOMPARE(service->fetch(fromServer->uuid()), fromServer);
    QCOMPARE(count(store.get(),
                 u"SELECT documentId FROM FileNotes WHERE uuid = '%1'"_s.arg(fromServer->uuid())),
        second->id());

    Q_EMIT engine.removedOnServer(library.secondNote->uuid());
    Q_EMIT engine.removedOnServer(u"{00000000-0000-0000-0000-000000000000}"_s);
    QVERIFY(!service->fetch(library.secondNote->uuid()));
    // A removal that came from the server is also passed to notifyRemoved(), once for the note
    // that was held. The uuid the library does not know leaves no entry.
    QCOMPARE(engine.removed, QStringList { library.secondNote->uuid() });
}

void TestAnnotationService::idClashReplacesTheAnnotationByACopy_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("held by the library") << true;
    QTest::newRow("unknown uuid") << false;
}

// On a clash the held annotation is given up and a copy with a new uuid takes its place under the
// same document. The copy is announced through notifyAdded(), so the engine can create it under an
// id that is free.
void TestAnnotationService::idClashReplacesTheAnnotationByACopy()
{
    QFETCH(bool, held);
    const Library library;
    writeLibrary(library, true);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    FakeEngine engine;
    service->setSyncEngine(&engine);
    const Document::Pointer first = store->documentFromUuid(library.first);
    const QString uuid = held ? library.firstNote->uuid() : newUuid();

    bool resolved = false;
    // The answer comes back through the pointer to a local variable, so it has to be written
    // before the emit returns. It stays false if the library has no annotation with that uuid, and
    // nothing is added then.
    Q_EMIT engine.idClashOnCreate(uuid, &resolved);

    QCOMPARE(resolved, held);
    if (!held) {
        QVERIFY(engine.added.isEmpty());
        return;
    }
    QVERIFY(!service->fetch(uuid));
    QCOMPARE(engine.added.size(), 1);
    const Annotation::Pointer copy = service->fetch(engine.added.first());
    QVERIFY(copy && copy->uuid() != uuid);
    QCOMPARE(copy->author(), library.firstNote->author());
    QCOMPARE(copy->note(), library.firstNote->note());
    QCOMPARE(service->document(copy), first);
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileNotes WHERE uuid = '%1'"_s.arg(uuid)), 0);
}

void TestAnnotationService::removedDocumentTakesItsSyncStateAlong()
{
    const Library library;
    writeLibrary(library, true);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    AnnotationService *service = store->annotationService();
    FakeEngine engine;
    // The engine calls both annotations synced, which would keep them after a plain unlink().
    // Removing the whole document must drop them nevertheless and leave nothing waiting for the
    // server.
    engine.synced = { library.firstNote->uuid(), library.firstHighlight->uuid() };
    service->setSyncEngine(&engine);

    store->removeDocument(store->documentFromUuid(library.first));

    QCOMPARE(engine.forgotten,
        (QSet<QString> { library.firstNote->uuid(), library.firstHighlight->uuid() }));
    QVERIFY(!service->fetch(library.firstNote->uuid()));
    // FakeEngine only records removeSyncData() and deletes nothing, so the drop from 3 entries to
    // 2 has to be the store's own work.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM RemoteFileNotes"_s), 2);
}

// Adding a clone of an annotation that was unlinked must be refused with false, and nothing may be
// found under the original's uuid. Otherwise a removed annotation could come back through a copy.
void TestAnnotationService::unlinkedAnnotationIsNotAddedAgain()
{
    const Library library;
    writeLibrary(library, false);
    if (QTest::currentTestFailed())
        return;
    auto store = openLibraryStore(*m_dir);
    const Annotation::Pointer removed = makeNote(HashA);
    removed->unlink();
    QVERIFY(!store->annotationService()->addAnnotation(
        store->documentFromUuid(library.first), removed->clone(Annotation::CloneAuthor)));
    QVERIFY(!store->annotationService()->fetch(removed->uuid()));
}

// Creates a QCoreApplication, which needs no display. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAnnotationService)
#include "tst_AnnotationService.moc"
