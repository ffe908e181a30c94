#pragma once

#include <shared/Notification.h>

class FolderMonitorForm;

// Shown on the Watched Folders page while folder monitoring is off; however it is closed, it
// switches monitoring on.
class FolderMonitorNotification final : public Notification
{
public:
    FolderMonitorNotification(FolderMonitorForm *page, const QIcon &icon, const QString &text,
        bool busy, GenericLinkHandler *linkHandler);

    void close(Notification::CloseReason reason) override;

private:
    FolderMonitorForm *m_page;
};
