#pragma once

#include <data/records/Document.h>
#include <quillery/ThreadCpuTimer.h>
#include <shared/WorkerJob.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class DataStore;
class QTimer;
class QUndoCommand;
class QUndoStack;
class WorkerJob;

// Writes one change into many documents a slice at a time, so that a large selection never
// holds the window: the first slice is written at once, the rest one slice per turn of the
// event loop, each in a store transaction and modification batch of its own. Changes run in
// the order they were asked for. An undoable change is one step of its undo stack from the
// start (one that files documents in runs, once it is written); undoing or redoing it first
// writes whatever is still queued, then takes the documents back, or writes them again, a
// slice at a time too. Whoever steps the stack past other commands writes what is queued first
// (finish()). A long run of writing is offered as a job that shows its progress and can be
// cancelled (jobStarted()). GUI thread only; the store and the stack are not owned.
class DocumentBatchWriter final : public QObject
{
    Q_OBJECT
public:
    struct Change
    {
        // Set in this order; an empty value clears the field.
        Document::FieldList fields;
        QStringList addedTags;
        QStringList removedTags;
        // Runs for each document after the fields and tags (a note added to each own note).
        std::function<void(const Document::Pointer &)> eachDocument;
        // Runs for a few documents at a time, in their order, after each of them took the
        // above (filing into a folder, each run filed together). Its undo step is pushed once
        // the whole change is written, and only when a field changed.
        std::function<void(const QList<Document::Pointer> &)> eachRun;

        // The fields and tags only.
        void applyTo(const Document::Pointer &document) const;
        bool isEmpty() const
        {
            return fields.isEmpty() && addedTags.isEmpty() && removedTags.isEmpty() && !eachDocument
                && !eachRun;
        }
    };

    explicit DocumentBatchWriter(DataStore *store, QObject *parent = nullptr);
    // Writes what is still queued.
    ~DocumentBatchWriter() override;

    // A null undo stack leaves the change out of any undo history.
    void write(
        const QList<Document::Pointer> &documents, Change change, QUndoStack *undoStack = nullptr);
    bool isWriting() const { return !m_jobs.empty(); }
    // True while an undo or redo of a change is still being written: the documents then take
    // values of their own, which prepareToShow() answers with no change.
    bool isRestoring() const;
    // Writes everything queued now.
    void finish();
    // Stops the writing: a change keeps the documents it has written, and its undo step takes
    // back exactly those; an undo or redo still being written is taken back, the documents it
    // restored taking the values they held before it, and its step stays where it was before.
    void cancel();

    // Makes the documents ready to be shown: writes their queued changes now, unless several
    // documents each of which every queued change covers can be shown through a
    // representative: those changes are then answered, in their order, for the representative
    // to take, and the documents stay queued. The answer lives until the next turn of the
    // event loop.
    QList<const Change *> prepareToShow(const QList<Document::Pointer> &documents);

    // The processor time a slice may take before it yields, the end of its batch included; 0
    // writes one document per slice. Where a batch costs more than that whatever its size, the
    // changes take a quarter of what the last batch cost, up to four times this time, and on the
    // wall at most four times this time.
    void setSliceMilliseconds(int milliseconds) { m_sliceMilliseconds = milliseconds; }
    // While it answers true, the slices after a change's first wait, the event loop running
    // meanwhile: the library's log being copied to the database, which a write beside it keeps
    // from ending, so that the log only grows until a commit has to copy it on this thread.
    // What is written at once (a change's first slice, finish(), prepareToShow()) never waits,
    // nor a slice that waited 250 ms.
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }
    // A run of writing that would take longer than this on the wall, by what its slices have
    // taken so far, is offered as a job (jobStarted()) once it has run for half of it; negative
    // offers none.
    void setProgressAfterMilliseconds(int milliseconds)
    {
        m_progressAfterMilliseconds = milliseconds;
    }

Q_SIGNALS:
    // True before the first document of a run of changes, false after the last.
    void writingChanged(bool writing);
    // Around each batch of documents written together: the lists may take the batch's
    // changes as one (a row leaving a list one at a time costs each of its neighbours).
    void batchStarted();
    void batchEnded();
    // A long run of writing: the job tells the documents written of those queued, and
    // cancelling it cancels the writing (cancel()). It finishes with the run and is deleted
    // afterwards by the writer.
    void jobStarted(WorkerJob *job);
    // After cancel(): what was shown as it would be once written is now as the documents are,
    // or will be once the take-back is written.
    void cancelled();

private:
    struct Job;
    class Command;

    // Runs work in one store transaction and modification batch, announced as one batch.
    void inOneBatch(const std::function<void()> &work);
    // Queues the documents' steps of the command, their old values (undo) or new ones; false,
    // queueing nothing, when a step is not one document's field change.
    bool queueSteps(Command &command, bool undo);
    void queue(std::unique_ptr<Job> job);
    // A slice the event loop runs waits for the hold; one written at once does not.
    void writeSlice(bool mayWait = false);
    void scheduleSlice(int delayMilliseconds = 0);
    void writeOne(Job &job, qsizetype index);
    // The documents of the job at those places, in that order: one run.
    void writeRun(Job &job, const QList<qsizetype> &indexes);
    // A job written to its end or dropped: its undo step, when pushed at the end.
    void jobDone(Job &job);
    // After a slice: the progress of the run, and its job once the run proves long.
    void reportProgress();
    // The run is over: whatever was written, and whatever was dropped.
    void endRun();
    void forgetRemoved(const QList<Document::Pointer> &documents);
    void rememberAdded(const QList<Document::Pointer> &documents);

    QPointer<DataStore> m_store;
    std::deque<std::unique_ptr<Job>> m_jobs;
    // Documents the store removed while queued: they are left alone until the store holds them
    // again. Held, so that no new document takes a removed one's address meanwhile.
    QSet<Document::Pointer> m_removed;
    std::function<bool()> m_hold;
    // Since when the next slice waits for the hold.
    QElapsedTimer m_heldSince;
    int m_sliceMilliseconds = 8;
    // The part of a slice the documents' changes may take; the rest is left to the end of the
    // batch. Learnt from the slices written.
    double m_changesShare = 0.5;
    // The end of the last slice's batch, and the processor time this thread took since it: the
    // batch's cost beyond its changes.
    qint64 m_lastEndNs = 0;
    // The documents' changes of the last slice.
    qint64 m_lastChangedNs = 0;
    ThreadCpuTimer m_sinceLastSlice;
    int m_progressAfterMilliseconds = 1000;
    // The documents of the run's changes and undo steps, and since when it writes.
    qsizetype m_runDocuments = 0;
    QElapsedTimer m_runClock;
    QPointer<SlicedWorkJob> m_progressJob;
    // Cancelled, or its job offered: the run offers none again.
    bool m_progressOffered = false;
    QTimer *m_sliceTimer = nullptr;
    bool m_sliceScheduled = false;
    bool m_inSlice = false;
    bool m_writing = false;
};
