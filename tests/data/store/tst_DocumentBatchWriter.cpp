#include "LibraryTestSupport.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/store/DocumentBatchWriter.h>
#include <quillery/ThreadCpuTimer.h>
#include <shared/WorkerJob.h>

#include <QEventLoop>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int documentCount = 40;

// A library of documents published by "Old" in 1990, tagged "a" and "b".
struct Library
{
    QTemporaryDir dir;
    std::unique_ptr<LocalDataStore> store;
    QList<Document::Pointer> documents;

    Library()
    {
        store = openLibraryStore(dir);
        documents = titledDocuments(documentCount);
        for (const Document::Pointer &document : std::as_const(documents)) {
            document->setFieldValue(Document::PublisherField, u"Old"_s);
            document->setFieldValue(Document::YearField, 1990);
            document->setTags({ u"a"_s, u"b"_s });
        }
        store->libraryGroup()->addDocuments(documents);
    }
    int storedWith(const QString &publisher) const
    {
        return queryCell(
            store.get(), u"SELECT COUNT(*) FROM Documents WHERE publisher = '%1'"_s.arg(publisher))
            .toInt();
    }
};

// The new publisher, no year, tag "a" replaced by "c".
DocumentBatchWriter::Change edit()
{
    DocumentBatchWriter::Change change;
    change.fields = { { Document::PublisherField, u"New"_s }, { Document::YearField, {} } };
    change.addedTags = QStringList { u"c"_s };
    change.removedTags = QStringList { u"a"_s };
    return change;
}

bool isEdited(const Document::Pointer &document)
{
    QStringList tags = document->tags();
    tags.sort();
    return document->fieldValue<QString>(Document::PublisherField) == u"New"_s
        && !document->fieldValue<QVariant>(Document::YearField).isValid()
        && tags == QStringList({ u"b"_s, u"c"_s });
}

bool isOld(const Document::Pointer &document)
{
    QStringList tags = document->tags();
    tags.sort();
    return document->fieldValue<QString>(Document::PublisherField) == u"Old"_s
        && document->fieldValue<int>(Document::YearField) == 1990
        && tags == QStringList({ u"a"_s, u"b"_s });
}

// Takes the given processor time of the thread, as work on it would, however busy the machine.
void spin(qint64 nanoseconds)
{
    ThreadCpuTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < nanoseconds) { }
}

int countEdited(const QList<Document::Pointer> &documents)
{
    return int(std::count_if(documents.cbegin(), documents.cend(), isEdited));
}

// The three edits users make to a whole selection.
enum class SelectionEdit { Favourite, Tag, Trash };

// What a selection edit changes of a document.
struct EditedState
{
    bool favourite = false;
    QStringList tags;
    bool deleted = false;

    static EditedState of(const Document::Pointer &document)
    {
        EditedState state { document->fieldValue<bool>(Document::FavouriteField), document->tags(),
            document->fieldValue<bool>(Document::DeletionPendingField) };
        state.tags.sort();
        return state;
    }
    EditedState editedBy(SelectionEdit edit) const
    {
        EditedState state = *this;
        if (edit == SelectionEdit::Favourite)
            state.favourite = true;
        else if (edit == SelectionEdit::Tag && !state.tags.contains(u"reading"_s)) {
            state.tags.append(u"reading"_s);
            state.tags.sort();
        } else if (edit == SelectionEdit::Trash)
            state.deleted = true;
        return state;
    }
    bool operator==(const EditedState &) const = default;
};

DocumentBatchWriter::Change changeOf(SelectionEdit edit)
{
    DocumentBatchWriter::Change change;
    if (edit == SelectionEdit::Favourite)
        change.fields = { { Document::FavouriteField, true } };
    else if (edit == SelectionEdit::Tag)
        change.addedTags = QStringList { u"reading"_s };
    else
        change.fields = { { Document::DeletionPendingField, true } };
    return change;
}

// The documents of the store that differ from the expected state, by UUID; a document missing
// from the store, or one the store holds that is not expected, counts too.
QStringList differing(LocalDataStore *store, const QHash<QString, EditedState> &expected)
{
    QStringList uuids;
    QSet<QString> seen;
    const QList<Document::Pointer> documents = store->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        seen.insert(document->uuid());
        const auto found = expected.constFind(document->uuid());
        if (found == expected.cend() || EditedState::of(document) != found.value())
            uuids.append(document->uuid());
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!seen.contains(it.key()))
            uuids.append(it.key());
    }
    return uuids;
}

} // namespace

