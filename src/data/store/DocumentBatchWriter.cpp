#include "DocumentBatchWriter.h"

#include "DataStore.h"
#include "DocumentUndoObserver.h"

#include <data/models/DocumentChangeCommand.h>
#include <shared/WorkerJob.h>

#include <quillery/ThreadCpuTimer.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How often a held slice looks whether it may be written.
constexpr int HoldMilliseconds = 2;
constexpr qint64 MaxHoldMilliseconds = 250;
// The documents of a change's run (Change::eachRun).
constexpr qsizetype RunDocuments = 64;

} // namespace

struct DocumentBatchWriter::Job
{
    QList<Document::Pointer> documents;
    Change change;
    // The next document of the list to write; those before it are written.
    qsizetype next = 0;
    // Owned by the undo stack; null for a change without undo. A change that files documents
    // owns it until it is written, and then pushes it onto this stack if it holds a step.
    Command *command = nullptr;
    QPointer<QUndoStack> pushWhenWritten;
    // Made on first use: where each document stands in the list.
    QHash<const Document *, qsizetype> positions;
    // Written ahead of their turn, to be shown.
    QSet<const Document *> writtenEarly;
    // For the steps of an undo or redo: the values each document takes again, in the order of
    // the documents, in place of the change.
    std::vector<QHash<Document::Field, QVariant>> restores;
    // The step an undo or redo writes, null once the stack has dropped it, and which of the two.
    Command *step = nullptr;
    bool undoing = false;
    // Written to its end whatever is cancelled: what a cancel takes back.
    bool keepGoing = false;

    bool isRestoring() const { return !restores.empty(); }

    void index()
    {
        if (!positions.isEmpty() || documents.isEmpty())
            return;
        positions.reserve(documents.size());
        for (qsizetype i = 0; i < documents.size(); ++i)
            positions.insert(documents.at(i).data(), i);
    }
    bool isPending(const Document *document) const
    {
        const auto found = positions.constFind(document);
        return found != positions.cend() && found.value() >= next
            && !writtenEarly.contains(document);
    }
};

// One step of the undo stack for a whole change: the documents' own commands are added as
// they are written. Whatever is still queued is written before it undoes or redoes.
class DocumentBatchWriter::Command final : public QUndoCommand
{
public:
    Command(DocumentBatchWriter *writer, QUndoStack *stack)
        : m_writer(writer)
        , m_stack(stack)
    {
        // Named as the edit of one document is: the stack reads the name when it is pushed.
        setText(QCoreApplication::translate("DocumentChangeCommand", "Document Edit"));
    }
    ~Command() override
    {
        if (!m_writer)
            return;
        for (const std::unique_ptr<Job> &job : m_writer->m_jobs) {
            if (job->command == this)
                job->command = nullptr;
            if (job->step == this)
                job->step = nullptr;
        }
    }
    // Whether the stack stands just past this step undone, or just after it redone, so that
    // stepBack() puts it back where it was before.
    bool canStepBack(bool undone) const
    {
        if (!m_stack)
            return false;
        const int index = m_stack->index();
        return undone ? index < m_stack->count() && m_stack->command(index) == this
                      : index > 0 && m_stack->command(index - 1) == this;
    }
    // Moves the stack back over this step without writing: the writer takes the documents back.
    void stepBack(bool undone)
    {
        m_silent = true;
        if (undone)
            m_stack->redo();
        else
            m_stack->undo();
        m_silent = false;
    }
    // The documents' own steps are written as the change was, a slice at a time; steps of
    // another kind are taken in one batch: one transaction, and the lists take them as one,
    // instead of a commit and a list update for each document.
    void undo() override
    {
        if (m_silent)
            return;
        if (!m_writer) {
            QUndoCommand::undo();
            return;
        }
        m_writer->finish();
        if (!m_writer->queueSteps(*this, true))
            m_writer->inOneBatch([this] { QUndoCommand::undo(); });
    }
    void redo() override
    {
        // The push: the documents are written by the writer.
        if (!std::exchange(m_pushed, true) || m_silent)
            return;
        if (!m_writer) {
            QUndoCommand::redo();
            return;
        }
        m_writer->finish();
        if (!m_writer->queueSteps(*this, false))
            m_writer->inOneBatch([this] { QUndoCommand::redo(); });
    }

private:
    QPointer<DocumentBatchWriter> m_writer;
    QPointer<QUndoStack> m_stack;
    bool m_pushed = false;
    bool m_silent = false;
};

