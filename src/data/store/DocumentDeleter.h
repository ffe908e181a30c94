#pragma once

#include <data/records/Document.h>
#include <shared/WorkerJob.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class DataStore;
class QTimer;
class WorkerJob;

// Deletes many documents for good a slice at a time, each slice's rows in a transaction of its
// own (DataStore::deleteRowsAhead()), the event loop turning between slices, so that a large
// Trash never holds the window. The documents stay listed until the last slice; then
// documentsDeleted() hands over those whose rows went, for their groups to remove, a few
// thousand a turn, and finished() ends the run. A crash or quit in the middle leaves each
// document either deleted with all its rows or whole. A long run is offered as a job that shows
// its progress and can be cancelled (jobStarted()). GUI thread only; the store is not owned.
class DocumentDeleter final : public QObject
{
    Q_OBJECT
public:
    explicit DocumentDeleter(DataStore *store, QObject *parent = nullptr);
    // Stops what is under way, as cancel() does.
    ~DocumentDeleter() override;

    // Deletes the first slice now; when that was all, finished() comes before this returns.
    // False, deleting nothing, while another deletion runs.
    [[nodiscard]] bool deleteDocuments(const QList<Document::Pointer> &documents);
    bool isDeleting() const { return m_running; }
    // Stops after the slice deleted last: the documents deleted so far are handed over at once
    // (also those of a hand-over under way), the others stay as they are. Nothing happens when
    // no deletion runs.
    void cancel();

    // The wall time a slice aims at, its commit included; 0 deletes one document a slice.
    void setSliceMilliseconds(int milliseconds) { m_sliceMilliseconds = milliseconds; }
    // A deletion still running after this long is offered as a job; negative offers none.
    void setProgressAfterMilliseconds(int milliseconds)
    {
        m_progressAfterMilliseconds = milliseconds;
    }
    // How many documents documentsDeleted() hands over a turn; 0 hands them over at once.
    void setHandOverDocuments(qsizetype documents) { m_handOverDocuments = documents; }
    // While it answers true, the slices after the first wait, the event loop running meanwhile:
    // the library's log being copied to the database, which a slice beside it keeps from
    // ending, so that the log only grows until a commit has to copy it on this thread. A slice
    // that waited 250 ms is deleted all the same.
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }

Q_SIGNALS:
    // The job tells the documents deleted of all; cancelling it cancels the deletion. It
    // finishes with the run and is deleted afterwards by the deleter.
    void jobStarted(WorkerJob *job);
    // After the last slice, the documents whose rows went, in batches of a turn each, the first
    // in the turn of the last slice: their groups remove them. isDeleting() holds until the
    // last batch, which comes just before finished().
    void documentsDeleted(const QList<Document::Pointer> &deleted);
    // Once a run, with the documents whose rows went: all of them, unless it was cancelled or
    // the library did not keep a slice.
    void finished(const QList<Document::Pointer> &deleted);

private:
    // A slice the event loop runs waits for the hold; the first, deleted within the call, does
    // not.
    void deleteSlice(bool mayWait);
    void reportProgress();
    // The slices are done: the hand-over begins, all at once if asked.
    void end(bool atOnce = false);
    void handOver(bool atOnce);
    void scheduleTurn();

    QPointer<DataStore> m_store;
    QList<Document::Pointer> m_documents;
    QList<Document::Pointer> m_deleted;
    // Those in the Trash as the run began: one restored meanwhile is kept.
    QSet<const Document *> m_inTrash;
    qsizetype m_next = 0;
    // How many the next slice deletes, learnt from the slices before.
    qsizetype m_sliceDocuments = 64;
    int m_sliceMilliseconds = 20;
    int m_progressAfterMilliseconds = 500;
    QElapsedTimer m_runClock;
    QPointer<SlicedWorkJob> m_progressJob;
    QTimer *m_sliceTimer = nullptr;
    std::function<bool()> m_hold;
    // Since when the next slice waits for the hold.
    QElapsedTimer m_heldSince;
    bool m_running = false;
    // After the last slice: how many of m_deleted were handed over so far.
    bool m_handingOver = false;
    qsizetype m_handedOver = 0;
    qsizetype m_handOverDocuments = 2048;
    // A hand-over's signal is being emitted; a cancel meanwhile hands the rest over at once.
    bool m_inHandOver = false;
    bool m_restAtOnce = false;
};