Q_DECLARE_METATYPE(SelectionEdit)

class TestDocumentBatchWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
    }
    void largeChangeIsWrittenOnceInSlices();
    void undoWhileWritingTakesBackTheWhole_data();
    void undoWhileWritingTakesBackTheWhole();
    void documentsAreReadyToShow_data();
    void documentsAreReadyToShow();
    void removedDocumentsAreLeftAlone_data();
    void removedDocumentsAreLeftAlone();
    void stepWhileWritingLeavesOneState_data();
    void stepWhileWritingLeavesOneState();
    void batchesCostlierThanASliceStillWriteManyDocuments();
    void batchesAreSizedByProcessorTime_data();
    void batchesAreSizedByProcessorTime();
    void heldSlicesWaitButWhatIsAskedForNow_data();
    void heldSlicesWaitButWhatIsAskedForNow();
    void longWritingShowsProgressAndCancels_data();
    void longWritingShowsProgressAndCancels();
    void runsAreWrittenInOrderWithTheirStepOnceWritten_data();
    void runsAreWrittenInOrderWithTheirStepOnceWritten();
    void timersRunBetweenSlices_data();
    void timersRunBetweenSlices();
};

// The first slice is written at once, the rest in later turns of the event loop; each document
// takes each change once, the library holds it, the writer says once that it writes and once
// that it is done, and the whole change is one undo step. Every change is made inside a batch
// the writer announces, so that the lists can take the batch's changes as one.
void TestDocumentBatchWriter::largeChangeIsWrittenOnceInSlices()
{
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    QUndoStack stack;
    QSignalSpy writing(&writer, &DocumentBatchWriter::writingChanged);
    int openBatches = 0;
    int batches = 0;
    connect(&writer, &DocumentBatchWriter::batchStarted, this, [&] { ++openBatches; });
    connect(&writer, &DocumentBatchWriter::batchEnded, this, [&] {
        --openBatches;
        ++batches;
    });
    QHash<Document *, int> changes;
    int changedOutsideBatch = 0;
    connect(library.store.get(), &DataStore::documentsChanged, this,
        [&](const QList<Document::Pointer> &documents) {
            if (openBatches != 1)
                ++changedOutsideBatch;
            for (const Document::Pointer &document : documents)
                ++changes[document.data()];
        });

    writer.write(library.documents, edit(), &stack);
    QCOMPARE(countEdited(library.documents), 1);
    QCOMPARE(writing.count(), 1);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), u"Document Edit"_s);

    QTRY_COMPARE(writing.count(), 2);
    QCOMPARE(writing.at(0).at(0).toBool(), true);
    QCOMPARE(writing.at(1).at(0).toBool(), false);
    QCOMPARE(countEdited(library.documents), documentCount);
    QCOMPARE(library.storedWith(u"New"_s), documentCount);
    QCOMPARE(changes.size(), documentCount);
    for (const Document::Pointer &document : std::as_const(library.documents))
        QCOMPARE(changes.value(document.data()), 3); // publisher, year, tags
    QCOMPARE(changedOutsideBatch, 0);
    QCOMPARE(openBatches, 0);
    QCOMPARE(batches, documentCount); // one document a slice
    QCOMPARE(stack.count(), 1);

    // Undo and redo take the whole change back and again in slices too, the first at once.
    const auto isOldNow = [&library] {
        return int(std::count_if(library.documents.cbegin(), library.documents.cend(), isOld));
    };
    stack.undo();
    QCOMPARE(isOldNow(), 1);
    QVERIFY(writer.isRestoring());
    QTRY_COMPARE(writing.count(), 4);
    QCOMPARE(isOldNow(), documentCount);
    QCOMPARE(library.storedWith(u"Old"_s), documentCount);
    QCOMPARE(batches, 2 * documentCount);
    stack.redo();
    QCOMPARE(countEdited(library.documents), 1);
    QTRY_COMPARE(writing.count(), 6);
    QCOMPARE(countEdited(library.documents), documentCount);
    QCOMPARE(library.storedWith(u"New"_s), documentCount);
    QCOMPARE(changedOutsideBatch, 0);
    QCOMPARE(openBatches, 0);
    QCOMPARE(stack.count(), 1);
}

