#pragma once

#include "DeduplicationItem.h"
#include "DocumentsMerger.h"
#include "DuplicateDocumentsFinder.h"

#include <data/records/DocumentObserver.h>

#include <QAbstractItemModel>
#include <QIcon>
#include <QSharedPointer>

#include <memory>
#include <vector>

class DocumentIconProvider;
class LocalDataStore;
class NotDuplicatesManager;

// The duplicate review as a tree: one row per cluster, shown through its merge proposal (a new
// record outside the store), with one row per duplicate under it. Rows vanish when their
// documents are deleted or marked for deletion anywhere. GUI thread.
class DeduplicationTreeModel : public QAbstractItemModel, public DocumentObserver
{
    Q_OBJECT
public:
    enum ColumnNames {
        ArrowColumn = 0,
        FileColumn = 1,
        AuthorsColumn = 2,
        TitleColumn = 3,
        ConfidenceColumn = 4
    };
    enum Roles { SortRole = Qt::UserRole, DocumentRole = Qt::UserRole + 1, InformationRole };
    using Suggestion = DocumentsMerger::Suggestion;

    explicit DeduplicationTreeModel(QObject *parent = nullptr);
    ~DeduplicationTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    int childCount(const QModelIndex &index) const;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Only InformationRole.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // A cluster worked out apart from the model: its merge proposal, the suggestion it was made
    // from and the similarity of each duplicate to it.
    struct PreparedCluster
    {
        Document::Pointer proposal;
        QList<Document::Pointer> documents;
        Suggestion suggestion;
        QList<float> similarities;
        // What the cluster's row shows.
        DeduplicationItem::Information information;
    };

    // Adds the clusters (lists of UUIDs) in one reset. Unless manual, members the user declared
    // distinct from every other member drop out, and so do clusters left with fewer than two
    // documents; UUIDs the store does not know are dropped in either case.
    virtual void setDuplicates(const QList<QList<QString>> &clusters, bool manual);
    // Like setDuplicates, with the proposals and similarities worked out on the pool's threads:
    // duplicatesSet() follows once the rows are in. A later call, cancelPendingDuplicates() or
    // the model's end drops a pending one.
    void setDuplicatesLater(const QList<QList<QString>> &clusters, bool manual);
    void cancelPendingDuplicates();
    bool hasPendingDuplicates() const { return m_pendingDuplicates; }
    // The steps of setDuplicates: the documents of the clusters as the store has them (GUI
    // thread); their proposals and similarities (any thread, reading the documents only); the
    // rows added in one reset (GUI thread).
    QList<QList<Document::Pointer>> clusterDocuments(
        const QList<QList<QString>> &clusters, bool manual) const;
    static std::vector<PreparedCluster> prepareClusters(
        const QList<QList<Document::Pointer>> &clusters,
        const DuplicateDocumentsFinder::Scorer &scorer);
    void addPreparedClusters(std::vector<PreparedCluster> clusters, bool manual);
    // Adds the cluster at the end, announced row by row.
    void appendDuplicate(const Document::Pointer &proposal,
        const QList<Document::Pointer> &documents, const Suggestion &suggestion);
    void addDuplicate(const Document::Pointer &proposal, const QList<Document::Pointer> &documents,
        const Suggestion &suggestion, bool notify);
    void addDuplicate(const PreparedCluster &cluster, bool notify);
    static void setupMergeProposal(const Document::Pointer &proposal, const Suggestion &suggestion);
    static Suggestion adaptMerge(const Suggestion &suggestion);
    // The entries split at semicolons and line breaks, trimmed, each once, sorted.
    static QStringList cleanTagsKeywords(const QStringList &list);
    static QHash<Document::Field, DeduplicationItem::FieldInformation> prepareSources(
        const Suggestion &suggestion);
    static QStringList hashesFromDocument(const Document::Pointer &document);
    // Percent; the list must not be empty.
    static int averageSimilarity(const QList<float> &similarities);
    void updateSimilarities(const QModelIndex &cluster);
    void setEditSource(
        const QModelIndex &cluster, Document::Field field, Document::FieldSource source);
    static DeduplicationItem::Information clusterInformation(const PreparedCluster &cluster);
    void mergeDocumentFiles(const QModelIndex &cluster);
    // The proposal's files, each as the duplicates hold it.
    static QList<DocumentFile> mergedFiles(
        const Document::Pointer &proposal, const QList<Document::Pointer> &duplicates);
    void mergeAllDocumentFiles();
    // A duplicate row, and its cluster when one duplicate would remain; or a whole cluster.
    void deleteModelIndex(const QModelIndex &index);
    void removeDocument(const Document::Pointer &document);
    // Remembers uuid as not a duplicate of the others, in the library at once.
    void notADuplicateUsed(const QString &uuid, const QStringList &uuids);
    void undoneUsed(int documentCount) { Q_EMIT undoTriggered(documentCount); }
    void redoneUsed(int documentCount) { Q_EMIT redoTriggered(documentCount); }
    void setLocalDataStore(LocalDataStore *store);
    void setDuplicateDocumentsFinder(const QSharedPointer<DuplicateDocumentsFinder> &finder);

    // The row's document, from this model or through a proxy's DocumentRole.
    static Document::Pointer document(const QModelIndex &index);
    QList<Document::Pointer> documentsOfChildren(const QModelIndex &index) const;
    QList<Document::Pointer> getDocumentsFromUuids(const QList<QString> &uuids) const;
    Suggestion getMergedFields(const Document::Pointer &proposal) const;
    static DeduplicationItem::Information informationFromDocument(
        const Document::Pointer &document);
    DeduplicationItem::Information informationFromUuid(const QString &uuid) const;

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    void documentRemoved(Document::Pointer document) override;

Q_SIGNALS:
    void duplicatesSet();
    void undoTriggered(int documentCount);
    void redoTriggered(int documentCount);
    void documentRemovedFromModel(Document::Pointer document);

private:
    DeduplicationItem *itemFromIndex(const QModelIndex &index) const;
    void removeItem(
        const QModelIndex &index, DeduplicationItem *parentItem, DeduplicationItem *item);
    // A set left with two or more documents when one is taken out is proposed from them alone,
    // as if it had been found without that one: the proposal held values only it gave.
    void proposeAnew(DeduplicationItem *cluster);

    std::unique_ptr<DeduplicationItem> m_rootItem;
    LocalDataStore *m_localDataStore = nullptr;
    QHash<Document::Pointer, Suggestion> m_mergedFieldsByProposal;
    // A whole cluster is being taken out: its rows leave without proposing the rest anew.
    bool m_removingCluster = false;
    QSharedPointer<DuplicateDocumentsFinder> m_duplicateDocumentsFinder;
    QIcon m_headerIcon;
    std::unique_ptr<DocumentIconProvider> m_iconProvider;
    std::unique_ptr<NotDuplicatesManager> m_notDuplicatesManager;
    // Rows taken out of the tree: a removal still reads them while it unwinds.
    std::vector<std::unique_ptr<DeduplicationItem>> m_removedItems;
    // Counts the calls of setDuplicatesLater: a result that is not the last one's is dropped.
    quint64 m_duplicatesRequest = 0;
    bool m_pendingDuplicates = false;
    // Set while the model is destroyed: leaving a document's observers reports the document as
    // removed, which must not take rows out of a model that is going.
    bool m_destroying = false;
};
