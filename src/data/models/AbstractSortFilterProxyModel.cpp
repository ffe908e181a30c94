#include "AbstractSortFilterProxyModel.h"

#include <algorithm>
#include <numeric>

namespace {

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
        if (localeAware) {
            if (cs == Qt::CaseInsensitive)
                return QString::localeAwareCompare(l.toLower(), r.toLower()) < 0;
            return QString::localeAwareCompare(l, r) < 0;
        }
        return l.compare(r, cs) < 0;
    }
    return QVariant::compare(left, right) == QPartialOrdering::Less;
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

// The place of each key in the order of all keys; equal keys share a place.
template <typename Less>
std::vector<int> denseRanks(const std::vector<const QVariant *> &keys, Less less)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: a comparison that is not a strict weak order must not run out of bounds.
    std::stable_sort(order.begin(), order.end(),
        [&keys, &less](int a, int b) { return less(*keys[size_t(a)], *keys[size_t(b)]); });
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
std::vector<int> textRanks(const std::vector<const QVariant *> &keys, Qt::CaseSensitivity cs)
{
    struct TextKey
    {
        quint64 prefix;
        QStringView text;
        int row;
        bool valid;
    };
    std::vector<TextKey> texts;
    texts.reserve(keys.size());
    for (size_t row = 0; row < keys.size(); ++row) {
        const QVariant &key = *keys[row];
        TextKey text { 0, {}, int(row), key.isValid() };
        if (text.valid) {
            text.text = *static_cast<const QString *>(key.constData());
            // Missing code units count as 0, below every present one, as a shorter text that
            // begins another sorts first; equal prefixes fall back to the whole texts.
            for (qsizetype i = 0; i < 4; ++i)
                text.prefix
                    = (text.prefix << 16) | (i < text.text.size() ? text.text[i].unicode() : 0);
        }
        texts.push_back(text);
    }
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
    std::stable_sort(texts.begin(), texts.end(), less);
    std::vector<int> ranks(keys.size(), -1);
    int rank = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && less(texts[i - 1], texts[i]))
            ++rank;
        ranks[size_t(texts[i].row)] = rank;
    }
    return ranks;
}

} // namespace

AbstractSortFilterProxyModel::AbstractSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

AbstractSortFilterProxyModel::~AbstractSortFilterProxyModel() = default;

void AbstractSortFilterProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    forgetSortKeys();
    // Connected before the base class connects, so stale keys are gone before it re-sorts.
    if (sourceModel) {
        const auto forgetAll = [this] { forgetSortKeys(); };
        m_sourceConnections = {
            connect(sourceModel, &QAbstractItemModel::dataChanged, this,
                qOverload<const QModelIndex &, const QModelIndex &>(
                    &AbstractSortFilterProxyModel::forgetSortKeys)),
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this,
                &AbstractSortFilterProxyModel::sourceRowsInserted),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this,
                &AbstractSortFilterProxyModel::sourceRowsRemoved),
            connect(sourceModel, &QAbstractItemModel::rowsMoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::layoutChanged, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::modelReset, this, forgetAll),
        };
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

bool AbstractSortFilterProxyModel::lessThan(
    const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const
{
    if (sourceLeft.parent().isValid() || sourceRight.parent().isValid()
        || sourceLeft.column() != sourceRight.column())
        return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);

    const Qt::CaseSensitivity cs = sortCaseSensitivity();
    const bool localeAware = isSortLocaleAware();
    if (sourceLeft.column() != m_sortKeysColumn || sortRole() != m_sortKeysRole) {
        forgetSortKeys();
        m_sortKeysColumn = sourceLeft.column();
        m_sortKeysRole = sortRole();
    }
    if (cs != m_ranksCaseSensitivity || localeAware != m_ranksLocaleAware) {
        m_ranks.clear();
        m_ranksRefused = false;
        m_ranksCaseSensitivity = cs;
        m_ranksLocaleAware = localeAware;
    }

    const size_t left = size_t(sourceLeft.row());
    const size_t right = size_t(sourceRight.row());
    if (left < m_ranks.size() && right < m_ranks.size()) {
        const int leftRank = m_ranks[left];
        const int rightRank = m_ranks[right];
        if (leftRank >= 0 && rightRank >= 0)
            return leftRank < rightRank;
    }
    // Ranking costs about one sort of all rows: worth it once a sort has compared as many
    // pairs as there are rows, and again once changed rows have been compared that often.
    if (!m_ranksRefused && ++m_unrankedComparisons > sourceModel()->rowCount()) {
        rankAllRows();
        if (left < m_ranks.size() && right < m_ranks.size())
            return m_ranks[left] < m_ranks[right];
    }
    return isVariantLessThan(sortKey(sourceLeft), sortKey(sourceRight), cs, localeAware);
}

