/*
 * Keeps the templates in a hash of each map, but the icons in one table for the whole process,
 * which is empty until setMessagesResources() fills it.
 */
#include "NotificationTemplateMap.h"

#include <QObject>

namespace {

// Created on first use and returned by reference, so the setter can replace its content in place.
QHash<QString, Resource> &messagesResources()
{
    static QHash<QString, Resource> resources;
    return resources;
}

} // namespace

NotificationTemplateMap::NotificationTemplateMap()
{
    // Translated once, at construction; a later insert() under the same id overwrites it.
    NotificationTemplate offline;
    offline.text = QObject::tr("Please connect to the Internet to create Groups.");
    m_templates.insert(RemoteEnums::SharedCollectionsLimitMessage, offline);
}

void NotificationTemplateMap::insert(
    RemoteEnums::RemoteMessageId id, const NotificationTemplate &notificationTemplate)
{
    m_templates.insert(id, notificationTemplate);
}

bool NotificationTemplateMap::contains(RemoteEnums::RemoteMessageId id) const
{
    return m_templates.contains(id);
}

NotificationTemplateMap::NotificationTemplate NotificationTemplateMap::value(
    RemoteEnums::RemoteMessageId id) const
{
    return m_templates.value(id);
}

void NotificationTemplateMap::setMessagesResources(const QHash<QString, Resource> &resources)
{
    messagesResources() = resources;
}

QPixmap NotificationTemplateMap::icon(const QString &name)
{
    return messagesResources().value(name).icon;
}
