/*
 * Plays the part of import jobs towards an ImportJobCollection and checks where the documents end
 * up and what is reported. The jobs are never run: each test emits importCompleted or
 * importExistingDocuments and then finished by hand. Without a duplicate finder, documents go
 * straight into the target, long lists in slices over several event loop turns; with one, they
 * pass through a search first, and a known document may take the place of the new one. The
 * allJobsFinished signal closes a batch and carries its documents. The library is declared ahead
 * of the collection so that it outlives it.
 */
#include "ImportTestSupport.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/FavouritesFilter.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the documents from the latest emission, so the signal must have fired at least once. As a
// set it ignores order and would hide a document reported twice.
QSet<Document::Pointer> reported(const QSignalSpy &spy)
{
    const QList<Document::Pointer> documents = spy.last().at(0).value<QList<Document::Pointer>>();
    return QSet<Document::Pointer>(documents.cbegin(), documents.cend());
}

// Makes a document that belongs to no group yet, which is how the tests later tell stored from not
// stored. With an empty hash it gets no file, whatever the file argument says.
Document::Pointer importedDocument(const QString &title, const QString &hash, const QUrl &file)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (!hash.isEmpty())
        document->setFiles({ DocumentFile(hash, file, QUrl()) });
    return document;
}

} // namespace

class TestImportJobCollection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void withoutFinderDocumentsArriveAsEachJobCompletes();
    void longListIsStoredASliceATurn();
    void addingShowsItsProgressAndItsCancelKeepsWhatIsIn();
    void duplicates_data();
    void duplicates();
    void entriesAlreadyThereAreNamed();
    void knownDocumentsPutInTheirEntryAreCounted_data();
    void knownDocumentsPutInTheirEntryAreCounted();
    void entriesOfOneDocumentElsewhereGiveOneCopy();
    void cancelledDuplicateSearchAddsNothing();
    void closestDocument_data();
    void closestDocument();
    void copyInTheTrashGivesWayToOneInUse();
    void existingFileIsPutIntoTheTarget();
    void existingFileReportOfUnknownUuidsAddsNothing();
    void readOnlyGroupReceivesNothing();
    void removedTargetHandsOverToItsParent();
    void removedEnclosingFolderHandsOverToWhatStays_data();
    void removedEnclosingFolderHandsOverToWhatStays();
    void documentRemovedFromLibraryIsNotReported();
    void nullJobDoesNotKeepTheBatchOpen();
};

