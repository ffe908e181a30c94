/*
 * Checks that a collection of annotations announces additions, removals and edits, follows its
 * members while it holds them, and lets go of them when it is cleared or destroyed. The tests keep
 * their own pointers to the notes, so a note outlives its membership and can still be changed
 * afterwards. Where signals are counted, the QSignalSpy objects are attached before the first add,
 * so the counts cover the whole life of the collection.
 */
#include <data/records/AnnotationCollection.h>

#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString FileHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// The notes start out Linked, so unlink() is a real change for them. followsItsMembers passes a
// fixed uuid to share it with a clone; the other callers pass a null one.
Annotation::Pointer makeNote(const QString &uuid)
{
    return Annotation::Pointer(new PdfNote(PdfPoint(1, { 10, 20 }), FileHash, QString(),
        QDateTime(), QDateTime(), uuid, u"note"_s, Annotation::Linked));
}

} // namespace

class TestAnnotationCollection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addAndRemoveAlwaysSignal();
    void followsItsMembers();
    void clearStopsObserving();
    void destroyedCollectionIsNotCalled();
};

void TestAnnotationCollection::initTestCase()
{
    Annotation::registerMetaTypes();
}

void TestAnnotationCollection::addAndRemoveAlwaysSignal()
{
    AnnotationCollection collection;
    QSignalSpy added(&collection, &AnnotationCollection::annotationAdded);
    QSignalSpy removed(
        &collection, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved));
    const Annotation::Pointer note = makeNote(QString());

    collection.addAnnotation(note);
    // The second add of a member is announced too, though the list still holds it once: two
    // signals, one entry.
    collection.addAnnotation(note);
    QCOMPARE(added.count(), 2);
    QCOMPARE(collection.allAnnotations().size(), 1);
    QCOMPARE(collection.findById(note->uuid()), note);

    // This note is a stranger to the collection: its removal is still announced, but the member
    // stays.
    collection.removeAnnotation(makeNote(QString()));
    QCOMPARE(removed.count(), 1);
    QVERIFY(collection.contains(note));
    collection.removeAnnotation(note);
    QVERIFY(!collection.contains(note));
    QVERIFY(!collection.findById(note->uuid()));
}

void TestAnnotationCollection::followsItsMembers()
{
    AnnotationCollection collection;
    QSignalSpy modified(
        &collection, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified));
    QSignalSpy removed(
        &collection, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved));
    const QString uuid = u"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"_s;
    const Annotation::Pointer first = makeNote(uuid);
    // The clone carries the same UUID, and both are accepted as members, so a UUID does not
    // identify one member here.
    const Annotation::Pointer twin = first->clone(Annotation::CloneUuid);
    collection.addAnnotation(first);
    collection.addAnnotation(twin);

    first->setNote(u"edited"_s);
    QCOMPARE(modified.count(), 2);

    // Unlinking removes only the first member found with that UUID.
    first->unlink();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(collection.allAnnotations().size(), 1);
}

void TestAnnotationCollection::clearStopsObserving()
{
    AnnotationCollection collection;
    QSignalSpy modified(
        &collection, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified));
    QSignalSpy removed(
        &collection, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved));
    const Annotation::Pointer a = makeNote(QString());
    const Annotation::Pointer b = makeNote(QString());
    collection.addAnnotation(a);
    collection.addAnnotation(b);
    collection.clear();
    QCOMPARE(removed.count(), 2);
    QVERIFY(collection.allAnnotations().isEmpty());
    a->save();
    b->unlink();
    QCOMPARE(modified.count(), 0);
    QCOMPARE(removed.count(), 2);
}

void TestAnnotationCollection::destroyedCollectionIsNotCalled()
{
    const Annotation::Pointer note = makeNote(QString());
    {
        // The collection dies at the end of this block while note lives on, so the save and unlink
        // below would reach a dangling observer if the destructor left a registration behind.
        auto collection = std::make_unique<AnnotationCollection>();
        collection->addAnnotation(note);
    }
    note->save();
    note->unlink();
    QVERIFY(note->isUnlinked());
}

QTEST_GUILESS_MAIN(TestAnnotationCollection)
#include "tst_AnnotationCollection.moc"
