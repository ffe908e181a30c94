#include "RemoteDataStoreDocumentFeeder.h"

#include "SynchronizeJob.h"

#include <QTimerEvent>

namespace {
constexpr int BatchIntervalMs = 20;
}

int RemoteDataStoreDocumentFeeder::m_batchSize = 250;

RemoteDataStoreDocumentFeeder::RemoteDataStoreDocumentFeeder(QObject *parent)
    : QObject(parent)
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

void RemoteDataStoreDocumentFeeder::sendNextBatch()
{
    QList<RemoteDocument> batch;
    int remaining = m_batchSize;
    qsizetype taken = 0;
    while (remaining > 0 && taken < m_documents.size()) {
        if (m_documents.at(taken).status != RemoteEnums::ObjectUnchanged)
            --remaining;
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

    Q_EMIT gotDocumentsBatch(batch);

    if (!m_active)
        return;
    if (!m_documents.isEmpty())
        scheduleSendNextBatch();
    else if (m_listingEnded)
        finish();
}