void TestImportJobCollection::withoutFinderDocumentsArriveAsEachJobCompletes()
{
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob first(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/a.pdf"_s));
    ImportJob second(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/b.pdf"_s));
    ImportJobCollection collection({ &first, &second }, library.folder, &policy, &library.store);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);

    const Document::Pointer a = importedDocument(u"a"_s, QString(), QUrl());
    Q_EMIT first.importCompleted({ a });
    // Stored during the importCompleted signal itself, before the job has finished.
    QVERIFY(library.folder->accepts(a));
    QCOMPARE(a->group(), library.group);
    Q_EMIT first.finished();
    // The second job is still open, so the batch must not close yet.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!collection.allTasksFinished());

    const Document::Pointer b = importedDocument(u"b"_s, QString(), QUrl());
    Q_EMIT second.importCompleted({ b });
    Q_EMIT second.finished();
    QCOMPARE(finished.count(), 1);
    // The report covers the batch as a whole, not just the job that finished last.
    QCOMPARE(reported(finished), (QSet<Document::Pointer> { a, b }));
    QVERIFY(collection.allTasksFinished());
}

// Storing a long list of new documents in one turn held the window for a second: they go in a
// slice a turn, in order, and the batch is done once the last of them is in.
void TestImportJobCollection::longListIsStoredASliceATurn()
{
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/long.bib"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);

    QList<Document::Pointer> documents;
    // Far more than one slice, so most of the list has to wait for later turns.
    for (int i = 0; i < 2500; ++i)
        documents.append(importedDocument(u"Entry %1"_s.arg(i), QString(), QUrl()));
    Q_EMIT job.importCompleted(documents);
    Q_EMIT job.finished();
    // Counts afresh at each call which documents have reached the library's group.
    const auto stored = [&documents, &library] {
        return std::count_if(
            documents.cbegin(), documents.cend(), [&library](const Document::Pointer &document) {
                return document->group() == library.group;
            });
    };
    // The first slice goes in during the signal, without an event loop turn. The rest is still
    // waiting, so the end of the job does not yet end the batch.
    QVERIFY(documents.constFirst()->group() == library.group);
    QCOMPARE_LT(stored(), documents.size() / 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!collection.allTasksFinished());

    // Spinning the event loop is what lets the remaining slices in.
    QVERIFY(finished.wait());
    QCOMPARE(stored(), documents.size());
    QVERIFY(library.folder->accepts(documents.constLast()));
    QCOMPARE(reported(finished).size(), documents.size());
    QVERIFY(collection.allTasksFinished());

    // The window closing stores at once what still waits: nothing read is lost.
    ImportJob next(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/next.bib"_s));
    // A collection whose batch is done can be given more jobs, which opens a new batch.
    collection.addJobs({ &next });
    QList<Document::Pointer> more;
    for (int i = 0; i < 2500; ++i)
        more.append(importedDocument(u"Next entry %1"_s.arg(i), QString(), QUrl()));
    Q_EMIT next.importCompleted(more);
    Q_EMIT next.finished();
    // Slices go in list order, so the last document shows that some are still waiting.
    QVERIFY(more.constLast()->group() != library.group);
    // Stores the whole remainder within the call. The batch closes there too, as the count of 2
    // shows before any event loop turn.
    collection.addWaitingDocuments();
    QVERIFY(std::all_of(more.cbegin(), more.cend(), [&library](const Document::Pointer &document) {
        return document->group() == library.group;
    }));
    QCOMPARE(finished.count(), 2);
    QVERIFY(collection.allTasksFinished());
    // Gives a turn scheduled before the call time to run; it must find nothing left and not close
    // the batch a second time.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 2);
}

// Adding 120,000 documents took the window's turns for 12 s with no bar and no cancel: a list
// of more than one slice is added by a job that counts the documents added and answers a
// cancel. What is in stays; the rest is reported as not imported and never added.
void TestImportJobCollection::addingShowsItsProgressAndItsCancelKeepsWhatIsIn()
{
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/long.bib"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    QSignalSpy adding(&collection, &ImportJobCollection::addingStarted);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QSignalSpy notImported(&collection, &ImportJobCollection::documentsNotImported);

    // One slice is added in the turn that brings it: nothing to follow.
    ImportJob shortJob(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/short.bib"_s));
    // Joins the batch while the long job is open, so its end closes nothing and its document is
    // reported together with the long list.
    collection.addJobs({ &shortJob });
    Q_EMIT shortJob.importCompleted({ importedDocument(u"Short"_s, QString(), QUrl()) });
    Q_EMIT shortJob.finished();
    QCOMPARE(adding.count(), 0);

    QList<Document::Pointer> documents;
    for (int i = 0; i < 2500; ++i)
        documents.append(importedDocument(u"Entry %1"_s.arg(i), QString(), QUrl()));
    Q_EMIT job.importCompleted(documents);
    Q_EMIT job.finished();
    QCOMPARE(adding.count(), 1);
    // The adding is announced as a WorkerJob, so it can be followed and canceled like other
    // running work.
    WorkerJob *addingJob = adding.first().at(0).value<WorkerJob *>();
    QVERIFY(addingJob);
    // Turns null when the job is deleted, which the last check relies on; a plain pointer would
    // dangle.
    const QPointer<WorkerJob> guard(addingJob);
    QSignalSpy progress(addingJob, &WorkerJob::progressChanged);
    QSignalSpy addingFinished(addingJob, &WorkerJob::finished);
    QCOMPARE(addingJob->totalSteps(), 2500);
    // The first slice of 200 is already counted when the job is announced.
    QCOMPARE(addingJob->completedSteps(), 200);
    // A slice a turn, the turns taken one at a time: waiting on a timer would let every slice
    // in on a quick machine before the cancel.
    for (int turns = 0; addingJob->completedSteps() < 600 && turns < 1000; ++turns)
        QCoreApplication::processEvents();
    // The loop ends at 600 or more, which a slice of 200 a turn reaches early. Its limit of 1000
    // turns makes a stalled job fail here instead of hanging the test.
    QCOMPARE_GE(addingJob->completedSteps(), 600);
    QCOMPARE_LT(addingJob->completedSteps(), 2500);
    QVERIFY(finished.isEmpty());
    // Copied before the cancel, which may emit more progress. The arguments are the documents done
    // and the total.
    const QList<QVariant> before = progress.constLast();
    QCOMPARE(before.at(1).toInt(), 2500);
    QVERIFY(before.at(0).toInt() < 2500);

    // The cancel takes effect within the call: both the adding job and the batch have ended when
    // it returns.
    addingJob->cancel();
    QCOMPARE(addingFinished.count(), 1);
    QCOMPARE(finished.count(), 1);
    const auto inLibrary = [&documents, &library] {
        return int(std::count_if(
            documents.cbegin(), documents.cend(), [&library](const Document::Pointer &document) {
                return document->group() == library.group;
            }));
    };
    const int added = inLibrary();
    // The last progress reported must be the number really stored. With 600 stored, for example,
    // 1900 of the 2500 are reported as not imported.
    QCOMPARE(added, before.at(0).toInt());
    QCOMPARE(notImported.count(), 1);
    QCOMPARE(notImported.first().at(0).toInt(), 2500 - added);
    // The batch reports what went in: the short list's document and the slices added.
    QCOMPARE(reported(finished).size(), added + 1);
    QVERIFY(reported(finished).contains(documents.constFirst()));
    QVERIFY(!reported(finished).contains(documents.constLast()));
    QVERIFY(collection.allTasksFinished());
    // Leaves time for a slice still scheduled, which must add nothing, and for the deferred
    // deletion of the adding job.
    QTest::qWait(50);
    QCOMPARE(inLibrary(), added);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!guard); // deleted after its end
}

// Which document ends in the target when the imported one has library duplicates.
struct DuplicateCase
{
    QList<int> duplicateFiles; // per duplicate: 0 no file, 1 the imported file, 2 another file
    bool importedKept; // the new document goes to the target itself
    QList<int> filesAfter; // per duplicate: number of files afterwards
};
// Lets the struct be used as a test data column, which needs a type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(DuplicateCase)

void TestImportJobCollection::duplicates_data()
{
    QTest::addColumn<DuplicateCase>("row");
    QTest::newRow("duplicate without files takes the file")
        << DuplicateCase { { 0 }, false, { 1 } };
    // Each duplicate has a different file of its own and declines the new one, so the new document
    // is stored and the others keep their single file.
    QTest::newRow("every duplicate carries other files")
        << DuplicateCase { { 2, 2 }, true, { 1, 1 } };
    QTest::newRow("duplicate holds the file already") << DuplicateCase { { 1 }, false, { 1 } };
    // One duplicate willing to take the place is enough: the first keeps its other file, the
    // second receives the new one, and the imported document is dropped.
    QTest::newRow("one of two declines") << DuplicateCase { { 2, 0 }, false, { 1, 1 } };
}

void TestImportJobCollection::duplicates()
{
    QFETCH(DuplicateCase, row);
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), u"paper.pdf"_s, pdfBytes());
    const QString hash = sha1Hex(pdfBytes());
    const QString otherPath = writeFile(dir.path(), u"other.pdf"_s, "other");

    MemoryLibrary library;
    QList<Document::Pointer> existing;
    // Turns the row's codes into library documents; kind 0 passes through both branches and gets
    // an empty file list.
    for (int kind : std::as_const(row.duplicateFiles)) {
        QList<DocumentFile> files;
        if (kind == 1)
            files.append(DocumentFile(hash, QUrl::fromLocalFile(path), QUrl()));
        else if (kind == 2)
            files.append(DocumentFile(sha1Hex("other"), QUrl::fromLocalFile(otherPath), QUrl()));
        existing.append(library.addDocument(u"existing"_s, files));
    }

    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(path));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    auto *finder = new TableDuplicateFinder(); // owned by the collection
    collection.setDuplicateFinder(finder);
    QSignalSpy searches(&collection, &ImportJobCollection::duplicateSearchStarted);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QSignalSpy known(&collection, &ImportJobCollection::documentsAlreadyInLibrary);

    const Document::Pointer imported = importedDocument(u"new"_s, hash, QUrl::fromLocalFile(path));
    // Has to be in the table before the signals, because the search may start as soon as they are
    // emitted.
    finder->duplicates.insert(imported, existing);
    Q_EMIT job.importCompleted({ imported });
    Q_EMIT job.finished();
    QCOMPARE(searches.count(), 1);
    QCOMPARE(searches.at(0).at(0).value<WorkerJob *>()->priority(), -1);
    // The search has started but needs the event loop to deliver its result.
    QVERIFY(finished.wait());

    // A document without a group was not stored, so the group shows whether the imported one was
    // kept.
    QCOMPARE(imported->group() != nullptr, row.importedKept);
    const QSet<Document::Pointer> listed = reported(finished);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.contains(imported), row.importedKept);
    // A duplicate taking the new document's place is reported as already in the library.
    QCOMPARE(known.isEmpty(), row.importedKept);
    if (!known.isEmpty())
        QCOMPARE(known.constFirst().constFirst().toStringList(), QStringList { u"existing"_s });
    // Whichever document was chosen must be in the target folder. That includes a duplicate from
    // elsewhere in the library, since addDocument does not put it into the folder.
    QVERIFY(library.folder->accepts(*listed.cbegin()));
    for (qsizetype i = 0; i < existing.size(); ++i)
        QCOMPARE(existing.at(i)->files().size(), row.filesAfter.at(i));
    // The file count alone would not show which file arrived, so the hash is compared where the
    // duplicate began without one.
    if (!row.importedKept && row.duplicateFiles.first() == 0)
        QCOMPARE(existing.first()->files().first().hash(), hash);
}

