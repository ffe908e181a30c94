#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QVector>

// Shows chosen columns of a flat table model, in a chosen order and possibly more than once,
// with every row of the source. The source keeps its own column numbering; sorting, header
// data and drag and drop pass through with the column mapped. GUI thread only.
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
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();
    void sourceModelAboutToBeReset();
    void sourceModelReset();

private:
    void rebuildSourceToProxyMap(int sourceColumnCount);

    QVector<int> m_columns;
    QVector<int> m_sourceToProxy;
    QList<QMetaObject::Connection> m_connections;
    QList<QPair<QModelIndex, QPersistentModelIndex>> m_savedPersistentIndexes;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_movingRows = false;
};
