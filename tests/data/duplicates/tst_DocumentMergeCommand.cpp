/*
 * Merges duplicates through commands on an undo stack and checks what push, undo and redo leave in
 * the documents, folders, annotations, event log and database. A merged document is either made by
 * DocumentsMerger from its suggestion or is the proposal of a cluster in the review's model.
 * QUndoStack::push() runs redo() at once, so the merge is done when push() returns. Tests that
 * need a library open it in the folder init() has just made; the others pass a null store, and
 * several pass a null model.
 */
#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DocumentsMerger.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>

#include <data/store/AnnotationService.h>
#include <data/store/LocalDataStore.h>
#include <localData/EventLog.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <LibraryTestSupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

class TestDocumentMergeCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerLibraryTypes(); }
    // A new folder for each test keeps libraries apart. The stores are local to the tests, so the
    // one before is closed when its folder is replaced here.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void mergeFilesTheNewDocumentWhereTheDuplicatesWere();
    void unlinkedFilesAreDroppedAndServerCopiesForgotten();
    void fileRemovedFromOneDuplicateIsKeptFromAnother();
    void everyMergeIsItsOwnUndoStep();
    void repeatedUndoAndRedoKeepOneCopyOfEachAnnotation();
    void mergeOfDocumentsSinceDeletedForGoodIsNotUndone();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentMergeCommand::mergeFilesTheNewDocumentWhereTheDuplicatesWere()
{
    auto store = openLibraryStore(*m_dir);
    // The log records only between the application's start and close.
    store->eventLog()->recordEvent(Event(Event::StartApplication));
    auto *folderF = new Folder(u"F"_s, nullptr, store.get(), store.get());
    auto *folderG = new Folder(u"G"_s, nullptr, store.get(), store.get());
    store->libraryGroup()->addFolder(folderF);
    store->libraryGroup()->addFolder(folderG);
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    const QDateTime earlier(QDate(2020, 1, 2), QTime(10, 0));
    // The first duplicate was added three days after the second, so the merged document can show
    // the earlier date only if all dates are compared, not if the first duplicate's is taken.
    duplicates.at(0)->setFieldValue(Document::AddedField, earlier.addDays(3));
    duplicates.at(1)->setFieldValue(Document::AddedField, earlier);
    store->libraryGroup()->addDocuments(duplicates);
    // Only the second duplicate is in folders, and the merged document has to end up in both of
    // them.
    duplicates.at(1)->addToFolder(folderF);
    duplicates.at(1)->addToFolder(folderG);

    DocumentsMerger merger;
    const Document::Pointer merged
        = DocumentsMerger::mergedDocument(merger.suggestMerge(duplicates));
    QUndoStack stack;
    // The stack owns the command from here on. Without a model there are no rows to take out or
    // bring back.
    stack.push(new DocumentMergeCommand(merged, duplicates, nullptr, {}, store.get(), {}, true));
    QCOMPARE(merged->group(), store->libraryGroup());
    QCOMPARE(merged->folders().size(), 2);
    QCOMPARE(merged->added(), earlier);
    QVERIFY(!merged->fieldValue<bool>(Document::DeletionPendingField));
    // Merging does not remove the duplicates: they are marked as deleted and as deduplicated,
    // which is what lets undo bring them back.
    for (const Document::Pointer &duplicate : duplicates) {
        QVERIFY(duplicate->fieldValue<bool>(Document::DeletionPendingField));
        QVERIFY(duplicate->fieldValue<bool>(Document::DeduplicatedField));
    }
    QVERIFY(store->documentFromUuid(merged->uuid()));
    EventLog *log = store->eventLog();
    // Events are numbered from 0, so the last one is at count() - 1.
    QCOMPARE(log->fetchEvent(log->count() - 1).type(), Event::DocumentsMerge);

    // Counts the rows in the database itself, which shows that a change was written and not only
    // made in memory. A failing statement would count as 0.
    const auto storedDocuments
        = [&store] { return queryCell(store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(); };
    // One row for each folder the merged document is in, found through its UUID because the link
    // table knows documents only by their database id.
    const QString mergedFolderLinks
        = u"SELECT COUNT(*) FROM DocumentFolders JOIN Documents ON "
          "Documents.id = documentId WHERE uuid = '%1'"_s.arg(merged->uuid());
    // The two duplicates keep their rows while they are marked as deleted; with the merged
    // document that makes three.
    QCOMPARE(storedDocuments(), 3);
    QCOMPARE(queryCell(store.get(), mergedFolderLinks).toInt(), 2);
    // The second round starts from what redo left rather than from the first push, so anything
    // undo or redo fails to put back shows there.
    for (int round = 0; round < 2; ++round) {
        // The library is as it was before the merge: the merged document is not left in the
        // trash, where restoring it would give the work three times.
        stack.undo();
        QCOMPARE(log->fetchEvent(log->count() - 1).type(), Event::DocumentsUndoMerge);
        QVERIFY(!store->documentFromUuid(merged->uuid()));
        QVERIFY(!merged->group());
        QVERIFY(merged->folders().isEmpty());
        QCOMPARE(storedDocuments(), 2);
        QCOMPARE(store->libraryGroup()->documents().size(), 2);
        for (const Document::Pointer &duplicate : duplicates) {
            QVERIFY(!duplicate->fieldValue<bool>(Document::DeletionPendingField));
            QVERIFY(!duplicate->fieldValue<bool>(Document::DeduplicatedField));
            QCOMPARE(duplicate->group(), store->libraryGroup());
        }
        QCOMPARE(duplicates.at(1)->folders().size(), 2);

        stack.redo();
        // Redo returns the very same document object, not an equal copy, so pointers held
        // elsewhere stay good.
        QCOMPARE(store->documentFromUuid(merged->uuid()), merged);
        QCOMPARE(merged->group(), store->libraryGroup());
        QCOMPARE(merged->folders().size(), 2);
        QVERIFY(!merged->fieldValue<bool>(Document::DeletionPendingField));
        QVERIFY(duplicates.at(0)->fieldValue<bool>(Document::DeletionPendingField));
        QCOMPARE(storedDocuments(), 3);
        QCOMPARE(queryCell(store.get(), mergedFolderLinks).toInt(), 2);
    }
}

void TestDocumentMergeCommand::unlinkedFilesAreDroppedAndServerCopiesForgotten()
{
    DocumentFile kept(u"1"_s, QUrl::fromLocalFile(u"/papers/a.pdf"_s), QUrl(u"https://files/1"_s));
    DocumentFile unlinked(u"2"_s, QUrl::fromLocalFile(u"/papers/b.pdf"_s), QUrl());
    unlinked.setUnlinked(true);
    // The unlinked file comes first in the list, so the result also shows that the files are
    // picked by their state and not by position.
    const QList<DocumentFile> files = DocumentMergeCommand::resetFileRemoteUrls({ unlinked, kept });
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), u"1"_s);
    QCOMPARE(files.first().localFile(), kept.localFile());
    QVERIFY(files.first().remoteFile().isEmpty());
}