// The user is told which entries were taken as already there: a title-less one by its key.
void TestImportJobCollection::entriesAlreadyThereAreNamed()
{
    MemoryLibrary library;
    const Document::Pointer titled = library.addDocument(u"The TeXbook"_s);
    const Document::Pointer untitled = library.addDocument(QString());
    // The key is the only readable name this document has, as its title is empty.
    untitled->setFieldValue(Document::CitationKeyField, u"ctan"_s);
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/list.bib"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    auto *finder = new TableDuplicateFinder(); // owned by the collection
    collection.setDuplicateFinder(finder);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QSignalSpy known(&collection, &ImportJobCollection::documentsAlreadyInLibrary);
    // The first two have duplicates in the table. The third has none and must be stored as new,
    // without being named.
    const QList<Document::Pointer> imported { Document::create(), Document::create(),
        importedDocument(u"New"_s, QString(), QUrl()) };
    finder->duplicates.insert(imported.at(0), { titled });
    finder->duplicates.insert(imported.at(1), { untitled });
    Q_EMIT job.importCompleted(imported);
    Q_EMIT job.finished();
    QVERIFY(finished.wait());
    QCOMPARE(known.count(), 1);
    // The names follow the order of the imported list and come in a single signal.
    QCOMPARE(known.first().first().toStringList(), (QStringList { u"The TeXbook"_s, u"ctan"_s }));
    QCOMPARE(reported(finished), (QSet<Document::Pointer> { titled, untitled, imported.at(2) }));
}

