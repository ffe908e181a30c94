#include "ColumnFilter.h"

#include "DebugLog.h"
#include "RankedRowsSource.h"

#include <QMimeData>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <numeric>

namespace {

// Past this many runs of rows coming or going at once, they come or go as one run moved in
// place by a new layout: each run told apart costs the views a pass over the rows below it.
constexpr size_t MostRuns = 16;

} // namespace

ColumnFilter::ColumnFilter(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void ColumnFilter::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The source left sorts its rows itself again, in the next turn: a view lets go of its
    // model just before the model goes, which would sort every row for nothing.
    if (m_ranked && m_rankedModel && m_ordered) {
        RankedRowsSource *ranked = m_ranked;
        QMetaObject::invokeMethod(
            m_rankedModel.data(), [ranked] { ranked->setRowsOrderedAbove(false); },
            Qt::QueuedConnection);
    }
    m_ranked = nullptr;
    m_rankedModel = nullptr;
    m_ordered = false;
    m_pendingColumn = -1;
    ++m_sortRequests;
    m_toSource.clear();
    m_fromSource.clear();
    // A view lets go of its model before the model is deleted; that is no failed check.
    if (!model) {
        beginResetModel();
        m_columns.clear();
        m_sourceToProxy.clear();
        QAbstractProxyModel::setSourceModel(nullptr);
        endResetModel();
        return;
    }

    beginResetModel();
    m_connections = {
        connect(model, &QAbstractItemModel::columnsInserted, this,
            &ColumnFilter::sourceColumnsInserted),
        connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            &ColumnFilter::sourceColumnsAboutToBeRemoved),
        connect(
            model, &QAbstractItemModel::columnsRemoved, this, &ColumnFilter::sourceColumnsRemoved),
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFilter::sourceDataChanged),
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &ColumnFilter::sourceRowsAboutToBeInserted),
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFilter::sourceRowsInserted),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ColumnFilter::sourceRowsAboutToBeRemoved),
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFilter::sourceRowsRemoved),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &ColumnFilter::sourceRowsAboutToBeMoved),
        connect(model, &QAbstractItemModel::rowsMoved, this, &ColumnFilter::sourceRowsMoved),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &ColumnFilter::sourceLayoutAboutToBeChanged),
        connect(
            model, &QAbstractItemModel::layoutChanged, this, &ColumnFilter::sourceLayoutChanged),
        connect(model, &QAbstractItemModel::headerDataChanged, this,
            &ColumnFilter::sourceHeaderDataChanged),
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &ColumnFilter::sourceModelAboutToBeReset),
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFilter::sourceModelReset),
    };
    m_ranked = dynamic_cast<RankedRowsSource *>(model);
    if (m_ranked)
        m_rankedModel = model;
    m_columns.clear();
    rebuildSourceToProxyMap(model->columnCount());
    QAbstractProxyModel::setSourceModel(model);
    endResetModel();
}

void ColumnFilter::setOrdersRowsFromRanks(bool orders)
{
    if (orders == m_ordersFromRanks)
        return;
    m_ordersFromRanks = orders;
    ++m_sortRequests;
    if (!m_ordered)
        return;
    beginResetModel();
    m_ordered = false;
    m_toSource.clear();
    m_fromSource.clear();
    if (m_ranked && m_rankedModel)
        m_ranked->setRowsOrderedAbove(false);
    endResetModel();
}

bool ColumnFilter::wantsOrder() const
{
    return m_ordersFromRanks && m_ranked && m_rankedModel && sourceModel() == m_rankedModel
        && m_sortColumn >= 0 && m_sortColumn < sourceModel()->columnCount()
        && (!m_ranked->ordersRowsItself() || m_ranked->ranksOwnOrder());
}

bool ColumnFilter::takesSourcesOrder() const
{
    return m_ranked && m_rankedModel && sourceModel() == m_rankedModel
        && m_ranked->ordersRowsItself() && m_ranked->ranksOwnOrder();
}

int ColumnFilter::rowOfSource(int sourceRow) const
{
    if (!m_ordered)
        return sourceRow;
    return sourceRow >= 0 && size_t(sourceRow) < m_fromSource.size()
        ? m_fromSource[size_t(sourceRow)]
        : -1;
}

void ColumnFilter::rebuildRowsOfSource()
{
    m_fromSource.assign(size_t(std::max(sourceModel()->rowCount(), 0)), -1);
    for (size_t row = 0; row < m_toSource.size(); ++row) {
        const int sourceRow = m_toSource[row];
        if (sourceRow >= 0 && size_t(sourceRow) < m_fromSource.size())
            m_fromSource[size_t(sourceRow)] = int(row);
    }
}

bool ColumnFilter::goesBefore(int sourceRow, int otherSourceRow)
{
    // The source's own ranks are in its order already, whichever the direction.
    return m_sortOrder == Qt::AscendingOrder || m_orderedBySource
        ? m_ranked->rowLessThan(m_sortColumn, sourceRow, otherSourceRow)
        : m_ranked->rowLessThan(m_sortColumn, otherSourceRow, sourceRow);
}

