/*
 * Checks the sidebar entries that stand for one document field each (Favorites, Needs Review, the
 * importer, the Trash) together with the library group they act on. A small fixture puts a library
 * under a Trash; documents go in with chosen field values, and the tests read those fields back
 * after a drop, an undo or a removal. The later tests are about how the Trash registers itself as
 * observer of the documents in its groups: at once for small groups, spread over several turns of
 * the event loop for large ones, and not before it is released when held. Counts are compared with
 * the documents' own flags, so a document missed or watched twice shows up.
 */
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/ImporterFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/UnconfirmedFilter.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

using Values = QList<QPair<Document::Field, QVariant>>;

namespace {

// The library with its fixed entries and the Trash over it, as the sidebar builds them.
struct Library
{
    // The Trash learns of its group by addGroup alone; neither is constructed with the other, so
    // without this call the Trash would count nothing.
    Library() { trash.addGroup(&group); }

    // The entry with that object name; the Trash for "DeletedFilter".
    Filter *entry(const QString &name)
    {
        // The Trash is no child of the library group, so a search below the group would not find
        // it and it is matched by its own name first.
        if (name == trash.objectName())
            return &trash;
        // An unknown name gives null, which is why familyMembers checks the result before using
        // it.
        return group.findChild<Filter *>(name);
    }
    // The Trash itself reports -1 as its count; its first child is the entry that counts the
    // deleted documents. value(0) gives null rather than asserting if there were no child.
    Filter *allDeleted() const { return trash.childFilters().value(0); }

    // The order of these two members matters: the Trash is constructed after the group and
    // destroyed before it, so it never outlives the group it was given.
    LibraryGroup group { nullptr, nullptr };
    DeletedFilter trash { nullptr };
};

// Makes a document with the given values and puts it into the library. It starts out confirmed so
// that Needs Review does not accept it by default; a row that wants it unconfirmed lists
// ConfirmedField itself, and that later write wins. The fields are set before the document is
// added, so the entries meet it in its final state.
Document::Pointer libraryDocument(Library &library, const Values &values)
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::ConfirmedField, true);
    for (const auto &[field, value] : values)
        document->setFieldValue(field, value);
    library.group.addDocument(document);
    return document;
}

// The fields named in expected, with their values in the document.
Values fieldsOf(const Document::Pointer &document, const Values &expected)
{
    // The result keeps the order of the expected list, so the two can be compared directly and a
    // failure shows only the fields the row is about.
    Values actual;
    for (const auto &[field, value] : expected)
        actual.append({ field, document->fieldValue<QVariant>(field) });
    return actual;
}

} // namespace

// Each function builds its own groups and entries, so no document or count carries over from one
// row to the next.
class TestFieldValueFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void familyMembers_data();
    void familyMembers();
    void dropsChangeDocumentsWithUndo_data();
    void dropsChangeDocumentsWithUndo();
    void takingDocumentsOut_data();
    void takingDocumentsOut();
    void trashFollowsTheDocumentsOfItsGroups();
    void trashWatchesALargeGroupInSteps();
    void heldTrashWatchesOnceReleased_data();
    void heldTrashWatchesOnceReleased();
    void importerOutsideAGroupTakesNothingOut();
};

void TestFieldValueFilter::initTestCase()
{
    registerRecordTypes();
}

// The removal types are compared as plain numbers. What they lead to is seen in
// takingDocumentsOut: with 1 the entry changes its own field and the document stays, with 2 the
// document goes to the Trash, with 3 it leaves the library.
void TestFieldValueFilter::familyMembers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("canAddDocuments");
    QTest::addColumn<int>("removalType");
    QTest::addColumn<bool>("hiddenWhenEmpty");
    QTest::addColumn<int>("countWhenEmpty");
    QTest::newRow("Favorites") << u"FavouritesFilter"_s << u"Favorites"_s << true << 1 << false
                               << 0;
    QTest::newRow("Needs Review") << u"UnconfirmedFilter"_s << u"Needs Review"_s << true << 1
                                  << true << 0;
    QTest::newRow("importer") << u"ImporterFilter"_s << u"CiteULike"_s << false << 2 << true << 0;
    // A count of -1 means that the entry keeps no count, as opposed to 0 for one that counts and
    // is empty. The number of deleted documents is found on the child entry instead.
    QTest::newRow("Trash") << u"DeletedFilter"_s << u"Trash"_s << true << 3 << false << -1;
}

