#pragma once

#include <shared/Notification.h>

// Shown while the account's library database opens.
class LoadDataStoreNotification final : public Notification
{
    Q_OBJECT
public:
    // name: the account's e-mail address.
    explicit LoadDataStoreNotification(const QString &name);
};
