#include "GhostWidget.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

GhostWidget::GhostWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ghostWidget"));
}

void GhostWidget::setSource(QWidget *source)
{
    if (m_source)
        m_source->removeEventFilter(this);
    m_source = source;
    if (m_source)
        m_source->installEventFilter(this);
}

void GhostWidget::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

bool GhostWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A child source is repainted without an update request of its own (that goes to its
    // window), so its paint events count too, except those of our own rendering.
    if (watched == m_source && !m_rendering
        && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint))
        update();
    return QWidget::eventFilter(watched, event);
}

void GhostWidget::paintEvent(QPaintEvent *)
{
    if (!m_source || qFuzzyCompare(m_opacity, 0.0))
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    m_rendering = true;
    m_source->render(
        &painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    m_rendering = false;
}