void ColumnFilter::orderRows(std::vector<int> &rows, int tieColumn, Qt::SortOrder tieOrder)
{
    if (rows.size() < 2)
        return;
    const std::vector<int> ranks = m_ranked->rowRanks(m_sortColumn);
    orderByRanks(rows, ranks);
    // The source's own order has no ties.
    if (tieColumn < 0 || m_orderedBySource)
        return;
    // Rows of equal keys go in the tie column's order, then in their order before.
    const auto rankOf = [&ranks](int sourceRow) {
        return sourceRow >= 0 && size_t(sourceRow) < ranks.size() ? ranks[size_t(sourceRow)] : -1;
    };
    const auto tie = [&](int left, int right) {
        const int leftRank = rankOf(left);
        const int rightRank = rankOf(right);
        if (leftRank >= 0 && rightRank >= 0)
            return leftRank == rightRank;
        return !goesBefore(left, right) && !goesBefore(right, left);
    };
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t begin = 0; begin < rows.size();) {
        size_t end = begin + 1;
        while (end < rows.size() && tie(rows[begin], rows[end]))
            ++end;
        if (end - begin > 1)
            runs.emplace_back(begin, end);
        begin = end;
    }
    // The tie column's keys are compared once the sort column's are no longer needed: the
    // source keeps the keys of one column at a time.
    const auto tieBefore = [this, tieColumn, tieOrder](int left, int right) {
        return tieOrder == Qt::AscendingOrder ? m_ranked->rowLessThan(tieColumn, left, right)
                                              : m_ranked->rowLessThan(tieColumn, right, left);
    };
    for (const auto &[begin, end] : runs)
        std::stable_sort(rows.begin() + qsizetype(begin), rows.begin() + qsizetype(end), tieBefore);
}

