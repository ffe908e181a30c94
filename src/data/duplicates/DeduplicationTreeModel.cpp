/*
 * Shows clusters of likely duplicates as a tree of two levels, each cluster headed by a merge
 * proposal. Lists of uuids pass through clusterDocuments(), prepareClusters() and
 * addPreparedClusters(), either within one call or, from setDuplicatesLater(), with the middle
 * step on the thread pool; the finder and the store have to be set first. The model observes the
 * duplicates in its rows, so a deleted document leaves its cluster, and a cluster left with one
 * document goes too. Removed items are kept until the next reset, because the removal code still
 * reads them.
 */
#include "DeduplicationTreeModel.h"

#include "DuplicateDocumentsFinder.h"

#include <data/models/DocumentIconProvider.h>
#include <data/models/DocumentModelHelper.h>
#include <data/records/DocumentValueComparison.h>
#include <data/store/LocalDataStore.h>
#include <data/store/NotDuplicatesMapper.h>
#include <data/store/SavedNotDuplicatesManager.h>
#include <shared/DebugLog.h>
#include <shared/FormattedText.h>

#include <QFutureWatcher>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrentMap>
#include <QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

DeduplicationTreeModel::DeduplicationTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootItem(DeduplicationItem::DeduplicationRootItem())
    , m_headerIcon(u":/icons/16x16/actions/table-view-header-document.png"_s)
    , m_iconProvider(std::make_unique<DocumentIconProvider>())
{
    qRegisterMetaType<DeduplicationItem::Information>("DeduplicationItem::Information");
}

DeduplicationTreeModel::~DeduplicationTreeModel()
{
    // Set before the observers are taken off, so that a documentRemoved() arriving meanwhile does
    // not change the rows being walked.
    m_destroying = true;
    const QList<DeduplicationItem *> clusters = m_rootItem->childItems();
    for (DeduplicationItem *cluster : clusters) {
        const QList<DeduplicationItem *> rows = cluster->childItems();
        // Only the document rows are visited: proposals were never observed.
        for (DeduplicationItem *row : rows) {
            if (row->information().document)
                row->information().document->removeObserver(this);
        }
    }
}

// An invalid index stands for the root, as Qt has it, so callers can treat clusters and the top
// level alike.
DeduplicationItem *DeduplicationTreeModel::itemFromIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<DeduplicationItem *>(index.internalPointer())
                           : m_rootItem.get();
}

QModelIndex DeduplicationTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || row >= rowCount(parent) || column >= columnCount(parent))
        return {};
    DeduplicationItem *child = itemFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex DeduplicationTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    DeduplicationItem *parentItem = itemFromIndex(index)->parent();
    // The root is never shown, so a cluster's parent is the invalid index.
    if (!parentItem || parentItem == m_rootItem.get())
        return {};
    return createIndex(parentItem->row(), 0, parentItem);
}

int DeduplicationTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only the first column has children.
    if (parent.column() > 0)
        return 0;
    return itemFromIndex(parent)->childCount();
}

int DeduplicationTreeModel::columnCount(const QModelIndex &) const
{
    return 5;
}

int DeduplicationTreeModel::childCount(const QModelIndex &index) const
{
    LOG_ASSERT(index.isValid(), return 0);
    return itemFromIndex(index)->childCount();
}

Qt::ItemFlags DeduplicationTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant DeduplicationTreeModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (section) {
        case AuthorsColumn:
            return tr("Authors");
        case TitleColumn:
            return tr("Title");
        case ConfidenceColumn:
            return tr("Confidence");
        default:
            return QString();
        }
    }
    if (role == Qt::DecorationRole && section == FileColumn)
        return m_headerIcon;
    return {};
}

