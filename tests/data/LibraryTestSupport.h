#pragma once

#include "RecordTestSupport.h"

#include <data/store/DataStoreSchema.h>
#include <data/store/LocalDataStore.h>
#include <shared/SqliteQuery.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>

// Set-up for tests that write through a real library store in a temporary folder.

// Registers what opening a library needs; call from initTestCase().
inline void registerLibraryTypes()
{
    registerRecordTypes();
    DataStoreSchema::registerResources();
}

// Opens (creating it the first time) the library of the key in the folder and returns once it
// has been read, whether it opened or not.
inline std::unique_ptr<LocalDataStore> openLibraryStore(
    const QString &dataDirectory, const QString &key = QStringLiteral("lib"))
{
    auto store = std::make_unique<LocalDataStore>();
    QSignalSpy opened(store.get(), &LocalDataStore::opened);
    store->open(dataDirectory, key);
    const bool answered = opened.wait(60000);
    QTEST_ASSERT(answered);
    return store;
}

inline std::unique_ptr<LocalDataStore> openLibraryStore(const QTemporaryDir &dir)
{
    return openLibraryStore(dir.path());
}

// The first column of the first row the statement gives, or an invalid value if it gives none.
inline QVariant queryCell(LocalDataStore *store, const QString &sql)
{
    SqliteQuery query(store->database());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}
