#include "SharedSchema.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initSharedSchemaResource()
{
    Q_INIT_RESOURCE(SharedSchema);
}

void SharedSchema::registerResources()
{
    initSharedSchemaResource();
}

QString SharedSchema::resourcePath()
{
    return u":/SharedSchema.sql"_s;
}
