#include "DeduplicationItemActionDelegate.h"

#include <data/duplicates/DeduplicationTreeModel.h>

DeduplicationItemActionDelegate::DeduplicationItemActionDelegate(QObject *parent)
    : ItemActionDelegate(parent)
{
}

Document::Pointer DeduplicationItemActionDelegate::documentForIndex(const QModelIndex &index)
{
    if (!index.isValid() || !index.model())
        return {};
    return index.data(DeduplicationTreeModel::DocumentRole).value<Document::Pointer>();
}

QList<ViewAction> DeduplicationItemActionDelegate::layoutActions(
    const QModelIndex &index, const QSize &size, const QRect &) const
{
    QList<ViewAction> actions;
    const int w = size.width();
    const int h = size.height();
    const QRect box(QPoint(w / 2 - 8, h / 2 - 8), QPoint(w / 2 + 7, h / 2 + 7));
    if (actionInColumn(ExpandAction, index.column()) && !index.parent().isValid()) {
        ViewAction action(box, index, ExpandAction, ViewAction::Interactive);
        action.cursorShape = Qt::ArrowCursor;
        actions.append(action);
    }
    if (actionInColumn(OpenFileAction, index.column())) {
        const Document::Pointer document = documentForIndex(index);
        if (document && !document->files().isEmpty()) {
            ViewAction action(box, index, OpenFileAction, ViewAction::Interactive);
            action.toolTip = tr("Open File");
            actions.append(action);
        }
    }
    actions.append(ViewAction(
        QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), index, 0, ViewAction::NonInteractive));
    return actions;
}

void DeduplicationItemActionDelegate::paint(
    QPainter *, const QStyleOptionViewItem &, const ViewAction &) const
{
}

void DeduplicationItemActionDelegate::actionClicked(
    const QAbstractItemView *, const ViewAction &action, const QPoint &)
{
    if (action.type == ExpandAction)
        Q_EMIT expand(action.index);
    else if (action.type == OpenFileAction)
        Q_EMIT openFile(documentForIndex(action.index));
}
