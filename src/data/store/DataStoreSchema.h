#pragma once

#include <QString>

// The schema resource of a new library database. The resource lives in a static library, so it
// is made known by registerResources(), which the store calls before it opens a database.
class DataStoreSchema
{
public:
    static void registerResources();
    // ":/DataStoreSchema.sql"
    static QString resourcePath();
};
