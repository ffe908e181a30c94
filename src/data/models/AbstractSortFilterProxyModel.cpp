#include "AbstractSortFilterProxyModel.h"

#include "DocumentsModel.h"

#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QCollator>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Comparisons of rows without a rank after which a few such rows among many ranked ones are
// ranked (rankFewUnranked()).
constexpr qsizetype FewUnrankedComparisons = 4096;

// The collation of QString::localeAwareCompare, which QSortFilterProxyModel sorts texts with
// when it is locale-aware, whatever its case sensitivity.
const QCollator &collator()
{
    thread_local const QCollator collator;
    return collator;
}

// The order QSortFilterProxyModel gives: an invalid value sorts after every valid one.
bool isVariantLessThan(
    const QVariant &left, const QVariant &right, Qt::CaseSensitivity cs, bool localeAware)
{
    if (!left.isValid())
        return false;
    if (!right.isValid())
        return true;
    if (left.typeId() == QMetaType::QString && right.typeId() == QMetaType::QString) {
        const QString &l = *static_cast<const QString *>(left.constData());
        const QString &r = *static_cast<const QString *>(right.constData());
        if (localeAware)
            return collator().compare(l, r) < 0;
        return l.compare(r, cs) < 0;
    }
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

// Whether a sort value reads as an empty text, without making texts of numbers.
bool isEmptyKey(const QVariant &key)
{
    switch (key.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return false;
    case QMetaType::QString:
        // Read in place: a sort asks this twice a comparison.
        return static_cast<const QString *>(key.constData())->isEmpty();
    default:
        return key.toString().isEmpty();
    }
}

// A table or list, or proxies that filter and sort one: their rows have no children.
bool isFlat(const QAbstractItemModel *model)
{
    while (model) {
        if (qobject_cast<const QAbstractTableModel *>(model)
            || qobject_cast<const QAbstractListModel *>(model))
            return true;
        const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model);
        if (!proxy)
            return false;
        model = proxy->sourceModel();
    }
    return false;
}

// Kinds whose values all order among themselves (no NaN, no unordered pairs).
bool isTotallyOrdered(int typeId)
{
    switch (typeId) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// Below this many keys a sort on the pool is not worth its hand-overs.
constexpr size_t PoolSortKeys = 16384;

// QtConcurrent::blockingMap on the global pool from one of its own threads, which does not take
// part in the map and only waits: it is let go of for the while, so that the map gets a thread
// even when every other one waits alike. Two columns ranked at once on a pool of two threads
// otherwise waited for each other for good, and with them all later work of the pool.
template <typename Sequence, typename Map> void blockingMapFromPool(Sequence &sequence, Map map)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->releaseThread();
    const auto reserve = qScopeGuard([pool] { pool->reserveThread(); });
    QtConcurrent::blockingMap(pool, sequence, std::move(map));
}

// std::stable_sort of the items. With onPool, a part is sorted on each of the pool's threads and
// the parts merged, pairs of them in parallel: a merge keeps the earlier part's items first among
// equal ones, so that the order is the same. Blocks while the pool works: for a thread of the
// pool.
template <typename Item, typename Less>
void stableSort(std::vector<Item> &items, Less less, bool onPool)
{
    const size_t count = items.size();
    const size_t threads = size_t(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1));
    const size_t parts = onPool && count >= PoolSortKeys ? std::min<size_t>(threads, 16) : 1;
    if (parts <= 1) {
        // Stable: a comparison that is not a strict weak order must not run out of bounds.
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    struct Run
    {
        size_t first;
        size_t middle;
        size_t end;
    };
    QList<Run> runs;
    for (size_t part = 0; part < parts; ++part)
        runs.append({ count * part / parts, 0, count * (part + 1) / parts });
    blockingMapFromPool(runs, [&items, &less](const Run &run) {
        std::stable_sort(items.begin() + qsizetype(run.first), items.begin() + qsizetype(run.end),
            less);
    });
    std::vector<Item> merged(count);
    while (runs.size() > 1) {
        QList<Run> merges;
        for (qsizetype i = 0; i < runs.size(); i += 2) {
            // An odd run out is copied as it is, merged with nothing.
            const size_t end = i + 1 < runs.size() ? runs.at(i + 1).end : runs.at(i).end;
            merges.append({ runs.at(i).first, runs.at(i).end, end });
        }
        // Each merge cut into pieces, so that the last ones too keep every thread busy: a piece
        // of the output takes the items that a merge puts there, found by a binary search.
        const size_t piecesPerMerge = std::max<size_t>(parts / size_t(merges.size()), 1);
        QList<std::pair<Run, size_t>> pieces;
        for (const Run &merge : std::as_const(merges)) {
            for (size_t piece = 0; piece < piecesPerMerge; ++piece)
                pieces.append({ merge, piece });
        }
        blockingMapFromPool(
            pieces, [&items, &merged, &less, piecesPerMerge](const std::pair<Run, size_t> &piece) {
                const Run &run = piece.first;
                const auto left = items.begin() + qsizetype(run.first);
                const auto right = items.begin() + qsizetype(run.middle);
                const size_t leftSize = run.middle - run.first;
                const size_t rightSize = run.end - run.middle;
                // How many of the left run's items the merge puts among its first `out`.
                const auto leftTaken = [&](size_t out) {
                    size_t low = out > rightSize ? out - rightSize : 0;
                    size_t high = std::min(out, leftSize);
                    while (low < high) {
                        const size_t middle = (low + high) / 2;
                        // Among equal items the left run's come first.
                        if (less(right[qsizetype(out - middle - 1)], left[qsizetype(middle)]))
                            high = middle;
                        else
                            low = middle + 1;
                    }
                    return low;
                };
                const size_t total = leftSize + rightSize;
                const size_t outFirst = total * piece.second / piecesPerMerge;
                const size_t outEnd = total * (piece.second + 1) / piecesPerMerge;
                const size_t leftFirst = leftTaken(outFirst);
                const size_t leftEnd = leftTaken(outEnd);
                std::merge(left + qsizetype(leftFirst), left + qsizetype(leftEnd),
                    right + qsizetype(outFirst - leftFirst), right + qsizetype(outEnd - leftEnd),
                    merged.begin() + qsizetype(run.first + outFirst), less);
            });
        items.swap(merged);
        runs = merges;
    }
}