QVariant DeduplicationTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const DeduplicationItem *item = itemFromIndex(index);
    const Document::Pointer document = item->information().document;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The icon is handed out under the display role, so whoever paints this column has to
        // expect an icon there and not text.
        if (column == FileColumn)
            return m_iconProvider->documentIcon(document);
        if (column == AuthorsColumn)
            return DocumentModelHelper::peopleSingleLine(document);
        // Painted as rich text: the title shows as the document list shows it, its emphasis
        // kept and any other "<" as written.
        if (column == TitleColumn)
            return FormattedText::markupKeepingEmphasis(item->data(column, role).toString());
        return item->data(column, role);
    case Qt::ToolTipRole:
        if (column != ConfidenceColumn)
            return {};
        return index.parent().isValid() ? tr("Similarity of this document to merge preview")
                                        : tr("Similarity of documents in this group");
    case SortRole:
        if (column == FileColumn)
            return DocumentModelHelper::dataSortRoleAttachment(document);
        // DeduplicationItem::data() recognises a sort request by Qt::UserRole, so SortRole has to
        // keep that value for the confidence to sort the right way round.
        return item->data(column, role);
    case DocumentRole:
        return QVariant::fromValue(document);
    case InformationRole:
        return QVariant::fromValue(item->information());
    default:
        return {};
    }
}

bool DeduplicationTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != InformationRole || !index.isValid())
        return false;
    // The value replaces the whole information, so a caller who wants to change one part starts
    // from what InformationRole returns.
    itemFromIndex(index)->setInformation(value.value<DeduplicationItem::Information>());
    Q_EMIT dataChanged(index, index);
    return true;
}

// Works the clusters out before it returns. With manual set, the saved not-duplicate pairs are not
// applied and a cluster may consist of a single document.
void DeduplicationTreeModel::setDuplicates(const QList<QList<QString>> &clusters, bool manual)
{
    LOG_ASSERT(m_duplicateDocumentsFinder && m_localDataStore, return );
    addPreparedClusters(
        prepareClusters(clusterDocuments(clusters, manual), m_duplicateDocumentsFinder->scorer()),
        manual);
}

void DeduplicationTreeModel::setDuplicatesLater(const QList<QList<QString>> &clusters, bool manual)
{
    LOG_ASSERT(m_duplicateDocumentsFinder && m_localDataStore, return );
    // The number tells which request a result belongs to. If a second call raises it from 1 to 2
    // while the first still runs, the first result arrives with 1, no longer matches and is
    // dropped.
    const quint64 request = ++m_duplicatesRequest;
    m_pendingDuplicates = true;
    using Prepared = std::shared_ptr<std::vector<PreparedCluster>>;
    // The watcher reports through this thread's event loop even when the work is done before it
    // watches, so the rows never arrive inside this call.
    // The library's documents stay with this thread, which may change them meanwhile: the pool
    // works on copies of their fields as they are now, which share the fields' data until either
    // side changes, and the rows get the library's documents back.
    QList<QList<Document::Pointer>> documents = clusterDocuments(clusters, manual);
    QList<QList<Document::Pointer>> copies;
    copies.reserve(documents.size());
    for (const QList<Document::Pointer> &cluster : std::as_const(documents)) {
        QList<Document::Pointer> copy;
        copy.reserve(cluster.size());
        for (const Document::Pointer &document : cluster)
            copy.append(Document::createWithFields(document->heldFields()));
        copies.append(std::move(copy));
    }
    // A child of the model: when the model goes, so does the watcher, and the lambda below cannot
    // run on a deleted model. It is connected before it gets its future, so the end of the work
    // cannot be missed.
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, request, manual, documents = std::move(documents)] {
            // Stands before the test so that the watcher of an outdated request is freed too. It
            // is deleted later because its own signal is still being delivered.
            watcher->deleteLater();
            if (request != m_duplicatesRequest)
                return;
            m_pendingDuplicates = false;
            std::vector<PreparedCluster> prepared = std::move(*watcher->result());
            // prepareClusters() returns one entry for each cluster in the order given, so entry i
            // belongs to documents.at(i).
            for (size_t i = 0; i < prepared.size(); ++i)
                prepared[i].documents = documents.at(qsizetype(i));
            addPreparedClusters(std::move(prepared), manual);
            Q_EMIT duplicatesSet();
        });
    // The task holds the copies and its own scorer and does not capture the model, so it can
    // finish even after the model is gone.
    watcher->setFuture(QtConcurrent::run(
        [copies = std::move(copies), scorer = m_duplicateDocumentsFinder->scorer()] {
            // This pool thread only waits while the clusters are worked out on the same pool:
            // it gives its place up meanwhile, or a pool of one thread would wait for itself.
            QThreadPool::globalInstance()->releaseThread();
            // Reading a future copies its result; through the shared pointer that copies a pointer
            // and not the clusters.
            auto prepared
                = std::make_shared<std::vector<PreparedCluster>>(prepareClusters(copies, scorer));
            QThreadPool::globalInstance()->reserveThread();
            return prepared;
        }));
}

