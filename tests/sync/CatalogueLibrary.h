/*
 * Gives a sync test a database with the mapper and cache working on it, plus helpers that write
 * and count rows directly with SQL. SQL errors met by the mapper go to a counting handler the test
 * can read, and the cache takes its time from a plain member.
 */
#pragma once

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <data/records/Document.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/DocumentMapper.h>
#include <sync/CanonicalDocumentCache.h>
#include <sync/CanonicalDocumentMapper.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

#include <QString>
#include <QTest>

inline QStringList accountLibrarySchema()
{
    // Registers the resource by hand, as the linker may drop it from a static library; repeated
    // calls do no harm.
    Q_INIT_RESOURCE(RemoteDataStoreSchema);
    return DataStoreSchema::schemaFiles() << QStringLiteral(":/RemoteDataStoreSchema.sql");
}

// A new account library (library and sync schema), the catalogue mapper and cache over it and
// a clock the test sets (Unix seconds).
class CatalogueLibrary
{
public:
    CatalogueLibrary()
        : m_database(accountLibrarySchema())
        , mapper(m_database.database(), &errors)
        , cache(&mapper)
    {
        DocumentMapper::populateDocumentsTable(database());
        // The lambda reads the member at each call, so a test moves time by assigning to it.
        cache.setClock([this] { return now; });
    }

    SqliteDatabase *database() const { return m_database.database(); }

    // A saved document: a Documents row, and the record with its id.
    Document::Pointer addDocument(const QString &uuid)
    {
        SqlQuery insert(database());
        insert.prepare(QStringLiteral(
            "INSERT INTO Documents (uuid, deletionPending) VALUES (:uuid, :deletionPending)"));
        insert.bindValue(":uuid", uuid);
        insert.bindValue(":deletionPending", false);
        // A failed insert gives a null pointer, which the caller has to check.
        if (!insert.exec())
            return {};
        const Document::Pointer document = Document::create(uuid);
        // Read straight after the insert, before another one on this connection changes it.
        document->setId(ObjectId(database()->lastInsertRowId()));
        return document;
    }

    void setDeletionPending(const Document::Pointer &document)
    {
        // Changes the row only; the record passed in keeps its old value.
        SqlQuery update(database());
        update.prepare(
            QStringLiteral("UPDATE Documents SET deletionPending = :pending WHERE id = :id"));
        update.bindValue(":pending", true);
        update.bindValue(":id", document->id());
        QVERIFY(update.exec());
    }

    int count(const QString &table) const { return SqliteUtils::countRows(database(), table); }
    bool exec(const QString &text) const { return m_database.exec(text); }

private:
    // Declared first so that it is built before the mapper and cache and destroyed after them.
    SchemaDatabase m_database;

public:
    CountingSqlErrorHandler errors;
    CanonicalDocumentMapper mapper;
    CanonicalDocumentCache cache;
    uint now = 1700000000;
};