void ColumnFilter::orderByRanks(std::vector<int> &rows, const std::vector<int> &ranks)
{
    const auto rankOf = [&ranks](int sourceRow) {
        return sourceRow >= 0 && size_t(sourceRow) < ranks.size() ? ranks[size_t(sourceRow)] : -1;
    };
    int most = -1;
    bool ranked = true;
    for (const int row : rows) {
        const int rank = rankOf(row);
        if (rank < 0) {
            ranked = false;
            break;
        }
        most = std::max(most, rank);
    }
    const bool ascending = m_sortOrder == Qt::AscendingOrder || m_orderedBySource;
    if (!ranked) {
        std::vector<int> unranked;
        for (const int row : rows) {
            if (rankOf(row) < 0)
                unranked.push_back(row);
        }
        if (unranked.size() * 2 > rows.size()) {
            // Rows whose keys changed since the ranks were made are compared by their keys.
            std::stable_sort(rows.begin(), rows.end(), [&](int left, int right) {
                const int leftRank = rankOf(left);
                const int rightRank = rankOf(right);
                if (leftRank >= 0 && rightRank >= 0)
                    return ascending ? leftRank < rightRank : rightRank < leftRank;
                return goesBefore(left, right);
            });
            return;
        }
        orderFewUnranked(rows, ranks);
        return;
    }
    // One pass: each rank's rows in their order, the ranks in the sort's order.
    std::vector<int> starts(size_t(most) + 2, 0);
    for (const int row : rows)
        ++starts[size_t(ascending ? rankOf(row) : most - rankOf(row)) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> ordered(rows.size());
    for (const int row : rows)
        ordered[size_t(starts[size_t(ascending ? rankOf(row) : most - rankOf(row))]++)] = row;
    rows = std::move(ordered);
}

void ColumnFilter::orderFewUnranked(std::vector<int> &rows, const std::vector<int> &ranks)
{
    // The order a sort of every row gives, keys first and then the rows' order before: the
    // ranked rows in one pass by their ranks, the few others sorted by their keys among
    // themselves and each placed among the ranked ones by binary search. A sort of every row
    // compared a hundred thousand rows key by key where a few hundred had just changed.
    const auto rankOf = [&ranks](int sourceRow) {
        return sourceRow >= 0 && size_t(sourceRow) < ranks.size() ? ranks[size_t(sourceRow)] : -1;
    };
    const bool ascending = m_sortOrder == Qt::AscendingOrder || m_orderedBySource;
    // By the rows' places in the order before.
    std::vector<int> ranked;
    std::vector<int> unranked;
    ranked.reserve(rows.size());
    int most = -1;
    for (int at = 0; at < int(rows.size()); ++at) {
        const int rank = rankOf(rows[size_t(at)]);
        (rank >= 0 ? ranked : unranked).push_back(at);
        most = std::max(most, rank);
    }
    std::vector<int> starts(size_t(most) + 2, 0);
    const auto slot = [&](int at) {
        const int rank = rankOf(rows[size_t(at)]);
        return size_t(ascending ? rank : most - rank);
    };
    for (const int at : ranked)
        ++starts[slot(at) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> byRank(ranked.size());
    for (const int at : ranked)
        byRank[size_t(starts[slot(at)]++)] = at;
    std::stable_sort(unranked.begin(), unranked.end(),
        [&](int left, int right) { return goesBefore(rows[size_t(left)], rows[size_t(right)]); });

    std::vector<int> ordered;
    ordered.reserve(rows.size());
    auto from = byRank.cbegin();
    for (const int at : unranked) {
        const int row = rows[size_t(at)];
        // A ranked row stays before this one when its key goes first, or ties and it came
        // first.
        const auto place = std::partition_point(from, byRank.cend(), [&](int other) {
            const int otherRow = rows[size_t(other)];
            return goesBefore(otherRow, row) || (other < at && !goesBefore(row, otherRow));
        });
        for (; from != place; ++from)
            ordered.push_back(rows[size_t(*from)]);
        ordered.push_back(row);
    }
    for (; from != byRank.cend(); ++from)
        ordered.push_back(rows[size_t(*from)]);
    rows = std::move(ordered);
}

std::vector<qsizetype> ColumnFilter::placesOf(
    const std::vector<int> &coming, const std::vector<int> &rows)
{
    // As the source's own sort places rows that come in: the first of a run after the rows it
    // ties with, found from the last run's place on, and the rows after it in the same place
    // as long as the row shown there does not go before them.
    std::vector<qsizetype> places;
    places.reserve(coming.size());
    const qsizetype count = qsizetype(rows.size());
    qsizetype low = 0;
    for (size_t next = 0; next < coming.size();) {
        qsizetype high = count - 1;
        while (low <= high) {
            const qsizetype middle = (low + high) / 2;
            if (goesBefore(coming[next], rows[size_t(middle)]))
                high = middle - 1;
            else
                low = middle + 1;
        }
        const qsizetype at = low;
        places.push_back(at);
        for (++next; next < coming.size(); ++next) {
            if (at < count && goesBefore(rows[size_t(at)], coming[next]))
                break;
            places.push_back(at);
        }
    }
    return places;
}

void ColumnFilter::changeOrder(std::vector<int> order)
{
    if (order == m_toSource)
        return;
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> sourceRows;
    sourceRows.reserve(size_t(persistent.size()));
    for (const QModelIndex &index : persistent)
        sourceRows.push_back(index.isValid() ? sourceRowOf(index.row()) : -1);
    m_toSource = std::move(order);
    rebuildRowsOfSource();
    QModelIndexList to;
    to.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int row = rowOfSource(sourceRows[size_t(i)]);
        to.append(row >= 0 ? index(row, persistent.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, to);
    Q_EMIT layoutChanged();
}

void ColumnFilter::orderAfresh()
{
    const bool order = wantsOrder();
    if (m_ranked && m_rankedModel && order != m_ordered) {
        if (order || m_ranked->ordersRowsItself()) {
            m_ranked->setRowsOrderedAbove(order);
        } else {
            // The source sorts its rows again, which it cannot do inside the change it tells.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_ranked && m_rankedModel && !m_ordered)
                        m_ranked->setRowsOrderedAbove(false);
                },
                Qt::QueuedConnection);
        }
    }
    m_ordered = order;
    m_orderedBySource = order && takesSourcesOrder();
    m_toSource.clear();
    m_fromSource.clear();
    m_orderedColumn = -1;
    if (!m_ordered)
        return;
    m_toSource.resize(size_t(sourceModel()->rowCount()));
    std::iota(m_toSource.begin(), m_toSource.end(), 0);
    orderRows(m_toSource);
    rebuildRowsOfSource();
    m_orderedColumn = m_sortColumn;
    m_orderedOrder = m_sortOrder;
}

bool ColumnFilter::isSortedAlready() const
{
    if (m_ordered)
        return m_orderedColumn == m_sortColumn && m_orderedOrder == m_sortOrder
            && m_orderedBySource == takesSourcesOrder();
    // A source that keeps its order when sorted again by the same column and order leaves
    // its rows as they are, as does this.
    const auto *sorting = qobject_cast<const QSortFilterProxyModel *>(sourceModel());
    return sorting && sorting->dynamicSortFilter() && sorting->sortColumn() == m_sortColumn
        && sorting->sortOrder() == m_sortOrder;
}

void ColumnFilter::sortRows()
{
    if (!sourceModel() || m_sortColumn < 0)
        return;
    if (!wantsOrder()) {
        m_pendingColumn = -1;
        if (!m_ordered) {
            sourceModel()->sort(m_sortColumn, m_sortOrder);
            return;
        }
        // The source orders its rows itself again: the rows are then its rows in its order.
        Q_EMIT layoutAboutToBeChanged();
        const QModelIndexList persistent = persistentIndexList();
        QList<QPersistentModelIndex> sources;
        sources.reserve(persistent.size());
        for (const QModelIndex &index : persistent)
            sources.append(QPersistentModelIndex(mapToSource(index)));
        m_ordered = false;
        m_orderedBySource = false;
        m_toSource.clear();
        m_fromSource.clear();
        m_sortingSource = true;
        m_ranked->setRowsOrderedAbove(false);
        sourceModel()->sort(m_sortColumn, m_sortOrder);
        m_sortingSource = false;
        QModelIndexList to;
        to.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i) {
            const QPersistentModelIndex &source = sources.at(i);
            to.append(
                source.isValid() ? index(source.row(), persistent.at(i).column()) : QModelIndex());
        }
        changePersistentIndexList(persistent, to);
        Q_EMIT layoutChanged();
        return;
    }
    const bool sortedAlready = isSortedAlready();
    // The source's sort keeps its rows where they are and takes the column and order, which
    // its later re-filters and a query need.
    m_sortingSource = true;
    m_ranked->setRowsOrderedAbove(true);
    sourceModel()->sort(m_sortColumn, m_sortOrder);
    m_sortingSource = false;
    const int before = std::exchange(m_pendingColumn, -1);
    const bool bySource = takesSourcesOrder();
    const bool sortedBefore = before >= 0 && before != m_sortColumn && !bySource;
    if (!m_ordered) {
        // The same rows in the same order: nothing to tell.
        m_toSource.resize(size_t(sourceModel()->rowCount()));
        std::iota(m_toSource.begin(), m_toSource.end(), 0);
        rebuildRowsOfSource();
        m_ordered = true;
        m_orderedBySource = bySource;
        if (sortedAlready && !sortedBefore && !bySource) {
            m_orderedColumn = m_sortColumn;
            m_orderedOrder = m_sortOrder;
            return;
        }
    } else if (!sortedBefore && m_orderedColumn == m_sortColumn && m_orderedOrder == m_sortOrder
        && m_orderedBySource == bySource) {
        // The rows stay in that order through every change: ordered again, they would not
        // move.
        return;
    }
    m_orderedBySource = bySource;
    std::vector<int> order = m_toSource;
    orderRows(order, sortedBefore ? before : -1, m_pendingOrder);
    changeOrder(std::move(order));
    m_orderedColumn = m_sortColumn;
    m_orderedOrder = m_sortOrder;
}