void DeduplicationTreeModel::cancelPendingDuplicates()
{
    // Work that is already running is not stopped. Its result no longer matches the number and is
    // dropped, without duplicatesSet().
    ++m_duplicatesRequest;
    m_pendingDuplicates = false;
}

// Turns uuids into documents and drops clusters with nothing left to compare: of three documents
// with one deleted, two remain and the cluster stays; of two with one deleted, it goes unless
// manual is set.
QList<QList<Document::Pointer>> DeduplicationTreeModel::clusterDocuments(
    const QList<QList<QString>> &clusters, bool manual) const
{
    QList<QList<Document::Pointer>> result;
    result.reserve(clusters.size());
    for (QList<QString> cluster : clusters) {
        // Without a store there is no manager, and the cluster is taken as it is.
        if (!manual)
            cluster
                = m_notDuplicatesManager ? m_notDuplicatesManager->filterCluster(cluster) : cluster;
        // A document deleted since the check has nothing to merge.
        QList<Document::Pointer> documents = getDocumentsFromUuids(cluster);
        documents.removeAll(Document::Pointer());
        if (documents.isEmpty() || (!manual && documents.size() < 2))
            continue;
        result.append(std::move(documents));
    }
    return result;
}

// Gives one entry per cluster in the same order, and returns only when the pool has finished them
// all. It touches no rows, which is why it may run away from the model's thread.
std::vector<DeduplicationTreeModel::PreparedCluster> DeduplicationTreeModel::prepareClusters(
    const QList<QList<Document::Pointer>> &clusters, const DuplicateDocumentsFinder::Scorer &scorer)
{
    std::vector<PreparedCluster> prepared;
    prepared.reserve(size_t(clusters.size()));
    for (const QList<Document::Pointer> &documents : clusters) {
        PreparedCluster entry;
        entry.documents = documents;
        prepared.push_back(std::move(entry));
    }
    // A cluster only reads its duplicates, the merger's weights and the scorer's copy of the
    // finder's parameters: the clusters are worked out on the pool's threads.
    const std::unique_ptr<const DocumentsMerger> merger(DocumentsMerger::buildDefault(nullptr));
    // Each call works on its own entry, so no lock is needed. The order of the steps counts: the
    // scores need the proposal's fields, the information needs the scores, and the file hashes are
    // read before the merged files replace the proposed ones.
    QtConcurrent::blockingMap(prepared, [&merger, &scorer](PreparedCluster &entry) {
        entry.suggestion = adaptMerge(merger->suggestMerge(entry.documents));
        entry.proposal = Document::create();
        entry.proposal->setFieldValue(Document::ConfirmedField, true);
        setupMergeProposal(entry.proposal, entry.suggestion);
        // The scores are used by position: similarities.at(i) belongs to documents.at(i), and the
        // rows rely on that.
        entry.similarities = scorer.similarity(entry.proposal, entry.documents);
        entry.information = clusterInformation(entry);
        entry.proposal->setFiles(mergedFiles(entry.proposal, entry.documents));
    });
    return prepared;
}

