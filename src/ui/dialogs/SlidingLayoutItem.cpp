#include "SlidingLayoutItem.h"

#include <QLayout>
#include <QWidget>

SlidingLayoutItem::SlidingLayoutItem(QWidget *widget)
    : m_widget(widget)
{
}

SlidingLayoutItem::~SlidingLayoutItem() = default;

QSize SlidingLayoutItem::sizeHint() const
{
    const QSize hint = m_widget->sizeHint();
    return { hint.width(), scaled(hint.height()) };
}

QSize SlidingLayoutItem::minimumSize() const
{
    const QSize minimum = m_widget->minimumSize();
    return { minimum.width(), scaled(minimum.height()) };
}

QSize SlidingLayoutItem::maximumSize() const
{
    const QSize maximum = m_widget->maximumSize();
    return { maximum.width(), scaled(maximum.height()) };
}

Qt::Orientations SlidingLayoutItem::expandingDirections() const
{
    const QSizePolicy policy = m_widget->sizePolicy();
    Qt::Orientations directions;
    if (policy.horizontalPolicy() & QSizePolicy::ExpandFlag)
        directions |= Qt::Horizontal;
    if (policy.verticalPolicy() & QSizePolicy::ExpandFlag)
        directions |= Qt::Vertical;
    return directions;
}

void SlidingLayoutItem::setGeometry(const QRect &rect)
{
    const int height = hasHeightForWidth() ? m_widget->heightForWidth(rect.width())
                                           : m_widget->sizeHint().height();
    m_widget->setGeometry(rect.left(), rect.bottom() + 1 - height, rect.width(), height);
}

QRect SlidingLayoutItem::geometry() const
{
    return m_widget->geometry();
}

bool SlidingLayoutItem::isEmpty() const
{
    return false;
}

bool SlidingLayoutItem::hasHeightForWidth() const
{
    if (m_widget->sizePolicy().hasHeightForWidth())
        return true;
    if (const QLayout *layout = m_widget->layout())
        return layout->hasHeightForWidth();
    return false;
}

int SlidingLayoutItem::heightForWidth(int width) const
{
    return scaled(m_widget->heightForWidth(width));
}

int SlidingLayoutItem::minimumHeightForWidth(int width) const
{
    return heightForWidth(width);
}

QWidget *SlidingLayoutItem::widget() const
{
    return m_widget;
}
