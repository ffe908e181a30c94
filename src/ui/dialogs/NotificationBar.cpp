/*
 * Shows one notification at a time in a bar that slides down when it arrives and rolls up when it
 * is dismissed. addNotification() detaches the notification shown before, refills the same widgets
 * and connects the new one, whose later text and busy changes then arrive by signal. The close
 * button, an action button and the timer all end in dismiss(). The "do not show again" tick is
 * shared by successive notifications, so it has to be read before the widgets are refilled.
 */
#include "NotificationBar.h"

#include <shared/Platform.h>
#include <shared/widgets/NotificationDialog.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

NotificationBar::NotificationBar(QWidget *parent)
    : SlidingContainerWidget(parent)
{
    auto *central = new QWidget(this);
    m_gridLayout = new QGridLayout(central);
    m_gridLayout->setContentsMargins(9, 3, 9, 3);
    m_gridLayout->setHorizontalSpacing(3);

    m_iconLabel = new QLabel(central);
    m_iconLabel->setObjectName(u"notificationBarIconLabel"_s);
    m_iconLabel->setContentsMargins(0, 0, 5, 0);
    m_iconLabel->hide();

    m_throbber = new ThrobberWidget(central);
    m_throbber->setObjectName(u"notificationBarThrobber"_s);
    m_throbber->hide();

    m_textLabel = new QLabel(central);
    m_textLabel->setObjectName(u"notificationBarTextLabel"_s);
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setWordWrap(true);
    // Links go to the notification's own handler, never straight to the desktop.
    m_textLabel->setOpenExternalLinks(false);
    // Makes links clickable, which linkActivated depends on.
    m_textLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With its width hint ignored, a long text wraps within the room it is given instead of
    // widening the bar; the column stretch below hands it the spare width.
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    m_textLabel->setStyleSheet(u"a { text-decoration:none; color: %1 }"_s.arg(
        AppStyle::color(AppStyle::LinkColor).name()));

    m_doNotShowAgain = new QCheckBox(tr("Do not show this message again"), central);
    m_doNotShowAgain->setObjectName(u"notificationBarDoNotShowAgainButton"_s);
    m_doNotShowAgain->hide();

    m_closeButton = new QPushButton(tr("Close"), central);
    m_closeButton->setObjectName(u"notificationBarCloseButton"_s);
    m_closeButton->setAttribute(Qt::WA_MacMiniSize);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(5);
    m_buttonRow->addWidget(m_closeButton);

    m_gridLayout->addWidget(m_iconLabel, 0, 0);
    m_gridLayout->addWidget(m_throbber, 0, 1);
    m_gridLayout->addWidget(m_textLabel, 0, 2);
    m_gridLayout->setColumnStretch(2, 4);
    m_gridLayout->addLayout(m_buttonRow, 0, 3); // the grid owns it
    // A column span of -1 reaches to the last column, so the tick gets a row of its own below
    // everything else.
    m_gridLayout->addWidget(m_doNotShowAgain, 1, 0, 1, -1);
    setCentralWidget(central);

    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        setAttribute(Qt::WA_StyledBackground);
        setProperty("_QUILLERY_MAC_NOTIFICATION_BAR", true);
    } else {
        ensurePolished();
        // Fills the background from the palette role, which is what toggleFlash() switches to make
        // the bar blink.
        setAutoFillBackground(true);
    }

    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(500);
    connect(m_closeButton, &QPushButton::clicked, this,
        &NotificationBar::dismissNotificationWithCloseButton);
    connect(m_flashTimer, &QTimer::timeout, this, &NotificationBar::toggleFlash);
}

// The shown notification is released, not closed.
NotificationBar::~NotificationBar()
{
    // This runs before the base destructors delete the child widgets, so the central widget still
    // exists while the notification's widgets are detached from it.
    for (const QPointer<QWidget> &widget : std::as_const(m_notificationWidgets))
        letGoOfNotificationWidget(widget, centralWidget());
}

Notification::Pointer NotificationBar::currentNotification() const
{
    return m_notification;
}

void NotificationBar::setDrawBorders(AppStyle::Borders borders)
{
    m_borders = borders;
    update();
}

