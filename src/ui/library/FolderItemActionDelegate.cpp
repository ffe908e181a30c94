/*
 * Lays out, paints and handles clicks on the parts of a sidebar row around its name. layoutActions
 * builds an ordered list of typed rectangles, paint draws one of them by its type, and
 * actionClicked turns a click on an interactive one into a signal. Beside this, a hash counts the
 * running work per entry: it decides which rows show a busy indicator, and the increment and
 * decrement calls use it to start and stop the one throbber that those rows share.
 */
#include "FolderItemActionDelegate.h"

#include "CountAction.h"
#include "FiltersView.h"

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/SpacerEntry.h>
#include <shared/Platform.h>
#include <shared/widgets/MacStyle.h>
#include <shared/widgets/StyledItemDelegate.h>
#include <shared/widgets/Throbber.h>

#include <QApplication>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr int BranchWidth = 11;
constexpr int TopLevelIndent = 10;

bool macLook()
{
    return Platform::stylingOperatingSystem() == Platform::Mac;
}

} // namespace

// A top-level index gives 0, its child 1 and its grandchild 2.
int itemLevel(const QModelIndex &index)
{
    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

FolderItemActionDelegate::FolderItemActionDelegate(QObject *parent)
    : ItemActionDelegate(parent)
    , m_throbber(new Throbber(this)) // owned by this delegate
{
}

void FolderItemActionDelegate::incrementActivityIndicator(Filter *filter)
{
    if (!filter)
        return;
    // Only the first entry to become busy starts the shared throbber.
    if (m_activityCounts.isEmpty())
        m_throbber->start();
    // Connected once per entry, when its count goes from none to 1; a connection for each piece of
    // work would call the slot repeatedly.
    if (!m_activityCounts.contains(filter))
        connect(filter, &Filter::removalRequested, this, &FolderItemActionDelegate::filterRemoved);
    ++m_activityCounts[filter];
    filter->update();
}

void FolderItemActionDelegate::decrementActivityIndicator(Filter *filter)
{
    if (!filter)
        return;
    auto it = m_activityCounts.find(filter);
    // At 2 the count drops to 1 and the entry stays busy; at 1 it drops to 0 and the entry leaves
    // the hash. An entry without a count is not given one, so an extra call cannot push it below
    // zero.
    if (it != m_activityCounts.end() && --it.value() < 1) {
        m_activityCounts.erase(it);
        disconnect(filter, nullptr, this, nullptr);
    }
    if (m_activityCounts.isEmpty())
        m_throbber->stop();
    filter->update();
}

void FolderItemActionDelegate::decrementAllActivityIndicators()
{
    // A copy of the keys, because decrementActivityIndicator erases from the hash during the loop.
    const QList<Filter *> active = m_activityCounts.keys();
    for (Filter *filter : active)
        decrementActivityIndicator(filter);
}

void FolderItemActionDelegate::disconnectFilter(Filter *filter)
{
    if (!filter)
        return;
    disconnect(filter, nullptr, this, nullptr);
    m_activityCounts.remove(filter);
}

// Runs when a busy entry asks to be removed, so that the hash keeps no pointer to it.
void FolderItemActionDelegate::filterRemoved()
{
    disconnectFilter(qobject_cast<Filter *>(sender()));
}

int FolderItemActionDelegate::activityCount(const Filter *filter) const
{
    return m_activityCounts.value(const_cast<Filter *>(filter), 0);
}

bool FolderItemActionDelegate::isAnimating() const
{
    return m_throbber->isActive();
}

// Gap and arrow together are 11 * level + 10 wide, so names on one level line up with or without
// an arrow. A top-level entry gets a gap of 10; a leaf on level 1 gets 21; an entry with children
// there gets a gap of 10 and an arrow of 11.
void FolderItemActionDelegate::addMacBranchIndicator(
    QList<ViewAction> *actions, const QModelIndex &index, const QRect &rect) const
{
    const int level = index.parent().isValid() ? itemLevel(index.parent()) + 1 : 0;
    const bool branch = level > 0 && index.model() && index.model()->hasChildren(index);
    int indent = BranchWidth * level + TopLevelIndent;
    if (branch)
        indent -= BranchWidth;
    actions->append(ViewAction(QRect(0, 0, indent, 1), index, GapAction, ViewAction::NonInteractive));
    if (branch) {
        ViewAction arrow(
            QRect(0, 0, BranchWidth, rect.height()), index, BranchAction, ViewAction::Interactive);
        arrow.cursorShape = Qt::ArrowCursor;
        actions->append(arrow);
    }
}

QList<ViewAction> FolderItemActionDelegate::layoutActions(
    const QModelIndex &index, const QSize &size, const QRect &rect) const
{
    Filter *filter = FiltersModel::filter(index);
    QList<ViewAction> actions;
    // A spacer is one plain rectangle and skips the horizontal layout. A QRect built from two
    // corners includes both, hence the - 1: a size of 100 by 8 gives the corners (0, 0) and (99,
    // 7).
    if (qobject_cast<SpacerEntry *>(filter)) {
        actions.append(ViewAction(QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)),
            index, ContentAction, ViewAction::NonInteractive));
        return actions;
    }
    if (FiltersView::useCustomBranches())
        addMacBranchIndicator(&actions, index, rect);
    actions.append(
        ViewAction(QRect(QPoint(0, 0), size), index, ContentAction, ViewAction::NonInteractive));
    // A row without an entry gets only indentation, content and the closing gap; the badges below
    // need the entry.
    if (filter) {
        if (activityCount(filter) > 0) {
            ViewAction busy(QRect(0, 0, 16, 16), index, ActivityAction, ViewAction::NonInteractive);
            busy.animated = true;
            actions.append(busy);
        }
        const auto *folder = qobject_cast<const Folder *>(filter);
        if (folder && filter->unreadCount() > 0
            && folder->accessType() == SyncedFilter::SubscribedAccess) {
            actions.append(CountAction(index, UnreadCountAction, ViewAction::NonInteractive,
                index.data(FiltersModel::UnreadCountRole).toInt()));
        }
        const auto *group = qobject_cast<const Group *>(filter);
        if (group && group->isFrozen()) {
            actions.append(ViewAction(
                QRect(0, 0, 16, 16), index, FrozenGroupAction, ViewAction::Interactive));
        }
    }
    // Also a row without an entry keeps its name off the right edge.
    actions.append(ViewAction(QRect(0, 0, 5, 16), index, GapAction, ViewAction::NonInteractive));
    layoutHorizontally(actions, rect.size(), LayoutOption { 0, 0 });
    return actions;
}