void TestDocumentBatchWriter::undoWhileWritingTakesBackTheWhole_data()
{
    QTest::addColumn<bool>("redo");
    QTest::newRow("undo") << false;
    QTest::newRow("undo and redo") << true;
}

// An undo while the change is still being written first writes the rest, then takes back all
// of it; nothing is written afterwards.
void TestDocumentBatchWriter::undoWhileWritingTakesBackTheWhole()
{
    QFETCH(bool, redo);
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    QUndoStack stack;
    writer.write(library.documents, edit(), &stack);
    QVERIFY(writer.isWriting());

    stack.undo();
    QVERIFY(!writer.isWriting() || writer.isRestoring());
    if (redo)
        stack.redo();
    QTRY_VERIFY(!writer.isWriting());
    QTest::qWait(50);
    QCOMPARE(countEdited(library.documents), redo ? documentCount : 0);
    QCOMPARE(library.storedWith(u"Old"_s), redo ? 0 : documentCount);
}

void TestDocumentBatchWriter::documentsAreReadyToShow_data()
{
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("secondChangeFrom");
    QTest::addColumn<int>("changesAnswered");
    QTest::addColumn<int>("editedAfterwards");

    QTest::newRow("several covered") << QList<int> { 10, 20, 30 } << -1 << 1 << 1;
    QTest::newRow("several covered by two changes") << QList<int> { 10, 20, 30 } << 0 << 2 << 1;
    QTest::newRow("one document") << QList<int> { 20 } << -1 << 0 << 2;
    QTest::newRow("several, one not covered by the second change")
        << QList<int> { 10, 20, 30 } << 15 << 0 << 4;
}

// Documents about to be shown through a representative that every queued change covers stay
// queued and the changes are answered; otherwise they are written now, and later not again.
void TestDocumentBatchWriter::documentsAreReadyToShow()
{
    QFETCH(QList<int>, shown);
    QFETCH(int, secondChangeFrom);
    QFETCH(int, changesAnswered);
    QFETCH(int, editedAfterwards);
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    QUndoStack stack;
    writer.write(library.documents, edit(), &stack);
    if (secondChangeFrom >= 0) {
        DocumentBatchWriter::Change rename;
        rename.fields = { { Document::TitleField, u"Renamed"_s } };
        writer.write(library.documents.mid(secondChangeFrom), rename, &stack);
    }
    QList<Document::Pointer> documents;
    for (const int index : shown)
        documents.append(library.documents.at(index));

    const QList<const DocumentBatchWriter::Change *> answered = writer.prepareToShow(documents);
    QCOMPARE(answered.size(), changesAnswered);
    QCOMPARE(countEdited(library.documents), editedAfterwards);
    if (changesAnswered > 0)
        QCOMPARE(answered.first()->fields.first().second.toString(), u"New"_s);

    QHash<Document *, int> changes;
    connect(library.store.get(), &DataStore::documentsChanged, this,
        [&changes](const QList<Document::Pointer> &changed) {
            for (const Document::Pointer &document : changed)
                ++changes[document.data()];
        });
    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(countEdited(library.documents), documentCount);
    for (const Document::Pointer &document : std::as_const(documents)) {
        const bool early = changesAnswered == 0;
        QCOMPARE(changes.value(document.data()), early ? 0 : (secondChangeFrom >= 0 ? 4 : 3));
    }
    // Undoing both steps takes every document back, those written early too.
    while (stack.canUndo())
        stack.undo();
    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(int(std::count_if(library.documents.cbegin(), library.documents.cend(), isOld)),
        documentCount);
}

void TestDocumentBatchWriter::removedDocumentsAreLeftAlone_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("removed") << false;
    QTest::newRow("removed and stored again") << true;
}

// A document the store removed while a change is still queued for it is not written; one the
// store holds again before its turn is written as the others are, by this change and by later
// ones.
void TestDocumentBatchWriter::removedDocumentsAreLeftAlone()
{
    QFETCH(bool, restored);
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    writer.write(library.documents, edit());
    const Document::Pointer removed = library.documents.at(20);
    Group *group = removed->group();
    QVERIFY(group);
    group->removeDocuments({ removed });
    QVERIFY(writer.isWriting());
    if (restored)
        library.store->addDocuments({ removed });
    DocumentBatchWriter::Change rename;
    rename.fields = { { Document::TitleField, u"Renamed"_s } };
    writer.write({ removed }, rename);

    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(isEdited(removed), restored);
    QCOMPARE(removed->fieldValue<QString>(Document::TitleField) == u"Renamed"_s, restored);
    QCOMPARE(countEdited(library.documents), restored ? documentCount : documentCount - 1);
    QCOMPARE(library.storedWith(u"New"_s), restored ? documentCount : documentCount - 1);
}

