#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>

#include <optional>
#include <vector>

class RankedRowsSource;

// Shows chosen columns of a flat table model, in a chosen order and possibly more than once,
// with every row of the source. The source keeps its own column numbering; sorting, header
// data and drag and drop pass through with the column mapped. With rows ordered from ranks
// (setOrdersRowsFromRanks) over a RankedRowsSource that has no order of its own, the rows are
// shown in the sort column's order made here from the source's ranks, as the source's sort
// would order them (equal keys keeping their order, rows coming in after the rows they tie
// with); the source's sort then keeps its rows as they come. A sort whose ranks the source makes
// elsewhere first waits for them, the rows keeping their order meanwhile. A source whose own
// order is ranked (a search's) is shown in that order, made here from its ranks in one pass.
// GUI thread only.
class ColumnFilter : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit ColumnFilter(QObject *parent = nullptr);

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
        int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // The drop always goes to the source's top level; column is -1 or a shown column.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    // Sorts the source by the source column shown at column; other columns are ignored.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel *model) override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    // A source column shown more than once maps to its first proxy column.
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    // Source columns in display order, repetitions allowed; resets the model and sorts the
    // source again by the current sort column.
    void setColumns(const QList<int> &columns);
    QList<int> columns() const;
    bool isColumnValid(int column) const;
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The proxy column sorted by; falls back to the first shown column when the stored sort
    // column is no longer shown. -1 while no column is shown.
    int currentSortColumn();
    // Off by default; a change resets the model.
    void setOrdersRowsFromRanks(bool orders);
    // The rows are in a column's order made here.
    bool ordersRows() const { return m_ordered && !m_orderedBySource; }

private Q_SLOTS:
    void sourceColumnsInserted(const QModelIndex &parent, int start, int end);
    void sourceColumnsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    void sourceColumnsRemoved(const QModelIndex &parent, int start, int end);
    void sourceDataChanged(const QModelIndex &from, const QModelIndex &to);
    void sourceRowsAboutToBeInserted(const QModelIndex &parent, int start, int end);
    void sourceRowsInserted(const QModelIndex &parent, int start, int end);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    void sourceRowsRemoved(const QModelIndex &parent, int start, int end);
    void sourceRowsAboutToBeMoved(const QModelIndex &sourceParent, int start, int end,
        const QModelIndex &destinationParent, int destinationRow);
    void sourceRowsMoved(const QModelIndex &sourceParent, int start, int end,
        const QModelIndex &destinationParent, int destinationRow);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int start, int end);
    void sourceLayoutAboutToBeChanged(
        const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(
        const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);
    void sourceModelAboutToBeReset();
    void sourceModelReset();

private:
    void rebuildSourceToProxyMap(int sourceColumnCount);
    // Takes the source column and order and sorts by them.
    void sortBy(int sourceColumn, Qt::SortOrder order);
    // Sorts the source by the sort column, or orders the rows here.
    void sortRows();
    // Whether the rows are to be ordered here now.
    bool wantsOrder() const;
    // The source's own order (a search's) is the one to make here.
    bool takesSourcesOrder() const;
    // A sort by the sort column and order would leave the rows as they are.
    bool isSortedAlready() const;
    // The source's rows as they are now, ordered here if they are to be.
    void orderAfresh();
    int sourceRowOf(int row) const { return m_ordered ? m_toSource[size_t(row)] : row; }
    int rowOfSource(int sourceRow) const;
    void rebuildRowsOfSource();
    // Orders source rows, kept in their order where their keys tie, or first in the order of
    // the tie column there.
    void orderRows(
        std::vector<int> &rows, int tieColumn = -1, Qt::SortOrder tieOrder = Qt::AscendingOrder);
    void orderByRanks(std::vector<int> &rows, const std::vector<int> &ranks);
    // orderByRanks() where fewer than half of the rows lack a rank.
    void orderFewUnranked(std::vector<int> &rows, const std::vector<int> &ranks);
    // Whether the source row goes before the other in the sort's order.
    bool goesBefore(int sourceRow, int otherSourceRow);
    // Where source rows in the sort's order come in among these rows.
    std::vector<qsizetype> placesOf(const std::vector<int> &coming, const std::vector<int> &rows);
    // Makes the rows these source rows in this order, telling it as a new layout.
    void changeOrder(std::vector<int> order);
    // The rows whose sort keys changed go where the sort puts them.
    void placeChangedRows(int firstSourceRow, int lastSourceRow);
    void insertOrderedRows(int first, int last);
    void removeOrderedRows(int first, int last);
    // The proxies from the source down, the last one's source the bottom model; empty when
    // the source is no proxy.
    std::vector<const QAbstractProxyModel *> proxiesBelow() const;
    void watchBottom(const QAbstractItemModel *bottom);
    void noteBottomRows();
    // The rows shown before a new layout of the source, those gone left out, when no row came
    // in, the bottom model's rows stood and their order is still the one wanted.
    std::optional<std::vector<int>> keptOrder(std::vector<int> &keptBottomRows);

    QVector<int> m_columns;
    QVector<int> m_sourceToProxy;
    QList<QMetaObject::Connection> m_connections;
    QList<QPair<QModelIndex, QPersistentModelIndex>> m_savedPersistentIndexes;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_movingRows = false;

    bool m_ordersFromRanks = false;
    // Counts the sorts asked for and the changes of source: a sort still waiting for its ranks
    // is dropped by any later one.
    quint64 m_sortRequests = 0;
    // The source as a RankedRowsSource, while it is the source.
    RankedRowsSource *m_ranked = nullptr;
    QPointer<QAbstractItemModel> m_rankedModel;
    bool m_ordered = false;
    // The column of a sort the view's own sort follows at once: the rows are ordered by both
    // then. -1 when none waits.
    int m_pendingColumn = -1;
    Qt::SortOrder m_pendingOrder = Qt::AscendingOrder;
    // The column and order the rows are in while ordered; -1 when not known.
    int m_orderedColumn = -1;
    Qt::SortOrder m_orderedOrder = Qt::AscendingOrder;
    // While ordered: the order is the source's own, made from its ranks, rather than the
    // column's.
    bool m_orderedBySource = false;
    // While ordered: the source row of each row, and the row of each source row (or -1).
    std::vector<int> m_toSource;
    std::vector<int> m_fromSource;
    // The source's own sort, asked for here, keeps the order of its rows.
    bool m_sortingSource = false;
    // A source's sort under way while ordered: each row's row in the source's source, which
    // its sort does not change.
    bool m_keepingOrder = false;
    std::vector<int> m_keptRows;
    // A move of source rows taken as a new layout.
    bool m_movingAsLayout = false;
    // A new layout of the source: each row's row in the model at the bottom of the source's
    // proxies, in the order shown, and the count of that model's changes then. Empty when the
    // order cannot be kept through the change.
    std::vector<int> m_bottomRows;
    QPointer<const QAbstractItemModel> m_bottom;
    quint64 m_bottomChangesNoted = 0;
    // Every change of the bottom model's rows, begun or ended, counts, as does each change of
    // the source's rows: such a change renumbers them.
    QPointer<const QAbstractItemModel> m_watchedBottom;
    QList<QMetaObject::Connection> m_bottomConnections;
    quint64 m_bottomChanges = 0;
    // The rows at the bottom of the rows in this order, as the last order kept left them;
    // good while no row changed since.
    std::vector<int> m_knownBottomRows;
    std::vector<int> m_knownFor;
    quint64 m_knownAtChange = 0;
    QPointer<const QAbstractItemModel> m_knownBottom;
};
