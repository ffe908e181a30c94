#include "DataStoreSchema.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initDataStoreSchemaResource()
{
    Q_INIT_RESOURCE(DataStoreSchema);
}

void DataStoreSchema::registerResources()
{
    initDataStoreSchemaResource();
}

QString DataStoreSchema::resourcePath()
{
    return u":/DataStoreSchema.sql"_s;
}