DeduplicationItem::Information DeduplicationTreeModel::clusterInformation(
    const PreparedCluster &cluster)
{
    DeduplicationItem::Information information;
    information.document = cluster.proposal;
    information.fileHashes = hashesFromDocument(cluster.proposal);
    information.fieldInformation = prepareSources(cluster.suggestion);
    information.similarity = averageSimilarity(cluster.similarities);
    return information;
}

// Adds the clusters after those already shown, which stay. Runs on the model's thread, as it reads
// the store and changes the rows.
void DeduplicationTreeModel::addPreparedClusters(std::vector<PreparedCluster> clusters, bool manual)
{
    LOG_ASSERT(m_duplicateDocumentsFinder && m_localDataStore, return );
    // A document deleted while the clusters were worked out leaves its cluster, which is worked
    // out again without it.
    for (auto it = clusters.begin(); it != clusters.end();) {
        QList<Document::Pointer> present;
        for (const Document::Pointer &document : std::as_const(it->documents)) {
            // The same object is required, not just the same uuid: if the store now has another
            // object for it, the prepared cluster refers to an outdated one.
            if (m_localDataStore->documentFromUuid(document->uuid()) == document
                && !document->fieldValue<bool>(Document::DeletionPendingField))
                present.append(document);
        }
        // A complete cluster is used as prepared. If one of four documents has gone, the cluster
        // is prepared again here with the other three; if one of two has gone, it is dropped
        // unless manual is set.
        if (present.size() == it->documents.size()) {
            ++it;
        } else if (present.isEmpty() || (!manual && present.size() < 2)) {
            // erase() already returns the next cluster, so this branch must not advance the
            // iterator.
            it = clusters.erase(it);
        } else {
            *it = std::move(
                prepareClusters({ present }, m_duplicateDocumentsFinder->scorer()).front());
            ++it;
        }
    }
    beginResetModel();
    // The one place where removed items are freed: a reset makes the views give up the indexes
    // that could still point at them.
    m_removedItems.clear();
    // The new clusters' files were merged with them.
    for (int row = 0; row < m_rootItem->childCount(); ++row)
        mergeDocumentFiles(createIndex(row, 0, m_rootItem->child(row)));
    // Inside a reset no insert signals may be sent, hence false.
    for (const PreparedCluster &cluster : clusters)
        addDuplicate(cluster, false);
    endResetModel();
}

// For a proposal made elsewhere. The row is announced by insert signals, and the proposal keeps
// its files as they are until they are merged later.
void DeduplicationTreeModel::appendDuplicate(const Document::Pointer &proposal,
    const QList<Document::Pointer> &documents, const Suggestion &suggestion)
{
    addDuplicate(proposal, documents, suggestion, true);
}

void DeduplicationTreeModel::addDuplicate(const Document::Pointer &proposal,
    const QList<Document::Pointer> &documents, const Suggestion &suggestion, bool notify)
{
    LOG_ASSERT(m_duplicateDocumentsFinder && !documents.isEmpty(), return );
    PreparedCluster cluster { proposal, documents, suggestion,
        m_duplicateDocumentsFinder->similarity(proposal, documents), {} };
    // Filled in second because it is derived from the proposal, the suggestion and the scores set
    // just above.
    cluster.information = clusterInformation(cluster);
    addDuplicate(cluster, notify);
}