void TestDocumentBatchWriter::stepWhileWritingLeavesOneState_data()
{
    QTest::addColumn<SelectionEdit>("edit");
    QTest::addColumn<QString>("step");
    const std::pair<const char *, SelectionEdit> edits[]
        = { { "favourite", SelectionEdit::Favourite }, { "tag", SelectionEdit::Tag },
              { "trash", SelectionEdit::Trash } };
    for (const auto &[name, edit] : edits) {
        for (const QString &step : { u"undo"_s, u"undo redo"_s, u"quit"_s })
            QTest::addRow("%s, %s", name, qPrintable(step)) << edit << step;
    }
}

// A large selection edit undone, or undone and redone, while the writer is a third of the way
// through it, or the program quitting then: every document, in memory, in the library and in
// the library read again from its file, ends as before the edit or as after it, whatever it
// held before (some already favourites, tagged or in the trash), with no document lost or
// added and nothing written afterwards.
void TestDocumentBatchWriter::stepWhileWritingLeavesOneState()
{
    QFETCH(SelectionEdit, edit);
    QFETCH(QString, step);
    constexpr int count = 3000;
    QTemporaryDir dir;
    std::unique_ptr<LocalDataStore> store = openLibraryStore(dir);
    QVERIFY(store->isOpen());
    store->disableFsync();
    QList<Document::Pointer> documents = titledDocuments(count);
    for (int i = 0; i < count; ++i) {
        const Document::Pointer &document = documents.at(i);
        document->setFieldValue(Document::FavouriteField, i % 7 == 0);
        document->setTags(i % 5 == 0 ? QStringList { u"alpha"_s, u"reading"_s, u"zeta"_s }
                                     : QStringList { u"alpha"_s, u"zeta"_s });
        document->setFieldValue(Document::DeletionPendingField, i % 11 == 0);
    }
    store->startTransaction();
    store->startModificationBatch();
    store->libraryGroup()->addDocuments(documents);
    store->endModificationBatch();
    store->endTransaction();
    QHash<QString, EditedState> before;
    QHash<QString, EditedState> after;
    for (const Document::Pointer &document : std::as_const(documents)) {
        before.insert(document->uuid(), EditedState::of(document));
        after.insert(document->uuid(), EditedState::of(document).editedBy(edit));
    }

    auto stack = std::make_unique<QUndoStack>();
    auto writer = std::make_unique<DocumentBatchWriter>(store.get());
    writer->setSliceMilliseconds(0);
    int written = 0;
    connect(store.get(), &DataStore::documentsChanged, this,
        [&written](const QList<Document::Pointer> &changed) { written += int(changed.size()); });
    writer->write(documents, changeOf(edit), stack.get());
    // A turn of the event loop at a time, so that the step comes between two slices, where a
    // key press comes.
    while (written < count / 3 && writer->isWriting())
        QCoreApplication::processEvents();
    QVERIFY(writer->isWriting());

    const QHash<QString, EditedState> *expected = &after;
    if (step == u"quit"_s) {
        // The window's stack, made first, goes before its writer.
        stack.reset();
        writer.reset();
    } else {
        stack->undo();
        expected = &before;
        if (step == u"undo redo"_s) {
            stack->redo();
            expected = &after;
        }
    }
    if (writer)
        QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QCOMPARE(differing(store.get(), *expected), QStringList());

    writer.reset();
    stack.reset();
    store.reset();
    store = openLibraryStore(dir);
    QVERIFY(store->isOpen());
    QCOMPARE(differing(store.get(), *expected), QStringList());
}

