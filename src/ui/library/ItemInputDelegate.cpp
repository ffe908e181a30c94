/*
 * Stands between a view and three helper delegates, for actions, content and editing. Viewport
 * events arrive in eventFilter(), are mapped to item coordinates and go on to mouseEvent(),
 * hoverEvent() or showToolTip(), which ask the action delegate for a fresh layout. Painting goes
 * from background to actions to content, and the hover state left by hoverEvent() decides which
 * action is drawn as hovered. Open editors are kept in a set that eventFilter() and editorClosed()
 * consult. Views must be registered with addView() to get event routing and animation repaints.
 */
#include "ItemInputDelegate.h"

#include "ItemActionDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <optional>

ItemInputDelegate::ItemInputDelegate(QObject *parent)
    : StyledItemDelegate(parent)
{
}

// The pointer is a plain one, so a delegate has to be replaced or set to null here before it is
// deleted.
void ItemInputDelegate::setEditDelegate(QAbstractItemDelegate *delegate)
{
    // Without this, signals of the former delegate would still reach the view through this one.
    if (m_editDelegate)
        disconnect(m_editDelegate, nullptr, this, nullptr);
    m_editDelegate = delegate;
    if (!delegate)
        return;
    connect(delegate, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    // commitData is passed straight on, but closeEditor takes the way through editorClosed(),
    // which drops repeats.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &ItemInputDelegate::editorClosed);
}

void ItemInputDelegate::addView(QAbstractItemView *view)
{
    // A second registration would connect to destroyed twice, so duplicates are ignored, as is
    // null.
    if (!view || m_views.contains(view))
        return;
    view->viewport()->installEventFilter(this);
    // Qt sends hover events only to widgets with this attribute; without it the HoverMove branch
    // of eventFilter() would not run.
    view->viewport()->setAttribute(Qt::WA_Hover, true);
    m_views.append(view);
    // A view may go before its delegate; its pointer must not outlive it here.
    connect(view, &QObject::destroyed, this, [this, view] { m_views.removeAll(view); });
}

void ItemInputDelegate::removeView(QAbstractItemView *view)
{
    if (!view || !m_views.contains(view))
        return;
    view->viewport()->removeEventFilter(this);
    disconnect(view, &QObject::destroyed, this, nullptr);
    m_views.removeAll(view);
}

// With an item whose top-left corner is at (100, 40), the viewport point (130, 45) becomes (30,
// 5).
QPoint ItemInputDelegate::mapToIndex(
    QAbstractItemView *view, const QPoint &pos, const QModelIndex &index)
{
    return pos - view->visualRect(index).topLeft();
}

QList<ViewAction> ItemInputDelegate::itemActions(const QModelIndex &index, const QRect &rect) const
{
    if (!m_actionDelegate)
        return {};
    // The rectangle's own size serves as the content's wanted size here, whereas layoutForPaint()
    // asks contentSizeHint().
    return m_actionDelegate->layoutActions(index, rect.size(), rect);
}

QRect ItemInputDelegate::contentActionRect(const QList<ViewAction> &actions)
{
    for (const ViewAction &action : actions) {
        if (action.type == 0)
            return action.rect;
    }
    return QRect();
}

QSize ItemInputDelegate::contentSizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_renderDelegate)
        return m_renderDelegate->sizeHint(option, index);
    return QStyledItemDelegate::sizeHint(option, index);
}

// Takes the first hit in layout order and does not look at the interactive flag, so the content
// action can be returned too.
ViewAction ItemInputDelegate::actionAt(QAbstractItemView *view, const QPoint &pos) const
{
    if (!view || !m_actionDelegate)
        return ViewAction();
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return ViewAction();
    const QPoint itemPos = mapToIndex(view, pos, index);
    const QList<ViewAction> actions = itemActions(index, view->visualRect(index));
    for (const ViewAction &action : actions) {
        if (m_actionDelegate->hitTest(view, action, itemPos))
            return action;
    }
    return ViewAction();
}