void DeduplicationTreeModel::addDuplicate(const PreparedCluster &prepared, bool notify)
{
    LOG_ASSERT(!prepared.documents.isEmpty(), return );
    const QList<Document::Pointer> &documents = prepared.documents;
    const QList<float> &similarities = prepared.similarities;
    // Keeps the suggestion as it was made, for getMergedFields(), even if the proposal's fields
    // are changed afterwards.
    m_mergedFieldsByProposal.insert(prepared.proposal, prepared.suggestion);
    const int clusterRow = m_rootItem->childCount();
    if (notify)
        beginInsertRows({}, clusterRow, clusterRow);
    auto *cluster
        = new DeduplicationItem(prepared.information, m_rootItem.get()); // owned by the root
    m_rootItem->appendChild(cluster);
    if (notify)
        endInsertRows();

    // Taken only after the insertion has ended, as index() refuses a row the root does not have
    // yet. During a reset it is not needed.
    const QModelIndex clusterIndex = notify ? index(clusterRow, 0) : QModelIndex();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        DeduplicationItem::Information row = informationFromDocument(documents.at(i));
        // Cuts off instead of rounding: 0.875 becomes 87. A missing score counts as 0.
        row.similarity = int(similarities.value(i) * 100);
        if (notify)
            beginInsertRows(clusterIndex, cluster->childCount(), cluster->childCount());
        cluster->appendChild(new DeduplicationItem(row, cluster)); // owned by the cluster
        if (notify)
            endInsertRows();
        // From here on a deletion of the document reaches documentModified() or documentRemoved().
        documents.at(i)->addObserver(this);
    }
}

void DeduplicationTreeModel::setupMergeProposal(
    const Document::Pointer &proposal, const Suggestion &suggestion)
{
    for (auto it = suggestion.cbegin(); it != suggestion.cend(); ++it)
        proposal->setFieldValue(it.key(), it.value().value);
}

// Cleans the keyword and tag lists before the proposal gets them, so that proposal, shown sources
// and getMergedFields() agree. A field the merge did not suggest is not added.
DeduplicationTreeModel::Suggestion DeduplicationTreeModel::adaptMerge(const Suggestion &suggestion)
{
    Suggestion adapted = suggestion;
    for (const Document::Field field : { Document::KeywordsField, Document::TagsField }) {
        auto entry = adapted.find(field);
        if (entry != adapted.end())
            entry->value = cleanTagsKeywords(entry->value.toStringList());
    }
    return adapted;
}

QStringList DeduplicationTreeModel::cleanTagsKeywords(const QStringList &list)
{
    // Split where the details' editor splits a list: a keyword may hold a comma ("Neoplasms,
    // Experimental"), and an empty entry is none.
    static const QRegularExpression separators(u"[;\\n\\r]"_s);
    // Joining first treats separators inside an entry like those between entries: "b; a" and "a"
    // become "b", " a" and "a", and after trimming and sorting the result is "a", "b". The
    // comparison is case-sensitive, so "Gene" and "gene" both stay.
    const QStringList parts = list.join(u';').split(separators);
    QStringList result;
    QSet<QString> seen;
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        result.append(trimmed);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Turns the suggestion into what is shown for each field. The source keeps its default,
// MergeSuggestedSource, until setEditSource() changes it.
QHash<Document::Field, DeduplicationItem::FieldInformation> DeduplicationTreeModel::prepareSources(
    const Suggestion &suggestion)
{
    QHash<Document::Field, DeduplicationItem::FieldInformation> result;
    for (auto it = suggestion.cbegin(); it != suggestion.cend(); ++it) {
        DeduplicationItem::FieldInformation information;
        information.value = it.value().value;
        if (it.key() == Document::AuthorsField || it.key() == Document::EditorsField
            || it.key() == Document::TranslatorsField) {
            // People are stored as a list of name parts and shown as one line: the names (A, B)
            // and (C, D) give "A B,C D". A value of another type gives an empty text.
            QString text;
            if (it.value().value.canConvert<QList<QStringList>>()) {
                const auto names = it.value().value.value<QList<QStringList>>();
                for (const QStringList &name : names) {
                    if (!text.isEmpty())
                        text += u',';
                    text += name.join(u' ');
                }
            }
            information.value = text;
        }
        result.insert(it.key(), information);
    }
    return result;
}

QStringList DeduplicationTreeModel::hashesFromDocument(const Document::Pointer &document)
{
    QStringList hashes;
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files)
        hashes.append(file.hash());
    return hashes;
}

// Averages in whole percent and cuts off at each step: 0.5 and 0.25 add up to 75, and 75 / 2 gives
// 37. The list must not be empty, as its size is the divisor.
int DeduplicationTreeModel::averageSimilarity(const QList<float> &similarities)
{
    LOG_ASSERT(!similarities.isEmpty(), return 0);
    int total = 0;
    for (const float value : similarities)
        total = int(std::trunc(double(total) + double(value) * 100.0));
    return total / int(similarities.size());
}

