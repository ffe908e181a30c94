/*
 * Runs a deleter against a real library store and compares the rows left in the database with the
 * documents it hands over. deleteDocuments() does a first slice within the call and leaves what
 * remains to later turns of the event loop, until finished brings the list of deleted documents.
 * The documents stay in the library's group meanwhile; the tests pass the handed over list to
 * removeDocuments() themselves. With a slice length of 0 one document goes a turn, which lets a
 * test step in between.
 */
#include "LibraryTestSupport.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/store/DocumentDeleter.h>
#include <shared/WorkerJob.h>

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// Lets the lists be read back from the QVariants in which QSignalSpy keeps signal arguments.
Q_DECLARE_METATYPE(QList<Document::Pointer>)

namespace {

constexpr int documentCount = 6;

// A library of documents tagged "a" and "b": each has rows in two tables.
struct Library
{
    // Declared before the store and so destroyed after it: the store is gone before its directory
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<LocalDataStore> store;
    QList<Document::Pointer> documents;
    // Kept apart from the documents, since id() turns 0 once a document is removed from the group
    // and its rows could no longer be looked up.
    QList<int> ids;

    Library()
    {
        store = openLibraryStore(dir);
        documents = titledDocuments(documentCount);
        for (const Document::Pointer &document : std::as_const(documents))
            document->setTags({ u"a"_s, u"b"_s });
        store->libraryGroup()->addDocuments(documents);
        for (const Document::Pointer &document : std::as_const(documents))
            ids.append(document->id());
    }
    // The document's rows in the documents' table and the tags' table; 3 while it is whole.
    int rowsOf(int id) const
    {
        // One row in Documents and one for each of the two tags make 3. A sum of 1 or 2 would mean
        // a document deleted by half.
        return queryCell(store.get(), u"SELECT COUNT(*) FROM Documents WHERE id = %1"_s.arg(id))
                   .toInt()
            + queryCell(
                store.get(), u"SELECT COUNT(*) FROM DocumentTags WHERE documentId = %1"_s.arg(id))
                  .toInt();
    }
};

// Reads the list from the first emission. An empty list can mean that finished has not come yet,
// so tests check the count or wait first.
QList<Document::Pointer> handedOver(const QSignalSpy &finished)
{
    return finished.isEmpty() ? QList<Document::Pointer> {}
                              : finished.first().first().value<QList<Document::Pointer>>();
}

} // namespace