void TestFieldValueFilter::familyMembers()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, canAddDocuments);
    QFETCH(int, removalType);
    QFETCH(bool, hiddenWhenEmpty);
    QFETCH(int, countWhenEmpty);
    Library library;
    Filter *entry = library.entry(name);
    QVERIFY(entry);
    QCOMPARE(entry->data(Qt::DisplayRole).toString(), label);
    QCOMPARE(entry->canAddDocuments(), canAddDocuments);
    QCOMPARE(entry->documentRemovalType(), removalType);
    // The library has no documents here, so being omitted now is the same as being hidden when
    // empty.
    QCOMPARE(entry->isOmitted(), hiddenWhenEmpty);
    QCOMPARE(entry->count(), countWhenEmpty);
    QCOMPARE(entry->unreadCount(), countWhenEmpty);
}

// Each row gives the fields before the drop and after it. The values before are checked again
// after the undo, so they must be exactly what the document held, not merely something equivalent.
void TestFieldValueFilter::dropsChangeDocumentsWithUndo_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Values>("before");
    QTest::addColumn<Values>("after");
    // An invalid variant, which differs from false: undoing the first drop on Favorites has to
    // bring back a field without a value, not one that says false.
    const QVariant unset;
    QTest::newRow("Favorites") << u"FavouritesFilter"_s << false
                               << Values { { Document::FavouriteField, unset } }
                               << Values { { Document::FavouriteField, true } };
    // Dropping a deleted document on Favorites writes two fields, the flag of the entry and the
    // deletion flag, since the entry would not accept it while it is pending deletion. Both
    // changes share one step on the undo stack.
    QTest::newRow("Favorites, out of the Trash")
        << u"FavouritesFilter"_s << false
        << Values { { Document::FavouriteField, false }, { Document::DeletionPendingField, true } }
        << Values { { Document::FavouriteField, true }, { Document::DeletionPendingField, false } };
    QTest::newRow("Needs Review") << u"UnconfirmedFilter"_s << false
                                  << Values { { Document::ConfirmedField, true } }
                                  << Values { { Document::ConfirmedField, false } };
    QTest::newRow("Trash") << u"DeletedFilter"_s << false
                           << Values { { Document::DeletionPendingField, false } }
                           << Values { { Document::DeletionPendingField, true } };
    // The values before and after are the same because the drop must leave a read-only document as
    // it is.
    QTest::newRow("Trash, read-only document")
        << u"DeletedFilter"_s << true << Values { { Document::DeletionPendingField, false } }
        << Values { { Document::DeletionPendingField, false } };
}

void TestFieldValueFilter::dropsChangeDocumentsWithUndo()
{
    QFETCH(QString, target);
    QFETCH(bool, readOnly);
    QFETCH(Values, before);
    QFETCH(Values, after);
    Library library;
    const Document::Pointer document = libraryDocument(library, before);
    // Set only after the document has been filled and added, so that the restriction applies to
    // the drop and not to the preparation.
    if (readOnly)
        library.group.setPermissions(Group::ReadOnly);
    Filter *entry = library.entry(target);
    // The drop has to make the difference: if the entry accepted the document already, the checks
    // below would pass without any change.
    QVERIFY(!entry->accepts(document));

    // The policy is given a pointer to the stack, so the stack is declared first and outlives it.
    QUndoStack stack;
    DocumentCopyMovePolicy policy(&stack);
    QHash<Document::Pointer, Document::Pointer> copies;
    // The hash is filled by the call with any copies made, from the original to its copy.
    policy.addToFilter({ document }, entry, &copies);
    QVERIFY(copies.isEmpty()); // within one library nothing is copied
    QCOMPARE(fieldsOf(document, after), after);
    QCOMPARE(entry->accepts(document), !readOnly);
    QCOMPARE(library.group.documents(), QList<Document::Pointer> { document });
    // One drop is one undo step, however many fields it writes. A drop that changes nothing must
    // not leave an empty step behind.
    QCOMPARE(stack.count(), readOnly ? 0 : 1);
    if (readOnly)
        return;

    // Undo and redo are both checked on the fields and on the entry, since the entry has to follow
    // the values whichever way they change.
    stack.undo();
    QCOMPARE(fieldsOf(document, before), before);
    QVERIFY(!entry->accepts(document));
    stack.redo();
    QCOMPARE(fieldsOf(document, after), after);
    QVERIFY(entry->accepts(document));
}