// Scores the duplicates again after the cluster's proposal has changed; the proposal itself is
// left alone.
void DeduplicationTreeModel::updateSimilarities(const QModelIndex &clusterIndex)
{
    // Only the row number is used, so the index has to be a cluster's: a document's index would
    // pick whichever cluster has that number. The same holds for setEditSource() and
    // mergeDocumentFiles().
    DeduplicationItem *cluster = m_rootItem->child(clusterIndex.row());
    LOG_ASSERT(cluster && m_duplicateDocumentsFinder, return );
    QList<Document::Pointer> documents;
    const QList<DeduplicationItem *> rows = cluster->childItems();
    for (const DeduplicationItem *row : rows)
        documents.append(row->information().document);
    // Without rows there is nothing to average, and the range of changed rows below would have no
    // end.
    if (documents.isEmpty())
        return;
    const QList<float> similarities
        = m_duplicateDocumentsFinder->similarity(cluster->information().document, documents);
    // On a non-const item information() returns a reference, so the assignment changes the item;
    // on a const item, as in the loop above, it returns a copy.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows.at(i)->information().similarity = int(similarities.value(i) * 100);
    cluster->information().similarity = averageSimilarity(similarities);
    // The whole rows: the confidence is drawn, and sorted on, in a column of its own.
    const QModelIndex changed = index(cluster->row(), 0);
    const int last = columnCount() - 1;
    Q_EMIT dataChanged(changed, changed.siblingAtColumn(last));
    Q_EMIT dataChanged(index(0, 0, changed), index(int(rows.size()) - 1, last, changed));
}

void DeduplicationTreeModel::setEditSource(
    const QModelIndex &clusterIndex, Document::Field field, Document::FieldSource source)
{
    DeduplicationItem *cluster = m_rootItem->child(clusterIndex.row());
    LOG_ASSERT(cluster, return );
    // Creates the entry if the field had none, with an invalid value. No dataChanged() is sent.
    cluster->information().fieldInformation[field].source = source;
}

void DeduplicationTreeModel::mergeDocumentFiles(const QModelIndex &clusterIndex)
{
    DeduplicationItem *cluster = m_rootItem->child(clusterIndex.row());
    LOG_ASSERT(cluster, return );
    const Document::Pointer proposal = cluster->information().document;
    QList<Document::Pointer> duplicates;
    const QList<DeduplicationItem *> rows = cluster->childItems();
    for (const DeduplicationItem *row : rows)
        duplicates.append(row->information().document);
    proposal->setFiles(mergedFiles(proposal, duplicates));
}

// The proposal decides which files remain, the duplicates supply their content. If it has the
// hashes x and y, and the duplicates hold x twice, y once and z once, the result is made from both
// copies of x and from y; z is left out.
QList<DocumentFile> DeduplicationTreeModel::mergedFiles(
    const Document::Pointer &proposal, const QList<Document::Pointer> &duplicates)
{
    const QList<DocumentFile> proposed = proposal->files();
    QList<DocumentFile> merged;
    for (const DocumentFile &file : proposed) {
        QList<DocumentFile> copies;
        for (const Document::Pointer &duplicate : duplicates) {
            const QList<DocumentFile> files = duplicate->files();
            for (const DocumentFile &candidate : files) {
                if (candidate.hash() == file.hash())
                    copies.append(candidate);
            }
        }
        merged.append(DocumentsMerger::getMergedDocumentFiles(copies));
    }
    return merged;
}

void DeduplicationTreeModel::mergeAllDocumentFiles()
{
    for (int row = 0; row < m_rootItem->childCount(); ++row)
        mergeDocumentFiles(createIndex(row, 0, m_rootItem->child(row)));
}

