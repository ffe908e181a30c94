/*
 * Finds the key behind a row by its name in column 0 and masks, locks or drops the row
 * accordingly. Reading, writing and flags go through key(), which maps to the source model first;
 * the row filter already has source indexes and calls keyOf() directly.
 */
#include "HiddenSettingsFilter.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

QVariant HiddenSettingsFilter::data(const QModelIndex &index, int role) const
{
    // EditRole is masked too, since an editor takes its initial text from it.
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)
        && Settings::isSecret(key(index)))
        return u"<redacted>"_s;
    return QSortFilterProxyModel::data(index, role);
}

// Refuses by itself, because code can call setData() without looking at the flags.
bool HiddenSettingsFilter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (Settings::isSecret(key(index)))
        return false;
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags HiddenSettingsFilter::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
    if (Settings::isSecret(key(index)))
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool HiddenSettingsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return keyOf(sourceModel()->index(sourceRow, 0, sourceParent))
        != Settings::General_IgnoreSslErrors;
}

Settings::Key HiddenSettingsFilter::key(const QModelIndex &index) const
{
    return keyOf(mapToSource(index.siblingAtColumn(0)));
}

Settings::Key HiddenSettingsFilter::keyOf(const QModelIndex &sourceIndex)
{
    bool ok = false;
    // A name that is no enumerator gives Settings::Key(-1).
    const int value = QMetaEnum::fromType<Settings::Key>().keyToValue(
        sourceIndex.data(Qt::DisplayRole).toString().toLatin1().constData(), &ok);
    return ok ? Settings::Key(value) : Settings::Key(-1);
}
