/*
 * Checks which annotations a NoteCollection shows for a document, how many notes it reports as
 * hidden, and when it signals a change. A Library fixture fills an in-memory service with
 * annotations of three documents that share a file; each test connects its own collection to that
 * service and mostly compares the names of the members. The service is set before the document
 * throughout, as the collection draws its annotations from there. Further tests cover unlinking,
 * additions and removals while connected, resets and group names.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/records/NoteCollection.h>
#include <data/store/AnnotationService.h>

#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Forty hex digits, the length of a SHA-1; the tests only need the two to differ.
const QString HashA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString HashB = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

// The service with annotations put in by hand instead of loaded from a library.
class InMemoryAnnotationService final : public AnnotationService
{
public:
    // The base class gets null for both arguments. The using-declaration below makes
    // cacheAnnotation() callable from Library::add().
    InMemoryAnnotationService()
        : AnnotationService(nullptr, nullptr)
    {
    }
    using AnnotationService::cacheAnnotation;
};

// The files carry a hash and empty URLs, since annotations are matched to files by hash here.
// Being in the trash is nothing more than the DeletionPendingField being true, which a test can
// later set back.
Document::Pointer makeDocument(const QStringList &hashes, bool inTrash)
{
    Document::Pointer document = Document::create();
    QList<DocumentFile> files;
    for (const QString &hash : hashes)
        files.append(DocumentFile(hash, QUrl(), QUrl()));
    document->setFiles(files);
    if (inTrash)
        document->setFieldValue(Document::DeletionPendingField, true);
    return document;
}

// Each call gives a new, linked annotation. All notes sit at the same position, so tests tell them
// apart by pointer, not by place.
Annotation::Pointer makeNote(const QString &hash, const QString &text)
{
    return Annotation::Pointer(new PdfNote(PdfPoint(1, { 10, 700 }), hash, QString(), QDateTime(),
        QDateTime(), QString(), text, Annotation::Linked));
}

// The height is negative: the rectangle starts at y 700 and ends at 688.
Annotation::Pointer makeHighlight(const QString &hash, const QString &uuid = QString())
{
    return Annotation::Pointer(new PdfHighlight({ PdfRect(1, QRectF(10, 700, 100, -12)) }, hash,
        QString(), QDateTime(), Annotation::Linked, uuid));
}

// One document with two files, and two others that share its first file, one of them in the
// trash. Annotations are named by what the tests expect to see.
struct Library
{
    // File A gets five annotations, three of them notes, spread over all three documents; file B
    // gets one note. Seen from "document", the note of "other" on A belongs to the view as well,
    // while the one of "trashed" is the single hidden note.
    Library()
    {
        document = makeDocument({ HashA, HashB }, false);
        trashed = makeDocument({ HashA }, true);
        other = makeDocument({ HashA }, false);
        add(u"own note on A"_s, makeNote(HashA, u"n1"_s), document);
        add(u"own highlight on A"_s, makeHighlight(HashA), document);
        add(u"own note on B"_s, makeNote(HashB, u"n2"_s), document);
        add(u"trashed note on A"_s, makeNote(HashA, u"n3"_s), trashed);
        add(u"trashed highlight on A"_s, makeHighlight(HashA), trashed);
        add(u"other note on A"_s, makeNote(HashA, u"n4"_s), other);
    }

    // The hash inside the annotation and the owner are independent, which is how a note on a
    // shared file can belong to another document.
    void add(
        const QString &name, const Annotation::Pointer &annotation, const Document::Pointer &owner)
    {
        names.insert(annotation, name);
        service.cacheAnnotation(annotation, owner);
    }

    // Sorted because a QSet has no fixed order; expected lists must therefore be in alphabetical
    // order. "unnamed" in a failure points to an annotation that did not come through add().
    QStringList shown(const AnnotationCollection &collection) const
    {
        QStringList result;
        const QSet<Annotation::Pointer> members = collection.allAnnotations();
        for (const Annotation::Pointer &annotation : members)
            result.append(names.value(annotation, u"unnamed"_s));
        result.sort();
        return result;
    }

    // Declared first and so destroyed last, after the documents and the annotation pointers in
    // names.
    InMemoryAnnotationService service;
    Document::Pointer document;
    Document::Pointer trashed;
    Document::Pointer other;
    // Tests also search this backwards with key(), so names have to stay unique.
    QHash<Annotation::Pointer, QString> names;
};

} // namespace

class TestNoteCollection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filterAndHiddenNotes_data();
    void filterAndHiddenNotes();
    void unlinkedAnnotationsLeave();
    void followsTheService();
    void fileHashBeforeDocument();
    void changingDocumentResets();
    void groupName();
};

void TestNoteCollection::initTestCase()
{
    Annotation::registerMetaTypes();
    Document::registerMetaTypes();
}

// An empty file hash means that every file of the document counts.
void TestNoteCollection::filterAndHiddenNotes_data()
{
    QTest::addColumn<NoteCollection::FilterFlags>("filter");
    QTest::addColumn<QString>("fileHash");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("hidden");
    const NoteCollection::FilterFlags notes = NoteCollection::ShowNotes;
    const NoteCollection::FilterFlags both
        = NoteCollection::ShowNotes | NoteCollection::ShowHighlights;
    QTest::newRow("notes pane: notes of every file")
        << notes << QString()
        << QStringList { u"other note on A"_s, u"own note on A"_s, u"own note on B"_s } << 1;
    // Two trashed annotations on A are left out, yet hidden stays 1: the trashed highlight is not
    // counted even when highlights are shown.
    QTest::newRow("viewer: notes and highlights of every file")
        << both << QString()
        << QStringList { u"other note on A"_s, u"own highlight on A"_s, u"own note on A"_s,
               u"own note on B"_s }
        << 1;
    QTest::newRow("viewer on file A")
        << both << HashA
        << QStringList { u"other note on A"_s, u"own highlight on A"_s, u"own note on A"_s } << 1;
    // The trashed note is on A, so with the view limited to B it is not hidden, just unrelated.
    QTest::newRow("file B: nothing of A shown or counted")
        << both << HashB << QStringList { u"own note on B"_s } << 0;
}

// The document is set last, so the collection fills once with filter and hash already in place.
// That is why one hiddenCountChanged is expected at most.
void TestNoteCollection::filterAndHiddenNotes()
{
    QFETCH(NoteCollection::FilterFlags, filter);
    QFETCH(QString, fileHash);
    QFETCH(QStringList, shown);
    QFETCH(int, hidden);
    Library library;
    NoteCollection collection;
    QSignalSpy hiddenChanged(&collection, &NoteCollection::hiddenCountChanged);
    collection.setAnnotationService(&library.service);
    collection.setFilter(filter);
    collection.setFileHash(fileHash);
    collection.setDocument(library.document);
    QCOMPARE(library.shown(collection), shown);
    QCOMPARE(collection.hiddenNoteCount(), hidden);
    QCOMPARE(hiddenChanged.count(), hidden == 0 ? 0 : 1);
    // value() returns a default for a missing entry, so a spy without signals yields 0 here
    // instead of an out-of-range access.
    QCOMPARE(hiddenChanged.value(0).value(0).toInt(), hidden);

    // Taking the other document out of the trash shows its note.
    library.trashed->setFieldValue(Document::DeletionPendingField, false);
    // Setting the same filter again makes the collection choose its members afresh after the
    // change to the field.
    collection.setFilter(filter);
    QCOMPARE(collection.hiddenNoteCount(), 0);
    // Rows that counted the note as hidden now show it; the file B row, with hidden 0, still must
    // not.
    QCOMPARE(library.shown(collection).contains(u"trashed note on A"_s), hidden > 0);
}

// Covers both orders: unlinked before the collection sees the annotation, and unlinked while it is
// a member.
void TestNoteCollection::unlinkedAnnotationsLeave()
{
    Library library;
    const Annotation::Pointer unlinked = makeNote(HashA, u"gone"_s);
    unlinked->unlink();
    library.add(u"unlinked"_s, unlinked, library.document);

    NoteCollection collection;
    collection.setAnnotationService(&library.service);
    collection.setDocument(library.document);
    QVERIFY(!collection.contains(unlinked));

    // Unlinked while a member: the observer takes it out at once.
    const Annotation::Pointer note = library.names.key(u"own note on A"_s);
    QVERIFY(collection.contains(note));
    note->unlink();
    QVERIFY(!collection.contains(note));
    // Filtering again must not bring the unlinked note back.
    collection.setFilter(NoteCollection::ShowNotes);
    QVERIFY(!collection.contains(note));
}

void TestNoteCollection::followsTheService()
{
    Library library;
    NoteCollection collection;
    collection.setAnnotationService(&library.service);
    collection.setDocument(library.document);
    collection.setFileHash(HashB);
    QCOMPARE(collection.allAnnotations().size(), 1);

    // Created after the first fill, so it counts only what comes in from here on.
    QSignalSpy added(&collection, &AnnotationCollection::annotationAdded);
    library.add(u"new note on B"_s, makeNote(HashB, u"n5"_s), library.document);
    library.add(u"new note on A"_s, makeNote(HashA, u"n6"_s), library.document);
    library.add(u"new highlight on B"_s, makeHighlight(HashB), library.document);
    library.add(u"note of another document"_s, makeNote(HashB, u"n7"_s), library.other);
    // Of the four additions only n5 passes: n6 is on file A, the highlight is not covered by the
    // filter in force, and n7 belongs to "other", which does not have file B.
    QCOMPARE(added.count(), 1);
    QCOMPARE(library.shown(collection), (QStringList { u"new note on B"_s, u"own note on B"_s }));

    // A removed document's annotations are unlinked and leave every collection.
    library.document->setId(7);
    library.service.documentRemoved(7);
    QVERIFY(collection.allAnnotations().isEmpty());
    // File B had three annotations of the removed document and n7 of "other"; just n7 is left.
    QVERIFY(library.service.annotationsForFile(HashB).size() == 1);
}

// Without a document there is nothing to rebuild, so the hash is only remembered and no batch
// begins. It takes effect once the document is set.
void TestNoteCollection::fileHashBeforeDocument()
{
    Library library;
    NoteCollection collection;
    collection.setAnnotationService(&library.service);
    QSignalSpy batches(&collection, &NoteCollection::beginBatch);
    collection.setFileHash(HashB);
    QCOMPARE(batches.count(), 0);
    collection.setDocument(library.document);
    QCOMPARE(library.shown(collection), QStringList { u"own note on B"_s });
}

void TestNoteCollection::changingDocumentResets()
{
    Library library;
    NoteCollection collection;
    collection.setAnnotationService(&library.service);
    QSignalSpy resets(&collection, &NoteCollection::reset);
    collection.setDocument(library.document);
    // The first document fills an empty collection and is no reset; replacing it, or changing the
    // hash while one is set, is.
    QCOMPARE(resets.count(), 0);
    collection.setDocument(library.other);
    QCOMPARE(resets.count(), 1);
    // The view works from the other side too: "other" shows the note of "document" on the shared
    // file A, but not the one on B.
    QCOMPARE(library.shown(collection), (QStringList { u"other note on A"_s, u"own note on A"_s }));
    collection.setFileHash(HashB);
    QCOMPARE(resets.count(), 2);
    // B is not a file of "other", so nothing matches although the service still holds a note on B.
    QVERIFY(collection.allAnnotations().isEmpty());
}

// No document is set on the collection: the names come from the document that owns the annotation
// in the service. The expected text is the label, not the name given to the constructor.
void TestNoteCollection::groupName()
{
    Library library;
    Group group(u"Group"_s, nullptr, nullptr);
    group.setLabel(u"Physics"_s);
    library.trashed->setGroup(&group);
    library.other->setGroup(&group);
    NoteCollection collection;
    collection.setAnnotationService(&library.service);
    QCOMPARE(collection.groupName(library.names.key(u"trashed note on A"_s)), u"Physics (Trash)"_s);
    QCOMPARE(collection.sourceName(library.names.key(u"other note on A"_s)), u"Physics"_s);
    // The service does not know this note, so there is no group to name and the string is null.
    QVERIFY(collection.groupName(makeNote(HashA, u"unknown"_s)).isNull());
    // group is declared after library and destroyed before it, so the documents must let go of it
    // first.
    library.trashed->setGroup(nullptr);
    library.other->setGroup(nullptr);
}

QTEST_GUILESS_MAIN(TestNoteCollection)
#include "tst_NoteCollection.moc"
