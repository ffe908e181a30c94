/*
 * Sorts top-level rows by comparing remembered sort keys instead of asking the source model on
 * each comparison. lessThan() fetches both keys through sortKey(), which fills a table indexed by
 * source row on demand, and isVariantLessThan() orders them. The source's change signals empty the
 * table or single rows of it. Case sensitivity and locale awareness are applied while comparing,
 * so changing them leaves the keys valid.
 */
#include "AbstractSortFilterProxyModel.h"

namespace {

// The order QSortFilterProxyModel gives: an invalid value sorts after every valid one.
bool isVariantLessThan(
    const QVariant &left, const QVariant &right, Qt::CaseSensitivity cs, bool localeAware)
{
    // Tested first so that two invalid values compare as equal; answering true both ways round
    // would break the strict order sorting needs.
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

} // namespace

AbstractSortFilterProxyModel::AbstractSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

AbstractSortFilterProxyModel::~AbstractSortFilterProxyModel() = default;

void AbstractSortFilterProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    // A former source that lives on must not clear keys that belong to the new one.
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
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, forgetAll),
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
    // Keys are stored by row number alone, so a child row would collide with the top-level row of
    // the same number. Two different columns would make the second sortKey() call clear the table
    // while the first reference is still in use.
    if (sourceLeft.parent().isValid() || sourceRight.parent().isValid()
        || sourceLeft.column() != sourceRight.column())
        return QSortFilterProxyModel::lessThan(sourceLeft, sourceRight);
    return isVariantLessThan(
        sortKey(sourceLeft), sortKey(sourceRight), sortCaseSensitivity(), isSortLocaleAware());
}

const QVariant &AbstractSortFilterProxyModel::sortKey(const QModelIndex &sourceIndex) const
{
    if (sourceIndex.column() != m_sortKeysColumn || sortRole() != m_sortKeysRole) {
        m_sortKeys.clear();
        m_sortKeysColumn = sourceIndex.column();
        m_sortKeysRole = sortRole();
    }
    const size_t row = size_t(sourceIndex.row());
    // Grown to the full row count at once: lessThan() holds two references into the vector, and a
    // resize for the second key would leave the first dangling.
    if (row >= m_sortKeys.size())
        m_sortKeys.resize(std::max(row + 1, size_t(sourceModel()->rowCount())));
    std::optional<QVariant> &key = m_sortKeys[row];
    // An empty optional means not asked yet; an invalid QVariant is a remembered answer.
    if (!key)
        key = sourceIndex.data(sortRole());
    return *key;
}

void AbstractSortFilterProxyModel::forgetSortKeys()
{
    m_sortKeys.clear();
}

void AbstractSortFilterProxyModel::forgetSortKeys(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    // Clipped to the keys held: with 10 keys and rows 3 to 20 changed, last is min(21, 10) = 10
    // and rows 3 to 9 are reset.
    const size_t last = std::min(size_t(bottomRight.row() + 1), m_sortKeys.size());
    for (size_t row = size_t(std::max(topLeft.row(), 0)); row < last; ++row)
        m_sortKeys[row].reset();
}