// Runs over the indexes 0 to count - 1 in parts, on the pool's threads with onPool (blocking
// until all are done).
template <typename Work>
void forParts(size_t count, bool onPool, Work work)
{
    const size_t threads = size_t(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1));
    const size_t parts = onPool && count >= PoolSortKeys ? std::min<size_t>(threads, 16) : 1;
    if (parts <= 1) {
        work(size_t(0), count);
        return;
    }
    QList<std::pair<size_t, size_t>> ranges;
    for (size_t part = 0; part < parts; ++part)
        ranges.append({ count * part / parts, count * (part + 1) / parts });
    blockingMapFromPool(ranges,
        [&work](const std::pair<size_t, size_t> &range) { work(range.first, range.second); });
}

// The place of each key in the order of all keys; equal keys share a place.
template <typename Less>
std::vector<int> denseRanks(const std::vector<const QVariant *> &keys, Less less, bool onPool)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    stableSort(
        order,
        [&keys, &less](int a, int b) { return less(*keys[size_t(a)], *keys[size_t(b)]); },
        onPool);
    std::vector<int> ranks(keys.size(), -1);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && less(*keys[size_t(order[i - 1])], *keys[size_t(order[i])]))
            ++rank;
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

// denseRanks for texts compared code unit by code unit (or case-insensitively), with the text
// at hand in one array: most pairs differ in their first four code units, which are packed
// into one number so that the texts themselves are rarely read.
std::vector<int> textRanks(
    const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool onPool)
{
    struct TextKey
    {
        quint64 prefix;
        QStringView text;
        int row;
        bool valid;
    };
    std::vector<TextKey> texts(keys.size());
    forParts(keys.size(), onPool, [&keys, &texts](size_t first, size_t end) {
        for (size_t row = first; row < end; ++row) {
            const QVariant &key = *keys[row];
            TextKey text { 0, {}, int(row), key.isValid() };
            if (text.valid) {
                text.text = *static_cast<const QString *>(key.constData());
                // Missing code units count as 0, below every present one, as a shorter text
                // that begins another sorts first; equal prefixes fall back to the whole texts.
                for (qsizetype i = 0; i < 4; ++i)
                    text.prefix = (text.prefix << 16)
                        | (i < text.text.size() ? text.text[i].unicode() : 0);
            }
            texts[row] = text;
        }
    });
    const bool usePrefix = cs == Qt::CaseSensitive;
    const auto less = [usePrefix, cs](const TextKey &left, const TextKey &right) {
        if (!left.valid)
            return false;
        if (!right.valid)
            return true;
        if (usePrefix && left.prefix != right.prefix)
            return left.prefix < right.prefix;
        return left.text.compare(right.text, cs) < 0;
    };
    stableSort(texts, less, onPool);
    std::vector<int> ranks(keys.size(), -1);
    int rank = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && less(texts[i - 1], texts[i]))
            ++rank;
        ranks[size_t(texts[i].row)] = rank;
    }
    return ranks;
}

// denseRanks for texts in the order of QString::localeAwareCompare, through the collator's
// sort keys: one key a text, then byte comparisons, instead of a collation per comparison.
std::vector<int> localeTextRanks(const std::vector<const QVariant *> &keys, bool onPool)
{
    // Made in parts: each thread has a collator of its own.
    std::vector<std::optional<QCollatorSortKey>> sortKeys(keys.size());
    forParts(keys.size(), onPool, [&keys, &sortKeys](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            const QVariant *key = keys[i];
            if (key->isValid())
                sortKeys[i].emplace(
                    collator().sortKey(*static_cast<const QString *>(key->constData())));
        }
    });
    const auto less = [](const std::optional<QCollatorSortKey> &left,
                          const std::optional<QCollatorSortKey> &right) {
        if (!left)
            return false;
        if (!right)
            return true;
        return left->compare(*right) < 0;
    };
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    stableSort(
        order,
        [&sortKeys, &less](int a, int b) { return less(sortKeys[size_t(a)], sortKeys[size_t(b)]); },
        onPool);
    std::vector<int> ranks(keys.size(), -1);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && less(sortKeys[size_t(order[i - 1])], sortKeys[size_t(order[i])]))
            ++rank;
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

