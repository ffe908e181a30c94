/*
 * Offers actions that fit the error and turns a triggered one into a signal. The ids given to
 * addAction() are those trigger() switches on, so change both together.
 */
#include "SyncNotification.h"

SyncNotification::SyncNotification(SyncNotification::MessageType type, const QString &text,
    const QString &detailsText, int severity)
    : Notification(QIcon(), text, false, nullptr)
    , m_type(type)
    , m_detailsText(detailsText)
    , m_severity(severity)
{
    if (type == WrongLogin)
        addAction(0, tr("Change Account Settings"));
    else if (type == ConnectionSettings)
        addAction(1, tr("Connection Settings"));
    // Independent of the type: WrongLogin with details gets actions 0 and 2.
    if (!detailsText.isEmpty())
        addAction(2, tr("Details"));
}

void SyncNotification::trigger(int id)
{
    switch (id) {
    case 0:
        Q_EMIT showSignIn();
        break;
    case 1:
        Q_EMIT showConnectionSettings();
        break;
    case 2:
        Q_EMIT showDetails(m_detailsText);
        break;
    default:
        break;
    }
    Notification::trigger(id);
}
