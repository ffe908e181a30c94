/*
 * Checks that a ViewerAnnotationCollection holds the union of two sources, the user's annotations
 * and the entities, and keeps following both. Most tests fill small collections by hand and attach
 * them, then change a source or an annotation and look at the viewer's contents and signals.
 * Annotations are told apart by pointer, so two built from the same values are still different
 * members. The last test uses a real NoteCollection instead, fed by an annotation service.
 */
#include <pdfViewer/ViewerAnnotationCollection.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/NoteCollection.h>
#include <data/store/AnnotationService.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One hash serves the notes, the highlights, the DocumentFile and the NoteCollection, so they all
// speak of the same file.
const QString FileHash = u"0123456789abcdef0123456789abcdef01234567"_s;

Annotation::Pointer makeNote(const QString &text)
{
    return Annotation::Pointer(new PdfNote(PdfPoint(1, { 10, 700 }), FileHash, QString(),
        QDateTime(), QDateTime(), QString(), text, Annotation::Linked));
}

// Two calls give two separate annotations with identical contents; the replacement test tells them
// apart by pointer alone.
Annotation::Pointer makeEntity()
{
    return Annotation::Pointer(new PdfHighlight({ PdfRect(1, QRectF(10, 500, 80, -12)) }, FileHash,
        u"enrichments"_s, QDateTime(), Annotation::Linked, QString()));
}

// A source that names its members, as the note collection names a note's group.
class NamedCollection final : public AnnotationCollection
{
public:
    explicit NamedCollection(const QString &name)
        : m_name(name)
    {
    }
    // The argument is ignored, so a name comes back even for an annotation that is not a member.
    // An empty name from the viewer therefore shows that the viewer checked membership itself.
    QString sourceName(const Annotation::Pointer &) const override { return m_name; }

private:
    QString m_name;
};

// The service with annotations put in by hand instead of loaded from a library.
class InMemoryAnnotationService final : public AnnotationService
{
public:
    // The base gets null for both of its arguments; the tests only use cacheAnnotation(), which
    // the using declaration makes callable from outside.
    InMemoryAnnotationService()
        : AnnotationService(nullptr, nullptr)
    {
    }
    using AnnotationService::cacheAnnotation;
};

using Source = QSharedPointer<AnnotationCollection>;

// Members go in before a viewer is attached, so the viewer has to pick them up when the source is
// set and not from annotationAdded.
Source sourceWith(const QString &name, const QList<Annotation::Pointer> &members)
{
    Source source(new NamedCollection(name));
    for (const Annotation::Pointer &annotation : members)
        source->addAnnotation(annotation);
    return source;
}

// A set, because allAnnotations() promises no order.
QSet<Annotation::Pointer> setOf(const QList<Annotation::Pointer> &list)
{
    return QSet<Annotation::Pointer>(list.cbegin(), list.cend());
}

} // namespace

class TestViewerAnnotationCollection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void joinsAndFollowsBothSources();
    void replacingEntitiesRemovesTheOldOnesFirst();
    void nullSourceOnlyDetaches();
    void sharedMemberLeavesWithEitherSource();
    void sourceNamePrefersTheUserSource();
    void noteAddedToTheStoreReachesTheViewer();
};

void TestViewerAnnotationCollection::initTestCase()
{
    // The signal spies store arguments as QVariant and the tests read them back as
    // Annotation::Pointer, which needs the type registered before the first spy is made.
    Annotation::registerMetaTypes();
}

void TestViewerAnnotationCollection::joinsAndFollowsBothSources()
{
    const Annotation::Pointer note = makeNote(u"mine"_s);
    const Annotation::Pointer entity = makeEntity();
    const Source user = sourceWith(u"Group"_s, { note });
    const Source entities = sourceWith(u"Entities"_s, { entity });
    ViewerAnnotationCollection viewer;
    viewer.setUserAnnotations(user);
    viewer.setEntityAnnotations(entities);
    QCOMPARE(viewer.allAnnotations(), setOf({ note, entity }));

    // Created after both sources are attached, so the initial members are not counted.
    QSignalSpy added(&viewer, &AnnotationCollection::annotationAdded);
    QSignalSpy modified(
        &viewer, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified));
    QSignalSpy removed(
        &viewer, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved));
    const Annotation::Pointer later = makeNote(u"later"_s);
    user->addAnnotation(later);
    QCOMPARE(added.count(), 1);
    QVERIFY(viewer.contains(later));

    // The edit is made on the annotation, not through a collection. Exactly one signal is
    // expected, so a change that reached the viewer's listeners by two paths would fail here.
    later->setNote(u"edited"_s);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).value<Annotation::Pointer>(), later);

    // An unlinked annotation leaves every collection that watches it.
    note->unlink();
    QVERIFY(!viewer.contains(note));
    // The note left by being unlinked and the entity leaves by being removed from its source; both
    // ways must end in annotationRemoved.
    entities->removeAnnotation(entity);
    QCOMPARE(viewer.allAnnotations(), setOf({ later }));
    // Collected into a set, so this checks which annotations were announced, not how often or in
    // what order.
    QSet<Annotation::Pointer> announced;
    for (const QList<QVariant> &arguments : std::as_const(removed))
        announced.insert(arguments.at(0).value<Annotation::Pointer>());
    QCOMPARE(announced, setOf({ note, entity }));
}

