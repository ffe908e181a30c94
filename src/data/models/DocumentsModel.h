#pragma once

#include "DocumentIconProvider.h"

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
// Complete for the meta-object: slots take lists of groups.
#include <data/records/Group.h>

#include <QAbstractTableModel>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWeakPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DataStore;
class EventLog;
class QMimeData;
class QSortFilterProxyModel;
class SearchEngine;

// One row per document of every group of a store, one column per Document::Field from
// AddedFieldShort to YearField (column n shows field n). Follows the groups' document signals
// and observes each row's document. GUI thread only.
class DocumentsModel : public QAbstractTableModel, public DocumentObserver
{
    Q_OBJECT
public:
    enum Roles {
        DocumentRole = Qt::UserRole,
        SortRole = Qt::UserRole + 1,
        FieldRole = Qt::UserRole + 2,
    };

    // Called when dropped document data comes from another running instance; set by the
    // window layer, which shows the title and text to the user.
    using ForeignDataNotifier = std::function<void(const QString &title, const QString &text)>;

    DocumentsModel(DataStore *store, QObject *parent);
    ~DocumentsModel() override;

    void setSearchEngine(SearchEngine *searchEngine);
    void setEventLog(QWeakPointer<EventLog> eventLog);

    QString citationHeader() const;
    void setCitationHeader(const QString &header);

    // -1 when no column shows the field.
    int columnForField(Document::Field field) const;

    // Field changes between the outermost start and end are reported as one dataChanged over
    // the smallest rectangle holding them all.
    void startBulkChange();
    void endBulkChange();
    // While endBulkChange() reports a range: the rows in it that changed, ascending (a range
    // joins runs of rows a few rows apart). Null at any other time.
    const std::vector<int> *rowsChangedInReport() const { return m_rowsChangedInReport; }
    // While endBulkChange() reports a range: every row of the range's first column that the
    // bulk change changed, over all of that column's ranges, ascending; the same list at each
    // of them. Null at any other time.
    const std::vector<int> *rowsChangedInColumnReport() const { return m_rowsChangedInColumn; }
    // Counts the bulk changes reported: tells one report's ranges from the next one's.
    quint64 bulkReportNumber() const { return m_bulkReports; }

    // Null when no row has this UUID. While a long list is taken in, a document of the store
    // that has no row yet is found too: its row comes within a few turns.
    Document::Pointer documentFromUuid(const QString &uuid) const;
    // No two rows share a UUID: documentFromUuid() finds every row.
    bool uuidsAreUnique() const;
    // The row of the document with this UUID, or -1.
    int rowOfUuid(const QString &uuid) const;
    // The rows of a long list, or of a library taken in at once, get their UUIDs' look-up
    // after the list is in: from here on a slice a turn, each well within a frame, once the
    // window has shown the rows. Whatever asks for a UUID before that makes the rest of the
    // look-up at once.
    void completeUuidLookUpInSlices();
    // Rows whose UUIDs the look-up does not hold yet.
    qsizetype rowsAwaitingUuidLookUp() const { return m_uuidsPending.size() - m_uuidsPendingNext; }
    // Goes on with the look-up by at most this many rows; true once it holds every row.
    bool lookUpUuidsOf(qsizetype rows) const;
    QStringList documentsFromContentHash(const QString &hash) const;
    // -1 when no row holds the document.
    int rowOfDocument(const Document *document) const { return rowOf(document); }
    // The document of a row without a reference taken to it, null out of range: for telling
    // the rows of a long list apart by document.
    const Document *documentAt(int row) const
    {
        return row >= 0 && row < m_documents.size() ? m_documents.at(row).data() : nullptr;
    }
    // The document of a row as the model holds it, null out of range: a pass over every row
    // takes no reference to each document, which costs a read of memory far apart per row.
    const Document::Pointer &documentPointerAt(int row) const
    {
        static const Document::Pointer none;
        return row >= 0 && row < m_documents.size() ? m_documents.at(row) : none;
    }
    // The documents of the rows marked (by row; rows past the marks are not), top to bottom.
    // With every row marked this is the rows' own list, shared: no document is touched, which
    // over a whole library is most of the cost of taking each one.
    QList<Document::Pointer> documentsOfRows(const std::vector<bool> &marked) const;

    // A key no document of the search engine's library has: the candidates (see
    // BibtexCitationKeys) are searched for in turn; without an engine, or once it has been
    // cancelled, the first is taken. Answered by citationKeyResult, always from the event loop.
    void generateCitationKey(Document::Pointer document);
    // "\cite{key,...}" of the documents in order, answered by latexCitationResult from the event
    // loop; null for an empty list. Keys are generated one document after the other and stored in
    // the documents; a key given to a document meanwhile is kept. Documents left without a key
    // are left out.
    void createLatexCitation(const QList<Document::Pointer> &documents);

    // A long list of documents (a library being read) becomes rows over several turns of the
    // event loop, a slice a turn; documents announced meanwhile queue behind it. Ends with
    // documentsTakenIn().
    bool isTakingIn() const { return m_takingIn; }

