/*
 * Orders the rows of a FiltersModel for display and leaves out the omitted ones. lessThan()
 * compares in steps: source order when a spacer or a row without entry is involved, access for two
 * shared groups, then the rank of the kind, and at last the label without regard to case. Ranks
 * come from the position in rankedKinds, so moving a name there moves its rows.
 */
#include "FolderSortModel.h"

#include "Filter.h"
#include "FiltersModel.h"
#include "NoOpFilter.h"
#include "SharedGroup.h"
#include "SpacerEntry.h"

#include <QMetaObject>

#include <cstring>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Kinds in display order. An entry's kind is its most derived class found here, so the order
// holds whatever language the labels are in.
constexpr const char *rankedKinds[] = {
    "ServicesFilter",
    "QuickstartFilter",
    "WhatsNew",
    "CatalogSearchGroup",
    "RecommendationsFilter",
    "AllDocuments",
    "RecentlyAddedFilter",
    "FavouritesFilter",
    "ImporterFilter",
    "LibraryGroup",
    "FilterCollection",
    "DeletedFilter",
    "UnconfirmedFilter",
    "MyPublicationsFilter",
    "UngroupedFilter",
    "DeduplicationFilter",
    "Folder",
    "SharedGroup",
    "TemplateFilter",
};

// Ranks start at 1, which leaves 0 for a kind that is not listed: "ServicesFilter" gives 1 and
// "TemplateFilter" 19. strcmp() is needed because equal class names may lie at different
// addresses.
int rankOfKind(const char *kind)
{
    for (std::size_t i = 0; i < std::size(rankedKinds); ++i) {
        if (std::strcmp(rankedKinds[i], kind) == 0)
            return int(i) + 1;
    }
    return 0;
}

} // namespace

FolderSortModel::FolderSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FolderSortModel::setSourceModel(QAbstractItemModel *model)
{
    // sourceModel() still returns the old model here, as the base class switches only in the last
    // line. Kept connected, the old model would go on sending indexes that do not belong to the
    // new one.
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
    // Private is tested first, so a private group gets 1 even when it is read-only.
    if (group->isPrivate())
        return 1;
    return group->isReadOnly() ? 3 : 2;
}

int FolderSortModel::kindRank(const Filter *filter)
{
    if (!filter)
        return 0;
    // A web page and the pass-through row are told apart by their place, not their class.
    if (filter->objectName() == u"WhatsNew"_s)
        return rankOfKind("WhatsNew");
    if (qobject_cast<const NoOpFilter *>(filter)) {
        const Filter *parent = filter->parentFilter();
        return parent && parent->inherits("Group") ? rankOfKind("AllDocuments") : 0;
    }
    // Climbs from the most derived class until a listed name turns up, so an unlisted subclass of
    // Folder sorts with the folders.
    for (const QMetaObject *meta = filter->metaObject(); meta; meta = meta->superClass()) {
        if (const int rank = rankOfKind(meta->className()))
            return rank;
    }
    return 0;
}

bool FolderSortModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const Filter *entry = index.data(FiltersModel::FilterRole).value<Filter *>();
    // A row without an entry stays visible.
    return !entry || !entry->isOmitted();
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
        // Groups with equal keys go on to the rank and the label.
        if (leftKey != rightKey)
            return leftKey < rightKey;
    }

    const int leftRank = kindRank(leftEntry);
    const int rightRank = kindRank(rightEntry);
    if (leftRank != rightRank) {
        // Rank 0 goes last: with left 5 and right 0 the left row is less, with left 0 and right 5
        // it is not.
        if (leftRank == 0 || rightRank == 0)
            return rightRank == 0;
        return leftRank < rightRank;
    }
    return QString::compare(leftEntry->data(Qt::DisplayRole).toString(),
               rightEntry->data(Qt::DisplayRole).toString(), Qt::CaseInsensitive)
        < 0;
}

void FolderSortModel::sourceExtraDataChanged(const QModelIndex &index)
{
    const QModelIndex proxyIndex = mapFromSource(index);
    // A row that is filtered out has no proxy index, and there is nothing to repaint.
    if (proxyIndex.isValid())
        Q_EMIT dataChanged(proxyIndex, proxyIndex);
}
