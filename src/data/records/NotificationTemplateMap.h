#pragma once

#include "RemoteEnums.h"
#include "Resource.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>

// The notices made from the web service's messages, by message id. A new map answers for the
// shared-collections limit with the offline notice until the service sends its own text. The
// icons of all maps come from one table of the service's resources. GUI thread.
class NotificationTemplateMap
{
public:
    struct NotificationTemplate
    {
        QString text; // may hold links
        QString iconName; // the id of the resource whose image is the icon; empty for none
        QColor color;
        bool dismissWhenSync = false; // dismissed when the next synchronisation starts
    };

    NotificationTemplateMap();

    // Adds the template, or replaces the one stored under the id.
    void insert(RemoteEnums::RemoteMessageId id, const NotificationTemplate &notificationTemplate);
    bool contains(RemoteEnums::RemoteMessageId id) const;
    // A default template when the id is absent.
    NotificationTemplate value(RemoteEnums::RemoteMessageId id) const;

    // Replaces the table shared by all maps.
    static void setMessagesResources(const QHash<QString, Resource> &resources);
    // Null when the table has no resource of that id.
    static QPixmap icon(const QString &name);

private:
    QHash<RemoteEnums::RemoteMessageId, NotificationTemplate> m_templates;
};
