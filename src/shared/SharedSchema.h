#pragma once

#include <QString>

// The library database's tables that this library writes: the library settings
// (LocalDatabaseHandler::settingsTableName()). The library store runs the file with the other
// schema files of a new library. The resource lives in a static library, so it is made known
// by registerResources() before it is read.
class SharedSchema
{
public:
    static void registerResources();
    // ":/SharedSchema.sql"
    static QString resourcePath();
};