void ColumnFilter::rebuildSourceToProxyMap(int sourceColumnCount)
{
    m_sourceToProxy = QVector<int>(std::max(0, sourceColumnCount), -1);
    for (int proxyColumn = 0; proxyColumn < m_columns.size(); ++proxyColumn) {
        const int sourceColumn = m_columns.at(proxyColumn);
        if (sourceColumn >= 0 && sourceColumn < m_sourceToProxy.size()
            && m_sourceToProxy.at(sourceColumn) == -1)
            m_sourceToProxy[sourceColumn] = proxyColumn;
    }
}

void ColumnFilter::setColumns(const QList<int> &columns)
{
    LOG_ASSERT(sourceModel(), return );
    LOG_ASSERT(!columns.isEmpty(), return );
    // The source is sorted by the new sort column while the proxy still shows the old columns,
    // so the layout change passes through a consistent proxy; the reset comes last.
    if (m_sortColumn < 0 || !columns.contains(m_sortColumn))
        m_sortColumn = columns.first();
    if (wantsOrder()) {
        // Sorted by this column and then by the column the view's header shows, as the view
        // does once it has taken the new columns, the rows are ordered once, by the header's
        // column and then by this one where keys tie. Should the view not sort, they are
        // ordered by this column in the next turn.
        if (!isSortedAlready()) {
            m_pendingColumn = m_sortColumn;
            m_pendingOrder = m_sortOrder;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_pendingColumn >= 0)
                    sortRows();
            },
            Qt::QueuedConnection);
    } else {
        sortRows();
    }
    beginResetModel();
    m_columns = QVector<int>(columns.cbegin(), columns.cend());
    rebuildSourceToProxyMap(sourceModel()->columnCount());
    endResetModel();
}

QList<int> ColumnFilter::columns() const
{
    return QList<int>(m_columns.cbegin(), m_columns.cend());
}

bool ColumnFilter::isColumnValid(int column) const
{
    return column >= 0 && column < m_columns.size();
}

int ColumnFilter::currentSortColumn()
{
    if (m_columns.isEmpty())
        return -1;
    if (m_sortColumn < 0 || m_sortColumn >= m_sourceToProxy.size()
        || m_sourceToProxy.at(m_sortColumn) < 0)
        m_sortColumn = m_columns.first();
    return m_sourceToProxy.value(m_sortColumn, 0);
}

void ColumnFilter::sort(int column, Qt::SortOrder order)
{
    if (!isColumnValid(column) || !sourceModel())
        return;
    const int sourceColumn = m_columns.at(column);
    const quint64 request = ++m_sortRequests;
    // Ranks the source makes away from this thread are waited for with the event loop turning:
    // ranking a large library here held the window for most of a second.
    const bool ordersHere = m_ordersFromRanks && m_ranked && m_rankedModel
        && sourceModel() == m_rankedModel && !m_ranked->ordersRowsItself();
    const QPointer<ColumnFilter> self(this);
    if (ordersHere
        && m_ranked->makesRanksLater(sourceColumn, [self, request, sourceColumn, order] {
               if (self && request == self->m_sortRequests && self->sourceModel()
                   && sourceColumn < self->sourceModel()->columnCount())
                   self->sortBy(sourceColumn, order);
           }))
        return;
    sortBy(sourceColumn, order);
}

void ColumnFilter::sortBy(int sourceColumn, Qt::SortOrder order)
{
    m_sortOrder = order;
    m_sortColumn = sourceColumn;
    sortRows();
}

QModelIndex ColumnFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ColumnFilter::parent(const QModelIndex &) const
{
    return QModelIndex();
}

// The base maps through the source, which would send a repeated column to its first copy.
QModelIndex ColumnFilter::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

// A flat model: items have no children, or tree views would descend forever.
int ColumnFilter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    if (m_ordered)
        return int(m_toSource.size());
    return sourceModel()->rowCount();
}

int ColumnFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex ColumnFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || !isColumnValid(proxyIndex.column()))
        return QModelIndex();
    if (m_ordered && size_t(proxyIndex.row()) >= m_toSource.size())
        return QModelIndex();
    return sourceModel()->index(sourceRowOf(proxyIndex.row()), m_columns.at(proxyIndex.column()));
}

QModelIndex ColumnFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.parent().isValid())
        return QModelIndex();
    const int proxyColumn = m_sourceToProxy.value(sourceIndex.column(), -1);
    if (proxyColumn < 0)
        return QModelIndex();
    const int row = rowOfSource(sourceIndex.row());
    return row >= 0 ? index(row, proxyColumn) : QModelIndex();
}

QVariant ColumnFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    if (orientation == Qt::Vertical) {
        if (m_ordered && (section < 0 || size_t(section) >= m_toSource.size()))
            return QVariant();
        return sourceModel()->headerData(
            m_ordered ? sourceRowOf(section) : section, orientation, role);
    }
    if (!isColumnValid(section))
        return QVariant();
    return sourceModel()->headerData(m_columns.at(section), orientation, role);
}

bool ColumnFilter::setHeaderData(
    int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (!sourceModel())
        return false;
    if (orientation == Qt::Vertical)
        return sourceModel()->setHeaderData(section, orientation, value, role);
    if (!isColumnValid(section))
        return false;
    return sourceModel()->setHeaderData(m_columns.at(section), orientation, value, role);
}

QStringList ColumnFilter::mimeTypes() const
{
    return sourceModel() ? sourceModel()->mimeTypes() : QStringList();
}

QMimeData *ColumnFilter::mimeData(const QModelIndexList &indexes) const
{
    if (!sourceModel())
        return nullptr;
    QModelIndexList sourceIndexes;
    sourceIndexes.reserve(indexes.size());
    for (const QModelIndex &index : indexes) {
        const QModelIndex sourceIndex = mapToSource(index);
        if (sourceIndex.isValid())
            sourceIndexes.append(sourceIndex);
    }
    return sourceModel()->mimeData(sourceIndexes);
}

