#pragma once

#include "ViewAction.h"

#include <QList>
#include <QObject>

class QAbstractItemView;
class QPainter;
class QSize;
class QStyleOptionViewItem;

// Produces the actions of an item: lays them out, paints them, hit-tests them and reacts to
// clicks. Called by ItemInputDelegate on every paint, size hint and mouse event, so layouts are
// not cached and must stay cheap.
class ItemActionDelegate : public QObject
{
    Q_OBJECT
public:
    struct LayoutOption
    {
        // Gap at the left and at the right end of the row.
        int margin = 0;
        // Gap after each action placed from the left.
        int spacing = 0;
    };

    explicit ItemActionDelegate(QObject *parent = nullptr);

    // size is what the content wants; rect is the item's visual rectangle in view coordinates,
    // or an invalid QRect() when only a size hint is wanted.
    virtual QList<ViewAction> layoutActions(
        const QModelIndex &index, const QSize &size, const QRect &rect) const = 0;
    // The painter's origin is at the item's top-left corner.
    virtual void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const = 0;
    // pos is relative to the item.
    virtual void actionClicked(
        const QAbstractItemView *view, const ViewAction &action, const QPoint &pos)
        = 0;
    virtual bool hitTest(
        const QAbstractItemView *view, const ViewAction &action, const QPoint &pos) const;

    // Places the actions before the last content action from the left, those after it from the
    // right, and gives the content what is left. With an invalid size (a size hint) everything
    // is placed from the left and the content keeps its own size.
    void layoutHorizontally(
        QList<ViewAction> &actions, const QSize &size, const LayoutOption &option) const;
};
