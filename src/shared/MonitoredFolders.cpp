/*
 * Keeps the watched folders and their states in a database table that is read and written as a
 * whole. The constructor opens the connection that both methods share and the destructor hands it
 * back. Writing deletes all rows and inserts the given ones inside one savepoint, so a folder
 * missing from the map is forgotten.
 */
#include "MonitoredFolders.h"

#include "DebugLog.h"
#include "LocalDatabaseHandler.h"
#include "Locations.h"
#include "SqlQuery.h"
#include "SqlSavepoint.h"
#include "SqliteDatabase.h"

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires; the static library keeps the schema resource
// only because this references it.
static void initMonitorSchemaResource()
{
    // The static's initializer runs once, however many instances are made.
    static const bool initialized = [] {
        Q_INIT_RESOURCE(MonitorSchema);
        return true;
    }();
    Q_UNUSED(initialized);
}

MonitoredFolders::MonitoredFolders(const QString &name, QObject *parent)
    : QObject(parent)
{
    // Must come before loadDatabase(), which is given the schema's resource path.
    initMonitorSchemaResource();
    m_database.reset(LocalDatabaseHandler::loadDatabase(
        Locations::dataLocation(), name, u":/MonitorSchema.sql"_s, nullptr));
}

MonitoredFolders::~MonitoredFolders()
{
    // The member is destroyed only after this body, so the pointer is still valid here.
    LocalDatabaseHandler::unloadDatabase(m_database.get());
}

QMap<QString, QVariant> MonitoredFolders::folderStatusList() const
{
    QMap<QString, QVariant> folders;
    SqlQuery query(m_database.get());
    // A failed query looks the same to the caller as an empty table.
    if (!query.exec(u"SELECT name, state FROM MonitoredFolders"_s))
        return folders;
    while (query.next())
        folders.insert(query.value(0).toString(), query.value(1));
    return folders;
}

bool MonitoredFolders::setFolderStatusList(const QMap<QString, QVariant> &folders)
{
    // All or nothing, a refused COMMIT included: the old list then stays.
    SqlSavepoint unit(m_database.get());
    if (!unit.isActive())
        return false;
    SqlQuery remove(m_database.get());
    if (!remove.exec(u"DELETE FROM MonitoredFolders"_s))
        return false;
    remove.finish();
    SqlQuery insert(m_database.get());
    if (!insert.prepare(u"INSERT INTO MonitoredFolders (name, state) VALUES (:folder, :state)"_s))
        return false;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        insert.bindValue(":folder", it.key());
        // A value that does not convert to a number is stored as 0.
        insert.bindValue(":state", it.value().toInt());
        if (!insert.exec())
            return false;
    }
    insert.finish();
    if (unit.commit())
        return true;
    LOG_STANDARD << "the watched folders were not recorded:" << m_database->errorText();
    return false;
}
