/*
 * Hands the base class an empty icon and a translated text containing the name.
 */
#include "LoadDataStoreNotification.h"

#include <QCoreApplication>

LoadDataStoreNotification::LoadDataStoreNotification(const QString &name)
    : Notification(QIcon(),
        QCoreApplication::translate("Notification", "Loading database for '%1'").arg(name), false,
        nullptr)
{
}
