#include "LibraryTestSupport.h"

#include <common/SyncTables.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/RemoteEnums.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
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

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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

Annotation::Pointer makeHighlight(const QString &hash, int rectangles)
{
    QList<PdfRect> region;
    for (int i = 0; i < rectangles; ++i)
        region.append(PdfRect(quint16(i + 1), QRectF(10, 700, 200, 12)));
    return Annotation::Pointer(new PdfHighlight(
        region, hash, u"me"_s, QDateTime::currentDateTimeUtc(), Annotation::Linked, newUuid()));
}

QSet<QString> uuidsOf(const QSet<Annotation::Pointer> &annotations)
{
    QSet<QString> uuids;
    for (const Annotation::Pointer &annotation : annotations)
        uuids.insert(annotation->uuid());
    return uuids;
}

class RemovalRecorder final : public AnnotationObserver
{
public:
    void annotationRemoved(const QString &uuid) override { removed.insert(uuid); }
    QSet<QString> removed;
};

// Two documents sharing file A; the second also has file B.
struct Library
{
    QString first = newUuid();
    QString second = newUuid();
    Annotation::Pointer firstNote = makeNote(HashA);
    Annotation::Pointer firstHighlight = makeHighlight(HashA, 2);
    Annotation::Pointer secondNote = makeNote(HashB);
    Annotation::Pointer secondHighlight = makeHighlight(HashA, 1);
    Annotation::Pointer orphan = makeNote(HashA);
};

} // namespace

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

private:
    // Writes the library and closes it, so the next store loads it.
    void writeLibrary(const Library &library, bool synced) const;
    int count(LocalDataStore *store, const QString &sql) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAnnotationService::initTestCase()
{
    registerLibraryTypes();
}

void TestAnnotationService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAnnotationService::writeLibrary(const Library &library, bool synced) const
{
    auto store = openLibraryStore(*m_dir);
    if (synced)
        QVERIFY(createSyncTables(store->database()));
    const Document::Pointer first = Document::create(library.first);
    first->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
    const Document::Pointer second = Document::create(library.second);
    second->setFiles({ DocumentFile(HashA, QUrl(), QUrl()), DocumentFile(HashB, QUrl(), QUrl()) });
    store->libraryGroup()->addDocuments({ first, second });
    QVERIFY(first->id() > 0 && second->id() > 0);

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
    QVERIFY(!service->fetch(library.orphan->uuid()));
    QVERIFY(!service->document(library.orphan));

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
    for (const Annotation::Pointer &annotation : { firstNote, firstHighlight, secondHighlight })
        annotation->addObserver(&recorder);
    QSignalSpy errors(store.get(), &LocalDataStore::databaseError);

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
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileHighlightRects"_s),
        secondHighlight->region().size());
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileNotes"_s), 2);
    if (synced) {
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
    if (enclosed) {
        database->startTransaction();
        AnnotationMapper mapper(database, nullptr);
        QVERIFY(mapper.save(other, second->id()));
    }
    // The document's highlight may be removed before its note fails: that is undone too.
    SqliteQuery trigger(database);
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
    const auto committed = [&reader](const QString &sql) {
        SqliteQuery query(&reader);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    };
    QCOMPARE(committed(u"SELECT COUNT(*) FROM FileNotes WHERE documentId = %1"_s.arg(firstId)), 1);
    QCOMPARE(
        committed(u"SELECT COUNT(*) FROM FileHighlights WHERE documentId = %1"_s.arg(firstId)), 1);
    QCOMPARE(committed(u"SELECT COUNT(*) FROM FileHighlightRects"_s), 3);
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
        QVERIFY(mapper.saveSyncInfo(uuid, Annotation::Note, RemoteEnums::ObjectUnchanged, 7));
    }
    AnnotationService *service = store->annotationService();
    const Annotation::Pointer note = service->fetch(uuid);
    QVERIFY(note);
    QSignalSpy removed(
        service, qOverload<Annotation::Pointer>(&AnnotationService::annotationRemoved));

    note->unlink();

    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<Annotation::Pointer>(), note);
    QVERIFY(!service->fetch(uuid));
    QVERIFY(!service->annotationsForFile(HashA).contains(note));
    // The web service learns of the removal from the kept rows; nothing else keeps any.
    QCOMPARE(count(store.get(), u"SELECT COUNT(*) FROM FileNotes WHERE uuid = '%1'"_s.arg(uuid)),
        uploaded ? 1 : 0);
    if (synced) {
        QCOMPARE(queryCell(store.get(),
                     u"SELECT status FROM RemoteFileNotes WHERE uuid = '%1'"_s.arg(uuid))
                     .toString(),
            uploaded ? u"ObjectRemoved"_s : QString());
    }
}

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

QTEST_GUILESS_MAIN(TestAnnotationService)
#include "tst_AnnotationService.moc"