// Known documents imported into an entry that did not hold them (a folder, the favourites) are
// put in it, and counted so that the user is told; one the entry held, and an import into the
// whole library, are not.
void TestImportJobCollection::knownDocumentsPutInTheirEntryAreCounted_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("filed");
    QTest::newRow("into a folder") << u"folder"_s << 1;
    QTest::newRow("into the favourites") << u"favourites"_s << 1;
    // The group already holds every document of the library, so there is nothing to put in.
    QTest::newRow("into the library") << u"library"_s << 0;
}

void TestImportJobCollection::knownDocumentsPutInTheirEntryAreCounted()
{
    QFETCH(QString, entry);
    QFETCH(int, filed);
    MemoryLibrary library;
    // All three targets are used through their common base, so the steps below are the same for
    // each row.
    Filter *target = library.group;
    if (entry == u"folder"_s)
        target = library.folder;
    else if (entry == u"favourites"_s)
        target = library.group->favouritesFilter();
    const Document::Pointer held = library.addDocument(u"Held by the entry"_s);
    target->accept({ held });
    const Document::Pointer outside = library.addDocument(u"Outside the entry"_s);
    // Checks the starting point: the outside document is missing from a folder or the favourites,
    // but the whole library holds it from the start.
    QCOMPARE(target->accepts(outside), filed == 0);
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/list.bib"_s));
    ImportJobCollection collection({ &job }, target, &policy, &library.store);
    auto *finder = new TableDuplicateFinder(); // owned by the collection
    collection.setDuplicateFinder(finder);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QSignalSpy put(&collection, &ImportJobCollection::documentsAlreadyInLibraryFiled);
    // Two entries stand for the document outside: it is put in once.
    const QList<Document::Pointer> imported { Document::create(), Document::create(),
        Document::create() };
    finder->duplicates.insert(imported.at(0), { held });
    finder->duplicates.insert(imported.at(1), { outside });
    finder->duplicates.insert(imported.at(2), { outside });
    Q_EMIT job.importCompleted(imported);
    Q_EMIT job.finished();
    QVERIFY(finished.wait());
    // One signal for the batch, and none when nothing was put in. Of three entries one was held
    // already and two stand for the same document, so the number is 1, not 2 or 3.
    QCOMPARE(put.count(), filed > 0 ? 1 : 0);
    if (filed > 0) {
        // The signal carries the target's display name, so the user can be told where the
        // documents went.
        QCOMPARE(put.first().at(0).toString(), target->data(Qt::DisplayRole).toString());
        QCOMPARE(put.first().at(1).toInt(), filed);
    }
    QVERIFY(target->accepts(outside));
}