class TestDocumentDeleter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps the standard paths away from the user's own data and settings.
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
        qRegisterMetaType<QList<Document::Pointer>>();
    }

    void smallDeletionEndsWithinTheCall()
    {
        Library library;
        DocumentDeleter deleter(library.store.get());
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        // At the default slice length all six documents fit in the first slice, so finished comes
        // before the call returns. The spy has to be connected by then.
        QVERIFY(deleter.deleteDocuments(library.documents));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(handedOver(finished), library.documents);
        QVERIFY(!deleter.isDeleting());
        for (int id : std::as_const(library.ids))
            QCOMPARE(library.rowsOf(id), 0);
    }

    // The window takes its events between the slices, and the lists hear of the documents once.
    void deletesASliceATurnAndHandsOverOnce()
    {
        Library library;
        DocumentDeleter deleter(library.store.get());
        deleter.setSliceMilliseconds(0);
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        QSignalSpy removed(library.store.get(), &DataStore::documentsRemoved);
        int turns = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&] { ++turns; });
        ticks.start(0);

        QVERIFY(deleter.deleteDocuments(library.documents));
        QVERIFY(deleter.isDeleting());
        // A second run is refused while one is under way.
        QVERIFY(!deleter.deleteDocuments(library.documents));
        QCOMPARE(library.rowsOf(library.ids.first()), 0);
        QCOMPARE(library.rowsOf(library.ids.last()), 3);
        // Still loaded and listed until the end.
        QCOMPARE(library.store->libraryGroup()->documentCount(), documentCount);
        QVERIFY(finished.wait(10000));
        // One of the six documents goes within the call, which leaves five turns. The zero timer
        // must have fired at least once for each, or the event loop was blocked.
        QVERIFY2(turns >= documentCount - 1, qPrintable(QString::number(turns)));
        QCOMPARE(handedOver(finished), library.documents);
        for (int id : std::as_const(library.ids))
            QCOMPARE(library.rowsOf(id), 0);
        // The run itself took rows only. The store announces the removal when the group drops the
        // documents below, in one signal with all six.
        QCOMPARE(removed.count(), 0);

        library.store->libraryGroup()->removeDocuments(handedOver(finished));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().value<QList<Document::Pointer>>().size(), documentCount);
        QCOMPARE(library.store->libraryGroup()->documentCount(), 0);
        for (const Document::Pointer &document : std::as_const(library.documents))
            QCOMPARE(document->id(), 0);
    }

    // As a quit in the middle: each document is gone with all its rows, or whole, also once
    // the library is opened again.
    void cancelledDeletionLeavesEachDocumentGoneOrWhole()
    {
        Library library;
        DocumentDeleter deleter(library.store.get());
        deleter.setSliceMilliseconds(0);
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        QVERIFY(deleter.deleteDocuments(library.documents));
        // By now the first slice has run within the call, so the cancel finds at least one
        // document gone and must leave at least one whole.
        QTimer::singleShot(0, &deleter, [&deleter] { deleter.cancel(); });
        QVERIFY(finished.wait(10000));
        const QList<Document::Pointer> deleted = handedOver(finished);
        QVERIFY(!deleted.isEmpty() && deleted.size() < documentCount);
        // Documents go in the order given, so the deleted ones are the head of the list.
        QCOMPARE(deleted, library.documents.first(deleted.size()));
        // Gives a leftover slice or a second finished the time to show up.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        library.store->libraryGroup()->removeDocuments(deleted);

        // The old store is destroyed first. Assigning directly would open the second store on the
        // same directory while the first is still alive.
        library.store.reset();
        library.store = openLibraryStore(library.dir);
        QCOMPARE(library.store->libraryGroup()->documentCount(), documentCount - deleted.size());
        // If two documents went, indexes 0 and 1 have no rows and 2 to 5 still have 3 each.
        for (qsizetype i = 0; i < documentCount; ++i)
            QCOMPARE(library.rowsOf(library.ids.at(i)), i < deleted.size() ? 0 : 3);
    }

    // The lists show the documents until the end: one restored from the Trash meanwhile stays.
    void documentRestoredMeanwhileIsKept()
    {
        Library library;
        for (const Document::Pointer &document : std::as_const(library.documents))
            document->setFieldValue(Document::DeletionPendingField, true);
        DocumentDeleter deleter(library.store.get());
        deleter.setSliceMilliseconds(0);
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        QVERIFY(deleter.deleteDocuments(library.documents));
        // The first slice took a document from the head of the list, so the last one still has its
        // rows when its mark is cleared.
        const Document::Pointer restored = library.documents.last();
        restored->setFieldValue(Document::DeletionPendingField, false);
        QVERIFY(finished.wait(10000));
        QCOMPARE(handedOver(finished), library.documents.first(documentCount - 1));
        QCOMPARE(library.rowsOf(library.ids.last()), 3);
        QCOMPARE(restored->id(), library.ids.last());
    }

    // A document whose rows went must not write any again before its group removes it.
    void documentDeletedAheadWritesNoRows()
    {
        Library library;
        const Document::Pointer document = library.documents.first();
        const int id = library.ids.first();
        QCOMPARE(
            library.store->deleteRowsAhead({ document }), QList<Document::Pointer> { document });
        // The result lists the documents whose rows went in this call, so a repeat for the same
        // document gives none.
        QVERIFY(library.store->deleteRowsAhead({ document }).isEmpty());
        // The rows are counted after the batch has ended, so that writes held back until then
        // would show too.
        library.store->startModificationBatch();
        document->setTags({ u"c"_s });
        document->setFieldValue(Document::TitleField, u"again"_s);
        library.store->endModificationBatch();
        QCOMPARE(library.rowsOf(id), 0);
        // Counting the whole table also catches a row written again under a new id, which rowsOf()
        // would miss.
        QCOMPARE(queryCell(library.store.get(), u"SELECT COUNT(*) FROM Documents"_s).toInt(),
            documentCount - 1);
    }

    void handsOverABatchATurn_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::newRow("left alone") << QString();
        QTest::newRow("cancelled after the first batch") << u"after"_s;
        QTest::newRow("cancelled while the first batch is taken in") << u"while"_s;
    }

    // Once every row went, the documents are handed over a batch a turn, each once, the run
    // holding until the last batch; a cancel meanwhile hands the rest over at once.
    void handsOverABatchATurn()
    {
        QFETCH(QString, cancel);
        Library library;
        DocumentDeleter deleter(library.store.get());
        // Six documents at two a batch make three batches when nothing cancels the run.
        deleter.setHandOverDocuments(2);
        QSignalSpy batches(&deleter, &DocumentDeleter::documentsDeleted);
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        QList<bool> deletingAtBatches;
        connect(&deleter, &DocumentDeleter::documentsDeleted, this, [&] {
            deletingAtBatches.append(deleter.isDeleting());
            // Cancels from inside the deleter's own signal, so the deleter is entered again while
            // it hands over the first batch. The size check keeps the second batch from cancelling
            // once more.
            if (cancel == u"while" && deletingAtBatches.size() == 1)
                deleter.cancel();
        });

        QVERIFY(deleter.deleteDocuments(library.documents));
        // All rows go within the call here; just the handing over is spread over turns.
        for (int id : std::as_const(library.ids))
            QCOMPARE(library.rowsOf(id), 0);
        if (cancel == u"while") {
            // The first batch has two documents and the cancel sends the other four as one, all
            // before deleteDocuments() returns.
            QCOMPARE(batches.count(), 2);
            QCOMPARE(finished.count(), 1);
        } else {
            QCOMPARE(batches.count(), 1);
            QVERIFY(deleter.isDeleting());
            QVERIFY(!deleter.deleteDocuments(library.documents));
            QCOMPARE(finished.count(), 0);
            if (cancel == u"after") {
                deleter.cancel();
                QCOMPARE(batches.count(), 2);
            } else {
                QVERIFY(finished.wait(10000));
                QCOMPARE(batches.count(), 3);
            }
        }
        QCOMPARE(finished.count(), 1);
        QVERIFY(!deleter.isDeleting());
        QList<Document::Pointer> handed;
        // Joined in order, the batches must equal the input, so a document missed or handed over
        // twice would show. The finished signal carries the full list again, not just the last
        // batch.
        for (const QList<QVariant> &arguments : std::as_const(batches))
            handed += arguments.first().value<QList<Document::Pointer>>();
        QCOMPARE(handed, library.documents);
        QCOMPARE(handedOver(finished), library.documents);
        // Three batches give true, true, false: the run already counts as over when the last batch
        // is announced, so a slot may see isDeleting() false before finished arrives.
        QList<bool> expected(batches.count(), true);
        expected.last() = false;
        QCOMPARE(deletingAtBatches, expected);
    }

    void heldSlicesWait_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the hold released") << u"released"_s;
        QTest::newRow("a hold that never ends") << u"outlasted"_s;
        QTest::newRow("cancelled while held") << u"cancelled"_s;
    }

    // While the hold answers true (the library's log is being copied), the slices after the
    // first wait, the event loop running; a hold that never ends delays each only for a while.
    void heldSlicesWait()
    {
        QFETCH(QString, end);
        Library library;
        DocumentDeleter deleter(library.store.get());
        deleter.setSliceMilliseconds(0);
        bool held = true;
        int asked = 0;
        deleter.setHold([&] {
            ++asked;
            return held;
        });
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        QVERIFY(deleter.deleteDocuments(library.documents));
        QCOMPARE(library.rowsOf(library.ids.first()), 0);
        QTest::qWait(100);
        // The hold is asked again and again while it answers true, which is how a release gets
        // noticed.
        QVERIFY(asked > 1);
        QCOMPARE(library.rowsOf(library.ids.at(1)), 3);
        QVERIFY(deleter.isDeleting());
        if (end == u"cancelled") {
            // The cancel does not wait for the hold: finished comes within the call, with the one
            // document of the first slice.
            deleter.cancel();
            QCOMPARE(finished.count(), 1);
            QCOMPARE(handedOver(finished), library.documents.first(1));
            for (qsizetype i = 1; i < documentCount; ++i)
                QCOMPARE(library.rowsOf(library.ids.at(i)), 3);
            return;
        }
        // In the "outlasted" case held stays true, and the five remaining slices must still get
        // done within the ten seconds below.
        if (end == u"released")
            held = false;
        QVERIFY(finished.wait(10000));
        QCOMPARE(handedOver(finished), library.documents);
        for (int id : std::as_const(library.ids))
            QCOMPARE(library.rowsOf(id), 0);
    }

    void longDeletionIsAJobThatCancels()
    {
        Library library;
        DocumentDeleter deleter(library.store.get());
        deleter.setSliceMilliseconds(0);
        // With no delay the job is announced within deleteDocuments(), so the pointer is set when
        // the call returns.
        deleter.setProgressAfterMilliseconds(0);
        QSignalSpy finished(&deleter, &DocumentDeleter::finished);
        // Turns null when the job is destroyed, which the last check waits for.
        QPointer<WorkerJob> job;
        connect(&deleter, &DocumentDeleter::jobStarted, this, [&](WorkerJob *started) {
            job = started;
            // The run does not end on the spot: the wait below needs a finished emitted after
            // this, in a later turn.
            started->cancel();
        });
        QVERIFY(deleter.deleteDocuments(library.documents));
        QVERIFY(job);
        QCOMPARE(job->totalSteps(), documentCount);
        QSignalSpy jobFinished(job.data(), &WorkerJob::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(jobFinished.count(), 1);
        const qsizetype deleted = handedOver(finished).size();
        QVERIFY(deleted > 0 && deleted < documentCount);
        QCOMPARE(library.rowsOf(library.ids.last()), 3);
        QTRY_VERIFY(!job);
    }
};

QTEST_MAIN(TestDocumentDeleter)
#include "tst_DocumentDeleter.moc"
