#pragma once

#include "ItemActionDelegate.h"

#include <QHash>

class Filter;
class QModelIndex;
class Throbber;

// The action delegate of the sidebar. Around each entry's name it places the indentation and
// a branch arrow of its own (so the arrow can be hit inside the item), a busy indicator while
// work runs on the entry, the unread count of subscribed folders and a warning on frozen
// groups. It keeps, per entry, how many pieces of work (imports, synchronisations) run on it:
// counts add up, so the first of two imports to finish leaves the entry busy.
class FolderItemActionDelegate : public ItemActionDelegate
{
    Q_OBJECT
public:
    enum ActionType {
        ContentAction = 0,
        ActivityAction = 1,
        UnreadCountAction = 2,
        FrozenGroupAction = 3,
        GapAction = 5,
        BranchAction = 6,
    };

    explicit FolderItemActionDelegate(QObject *parent = nullptr);

    void incrementActivityIndicator(Filter *filter);
    void decrementActivityIndicator(Filter *filter);
    // Lowers every entry's count by one.
    void decrementAllActivityIndicators();
    // Forgets the entry without touching the animation.
    void disconnectFilter(Filter *filter);

    int activityCount(const Filter *filter) const;
    bool isActive(const Filter *filter) const { return activityCount(filter) > 0; }
    bool isAnimating() const;

    QList<ViewAction> layoutActions(
        const QModelIndex &index, const QSize &size, const QRect &rect) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const ViewAction &action) const override;
    void actionClicked(
        const QAbstractItemView *view, const ViewAction &action, const QPoint &pos) override;

    // Appends the indentation of the entry's depth and, for an entry with children below the
    // top level, its branch arrow.
    void addMacBranchIndicator(
        QList<ViewAction> *actions, const QModelIndex &index, const QRect &rect) const;

Q_SIGNALS:
    void showAccountQuota();
    void toggleBranch(QModelIndex index);

private Q_SLOTS:
    void filterRemoved();

private:
    Throbber *m_throbber;
    QHash<Filter *, int> m_activityCounts;
};

// The number of valid ancestors of the index.
int itemLevel(const QModelIndex &index);
