#include "LabelWithElide.h"

#include <QFontMetrics>
#include <QResizeEvent>

LabelWithElide::LabelWithElide(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

LabelWithElide::LabelWithElide(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
    , m_fullText(text)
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
    QLabel::setText(elidedText(m_fullText));
}

QString LabelWithElide::elidedText(const QString &text) const
{
    return fontMetrics().elidedText(text, Qt::ElideRight, width());
}