bool ColumnFilter::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &)
{
    if (!sourceModel())
        return false;
    if (column >= 0) {
        LOG_ASSERT(isColumnValid(column), return false);
        column = m_columns.at(column);
    }
    return sourceModel()->dropMimeData(data, action, row, column, QModelIndex());
}

Qt::DropActions ColumnFilter::supportedDropActions() const
{
    return sourceModel() ? sourceModel()->supportedDropActions() : Qt::DropActions();
}

Qt::DropActions ColumnFilter::supportedDragActions() const
{
    return sourceModel() ? sourceModel()->supportedDragActions() : Qt::DropActions();
}

// New source columns are not shown; shown ones keep showing the same data.
void ColumnFilter::sourceColumnsInserted(const QModelIndex &parent, int start, int end)
{
    if (parent.isValid())
        return;
    const int count = end - start + 1;
    for (int &column : m_columns) {
        if (column >= start)
            column += count;
    }
    if (m_sortColumn >= start)
        m_sortColumn += count;
    rebuildSourceToProxyMap(sourceModel()->columnCount());
}

// A proxy column whose source column goes away goes away with it, rather than showing the
// column that slides into its place.
void ColumnFilter::sourceColumnsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (parent.isValid())
        return;
    for (int proxyColumn = int(m_columns.size()) - 1; proxyColumn >= 0; --proxyColumn) {
        const int sourceColumn = m_columns.at(proxyColumn);
        if (sourceColumn < start || sourceColumn > end)
            continue;
        beginRemoveColumns(QModelIndex(), proxyColumn, proxyColumn);
        m_columns.remove(proxyColumn);
        rebuildSourceToProxyMap(sourceModel()->columnCount());
        endRemoveColumns();
    }
}

void ColumnFilter::sourceColumnsRemoved(const QModelIndex &parent, int start, int end)
{
    if (parent.isValid())
        return;
    const int count = end - start + 1;
    for (int &column : m_columns) {
        if (column > end)
            column -= count;
    }
    // A removed sort column leaves the choice to currentSortColumn().
    if (m_sortColumn > end)
        m_sortColumn -= count;
    else if (m_sortColumn >= start)
        m_sortColumn = -1;
    rebuildSourceToProxyMap(sourceModel()->columnCount());
}

void ColumnFilter::sourceDataChanged(const QModelIndex &from, const QModelIndex &to)
{
    if (!from.isValid() || !to.isValid() || from.parent().isValid())
        return;
    int first = -1;
    int last = -1;
    for (int proxyColumn = 0; proxyColumn < m_columns.size(); ++proxyColumn) {
        const int sourceColumn = m_columns.at(proxyColumn);
        if (sourceColumn < from.column() || sourceColumn > to.column())
            continue;
        if (first < 0)
            first = proxyColumn;
        last = proxyColumn;
    }
    if (first < 0)
        return;
    if (!m_ordered) {
        Q_EMIT dataChanged(index(from.row(), first), index(to.row(), last));
        return;
    }
    if (m_sortColumn >= from.column() && m_sortColumn <= to.column())
        placeChangedRows(from.row(), to.row());
    // The changed rows are scattered over the order: told as the run that holds them.
    int top = -1;
    int bottom = -1;
    for (int sourceRow = from.row(); sourceRow <= to.row(); ++sourceRow) {
        const int row = rowOfSource(sourceRow);
        if (row < 0)
            continue;
        top = top < 0 ? row : std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (top >= 0)
        Q_EMIT dataChanged(index(top, first), index(bottom, last));
}

void ColumnFilter::placeChangedRows(int firstSourceRow, int lastSourceRow)
{
    // An order that is not the one wanted now is made afresh by the next layout.
    if (m_orderedBySource != takesSourcesOrder())
        return;
    // As the source's own sort does: where a changed row is out of order, the changed rows
    // leave and come back in the sort's order, then the source's, each after the rows it ties
    // with.
    std::vector<int> changed;
    for (int sourceRow = std::max(firstSourceRow, 0); sourceRow <= lastSourceRow; ++sourceRow) {
        if (rowOfSource(sourceRow) >= 0)
            changed.push_back(sourceRow);
    }
    if (changed.empty())
        return;
    // Nothing moves while each changed row still goes neither before the row above it nor
    // after the row below it.
    const int count = int(m_toSource.size());
    const bool outOfOrder = std::any_of(changed.cbegin(), changed.cend(), [&](int sourceRow) {
        const int row = rowOfSource(sourceRow);
        return (row > 0 && goesBefore(sourceRow, m_toSource[size_t(row - 1)]))
            || (row + 1 < count && goesBefore(m_toSource[size_t(row + 1)], sourceRow));
    });
    if (!outOfOrder)
        return;
    std::vector<int> kept;
    kept.reserve(m_toSource.size() - changed.size());
    for (const int sourceRow : m_toSource) {
        if (sourceRow < firstSourceRow || sourceRow > lastSourceRow)
            kept.push_back(sourceRow);
    }
    std::stable_sort(changed.begin(), changed.end(),
        [this](int left, int right) { return goesBefore(left, right); });
    const std::vector<qsizetype> places = placesOf(changed, kept);
    std::vector<int> order;
    order.reserve(m_toSource.size());
    size_t next = 0;
    for (size_t row = 0; row <= kept.size(); ++row) {
        while (next < changed.size() && size_t(places[next]) == row)
            order.push_back(changed[next++]);
        if (row < kept.size())
            order.push_back(kept[row]);
    }
    changeOrder(std::move(order));
}

void ColumnFilter::sourceRowsAboutToBeInserted(const QModelIndex &parent, int start, int end)
{
    ++m_bottomChanges;
    if (!parent.isValid() && !m_ordered)
        beginInsertRows(QModelIndex(), start, end);
}

void ColumnFilter::sourceRowsInserted(const QModelIndex &parent, int start, int end)
{
    if (parent.isValid())
        return;
    if (m_ordered)
        insertOrderedRows(start, end);
    else
        endInsertRows();
}

void ColumnFilter::insertOrderedRows(int first, int last)
{
    const int count = last - first + 1;
    for (int &sourceRow : m_toSource) {
        if (sourceRow >= first)
            sourceRow += count;
    }
    rebuildRowsOfSource();
    if (wantsOrder() && m_orderedBySource != takesSourcesOrder()) {
        // The source's order changed over (a query begun or ended) before a new layout told
        // it: the rows come in at the end, and all are ordered afresh.
        const int rows = int(m_toSource.size());
        beginInsertRows(QModelIndex(), rows, rows + count - 1);
        for (int sourceRow = first; sourceRow <= last; ++sourceRow)
            m_toSource.push_back(sourceRow);
        rebuildRowsOfSource();
        endInsertRows();
        m_orderedBySource = takesSourcesOrder();
        std::vector<int> order = m_toSource;
        orderRows(order);
        changeOrder(std::move(order));
        m_orderedColumn = m_sortColumn;
        m_orderedOrder = m_sortOrder;
        return;
    }
    // As the source's own sort does: in the sort's order, then the source's, each after the
    // rows it ties with.
    std::vector<int> coming(static_cast<size_t>(count));
    std::iota(coming.begin(), coming.end(), first);
    std::stable_sort(coming.begin(), coming.end(),
        [this](int left, int right) { return goesBefore(left, right); });
    const std::vector<qsizetype> places = placesOf(coming, m_toSource);
    size_t runs = 0;
    for (size_t i = 0; i < places.size(); ++i)
        runs += i == 0 || places[i] != places[i - 1] ? 1 : 0;
    if (runs <= MostRuns) {
        // From the last place up, so that the places before stay where they were found.
        for (size_t end = coming.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && places[begin - 1] == places[end - 1])
                --begin;
            const int at = int(places[end - 1]);
            beginInsertRows(QModelIndex(), at, at + int(end - begin) - 1);
            m_toSource.insert(m_toSource.begin() + at, coming.begin() + qsizetype(begin),
                coming.begin() + qsizetype(end));
            rebuildRowsOfSource();
            endInsertRows();
            end = begin;
        }
        return;
    }
    // Many runs: the rows come in at the end, and a new layout puts them in place.
    const int rows = int(m_toSource.size());
    beginInsertRows(QModelIndex(), rows, rows + count - 1);
    std::vector<int> kept = m_toSource;
    m_toSource.insert(m_toSource.end(), coming.begin(), coming.end());
    rebuildRowsOfSource();
    endInsertRows();
    std::vector<int> order;
    order.reserve(m_toSource.size());
    size_t next = 0;
    for (size_t row = 0; row <= kept.size(); ++row) {
        while (next < coming.size() && size_t(places[next]) == row)
            order.push_back(coming[next++]);
        if (row < kept.size())
            order.push_back(kept[row]);
    }
    changeOrder(std::move(order));
}

