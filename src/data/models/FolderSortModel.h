#pragma once

#include <QCollator>
#include <QModelIndex>
#include <QSortFilterProxyModel>

class Filter;
class SharedGroup;

// Sits between the sidebar tree model and its view: hides the entries that ask to be hidden
// while empty, orders each level by the kind of entry (shared groups by their access) and then
// by label, and passes count and highlight refreshes on as data changes. GUI thread only.
class FolderSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit FolderSortModel(QObject *parent);

    void setSourceModel(QAbstractItemModel *model) override;

    // 1 private, 2 ordinary, 3 read-only.
    int sharedGroupSortKey(const SharedGroup *group) const;

    // The order of two labels of entries of one kind, with a collator from labelCollator():
    // as the user's language orders them, numbers in them by value ("Vol. 9" before
    // "Vol. 10"), without regard to case, and labels the collation takes as equal ("beta",
    // "Beta") in one fixed order.
    static QCollator labelCollator();
    static bool labelBefore(const QCollator &collator, const QString &left, const QString &right);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private Q_SLOTS:
    void sourceExtraDataChanged(const QModelIndex &index);

private:
    // The place of an entry's kind in the fixed order of kinds, lowest first; 0 for a kind
    // that has no place (it sorts after all that have one).
    static int kindRank(const Filter *filter);

    // Labels as labelBefore orders them.
    QCollator m_collator;
};