// The first duplicate had its file taken off (unlinked), the second still holds the same file:
// the merged document keeps the second's copy rather than the first's, which the merge drops.
void TestDocumentMergeCommand::fileRemovedFromOneDuplicateIsKeptFromAnother()
{
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    // Both files have the hash "1" and so count as the same file; only the unlinked mark and the
    // path tell them apart.
    DocumentFile removed(u"1"_s, QUrl::fromLocalFile(u"/papers/old.pdf"_s), QUrl());
    removed.setUnlinked(true);
    const DocumentFile held(u"1"_s, QUrl::fromLocalFile(u"/papers/a.pdf"_s), QUrl());
    duplicates.at(0)->setFiles({ removed });
    duplicates.at(1)->setFiles({ held });
    QObject owner;
    const DocumentsMerger::Suggestion suggestion = DeduplicationTreeModel::adaptMerge(
        DocumentsMerger::buildDefault(&owner)->suggestMerge(duplicates));
    // The merge of a selection without the review takes the suggestion's files as they are.
    const auto suggested
        = suggestion.value(Document::FilesField).value.value<QList<DocumentFile>>();
    // The shared hash leaves one entry, and its path shows which duplicate it came from.
    QCOMPARE(suggested.size(), 1);
    QCOMPARE(suggested.first().localFile(), held.localFile());
    const Document::Pointer proposal = Document::create();
    // The review's way to the same result: the proposal is filled from the suggestion first, and
    // then its files are chosen from those of the duplicates.
    DeduplicationTreeModel::setupMergeProposal(proposal, suggestion);
    proposal->setFiles(DeduplicationTreeModel::mergedFiles(proposal, duplicates));

    QUndoStack stack;
    stack.push(
        new DocumentMergeCommand(proposal, duplicates, nullptr, suggestion, nullptr, {}, false));
    const QList<DocumentFile> files = proposal->files();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().localFile(), held.localFile());
    // Both checks are needed: an unlinked entry with the right path would still be dropped by a
    // merge.
    QVERIFY(!files.first().isUnlinked());
}