void ColumnFilter::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    ++m_bottomChanges;
    if (parent.isValid())
        return;
    if (m_ordered)
        removeOrderedRows(start, end);
    else
        beginRemoveRows(QModelIndex(), start, end);
}

void ColumnFilter::removeOrderedRows(int first, int last)
{
    std::vector<int> going;
    for (int sourceRow = first; sourceRow <= last; ++sourceRow) {
        const int row = rowOfSource(sourceRow);
        if (row >= 0)
            going.push_back(row);
    }
    std::sort(going.begin(), going.end());
    size_t runs = 0;
    for (size_t i = 0; i < going.size(); ++i)
        runs += i == 0 || going[i] != going[i - 1] + 1 ? 1 : 0;
    if (runs > MostRuns) {
        // Many runs: a new layout moves the rows that go to the end, and they go as one run.
        std::vector<int> order;
        order.reserve(m_toSource.size());
        for (const int sourceRow : m_toSource) {
            if (sourceRow < first || sourceRow > last)
                order.push_back(sourceRow);
        }
        const int staying = int(order.size());
        for (const int row : going)
            order.push_back(m_toSource[size_t(row)]);
        changeOrder(std::move(order));
        going.resize(m_toSource.size() - size_t(staying));
        std::iota(going.begin(), going.end(), staying);
    }
    // From the last run up, so that the rows above stay where they are.
    for (size_t end = going.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && going[begin - 1] + 1 == going[begin])
            --begin;
        beginRemoveRows(QModelIndex(), going[begin], going[end - 1]);
        m_toSource.erase(
            m_toSource.begin() + going[begin], m_toSource.begin() + going[end - 1] + 1);
        rebuildRowsOfSource();
        endRemoveRows();
        end = begin;
    }
}

void ColumnFilter::sourceRowsRemoved(const QModelIndex &parent, int start, int end)
{
    if (parent.isValid())
        return;
    if (!m_ordered) {
        endRemoveRows();
        return;
    }
    const int count = end - start + 1;
    for (int &sourceRow : m_toSource) {
        if (sourceRow > end)
            sourceRow -= count;
    }
    rebuildRowsOfSource();
}

void ColumnFilter::sourceRowsAboutToBeMoved(const QModelIndex &sourceParent, int start, int end,
    const QModelIndex &destinationParent, int destinationRow)
{
    ++m_bottomChanges;
    if (sourceParent.isValid() || destinationParent.isValid())
        return;
    if (m_ordered) {
        // Where the rows are shown follows their keys, not their place in the source.
        m_movingAsLayout = true;
        sourceLayoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        return;
    }
    m_movingRows = beginMoveRows(QModelIndex(), start, end, QModelIndex(), destinationRow);
}

