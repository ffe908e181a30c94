#include "LocalDataSchema.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initLocalDataSchemaResource()
{
    Q_INIT_RESOURCE(LocalDataSchema);
}

void LocalDataSchema::registerResources()
{
    initLocalDataSchemaResource();
}

QString LocalDataSchema::resourcePath()
{
    return u":/LocalDataSchema.sql"_s;
}