// The removal differs by entry. Two rows flip the field of the entry, one marks the document as
// pending deletion, and one takes it out of the group. The last two columns tell these apart:
// whether the document is still a member, and how many deleted documents the Trash counts.
void TestFieldValueFilter::takingDocumentsOut_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<Values>("before");
    QTest::addColumn<Values>("after");
    QTest::addColumn<bool>("inLibrary");
    QTest::addColumn<int>("deletedCount");
    QTest::newRow("Favorites") << u"FavouritesFilter"_s
                               << Values { { Document::FavouriteField, true } }
                               << Values { { Document::FavouriteField, false } } << true << 0;
    QTest::newRow("Needs Review") << u"UnconfirmedFilter"_s
                                  << Values { { Document::ConfirmedField, false } }
                                  << Values { { Document::ConfirmedField, true } } << true << 0;
    // The importer field stays as it was: where a document came from cannot be taken back, so
    // removal from this entry sets the deletion flag and the deleted count goes from 0 to 1.
    QTest::newRow("importer, into the Trash")
        << u"ImporterFilter"_s
        << Values { { Document::ImporterField, QVariant::fromValue(Document::CiteULikeImporter) } }
        << Values { { Document::ImporterField, QVariant::fromValue(Document::CiteULikeImporter) },
               { Document::DeletionPendingField, true } }
        << true << 1;
    // The deletion flag stays set on a document removed for good. What changes is the membership,
    // and with it the count, which falls from 1 to 0.
    QTest::newRow("Trash, for good")
        << u"DeletedFilter"_s << Values { { Document::DeletionPendingField, true } }
        << Values { { Document::DeletionPendingField, true } } << false << 0;
}

void TestFieldValueFilter::takingDocumentsOut()
{
    QFETCH(QString, source);
    QFETCH(Values, before);
    QFETCH(Values, after);
    QFETCH(bool, inLibrary);
    QFETCH(int, deletedCount);
    Library library;
    const Document::Pointer document = libraryDocument(library, before);
    Filter *entry = library.entry(source);
    QVERIFY(entry->accepts(document));

    // Called on the entry itself, without a policy or an undo stack. The local pointer keeps the
    // document alive, so its fields can be read even after it has left the library.
    entry->stopAccepting({ document });
    QCOMPARE(fieldsOf(document, after), after);
    QCOMPARE(library.group.documents().contains(document), inLibrary);
    QCOMPARE(library.allDeleted()->count(), deletedCount);
}

