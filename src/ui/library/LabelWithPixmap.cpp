/*
 * Shows one notification at a time as an icon beside a text. addNotification() replaces the
 * current one and ties the label's links to it, dismissNotification() only blanks both labels, and
 * paintEvent() adds the optional top line.
 */
#include "LabelWithPixmap.h"

#include "LabelWithoutContextMenu.h"

#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <shared/Platform.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

LabelWithPixmap::LabelWithPixmap(QWidget *parent)
    : QWidget(parent)
    , m_textLabel(new LabelWithoutContextMenu(this))
    , m_iconLabel(new QLabel(this))
    , m_layout(new QHBoxLayout(this))
{
    m_textLabel->setObjectName(u"labelWithPixmapText"_s);
    m_textLabel->setWordWrap(true);
    // Makes QLabel emit linkActivated instead of opening the link itself, which the connection in
    // addNotification() relies on.
    m_textLabel->setOpenExternalLinks(false);
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_iconLabel->setObjectName(u"labelWithPixmapIcon"_s);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
}

LabelWithPixmap::~LabelWithPixmap() = default;

void LabelWithPixmap::addNotification(QSharedPointer<Notification> notification)
{
    LOG_ASSERT(notification, return );
    // Otherwise a click on a link would also reach the previous notification, if something else
    // keeps it alive.
    if (m_notification) {
        disconnect(m_textLabel, &QLabel::linkActivated, m_notification.data(),
            &Notification::linkActivated);
    }
    // The shared pointer keeps the notification alive as long as its links can be clicked.
    m_notification = notification;
    connect(m_textLabel, &QLabel::linkActivated, notification.data(), &Notification::linkActivated);
    m_textLabel->setText(notification->text());
    // Uses the first size the icon reports; an icon without sizes clears the previous picture.
    const QList<QSize> sizes = notification->icon().availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        m_iconLabel->clear();
    else
        m_iconLabel->setPixmap(
            notification->icon().pixmap(sizes.first(), QIcon::Normal, QIcon::Off));
}

void LabelWithPixmap::dismissNotification()
{
    m_textLabel->clear();
    m_iconLabel->clear();
}

QSharedPointer<Notification> LabelWithPixmap::currentNotification() const
{
    return m_notification;
}

QString LabelWithPixmap::text() const
{
    return m_textLabel->text();
}

void LabelWithPixmap::setDrawTopBorderOnMac(bool draw)
{
    m_drawTopBorderOnMac = draw;
    update();
}

void LabelWithPixmap::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (!m_drawTopBorderOnMac || Platform::stylingOperatingSystem() != Platform::Mac)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
}
