#pragma once

#include "SlidingContainerWidget.h"

#include <shared/Notification.h>
#include <shared/NotificationView.h>
#include <shared/widgets/AppStyle.h>

#include <QList>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class ThrobberWidget;

// The strip above a view that shows one notification at a time: icon, busy throbber, text
// with links, the notification's action buttons and a close button. It keeps no queue: a new
// notification replaces the shown one, which is not closed. It slides in and out. A notification
// that offers "Do not show this message again" learns the tick when it leaves the bar, and one
// the user asked never to see again is closed at once instead of being shown.
class NotificationBar : public SlidingContainerWidget, public NotificationView
{
    Q_OBJECT
    Q_PROPERTY(bool flashingEnabled READ isFlashingEnabled WRITE setFlashingEnabled)
public:
    explicit NotificationBar(QWidget *parent = nullptr);
    ~NotificationBar() override;

    Notification::Pointer currentNotification() const override;

    // In milliseconds; 0 or less: notifications stay until closed or replaced.
    void setAutoDismissDelay(int milliseconds) { m_autoDismissDelay = milliseconds; }
    int autoDismissDelay() const { return m_autoDismissDelay; }
    // A notification that replaces a shown one flashes the bar twice.
    void setFlashingEnabled(bool enabled) { m_flashingEnabled = enabled; }
    bool isFlashingEnabled() const { return m_flashingEnabled; }
    bool isFlashing() const { return m_flashingEnabled && m_flashCount % 2 == 1; }
    void setDrawBorders(AppStyle::Borders borders);

public Q_SLOTS:
    void addNotification(Notification::Pointer notification) override;
    // Closes the shown notification with reason Dismissed; nothing when none is shown.
    void dismissNotification() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void actionButtonClicked(int index);
    void dismissByTimer();
    void toggleFlash();
    void notificationTextChanged(const QString &newText);
    void notificationBusyChanged(bool isBusy);
    void dismissNotificationWithCloseButton();

private:
    void updateWidgets(const Notification &notification);
    void connectNotification(Notification *notification);
    void disconnectNotification(Notification *notification);
    void dismiss(Notification::CloseReason reason);
    void recordDoNotShowAgain(Notification &notification);

    QLabel *m_iconLabel;
    QLabel *m_textLabel;
    QList<QAbstractButton *> m_actionButtons;
    QList<QPointer<QWidget>> m_notificationWidgets;
    QCheckBox *m_doNotShowAgain;
    QPushButton *m_closeButton;
    QHBoxLayout *m_buttonRow;
    QGridLayout *m_gridLayout;
    QTimer *m_flashTimer;
    Notification::Pointer m_notification;
    ThrobberWidget *m_throbber;
    int m_pendingDismissTimers = 0;
    int m_autoDismissDelay = -1;
    int m_flashCount = 0;
    bool m_flashingEnabled = false;
    AppStyle::Borders m_borders = AppStyle::BottomBorder;
};