// Both views and listeners rely on the order: the signal goes out while the item is still in its
// place. The item is then kept, not deleted, because deleteModelIndex() and removeDocument() still
// ask it for row() and its document.
void DeduplicationTreeModel::removeItem(
    const QModelIndex &index, DeduplicationItem *parentItem, DeduplicationItem *item)
{
    beginRemoveRows(index.parent(), index.row(), index.row());
    Q_EMIT documentRemovedFromModel(item->information().document);
    parentItem->deleteChild(item);
    m_removedItems.emplace_back(item);
    endRemoveRows();
}

// Removes a document row or a whole cluster. A cluster cannot stay with a single document, so
// removing one of two rows removes the cluster as well; with more left, the proposal is made again
// from the rest.
void DeduplicationTreeModel::deleteModelIndex(const QModelIndex &modelIndex)
{
    if (!modelIndex.isValid())
        return;
    DeduplicationItem *item = itemFromIndex(modelIndex);
    // Rebuilt from the item's present row and in the first column, whichever column the caller's
    // index was in.
    const QModelIndex row = createIndex(item->row(), 0, item);
    if (modelIndex.parent().isValid()) {
        DeduplicationItem *cluster = item->parent();
        removeItem(row, cluster, item);
        // row() is -1 if the cluster has left the tree meanwhile, for example through a listener
        // of documentRemovedFromModel(); it must not be removed twice.
        if (cluster->row() >= 0 && cluster->childCount() == 1)
            deleteModelIndex(createIndex(cluster->row(), 0, cluster));
        else if (cluster->row() >= 0 && !m_removingCluster)
            proposeAnew(cluster);
        if (item->information().document)
            item->information().document->removeObserver(this);
        return;
    }
    // Spares a new proposal for each document while the whole cluster is going. The old value is
    // put back because this call can be nested in another one.
    const bool removing = std::exchange(m_removingCluster, true);
    // The list shrinks under the loop, so it takes the first child each time. With three documents
    // the second removal leaves one and starts a nested call, which removes the third and the
    // cluster itself; row() is then -1, and both this loop and the test after it stop.
    while (item->row() >= 0 && item->childCount() > 0) {
        DeduplicationItem *first = item->child(0);
        deleteModelIndex(createIndex(0, 0, first));
    }
    m_removingCluster = removing;
    if (item->row() >= 0)
        removeItem(row, m_rootItem.get(), item);
}

// Replaces the proposal by one made from the remaining rows. The cluster's information is replaced
// whole, so fields settled by hand and changed sources start over.
void DeduplicationTreeModel::proposeAnew(DeduplicationItem *cluster)
{
    LOG_ASSERT(m_duplicateDocumentsFinder, return );
    QList<Document::Pointer> documents;
    const QList<DeduplicationItem *> rows = cluster->childItems();
    for (const DeduplicationItem *row : rows)
        documents.append(row->information().document);
    PreparedCluster prepared
        = std::move(prepareClusters({ documents }, m_duplicateDocumentsFinder->scorer()).front());
    m_mergedFieldsByProposal.insert(prepared.proposal, prepared.suggestion);
    cluster->setInformation(prepared.information);
    // prepareClusters() kept the order of the documents, which is the order of the rows.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows.at(i)->information().similarity = int(prepared.similarities.value(i) * 100);
    const QModelIndex changed = index(cluster->row(), 0);
    const int last = columnCount() - 1;
    Q_EMIT dataChanged(changed, changed.siblingAtColumn(last));
    Q_EMIT dataChanged(index(0, 0, changed), index(int(rows.size()) - 1, last, changed));
}

// Removes the document from each cluster that lists it, as one document may be in several.
void DeduplicationTreeModel::removeDocument(const Document::Pointer &document)
{
    int clusterRow = 0;
    while (DeduplicationItem *cluster = m_rootItem->child(clusterRow)) {
        bool deleted = false;
        int row = 0;
        // The deletion can take the whole cluster away, which row() shows as -1. The pointer can
        // still be asked because removed items are not freed before the next reset.
        while (cluster->row() >= 0 && row < cluster->childCount()) {
            DeduplicationItem *item = cluster->child(row);
            if (item->information().document == document) {
                deleteModelIndex(createIndex(row, 0, item));
                deleted = true;
            } else {
                ++row;
            }
        }
        // After a deletion the same row is looked at again: either the next cluster has moved up
        // to it, or the shortened cluster is passed over once more without a match.
        if (!deleted)
            ++clusterRow;
    }
}

