#include "ComboBoxNoWheel.h"

#include <QCoreApplication>
#include <QWheelEvent>

ComboBoxNoWheel::ComboBoxNoWheel(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool ComboBoxNoWheel::event(QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QComboBox::event(event);
    // An ignored wheel event travels on to the parent widgets, as far as a scroll area.
    if (m_passToParent && parent()) {
        event->ignore();
        return false;
    }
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
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (parent) {
        // In the parent's coordinates; the application hands it further up while it is ignored.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        QWheelEvent moved(wheel->position() + widget->pos(), wheel->globalPosition(),
            wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
            wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(parent, &moved);
    }
    return true;
}
