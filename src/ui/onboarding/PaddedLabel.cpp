/*
 * Adds the stored paddings to the size hint of a plain label.
 */
#include "PaddedLabel.h"

PaddedLabel::PaddedLabel(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    setPadding(0, 0, 0, 0);
}

PaddedLabel::PaddedLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    setPadding(0, 0, 0, 0);
}

// The order is left, right, top, bottom, unlike Qt's own margin calls, which take left, top,
// right, bottom.
void PaddedLabel::setPadding(int left, int right, int top, int bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    // Makes a surrounding layout ask for the new size hint.
    updateGeometry();
}

void PaddedLabel::setHorizontalPadding(int padding)
{
    setPadding(padding, padding, m_top, m_bottom);
}

void PaddedLabel::setVerticalPadding(int padding)
{
    setPadding(m_left, m_right, padding, padding);
}

QSize PaddedLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(m_left + m_right, m_top + m_bottom);
}
