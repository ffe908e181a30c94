#pragma once

#include <data/records/RemoteDocument.h>
#include <sync/SyncAction.h>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>

class RemoteDataStore;
class RemoteDocumentsProxy;

// What the steps that send documents in batches share: the documents proxy, the choice of the
// next batch (documents of groups whose changes may not be synchronised are skipped and counted,
// and a document the server did not confirm goes out at most MaxSendsPerDocument times in one
// start), and the store's edit count of each document sent, which tells whether an answer still
// describes the document as it is. GUI thread; the store and the proxy are not owned.
class SendDocumentsSyncAction : public SyncAction
{
    Q_OBJECT
public:
    void setDocumentsProxy(RemoteDocumentsProxy *proxy);

    // How often one document goes out in one step without the server confirming it.
    static constexpr int MaxSendsPerDocument = 2;

protected:
    SendDocumentsSyncAction(
        RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action);

    // Connects the proxy's answer and failure of the step's request to the step.
    virtual QList<QMetaObject::Connection> connectDocumentsProxy(RemoteDocumentsProxy *proxy) = 0;
    // Sends one batch of records as the step's request.
    virtual void sendRecords(const QList<RemoteDocument> &records) = 0;

    // Forgets the batches of an earlier start.
    void resetSends();
    // Up to the store's BATCH_SIZE of the ids, in their order; those left out for their group
    // join m_skippedIds. Empty when none is left to send.
    QList<int> nextBatch(const QList<int> &ids);
    QList<int> nextBatch(const QSet<int> &ids);
    // Whether every pending id is one this step left out for its group: nothing is left to send.
    bool onlySkippedLeft(const QList<int> &pending) const;
    bool onlySkippedLeft(const QSet<int> &pending) const;
    // Sends the documents of a batch and notes each one's sending.
    void sendBatch(const QList<int> &batch);
    // The last batch was refused as a whole: none of its documents counts as sent.
    void unsendLastBatch();
    // Whether the document changed here after this step last sent it.
    bool editedSinceSent(int localId) const;
    // The server accepted the document as this step last sent it, and it has changed here
    // since: its merge base becomes the copy sent, so that the changes made since count as
    // local ones against the server's version. Forgets the copy.
    void rebaseOnSentCopy(int localId);
    // The server's answer about the document has been applied: the copy sent is not needed.
    void forgetSentCopy(int localId);

    RemoteDataStore *const m_store;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    // Ids left out in this step, for their group or held back by the step itself, each once
    // however many batches passed it.
    QSet<int> m_skippedIds;

private:
    template <typename Ids> QList<int> takeBatch(const Ids &ids);

    QList<QMetaObject::Connection> m_connections;
    // Per local id: how often this step sent it in a request the server accepted.
    QHash<int, int> m_sendCounts;
    QList<int> m_lastBatch;
    // Per local id: the store's edit count when the document was last sent.
    QHash<int, quint32> m_sentEditCounts;
    // Per local id: the fields and the local folder ids of the document as last sent.
    struct SentCopy
    {
        QHash<Document::Field, QVariant> fields;
        QList<int> folders;
    };
    QHash<int, SentCopy> m_sentCopies;
};
