#include "DocumentDeleter.h"

#include "DataStore.h"

#include <shared/DebugLog.h>
#include <shared/WorkerJob.h>

#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A first slice this large deletes a small Trash within the call, as a user who empties it
// expects; a later slice never deletes fewer, whatever the pace, so that the run ends.
constexpr qsizetype FirstSliceDocuments = 64;
constexpr qsizetype LeastSliceDocuments = 8;
// A held slice looks at the hold again this soon; one held this long goes ahead.
constexpr int HeldSliceRetryMilliseconds = 2;
constexpr qint64 LongestSliceHoldMilliseconds = 250;

} // namespace

DocumentDeleter::DocumentDeleter(DataStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    setObjectName(u"documentDeleter"_s);
}

DocumentDeleter::~DocumentDeleter()
{
    cancel();
}

bool DocumentDeleter::deleteDocuments(const QList<Document::Pointer> &documents)
{
    if (m_running)
        return false;
    m_running = true;
    m_documents = documents;
    m_deleted.clear();
    m_deleted.reserve(documents.size());
    m_inTrash.clear();
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<bool>(Document::DeletionPendingField))
            m_inTrash.insert(document.data());
    }
    m_next = 0;
    m_sliceDocuments = m_sliceMilliseconds > 0 ? FirstSliceDocuments : 1;
    m_runClock.start();
    m_heldSince.invalidate();
    LOG_STANDARD << "deleting" << documents.size() << "documents";
    deleteSlice(false);
    return true;
}

void DocumentDeleter::cancel()
{
    if (!m_running)
        return;
    if (m_handingOver) {
        // Every row is gone already: the lists take the rest now.
        if (m_inHandOver)
            m_restAtOnce = true;
        else
            handOver(true);
        return;
    }
    LOG_STANDARD << "deletion cancelled after" << m_deleted.size() << "of" << m_documents.size()
                 << "documents";
    end(true);
}

void DocumentDeleter::deleteSlice(bool mayWait)
{
    if (!m_running)
        return;
    if (!m_store) {
        end();
        return;
    }
    if (mayWait && m_hold && m_hold()) {
        if (!m_heldSince.isValid())
            m_heldSince.start();
        if (!m_heldSince.hasExpired(LongestSliceHoldMilliseconds)) {
            m_sliceTimer->start(HeldSliceRetryMilliseconds);
            return;
        }
    }
    m_heldSince.invalidate();
    const qsizetype size = std::min(m_sliceDocuments, m_documents.size() - m_next);
    QElapsedTimer clock;
    clock.start();
    QList<Document::Pointer> slice = m_documents.sliced(m_next, size);
    m_next += size;
    // The lists show the documents until the run ends: one the user restored from the Trash
    // meanwhile stays in the library.
    slice.removeIf([this](const Document::Pointer &document) {
        return m_inTrash.contains(document.data())
            && !document->fieldValue<bool>(Document::DeletionPendingField);
    });
    const QList<Document::Pointer> deleted = m_store->deleteRowsAhead(slice);
    m_deleted.append(deleted);
    if (deleted.size() < slice.size()) {
        LOG_STANDARD << slice.size() - deleted.size() << "of" << slice.size()
                     << "documents not deleted; they stay in the library";
    }
    const bool first = m_next == size;
    if (m_next >= m_documents.size() && first) {
        end();
        return;
    }
    if (m_next < m_documents.size() && m_sliceMilliseconds > 0) {
        // The pace of this slice, at most twice as many as it took: a slice cut short by a
        // busy disk does not make the next one too long.
        const qint64 elapsedNs = std::max<qint64>(clock.nsecsElapsed(), 1);
        const double fitting = double(size) * m_sliceMilliseconds * 1e6 / double(elapsedNs);
        m_sliceDocuments = std::clamp(qsizetype(fitting), LeastSliceDocuments, 2 * size);
    }
    reportProgress();
    // The lists take the documents out in a turn of their own after the last slice.
    scheduleTurn();
}

void DocumentDeleter::scheduleTurn()
{
    // A timer, not a queued call: the input and the paint that wait run before it.
    if (!m_sliceTimer) {
        m_sliceTimer = new QTimer(this);
        m_sliceTimer->setSingleShot(true);
        connect(m_sliceTimer, &QTimer::timeout, this, [this] {
            if (m_handingOver)
                handOver(false);
            else if (m_next < m_documents.size())
                deleteSlice(true);
            else
                end();
        });
    }
    m_sliceTimer->start(0);
}

void DocumentDeleter::reportProgress()
{
    if (!m_progressJob) {
        if (m_progressAfterMilliseconds < 0 || m_runClock.elapsed() < m_progressAfterMilliseconds)
            return;
        auto *job = new SlicedWorkJob(this);
        job->setObjectName(u"documentDeleterJob"_s);
        m_progressJob = job;
        connect(
            job, &WorkerJob::canceled, this,
            [this, job] {
                if (m_progressJob == job)
                    cancel();
            },
            Qt::QueuedConnection);
        Q_EMIT jobStarted(job);
    }
    m_progressJob->setProgress(int(m_next), int(m_documents.size()));
    m_progressJob->setProgressMessage(
        tr("Deleted %L1 of %L2 documents").arg(qint64(m_next)).arg(qint64(m_documents.size())));
}

void DocumentDeleter::end(bool atOnce)
{
    if (m_sliceTimer)
        m_sliceTimer->stop();
    m_documents.clear();
    m_inTrash.clear();
    m_next = 0;
    m_handingOver = true;
    m_handedOver = 0;
    LOG_STANDARD << "deleted" << m_deleted.size() << "documents in" << m_runClock.elapsed() << "ms";
    handOver(atOnce);
}

void DocumentDeleter::handOver(bool atOnce)
{
    // A batch a turn: the groups' removal of 20,000 documents in one turn (the store's, the
    // table's and the entries' counts) held the window past 100 ms.
    m_inHandOver = true;
    while (!atOnce && !m_restAtOnce && m_handOverDocuments > 0
        && m_deleted.size() - m_handedOver > m_handOverDocuments) {
        const QList<Document::Pointer> batch = m_deleted.sliced(m_handedOver, m_handOverDocuments);
        m_handedOver += m_handOverDocuments;
        Q_EMIT documentsDeleted(batch);
        // A cancel while the lists took the batch in hands the rest over now.
        if (!m_restAtOnce) {
            m_inHandOver = false;
            scheduleTurn();
            return;
        }
    }
    m_inHandOver = false;
    // The last batch: the run is over for whoever looks while the lists take it in.
    const QList<Document::Pointer> batch = m_deleted.sliced(m_handedOver);
    const QList<Document::Pointer> deleted = std::exchange(m_deleted, {});
    m_running = false;
    m_handingOver = false;
    m_restAtOnce = false;
    m_handedOver = 0;
    if (SlicedWorkJob *job = m_progressJob.data()) {
        m_progressJob.clear();
        job->setProgress(job->totalSteps(), job->totalSteps());
        Q_EMIT job->finished();
        job->deleteLater();
    }
    if (!batch.isEmpty())
        Q_EMIT documentsDeleted(batch);
    Q_EMIT finished(deleted);
}
