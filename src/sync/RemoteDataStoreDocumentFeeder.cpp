#include "RemoteDataStoreDocumentFeeder.h"

#include "SynchronizeJob.h"

#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {
// Between the starts of two batches when they are not held to a duration.
constexpr int BatchIntervalMs = 20;
// The first batch a feeder hands on while it holds batches to a duration: the receiver's pace
// is not known yet.
constexpr int FirstTimedBatch = 20;
// Unchanged documents cost little each, but a listing of a large account holds them by the
// hundred thousand: a batch takes this many of them at most.
constexpr int MaxUnchangedPerBatch = 20000;
// The first batch of unchanged documents alone while batches are held to a duration.
constexpr int FirstTimedUnchangedBatch = 2000;

// As many as fitted into the duration at the last batch's pace, growing by a quarter a batch
// at most: one fast batch says little about the next, whose pace changes with the library's
// size and the machine's load, and a batch sized by a fast one alone runs several times its
// duration.
int fittingLimit(int limit, int counted, qint64 nanoseconds, int duration, int maximum)
{
    const qint64 fitting = qint64(counted) * duration * 1000000 / qMax<qint64>(1, nanoseconds);
    const int growth = qMax(limit + 1, limit + limit / 4);
    return int(std::clamp<qint64>(fitting, 1, qMax(1, qMin(maximum, growth))));
}
}

int RemoteDataStoreDocumentFeeder::m_batchSize = 250;
int RemoteDataStoreDocumentFeeder::m_batchDuration = 10;

RemoteDataStoreDocumentFeeder::RemoteDataStoreDocumentFeeder(QObject *parent)
    : QObject(parent)
    , m_batchLimit(FirstTimedBatch)
    , m_unchangedLimit(FirstTimedUnchangedBatch)
{
}

void RemoteDataStoreDocumentFeeder::gotDocumentsFromServer(QList<RemoteDocument> documents)
{
    m_active = true;
    // A piece that finds the feeder idle follows a wait for the server, after which a document
    // takes longer, as after a checkpoint; it is applied within the turn that delivers it, too.
    if (m_documents.isEmpty() && m_paced)
        m_held = true;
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
    // Held to a duration, batches follow each other as often as they may last: the window
    // gets its turn between two of them, and the pace stays that of longer batches.
    m_timer.start(m_batchDuration > 0 ? m_batchDuration : BatchIntervalMs, this);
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

int RemoteDataStoreDocumentFeeder::unchangedLimit() const
{
    return m_batchDuration > 0 ? std::clamp(m_unchangedLimit, 1, MaxUnchangedPerBatch)
                               : MaxUnchangedPerBatch;
}

void RemoteDataStoreDocumentFeeder::adaptBatchLimit(int counted, int unchanged, qint64 nanoseconds)
{
    if (m_batchDuration <= 0)
        return;
    if (counted > 0) {
        m_batchLimit
            = fittingLimit(batchLimit(), counted, nanoseconds, m_batchDuration, m_batchSize);
        m_paced = true;
    } else if (unchanged > 0) {
        // A batch of unchanged documents alone: the first listing of a large account into an
        // empty library holds nothing else, by the hundred thousand.
        m_unchangedLimit = fittingLimit(
            unchangedLimit(), unchanged, nanoseconds, m_batchDuration, MaxUnchangedPerBatch);
    }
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
    const int unchangedAtMost = afterHold ? qMax(1, unchangedLimit() / 2) : unchangedLimit();
    qsizetype taken = 0;
    while (remaining > 0 && unchanged < unchangedAtMost && taken < m_documents.size()) {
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

    // The next batch is due an interval after this one began: a batch that takes that long is
    // followed as soon as the event loop has had its turn.
    if (!m_documents.isEmpty())
        scheduleSendNextBatch();
    QElapsedTimer applying;
    applying.start();
    Q_EMIT gotDocumentsBatch(batch);
    if (!afterHold)
        adaptBatchLimit(limit - remaining, unchanged, applying.nsecsElapsed());

    if (!m_active)
        return;
    if (!m_documents.isEmpty()) {
        if (!m_timer.isActive())
            scheduleSendNextBatch();
    } else if (m_listingEnded) {
        finish();
    }
}
