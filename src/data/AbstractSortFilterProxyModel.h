#pragma once

#include <QList>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QVariant>

#include <optional>
#include <vector>

// The common base of the proxies that stand on the document table model. Sorting a large
// flat list asks for each row's sort key many times; the keys of the sort column are kept per
// source row until the source reports that row changed or the rows moved.
class AbstractSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit AbstractSortFilterProxyModel(QObject *parent = nullptr);
    ~AbstractSortFilterProxyModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

protected:
    bool lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const override;

private:
    const QVariant &sortKey(const QModelIndex &sourceIndex) const;
    void forgetSortKeys();
    void forgetSortKeys(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    mutable std::vector<std::optional<QVariant>> m_sortKeys;
    mutable int m_sortKeysColumn = -1;
    mutable int m_sortKeysRole = -1;
    QList<QMetaObject::Connection> m_sourceConnections;
};