QAbstractItemModel *bottomOf(QAbstractItemModel *model)
{
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(model)) {
        if (!proxy->sourceModel())
            break;
        model = proxy->sourceModel();
    }
    return model;
}

// The index of the bottom model that a source index shows, through every proxy in between.
QModelIndex mapToBottom(QModelIndex index)
{
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model())) {
        if (!proxy->sourceModel())
            break;
        index = proxy->mapToSource(index);
    }
    return index;
}

} // namespace

AbstractSortFilterProxyModel::AbstractSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Connected before anyone else's: the kept top-level mapping is gone before others ask for
    // indexes at these signals.
    const auto begins = [this] {
        ++m_changesUnderWay;
        m_topLevelPointer = nullptr;
    };
    const auto ends = [this] {
        m_changesUnderWay = std::max(m_changesUnderWay - 1, 0);
        m_topLevelPointer = nullptr;
    };
    for (auto signal : { &QAbstractItemModel::rowsAboutToBeInserted,
             &QAbstractItemModel::rowsAboutToBeRemoved,
             &QAbstractItemModel::columnsAboutToBeInserted,
             &QAbstractItemModel::columnsAboutToBeRemoved }) {
        connect(this, signal, this, begins);
    }
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
             &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved }) {
        connect(this, signal, this, ends);
    }
    connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, begins);
    connect(this, &QAbstractItemModel::rowsMoved, this, ends);
    connect(this, &QAbstractItemModel::columnsAboutToBeMoved, this, begins);
    connect(this, &QAbstractItemModel::columnsMoved, this, ends);
    connect(this, &QAbstractItemModel::layoutAboutToBeChanged, this, begins);
    connect(this, &QAbstractItemModel::layoutChanged, this, ends);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, begins);
    connect(this, &QAbstractItemModel::modelReset, this, ends);
    // The ranks by source row are not checked against these at each comparison.
    const auto forgetSourceRanks = [this] { m_sourceRanks.clear(); };
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, forgetSourceRanks);
    connect(this, &QSortFilterProxyModel::sortCaseSensitivityChanged, this, forgetSourceRanks);
    connect(this, &QSortFilterProxyModel::sortLocaleAwareChanged, this, forgetSourceRanks);
}

QModelIndex AbstractSortFilterProxyModel::index(
    int row, int column, const QModelIndex &parent) const
{
    if (!parent.isValid() && m_topLevelPointer && row >= 0 && column >= 0
        && row < m_topLevelRows && column < m_topLevelColumns)
        return createIndex(row, column, m_topLevelPointer);
    const QModelIndex index = QSortFilterProxyModel::index(row, column, parent);
    if (!parent.isValid() && index.isValid() && m_changesUnderWay == 0) {
        m_topLevelPointer = index.internalPointer();
        m_topLevelRows = QSortFilterProxyModel::rowCount();
        m_topLevelColumns = QSortFilterProxyModel::columnCount();
    }
    return index;
}

AbstractSortFilterProxyModel::~AbstractSortFilterProxyModel() = default;

void AbstractSortFilterProxyModel::setEmptyKeysSortLast(bool last)
{
    if (last == m_emptyKeysLast)
        return;
    m_emptyKeysLast = last;
    m_ranks.clear();
    m_sourceRanks.clear();
    m_ranksRefused = false;
    m_unrankedComparisons = 0;
}

void AbstractSortFilterProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_topLevelPointer = nullptr;
    m_bottom = sourceModel ? bottomOf(sourceModel) : nullptr;
    m_sourceIsBottom = m_bottom == sourceModel;
    m_sourceIsFlat = isFlat(sourceModel);
    forgetSortKeys();
    // Connected before the base class connects, so stale keys are gone before it re-sorts.
    if (sourceModel) {
        const auto forgetMapping = [this] { forgetBottomRows(); };
        const auto forgetAll = [this] { forgetSortKeys(); };
        m_sourceConnections = {
            connect(sourceModel, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                    const QList<int> &roles) {
                    // A change that names its roles, the sort role not among them (a search's
                    // snippets of the rows it found), leaves every key as it was.
                    if (roles.isEmpty() || roles.contains(m_sortKeysRole))
                        forgetSortKeys(topLeft, bottomRight);
                    sourceDataChanging(topLeft, bottomRight);
                }),
        };
        for (auto signal : { &QAbstractItemModel::rowsAboutToBeInserted,
                 &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsAboutToBeRemoved,
                 &QAbstractItemModel::rowsRemoved }) {
            m_sourceConnections.append(connect(sourceModel, signal, this, forgetMapping));
        }
        for (auto signal : { &QAbstractItemModel::layoutAboutToBeChanged,
                 &QAbstractItemModel::layoutChanged }) {
            m_sourceConnections.append(connect(sourceModel, signal, this, forgetMapping));
        }
        m_sourceConnections.append(connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset,
            this, forgetMapping));
        m_sourceConnections.append(
            connect(sourceModel, &QAbstractItemModel::modelReset, this, forgetMapping));
        m_sourceConnections.append(
            connect(sourceModel, &QAbstractItemModel::rowsMoved, this, forgetMapping));
        // The base drops its mappings when the source's layout changed or it was reset, not
        // always telling its own views (a layout change of rows it does not show).
        const auto forgetTopLevel = [this] { m_topLevelPointer = nullptr; };
        m_sourceConnections.append(
            connect(sourceModel, &QAbstractItemModel::layoutChanged, this, forgetTopLevel));
        m_sourceConnections.append(
            connect(sourceModel, &QAbstractItemModel::modelReset, this, forgetTopLevel));

        // The kept keys follow the bottom model's rows. Its changes are taken before they
        // happen: by then the proxies in between have not passed them up, so no sort here can
        // meet keys that are out of step with the rows. (With no proxy in between, these
        // connections also come before the base class's.)
        QAbstractItemModel *bottom = m_bottom;
        m_sourceConnections.append(connect(bottom, &QAbstractItemModel::rowsAboutToBeInserted,
            this, &AbstractSortFilterProxyModel::bottomRowsAboutToBeInserted));
        m_sourceConnections.append(connect(bottom, &QAbstractItemModel::rowsAboutToBeRemoved,
            this, &AbstractSortFilterProxyModel::bottomRowsAboutToBeRemoved));
        m_sourceConnections.append(connect(bottom, &QAbstractItemModel::rowsAboutToBeMoved, this,
            forgetAll));
        m_sourceConnections.append(connect(bottom, &QAbstractItemModel::layoutAboutToBeChanged,
            this, forgetAll));
        m_sourceConnections.append(connect(bottom, &QAbstractItemModel::modelAboutToBeReset, this,
            forgetAll));
        if (bottom != sourceModel) {
            // A bottom row that no proxy in between shows may change too.
            m_sourceConnections.append(connect(bottom, &QAbstractItemModel::dataChanged, this,
                &AbstractSortFilterProxyModel::forgetBottomSortKeys));
            for (auto signal : { &QAbstractItemModel::rowsInserted,
                     &QAbstractItemModel::rowsRemoved }) {
                m_sourceConnections.append(connect(bottom, signal, this, forgetMapping));
            }
        }
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

