#include "LabelWithElide.h"

#include <QFontMetrics>
#include <QResizeEvent>

LabelWithElide::LabelWithElide(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

void LabelWithElide::setText(const QString &text)
{
    m_fullText = text;
    updateElidedText();
}

QSize LabelWithElide::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void LabelWithElide::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateElidedText();
}

void LabelWithElide::updateElidedText()
{
    QLabel::setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
}