// Follows one count through each way a document can enter or leave the Trash: a flag set or
// cleared, a document added or removed, a group added or removed. The expected numbers build on
// each other, so the order of the steps matters.
void TestFieldValueFilter::trashFollowsTheDocumentsOfItsGroups()
{
    Library library;
    Filter *allDeleted = library.allDeleted();
    QCOMPARE(allDeleted->objectName(), u"NoOpFilter:All Deleted Documents"_s);
    QCOMPARE(allDeleted->documentRemovalType(), 3);
    const Document::Pointer deleted
        = libraryDocument(library, { { Document::DeletionPendingField, true } });
    const Document::Pointer kept = libraryDocument(library, {});
    QCOMPARE(allDeleted->count(), 1);

    // Added twice, the group is still watched once.
    library.trash.addGroup(&library.group);
    // The observers form a list that could hold the Trash twice; a second entry would make it hear
    // each change twice.
    QCOMPARE(deleted->observers().count(&library.trash), 1);

    kept->setFieldValue(Document::DeletionPendingField, true);
    QCOMPARE(allDeleted->count(), 2);
    kept->setFieldValue(Document::DeletionPendingField, false);
    QCOMPARE(allDeleted->count(), 1);

    // A document read from the store joins through documentsLoaded.
    const Document::Pointer loaded = Document::create();
    loaded->setFieldValue(Document::DeletionPendingField, true);
    // Here the document knows its group before it is added, unlike those from libraryDocument,
    // which leave that to addDocument.
    loaded->setGroup(&library.group);
    library.group.addDocument(loaded);
    QCOMPARE(allDeleted->count(), 2);

    // Of the two deleted documents only the loaded one is left, so the count falls to 1. The Trash
    // must also stop observing the removed document, which lives on through the pointer held here.
    library.group.removeDocument(deleted);
    QCOMPARE(allDeleted->count(), 1);
    QVERIFY(!deleted->observers().contains(&library.trash));

    // Read-only documents never show, whatever their flag.
    Group readOnly(u"shared"_s, nullptr, nullptr);
    readOnly.setPermissions(Group::ReadOnly);
    const Document::Pointer foreign = Document::create();
    foreign->setFieldValue(Document::DeletionPendingField, true);
    readOnly.addDocument(foreign);
    // The group is added after its document, so the Trash has to look at the documents already
    // present and still turn this one down.
    library.trash.addGroup(&readOnly);
    QVERIFY(!library.trash.accepts(foreign));
    QCOMPARE(allDeleted->count(), 1);

    // A group that leaves takes its documents out of the counts and is no longer watched.
    library.trash.removeGroup(&library.group);
    QCOMPARE(allDeleted->count(), 0);
    QVERIFY(!loaded->observers().contains(&library.trash));
    // From here on both a changed flag and a new document in the group must leave the count at 0,
    // which covers the document observers and the signals of the group separately.
    kept->setFieldValue(Document::DeletionPendingField, true);
    QCOMPARE(allDeleted->count(), 0);
    const Document::Pointer late = Document::create();
    late->setFieldValue(Document::DeletionPendingField, true);
    library.group.addDocument(late);
    QCOMPARE(allDeleted->count(), 0);
}

void TestFieldValueFilter::trashWatchesALargeGroupInSteps()
{
    // A library read from the store, larger than the Trash watches in one turn.
    LibraryGroup group(nullptr, nullptr);
    QList<Document::Pointer> documents;
    for (int i = 0; i < 20000; ++i) {
        const Document::Pointer document = Document::create();
        // Marks indexes 0, 1000, 2000 and so on, which makes 20 deleted documents out of 20000.
        document->setFieldValue(Document::DeletionPendingField, i % 1000 == 0);
        documents.append(document);
    }
    group.addDocuments(documents);
    // Copied before anything is removed. The Trash goes through the documents in the group's
    // order, not in the order they were added, so the last ones here are the last to be watched.
    const QList<Document::Pointer> order = group.documents();
    DeletedFilter trash(nullptr);
    Filter *allDeleted = trash.childFilters().value(0);
    trash.addGroup(&group);
    const Document::Pointer gone = order.at(order.size() - 1);
    const Document::Pointer deletedMeanwhile = order.at(order.size() - 2);
    const Document::Pointer announced = order.at(order.size() - 3);
    // Confirms that the first turn did not reach the end. If one turn ever covered 20000
    // documents, this would fail and the group would have to grow for the test to mean anything.
    QVERIFY(!gone->observers().contains(&trash));

    // Before their step: one leaves the library, one goes to the Trash, one is announced again.
    gone->setFieldValue(Document::DeletionPendingField, true);
    group.removeDocument(gone);
    deletedMeanwhile->setFieldValue(Document::DeletionPendingField, true);
    // The announcement makes the Trash watch this document at once, ahead of its step. The step
    // that reaches it later must not add the Trash a second time, which the loop below checks.
    Q_EMIT group.documentsAdded({ announced });
    QCOMPARE(announced->observers().count(&trash), 1);

    // Runs the event loop so that the remaining steps can happen. This document is the last one
    // still in the group's order, so once it is watched the others are too.
    QTRY_VERIFY(deletedMeanwhile->observers().contains(&trash));
    qsizetype deleted = 0;
    for (const Document::Pointer &document : order) {
        if (document == gone)
            continue;
        QCOMPARE(document->observers().count(&trash), 1);
        // Counted from the flags instead of a fixed number, because the three chosen documents may
        // be among the 20 marked ones. If none of them is, the sum is 21: the 20 and the one
        // deleted meanwhile.
        deleted += document->fieldValue<bool>(Document::DeletionPendingField) ? 1 : 0;
    }
    QVERIFY(!gone->observers().contains(&trash));
    QCOMPARE(allDeleted->count(), deleted);
    QVERIFY(trash.accepts(deletedMeanwhile));
    const bool announcedWasDeleted = announced->fieldValue<bool>(Document::DeletionPendingField);
    // Flips the flag whichever way it stood; the count has to move by exactly one, up or down.
    announced->setFieldValue(Document::DeletionPendingField, !announcedWasDeleted);
    QCOMPARE(allDeleted->count(), deleted + (announcedWasDeleted ? -1 : 1));
}