void ItemInputDelegate::updateCursor(QWidget *widget)
{
    // Hover moves come in quick succession; comparing shapes first avoids setting the same cursor
    // again each time.
    if (widget && widget->cursor().shape() != m_cursor.shape())
        widget->setCursor(m_cursor);
}

bool ItemInputDelegate::showToolTip(const QModelIndex &index, const QRect &rect, const QPoint &pos,
    const QPoint &globalPos, QWidget *widget)
{
    if (!m_actionDelegate)
        return false;
    const QList<ViewAction> actions = itemActions(index, rect);
    for (const ViewAction &action : actions) {
        if (action.rect.contains(pos) && !action.toolTip.isEmpty()) {
            QToolTip::showText(globalPos, action.toolTip, widget);
            return true;
        }
    }
    return false;
}

bool ItemInputDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Views install their delegate as event filter on the editors they open. This check has to
    // come first: an editor is not a viewport, so the test below would let its events through and
    // keys such as Return or Escape would not reach the edit delegate.
    if (m_openEditors.contains(object)) {
        if (m_editDelegate)
            return static_cast<QObject *>(m_editDelegate)->eventFilter(object, event);
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // Only a view's own viewport passes. Returning false leaves an event to the view, which is
    // also the result wherever no item lies under the pointer.
    auto *view = object->parent() ? qobject_cast<QAbstractItemView *>(object->parent()) : nullptr;
    if (!view || view->viewport() != object)
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = view->indexAt(pos);
        if (!index.isValid())
            return false;
        // The handlers get a copy in item coordinates; the original event keeps its viewport
        // position for the view.
        QMouseEvent mapped(mouse->type(), QPointF(mapToIndex(view, pos, index)),
            mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
        return mouseEvent(view, index, view->visualRect(index), &mapped);
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid())
            return false;
        return showToolTip(index, view->visualRect(index), mapToIndex(view, help->pos(), index),
            help->globalPos(), view);
    }
    case QEvent::HoverMove: {
        auto *hover = static_cast<QHoverEvent *>(event);
        const QPoint pos = hover->position().toPoint();
        const QPoint oldPos = hover->oldPosF().toPoint();
        const QModelIndex index = view->indexAt(pos);
        if (!index.isValid())
            return false;
        QEvent::Type type = QEvent::HoverMove;
        // The old item gets its leave before the new one gets its enter, because both calls share
        // m_hoveredActionRect. Rows laid out alike have equal action rectangles in item
        // coordinates, so without the leave hoverEvent() would see no change when the pointer
        // moves from an icon to the same icon one row down, and would repaint neither.
        if (m_hoveredIndex != index) {
            // The persistent index turns invalid when its row is removed and the QPointer turns
            // null when the view is deleted; then there is nothing left to repaint.
            if (m_hoveredIndex.isValid() && m_hoveredView) {
                const QRect oldRect = m_hoveredView->visualRect(m_hoveredIndex);
                if (oldRect.isValid()) {
                    const QPoint offset = oldRect.topLeft();
                    // The position is the new one seen from the old item. With rows 20 high,
                    // moving from the first row to y 25 gives y 25 in the old item, outside its
                    // actions.
                    QHoverEvent leave(QEvent::HoverLeave, QPointF(pos - offset),
                        hover->globalPosition(), QPointF(oldPos - offset), hover->modifiers());
                    hoverEvent(m_hoveredView, m_hoveredIndex, oldRect, &leave);
                    updateCursor(m_hoveredView);
                }
            }
            type = QEvent::HoverEnter;
        }
        // Stored ahead of the call below, so hoveredIndex() already names the new item during the
        // enter, as it still named the old one during the leave.
        m_hoveredIndex = index;
        m_hoveredView = view;
        const QRect rect = view->visualRect(index);
        QHoverEvent mapped(type, QPointF(pos - rect.topLeft()), hover->globalPosition(),
            QPointF(oldPos - rect.topLeft()), hover->modifiers());
        const bool result = hoverEvent(view, index, rect, &mapped);
        updateCursor(view);
        return result;
    }
    default:
        return false;
    }
}

