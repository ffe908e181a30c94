#pragma once

#include <QString>
#include <QStringList>

// The schema resources of a new library database: this library's own, and those of the
// libraries below it, which keep the tables their classes write. The resources live in static
// libraries, so they are made known by registerResources(), which the store calls before it
// opens a database.
class DataStoreSchema
{
public:
    static void registerResources();
    // ":/DataStoreSchema.sql"
    static QString resourcePath();
    // Every schema file of a new library in the order the store runs them, the lowest
    // library's first. Registers the resources.
    static QStringList schemaFiles();
};
