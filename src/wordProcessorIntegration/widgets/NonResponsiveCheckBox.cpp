/*
 * Skips the base class's press handling, without which a release toggles nothing.
 */
#include "NonResponsiveCheckBox.h"

NonResponsiveCheckBox::NonResponsiveCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void NonResponsiveCheckBox::mousePressEvent(QMouseEvent *)
{
    Q_EMIT mousePressed();
}