// Where every batch costs more than a slice whatever its size (the end of the batch, then the
// lists' updates in the turns after it, as on a busy machine with a long list), the writer
// still writes many documents a batch, instead of a document or two a batch that made
// thousands take minutes.
void TestDocumentBatchWriter::batchesCostlierThanASliceStillWriteManyDocuments()
{
    const QList<Document::Pointer> documents = titledDocuments(200);
    DocumentBatchWriter writer(nullptr);
    int batches = 0;
    connect(&writer, &DocumentBatchWriter::batchEnded, this, [&batches] {
        ++batches;
        spin(10'000'000);
        QTimer::singleShot(0, [] { spin(30'000'000); });
    });
    DocumentBatchWriter::Change change;
    change.fields = { { Document::PublisherField, u"New"_s } };
    change.eachDocument = [](const Document::Pointer &) { spin(200'000); };
    writer.write(documents, change);
    QTRY_VERIFY_WITH_TIMEOUT(!writer.isWriting(), 60000); // a document a batch: about 10 s
    for (const Document::Pointer &document : documents)
        QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"New"_s);
    // About 50 documents a batch; a document or two a batch before.
    QVERIFY2(batches <= 20, qPrintable(u"%1 batches"_s.arg(batches)));
}

void TestDocumentBatchWriter::batchesAreSizedByProcessorTime_data()
{
    QTest::addColumn<int>("documentCount");
    QTest::addColumn<int>("cpuMicroseconds");
    QTest::addColumn<int>("waitMicroseconds");
    QTest::addColumn<int>("minBatches");
    QTest::addColumn<int>("maxBatches");
    // Waiting beside its work, as a thread does on a busy machine, the writer writes as many
    // documents a batch as without waiting: 8 of these in a slice of 8 ms of processor time
    // (about 21 batches), half of that or less with a slice measured on the wall.
    QTest::newRow("descheduled") << 160 << 1000 << 1000 << 15 << 30;
    // Waiting for something else and taking no processor time (a disk, a lock), a batch still
    // ends: 100 ms of waiting go in batches of the 32 ms the changes may take on the wall.
    QTest::newRow("waiting, no processor time") << 50 << 0 << 2000 << 3 << 50;
}

// The documents' changes of a slice take their share of a slice in the processor time of the
// thread, the wall clock only bounding it.
void TestDocumentBatchWriter::batchesAreSizedByProcessorTime()
{
    QFETCH(int, documentCount);
    QFETCH(int, cpuMicroseconds);
    QFETCH(int, waitMicroseconds);
    QFETCH(int, minBatches);
    QFETCH(int, maxBatches);
    const QList<Document::Pointer> documents = titledDocuments(documentCount);
    DocumentBatchWriter writer(nullptr);
    int batches = 0;
    connect(&writer, &DocumentBatchWriter::batchEnded, this, [&batches] { ++batches; });
    DocumentBatchWriter::Change change;
    change.fields = { { Document::PublisherField, u"New"_s } };
    change.eachDocument = [=](const Document::Pointer &) {
        spin(qint64(cpuMicroseconds) * 1000);
        QThread::usleep(waitMicroseconds);
    };
    writer.write(documents, change);
    QTRY_VERIFY_WITH_TIMEOUT(!writer.isWriting(), 30000);
    for (const Document::Pointer &document : documents)
        QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"New"_s);
    QVERIFY2(
        batches >= minBatches && batches <= maxBatches, qPrintable(u"%1 batches"_s.arg(batches)));
}

// How a held run of slices comes to its end.
enum class HoldEnd { Released, Outlasted, Finished, Undone };
Q_DECLARE_METATYPE(HoldEnd)

void TestDocumentBatchWriter::heldSlicesWaitButWhatIsAskedForNow_data()
{
    QTest::addColumn<HoldEnd>("end");
    QTest::newRow("the hold released") << HoldEnd::Released;
    QTest::newRow("a hold that never ends") << HoldEnd::Outlasted;
    QTest::newRow("finished at once") << HoldEnd::Finished;
    QTest::newRow("undone") << HoldEnd::Undone;
}

