#pragma once

#include <QSharedPointer>

class Notification;

// A place that shows one notification at a time.
class NotificationView
{
public:
    virtual ~NotificationView() = default;
    virtual QSharedPointer<Notification> currentNotification() const = 0;
    virtual void addNotification(QSharedPointer<Notification> notification) = 0;
    virtual void dismissNotification() = 0;
};