// The first interactive action hit swallows presses, releases and double clicks, so the view does
// not select or open the item for them. Other parts of the item, the content included when it is
// not interactive, leave the event to the view.
bool ItemInputDelegate::mouseEvent(
    const QAbstractItemView *view, const QModelIndex &index, const QRect &rect, QMouseEvent *event)
{
    if (!m_actionDelegate)
        return false;
    const QPoint pos = event->position().toPoint();
    const QList<ViewAction> actions = m_actionDelegate->layoutActions(index, rect.size(), rect);
    for (const ViewAction &action : actions) {
        if (!action.interactive || !m_actionDelegate->hitTest(view, action, pos))
            continue;
        // Only the release of the left button counts as a click; the press is swallowed without
        // effect.
        if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton)
            m_actionDelegate->actionClicked(view, action, pos);
        // For moves the loop runs on and ends in false, so the view keeps seeing them.
        if (event->type() != QEvent::MouseMove)
            return true;
    }
    return false;
}

// Finds the action under the pointer, has its highlight repainted and picks the cursor.
// eventFilter() applies that cursor afterwards through updateCursor(). The result is false
// throughout, so the view handles the hover as well.
bool ItemInputDelegate::hoverEvent(
    const QAbstractItemView *view, const QModelIndex &index, const QRect &rect, QHoverEvent *event)
{
    if (!m_actionDelegate)
        return false;
    const QPoint pos = event->position().toPoint();
    const QList<ViewAction> actions = m_actionDelegate->layoutActions(index, rect.size(), rect);
    QRect hovered;
    std::optional<Qt::CursorShape> shape;
    // The loop does not stop at a hit: where interactive actions overlap, the last one wins.
    for (const ViewAction &action : actions) {
        if (action.interactive && m_actionDelegate->hitTest(view, action, pos)) {
            hovered = action.rect;
            shape = action.cursorShape;
        }
    }
    // Repaints only on a change, and then both the action left and the one entered. Action
    // rectangles are in item coordinates: one at (2, 2) in an item at (100, 40) is updated at
    // (102, 42).
    if (hovered != m_hoveredActionRect) {
        QWidget *viewport = view->viewport();
        if (m_hoveredActionRect.isValid())
            viewport->update(m_hoveredActionRect.translated(rect.topLeft()));
        if (hovered.isValid())
            viewport->update(hovered.translated(rect.topLeft()));
        m_hoveredActionRect = hovered;
    }
    // With no action under the pointer the default cursor comes back, which also ends the effect
    // of an earlier setCursor().
    m_cursor = shape ? QCursor(*shape) : QCursor();
    return false;
}

// The action delegate must not be null; paint() checks it before calling.
QList<ViewAction> ItemInputDelegate::layoutForPaint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_actionDelegate->layoutActions(index, contentSizeHint(option, index), option.rect);
}

// The order matters: the background comes first because anything drawn before it would be covered,
// and the content comes last because its rectangle is known only from the action layout.
void ItemInputDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (m_renderDelegate)
        m_renderDelegate->drawBackground(painter, opt, index);
    else
        drawBackground(painter, opt, index);

    // Starts from the option as passed in, not from the filled one, as
    // QStyledItemDelegate::paint() fills in a copy of its own.
    QStyleOptionViewItem contentOption(option);
    if (m_actionDelegate) {
        const QList<ViewAction> actions = layoutForPaint(opt, index);
        const QPoint origin = option.rect.topLeft();
        bool animated = false;
        for (const ViewAction &action : actions) {
            QStyleOptionViewItem actionOption(opt);
            // Replaces the item-wide hover flag by one for each action. The index has to match as
            // well, since the same action in other rows has the same rectangle.
            if (m_hoveredIndex == index && m_hoveredActionRect == action.rect)
                actionOption.state |= QStyle::State_MouseOver;
            else
                actionOption.state &= ~QStyle::State_MouseOver;
            painter->translate(origin);
            m_actionDelegate->paint(painter, actionOption, action);
            // Undoes the shift by moving back, not by restoring a saved state, so the action
            // delegate must leave the painter's transform as it found it.
            painter->translate(-origin);
            animated = animated || action.animated;
        }
        if (animated) {
            // An empty set means no timer is running. Items painted during the 100 ms join the set
            // and share one repaint, which calls paint() again and so keeps the animation going
            // while such an item is visible.
            if (m_pendingAnimations.isEmpty()) {
                QTimer::singleShot(100, this, &ItemInputDelegate::executePendingAnimations);
            }
            m_pendingAnimations.insert(index);
        }
        contentOption.rect = contentActionRect(actions).translated(origin);
    }

    if (m_renderDelegate) {
        // The background is already down, and drawing it again with the content could cover the
        // actions. The former setting is put back because the delegate is not owned and may be
        // used elsewhere.
        const bool drawsBackground = m_renderDelegate->drawBackground();
        m_renderDelegate->setDrawBackground(false);
        m_renderDelegate->paint(painter, contentOption, index);
        m_renderDelegate->setDrawBackground(drawsBackground);
    } else {
        QStyledItemDelegate::paint(painter, contentOption, index);
    }
}

