#include "MonitoredFiles.h"

#include "DebugLog.h"
#include "LocalDatabaseHandler.h"
#include "Locations.h"
#include "SqlQuery.h"
#include "SqlSavepoint.h"
#include "SqliteDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Times are written as ISO 8601 UTC with milliseconds; older databases hold the local-time
// text form, which is still read.
QDateTime parseDateModified(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::TextDate);
    return time;
}

// The folder named the other way, with or without a trailing '/': the settings page writes one
// form and File › Watch Folder the other, and a folder watched under either has seen the same
// files.
QString otherFormOf(const QString &directory)
{
    if (directory.size() <= 1)
        return directory;
    return directory.endsWith(u'/') ? directory.chopped(1) : directory + u'/';
}

} // namespace

// At global scope, as Q_INIT_RESOURCE requires; the static library keeps the schema resource
// only because this references it.
static void initMonitoredFilesSchemaResource()
{
    static const bool initialized = [] {
        Q_INIT_RESOURCE(MonitorSchema);
        return true;
    }();
    Q_UNUSED(initialized);
}

MonitoredFiles::MonitoredFiles(const QString &name, QObject *parent)
    : QObject(parent)
{
    initMonitoredFilesSchemaResource();
    m_database.reset(LocalDatabaseHandler::loadDatabase(
        Locations::dataLocation(), name, u":/MonitorSchema.sql"_s, nullptr));
}

MonitoredFiles::~MonitoredFiles()
{
    LocalDatabaseHandler::unloadDatabase(m_database.get());
}

QMap<QString, QDateTime> MonitoredFiles::fileList(const QString &directory) const
{
    QMap<QString, QDateTime> files;
    SqlQuery query(m_database.get());
    if (!query.prepare(u"SELECT name, dateModified FROM MonitoredFiles "
                       "WHERE directory = :directory OR directory = :otherForm"_s))
        return files;
    query.bindValue(":directory", directory);
    query.bindValue(":otherForm", otherFormOf(directory));
    if (!query.exec())
        return files;
    while (query.next())
        files.insert(query.value(0).toString(), parseDateModified(query.value(1).toString()));
    return files;
}

bool MonitoredFiles::setFileList(const QMap<QString, QDateTime> &files, const QString &directory)
{
    // All or nothing, a refused COMMIT included: the folder's old list then stays, so that no
    // file is taken for seen that was not recorded.
    SqlSavepoint unit(m_database.get());
    if (!unit.isActive())
        return false;
    SqlQuery remove(m_database.get());
    if (!remove.prepare(u"DELETE FROM MonitoredFiles "
                        "WHERE directory = :directory OR directory = :otherForm"_s))
        return false;
    remove.bindValue(":directory", directory);
    remove.bindValue(":otherForm", otherFormOf(directory));
    if (!remove.exec())
        return false;
    remove.finish();

    if (!directory.isEmpty()) {
        SqlQuery insert(m_database.get());
        if (!insert.prepare(u"INSERT OR REPLACE INTO MonitoredFiles (name, directory, "
                            "dateModified) VALUES (:file, :directory, :dateModified)"_s))
            return false;
        insert.bindValue(":directory", directory);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key().isEmpty())
                continue;
            insert.bindValue(":file", it.key());
            insert.bindValue(":dateModified", it.value());
            if (!insert.exec())
                return false;
        }
    }
    if (unit.commit())
        return true;
    LOG_STANDARD << "the files seen in" << directory
                 << "were not recorded:" << m_database->errorText();
    return false;
}
