/*
 * Both the filter and the sort read the Filter entry behind each source row; a row without one is
 * kept and compared by its source row alone. lessThan works in stages, each reached only when the
 * one before ties: access key for two shared groups, then the rank of the kind, then the label
 * through a collator built once at construction. The extra refresh signal of a FiltersModel source
 * is connected by hand, so that connection has to move whenever the source model is replaced.
 */
#include "FolderSortModel.h"

#include "FiltersModel.h"

#include <data/records/Filter.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SpacerEntry.h>

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sort names in display order; an entry carries the first part of its object name and, when
// there is one, the part after the first ':'.
const QStringList &rankedNames()
{
    // Position alone sets the rank: inserting an entry shifts all those after it. kindRank looks
    // up "Literature Search" and "All Documents" by this exact spelling, and without a match those
    // entries would fall to rank 0.
    static const QStringList names {
        u"ServicesFilter"_s,
        u"QuickstartFilter"_s,
        u"WhatsNew"_s,
        u"Literature Search"_s,
        u"RecommendationsFilter"_s,
        u"All Documents"_s,
        u"RecentlyAddedFilter"_s,
        u"FavouritesFilter"_s,
        u"ImporterFilter"_s,
        u"LibraryGroup"_s,
        u"FilterCollection"_s,
        u"DeletedFilter"_s,
        u"UnconfirmedFilter"_s,
        u"MyPublicationsFilter"_s,
        u"UngroupedFilter"_s,
        u"DeduplicationFilter"_s,
        u"Folder"_s,
        u"SharedGroup"_s,
        u"TemplateFilter"_s,
    };
    return names;
}

int rankOfName(const QString &name)
{
    // indexOf gives -1 for an unknown name, which becomes 0; "ServicesFilter" at index 0 becomes 1
    // and "Folder" 17.
    return int(rankedNames().indexOf(name)) + 1;
}

} // namespace

FolderSortModel::FolderSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_collator(labelCollator())
{
}

QCollator FolderSortModel::labelCollator()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool FolderSortModel::labelBefore(
    const QCollator &collator, const QString &left, const QString &right)
{
    // Each comparison runs only when the one before finds no difference. "beta" and "Beta" pass
    // the first two as equal, and the last puts "Beta" first by its character code, so only
    // identical labels tie.
    if (const int order = collator.compare(left, right))
        return order < 0;
    if (const int order = QString::compare(left, right, Qt::CaseInsensitive))
        return order < 0;
    return left < right;
}

void FolderSortModel::setSourceModel(QAbstractItemModel *model)
{
    // Has to come before the base call, while sourceModel() still returns the model being
    // replaced. Setting the same model again leaves one connection, not two.
    if (auto *previous = qobject_cast<FiltersModel *>(sourceModel()))
        disconnect(previous, &FiltersModel::extraDataChanged, this,
            &FolderSortModel::sourceExtraDataChanged);
    if (auto *filters = qobject_cast<FiltersModel *>(model))
        connect(filters, &FiltersModel::extraDataChanged, this,
            &FolderSortModel::sourceExtraDataChanged);
    QSortFilterProxyModel::setSourceModel(model);
}

int FolderSortModel::sharedGroupSortKey(const SharedGroup *group) const
{
    // Tested first, so a group that is both private and read-only gets 1.
    if (group->isPrivate())
        return 1;
    return group->isReadOnly() ? 3 : 2;
}

int FolderSortModel::kindRank(const Filter *filter)
{
    if (!filter)
        return 0;
    // These two carry a translated label in their names; they keep their place in every
    // language.
    if (const auto *library = qobject_cast<const LibraryGroup *>(filter->parentFilter());
        library && library->allDocumentsFilter() == filter)
        return rankOfName(u"All Documents"_s);
    if (qobject_cast<const CatalogSearchGroup *>(filter))
        return rankOfName(u"Literature Search"_s);

    // The part after ':' is a label. It ranks only entries whose kind has no rank of its own,
    // so that a folder or group the user names "All Documents" stays among its kind.
    const QStringList parts = filter->objectName().split(u':');
    // split gives at least one part even for an empty name, so at(0) is valid. "Folder:All
    // Documents" ranks 17 as a folder, not 6.
    const int rank = rankOfName(parts.at(0));
    if (rank == 0 && parts.size() >= 2)
        return rankOfName(parts.at(1));
    return rank;
}

bool FolderSortModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const Filter *entry = index.data(FiltersModel::FilterRole).value<Filter *>();
    if (!entry)
        return true;
    if (entry->isOmitted())
        return false;
    // A heading without documents of its own goes with the last of its entries.
    const QList<Filter *> children = entry->childFilters();
    // The isEmpty test is needed because all_of is true for an empty list: without it an entry
    // with count -1 and no children would be hidden.
    return entry->count() != -1 || children.isEmpty()
        || !std::all_of(children.cbegin(), children.cend(),
            [](const Filter *child) { return child->isOmitted(); });
}

bool FolderSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Filter *leftEntry = FiltersModel::filter(left);
    const Filter *rightEntry = FiltersModel::filter(right);
    if (!leftEntry || !rightEntry || qobject_cast<const SpacerEntry *>(leftEntry)
        || qobject_cast<const SpacerEntry *>(rightEntry))
        return left.row() < right.row();

    const auto *leftGroup = qobject_cast<const SharedGroup *>(leftEntry);
    const auto *rightGroup = qobject_cast<const SharedGroup *>(rightEntry);
    if (leftGroup && rightGroup) {
        const int leftKey = sharedGroupSortKey(leftGroup);
        const int rightKey = sharedGroupSortKey(rightGroup);
        if (leftKey != rightKey)
            return leftKey < rightKey;
    }

    const int leftRank = kindRank(leftEntry);
    const int rightRank = kindRank(rightEntry);
    if (leftRank != rightRank) {
        // As a plain number 0 would sort first. Here 17 against 0 gives true and 0 against 17
        // false, which puts unranked kinds last.
        if (leftRank == 0 || rightRank == 0)
            return rightRank == 0;
        return leftRank < rightRank;
    }
    return labelBefore(m_collator, leftEntry->data(Qt::DisplayRole).toString(),
        rightEntry->data(Qt::DisplayRole).toString());
}

void FolderSortModel::sourceExtraDataChanged(const QModelIndex &index)
{
    const QModelIndex proxyIndex = mapFromSource(index);
    // A row the filter hides has no proxy index, so its change is not passed on.
    if (proxyIndex.isValid())
        Q_EMIT dataChanged(proxyIndex, proxyIndex);
}
