#include "LabelWithElide.h"

#include <QEvent>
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
    // Progress labels are given the same text at every step of a job: cutting it again lays the
    // whole text out each time.
    if (text == m_fullText && width() == m_elidedWidth)
        return;
    m_fullText = text;
    updateElidedText();
}

QSize LabelWithElide::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void LabelWithElide::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_elidedWidth = -1;
}

void LabelWithElide::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_laidOut = true;
    updateElidedText();
}

void LabelWithElide::updateElidedText()
{
    // Until its first resize a label has a width no layout gave it.
    if (!m_laidOut) {
        QLabel::setText(m_fullText);
        return;
    }
    m_elidedWidth = width();
    QLabel::setText(elidedText(m_fullText));
}

QString LabelWithElide::elidedText(const QString &text) const
{
    return fontMetrics().elidedText(text, Qt::ElideRight, width());
}
