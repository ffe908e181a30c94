#pragma once

#include <data/records/Resource.h>
#include <localData/MapperBase.h>

#include <QHash>
#include <QString>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// Keeps the web service's message images in the table Resources: the type by its key name, the
// image as PNG. GUI thread; failed statements reach the error handler.
class ResourceMapper final : public MapperBase
{
public:
    ResourceMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    // Replaces a stored resource of the same id. A null image is stored as empty data.
    void save(const Resource &resource);
    // One save per resource; opens no transaction of its own.
    void saveAll(const QHash<QString, Resource> &resources);
    QHash<QString, Resource> fetchAll();
    // An empty resource when none has that id.
    Resource fetch(const QString &id);
    // The next usable row of a query on id, type and iconData; an empty resource once the rows
    // run out. A row whose type names no key, or whose id is empty, is logged and skipped.
    Resource readResource(SqlQuery *query);
};
