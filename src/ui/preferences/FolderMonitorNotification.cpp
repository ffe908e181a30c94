/*
 * Keeps a plain pointer to its page, through which closing enables monitoring before the base
 * class's close runs.
 */
#include "FolderMonitorNotification.h"

#include "FolderMonitorForm.h"

FolderMonitorNotification::FolderMonitorNotification(FolderMonitorForm *page, const QIcon &icon,
    const QString &text, bool busy, GenericLinkHandler *linkHandler)
    : Notification(icon, text, busy, linkHandler)
    , m_page(page)
{
}

void FolderMonitorNotification::close(Notification::CloseReason reason)
{
    // With a null page only the base close runs.
    if (m_page)
        m_page->enableMonitoring();
    Notification::close(reason);
}