void ColumnFilter::sourceRowsMoved(const QModelIndex &, int, int, const QModelIndex &, int)
{
    if (m_movingAsLayout) {
        m_movingAsLayout = false;
        sourceLayoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        return;
    }
    if (!m_movingRows)
        return;
    m_movingRows = false;
    endMoveRows();
}

void ColumnFilter::sourceHeaderDataChanged(Qt::Orientation orientation, int start, int end)
{
    if (orientation == Qt::Vertical) {
        Q_EMIT headerDataChanged(orientation, start, end);
        return;
    }
    int first = int(m_columns.size()) - 1;
    int last = 0;
    bool shown = false;
    for (int section = start; section <= end; ++section) {
        const int proxyColumn = m_sourceToProxy.value(section, -1);
        if (proxyColumn < 0)
            continue;
        shown = true;
        first = std::min(first, proxyColumn);
        last = std::max(last, proxyColumn);
    }
    // An empty range would only confuse the header views.
    if (shown)
        Q_EMIT headerDataChanged(Qt::Horizontal, first, last);
}

void ColumnFilter::sourceLayoutAboutToBeChanged(
    const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint)
{
    if (m_sortingSource)
        return;
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(sourceModel());
    if (m_ordered && hint == QAbstractItemModel::VerticalSortHint && proxy
        && proxy->sourceModel()) {
        // A new order of the same rows, which stay where they are shown: each is found again
        // by its row in the source's source, which the source's sort leaves alone.
        m_keepingOrder = true;
        m_keptRows.resize(m_toSource.size());
        for (size_t row = 0; row < m_toSource.size(); ++row)
            m_keptRows[row] = proxy->mapToSource(proxy->index(m_toSource[row], 0)).row();
        return;
    }
    Q_EMIT layoutAboutToBeChanged();
    noteBottomRows();
    m_savedPersistentIndexes.clear();
    const QModelIndexList persistent = persistentIndexList();
    m_savedPersistentIndexes.reserve(persistent.size());
    for (const QModelIndex &proxyIndex : persistent)
        m_savedPersistentIndexes.append(
            { proxyIndex, QPersistentModelIndex(mapToSource(proxyIndex)) });
}

void ColumnFilter::sourceLayoutChanged(
    const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint)
{
    if (m_sortingSource)
        return;
    if (std::exchange(m_keepingOrder, false)) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(sourceModel());
        const QAbstractItemModel *below = proxy ? proxy->sourceModel() : nullptr;
        std::vector<int> order(m_keptRows.size(), -1);
        bool found = below != nullptr;
        for (size_t row = 0; found && row < m_keptRows.size(); ++row) {
            order[row] = proxy->mapFromSource(below->index(m_keptRows[row], 0)).row();
            found = order[row] >= 0;
        }
        if (found && order.size() == size_t(sourceModel()->rowCount())) {
            m_toSource = std::move(order);
            rebuildRowsOfSource();
            m_keptRows.clear();
            return;
        }
        // Not the same rows after all: the rows are ordered afresh, those shown kept by their
        // rows in the source's source.
        Q_EMIT layoutAboutToBeChanged();
        const QModelIndexList persistent = persistentIndexList();
        std::vector<int> keptRows;
        keptRows.reserve(size_t(persistent.size()));
        for (const QModelIndex &index : persistent) {
            keptRows.push_back(index.isValid() && size_t(index.row()) < m_keptRows.size()
                    ? m_keptRows[size_t(index.row())]
                    : -1);
        }
        m_keptRows.clear();
        orderAfresh();
        QModelIndexList to;
        to.reserve(persistent.size());
        for (qsizetype i = 0; i < persistent.size(); ++i) {
            const int sourceRow = below && keptRows[size_t(i)] >= 0
                ? proxy->mapFromSource(below->index(keptRows[size_t(i)], 0)).row()
                : -1;
            const int row = rowOfSource(sourceRow);
            to.append(row >= 0 ? index(row, persistent.at(i).column()) : QModelIndex());
        }
        changePersistentIndexList(persistent, to);
        Q_EMIT layoutChanged();
        return;
    }
    // Rows that only went leave the others in their order, which a sort of every row again
    // would make anew (most of the time a change of a hundred thousand rows took).
    std::vector<int> keptBottomRows;
    if (std::optional<std::vector<int>> kept = keptOrder(keptBottomRows)) {
        m_toSource = std::move(*kept);
        rebuildRowsOfSource();
        // Still each row's row at the bottom: the next new layout need not find them again.
        m_knownBottomRows = std::move(keptBottomRows);
        m_knownFor = m_toSource;
        m_knownAtChange = m_bottomChanges;
        m_knownBottom = m_bottom;
    } else {
        // The rows are those the source has now, ordered here from its order where their keys
        // tie.
        orderAfresh();
    }
    m_bottomRows.clear();
    m_bottom = nullptr;
    QModelIndexList from;
    QModelIndexList to;
    from.reserve(m_savedPersistentIndexes.size());
    to.reserve(m_savedPersistentIndexes.size());
    for (const auto &[proxyIndex, sourceIndex] : std::as_const(m_savedPersistentIndexes)) {
        from.append(proxyIndex);
        // Same proxy column: a repeated source column must not jump to its first copy.
        const int row = sourceIndex.isValid() ? rowOfSource(sourceIndex.row()) : -1;
        to.append(row >= 0 ? index(row, proxyIndex.column()) : QModelIndex());
    }
    m_savedPersistentIndexes.clear();
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