// Two entries of a list that both stand for one document of another group: the target gets one
// copy of it, not one per entry.
void TestImportJobCollection::entriesOfOneDocumentElsewhereGiveOneCopy()
{
    MemoryLibrary library;
    Group other(u"Other"_s, nullptr, &library.store);
    const Document::Pointer elsewhere = Document::create();
    elsewhere->setFieldValue(Document::TitleField, u"Elsewhere"_s);
    // The document belongs to the other group alone, so reaching the target takes a copy and not
    // just a place in the folder.
    other.accept({ elsewhere });
    library.store.setGroups({ library.group, &other });

    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/list.bib"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    auto *finder = new TableDuplicateFinder(); // owned by the collection
    collection.setDuplicateFinder(finder);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    const QList<Document::Pointer> imported { Document::create(), Document::create() };
    for (const Document::Pointer &entry : imported)
        finder->duplicates.insert(entry, { elsewhere });
    Q_EMIT job.importCompleted(imported);
    Q_EMIT job.finished();
    QVERIFY(finished.wait());
    // Both entries lead to the same source, so a copy per entry would give 2 here.
    QCOMPARE(library.group->documents().size(), 1);
    QCOMPARE(library.group->documents().constFirst()->fieldValue<QString>(Document::TitleField),
        u"Elsewhere"_s);
    // The source stays in its group: it was copied, not moved.
    QCOMPARE(other.documents().size(), 1);
}

// Cancelling the running tasks stops the import as a whole: not the entries the search had
// reached before the cancel.
void TestImportJobCollection::cancelledDuplicateSearchAddsNothing()
{
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/list.bib"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    collection.setDuplicateFinder(new TableDuplicateFinder()); // owned by the collection
    QSignalSpy searches(&collection, &ImportJobCollection::duplicateSearchStarted);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    const QList<Document::Pointer> imported { importedDocument(u"a"_s, QString(), QUrl()),
        importedDocument(u"b"_s, QString(), QUrl()), importedDocument(u"c"_s, QString(), QUrl()) };
    Q_EMIT job.importCompleted(imported);
    Q_EMIT job.finished();
    QCOMPARE(searches.count(), 1);
    // Canceled before the event loop turns again, so the search has not yet delivered its result.
    searches.first().at(0).value<WorkerJob *>()->cancel();
    // A canceled search still closes the batch, with an empty report, so nobody is left waiting
    // for it.
    QVERIFY(finished.wait());
    QVERIFY(reported(finished).isEmpty());
    QVERIFY(library.group->documents().isEmpty());
    // Not stored anywhere, not merely absent from the report.
    for (const Document::Pointer &document : imported)
        QVERIFY(!document->group());
}

void TestImportJobCollection::closestDocument_data()
{
    QTest::addColumn<bool>("firstInTarget");
    QTest::addColumn<bool>("firstConfirmed");
    QTest::addColumn<bool>("secondInTarget");
    QTest::addColumn<bool>("secondConfirmed");
    // Index of the candidate expected to win.
    QTest::addColumn<int>("chosen");
    // This row and the next hold the same pair in opposite order, and the later candidate wins
    // both times, once for its group and once for being confirmed. The order of the list therefore
    // matters. In the third row the first candidate has both advantages and stays.
    QTest::newRow("target group beats confirmed") << false << true << true << false << 1;
    QTest::newRow("confirmed beats unconfirmed target") << true << false << false << true << 1;
    QTest::newRow("confirmed target stays") << true << true << false << true << 0;
}