// Refills the bar without touching m_notification. The caller must already have recorded the old
// notification's tick, since it is cleared here.
void NotificationBar::updateWidgets(const Notification &notification)
{
    if (notification.isBusy()) {
        m_throbber->throbber()->start();
        m_throbber->show();
    } else {
        m_throbber->throbber()->stop();
        m_throbber->hide();
    }
    const QIcon icon = notification.icon();
    m_iconLabel->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(22, 22));
    m_iconLabel->setVisible(!icon.isNull());
    m_textLabel->setText(notification.text());
    m_closeButton->setText(
        notification.closeActionText().isEmpty() ? tr("Close") : notification.closeActionText());
    m_doNotShowAgain->setVisible(notification.doNotShowAgainEnabled());
    m_doNotShowAgain->setChecked(false);

    // The widgets of the notification shown before go with it.
    for (const QPointer<QWidget> &widget : std::as_const(m_notificationWidgets)) {
        letGoOfNotificationWidget(widget, centralWidget());
    }
    m_notificationWidgets.clear();
    // They stand before the action buttons, which the bar keeps from one notification to the
    // next.
    int position = 0;
    // Counting the position up from 0 keeps the widgets in the order they were returned, ahead of
    // whatever the row already holds.
    for (QWidget *widget : showNotificationWidgets(notification, centralWidget())) {
        m_buttonRow->insertWidget(position++, widget);
        m_notificationWidgets.append(widget);
    }

    const QList<QPair<int, QString>> actions = notification.actions();
    // Buttons are created on demand and reused. After a notification with three actions, one with
    // a single action relabels button 0 and hides buttons 1 and 2. Each click handler captures its
    // position rather than an action, so it stays right when the labels change.
    for (int i = 0; i < actions.size(); ++i) {
        if (i >= m_actionButtons.size()) {
            auto *button = new QPushButton(centralWidget());
            button->setObjectName(u"notificationBarActionButton%1"_s.arg(i));
            button->setAttribute(Qt::WA_MacMiniSize);
            m_buttonRow->addWidget(button);
            m_actionButtons.append(button);
            connect(button, &QPushButton::clicked, this, [this, i] { actionButtonClicked(i); });
        }
        m_actionButtons.at(i)->show();
        m_actionButtons.at(i)->setText(actions.at(i).second);
    }
    // The close button stands after the action buttons.
    m_buttonRow->removeWidget(m_closeButton);
    // Action buttons created above were appended behind it, so it is taken out and added again to
    // come last.
    m_buttonRow->addWidget(m_closeButton);
    for (qsizetype i = actions.size(); i < m_actionButtons.size(); ++i)
        m_actionButtons.at(i)->hide();
}

void NotificationBar::connectNotification(Notification *notification)
{
    connect(m_textLabel, &QLabel::linkActivated, notification, &Notification::linkActivated);
    connect(
        notification, &Notification::textChanged, this, &NotificationBar::notificationTextChanged);
    connect(notification, &Notification::isBusyChanged, this,
        &NotificationBar::notificationBusyChanged);
}

// Has to mirror connectNotification() exactly: a connection left behind would let a replaced
// notification overwrite the text or busy state of its successor, and would send it link clicks
// meant for the new one.
void NotificationBar::disconnectNotification(Notification *notification)
{
    disconnect(m_textLabel, &QLabel::linkActivated, notification, &Notification::linkActivated);
    disconnect(
        notification, &Notification::textChanged, this, &NotificationBar::notificationTextChanged);
    disconnect(notification, &Notification::isBusyChanged, this,
        &NotificationBar::notificationBusyChanged);
}

void NotificationBar::addNotification(Notification::Pointer notification)
{
    if (!notification)
        return;
    // The user asked never to see it again: it goes at once, and whatever is shown stays.
    if (notification->isDoNotShowAgainChosen()) {
        notification->close(Notification::Dismissed);
        return;
    }
    bool flash = false;
    // A notification that is replaced is detached and its tick recorded, but it is not closed
    // here; the bar merely drops its reference when m_notification is overwritten. The flash marks
    // such a replacement, as the bar is already down and sliding alone might go unnoticed.
    if (m_notification) {
        flash = m_flashingEnabled;
        disconnectNotification(m_notification.data());
        recordDoNotShowAgain(*m_notification);
    }
    updateWidgets(*notification);
    m_notification = notification;
    connectNotification(notification.data());
    slideDown();
    if (m_autoDismissDelay > 0) {
        // Timers are counted, not cancelled, so that an older one can't cut a newer notification
        // short. With a delay of 5000 ms, A added at 0 and B at 3000, the count is 2; the timeout
        // at 5000 lowers it to 1 and B stays, and the one at 8000 brings it to 0 and dismisses B.
        ++m_pendingDismissTimers;
        QTimer::singleShot(m_autoDismissDelay, this, &NotificationBar::dismissByTimer);
    }
    if (flash) {
        // Starting over from zero gives the full blink sequence even if the previous one was still
        // running.
        m_flashCount = 0;
        m_flashTimer->start();
    }
}