// While the hold answers true, the slices after the first wait, the event loop running; the
// first slice, finish() and the rest of a change that is undone write at once, and a hold that
// never ends delays each slice only for a while.
void TestDocumentBatchWriter::heldSlicesWaitButWhatIsAskedForNow()
{
    QFETCH(HoldEnd, end);
    Library library;
    const QList<Document::Pointer> documents = library.documents.mid(0, 3);
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    bool held = true;
    int asked = 0;
    writer.setHold([&] {
        ++asked;
        return held;
    });
    QUndoStack stack;
    writer.write(documents, edit(), &stack);
    QCOMPARE(countEdited(documents), 1);
    QTest::qWait(100);
    QVERIFY(asked > 1);
    QCOMPARE(countEdited(documents), 1);
    QCOMPARE(library.storedWith(u"New"_s), 1);
    switch (end) {
    case HoldEnd::Released:
        held = false;
        QTRY_VERIFY(!writer.isWriting());
        break;
    case HoldEnd::Outlasted:
        QTRY_VERIFY_WITH_TIMEOUT(!writer.isWriting(), 5000);
        break;
    case HoldEnd::Finished:
        writer.finish();
        QVERIFY(!writer.isWriting());
        break;
    case HoldEnd::Undone:
        // The rest of the change is written at once, then taken back as a change is written.
        stack.undo();
        QVERIFY(writer.isRestoring());
        QCOMPARE(library.storedWith(u"New"_s), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!writer.isWriting(), 5000);
        QCOMPARE(library.storedWith(u"Old"_s), documentCount);
        return;
    }
    QCOMPARE(countEdited(documents), 3);
    QCOMPARE(library.storedWith(u"New"_s), 3);
}

// What is being written when the writing is cancelled.
enum class Cancelled { Change, Undo, Redo };
Q_DECLARE_METATYPE(Cancelled)

void TestDocumentBatchWriter::longWritingShowsProgressAndCancels_data()
{
    QTest::addColumn<Cancelled>("cancelled");
    QTest::newRow("a change") << Cancelled::Change;
    QTest::newRow("its undo") << Cancelled::Undo;
    QTest::newRow("its redo") << Cancelled::Redo;
}

// A long run of writing is offered as a job that counts the documents written; cancelling it
// a third of the way through leaves one state that the undo stack describes: a change keeps
// the documents it wrote, and undoing it takes back just those; an undo or redo is taken back
// whole, its step where it stood before it.
void TestDocumentBatchWriter::longWritingShowsProgressAndCancels()
{
    QFETCH(Cancelled, cancelled);
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    writer.setProgressAfterMilliseconds(0);
    QUndoStack stack;
    QList<WorkerJob *> jobs;
    connect(&writer, &DocumentBatchWriter::jobStarted, this,
        [&jobs](WorkerJob *job) { jobs.append(job); });
    writer.write(library.documents, edit(), &stack);
    if (cancelled != Cancelled::Change) {
        writer.finish();
        stack.undo();
        if (cancelled == Cancelled::Redo) {
            writer.finish();
            stack.redo();
        }
    }
    // One a run: the change's, the undo's, the redo's.
    QCOMPARE(jobs.size(), qsizetype(cancelled) + 1);
    const QPointer<WorkerJob> job = jobs.last();
    QVERIFY(job);
    QCOMPARE(job->totalSteps(), documentCount);
    QCOMPARE(job->completedSteps(), 1);
    QSignalSpy finished(job.data(), &WorkerJob::finished);
    while (job->completedSteps() < documentCount / 3)
        QCoreApplication::processEvents();
    QVERIFY(writer.isWriting());

    job->cancel();
    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(finished.count(), 1);
    QTRY_VERIFY(!job);
    const QList<Document::Pointer> &documents = library.documents;
    const int edited = countEdited(documents);
    const int old = int(std::count_if(documents.cbegin(), documents.cend(), isOld));
    QCOMPARE(edited + old, documentCount);
    QCOMPARE(library.storedWith(u"New"_s), edited);
    QCOMPARE(stack.count(), 1);
    switch (cancelled) {
    case Cancelled::Change: {
        QVERIFY(edited > 1 && edited < documentCount);
        QVERIFY(stack.canUndo());
        QList<Document::Pointer> written;
        for (const Document::Pointer &document : documents) {
            if (isEdited(document))
                written.append(document);
        }
        stack.undo();
        QTRY_VERIFY(!writer.isWriting());
        QCOMPARE(countEdited(documents), 0);
        stack.redo();
        QTRY_VERIFY(!writer.isWriting());
        QCOMPARE(countEdited(written), int(written.size()));
        QCOMPARE(countEdited(documents), int(written.size()));
        return;
    }
    case Cancelled::Undo:
        QCOMPARE(edited, documentCount);
        QVERIFY(stack.canUndo() && !stack.canRedo());
        stack.undo();
        QTRY_VERIFY(!writer.isWriting());
        QCOMPARE(countEdited(documents), 0);
        QCOMPARE(library.storedWith(u"Old"_s), documentCount);
        return;
    case Cancelled::Redo:
        QCOMPARE(old, documentCount);
        QVERIFY(!stack.canUndo() && stack.canRedo());
        stack.redo();
        QTRY_VERIFY(!writer.isWriting());
        QCOMPARE(countEdited(documents), documentCount);
        QCOMPARE(library.storedWith(u"New"_s), documentCount);
        return;
    }
}

