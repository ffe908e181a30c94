/*
 * Paints the hint over the finished line edit, so the frame and background stay those of
 * QLineEdit.
 */
#include "LineEditWithHint.h"

#include "GreyText.h"

#include <QPainter>

LineEditWithHint::LineEditWithHint(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("lineEditWithHint"));
}

void LineEditWithHint::setHint(const QString &hint)
{
    m_hint = hint;
    update();
}

LineEditWithHint *LineEditWithHint::setLeftTextEdge(int x)
{
    m_leftTextEdge = x;
    return this;
}

void LineEditWithHint::paintEvent(QPaintEvent *event)
{
    // The base class must paint first, as its background would cover the hint; its painter has
    // ended by the time ours begins.
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || !isEnabled())
        return;
    QPainter painter(this);
    GreyText::drawGreyText(&painter, this, m_hint, m_leftTextEdge, QPoint(0, 0),
        GreyText::PlatformItalic, GreyText::HideWhenFocused);
}