const QVariant &AbstractSortFilterProxyModel::sortKey(const QModelIndex &sourceIndex) const
{
    const size_t row = size_t(sourceIndex.row());
    if (row >= m_sortKeys.size())
        m_sortKeys.resize(std::max(row + 1, size_t(sourceModel()->rowCount())));
    std::optional<QVariant> &key = m_sortKeys[row];
    if (!key)
        key = sourceIndex.data(m_sortKeysRole);
    return *key;
}

const QVariant &AbstractSortFilterProxyModel::sortKey(int sourceRow) const
{
    if (size_t(sourceRow) < m_sortKeys.size() && m_sortKeys[size_t(sourceRow)])
        return *m_sortKeys[size_t(sourceRow)];
    return sortKey(sourceModel()->index(sourceRow, m_sortKeysColumn));
}

void AbstractSortFilterProxyModel::rankAllRows() const
{
    m_unrankedComparisons = 0;
    m_ranks.clear();
    const int rows = sourceModel()->rowCount();
    // Sized first: the key pointers below must stay valid.
    if (m_sortKeys.size() < size_t(rows))
        m_sortKeys.resize(size_t(rows));
    std::vector<const QVariant *> keys(size_t(rows), nullptr);
    int keyType = QMetaType::UnknownType;
    for (int row = 0; row < rows; ++row) {
        const QVariant &key = sortKey(row);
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

    if (keyType == QMetaType::QString && !m_ranksLocaleAware) {
        m_ranks = textRanks(keys, m_ranksCaseSensitivity);
    } else {
        const Qt::CaseSensitivity cs = m_ranksCaseSensitivity;
        const bool localeAware = m_ranksLocaleAware;
        m_ranks = denseRanks(keys, [cs, localeAware](const QVariant &left, const QVariant &right) {
            return isVariantLessThan(left, right, cs, localeAware);
        });
    }
}

void AbstractSortFilterProxyModel::forgetSortKeys() const
{
    m_sortKeys.clear();
    m_ranks.clear();
    m_ranksRefused = false;
    m_unrankedComparisons = 0;
}

void AbstractSortFilterProxyModel::forgetSortKeys(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    const size_t first = size_t(std::max(topLeft.row(), 0));
    const size_t end = size_t(std::max(bottomRight.row() + 1, 0));
    for (size_t row = first; row < std::min(end, m_sortKeys.size()); ++row)
        m_sortKeys[row].reset();
    for (size_t row = first; row < std::min(end, m_ranks.size()); ++row)
        m_ranks[row] = -1;
    // A changed key may now mix kinds or no longer do so.
    m_ranksRefused = false;
}

void AbstractSortFilterProxyModel::sourceRowsInserted(
    const QModelIndex &parent, int first, int last)
{
    if (parent.isValid() || first < 0 || last < first)
        return;
    const size_t at = size_t(first);
    const size_t count = size_t(last - first + 1);
    if (at <= m_sortKeys.size())
        m_sortKeys.insert(m_sortKeys.begin() + qsizetype(at), count, std::nullopt);
    if (at <= m_ranks.size())
        m_ranks.insert(m_ranks.begin() + qsizetype(at), count, -1);
    m_ranksRefused = false;
}

void AbstractSortFilterProxyModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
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
