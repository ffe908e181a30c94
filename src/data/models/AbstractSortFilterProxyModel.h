#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVariant>

#include <shared/RankedRowsSource.h>

#include <functional>
#include <optional>
#include <vector>

// The common base of the proxies that stand on the document table model. Sorting a large
// flat list asks for each row's sort key many times; the keys of the sort column are kept per
// row of the model at the bottom of the proxy chain (the source itself when it is no proxy)
// until that model reports the row changed or the rows moved. Once a sort has compared enough
// rows, every bottom row gets its place in the key order, so that later sorts of the same
// column (the other direction, another filter here or in a proxy below) compare two numbers;
// at once when the document table holds those places, made on workers.
// The proxies in between must pass the sort role's data through unchanged.
// A proxy above a flat source may take the column's order over (RankedRowsSource): this
// proxy's own sort then keeps the rows as they come.
class AbstractSortFilterProxyModel : public QSortFilterProxyModel, public RankedRowsSource
{
    Q_OBJECT
public:
    explicit AbstractSortFilterProxyModel(QObject *parent = nullptr);
    ~AbstractSortFilterProxyModel() override;

    // Rows whose sort key is empty (no value, or a value that reads as an empty text) sort
    // after all others in ascending order, and first in descending order. Off by default.
    void setEmptyKeysSortLast(bool last);

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    // The place of each key in the order a sort with these settings gives them, equal keys in
    // one place and invalid keys after all others (empty keys are not set apart here); empty
    // when the keys mix kinds that do not order among themselves. Safe on any thread.
    static std::vector<int> keyRanks(
        const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool localeAware);
    // keyRanks() made in parts on the global thread pool, for a thread of that pool: the same
    // ranks, blocking while the pool's threads make them.
    static std::vector<int> keyRanksOnPool(
        const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool localeAware);
    // Whether a key counts as empty for setEmptyKeysSortLast(). Safe on any thread.
    static bool isEmptySortKey(const QVariant &key);
    // A top-level index without the base's lookup of the rows' mapping, which a sort of the
    // proxy above asks for twice a comparison and which costs most of that sort.
    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;

    // A source that is not flat is always sorted here.
    bool ordersRowsItself() const override { return !m_sourceIsFlat; }
    // Turned off with no order of its own, the rows are sorted here again.
    void setRowsOrderedAbove(bool above) override;
    bool rowsOrderedAbove() const { return m_rowsOrderedAbove; }
    // By this proxy's rows, in the order of a sort without any ordering of a subclass.
    std::vector<int> rowRanks(int column) override;
    bool rowLessThan(int column, int left, int right) override;
    // Over a document table that makes a large column's keys on workers, a locale-aware sort
    // of many rows by its sort role waits for the ranks made with them.
    bool makesRanksLater(int column, const std::function<void()> &ready) override;

protected:
    bool lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const override;
    // The kept sort key of a source index of the column lessThan() compared last.
    const QVariant &sortKey(const QModelIndex &sourceIndex) const;
    // No row of the source has children.
    bool sourceIsFlat() const { return m_sourceIsFlat; }
    // At each change of the source's data, once the kept keys of those rows are gone and before
    // the base re-filters and re-sorts them.
    virtual void sourceDataChanging(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        Q_UNUSED(topLeft);
        Q_UNUSED(bottomRight);
    }

private:
    static std::vector<int> ranksOf(const std::vector<const QVariant *> &keys,
        Qt::CaseSensitivity cs, bool localeAware, bool onPool);
    // The comparison of lessThan() by the kept keys and ranks.
    bool keyLessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const;
    // Takes the sort settings for keys of the source column of this index.
    void useSortKeysOf(const QModelIndex &sourceIndex) const;
    const QVariant &bottomSortKey(int bottomRow) const;
    int bottomRow(int sourceRow) const;
    void rankAllRows() const;
    // rankAllRows() where few rows lack a rank and every other keeps it; false, changing
    // nothing, where that does not hold.
    bool rankFewUnranked() const;
    // The document table holds the ranks this sort needs, made on workers.
    bool hasRanksAtHand() const;
    // Gives the rows whose key is empty one rank after all others.
    void rankEmptyKeysLast(const std::function<bool(int)> &isEmpty) const;
    // Makes m_sourceRanks, unless a source row has no rank.
    void rankSourceRows() const;
    void forgetSortKeys() const;
    void forgetSortKeys(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void forgetBottomSortKeys(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // While the document table reports a bulk change: the bottom rows of the range it reports
    // that changed (a range joins rows far apart, and the rows between them keep their keys).
    // Null otherwise.
    const std::vector<int> *bottomRowsChangedInReport() const;
    // Whether the kept key of a changed bottom row is the key it has now, its rank kept.
    bool keepsSortKey(size_t bottomRow) const;
    void bottomRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void bottomRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void forgetBottomRows() const;

    // The model at the bottom of the proxy chain, and the column of the sort keys there.
    QPointer<QAbstractItemModel> m_bottom;
    bool m_sourceIsBottom = true;
    // A sort asks for no parents then: each comparison would ask the source for two.
    bool m_sourceIsFlat = false;
    bool m_emptyKeysLast = false;
    bool m_rowsOrderedAbove = false;
    mutable int m_bottomColumn = -1;
    // Source row to bottom row, made when a sort asks for many rows; empty when not made
    // (or the source is the bottom).
    mutable std::vector<int> m_bottomRows;
    mutable qsizetype m_unmappedLookups = 0;
    // Keys and ranks by bottom row.
    mutable std::vector<std::optional<QVariant>> m_sortKeys;
    mutable int m_sortKeysColumn = -1;
    mutable int m_sortKeysRole = -1;
    // Equal keys share a rank; -1 for a row whose key changed since the ranks were made.
    mutable std::vector<int> m_ranks;
    mutable Qt::CaseSensitivity m_ranksCaseSensitivity = Qt::CaseSensitive;
    mutable bool m_ranksLocaleAware = false;
    // The keys of a column mix kinds that do not order among themselves: no ranks.
    mutable bool m_ranksRefused = false;
    mutable qsizetype m_unrankedComparisons = 0;
    // The ranks by row of a flat source, made once a sort has compared as many ranked pairs as
    // there are source rows; empty otherwise. Dropped with any rank, the mapping to bottom
    // rows or a change of the sort's role, case sensitivity or collation.
    mutable std::vector<int> m_sourceRanks;
    mutable qsizetype m_rankedComparisons = 0;
    QList<QMetaObject::Connection> m_sourceConnections;
    // What the base puts into every top-level index (its mapping of the top-level rows) and the
    // row and column count then, taken from an index it made. Taken only while no change of
    // rows, columns or layout is under way, and dropped at the start and end of each: the base
    // replaces its mappings only inside such a change.
    mutable const void *m_topLevelPointer = nullptr;
    mutable int m_topLevelRows = 0;
    mutable int m_topLevelColumns = 0;
    int m_changesUnderWay = 0;
};