    // Makes the sort keys of the column on worker threads and emits sortKeysReady(column) once
    // they are in, always from the event loop; while a long list is taken in, the keys of the
    // rows it will give are made meanwhile and come once it is in. The file column's keys are
    // made on this thread a slice a turn, then ranked on workers. A sort before then still
    // works: a key not made yet is made on this thread when it is asked for.
    void prepareSortKeys(int column);
    // Begins the column's keys for documents that are about to become rows (a library just
    // read, while its store takes it in), so that they are made meanwhile; prepareSortKeys
    // takes them once the documents are rows, or waits for them. Does nothing where
    // prepareSortKeys would make no keys on workers, or where the model holds rows or is
    // taking some in.
    void prepareSortKeysAhead(int column, const QList<Document::Pointer> &documents);
    // Whether prepareSortKeys(column) makes the column's keys or their ranks on workers, or is
    // making them: a large library's plain column or file column without ranks.
    bool sortKeysComeFromWorkers(int column) const;
    // Each row's place in the order of the column's keys that a locale-aware sort gives them
    // (AbstractSortFilterProxyModel::keyRanks), ranked with the keys on workers; null unless
    // every row's key came from there and none has changed since.
    const std::vector<int> *sortKeyRanks(int column) const;
    // Beside sortKeyRanks(): by row, whether the key is empty
    // (AbstractSortFilterProxyModel::isEmptySortKey); null whenever sortKeyRanks() is.
    const std::vector<char> *emptySortKeys(int column) const;
    // Sorts the proxy (standing on this model) by the column once its keys are ready; the
    // proxy keeps its order until then. A later request for the same proxy replaces one still
    // waiting.
    void sortWhenReady(QSortFilterProxyModel *proxy, int column, Qt::SortOrder order);

    static QVariant headerDescription(Document::Field field, const QString &citationHeader);
    // Works on this model's indexes and on those of any proxy that passes DocumentRole on.
    static Document::Pointer document(const QModelIndex &index);

    static QString mimeFormatTemporaryDocumentList();
    // The documents of a temporary document list written by this process; a list written by
    // another process is refused (the notifier is told) and entries that name no document
    // known here are dropped.
    static QList<Document::Pointer> documentListFromMimeData(const QMimeData *data);
    static void setForeignDataNotifier(ForeignDataNotifier notifier);

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;

    // Ownership of the result passes to the caller (a drag or the clipboard).
    virtual QMimeData *mimeData(const QList<Document::Pointer> &documents) const;
    // The data of one format for the documents; invalid for a format this model does not make.
    virtual QVariant createMimeData(
        const QString &format, const QList<Document::Pointer> &documents) const;

Q_SIGNALS:
    void citationKeyResult(Document::Pointer document, const QString &key);
    void latexCitationResult(const QList<Document::Pointer> &documents, const QString &citation);
    void sortKeysReady(int column);
    // The last slice of a long list is in: every document announced so far has its row.
    void documentsTakenIn();

private Q_SLOTS:
    void groupsAdded(QList<Group *> groups);
    void groupsRemoved(QList<Group *> groups);
    void documentsAdded(QList<Document::Pointer> newDocuments);
    void documentsRemoved(QList<Document::Pointer> removedDocuments);

private:
    // Reports one cell, or widens the pending rectangle during a bulk change.
    void cellChanged(int row, int column);
    void groupAdded(Group *group);
    void insertDocuments(const QList<Document::Pointer> &documents);
    void takeInNextSlice();
    // The next part of a batch's field lists, then its workers (see PendingSortKeys).
    void copySortKeyFields(int column);
    // The keys of a column made on this thread, a slice a turn, then ranked on workers.
    void makeSortKeysHere(int column);
    void startSortKeyWorkers(int column);
    void connectGroup(Group *group);
    void connectDocument(Document::Pointer document, bool uuidLater = false);
    void removeAndDisconnect(int first, int count);
    // The rows (ascending) taken out in one change of the layout.
    void removeRowsAtOnce(const QList<int> &rows);
    QString lineWrap(const QString &text) const;

    int rowOf(const Document *document) const;
    QVariant sortData(const Document::Pointer &document, Document::Field field) const;
    QVariant displayData(const Document::Pointer &document, Document::Field field, int role) const;
    QVariant toolTipData(const Document::Pointer &document, Document::Field field) const;
    void forgetSortKeys(int row);
    // Puts the keys made by the column's finished batch in place, and frees the batch on the
    // pool.
    void takeSortKeys(int column) const;
    // Takes the column's batch in when it is finished but its end has not been heard yet.
    void takeFinishedSortKeys(int column) const;
    // The keys of the column whose keys are made as this column's are; null when there is
    // none.
    const std::vector<std::optional<QVariant>> *twinSortKeys(int column) const;
    // The key, or the twin column's key of the row where it is equal, which then holds its
    // text once for both.
    static QVariant keptSortKey(QVariant key, const std::vector<std::optional<QVariant>> *twin,
        int row);
    void sortKeysReadyFor(int column);