bool AbstractSortFilterProxyModel::lessThan(
    const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const
{
    // The proxy above orders the rows: a sort here keeps them as they are, at the cost of the
    // fewest comparisons a sort makes.
    if (m_rowsOrderedAbove)
        return false;
    return keyLessThan(sourceLeft, sourceRight);
}

void AbstractSortFilterProxyModel::useSortKeysOf(const QModelIndex &sourceIndex) const
{
    const Qt::CaseSensitivity cs = sortCaseSensitivity();
    const bool localeAware = isSortLocaleAware();
    if (sourceIndex.column() != m_sortKeysColumn || sortRole() != m_sortKeysRole) {
        // The source rows' bottom rows stay: they are the same for every column.
        std::vector<int> bottomRows = std::move(m_bottomRows);
        const qsizetype unmappedLookups = m_unmappedLookups;
        forgetSortKeys();
        m_bottomRows = std::move(bottomRows);
        m_unmappedLookups = unmappedLookups;
        m_sortKeysColumn = sourceIndex.column();
        m_sortKeysRole = sortRole();
        m_bottomColumn = mapToBottom(sourceIndex).column();
    }
    if (cs != m_ranksCaseSensitivity || localeAware != m_ranksLocaleAware) {
        m_ranks.clear();
        m_sourceRanks.clear();
        m_ranksRefused = false;
        m_ranksCaseSensitivity = cs;
        m_ranksLocaleAware = localeAware;
    }
}

void AbstractSortFilterProxyModel::setRowsOrderedAbove(bool above)
{
    if (above == m_rowsOrderedAbove)
        return;
    m_rowsOrderedAbove = above;
    // The rows are in the order they came in, which no sort of the same column would change.
    if (!above && !ordersRowsItself() && sortColumn() >= 0 && sourceModel())
        invalidate();
}

std::vector<int> AbstractSortFilterProxyModel::rowRanks(int column)
{
    const int rows = rowCount();
    std::vector<int> ranks(size_t(std::max(rows, 0)), -1);
    if (rows <= 0 || !m_bottom || !m_sourceIsFlat)
        return ranks;
    const QModelIndex first = mapToSource(index(0, column));
    if (!first.isValid())
        return ranks;
    useSortKeysOf(first);
    // Ranked here only where the document table has them at hand; otherwise the rows are
    // compared key by key, as a sort here would, until those comparisons have paid for
    // ranking.
    if (m_ranks.empty() && !m_ranksRefused && hasRanksAtHand())
        rankAllRows();
    if (m_ranks.empty())
        return ranks;
    const int sourceRows = sourceModel()->rowCount();
    if (m_sourceRanks.size() != size_t(sourceRows))
        rankSourceRows();
    const bool bySource = m_sourceRanks.size() == size_t(sourceRows);
    for (int row = 0; row < rows; ++row) {
        const int sourceRow = mapToSource(index(row, column)).row();
        if (sourceRow < 0)
            continue;
        if (bySource) {
            ranks[size_t(row)] = m_sourceRanks[size_t(sourceRow)];
            continue;
        }
        const int bottom = bottomRow(sourceRow);
        if (bottom >= 0 && size_t(bottom) < m_ranks.size())
            ranks[size_t(row)] = m_ranks[size_t(bottom)];
    }
    return ranks;
}

bool AbstractSortFilterProxyModel::makesRanksLater(
    int column, const std::function<void()> &ready)
{
    // Fewer rows are compared key by key in a moment.
    constexpr int FewRows = 4096;
    if (!m_bottom || !m_sourceIsFlat || rowCount() < FewRows || !isSortLocaleAware()
        || sortRole() != DocumentsModel::SortRole)
        return false;
    auto *documents = qobject_cast<DocumentsModel *>(m_bottom.data());
    if (!documents)
        return false;
    const int bottomColumn = mapToBottom(mapToSource(index(0, column))).column();
    if (bottomColumn < 0 || documents->sortKeyRanks(bottomColumn)
        || !documents->sortKeysComeFromWorkers(bottomColumn))
        return false;
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(documents, &DocumentsModel::sortKeysReady, this,
        [connection, bottomColumn, ready](int readyColumn) {
            if (readyColumn != bottomColumn)
                return;
            const std::function<void()> call = ready;
            disconnect(*connection);
            call();
        });
    documents->prepareSortKeys(bottomColumn);
    return true;
}

bool AbstractSortFilterProxyModel::rowLessThan(int column, int left, int right)
{
    return keyLessThan(mapToSource(index(left, column)), mapToSource(index(right, column)));
}

bool AbstractSortFilterProxyModel::keyLessThan(
    const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const
{
    // A sort of many rows of a flat source compares two numbers by source row: with a hundred
    // thousand rows, all else a comparison would ask is most of the sort's time.
    if (m_sourceIsFlat && sourceLeft.column() == m_sortKeysColumn
        && sourceRight.column() == m_sortKeysColumn) {
        const size_t left = size_t(sourceLeft.row());
        const size_t right = size_t(sourceRight.row());
        if (left < m_sourceRanks.size() && right < m_sourceRanks.size())
            return m_sourceRanks[left] < m_sourceRanks[right];
    }
    if ((!m_sourceIsFlat && (sourceLeft.parent().isValid() || sourceRight.parent().isValid()))
        || sourceLeft.column() != sourceRight.column() || !m_bottom)
        return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);

    useSortKeysOf(sourceLeft);
    const Qt::CaseSensitivity cs = m_ranksCaseSensitivity;
    const bool localeAware = m_ranksLocaleAware;

    const int leftRow = bottomRow(sourceLeft.row());
    const int rightRow = bottomRow(sourceRight.row());
    if (leftRow < 0 || rightRow < 0)
        return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
    const size_t left = size_t(leftRow);
    const size_t right = size_t(rightRow);
    if (left < m_ranks.size() && right < m_ranks.size()) {
        const int leftRank = m_ranks[left];
        const int rightRank = m_ranks[right];
        if (leftRank >= 0 && rightRank >= 0) {
            if (m_sourceIsFlat && ++m_rankedComparisons > sourceModel()->rowCount())
                rankSourceRows();
            return leftRank < rightRank;
        }
    }
    // Ranking costs about one sort of all bottom rows: worth it once sorts have compared as
    // many pairs as there are such rows, and again once changed rows have been compared that
    // often. A small filtered part of a large model is compared key by key, unless the document
    // table has the ranks at hand (looked for once, at the first comparison without ranks).
    if (!m_ranksRefused
        && (++m_unrankedComparisons > m_bottom->rowCount()
            || (m_unrankedComparisons == 1 && m_ranks.empty() && hasRanksAtHand()))) {
        rankAllRows();
        if (left < m_ranks.size() && right < m_ranks.size())
            return m_ranks[left] < m_ranks[right];
    }
    // A few changed rows among ranked ones take their ranks far sooner, at a small cost.
    if (!m_ranksRefused && m_unrankedComparisons == FewUnrankedComparisons && rankFewUnranked()
        && left < m_ranks.size() && right < m_ranks.size())
        return m_ranks[left] < m_ranks[right];
    // Both keys read before either is used: reading one may make room for the other.
    bottomSortKey(std::max(leftRow, rightRow));
    const QVariant &leftKey = bottomSortKey(leftRow);
    const QVariant &rightKey = bottomSortKey(rightRow);
    if (m_emptyKeysLast) {
        if (isEmptyKey(leftKey))
            return false;
        if (isEmptyKey(rightKey))
            return true;
    }
    return isVariantLessThan(leftKey, rightKey, cs, localeAware);
}

const QVariant &AbstractSortFilterProxyModel::sortKey(const QModelIndex &sourceIndex) const
{
    const int row = bottomRow(sourceIndex.row());
    if (row < 0 || sourceIndex.column() != m_sortKeysColumn) {
        static const QVariant none;
        return none;
    }
    return bottomSortKey(row);
}

const QVariant &AbstractSortFilterProxyModel::bottomSortKey(int bottomRow) const
{
    const size_t row = size_t(bottomRow);
    if (row >= m_sortKeys.size())
        m_sortKeys.resize(std::max(row + 1, size_t(m_bottom->rowCount())));
    std::optional<QVariant> &key = m_sortKeys[row];
    if (!key)
        key = m_bottom->index(bottomRow, m_bottomColumn).data(m_sortKeysRole);
    return *key;
}

int AbstractSortFilterProxyModel::bottomRow(int sourceRow) const
{
    if (m_sourceIsBottom)
        return sourceRow;
    if (size_t(sourceRow) < m_bottomRows.size())
        return m_bottomRows[size_t(sourceRow)];
    // A few lookups (a row coming in sorted) go through the chain; a sort of many rows maps
    // them all once.
    QAbstractItemModel *source = sourceModel();
    const int rows = source->rowCount();
    if (++m_unmappedLookups <= std::max(rows / 8, 64))
        return mapToBottom(source->index(sourceRow, 0)).row();
    m_bottomRows.resize(size_t(rows));
    for (int row = 0; row < rows; ++row)
        m_bottomRows[size_t(row)] = mapToBottom(source->index(row, 0)).row();
    return size_t(sourceRow) < m_bottomRows.size() ? m_bottomRows[size_t(sourceRow)] : -1;
}

void AbstractSortFilterProxyModel::rankSourceRows() const
{
    m_rankedComparisons = 0;
    const int rows = sourceModel()->rowCount();
    std::vector<int> ranks(size_t(rows), -1);
    for (int row = 0; row < rows; ++row) {
        const int bottom = bottomRow(row);
        // A row whose key changed since the ranks were made: compared key by key for now.
        if (bottom < 0 || size_t(bottom) >= m_ranks.size() || m_ranks[size_t(bottom)] < 0)
            return;
        ranks[size_t(row)] = m_ranks[size_t(bottom)];
    }
    m_sourceRanks = std::move(ranks);
}

bool AbstractSortFilterProxyModel::isEmptySortKey(const QVariant &key)
{
    return isEmptyKey(key);
}

std::vector<int> AbstractSortFilterProxyModel::keyRanks(
    const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool localeAware)
{
    return ranksOf(keys, cs, localeAware, false);
}

std::vector<int> AbstractSortFilterProxyModel::keyRanksOnPool(
    const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool localeAware)
{
    return ranksOf(keys, cs, localeAware, true);
}

std::vector<int> AbstractSortFilterProxyModel::ranksOf(
    const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs, bool localeAware,
    bool onPool)
{
    int keyType = QMetaType::UnknownType;
    for (const QVariant *key : keys) {
        if (!key->isValid())
            continue;
        if (keyType == QMetaType::UnknownType)
            keyType = key->typeId();
        // Mixed kinds may leave pairs unordered.
        if (key->typeId() != keyType || !isTotallyOrdered(keyType))
            return {};
    }
    if (keyType == QMetaType::QString && !localeAware)
        return textRanks(keys, cs, onPool);
    if (keyType == QMetaType::QString) {
        // The C locale's collation is the order of the code units.
        if (collator().locale().language() == QLocale::C)
            return textRanks(keys, Qt::CaseSensitive, onPool);
        return localeTextRanks(keys, onPool);
    }
    return denseRanks(
        keys,
        [cs, localeAware](const QVariant &left, const QVariant &right) {
            return isVariantLessThan(left, right, cs, localeAware);
        },
        onPool);
}

bool AbstractSortFilterProxyModel::hasRanksAtHand() const
{
    if (!m_ranksLocaleAware || m_sortKeysRole != DocumentsModel::SortRole)
        return false;
    const auto *documents = qobject_cast<const DocumentsModel *>(m_bottom.data());
    return documents && documents->sortKeyRanks(m_bottomColumn)
        && documents->emptySortKeys(m_bottomColumn);
}

bool AbstractSortFilterProxyModel::rankFewUnranked() const
{
    const int rows = m_bottom->rowCount();
    if (m_ranksRefused || rows <= 0 || m_ranks.size() != size_t(rows))
        return false;
    std::vector<int> unranked;
    int most = -1;
    for (int row = 0; row < rows; ++row) {
        const int rank = m_ranks[size_t(row)];
        if (rank < 0)
            unranked.push_back(row);
        most = std::max(most, rank);
    }
    if (unranked.empty() || most < 0 || unranked.size() * 8 > size_t(rows))
        return false;
    // Sized first: the keys read below stay where they are.
    if (m_sortKeys.size() < size_t(rows))
        m_sortKeys.resize(size_t(rows));
    // A bottom row of each rank that some row has, in the ranks' order.
    std::vector<int> ofRank(size_t(most) + 1, -1);
    for (int row = 0; row < rows; ++row) {
        if (const int rank = m_ranks[size_t(row)]; rank >= 0)
            ofRank[size_t(rank)] = row;
    }
    std::vector<int> ranked;
    for (int rank = 0; rank <= most; ++rank) {
        if (ofRank[size_t(rank)] >= 0)
            ranked.push_back(rank);
    }
    const int keyType = bottomSortKey(ofRank[size_t(ranked.front())]).typeId();
    const auto before = [this](const QVariant &left, const QVariant &right) {
        if (m_emptyKeysLast) {
            if (isEmptyKey(left))
                return false;
            if (isEmptyKey(right))
                return true;
        }
        return isVariantLessThan(left, right, m_ranksCaseSensitivity, m_ranksLocaleAware);
    };
    // Each unranked row takes the rank of the keys its key equals, or a new rank before the
    // first rank whose keys go after it.
    struct Coming
    {
        qsizetype place;
        int row;
    };
    std::vector<Coming> coming;
    for (const int row : unranked) {
        const QVariant key = bottomSortKey(row);
        if (key.isValid() && (key.typeId() != keyType || !isTotallyOrdered(keyType)))
            return false;
        const auto place = std::partition_point(ranked.cbegin(), ranked.cend(),
            [&](int rank) { return before(bottomSortKey(ofRank[size_t(rank)]), key); });
        if (place != ranked.cend() && !before(key, bottomSortKey(ofRank[size_t(*place)])))
            m_ranks[size_t(row)] = *place;
        else
            coming.push_back({ qsizetype(place - ranked.cbegin()), row });
    }
    if (!coming.empty()) {
        // The new keys in their order at each place, equal ones sharing a rank; every rank
        // numbered again around them.
        std::stable_sort(
            coming.begin(), coming.end(), [&](const Coming &left, const Coming &right) {
                if (left.place != right.place)
                    return left.place < right.place;
                return before(bottomSortKey(left.row), bottomSortKey(right.row));
            });
        std::vector<int> renumbered(size_t(most) + 1, -1);
        int next = 0;
        size_t nextComing = 0;
        for (qsizetype place = 0; place <= qsizetype(ranked.size()); ++place) {
            int previous = -1;
            for (; nextComing < coming.size() && coming[nextComing].place == place; ++nextComing) {
                const int row = coming[nextComing].row;
                if (previous < 0 || before(bottomSortKey(previous), bottomSortKey(row)))
                    ++next;
                m_ranks[size_t(row)] = -2 - (next - 1);
                previous = row;
            }
            if (place < qsizetype(ranked.size()))
                renumbered[size_t(ranked[size_t(place)])] = next++;
        }
        for (int &rank : m_ranks)
            rank = rank >= 0 ? renumbered[size_t(rank)] : -2 - rank;
    }
    m_sourceRanks.clear();
    m_rankedComparisons = 0;
    m_unrankedComparisons = 0;
    return true;
}

void AbstractSortFilterProxyModel::rankAllRows() const
{
    // A few rows whose keys changed since the ranks were made take their places among the
    // others: ranking every row again, at each few hundred changed rows, was a stand-still of
    // its own in a long list.
    if (rankFewUnranked())
        return;
    m_unrankedComparisons = 0;
    m_ranks.clear();
    m_sourceRanks.clear();
    const int rows = m_bottom->rowCount();
    // The document table ranks a column's keys with them on workers, in a locale-aware sort's
    // order, which for anything but texts is every sort's. A locale-aware sort takes those
    // ranks without reading a key: reading a hundred thousand keys, each a copy of a value far
    // from the last, was a tenth of the first sort of the whole library.
    const auto *documents = qobject_cast<const DocumentsModel *>(m_bottom.data());
    const bool fromDocuments = documents && m_sortKeysRole == DocumentsModel::SortRole;
    if (fromDocuments && m_ranksLocaleAware) {
        const std::vector<int> *made = documents->sortKeyRanks(m_bottomColumn);
        const std::vector<char> *empty = documents->emptySortKeys(m_bottomColumn);
        if (made && empty && made->size() == size_t(rows) && empty->size() == size_t(rows)) {
            m_ranks = *made;
            if (m_emptyKeysLast)
                rankEmptyKeysLast([empty](int row) { return (*empty)[size_t(row)] != 0; });
            return;
        }
    }
    // Sized first: the key pointers below must stay valid.
    if (m_sortKeys.size() < size_t(rows))
        m_sortKeys.resize(size_t(rows));
    std::vector<const QVariant *> keys(size_t(rows), nullptr);
    int keyType = QMetaType::UnknownType;
    for (int row = 0; row < rows; ++row) {
        const QVariant &key = bottomSortKey(row);
        keys[size_t(row)] = &key;
        if (!key.isValid())
            continue;
        if (keyType == QMetaType::UnknownType)
            keyType = key.typeId();
        // Mixed kinds may leave pairs unordered: such a column is always compared key by key.
        if (key.typeId() != keyType || !isTotallyOrdered(keyType)) {
            m_ranksRefused = true;
            return;
        }
    }

    if (fromDocuments && keyType != QMetaType::QString) {
        if (const std::vector<int> *made = documents->sortKeyRanks(m_bottomColumn);
            made && made->size() == size_t(rows))
            m_ranks = *made;
    }
    if (m_ranks.empty())
        m_ranks = keyRanks(keys, m_ranksCaseSensitivity, m_ranksLocaleAware);
    if (m_emptyKeysLast)
        rankEmptyKeysLast([&keys](int row) { return isEmptyKey(*keys[size_t(row)]); });
}

void AbstractSortFilterProxyModel::rankEmptyKeysLast(const std::function<bool(int)> &isEmpty) const
{
    // One place after every other key, shared by all empty keys.
    const int rows = int(m_ranks.size());
    int last = -1;
    for (int row = 0; row < rows; ++row) {
        if (!isEmpty(row))
            last = std::max(last, m_ranks[size_t(row)]);
    }
    for (int row = 0; row < rows; ++row) {
        if (isEmpty(row))
            m_ranks[size_t(row)] = last + 1;
    }
}

void AbstractSortFilterProxyModel::forgetSortKeys() const
{
    m_sortKeys.clear();
    m_ranks.clear();
    m_sourceRanks.clear();
    m_ranksRefused = false;
    m_unrankedComparisons = 0;
    forgetBottomRows();
}

void AbstractSortFilterProxyModel::forgetBottomRows() const
{
    m_bottomRows.clear();
    m_sourceRanks.clear();
    m_rankedComparisons = 0;
    m_unmappedLookups = 0;
}

void AbstractSortFilterProxyModel::forgetSortKeys(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    if (m_sourceIsBottom) {
        forgetBottomSortKeys(topLeft, bottomRight);
        return;
    }
    // Before the base class re-sorts the changed rows: their keys must be read again.
    m_sourceRanks.clear();
    const std::vector<int> *named = bottomRowsChangedInReport();
    for (int row = std::max(topLeft.row(), 0); row <= bottomRight.row(); ++row) {
        const int bottom = bottomRow(row);
        if (bottom < 0 || (named && !std::binary_search(named->cbegin(), named->cend(), bottom)))
            continue;
        if (named && keepsSortKey(size_t(bottom)))
            continue;
        if (size_t(bottom) < m_sortKeys.size())
            m_sortKeys[size_t(bottom)].reset();
        if (size_t(bottom) < m_ranks.size())
            m_ranks[size_t(bottom)] = -1;
    }
    m_ranksRefused = false;
}

bool AbstractSortFilterProxyModel::keepsSortKey(size_t bottomRow) const
{
    // A bulk change of another field (documents put into the Trash or taken out of it) leaves
    // the rows' keys as they were: their ranks stand, and the next sort orders every row in one
    // pass instead of comparing the changed ones key by key and ranking all rows again.
    if (bottomRow >= m_sortKeys.size() || !m_sortKeys[bottomRow] || bottomRow >= m_ranks.size()
        || m_ranks[bottomRow] < 0 || m_bottomColumn < 0 || !m_bottom)
        return false;
    const QVariant key = m_bottom->index(int(bottomRow), m_bottomColumn).data(m_sortKeysRole);
    return key.typeId() == m_sortKeys[bottomRow]->typeId() && key == *m_sortKeys[bottomRow];
}

const std::vector<int> *AbstractSortFilterProxyModel::bottomRowsChangedInReport() const
{
    const auto *documents = qobject_cast<const DocumentsModel *>(m_bottom.data());
    return documents ? documents->rowsChangedInReport() : nullptr;
}

void AbstractSortFilterProxyModel::forgetBottomSortKeys(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    const size_t first = size_t(std::max(topLeft.row(), 0));
    const size_t end = size_t(std::max(bottomRight.row() + 1, 0));
    m_sourceRanks.clear();
    if (const std::vector<int> *named = bottomRowsChangedInReport()) {
        for (const int row : *named) {
            if (row < 0 || size_t(row) < first || size_t(row) >= end || keepsSortKey(size_t(row)))
                continue;
            if (size_t(row) < m_sortKeys.size())
                m_sortKeys[size_t(row)].reset();
            if (size_t(row) < m_ranks.size())
                m_ranks[size_t(row)] = -1;
        }
    } else {
        for (size_t row = first; row < std::min(end, m_sortKeys.size()); ++row)
            m_sortKeys[row].reset();
        for (size_t row = first; row < std::min(end, m_ranks.size()); ++row)
            m_ranks[row] = -1;
    }
    // A changed key may now mix kinds or no longer do so.
    m_ranksRefused = false;
}

void AbstractSortFilterProxyModel::bottomRowsAboutToBeInserted(
    const QModelIndex &parent, int first, int last)
{
    forgetBottomRows();
    if (parent.isValid() || first < 0 || last < first)
        return;
    const size_t at = size_t(first);
    const size_t count = size_t(last - first + 1);
    // The keys past the end are not made yet: rows that come at the end, which is how a library
    // is listed, take no place until a key is asked for (40 bytes a row and proxy, with the
    // spare room of a list grown by inserts, when none was ever asked for).
    if (at < m_sortKeys.size())
        m_sortKeys.insert(m_sortKeys.begin() + qsizetype(at), count, std::nullopt);
    if (at <= m_ranks.size())
        m_ranks.insert(m_ranks.begin() + qsizetype(at), count, -1);
    m_ranksRefused = false;
}

void AbstractSortFilterProxyModel::bottomRowsAboutToBeRemoved(
    const QModelIndex &parent, int first, int last)
{
    forgetBottomRows();
    if (parent.isValid() || first < 0 || last < first)
        return;
    const auto eraseRows = [first, last](auto &rows) {
        if (size_t(first) >= rows.size())
            return;
        const size_t end = std::min(size_t(last) + 1, rows.size());
        rows.erase(rows.begin() + first, rows.begin() + qsizetype(end));
    };
    eraseRows(m_sortKeys);
    eraseRows(m_ranks);
}