void DocumentBatchWriter::Change::applyTo(const Document::Pointer &document) const
{
    for (const auto &[field, value] : fields)
        document->setFieldValue(field, value);
    if (addedTags.isEmpty() && removedTags.isEmpty())
        return;
    QStringList tags = document->tags();
    for (const QString &tag : removedTags)
        tags.removeAll(tag);
    for (const QString &tag : addedTags) {
        if (!tags.contains(tag))
            tags.append(tag);
    }
    document->setTags(tags);
}

DocumentBatchWriter::DocumentBatchWriter(DataStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("documentBatchWriter"));
    if (store) {
        connect(store, &DataStore::documentsRemoved, this, &DocumentBatchWriter::forgetRemoved);
        // A document stored again (a deletion undone) is written as any other.
        connect(store, &DataStore::documentsChanged, this, &DocumentBatchWriter::rememberAdded);
    }
}

DocumentBatchWriter::~DocumentBatchWriter()
{
    finish();
}

void DocumentBatchWriter::write(
    const QList<Document::Pointer> &documents, Change change, QUndoStack *undoStack)
{
    if (documents.isEmpty() || change.isEmpty())
        return;
    auto job = std::make_unique<Job>();
    job->documents = documents;
    job->change = std::move(change);
    if (undoStack) {
        job->command = new Command(this, undoStack);
        if (job->change.eachRun)
            job->pushWhenWritten = undoStack;
        else
            undoStack->push(job->command); // the stack owns it
    }
    queue(std::move(job));
}

bool DocumentBatchWriter::queueSteps(Command &command, bool undo)
{
    auto job = std::make_unique<Job>();
    job->step = &command;
    job->undoing = undo;
    const int steps = command.childCount();
    job->documents.reserve(steps);
    job->restores.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i) {
        // Undone last first, as the stack undoes the steps of a command.
        const auto *step
            = dynamic_cast<const DocumentChangeCommand *>(command.child(undo ? steps - 1 - i : i));
        if (!step || !step->document())
            return false;
        job->documents.append(step->document());
        job->restores.push_back(undo ? step->oldValues() : step->newValues());
    }
    if (!job->documents.isEmpty())
        queue(std::move(job));
    return true;
}

bool DocumentBatchWriter::isRestoring() const
{
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(),
        [](const std::unique_ptr<Job> &job) { return job->isRestoring(); });
}

void DocumentBatchWriter::queue(std::unique_ptr<Job> job)
{
    m_runDocuments += job->documents.size();
    m_jobs.push_back(std::move(job));
    if (!m_writing) {
        m_runClock.start();
        m_writing = true;
        Q_EMIT writingChanged(true);
    }
    // A small selection is written before this returns.
    if (!m_sliceScheduled)
        writeSlice();
}

void DocumentBatchWriter::finish()
{
    if (m_jobs.empty() || m_inSlice)
        return;
    const int sliceMilliseconds = std::exchange(m_sliceMilliseconds, -1);
    writeSlice();
    m_sliceMilliseconds = sliceMilliseconds;
}

QList<const DocumentBatchWriter::Change *> DocumentBatchWriter::prepareToShow(
    const QList<Document::Pointer> &documents)
{
    QList<const Change *> changes;
    if (m_jobs.empty() || documents.isEmpty())
        return changes;
    if (documents.size() > 1) {
        // Each document then holds the changes up to some point of the queue, those it has
        // not taken yet are all the same to it, and the representative takes them in order.
        for (const std::unique_ptr<Job> &job : m_jobs) {
            job->index();
            // The steps of an undo give each document values of its own, which no change
            // of a representative stands for.
            const bool covered = !job->isRestoring()
                && std::all_of(documents.cbegin(), documents.cend(),
                    [&job](const Document::Pointer &document) {
                        return job->positions.contains(document.data());
                    });
            if (!covered)
                break;
            changes.append(&job->change);
        }
        if (changes.size() == qsizetype(m_jobs.size()))
            return changes;
        changes.clear();
    }
    // Each document takes its queued changes in their order.
    DataStore::Transaction transaction(m_store.data());
    Q_EMIT batchStarted();
    if (m_store)
        m_store->startModificationBatch();
    for (const std::unique_ptr<Job> &job : m_jobs) {
        job->index();
        for (const Document::Pointer &document : documents) {
            if (!job->isPending(document.data()) || m_removed.contains(document))
                continue;
            job->writtenEarly.insert(document.data());
            writeOne(*job, job->positions.value(document.data()));
        }
    }
    if (m_store)
        m_store->endModificationBatch();
    Q_EMIT batchEnded();
    return changes;
}