void TestFieldValueFilter::heldTrashWatchesOnceReleased_data()
{
    QTest::addColumn<int>("size");
    QTest::addRow("small library") << 10;
    QTest::addRow("library watched in steps") << 12000;
}

void TestFieldValueFilter::heldTrashWatchesOnceReleased()
{
    QFETCH(int, size);
    LibraryGroup group(nullptr, nullptr);
    QList<Document::Pointer> documents;
    for (int i = 0; i < size; ++i) {
        const Document::Pointer document = Document::create();
        // Marks indexes 0, 5, 10 and so on. The test relies on index 0 being deleted and index 1
        // not, since it swaps the two while the Trash is held.
        document->setFieldValue(Document::DeletionPendingField, i % 5 == 0);
        documents.append(document);
    }
    group.addDocuments(documents);
    DeletedFilter trash(nullptr);
    Filter *allDeleted = trash.childFilters().value(0);
    // Has to come before addGroup, which would otherwise begin watching right away.
    trash.setWatchingHeld(true);
    trash.addGroup(&group);
    // Held, it watches nothing, however many turns go by; what changes meanwhile counts once
    // it is released.
    QTest::qWait(20);
    QVERIFY(!documents.first()->observers().contains(&trash));
    QCOMPARE(allDeleted->count(), 0);
    const Document::Pointer deletedMeanwhile = documents.at(1);
    deletedMeanwhile->setFieldValue(Document::DeletionPendingField, true);
    const Document::Pointer restoredMeanwhile = documents.at(0);
    restoredMeanwhile->setFieldValue(Document::DeletionPendingField, false);

    trash.setWatchingHeld(false);
    // Released twice on purpose: the second call must not start another pass, or documents would
    // have the Trash as observer more than once.
    trash.setWatchingHeld(false);
    // The group hands its documents over in an order of its own, so the steps are done only
    // once every document is watched, not once the last one added is.
    QTRY_VERIFY(std::all_of(documents.cbegin(), documents.cend(),
        [&trash](const Document::Pointer &document) {
            return document->observers().contains(&trash);
        }));
    qsizetype deleted = 0;
    for (const Document::Pointer &document : std::as_const(documents)) {
        QCOMPARE(document->observers().count(&trash), 1);
        deleted += document->fieldValue<bool>(Document::DeletionPendingField) ? 1 : 0;
    }
    // With 10 documents, 0 and 5 start out deleted; after the swap it is 1 and 5, so the count is
    // 2. It becomes 3 when document 0 is deleted again below.
    QCOMPARE(allDeleted->count(), deleted);
    QVERIFY(trash.accepts(deletedMeanwhile));
    QVERIFY(!trash.accepts(restoredMeanwhile));
    // Watched now: a change is heard at once.
    restoredMeanwhile->setFieldValue(Document::DeletionPendingField, true);
    QCOMPARE(allDeleted->count(), deleted + 1);
}

// Removal from an importer entry normally means the Trash of the group. With no group above the
// entry there is nowhere to send the document, so the call must leave it unchanged and not fail on
// the missing parent.
void TestFieldValueFilter::importerOutsideAGroupTakesNothingOut()
{
    ImporterFilter importer(
        u"Importer"_s, QString(), QString(), Document::CiteULikeImporter, nullptr);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::ImporterField, Document::CiteULikeImporter);
    QVERIFY(importer.accepts(document));
    importer.stopAccepting({ document });
    QVERIFY(!document->fieldValue<bool>(Document::DeletionPendingField));
}

// A core application is enough, as nothing here is drawn. It still provides the event loop that
// the stepwise watching and the waiting macros need.
QTEST_GUILESS_MAIN(TestFieldValueFilter)
#include "tst_FieldValueFilter.moc"
