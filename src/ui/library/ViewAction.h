#pragma once

#include <QPersistentModelIndex>
#include <QRect>
#include <QString>

// One small area of an item (an icon, a badge, the item's own content) that an
// ItemActionDelegate lays out, paints and hit-tests. Its rectangle is relative to the top-left
// corner of the item's visual rectangle. A plain value, copied freely.
class ViewAction
{
public:
    enum InteractionMode {
        NonInteractive = 0,
        Interactive = 1,
    };

    // The null action: no rectangle, no item, type -1.
    ViewAction() = default;
    ViewAction(const QRect &rect, const QModelIndex &index, int type, InteractionMode mode);

    bool isNull() const { return type == -1 && !rect.isValid() && !index.isValid(); }

    QRect rect;
    QPersistentModelIndex index;
    // The producer's kind; 0 is always the area of the item's own content.
    int type = -1;
    bool interactive = false;
    // Repainted periodically while it is shown.
    bool animated = false;
    QString toolTip;
    Qt::CursorShape cursorShape = Qt::PointingHandCursor;
};