void DocumentBatchWriter::inOneBatch(const std::function<void()> &work)
{
    DataStore::Transaction transaction(m_store.data());
    Q_EMIT batchStarted();
    if (m_store)
        m_store->startModificationBatch();
    work();
    if (m_store)
        m_store->endModificationBatch();
    Q_EMIT batchEnded();
}

void DocumentBatchWriter::writeSlice(bool mayWait)
{
    m_sliceScheduled = false;
    if (m_jobs.empty() || m_inSlice)
        return;
    if (mayWait && m_sliceMilliseconds >= 0 && m_hold && m_hold()) {
        if (!m_heldSince.isValid())
            m_heldSince.start();
        // Looked at again soon, without a turn of the loop each time; a copy that waits for a
        // lock of its own holds the writing no longer than a bound.
        if (!m_heldSince.hasExpired(MaxHoldMilliseconds)) {
            scheduleSlice(HoldMilliseconds);
            return;
        }
    }
    m_heldSince.invalidate();
    m_inSlice = true;
    // Slices are measured in the processor time of this thread: on a busy machine the wall
    // clock also runs while the thread waits for a processor, which made batches of a document
    // or two, each paying the whole end of a batch, and a save took many times as long.
    // What the last batch cost beyond its changes: the end of its slice, and the turns the
    // lists took over its changes before this slice.
    const qint64 overheadNs
        = m_lastEndNs + (m_sinceLastSlice.isValid() ? m_sinceLastSlice.nsecsElapsed() : 0);
    m_sinceLastSlice.invalidate();
    ThreadCpuTimer clock;
    clock.start();
    // The documents take their changes in part of the slice: the rest goes to the end of the
    // batch (the database writes, the lists' updates), which comes after them. Where a batch
    // costs more than the slice whatever its size (a long list), smaller batches would keep
    // the window no freer and only write fewer documents a turn: the changes then take a
    // quarter of that cost, up to four slices. The turn stays within five slices, the end of
    // its batch included, which grows with the documents changed as the last one did.
    const qint64 sliceNs = qint64(m_sliceMilliseconds) * 1000000;
    qint64 changesNs
        = std::max(qint64(double(sliceNs) * m_changesShare), std::min(overheadNs / 4, 4 * sliceNs));
    if (m_sliceMilliseconds > 0 && m_lastChangedNs > 0 && changesNs > sliceNs) {
        const double endPerChange = double(m_lastEndNs) / double(m_lastChangedNs);
        changesNs = std::max(
            sliceNs, std::min(changesNs, qint64(double(5 * sliceNs) / (1.0 + endPerChange))));
    }
    // A thread that waits for something other than a processor (the disk, a lock) takes no
    // processor time meanwhile: the changes hold it no longer on the wall than the largest
    // batch's changes take of the processor.
    const qint64 changesWallNs = 4 * sliceNs;
    qint64 changedNs = 0;
    {
        DataStore::Transaction transaction(m_store.data());
        Q_EMIT batchStarted();
        if (m_store)
            m_store->startModificationBatch();
        bool yield = false;
        while (!m_jobs.empty() && !yield) {
            Job &job = *m_jobs.front();
            while (job.next < job.documents.size() && !yield) {
                const qsizetype end = job.change.eachRun && !job.isRestoring()
                    ? std::min(job.documents.size(), job.next + RunDocuments)
                    : job.next + 1;
                QList<qsizetype> run;
                for (; job.next < end; ++job.next) {
                    const Document::Pointer &document = job.documents.at(job.next);
                    if (!m_removed.contains(document)
                        && !job.writtenEarly.contains(document.data()))
                        run.append(job.next);
                }
                if (!run.isEmpty())
                    writeRun(job, run);
                yield = m_sliceMilliseconds >= 0
                    && (clock.nsecsElapsed() >= changesNs
                        || clock.wallNsecsElapsed() >= changesWallNs);
            }
            if (job.next >= job.documents.size()) {
                jobDone(job);
                m_jobs.pop_front();
            }
        }
        changedNs = clock.nsecsElapsed();
        if (m_store)
            m_store->endModificationBatch();
        Q_EMIT batchEnded();
    }
    m_inSlice = false;
    // The share follows what the end of this batch took beside its changes.
    const qint64 tookNs = clock.nsecsElapsed();
    m_lastEndNs = tookNs - changedNs;
    m_lastChangedNs = changedNs;
    if (m_sliceMilliseconds > 0 && !m_jobs.empty() && changedNs > 0 && tookNs > 0) {
        const double share = m_changesShare * double(sliceNs) / double(tookNs);
        m_changesShare = std::clamp(share, 0.05, 1.0);
    }
    if (!m_jobs.empty()) {
        m_sinceLastSlice.start();
        reportProgress();
        scheduleSlice();
        return;
    }
    endRun();
}

