/*
 * Checks annotations purely in memory: how uuids are filled in, which changes reach observers,
 * what a clone keeps, and how two annotations are ordered on the page. RecordingObserver notes
 * down the callbacks it gets, so a test registers one, changes the annotation and then compares
 * the recorded uuids or their number. The counts build up over a test, so the order of calls
 * matters, and a new step has to allow for earlier notifications or clear the list first. Cloning
 * and ordering are table-driven, with rows coming from the matching _data slots.
 */
#include <localData/AnnotationObserver.h>
#include <localData/EntityAnnotation.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <quillery/Uuid.h>

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString FileHash = u"0123456789abcdef0123456789abcdef01234567"_s;
// Braced form of 38 characters: 32 hex digits, four hyphens and two braces. Generated uuids are
// checked against the same length below.
const QString Uuid = u"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"_s;

// Keeps one entry per callback in call order, so a list's size is the number of notifications and
// a repeated uuid is not merged.
struct RecordingObserver : public AnnotationObserver
{
    void annotationModified(const QString &uuid) override
    {
        modified.append(uuid);
        // The uuid is appended before the hook runs, so the call is counted even if the hook
        // removes this observer. The test for emptiness is needed because calling an empty
        // std::function throws.
        if (onModified)
            onModified();
    }
    void annotationRemoved(const QString &uuid) override { removed.append(uuid); }

    QStringList modified;
    QStringList removed;
    std::function<void()> onModified;
};

// Both times are null and the text is "text"; the notification test depends on these values when
// it sets them again and expects silence.
QSharedPointer<PdfNote> makeNote(Annotation::LinkStatus status = Annotation::Linked)
{
    return QSharedPointer<PdfNote>::create(PdfPoint(2, { 100, 700 }), FileHash, QString(),
        QDateTime(), QDateTime(), Uuid, u"text"_s, status);
}

} // namespace

// QTest runs the private slots in the order declared here. A slot with a partner named like it
// plus _data runs once for each row of that partner.
class TestAnnotation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constructionFillsNullUuidOnly();
    void notifications();
    void observerRemovedDuringPassIsNotCalled();
    void unlinkTellsOnce();
    void noteAtInvalidPoint();
    void clone_data();
    void clone();
    void cloneOfEntityStartsAfresh();
    void positionLessThan_data();
    void positionLessThan();
};

// A null uuid is replaced with a generated one, while a uuid that is empty but not null is kept as
// passed.
void TestAnnotation::constructionFillsNullUuidOnly()
{
    const PdfHighlight fresh;
    QVERIFY(Quillery::Uuid::fromString(fresh.uuid()).isNull() == false);
    QCOMPARE(fresh.uuid().size(), 38);
    QVERIFY(fresh.isUnlinked());
    QVERIFY(fresh.creationTime().isValid());
    QCOMPARE(fresh.creationTime().timeSpec(), Qt::UTC);

    // Region and file hash are given here, so the empty uuid is what makes this highlight invalid.
    // The negative height means the top edge is at y = 10 and the bottom edge at y = 5, since y
    // grows upwards on a PDF page.
    const PdfHighlight emptyId({ PdfRect(1, QRectF(0, 10, 5, -5)) }, FileHash, QString(),
        QDateTime(), Annotation::Linked, u""_s);
    QVERIFY(emptyId.uuid().isEmpty());
    QVERIFY(!emptyId.isValid());
    QCOMPARE(emptyId.linkStatus(), Annotation::Linked);
}

void TestAnnotation::notifications()
{
    auto note = makeNote();
    RecordingObserver observer;
    note->addObserver(&observer);

    // Setting a value equal to the current one must stay silent, for the text as well as for the
    // time.
    note->setNote(u"text"_s);
    note->setModificationTime(note->modificationTime());
    QCOMPARE(observer.modified.size(), 0);

    // Four calls, four notifications: the text differs, setRegion tells even when handed the
    // current region, save tells without any change, and setY moves the point. Page 2 and x = 100
    // must survive setY.
    note->setNote(u"changed"_s);
    note->setRegion(note->region());
    note->save();
    note->setY(650);
    QCOMPARE(observer.modified, QStringList(4, Uuid));
    QCOMPARE(note->position().point(), QPointF(100, 650));
    QCOMPARE(note->position().pageNumber(), quint16(2));

    // note and time differ, region always: three notifications.
    observer.modified.clear();
    const auto other = QSharedPointer<PdfNote>::create(PdfPoint(3, { 1, 2 }), FileHash, QString(),
        QDateTime(), QDateTime::currentDateTimeUtc(), QString(), u"other"_s, Annotation::Linked);
    note->cloneFrom(other.data());
    QCOMPARE(observer.modified.size(), 3);
    QCOMPARE(note->note(), u"other"_s);
    QCOMPARE(note->position().pageNumber(), quint16(3));

    // After removal, save must leave the count at the three notifications recorded by cloneFrom.
    note->removeObserver(&observer);
    note->save();
    QCOMPARE(observer.modified.size(), 3);
}