// QUndoStack can fold a command into the one before it when both have the same id and agree to it.
// Two merges have to stay two steps, or one undo would take back both.
void TestDocumentMergeCommand::everyMergeIsItsOwnUndoStep()
{
    QUndoStack stack;
    for (int i = 0; i < 2; ++i) {
        const QList<Document::Pointer> duplicates = titledDocuments(2);
        stack.push(new DocumentMergeCommand(
            Document::create(), duplicates, nullptr, {}, nullptr, {}, true));
    }
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.undoText(), u"Merge Documents"_s);
}

void TestDocumentMergeCommand::repeatedUndoAndRedoKeepOneCopyOfEachAnnotation()
{
    auto store = openLibraryStore(*m_dir);
    auto *folder = new Folder(u"F"_s, nullptr, store.get(), store.get());
    store->libraryGroup()->addFolder(folder);
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    store->libraryGroup()->addDocuments(duplicates);
    duplicates.at(0)->addToFolder(folder);
    // A duplicate outside every group is merged too; it only has no group to hand on.
    const Document::Pointer loose = Document::create();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AnnotationService *service = store->annotationService();
    // The only annotation with an author. Its copy on the merged document loses the author and
    // carries the name in its text instead: "(Comment from Ada) check this".
    QVERIFY(service->addAnnotation(duplicates.at(0),
        Annotation::Pointer(new PdfNote(PdfPoint(1, QPointF(10, 10)), u"h1"_s, u"Ada"_s, now, now,
            u"{11111111-1111-1111-1111-111111111111}"_s, u"check this"_s, Annotation::Linked))));
    QVERIFY(service->addAnnotation(duplicates.at(1),
        Annotation::Pointer(new PdfNote(PdfPoint(1, QPointF(20, 20)), u"h1"_s, QString(), now, now,
            u"{22222222-2222-2222-2222-222222222222}"_s, u"mine"_s, Annotation::Linked))));
    QVERIFY(service->addAnnotation(duplicates.at(1),
        Annotation::Pointer(new PdfHighlight({ PdfRect(1, QPointF(0, 0), QSizeF(5, 5)) }, u"h1"_s,
            QString(), now, Annotation::Linked, u"{33333333-3333-3333-3333-333333333333}"_s))));

    const QSharedPointer<DuplicateDocumentsFinder> finder(
        DuplicateDocumentsFinder::buildDefault(nullptr));
    DeduplicationTreeModel model;
    // Checks the model while the command takes the cluster's rows out and puts them back.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLocalDataStore(store.get());
    model.setDuplicateDocumentsFinder(finder);
    model.setDuplicates({ { duplicates.at(0)->uuid(), duplicates.at(1)->uuid() } }, false);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex cluster = model.index(0, 0);
    // The proposal itself becomes the merged document. It is fetched before the merge, which
    // removes the cluster's row.
    const Document::Pointer merged = DeduplicationTreeModel::document(cluster);
    // The two documents of the cluster and the loose one: three are merged, although the model
    // shows only two of them.
    const QList<Document::Pointer> merging = model.documentsOfChildren(cluster) << loose;
    // Both spies exist before the push, so the redo that push() runs is counted as well.
    QSignalSpy redone(&model, &DeduplicationTreeModel::redoTriggered);
    QSignalSpy undone(&model, &DeduplicationTreeModel::undoTriggered);

    QUndoStack stack;
    stack.push(new DocumentMergeCommand(
        merged, merging, &model, model.getMergedFields(merged), store.get(), {}, false));
    // Each round checks the merged state first, left by the push in round 0 and by the previous
    // redo after that, and then undoes and redoes it.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(merged->group(), store->libraryGroup());
        QCOMPARE(merged->folders(), QList<Folder *> { folder });
        QSet<QString> notes;
        const QSet<Annotation::Pointer> copies = service->annotationsForDocument(merged);
        for (const Annotation::Pointer &copy : copies) {
            QVERIFY(copy->author().isEmpty());
            notes.insert(copy->note());
        }
        // One copy from the first duplicate and two from the second. If undo left them behind, the
        // next round would find six.
        QCOMPARE(copies.size(), 3);
        // The highlight has no text, so it adds the empty entry to the set.
        QCOMPARE(
            notes, (QSet<QString> { u"(Comment from Ada) check this"_s, u"mine"_s, QString() }));
        // The merged document gets copies; the original stays with its duplicate.
        QCOMPARE(service->annotationsForDocument(duplicates.at(0)).size(), 1);

        stack.undo();
        QVERIFY(!merged->group());
        QVERIFY(service->annotationsForDocument(merged).isEmpty());
        for (const Document::Pointer &duplicate : duplicates) {
            QVERIFY(!duplicate->fieldValue<bool>(Document::DeletionPendingField));
            QCOMPARE(duplicate->group(), store->libraryGroup());
        }
        QCOMPARE(duplicates.at(0)->folders(), QList<Folder *> { folder });
        QCOMPARE(model.rowCount(), 1);
        // The cluster comes back with all three merged documents, the loose one included, though
        // it was built with two.
        QCOMPARE(model.rowCount(model.index(0, 0)), 3);
        QCOMPARE(undone.count(), round + 1);
        stack.redo();
        // The push has already counted as one redo, so after the redo of round 0 there are two.
        QCOMPARE(redone.count(), round + 2);
        // The signal's first argument equals the number of documents merged, the loose one among
        // them.
        QCOMPARE(redone.last().first().toInt(), 3);
    }
}