void DocumentBatchWriter::cancel()
{
    if (m_jobs.empty() || m_inSlice)
        return;
    m_progressOffered = true;
    std::deque<std::unique_ptr<Job>> jobs;
    jobs.swap(m_jobs);
    std::vector<std::pair<Command *, bool>> stepsBack;
    for (std::unique_ptr<Job> &job : jobs) {
        // A change keeps what it wrote: its step holds just those documents.
        if (!job->isRestoring()) {
            jobDone(*job);
            continue;
        }
        if (job->keepGoing || !job->step || !job->step->canStepBack(job->undoing)) {
            // A step the stack has dropped (a change made meanwhile) is undone or redone for
            // good: it is written to its end, as its stack describes it.
            job->keepGoing = true;
            m_jobs.push_back(std::move(job));
            continue;
        }
        // The documents restored so far, last first, take the values they held before.
        auto back = std::make_unique<Job>();
        back->keepGoing = true;
        const int steps = job->step->childCount();
        for (qsizetype i = job->documents.size() - 1; i >= 0; --i) {
            const Document::Pointer &document = job->documents.at(i);
            if (i >= job->next && !job->writtenEarly.contains(document.data()))
                continue;
            const auto *step = static_cast<const DocumentChangeCommand *>(
                job->step->child(job->undoing ? steps - 1 - int(i) : int(i)));
            back->documents.append(document);
            back->restores.push_back(job->undoing ? step->newValues() : step->oldValues());
        }
        stepsBack.emplace_back(job->step, job->undoing);
        if (!back->documents.isEmpty()) {
            m_runDocuments += back->documents.size();
            m_jobs.push_back(std::move(back));
        }
    }
    // Once the queue holds what is left: a window that follows the stack may write it now.
    for (const auto &[step, undone] : stepsBack)
        step->stepBack(undone);
    if (m_jobs.empty())
        endRun();
    else if (!m_sliceScheduled)
        scheduleSlice();
    Q_EMIT cancelled();
}

void DocumentBatchWriter::reportProgress()
{
    qsizetype left = 0;
    for (const std::unique_ptr<Job> &job : m_jobs)
        left += job->documents.size() - job->next;
    const qsizetype written = std::max(qsizetype(0), m_runDocuments - left);
    if (!m_progressJob) {
        if (m_progressOffered || m_progressAfterMilliseconds < 0 || written == 0)
            return;
        // The whole run at the pace of what it has written, once it has run for half of that
        // bound: the first slices' pace says little, and a bar that comes and goes at once
        // tells nothing.
        const qint64 elapsed = m_runClock.elapsed();
        const double runMilliseconds = double(elapsed) * double(m_runDocuments) / double(written);
        if (2 * elapsed < m_progressAfterMilliseconds
            || runMilliseconds < m_progressAfterMilliseconds)
            return;
        m_progressOffered = true;
        auto *job = new SlicedWorkJob(this);
        job->setObjectName(u"documentBatchWriterJob"_s);
        m_progressJob = job;
        // After the click that cancels, and only this run.
        connect(
            job, &WorkerJob::canceled, this,
            [this, job] {
                if (m_progressJob == job)
                    cancel();
            },
            Qt::QueuedConnection);
        Q_EMIT jobStarted(job);
    }
    m_progressJob->setProgress(int(written), int(m_runDocuments));
    m_progressJob->setProgressMessage(
        tr("Saved %L1 of %L2 documents").arg(qint64(written)).arg(qint64(m_runDocuments)));
}

