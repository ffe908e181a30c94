#pragma once

#include "TemporaryDatabase.h"

#include <QStringList>

// A fresh copy of the database that the program's own loader (LocalDatabaseHandler) makes of
// a new file with these schema files. Each list of files is built once per process; every
// instance copies that file, so a test only ever changes its own copy.
class SchemaDatabase final : public TemporaryDatabase
{
public:
    explicit SchemaDatabase(const QStringList &schemaFiles);
};