std::vector<const QAbstractProxyModel *> ColumnFilter::proxiesBelow() const
{
    std::vector<const QAbstractProxyModel *> proxies;
    for (auto *proxy = qobject_cast<const QAbstractProxyModel *>(sourceModel());
         proxy && proxy->sourceModel();
         proxy = qobject_cast<const QAbstractProxyModel *>(proxy->sourceModel()))
        proxies.push_back(proxy);
    return proxies;
}

void ColumnFilter::watchBottom(const QAbstractItemModel *bottom)
{
    if (bottom == m_watchedBottom)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_bottomConnections))
        disconnect(connection);
    m_bottomConnections.clear();
    m_watchedBottom = bottom;
    ++m_bottomChanges;
    if (!bottom)
        return;
    const auto changed = [this] { ++m_bottomChanges; };
    for (auto signal :
        { &QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted,
            &QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved })
        m_bottomConnections.append(connect(bottom, signal, this, changed));
    for (auto signal :
        { &QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset })
        m_bottomConnections.append(connect(bottom, signal, this, changed));
    m_bottomConnections.append(
        connect(bottom, &QAbstractItemModel::layoutAboutToBeChanged, this, changed));
    m_bottomConnections.append(connect(bottom, &QAbstractItemModel::layoutChanged, this, changed));
    m_bottomConnections.append(
        connect(bottom, &QAbstractItemModel::rowsAboutToBeMoved, this, changed));
    m_bottomConnections.append(connect(bottom, &QAbstractItemModel::rowsMoved, this, changed));
}

void ColumnFilter::noteBottomRows()
{
    m_bottomRows.clear();
    m_bottom = nullptr;
    if (!m_ordered || !wantsOrder() || m_orderedColumn != m_sortColumn
        || m_orderedOrder != m_sortOrder || m_orderedBySource != takesSourcesOrder())
        return;
    const std::vector<const QAbstractProxyModel *> proxies = proxiesBelow();
    if (proxies.empty())
        return;
    // Watched from now on. A change of the bottom's own rows under way now reaches this only
    // after the source has told its end, too late to count: the order is kept from the next
    // new layout on.
    const QAbstractItemModel *bottom = proxies.back()->sourceModel();
    if (bottom != m_watchedBottom) {
        watchBottom(bottom);
        return;
    }
    // With a rank for most rows the rows are ordered afresh in one pass and the few others
    // placed among them, cheaper than finding them again through the proxies; were most
    // without one (their keys just changed), they would be sorted key by key, which keeping
    // the order spares.
    const std::vector<int> ranks = m_ranked->rowRanks(m_sortColumn);
    if (std::count_if(ranks.cbegin(), ranks.cend(), [](int rank) { return rank < 0; }) * 2
        <= qsizetype(ranks.size()))
        return;
    if (m_knownBottom == bottom && m_knownAtChange == m_bottomChanges && m_knownFor == m_toSource) {
        m_bottomRows = m_knownBottomRows;
        m_bottom = bottom;
        m_bottomChangesNoted = m_bottomChanges;
        return;
    }
    m_bottomRows.reserve(m_toSource.size());
    for (const int sourceRow : m_toSource) {
        QModelIndex index = sourceModel()->index(sourceRow, 0);
        for (const QAbstractProxyModel *proxy : proxies)
            index = proxy->mapToSource(index);
        if (!index.isValid() || index.model() != bottom) {
            m_bottomRows.clear();
            return;
        }
        m_bottomRows.push_back(index.row());
    }
    m_bottom = bottom;
    m_bottomChangesNoted = m_bottomChanges;
}

std::optional<std::vector<int>> ColumnFilter::keptOrder(std::vector<int> &keptBottomRows)
{
    const std::vector<const QAbstractProxyModel *> proxies = proxiesBelow();
    if (!m_bottom || proxies.empty() || proxies.back()->sourceModel() != m_bottom
        || m_bottomChanges != m_bottomChangesNoted || !m_ordered || !wantsOrder()
        || m_orderedBySource != takesSourcesOrder())
        return std::nullopt;
    const int sourceRows = sourceModel()->rowCount();
    std::vector<int> order;
    order.reserve(size_t(std::max(sourceRows, 0)));
    keptBottomRows.clear();
    keptBottomRows.reserve(size_t(std::max(sourceRows, 0)));
    std::vector<char> seen(size_t(std::max(sourceRows, 0)), 0);
    for (const int bottomRow : m_bottomRows) {
        QModelIndex index = m_bottom->index(bottomRow, 0);
        for (auto proxy = proxies.crbegin(); proxy != proxies.crend() && index.isValid(); ++proxy)
            index = (*proxy)->mapFromSource(index);
        if (!index.isValid())
            continue;
        const int sourceRow = index.row();
        if (sourceRow < 0 || sourceRow >= sourceRows || seen[size_t(sourceRow)])
            return std::nullopt;
        seen[size_t(sourceRow)] = 1;
        order.push_back(sourceRow);
        keptBottomRows.push_back(bottomRow);
    }
    // A row that came in has no place yet.
    if (qsizetype(order.size()) != sourceRows)
        return std::nullopt;
    // A search's own order may have changed with its rows: kept only where its ranks agree.
    if (m_orderedBySource) {
        const std::vector<int> ranks = m_ranked->rowRanks(m_sortColumn);
        int last = -1;
        for (const int sourceRow : order) {
            const int rank = size_t(sourceRow) < ranks.size() ? ranks[size_t(sourceRow)] : -1;
            if (rank <= last)
                return std::nullopt;
            last = rank;
        }
    }
    return order;
}

void ColumnFilter::sourceModelAboutToBeReset()
{
    ++m_bottomChanges;
    beginResetModel();
}

void ColumnFilter::sourceModelReset()
{
    rebuildSourceToProxyMap(sourceModel()->columnCount());
    orderAfresh();
    endResetModel();
}
