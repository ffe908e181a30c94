/*
 * Swaps the lookup button, a painted throbber and a result icon with text in the same place.
 * setState() does the switching: it hides the labels and the button, then brings back what the new
 * state needs. A result starts a single-shot timer whose timeout returns to Idle, and the
 * throbber's time line asks for a repaint at each frame, which paintEvent() answers only while
 * retrieving.
 */
#include "LookupWidget.h"

#include "DetailsImages.h"

#include <shared/DebugLog.h>
#include <shared/widgets/Throbber.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QTimeLine>
#include <QTimer>

using namespace Qt::StringLiterals;

LookupWidget::LookupWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_throbber(new Throbber(this))
    , m_textLabel(new QLabel(this))
    , m_iconLabel(new QLabel(this))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    initDetailsImages();
    m_timer->setSingleShot(true);
    // A coarse timer may end the result up to 5% early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LookupWidget::timerTimeout);
    connect(m_throbber->timeLine(), &QTimeLine::frameChanged, this, [this] { repaint(); });
    m_textLabel->setObjectName(u"lookupWidgetTextLabel"_s);
    m_iconLabel->setObjectName(u"lookupWidgetIconLabel"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
    // No button has been set yet, so setState() must cope with a null m_lookupButton.
    setState(Idle);
}

LookupWidget::~LookupWidget() = default;

void LookupWidget::setLookupButton(QAbstractButton *button)
{
    LOG_ASSERT(button, return );
    m_lookupButton = button;
    m_layout->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, &LookupWidget::clicked);
}

void LookupWidget::setShowTextLabel(bool show)
{
    // Read at the next result; a label already on show stays as it is.
    m_showTextLabel = show;
}

QSize LookupWidget::minimumSizeHint() const
{
    // The labels and the button are hidden while retrieving and the throbber is painted, not laid
    // out, so the layout would reserve no room for it.
    if (m_state == Retrieving)
        return QSize(16, 16);
    return QWidget::minimumSizeHint();
}

void LookupWidget::setState(LookupWidget::State state)
{
    m_state = state;
    m_textLabel->hide();
    m_iconLabel->hide();
    if (m_lookupButton)
        m_lookupButton->hide();
    setToolTip(QString());

    switch (state) {
    case Idle:
        m_throbber->stop();
        if (m_lookupButton)
            m_lookupButton->show();
        break;
    case Retrieving:
        setToolTip(tr("Retrieving"));
        m_throbber->start();
        break;
    case Succeeded:
    case Failed: {
        m_throbber->stop();
        const bool succeeded = state == Succeeded;
        const QIcon icon(succeeded ? u"://icons/16x16/actions/tick_circle_frame.png"_s
                                   : u"://icons/16x16/actions/folder-offline.png"_s);
        m_iconLabel->setPixmap(icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off));
        m_iconLabel->show();
        m_textLabel->setText(succeeded ? tr("Lookup Succeeded") : tr("Lookup Failed"));
        m_textLabel->setVisible(m_showTextLabel);
        // A second result while the first is on show restarts the timer, so it gets its own full
        // 3000 ms.
        m_timer->start(ResultDisplayTime);
        break;
    }
    }
    // minimumSizeHint() depends on the state, so the parent's layout has to ask again.
    updateGeometry();
    update();
}

void LookupWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_state != Retrieving)
        return;
    QPainter painter(this);
    m_throbber->draw(&painter, rect(), palette().color(QPalette::Current, QPalette::Text));
}

void LookupWidget::timerTimeout()
{
    setState(Idle);
}

QAbstractButton *LookupWidget::lookupButton() const
{
    return m_lookupButton;
}
