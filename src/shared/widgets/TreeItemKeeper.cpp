/*
 * Scrolls a tree to the item a callback names, for as long as no press, wheel or key event has
 * reached the watched widgets; follow() switches this on again.
 */
#include "TreeItemKeeper.h"

#include <QEvent>
#include <QScrollBar>
#include <QTreeView>

TreeItemKeeper::TreeItemKeeper(QTreeView *view, std::function<QModelIndex()> item)
    : QObject(view)
    , m_view(view)
    , m_item(std::move(item))
{
    // Keys go to the view, clicks on items to the viewport, and the scroll bar receives its own
    // presses.
    for (QObject *part : { static_cast<QObject *>(view), static_cast<QObject *>(view->viewport()),
             static_cast<QObject *>(view->verticalScrollBar()) })
        part->installEventFilter(this);
}

void TreeItemKeeper::follow()
{
    m_following = true;
}

void TreeItemKeeper::showItem()
{
    if (!m_following)
        return;
    const QModelIndex item = m_item();
    if (item.isValid())
        m_view->scrollTo(item, QAbstractItemView::EnsureVisible);
}

bool TreeItemKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_following = false;
        break;
    default:
        break;
    }
    // The event is only observed, so the tree still handles it.
    return QObject::eventFilter(watched, event);
}
