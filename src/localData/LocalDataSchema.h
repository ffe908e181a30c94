#pragma once

#include <QString>

// The library database's tables that this library's mappers write: annotations, usage events
// and the last view of each PDF file. The library store runs the file with the other schema
// files of a new library. The resource lives in a static library, so it is made known by
// registerResources() before it is read.
class LocalDataSchema
{
public:
    static void registerResources();
    // ":/LocalDataSchema.sql"
    static QString resourcePath();
};