void TestViewerAnnotationCollection::replacingEntitiesRemovesTheOldOnesFirst()
{
    const Annotation::Pointer first = makeEntity();
    const Annotation::Pointer second = makeEntity();
    const Source oldEntities = sourceWith(u"Entities"_s, { first });
    ViewerAnnotationCollection viewer;
    viewer.setEntityAnnotations(oldEntities);

    // One list takes both signals, which keeps their relative order; two separate spies would lose
    // it. The "?" entries mark an annotation that was not expected, so a failure shows which side
    // went wrong.
    QStringList events;
    connect(&viewer, &AnnotationCollection::annotationAdded, this,
        [&](const Annotation::Pointer &a) { events.append(a == second ? u"+new"_s : u"+?"_s); });
    connect(&viewer, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
        [&](const Annotation::Pointer &a) { events.append(a == first ? u"-old"_s : u"-?"_s); });
    viewer.setEntityAnnotations(sourceWith(u"Entities"_s, { second }));
    QCOMPARE(events, (QStringList { u"-old"_s, u"+new"_s }));

    // The replaced source is no longer followed.
    oldEntities->addAnnotation(makeEntity());
    QCOMPARE(viewer.allAnnotations(), setOf({ second }));
}

void TestViewerAnnotationCollection::nullSourceOnlyDetaches()
{
    const Annotation::Pointer note = makeNote(u"mine"_s);
    const Annotation::Pointer entity = makeEntity();
    const Source user = sourceWith(u"Group"_s, { note });
    ViewerAnnotationCollection viewer;
    viewer.setUserAnnotations(user);
    viewer.setEntityAnnotations(sourceWith(u"Entities"_s, { entity }));

    // An empty pointer takes the user's members out and attaches nothing; the entity source stays
    // connected.
    viewer.setUserAnnotations(Source());
    QCOMPARE(viewer.allAnnotations(), setOf({ entity }));
    user->addAnnotation(makeNote(u"unseen"_s));
    QCOMPARE(viewer.allAnnotations(), setOf({ entity }));
    // The detached source would still name the note, so the empty result shows it is no longer
    // asked.
    QCOMPARE(viewer.sourceName(note), QString());
}

// Membership is not counted per source: one removal takes the annotation out of the viewer even
// while the other source still holds it.
void TestViewerAnnotationCollection::sharedMemberLeavesWithEitherSource()
{
    const Annotation::Pointer shared = makeNote(u"both"_s);
    const Source user = sourceWith(u"Group"_s, { shared });
    const Source entities = sourceWith(u"Entities"_s, { shared });
    ViewerAnnotationCollection viewer;
    viewer.setUserAnnotations(user);
    viewer.setEntityAnnotations(entities);
    QCOMPARE(viewer.allAnnotations().size(), 1);

    entities->removeAnnotation(shared);
    QVERIFY(!viewer.contains(shared));
}

void TestViewerAnnotationCollection::sourceNamePrefersTheUserSource()
{
    const Annotation::Pointer shared = makeNote(u"both"_s);
    const Annotation::Pointer entity = makeEntity();
    ViewerAnnotationCollection viewer;
    // No local variable keeps these two sources, so the names below can only be found if the
    // viewer keeps them alive.
    viewer.setEntityAnnotations(sourceWith(u"Entities"_s, { shared, entity }));
    viewer.setUserAnnotations(sourceWith(u"Group"_s, { shared }));

    QCOMPARE(viewer.sourceName(shared), u"Group"_s);
    QCOMPARE(viewer.sourceName(entity), u"Entities"_s);
    // Neither source has this note, so no name is given although both would answer if asked.
    QCOMPARE(viewer.sourceName(makeNote(u"stranger"_s)), QString());
}

void TestViewerAnnotationCollection::noteAddedToTheStoreReachesTheViewer()
{
    // Declared first so that it is destroyed last: the note collection is given its plain address.
    InMemoryAnnotationService service;
    const Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(FileHash, QUrl(), QUrl()) });
    QSharedPointer<NoteCollection> notes(new NoteCollection);
    notes->setAnnotationService(&service);
    notes->setDocument(document);
    notes->setFileHash(FileHash);
    ViewerAnnotationCollection viewer;
    // The collection is still empty here, so the note can reach the viewer only by the route from
    // service to NoteCollection to viewer.
    viewer.setUserAnnotations(notes);

    QSignalSpy added(&viewer, &AnnotationCollection::annotationAdded);
    const Annotation::Pointer note = makeNote(u"new"_s);
    service.cacheAnnotation(note, document);
    QCOMPARE(added.count(), 1);
    QVERIFY(viewer.contains(note));
    // This note carries the same file hash but is cached under another document, so the collection
    // must leave it out and the count stays at 1.
    service.cacheAnnotation(makeNote(u"other document"_s), Document::create());
    QCOMPARE(viewer.allAnnotations().size(), 1);
}

// Nothing here needs a window, so a core application is enough. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestViewerAnnotationCollection)
#include "tst_ViewerAnnotationCollection.moc"