void TestAnnotation::observerRemovedDuringPassIsNotCalled()
{
    // Whichever observer is called first removes every observer and adds a late one: an
    // observer removed during the pass may already be destroyed, so it must not be called, and
    // the late one waits for the next pass.
    auto note = makeNote();
    RecordingObserver observers[3];
    RecordingObserver late;
    for (RecordingObserver &observer : observers) {
        // The lambda captures by reference, which holds because the note, the array and the late
        // observer all live until the end of this function and the hooks run only within it.
        observer.onModified = [&] {
            for (RecordingObserver &other : observers)
                note->removeObserver(&other);
            note->addObserver(&late);
        };
        note->addObserver(&observer);
    }
    note->save();
    // The order in which observers are called is left open, so the calls are added up rather than
    // looked for at a fixed index.
    int calls = 0;
    for (const RecordingObserver &observer : observers)
        calls += observer.modified.size();
    QCOMPARE(calls, 1);
    QVERIFY(late.modified.isEmpty());
    // By now only the late observer is registered, so this second pass reaches it exactly once.
    note->save();
    QCOMPARE(late.modified.size(), 1);
    note->removeObserver(&late);
}

// Unlinking is reported through annotationRemoved alone, and only when the status really changes
// from linked to unlinked.
void TestAnnotation::unlinkTellsOnce()
{
    auto note = makeNote();
    RecordingObserver observer;
    note->addObserver(&observer);
    note->unlink();
    note->unlink();
    QCOMPARE(observer.removed, QStringList { Uuid });
    QCOMPARE(observer.modified.size(), 0);
    QCOMPARE(note->linkStatus(), Annotation::Unlinked);

    // A note created unlinked has no change to report, so the shared observer still holds the
    // single entry from the first note.
    auto born = makeNote(Annotation::Unlinked);
    born->addObserver(&observer);
    born->unlink();
    QCOMPARE(observer.removed.size(), 1);
}

// A note keeps one rectangle in its region even when its point is invalid, so isValid can be true
// while position().isValid() is false. A highlight without rectangles fails both checks.
void TestAnnotation::noteAtInvalidPoint()
{
    const PdfNote note(PdfPoint(), FileHash, QString(), QDateTime(), QDateTime(), Uuid, QString(),
        Annotation::Linked);
    QCOMPARE(note.region().size(), 1);
    QVERIFY(note.isValid());
    QVERIFY(!note.position().isValid());
    QCOMPARE(note.type(), Annotation::Note);

    const PdfHighlight noRegion({}, FileHash, QString(), QDateTime(), Annotation::Linked, Uuid);
    QVERIFY(!noRegion.isValid());
    QVERIFY(!noRegion.position().isValid());
}

void TestAnnotation::clone_data()
{
    QTest::addColumn<Annotation::CloneFlags>("flags");
    QTest::addColumn<bool>("sameUuid");
    QTest::addColumn<bool>("sameAuthor");
    // Without CloneUuid the copy gets a fresh uuid, and without CloneAuthor its author is empty.
    QTest::newRow("no flags") << Annotation::CloneFlags() << false << false;
    QTest::newRow("author only: new identity")
        << Annotation::CloneFlags(Annotation::CloneAuthor) << false << true;
    QTest::newRow("both: copy for undo")
        << (Annotation::CloneUuid | Annotation::CloneAuthor) << true << true;
}

void TestAnnotation::clone()
{
    QFETCH(Annotation::CloneFlags, flags);
    QFETCH(bool, sameUuid);
    QFETCH(bool, sameAuthor);
    // One linked note and one unlinked highlight, so that copying the link status is checked for
    // both values and clone is called through the base pointer for both classes.
    const QList<Annotation::Pointer> sources {
        Annotation::Pointer(new PdfNote(PdfPoint(2, { 3, 4 }), FileHash, u"Ada"_s, QDateTime(),
            QDateTime::currentDateTimeUtc(), Uuid, u"n"_s, Annotation::Linked)),
        Annotation::Pointer(new PdfHighlight({ PdfRect(1, QRectF(0, 10, 5, -5)) }, FileHash,
            u"Ada"_s, QDateTime(), Annotation::Unlinked, Uuid))
    };
    for (const Annotation::Pointer &source : sources) {
        RecordingObserver observer;
        source->addObserver(&observer);
        const Annotation::Pointer copy = source->clone(flags);
        QCOMPARE(copy->uuid() == source->uuid(), sameUuid);
        QVERIFY(!copy->uuid().isEmpty());
        QCOMPARE(copy->author(), sameAuthor ? source->author() : QString());
        // Read-only goes together with the author: a copy that keeps "Ada" is read-only, one that
        // drops the author is not.
        QCOMPARE(copy->isReadOnly(), sameAuthor);
        QCOMPARE(copy->type(), source->type());
        QCOMPARE(copy->region(), source->region());
        QCOMPARE(copy->note(), source->note());
        QCOMPARE(copy->modificationTime(), source->modificationTime());
        QCOMPARE(copy->creationTime(), source->creationTime());
        QCOMPARE(copy->linkStatus(), source->linkStatus());
        // Observers are not carried over to the copy, so saving and unlinking it must not reach
        // the observer of the source.
        copy->save();
        copy->unlink();
        QVERIFY(observer.modified.isEmpty() && observer.removed.isEmpty());
        // The source outlives this observer, which goes out of scope at the end of each pass
        // through the loop.
        source->removeObserver(&observer);
    }
}