void TestImportJobCollection::closestDocument()
{
    QFETCH(bool, firstInTarget);
    QFETCH(bool, firstConfirmed);
    QFETCH(bool, secondInTarget);
    QFETCH(bool, secondConfirmed);
    QFETCH(int, chosen);
    MemoryLibrary library;
    Group other(u"Other"_s, nullptr, &library.store);
    // Puts the document into the target's group or into the other one. The cast gives both
    // branches the same pointer type, which the conditional operator needs.
    const auto make = [&](bool inTarget, bool confirmed) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::ConfirmedField, confirmed);
        (inTarget ? static_cast<Group *>(library.group) : &other)->accept({ document });
        return document;
    };
    const QList<Document::Pointer> candidates
        = { make(firstInTarget, firstConfirmed), make(secondInTarget, secondConfirmed) };
    // No jobs and no policy are needed, because closestDocument is called directly.
    ImportJobCollection collection({}, library.folder, nullptr, &library.store);
    // The imported document is null, so these rows compare the candidates with each other and not
    // with it.
    QCOMPARE(collection.closestDocument({}, candidates), candidates.at(chosen));
}

// A merge that was undone leaves its document in the trash, as close to a new import as the
// copies in use.
void TestImportJobCollection::copyInTheTrashGivesWayToOneInUse()
{
    MemoryLibrary library;
    const Document::Pointer inUse = library.addDocument(u"in use"_s, {});
    const Document::Pointer deleted = library.addDocument(u"deleted"_s, {});
    // Marks the document as being in the trash while it stays in its group, so it is still a
    // candidate.
    deleted->setFieldValue(Document::DeletionPendingField, true);
    ImportJobCollection collection({}, library.folder, nullptr, &library.store);
    // Asked in both orders, so that the place in the list cannot be what decides.
    QCOMPARE(collection.closestDocument(Document::create(), { inUse, deleted }), inUse);
    QCOMPARE(collection.closestDocument(Document::create(), { deleted, inUse }), inUse);
    // With nothing else to choose from, the copy in the trash is returned rather than none.
    QCOMPARE(collection.closestDocument(Document::create(), { deleted }), deleted);
}

void TestImportJobCollection::existingFileIsPutIntoTheTarget()
{
    MemoryLibrary library;
    Group other(u"Other"_s, nullptr, &library.store);
    const Document::Pointer elsewhere = Document::create();
    other.accept({ elsewhere });
    const Document::Pointer known = library.addDocument(u"known"_s);
    // Makes both groups known to the store, so that the documents of either can be found by their
    // uuids.
    library.store.setGroups({ library.group, &other });

    DocumentCopyMovePolicy policy(nullptr);
    ImportJob job(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/known.pdf"_s));
    ImportJobCollection collection({ &job }, library.folder, &policy, &library.store);
    // The table stays empty: the known documents come from the job's signal, not from a search
    // result.
    collection.setDuplicateFinder(new TableDuplicateFinder()); // owned by the collection
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);

    // The document of the target's group wins over the first one listed.
    Q_EMIT job.importExistingDocuments({ elsewhere->uuid(), known->uuid() });
    Q_EMIT job.finished();
    QVERIFY(finished.wait());
    QCOMPARE(reported(finished), QSet<Document::Pointer> { known });
    QVERIFY(library.folder->accepts(known));
    // A single document stands for the file; the losing one must not be put into the folder as
    // well.
    QVERIFY(!library.folder->accepts(elsewhere));

    // A copy in the trash that holds the file too gives way to the one in use.
    const Document::Pointer deleted = library.addDocument(u"deleted"_s);
    deleted->setFieldValue(Document::DeletionPendingField, true);
    ImportJob again(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/known.pdf"_s));
    // The same collection takes a second batch, and its report must not repeat the first one.
    collection.addJobs({ &again });
    Q_EMIT again.importExistingDocuments({ deleted->uuid(), known->uuid() });
    Q_EMIT again.finished();
    QVERIFY(finished.wait());
    QCOMPARE(reported(finished), QSet<Document::Pointer> { known });
    // The first uuid listed belongs to the copy in the trash, so taking the first match would fail
    // here.
    QVERIFY(!library.folder->accepts(deleted));
}

void TestImportJobCollection::existingFileReportOfUnknownUuidsAddsNothing()
{
    MemoryLibrary library;
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ &job }, library.folder, nullptr, &library.store);
    collection.setDuplicateFinder(new TableDuplicateFinder()); // owned by the collection
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    // A uuid that no document has is passed over, which leaves nothing to search for. The end of
    // the job then closes the batch without an event loop turn.
    Q_EMIT job.importExistingDocuments({ u"{no-such-document}"_s });
    Q_EMIT job.finished();
    QCOMPARE(finished.count(), 1); // an empty search finishes at once
    QVERIFY(reported(finished).isEmpty());
}

