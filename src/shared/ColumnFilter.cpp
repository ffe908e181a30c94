#include "ColumnFilter.h"

#include "DebugLog.h"

#include <QMimeData>

#include <algorithm>

ColumnFilter::ColumnFilter(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void ColumnFilter::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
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
    m_columns.clear();
    rebuildSourceToProxyMap(model->columnCount());
    QAbstractProxyModel::setSourceModel(model);
    endResetModel();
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
    sourceModel()->sort(m_sortColumn, m_sortOrder);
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
    m_sortOrder = order;
    m_sortColumn = m_columns.at(column);
    sourceModel()->sort(m_sortColumn, order);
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
    return sourceModel()->index(proxyIndex.row(), m_columns.at(proxyIndex.column()));
}

QModelIndex ColumnFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.parent().isValid())
        return QModelIndex();
    const int proxyColumn = m_sourceToProxy.value(sourceIndex.column(), -1);
    if (proxyColumn < 0)
        return QModelIndex();
    return index(sourceIndex.row(), proxyColumn);
}

QVariant ColumnFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    if (orientation == Qt::Vertical)
        return sourceModel()->headerData(section, orientation, role);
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
    Q_EMIT dataChanged(index(from.row(), first), index(to.row(), last));
}

void ColumnFilter::sourceRowsAboutToBeInserted(const QModelIndex &parent, int start, int end)
{
    if (!parent.isValid())
        beginInsertRows(QModelIndex(), start, end);
}

void ColumnFilter::sourceRowsInserted(const QModelIndex &parent, int, int)
{
    if (!parent.isValid())
        endInsertRows();
}

void ColumnFilter::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (!parent.isValid())
        beginRemoveRows(QModelIndex(), start, end);
}

void ColumnFilter::sourceRowsRemoved(const QModelIndex &parent, int, int)
{
    if (!parent.isValid())
        endRemoveRows();
}

void ColumnFilter::sourceRowsAboutToBeMoved(const QModelIndex &sourceParent, int start, int end,
    const QModelIndex &destinationParent, int destinationRow)
{
    if (sourceParent.isValid() || destinationParent.isValid())
        return;
    m_movingRows = beginMoveRows(QModelIndex(), start, end, QModelIndex(), destinationRow);
}

void ColumnFilter::sourceRowsMoved(const QModelIndex &, int, int, const QModelIndex &, int)
{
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

void ColumnFilter::sourceLayoutAboutToBeChanged()
{
    Q_EMIT layoutAboutToBeChanged();
    m_savedPersistentIndexes.clear();
    const QModelIndexList persistent = persistentIndexList();
    m_savedPersistentIndexes.reserve(persistent.size());
    for (const QModelIndex &proxyIndex : persistent)
        m_savedPersistentIndexes.append(
            { proxyIndex, QPersistentModelIndex(mapToSource(proxyIndex)) });
}

void ColumnFilter::sourceLayoutChanged()
{
    QModelIndexList from;
    QModelIndexList to;
    from.reserve(m_savedPersistentIndexes.size());
    to.reserve(m_savedPersistentIndexes.size());
    for (const auto &[proxyIndex, sourceIndex] : std::as_const(m_savedPersistentIndexes)) {
        from.append(proxyIndex);
        // Same proxy column: a repeated source column must not jump to its first copy.
        to.append(
            sourceIndex.isValid() ? index(sourceIndex.row(), proxyIndex.column()) : QModelIndex());
    }
    m_savedPersistentIndexes.clear();
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

void ColumnFilter::sourceModelAboutToBeReset()
{
    beginResetModel();
}

void ColumnFilter::sourceModelReset()
{
    rebuildSourceToProxyMap(sourceModel()->columnCount());
    endResetModel();
}
