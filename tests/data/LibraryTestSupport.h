#pragma once

#include "RecordTestSupport.h"

#include <data/store/DataStoreSchema.h>
#include <data/store/LocalDataStore.h>
#include <shared/SqliteQuery.h>

#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// Set-up for tests that write through a real library store in a temporary folder.

// Registers what opening a library needs; call from initTestCase().
inline void registerLibraryTypes()
{
    registerRecordTypes();
    DataStoreSchema::registerResources();
}

// Opens (creating it the first time) the library kept in the given folder.
inline std::unique_ptr<LocalDataStore> openLibraryStore(const QTemporaryDir &dir)
{
    return std::make_unique<LocalDataStore>(dir.path(), QStringLiteral("lib"));
}

// The first column of the first row the statement gives, or an invalid value if it gives none.
inline QVariant queryCell(LocalDataStore *store, const QString &sql)
{
    SqliteQuery query(store->database());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}
