#include "RemoteDataStoreDocumentFeeder.h"

#include "SynchronizeJob.h"

#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {
constexpr int BatchIntervalMs = 20;
// The first batch a feeder hands on while it holds batches to a duration: the receiver's pace
// is not known yet.
constexpr int FirstTimedBatch = 20;
// Unchanged documents cost little each, but a listing of a large account holds them by the
// hundred thousand: a batch takes this many of them at most.
constexpr int MaxUnchangedPerBatch = 20000;
}

int RemoteDataStoreDocumentFeeder::m_batchSize = 250;
int RemoteDataStoreDocumentFeeder::m_batchDuration = 20;

RemoteDataStoreDocumentFeeder::RemoteDataStoreDocumentFeeder(QObject *parent)
    : QObject(parent)
    , m_batchLimit(FirstTimedBatch)
{
}

void RemoteDataStoreDocumentFeeder::gotDocumentsFromServer(QList<RemoteDocument> documents)
{
    m_active = true;
    if (m_documents.isEmpty())
        m_documents = std::move(documents);
    else
        m_documents.append(documents);
    sendNextBatch();
}

void RemoteDataStoreDocumentFeeder::getDocumentsFromServerFinished(QString token)
{
    if (!m_active)
        return;
    m_token = token;
    m_listingEnded = true;
    // With documents still waiting, the batch that empties the list ends the listing.
    if (m_documents.isEmpty())
        finish();
}

void RemoteDataStoreDocumentFeeder::finish()
{
    const QString token = m_token;
    clear();
    Q_EMIT getDocumentsFinished(token);
}

void RemoteDataStoreDocumentFeeder::abort()
{
    clear();
}

void RemoteDataStoreDocumentFeeder::clear()
{
    m_timer.stop();
    m_active = false;
    m_token.clear();
    m_listingEnded = false;
    m_handedOutCount = 0;
    m_held = false;
    m_documents.clear();
}

void RemoteDataStoreDocumentFeeder::scheduleSendNextBatch()
{
    m_timer.start(BatchIntervalMs, this);
}

void RemoteDataStoreDocumentFeeder::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    sendNextBatch();
}

int RemoteDataStoreDocumentFeeder::batchLimit() const
{
    return m_batchDuration > 0 ? std::clamp(m_batchLimit, 1, qMax(1, m_batchSize)) : m_batchSize;
}

void RemoteDataStoreDocumentFeeder::adaptBatchLimit(int counted, qint64 nanoseconds)
{
    if (m_batchDuration <= 0 || counted == 0)
        return;
    // As many as fitted into the duration at the last batch's pace, growing by a quarter a
    // batch at most: one fast batch says little about the next, whose pace changes with the
    // library's size and the machine's load, and a batch sized by a fast one alone runs
    // several times its duration.
    const qint64 fitting = qint64(counted) * m_batchDuration * 1000000 / qMax<qint64>(1, nanoseconds);
    const int limit = batchLimit();
    const int growth = qMax(limit + 1, limit + limit / 4);
    m_batchLimit = int(std::clamp<qint64>(fitting, 1, qMax(1, qMin(m_batchSize, growth))));
}

void RemoteDataStoreDocumentFeeder::sendNextBatch()
{
    if (m_hold && m_hold() && !m_documents.isEmpty()) {
        m_held = true;
        scheduleSendNextBatch();
        return;
    }
    // The first batch after a checkpoint finds less of the library in memory and takes about
    // twice as long a document: it holds half as many, and its pace teaches nothing.
    const bool afterHold = std::exchange(m_held, false) && m_batchDuration > 0;
    QList<RemoteDocument> batch;
    const int limit = afterHold ? qMax(1, batchLimit() / 2) : batchLimit();
    int remaining = limit;
    int unchanged = 0;
    qsizetype taken = 0;
    while (remaining > 0 && unchanged < MaxUnchangedPerBatch && taken < m_documents.size()) {
        if (m_documents.at(taken).status != RemoteEnums::ObjectUnchanged)
            --remaining;
        else
            ++unchanged;
        ++taken;
    }
    if (taken == m_documents.size()) {
        batch.swap(m_documents);
    } else {
        batch = m_documents.first(taken);
        m_documents.remove(0, taken);
    }

    m_handedOutCount += int(batch.size());
    if (m_syncJob)
        m_syncJob->setCurrentActionProgress(
            m_handedOutCount, m_handedOutCount + int(m_documents.size()));

    // The next batch is due 20 ms after this one began: a batch that takes that long is
    // followed as soon as the event loop has had its turn.
    if (!m_documents.isEmpty())
        scheduleSendNextBatch();
    QElapsedTimer applying;
    applying.start();
    Q_EMIT gotDocumentsBatch(batch);
    if (!afterHold)
        adaptBatchLimit(limit - remaining, applying.nsecsElapsed());

    if (!m_active)
        return;
    if (!m_documents.isEmpty()) {
        if (!m_timer.isActive())
            scheduleSendNextBatch();
    } else if (m_listingEnded) {
        finish();
    }
}
