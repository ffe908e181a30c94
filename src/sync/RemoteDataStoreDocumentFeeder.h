#pragma once

#include <data/records/RemoteDocument.h>

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class SynchronizeJob;

// Hands a listing of the server's documents on in small batches, so that the window keeps
// responding while a large listing is applied. A batch holds at most batchSize() documents that
// need work; documents listed as unchanged ride along without counting, up to 20,000 a batch.
// While batchDuration() is set, a feeder also holds its batches to about that long and starts
// one every batchDuration() ms (otherwise every 20 ms): it starts with a few documents and,
// batch by batch, hands on as many as the receiver applied in that time before, growing by a
// quarter a batch at most; batches of unchanged documents alone are sized so too, by their own
// pace. The end of the listing is
// reported, with its token, once everything listed was handed on; an end without a token ends
// it too, so that a run never waits for a listing that is over. GUI thread only.
class RemoteDataStoreDocumentFeeder : public QObject
{
    Q_OBJECT
public:
    explicit RemoteDataStoreDocumentFeeder(QObject *parent);

    // Shared by every feeder.
    static void setBatchSize(int size) { m_batchSize = size; }
    static int batchSize() { return m_batchSize; }
    // Shared by every feeder: how long applying one batch should take, in ms; 0 makes every
    // batch batchSize() documents that need work.
    static void setBatchDuration(int milliseconds) { m_batchDuration = milliseconds; }
    static int batchDuration() { return m_batchDuration; }

    // Null when the run ended; the job is not owned.
    void setSynchronizeJob(SynchronizeJob *job) { m_syncJob = job; }
    // While it answers true, batches wait (the library's checkpoint under way, which ends
    // sooner without writes beside it); the event loop runs meanwhile. While batches are held
    // to a duration, the first one after a wait holds half as many documents, as does the
    // first of a piece of listing that finds the feeder idle once it has a pace.
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }

    // Ends the listing now with the token it has (empty while it goes on).
    void finish();
    // Drops what waits; nothing more is emitted for this listing. A later piece of listing
    // starts a new one.
    void abort();

public Q_SLOTS:
    void gotDocumentsFromServer(QList<RemoteDocument> documents);
    void getDocumentsFromServerFinished(QString token);

Q_SIGNALS:
    // Also emitted for an empty batch. The receiver may abort() from within.
    void gotDocumentsBatch(QList<RemoteDocument> documents);
    void getDocumentsFinished(QString token);

protected:
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    void sendNextBatch();

private:
    void clear();
    void scheduleSendNextBatch();
    // How many documents that need work the next batch may hold.
    int batchLimit() const;
    // How many unchanged documents the next batch may hold.
    int unchangedLimit() const;
    // Sizes the next batch after one of that many documents that need work, and unchanged
    // ones, took so long.
    void adaptBatchLimit(int counted, int unchanged, qint64 nanoseconds);

    QList<RemoteDocument> m_documents;
    QString m_token;
    bool m_listingEnded = false;
    bool m_active = false;
    SynchronizeJob *m_syncJob = nullptr;
    int m_handedOutCount = 0;
    QBasicTimer m_timer;
    std::function<bool()> m_hold;
    // Batches waited for the hold since the last one.
    bool m_held = false;
    // Kept from listing to listing: the receiver's pace stays much the same.
    int m_batchLimit;
    int m_unchangedLimit;
    // m_batchLimit was learned from a batch of this feeder.
    bool m_paced = false;

    static int m_batchSize;
    static int m_batchDuration;
};