void NotificationBar::dismissNotification()
{
    dismiss(Notification::Dismissed);
}

void NotificationBar::dismissNotificationWithCloseButton()
{
    dismiss(Notification::ClosedByUser);
}

void NotificationBar::dismiss(Notification::CloseReason reason)
{
    if (!m_notification)
        return;
    // The local reference keeps the notification alive until the end, while the member is cleared
    // first: a handler of close() that calls back into a dismiss method then finds nothing shown
    // and returns. The tick is recorded before close(), so whoever reacts to the closing already
    // sees the choice.
    const Notification::Pointer notification = m_notification;
    m_notification.reset();
    disconnectNotification(notification.data());
    recordDoNotShowAgain(*notification);
    notification->close(reason);
    rollUp();
}

// The tick is the user's answer whichever way the notification leaves the bar.
void NotificationBar::recordDoNotShowAgain(Notification &notification)
{
    // Sets the choice but does not take it back: an unticked box leaves the notification's value
    // alone, and the box is ignored where the notification doesn't offer it.
    if (notification.doNotShowAgainEnabled() && m_doNotShowAgain->isChecked())
        notification.setDoNotShowAgainChosen(true);
}

void NotificationBar::actionButtonClicked(int index)
{
    if (!m_notification)
        return;
    // The list is read again at click time, so the position is checked against the actions the
    // notification has now.
    const QList<QPair<int, QString>> actions = m_notification->actions();
    if (index < 0 || index >= actions.size())
        return;
    // The handler may drop the last other reference.
    const Notification::Pointer notification = m_notification;
    notification->trigger(actions.at(index).first);
    // The notification leaves the bar after any action. If the handler has already dismissed it
    // and nothing else is shown, this does nothing.
    dismissNotification();
}

void NotificationBar::dismissByTimer()
{
    // Timers of notifications closed by hand still count down here, which keeps the number in
    // step; reaching zero on an empty bar has no effect.
    if (--m_pendingDismissTimers == 0)
        dismissNotification();
}

void NotificationBar::toggleFlash()
{
    if (!m_flashingEnabled) {
        m_flashTimer->stop();
        return;
    }
    ++m_flashCount;
    // Odd counts highlight and even ones restore the normal colours. At one step each 500 ms the
    // bar lights up on counts 1 and 3 and stops at 4, an even count, so a full sequence ends after
    // about two seconds in the normal colours.
    const bool highlighted = m_flashCount % 2 == 1;
    setBackgroundRole(highlighted ? QPalette::Highlight : QPalette::Window);
    setForegroundRole(highlighted ? QPalette::HighlightedText : QPalette::WindowText);
    setProperty("_QUILLERY_MAC_NOTIFICATION_BAR_FLASH", isFlashing());
    repaint();
    if (m_flashCount >= 4)
        m_flashTimer->stop();
}

void NotificationBar::notificationTextChanged(const QString &newText)
{
    m_textLabel->setText(newText);
}

// Switches the throbber the same way updateWidgets() does for a new notification, starting or
// stopping the animation along with its visibility.
void NotificationBar::notificationBusyChanged(bool isBusy)
{
    if (isBusy) {
        m_throbber->throbber()->start();
        m_throbber->show();
    } else {
        m_throbber->throbber()->stop();
        m_throbber->hide();
    }
}

void NotificationBar::paintEvent(QPaintEvent *event)
{
    // During a flash the styled background is left out, since it would cover the highlight colour.
    // The painter lives in this block so that it has finished before the base class paints; two
    // painters can't be active on one widget at once.
    if (!isFlashing()) {
        QPainter painter(this);
        AppStyle::paintNotificationBackground(&painter, size(), m_borders);
    }
    SlidingContainerWidget::paintEvent(event);
}