void TestDocumentMergeCommand::mergeOfDocumentsSinceDeletedForGoodIsNotUndone()
{
    auto store = openLibraryStore(*m_dir);
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    store->libraryGroup()->addDocuments(duplicates);
    DocumentsMerger merger;
    const Document::Pointer merged
        = DocumentsMerger::mergedDocument(merger.suggestMerge(duplicates));
    QUndoStack stack;
    // The duplicates stay in the library marked as deleted, so they can still be removed from it
    // for good below.
    stack.push(new DocumentMergeCommand(merged, duplicates, nullptr, {}, store.get(), {}, false));
    // The trash, where the merge left the duplicates, is emptied: no undo step is made for that.
    Group::removeFromParentGroup(duplicates);
    // Still only the merge: the removal adds no step of its own, and the merge's step stays until
    // someone tries to undo it.
    QCOMPARE(stack.count(), 1);

    // The merged document is all that is left of them: undoing the merge keeps it.
    stack.undo();
    QCOMPARE(store->documentFromUuid(merged->uuid()), merged);
    QCOMPARE(merged->group(), store->libraryGroup());
    QVERIFY(!merged->fieldValue<bool>(Document::DeletionPendingField));
    // The step is gone rather than waiting to be redone: QUndoStack deletes a command that is
    // obsolete once its undo() has run.
    QCOMPARE(stack.count(), 0);
}

QTEST_MAIN(TestDocumentMergeCommand)
#include "tst_DocumentMergeCommand.moc"
