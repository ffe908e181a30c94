/*
 * Accepts drops of organizer bubbles only and reports each through widgetRemoved(), leaving the
 * bubble itself untouched for the receiver to handle.
 */
#include "OrganizerRemoveFrame.h"

#include "OrganizerDragWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

OrganizerRemoveFrame::OrganizerRemoveFrame(QWidget *parent)
    : QFrame(parent)
{
    setAcceptDrops(true);
}

void OrganizerRemoveFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // The source is null for a drag from another application, so the cast fails and it is refused.
    if (qobject_cast<OrganizerDragWidget *>(event->source()))
        event->accept();
    else
        event->ignore();
}

void OrganizerRemoveFrame::dropEvent(QDropEvent *event)
{
    auto *widget = qobject_cast<OrganizerDragWidget *>(event->source());
    if (!widget) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    Q_EMIT widgetRemoved(widget);
}