QSize ItemInputDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QSize content = contentSizeHint(opt, index);
    if (!m_actionDelegate)
        return content;
    QRect bounds;
    // The invalid rectangle tells the action delegate that only a size is wanted.
    const QList<ViewAction> actions = m_actionDelegate->layoutActions(index, content, QRect());
    for (const ViewAction &action : actions)
        bounds |= action.rect;
    // The union starts at the leftmost action, not at 0: an icon covering x 2 to 17 and content
    // covering 20 to 120 give a width of 119.
    return bounds.size();
}

QWidget *ItemInputDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = m_editDelegate ? m_editDelegate->createEditor(parent, option, index)
                                     : QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        // Listing the editor makes eventFilter() pass its events to the edit delegate and lets
        // editorClosed() accept its first closeEditor.
        m_openEditors.insert(editor);
        // An editor deleted without closeEditor must not stay listed under a reusable address.
        connect(editor, &QObject::destroyed, this,
            [this](QObject *object) { m_openEditors.remove(object); });
    }
    return editor;
}

void ItemInputDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (m_editDelegate)
        m_editDelegate->setEditorData(editor, index);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void ItemInputDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (m_editDelegate)
        m_editDelegate->setModelData(editor, model, index);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void ItemInputDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_editDelegate)
        m_editDelegate->updateEditorGeometry(editor, option, index);
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool ItemInputDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (m_editDelegate)
        return m_editDelegate->editorEvent(event, model, option, index);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Asks each registered view to repaint the items that paint() collected, then empties the set so
// that the next animated paint starts a new timer.
void ItemInputDelegate::executePendingAnimations()
{
    for (QAbstractItemView *view : std::as_const(m_views)) {
        QRect region;
        for (const QPersistentModelIndex &index : std::as_const(m_pendingAnimations)) {
            // Rows may have gone since they were painted, and views may show different models, so
            // each view takes only valid indexes of its own model.
            if (index.isValid() && index.model() == view->model())
                region |= view->visualRect(index);
        }
        if (!region.isEmpty())
            view->viewport()->update(region);
    }
    // update() merely schedules painting, so the set is cleared before paint() adds the items of
    // the next round.
    m_pendingAnimations.clear();
}

void ItemInputDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Taken off the list first, so that a late closeEditor from this editor is dropped by
    // editorClosed().
    m_openEditors.remove(editor);
    if (m_editDelegate)
        m_editDelegate->destroyEditor(editor, index);
    else
        QStyledItemDelegate::destroyEditor(editor, index);
}

void ItemInputDelegate::editorClosed(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A commit that moves the current item makes the view close the editor itself; asking it
    // again to close an editor it no longer holds only draws its warning.
    if (!m_openEditors.remove(editor))
        return;
    // The editor is off the list by now, so a second closeEditor raised while the view handles
    // this one stops at the check above.
    Q_EMIT closeEditor(editor, hint);
}
