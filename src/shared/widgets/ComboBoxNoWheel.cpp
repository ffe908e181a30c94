#include "ComboBoxNoWheel.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace {

// Hands the wheel to the widgets above `from`, in their own coordinates, until one takes it: the
// application does so only for the wheel of a real device, not for one sent by the program.
void passWheelUp(QWidget *from, const QWheelEvent *wheel)
{
    QPointF position = wheel->position();
    for (QWidget *widget = from; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        QWidget *parent = widget->parentWidget();
        if (!parent)
            break;
        position += widget->pos();
        QWheelEvent moved(position, wheel->globalPosition(), wheel->pixelDelta(),
            wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
            wheel->inverted(), wheel->source(), wheel->pointingDevice());
        moved.setAccepted(false);
        if (QCoreApplication::sendEvent(parent, &moved) && moved.isAccepted())
            break;
    }
}

} // namespace

ComboBoxNoWheel::ComboBoxNoWheel(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool ComboBoxNoWheel::event(QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QComboBox::event(event);
    // The wheel goes on to the parent widgets, as far as a scroll area.
    if (m_passToParent && parentWidget())
        passWheelUp(this, static_cast<QWheelEvent *>(event));
    event->accept();
    return true;
}

ComboBoxWheelFilter::ComboBoxWheelFilter(QObject *parent)
    : QObject(parent)
{
}

bool ComboBoxWheelFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    if (auto *widget = qobject_cast<QWidget *>(watched))
        passWheelUp(widget, static_cast<QWheelEvent *>(event));
    return true;
}