// Content and gap actions are laid out for their space only; they reach the default branch and
// draw nothing here.
void FolderItemActionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor textColour = selected ? StyledItemDelegate::highlightedText(option).color()
                                       : option.palette.color(QPalette::Text);
    switch (action.type) {
    case ActivityAction:
        m_throbber->draw(painter, action.rect, textColour);
        break;
    case UnreadCountAction: {
        const QString count = action.index.data(FiltersModel::UnreadCountRole).toString();
        painter->save();
        if (macLook()) {
            const QColor badge(130, 151, 190);
            painter->setFont(QFont(u"Lucida Grande"_s, 10, QFont::Bold));
            painter->setPen(Qt::NoPen);
            // Selection swaps the two colours: a white badge with blue digits instead of a blue
            // one with white digits.
            painter->setBrush(selected ? QColor(Qt::white) : badge);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->drawRoundedRect(action.rect, 6, 6);
            painter->setPen(QPen(selected ? badge : QColor(Qt::white), 1));
            painter->drawText(action.rect, Qt::AlignHCenter | Qt::AlignBottom, count);
        } else {
            painter->setPen(QPen(textColour, 1));
            painter->drawText(action.rect, Qt::AlignCenter, u"(%1)"_s.arg(count));
        }
        painter->restore();
        break;
    }
    case FrozenGroupAction:
        painter->drawPixmap(
            action.rect, QPixmap(u":/icons/16x16/actions/exclamation.png"_s));
        break;
    case BranchAction: {
        // The arrow's direction is the tree's state, which the item's option need not carry.
        QStyle::State state = option.state | QStyle::State_Children;
        // Without a tree view to ask, the open state stays as the option brought it.
        const auto *tree = qobject_cast<const QTreeView *>(option.widget);
        if (tree && tree->isExpanded(action.index))
            state |= QStyle::State_Open;
        else if (tree)
            state &= ~QStyle::State_Open;
        if (macLook()) {
            Quillery::MacStyle::drawTreeViewBranch(painter, action.rect, state);
        } else {
            QStyleOptionViewItem branch(option);
            branch.rect = action.rect;
            branch.state = state;
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter);
        }
        break;
    }
    default:
        break;
    }
}

void FolderItemActionDelegate::actionClicked(
    const QAbstractItemView *, const ViewAction &action, const QPoint &)
{
    // These are the two types that layoutActions makes interactive; a click on any other does
    // nothing.
    if (action.type == FrozenGroupAction)
        Q_EMIT showAccountQuota();
    else if (action.type == BranchAction)
        Q_EMIT toggleBranch(action.index);
}
