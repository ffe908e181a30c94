#include "ComboBoxNoWheel.h"

#include <QWheelEvent>

ComboBoxNoWheel::ComboBoxNoWheel(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ComboBoxNoWheel::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