void DeduplicationTreeModel::notADuplicateUsed(const QString &uuid, const QStringList &uuids)
{
    LOG_ASSERT(m_notDuplicatesManager, return );
    m_notDuplicatesManager->save(uuid, uuids);
}

void DeduplicationTreeModel::setLocalDataStore(LocalDataStore *store)
{
    m_localDataStore = store;
    // The old manager works on the old store's mapper and has to go with it. With a null store
    // none takes its place, and notADuplicateUsed() cannot save.
    m_notDuplicatesManager.reset();
    if (store)
        m_notDuplicatesManager
            = std::make_unique<SavedNotDuplicatesManager>(store->notDuplicatesMapper());
}

void DeduplicationTreeModel::setDuplicateDocumentsFinder(
    const QSharedPointer<DuplicateDocumentsFinder> &finder)
{
    m_duplicateDocumentsFinder = finder;
}

// Takes indexes of this model as well as those of a proxy on top of it. A proxy's internal pointer
// is its own and must not be read as an item, so the document is then asked for by role.
Document::Pointer DeduplicationTreeModel::document(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    if (qobject_cast<const DeduplicationTreeModel *>(index.model()))
        return static_cast<DeduplicationItem *>(index.internalPointer())->information().document;
    return index.data(DocumentRole).value<Document::Pointer>();
}

QList<Document::Pointer> DeduplicationTreeModel::documentsOfChildren(const QModelIndex &index) const
{
    QList<Document::Pointer> documents;
    // Only clusters have children to report; an invalid index or a document row gives an empty
    // list.
    if (!index.isValid() || index.parent().isValid())
        return documents;
    const QList<DeduplicationItem *> rows = itemFromIndex(index)->childItems();
    for (const DeduplicationItem *row : rows)
        documents.append(row->information().document);
    return documents;
}

// An unknown uuid leaves a null pointer in its place, so positions match those of the uuids;
// clusterDocuments() takes the nulls out.
QList<Document::Pointer> DeduplicationTreeModel::getDocumentsFromUuids(
    const QList<QString> &uuids) const
{
    QList<Document::Pointer> documents;
    documents.reserve(uuids.size());
    for (const QString &uuid : uuids)
        documents.append(
            m_localDataStore ? m_localDataStore->documentFromUuid(uuid) : Document::Pointer());
    return documents;
}

DeduplicationTreeModel::Suggestion DeduplicationTreeModel::getMergedFields(
    const Document::Pointer &proposal) const
{
    // A proposal that was never added gives an empty suggestion.
    return m_mergedFieldsByProposal.value(proposal);
}

DeduplicationItem::Information DeduplicationTreeModel::informationFromDocument(
    const Document::Pointer &document)
{
    DeduplicationItem::Information information;
    information.document = document;
    return information;
}

DeduplicationItem::Information DeduplicationTreeModel::informationFromUuid(
    const QString &uuid) const
{
    Document::Pointer document
        = m_localDataStore ? m_localDataStore->documentFromUuid(uuid) : Document::Pointer();
    // An unknown uuid gets a new blank document, so a caller need not handle a missing one.
    return informationFromDocument(document ? document : Document::create());
}

void DeduplicationTreeModel::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    // Only the move towards deletion counts. Other edits leave the rows and their similarities as
    // they are, and clearing the flag does not bring a removed row back.
    if (field == Document::DeletionPendingField && newValue.toBool())
        removeDocument(document);
}

void DeduplicationTreeModel::documentRemoved(Document::Pointer document)
{
    if (!m_destroying)
        removeDocument(document);
}
