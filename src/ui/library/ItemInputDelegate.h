#pragma once

#include "ViewAction.h"

#include <shared/widgets/StyledItemDelegate.h>

#include <QCursor>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>

class ItemActionDelegate;
class QAbstractItemView;
class QHoverEvent;
class QMouseEvent;

// The one item delegate of a view whose items carry actions. It paints the item background,
// lets the action delegate paint the actions, lets the render delegate paint the content in the
// space the actions leave, hands editing to the edit delegate and routes the viewport's mouse,
// hover and tooltip events to the actions. It owns none of the three delegates; any may be null.
class ItemInputDelegate : public StyledItemDelegate
{
    Q_OBJECT
public:
    explicit ItemInputDelegate(QObject *parent = nullptr);

    void setActionDelegate(ItemActionDelegate *delegate) { m_actionDelegate = delegate; }
    ItemActionDelegate *actionDelegate() const { return m_actionDelegate; }
    void setRenderDelegate(StyledItemDelegate *delegate) { m_renderDelegate = delegate; }
    StyledItemDelegate *renderDelegate() const { return m_renderDelegate; }
    void setEditDelegate(QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *editDelegate() const { return m_editDelegate; }

    // Starts routing the view's viewport events to the actions.
    void addView(QAbstractItemView *view);
    void removeView(QAbstractItemView *view);

    // pos in the view's viewport, mapped to the item's top-left corner.
    static QPoint mapToIndex(QAbstractItemView *view, const QPoint &pos, const QModelIndex &index);
    QList<ViewAction> itemActions(const QModelIndex &index, const QRect &rect) const;
    // The rectangle of the first content action, or QRect().
    static QRect contentActionRect(const QList<ViewAction> &actions);
    QSize contentSizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The action under the viewport point, or a null action.
    ViewAction actionAt(QAbstractItemView *view, const QPoint &pos) const;

    void setCursor(const QCursor &cursor) { m_cursor = cursor; }
    void unsetCursor() { m_cursor = QCursor(); }
    QCursor cursor() const { return m_cursor; }
    void updateCursor(QWidget *widget);

    // Shows the tooltip of the first action under pos (item coordinates) that has one; false
    // when there is none, so that the view shows its own.
    bool showToolTip(const QModelIndex &index, const QRect &rect, const QPoint &pos,
        const QPoint &globalPos, QWidget *widget);

    QModelIndex hoveredIndex() const { return m_hoveredIndex; }
    QRect hoveredActionRect() const { return m_hoveredActionRect; }

    bool eventFilter(QObject *object, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // rect is the item's visual rectangle; the event's positions are in item coordinates.
    // True swallows the event.
    virtual bool mouseEvent(const QAbstractItemView *view, const QModelIndex &index,
        const QRect &rect, QMouseEvent *event);
    virtual bool hoverEvent(const QAbstractItemView *view, const QModelIndex &index,
        const QRect &rect, QHoverEvent *event);

private Q_SLOTS:
    void executePendingAnimations();
    void editorClosed(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);

private:
    QList<ViewAction> layoutForPaint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QList<QAbstractItemView *> m_views;
    QPersistentModelIndex m_hoveredIndex;
    QPointer<QAbstractItemView> m_hoveredView;
    QRect m_hoveredActionRect;
    ItemActionDelegate *m_actionDelegate = nullptr;
    StyledItemDelegate *m_renderDelegate = nullptr;
    QAbstractItemDelegate *m_editDelegate = nullptr;
    QCursor m_cursor;
    mutable QSet<QObject *> m_openEditors;
    mutable QSet<QPersistentModelIndex> m_pendingAnimations;
};