    using CitationKeyCallback = std::function<void(const QString &key)>;
    struct CitationKeySearch;
    // The key at once when no search is needed; otherwise null, and done gets it later.
    std::optional<QString> findCitationKey(const Document::Pointer &document,
        const std::shared_ptr<CitationKeySearch> &search, const CitationKeyCallback &done);
    struct LatexCitationRun;
    void continueLatexCitation(const std::shared_ptr<LatexCitationRun> &run);

    DataStore *m_store;
    QPointer<SearchEngine> m_searchEngine;
    QList<Document::Pointer> m_documents;
    QList<Document::Field> m_columns;
    // The look-up of the rows by UUID; the later of two rows with one UUID wins.
    mutable QHash<QString, Document::Pointer> m_documentsByUuid;
    // Rows of a long list, in row order from m_uuidsPendingNext on, that the look-up does not
    // hold yet: rows taken in meanwhile join them, so that the later row still wins.
    mutable QList<Document::Pointer> m_uuidsPending;
    mutable qsizetype m_uuidsPendingNext = 0;
    bool m_uuidSlicesRunning = false;
    // Puts the UUIDs still pending into the look-up, all or until the deadline; true when none
    // is left.
    bool lookUpPendingUuids(QDeadlineTimer deadline = QDeadlineTimer::Forever) const;
    // Puts the pending rows up to end into the look-up.
    void takeInPendingUuids(qsizetype end) const;
    void lookUpUuidSlice();
    // The documents of a long list still to become rows, from m_intakeNext on, in order.
    QList<Document::Pointer> m_intake;
    qsizetype m_intakeNext = 0;
    bool m_takingIn = false;
    // Columns whose keys are made once the list is in.
    QList<int> m_sortKeysAfterIntake;
    QString m_citationHeader;
    // The rows changed in a bulk change, by column, in the order they changed.
    std::map<int, std::vector<int>> m_bulkChangedRows;
    int m_bulkChangeDepth = 0;
    const std::vector<int> *m_rowsChangedInReport = nullptr;
    const std::vector<int> *m_rowsChangedInColumn = nullptr;
    quint64 m_bulkReports = 0;

    QIcon m_starHeaderIcon;
    QIcon m_unreadHeaderIcon;
    QIcon m_documentHeaderIcon;
    QIcon m_addedHeaderIcon;
    QIcon m_starIcon;
    QIcon m_starEmptyIcon;
    QIcon m_readIcon;
    QIcon m_unreadIcon;
    QIcon m_inLibraryIcon;
    QIcon m_notInLibraryIcon;
    DocumentIconProvider m_iconProvider;

    QWeakPointer<EventLog> m_eventLog;

    // Row of each document; rebuilt after removals, extended on appends.
    mutable QHash<const Document *, int> m_rows;
    mutable bool m_rowsValid = true;
    // Sort keys by column, aligned with the rows: sorting 100,000 rows asks for each key many
    // times. A row's keys are dropped whenever one of its fields changes.
    mutable QHash<int, std::vector<std::optional<QVariant>>> m_sortKeys;
    // See sortKeyRanks() and emptySortKeys(); dropped with any row's keys and when rows come
    // or go, except when many scattered rows go at once (the others keep their order).
    struct RankedKeys
    {
        std::vector<int> ranks;
        std::vector<char> empty;
    };
    mutable QHash<int, RankedKeys> m_sortKeyRanks;
    struct SortKeyBatch;
    struct PendingSortKeys
    {
        std::shared_ptr<SortKeyBatch> batch;
        QFuture<void> future;
        // Whose keys the batch makes, in its order.
        QList<Document::Pointer> documents;
        // Changed while the batch was made: its keys for these are stale.
        QSet<const Document *> changed;
        // Made over the rows a long list will give: taken once it is in. The documents from
        // this index on were not yet rows, so that no change of theirs was heard meanwhile.
        bool forIntake = false;
        qsizetype unwatchedFrom = 0;
        // The documents' field lists are still being copied, a part a turn: those before
        // `copied` are in, and keyParts make their keys meanwhile. The keys are ranked once
        // all are in.
        bool copying = false;
        qsizetype copied = 0;
        QList<QFuture<void>> keyParts;
        // The workers' end was heard while the list was still coming: the keys wait for its
        // last rows, and whoever takes them then tells that they are ready.
        bool heardWhileTakingIn = false;
        // Begun by prepareSortKeysAhead: kept until prepareSortKeys or the end of an intake
        // tells that its documents are rows.
        bool ahead = false;
    };
    // A sort may ask for the keys after the batch is done but before its end is heard: taken
    // in then, from a const look-up.
    mutable QHash<int, PendingSortKeys> m_pendingSortKeys;
    // Columns whose keys makeSortKeysHere is making, and the row it goes on from.
    QHash<int, qsizetype> m_sortKeysMadeHere;
    struct WaitingSort
    {
        QPointer<QSortFilterProxyModel> proxy;
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    QList<WaitingSort> m_waitingSorts;
};