// Cloning an entity carries over its region and entity uri, and its uuid if asked for, while type,
// texts, local id and children return to their defaults.
void TestAnnotation::cloneOfEntityStartsAfresh()
{
    const auto entity = QSharedPointer<EntityAnnotation>::create(
        Uuid, FileHash, QString(), QDateTime(), Annotation::Linked);
    entity->setRegion({ PdfRect(1, QRectF(0, 10, 5, -5)) });
    entity->setEntityUri(u"urn:table:1"_s);
    entity->setEntityType(EntityAnnotation::Table);
    entity->setLabel(u"Table 1"_s);
    entity->setContentXml(u"<table/>"_s);
    entity->setClassLabel(u"table"_s);
    entity->setDescription(u"results"_s);
    entity->setLocalId(7);
    entity->addChild(QSharedPointer<EntityAnnotation>::create(
        QString(), FileHash, QString(), QDateTime(), Annotation::Linked));

    // clone returns the base pointer type; the cast gives null if the copy is not an
    // EntityAnnotation, hence the check before its use.
    const auto copy = entity->clone(Annotation::CloneUuid).dynamicCast<EntityAnnotation>();
    QVERIFY(copy);
    QCOMPARE(copy->uuid(), Uuid);
    QCOMPARE(copy->entityUri(), u"urn:table:1"_s);
    QCOMPARE(copy->region(), entity->region());
    QCOMPARE(copy->entityType(), EntityAnnotation::OtherEntity);
    QVERIFY(copy->label().isEmpty() && copy->contentXml().isEmpty());
    QVERIFY(copy->classLabel().isEmpty() && copy->description().isEmpty());
    QCOMPARE(copy->localId(), -1);
    QVERIFY(copy->children().isEmpty());
    // The name lookup works only while the enum is registered with the meta-object system;
    // valueToKey returns null for a value it does not know.
    QCOMPARE(
        QMetaEnum::fromType<EntityAnnotation::EntityType>().valueToKey(EntityAnnotation::Table),
        "Table");
}

void TestAnnotation::positionLessThan_data()
{
    QTest::addColumn<QList<PdfRect>>("a");
    QTest::addColumn<QList<PdfRect>>("b");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");
    const PdfRect top(1, QRectF(10, 700, 100, -10));
    const PdfRect middle(1, QRectF(10, 400, 100, -10));
    const PdfRect bottom(1, QRectF(10, 100, 100, -10));
    // The rows fit a rule over all pairs: one annotation comes first if each of its rectangles
    // precedes each of the other's. With an empty region there is no pair to contradict it, so
    // both directions are true.
    QTest::newRow("both empty") << QList<PdfRect>() << QList<PdfRect>() << true << true;
    QTest::newRow("one empty") << QList<PdfRect> { top } << QList<PdfRect>() << true << true;
    QTest::newRow("disjoint") << QList<PdfRect> { top, middle } << QList<PdfRect> { bottom } << true
                              << false;
    // The rectangles at 700 and 100 enclose the one at 400, so neither annotation comes first.
    QTest::newRow("interleaved") << QList<PdfRect> { top, bottom } << QList<PdfRect> { middle }
                                 << false << false;
}

void TestAnnotation::positionLessThan()
{
    QFETCH(QList<PdfRect>, a);
    QFETCH(QList<PdfRect>, b);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    // The null uuids give each highlight an identity of its own, so only the regions matter to the
    // comparison.
    const Annotation::Pointer first(
        new PdfHighlight(a, FileHash, QString(), QDateTime(), Annotation::Linked, QString()));
    const Annotation::Pointer second(
        new PdfHighlight(b, FileHash, QString(), QDateTime(), Annotation::Linked, QString()));
    QCOMPARE(Annotation::positionLessThan(first, second), aFirst);
    QCOMPARE(Annotation::positionLessThan(second, first), bFirst);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAnnotation)
#include "tst_Annotation.moc"