void DocumentBatchWriter::endRun()
{
    m_lastEndNs = 0;
    m_lastChangedNs = 0;
    m_removed.clear();
    if (SlicedWorkJob *job = m_progressJob.data()) {
        m_progressJob.clear();
        job->setProgress(int(m_runDocuments), int(m_runDocuments));
        Q_EMIT job->finished();
        job->deleteLater();
    }
    m_runDocuments = 0;
    m_progressOffered = false;
    if (std::exchange(m_writing, false))
        Q_EMIT writingChanged(false);
}

void DocumentBatchWriter::scheduleSlice(int delayMilliseconds)
{
    if (std::exchange(m_sliceScheduled, true))
        return;
    // A timer, not a queued call: queued calls run before the timers of the loop's next turn,
    // so that a slice queued by a turn that timers ran (a held slice, a command from a timer)
    // came right after it, and the window stood still for both.
    if (!m_sliceTimer) {
        m_sliceTimer = new QTimer(this);
        m_sliceTimer->setSingleShot(true);
        m_sliceTimer->setTimerType(Qt::PreciseTimer);
        connect(m_sliceTimer, &QTimer::timeout, this, [this] { writeSlice(true); });
    }
    m_sliceTimer->start(delayMilliseconds);
}

void DocumentBatchWriter::writeOne(Job &job, qsizetype index)
{
    writeRun(job, { index });
}

void DocumentBatchWriter::writeRun(Job &job, const QList<qsizetype> &indexes)
{
    if (job.isRestoring()) {
        for (const qsizetype index : indexes) {
            const Document::Pointer &document = job.documents.at(index);
            const QHash<Document::Field, QVariant> &values = job.restores.at(size_t(index));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                document->restoreFieldValue(it.key(), it.value());
        }
        return;
    }
    std::vector<std::unique_ptr<DocumentUndoObserver>> observers;
    if (job.command)
        observers.reserve(size_t(indexes.size()));
    QList<Document::Pointer> run;
    if (job.change.eachRun)
        run.reserve(indexes.size());
    for (const qsizetype index : indexes) {
        const Document::Pointer &document = job.documents.at(index);
        if (job.command)
            observers.push_back(std::make_unique<DocumentUndoObserver>(document));
        job.change.applyTo(document);
        if (job.change.eachDocument)
            job.change.eachDocument(document);
        if (job.change.eachRun)
            run.append(document);
    }
    if (job.change.eachRun)
        job.change.eachRun(run);
    if (!job.command)
        return;
    for (const std::unique_ptr<DocumentUndoObserver> &observer : observers)
        observer->createDocumentChangeCommand(job.command);
}

void DocumentBatchWriter::jobDone(Job &job)
{
    // Only a change that files documents holds its step until it is written.
    if (!job.change.eachRun || !job.command)
        return;
    Command *command = std::exchange(job.command, nullptr);
    if (job.pushWhenWritten && command->childCount() > 0)
        job.pushWhenWritten->push(command); // the stack owns it
    else
        delete command;
}

void DocumentBatchWriter::forgetRemoved(const QList<Document::Pointer> &documents)
{
    if (m_jobs.empty())
        return;
    for (const Document::Pointer &document : documents)
        m_removed.insert(document);
}

void DocumentBatchWriter::rememberAdded(const QList<Document::Pointer> &documents)
{
    if (m_removed.isEmpty())
        return;
    for (const Document::Pointer &document : documents)
        m_removed.remove(document);
}