void TestImportJobCollection::readOnlyGroupReceivesNothing()
{
    MemoryLibrary library;
    // The target is a folder, but the permission sits on its group, so the collection has to look
    // beyond the target itself.
    library.group->setPermissions(Group::ReadOnly);
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ &job }, library.folder, nullptr, &library.store);
    const Document::Pointer document = importedDocument(u"a"_s, QString(), QUrl());
    Q_EMIT job.importCompleted({ document });
    // A refused document is left without a group instead of being stored elsewhere.
    QVERIFY(document->group() == nullptr);
    QVERIFY(!library.folder->accepts(document));
}

void TestImportJobCollection::removedTargetHandsOverToItsParent()
{
    MemoryLibrary library;
    auto *inner = new Folder(u"Inner"_s, library.folder, library.folder,
        &library.store); // owned by its parent folder
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ &job }, inner, nullptr, &library.store);
    // Emitted by hand: the folder still exists, so the collection is seen to react to the
    // announcement alone.
    Q_EMIT library.folder->aboutToRemoveChildFilter(inner);
    QCOMPARE(collection.filter(), library.folder);

    const Document::Pointer document = importedDocument(u"a"_s, QString(), QUrl());
    Q_EMIT job.importCompleted({ document });
    // Handing over changes where later documents go, not just what filter() answers.
    QVERIFY(library.folder->accepts(document));

    // The new target is watched in turn.
    Q_EMIT library.group->aboutToRemoveChildFilter(library.folder);
    // The step up works again from the new target, this time from the folder to the group.
    QCOMPARE(collection.filter(), library.group);
}

void TestImportJobCollection::removedEnclosingFolderHandsOverToWhatStays_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("removed from the library") << false;
    QTest::newRow("deleted") << true;
}

// Removing a folder takes its sub-folders with it: an import into one of them ends in the
// library, not in a folder that is no longer there.
void TestImportJobCollection::removedEnclosingFolderHandsOverToWhatStays()
{
    QFETCH(bool, deleted);
    MemoryLibrary library;
    auto *inner = new Folder(u"Inner"_s, library.folder, library.folder,
        &library.store); // owned by its parent folder
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ &job }, inner, nullptr, &library.store);
    // Both ways also take away the inner folder, which its parent owns. Handing over to the direct
    // parent would leave the collection with a folder that is gone, so the group must be the
    // result.
    if (deleted)
        delete library.folder;
    else
        library.group->removeFolder(library.folder);
    QCOMPARE(collection.filter(), library.group);

    const Document::Pointer document = importedDocument(u"a"_s, QString(), QUrl());
    Q_EMIT job.importCompleted({ document });
    // The import after the handover must still work, with no trace of the former target.
    QCOMPARE(document->group(), library.group);
    QVERIFY(library.group->accepts(document));
}

void TestImportJobCollection::documentRemovedFromLibraryIsNotReported()
{
    MemoryLibrary library;
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ &job }, library.folder, nullptr, &library.store);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    const Document::Pointer kept = importedDocument(u"kept"_s, QString(), QUrl());
    const Document::Pointer removed = importedDocument(u"removed"_s, QString(), QUrl());
    Q_EMIT job.importCompleted({ kept, removed });
    // Comes after both documents were stored but before the batch closes, the gap in which a user
    // could delete one. The collection has to drop it from what it is going to report.
    removed->notifyRemoved();
    Q_EMIT job.finished();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(reported(finished), QSet<Document::Pointer> { kept });
}

void TestImportJobCollection::nullJobDoesNotKeepTheBatchOpen()
{
    MemoryLibrary library;
    ImportJob job(nullptr, nullptr, QUrl());
    ImportJobCollection collection({ nullptr, &job }, library.folder, nullptr, &library.store);
    // The null entry is dropped when the list is taken over. Were it counted, the batch would wait
    // for a finished signal that cannot come.
    QCOMPARE(collection.jobs().size(), 1);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    Q_EMIT job.finished();
    QCOMPARE(finished.count(), 1);
}

QTEST_GUILESS_MAIN(TestImportJobCollection)
#include "tst_ImportJobCollection.moc"
