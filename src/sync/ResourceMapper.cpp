/*
 * Converts resources to rows of the table and back. Both fetch methods run a select and pass the
 * executed query to readResource, which decodes the columns by position, so each select must keep
 * the order id, type, iconData.
 */
#include "ResourceMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

using namespace Qt::StringLiterals;

ResourceMapper::ResourceMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

void ResourceMapper::save(const Resource &resource)
{
    QByteArray png;
    if (!resource.icon.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        resource.icon.toImage().save(&buffer, "PNG");
    }
    SqlQuery *query = cachedQuery(
        u"INSERT OR REPLACE INTO Resources (id,type,iconData) VALUES (:id,:type,:iconData)"_s);
    query->bindValue(":id", resource.id);
    query->bindValue(":type", enumToKey(resource.type));
    query->bindValue(":iconData", png);
    query->exec();
}

void ResourceMapper::saveAll(const QHash<QString, Resource> &resources)
{
    for (const Resource &resource : resources)
        save(resource);
}

QHash<QString, Resource> ResourceMapper::fetchAll()
{
    QHash<QString, Resource> result;
    SqlQuery *query = cachedQuery(u"SELECT id,type,iconData FROM Resources"_s);
    // A failed statement gives the same empty hash as an empty table, so callers can't tell the
    // two apart here.
    if (!query->exec())
        return result;
    // An empty id marks the end of the rows. This holds because readResource skips stored rows
    // with an empty id instead of returning them.
    for (Resource resource = readResource(query); !resource.id.isEmpty();
         resource = readResource(query))
        result.insert(resource.id, resource);
    return result;
}

Resource ResourceMapper::fetch(const QString &id)
{
    SqlQuery *query = cachedQuery(u"SELECT id,type,iconData FROM Resources WHERE id = :id"_s);
    query->bindValue(":id", id);
    if (!query->exec())
        return Resource();
    return readResource(query);
}

Resource ResourceMapper::readResource(SqlQuery *query)
{
    // Loops only past unusable rows. The first usable one returns at once, and the next call
    // continues with the row after it.
    while (query->next()) {
        Resource resource;
        resource.id = query->value(0).toString();
        const QString typeKey = query->value(1).toString();
        const Option<RemoteEnums::RemoteResourceType> type
            = enumFromKey<RemoteEnums::RemoteResourceType>(typeKey);
        if (resource.id.isEmpty() || !type.isSet()) {
            LOG_STANDARD << "skipping the stored resource" << resource.id << "of type" << typeKey;
            continue;
        }
        resource.type = type.value();
        QImage image;
        // Data that doesn't decode, empty data included, leaves the icon null; the resource is
        // still returned.
        if (image.loadFromData(query->value(2).toByteArray(), "PNG"))
            resource.icon = QPixmap::fromImage(image);
        return resource;
    }
    return Resource();
}
