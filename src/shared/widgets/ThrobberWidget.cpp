#include "ThrobberWidget.h"

#include "Throbber.h"

#include <QPainter>

ThrobberWidget::ThrobberWidget(QWidget *parent)
    : QWidget(parent)
    , m_throbber(new Throbber(this))
{
    setObjectName(QStringLiteral("throbberWidget"));
    connect(m_throbber->timeLine(), &QTimeLine::valueChanged, this, [this] { update(); });
    connect(m_throbber->timeLine(), &QTimeLine::stateChanged, this,
        &ThrobberWidget::throbberStateChanged);
}

// The throbber goes first: its time line stops as it is deleted, and tells this widget, which
// must still be whole then, not the bare QWidget its destructor leaves.
ThrobberWidget::~ThrobberWidget()
{
    delete m_throbber;
}

QSize ThrobberWidget::sizeHint() const
{
    return { 16, 16 };
}

void ThrobberWidget::setFixedSizedContent(bool fixedSizedContent)
{
    m_throbber->setFixedSize(fixedSizedContent ? QSize(-1, -1) : sizeHint());
}

void ThrobberWidget::paintEvent(QPaintEvent *)
{
    if (!m_throbber->isActive())
        return;
    QPainter painter(this);
    m_throbber->draw(&painter, QRect(0, 0, width(), height()), QColor());
}

void ThrobberWidget::throbberStateChanged(QTimeLine::State newState)
{
    if (newState == QTimeLine::NotRunning)
        update();
}