void TestDocumentBatchWriter::runsAreWrittenInOrderWithTheirStepOnceWritten_data()
{
    QTest::addColumn<bool>("changesField");
    QTest::newRow("no field changed") << false;
    QTest::newRow("a field changed") << true;
}

// A change made of runs (filing into a folder) hands every document to one run, in the order
// given, each run after its documents took the fields, over several slices; its undo step
// comes once it is written, and only where a field changed.
void TestDocumentBatchWriter::runsAreWrittenInOrderWithTheirStepOnceWritten()
{
    QFETCH(bool, changesField);
    constexpr int count = 500;
    QTemporaryDir dir;
    std::unique_ptr<LocalDataStore> store = openLibraryStore(dir);
    store->disableFsync();
    const QList<Document::Pointer> documents = titledDocuments(count);
    store->libraryGroup()->addDocuments(documents);
    DocumentBatchWriter writer(store.get());
    writer.setSliceMilliseconds(0);
    QUndoStack stack;
    int slices = 0;
    connect(&writer, &DocumentBatchWriter::batchEnded, this, [&slices] { ++slices; });
    QList<Document::Pointer> ran;
    bool tookFieldsFirst = true;
    DocumentBatchWriter::Change change;
    if (changesField)
        change.fields = { { Document::PublisherField, u"New"_s } };
    change.eachRun = [&](const QList<Document::Pointer> &run) {
        QVERIFY(!run.isEmpty());
        for (const Document::Pointer &document : run) {
            if (changesField && document->fieldValue<QString>(Document::PublisherField) != u"New"_s)
                tookFieldsFirst = false;
        }
        ran.append(run);
    };
    writer.write(documents, change, &stack);
    QVERIFY(writer.isWriting());
    QCOMPARE(stack.count(), 0);
    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(ran, documents);
    QVERIFY(tookFieldsFirst);
    QVERIFY(slices > 1);
    QCOMPARE(stack.count(), changesField ? 1 : 0);
    if (!changesField)
        return;
    stack.undo();
    QTRY_VERIFY(!writer.isWriting());
    QVERIFY(
        std::none_of(documents.cbegin(), documents.cend(), [](const Document::Pointer &document) {
            return document->fieldValue<QString>(Document::PublisherField) == u"New"_s;
        }));
}

void TestDocumentBatchWriter::timersRunBetweenSlices_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("asked for in a timer's turn") << false;
    QTest::newRow("held slices") << true;
}

// The window's other work gets a turn of the event loop between two slices: a slice queued by a
// turn that timers ran (a command from a timer, a slice that waited for the hold) came right
// after it, and the window stood still for both.
void TestDocumentBatchWriter::timersRunBetweenSlices()
{
    QFETCH(bool, held);
    Library library;
    DocumentBatchWriter writer(library.store.get());
    writer.setSliceMilliseconds(0);
    int holds = 0;
    if (held)
        writer.setHold([&holds] { return ++holds == 1; });
    QString turns;
    connect(&writer, &DocumentBatchWriter::batchStarted, this, [&turns] { turns += u'S'; });
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&turns] {
        if (!turns.endsWith(u'T'))
            turns += u'T';
    });
    ticker.start(0);
    QEventLoop loop;
    connect(&writer, &DocumentBatchWriter::writingChanged, &loop, [&loop](bool writing) {
        if (!writing)
            loop.quit();
    });
    QTimer::singleShot(1, this, [&] { writer.write(library.documents, edit()); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(countEdited(library.documents), documentCount);
    QCOMPARE(turns.count(u'S'), documentCount);
    QVERIFY2(!turns.contains(u"SS"_s), qPrintable(turns));
}

QTEST_MAIN(TestDocumentBatchWriter)
#include "tst_DocumentBatchWriter.moc"
