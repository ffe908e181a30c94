#include "SlidingContainerWidget.h"

#include "SlidingLayoutItem.h"

#include <QEvent>
#include <QTimeLine>
#include <QVBoxLayout>

#include <memory>

SlidingContainerWidget::SlidingContainerWidget(QWidget *parent)
    : QWidget(parent)
    , m_timeLine(new QTimeLine(300, this))
    , m_layout(new QVBoxLayout(this))
{
    connect(m_timeLine, &QTimeLine::valueChanged, this, &SlidingContainerWidget::slideValueChanged);
    connect(m_timeLine, &QTimeLine::finished, this, &SlidingContainerWidget::slideFinished);
    connect(m_timeLine, &QTimeLine::finished, this, &SlidingContainerWidget::updateContentsShown);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

SlidingContainerWidget::~SlidingContainerWidget() = default;

void SlidingContainerWidget::setCentralWidget(QWidget *widget)
{
    if (m_item) {
        m_layout->removeItem(m_item);
        std::unique_ptr<SlidingLayoutItem> old(m_item);
        m_item = nullptr;
    }
    m_centralWidget = widget;
    if (!widget)
        return;
    m_item = new SlidingLayoutItem(widget); // the layout owns it
    m_item->setValue(m_timeLine->currentValue());
    m_layout->addItem(m_item);
    updateContentsShown();
}

// Closed and at rest, the contents are 0 pixels high: hidden, they take no keyboard focus the
// user could not see. They are shown again before an opening slide starts.
void SlidingContainerWidget::updateContentsShown()
{
    if (!m_centralWidget)
        return;
    const bool closed = !m_contentsVisible && m_timeLine->state() != QTimeLine::Running
        && m_timeLine->currentValue() == 0.0;
    m_centralWidget->setVisible(!closed);
}

bool SlidingContainerWidget::isCollapsing() const
{
    return m_timeLine->state() == QTimeLine::Running
        && m_timeLine->direction() == QTimeLine::Backward;
}

double SlidingContainerWidget::expansionProportion() const
{
    return m_timeLine->currentValue();
}

void SlidingContainerWidget::setSlideDuration(int milliseconds)
{
    m_timeLine->setDuration(milliseconds);
}

bool SlidingContainerWidget::hasManagingLayout() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->layout() && isInLayout(parent->layout());
}

bool SlidingContainerWidget::isInLayout(QLayout *layout) const
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == this)
            return true;
        if (item->layout() && isInLayout(item->layout()))
            return true;
    }
    return false;
}

void SlidingContainerWidget::slideDown()
{
    setContentsVisible(true);
}

void SlidingContainerWidget::rollUp()
{
    setContentsVisible(false);
}

void SlidingContainerWidget::setContentsVisible(bool visible)
{
    if (visible == m_contentsVisible)
        return;
    m_contentsVisible = visible;
    m_timeLine->setDirection(visible ? QTimeLine::Forward : QTimeLine::Backward);
    if (visible && m_centralWidget)
        m_centralWidget->show();
    const double target = visible ? 1.0 : 0.0;
    if (m_timeLine->state() != QTimeLine::Running && m_timeLine->currentValue() != target) {
        m_timeLine->start();
        Q_EMIT slideStarted();
    }
    updateContentsShown();
    if (visible)
        Q_EMIT opened();
    else
        Q_EMIT closed();
}

void SlidingContainerWidget::slideValueChanged()
{
    if (!m_item)
        return;
    m_item->setValue(m_timeLine->currentValue());
    m_layout->invalidate();
    updateGeometry();
}

bool SlidingContainerWidget::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && !hasManagingLayout())
        resize(width(), sizeHint().height());
    return QWidget::event(event);
}
