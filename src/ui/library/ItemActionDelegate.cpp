/*
 * Gives action delegates a plain rectangle hit test and a one-row layout. The layout finds the
 * content action, then places the others around it, changing the rectangles in the caller's list.
 */
#include "ItemActionDelegate.h"

#include "logging.h"

#include <QSize>

#include <algorithm>

ItemActionDelegate::ItemActionDelegate(QObject *parent)
    : QObject(parent)
{
}

bool ItemActionDelegate::hitTest(
    const QAbstractItemView *view, const ViewAction &action, const QPoint &pos) const
{
    Q_UNUSED(view);
    return action.rect.contains(pos);
}

void ItemActionDelegate::layoutHorizontally(
    QList<ViewAction> &actions, const QSize &size, const LayoutOption &option) const
{
    // Searching from the end makes the last action of type 0 the content; without one the
    // rectangles stay untouched.
    qsizetype content = -1;
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        if (actions.at(i).type == 0) {
            content = i;
            break;
        }
    }
    if (content < 0) {
        qCWarning(lcLibrary) << "layoutHorizontally() - Missing content action";
        return;
    }

    const bool sizeValid = size.isValid();
    int maxHeight = 0;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (sizeValid && i == content)
            continue;
        maxHeight = std::max(maxHeight, actions.at(i).rect.height());
    }
    const int rowHeight = std::max(maxHeight, size.height());
    const auto centred = [rowHeight](const QRect &rect) { return (rowHeight - rect.height()) / 2; };

    int x = option.margin;
    for (qsizetype i = 0; i < content; ++i) {
        QRect &rect = actions[i].rect;
        rect.moveTo(x, centred(rect));
        x += rect.width() + option.spacing;
    }

    QRect &contentRect = actions[content].rect;
    // For a width of 200, a margin and spacing of 2 and one 16 pixel icon before the content, x is
    // 20 and right is 198, so the content is 178 wide.
    if (size.width() > 0 && size.height() > 0) {
        int right = size.width() - option.margin;
        for (qsizetype i = actions.size() - 1; i > content; --i) {
            QRect &rect = actions[i].rect;
            rect.moveTo(right - rect.width(), centred(rect));
            right = rect.x();
        }
        // At least one pixel wide, so the rectangle stays valid when the other actions use up the
        // row.
        contentRect = QRect(x, 0, std::max(1, right - x), size.height());
        return;
    }

    // Corners inclusive: one pixel wider and taller than the content's own size.
    const int width = contentRect.width();
    contentRect = QRect(QPoint(x, 0), QPoint(x + width, contentRect.height()));
    x += width + option.spacing;
    for (qsizetype i = content + 1; i < actions.size(); ++i) {
        QRect &rect = actions[i].rect;
        rect.moveTo(x, centred(rect));
        x += rect.width() + option.spacing;
    }
}
