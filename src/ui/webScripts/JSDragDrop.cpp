#include "JSDragDrop.h"

JSDragDrop::JSDragDrop(QObject *parent)
    : JSGeneral(parent)
{
}

void JSDragDrop::setPathItems(const QString &path)
{
    m_pathItems = path;
}

void JSDragDrop::setHovering(const QString &id)
{
    if (!m_hoveredId.isNull() && id == m_hoveredId)
        return;
    m_hoveredId = id;
    Q_EMIT hover(id);
}

void JSDragDrop::setDrop(const QString &id)
{
    Q_EMIT drop(id);
}
