/*
 * Gathers the schema scripts of three libraries; schemaFiles() registers their resources before it
 * returns the paths, so a caller can open them directly.
 */
#include "DataStoreSchema.h"

#include <localData/LocalDataSchema.h>
#include <shared/SharedSchema.h>

#include <QtGlobal>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initDataStoreSchemaResource()
{
    // Resources in a static library can be dropped by the linker unless they are initialised
    // explicitly like this.
    Q_INIT_RESOURCE(DataStoreSchema);
}

void DataStoreSchema::registerResources()
{
    SharedSchema::registerResources();
    LocalDataSchema::registerResources();
    initDataStoreSchemaResource();
}

QString DataStoreSchema::resourcePath()
{
    return u":/DataStoreSchema.sql"_s;
}

QStringList DataStoreSchema::schemaFiles()
{
    registerResources();
    return { SharedSchema::resourcePath(), LocalDataSchema::resourcePath(), resourcePath() };
}
