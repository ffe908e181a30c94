#include "DatabaseSettingStore.h"

#include "DebugLog.h"
#include "SqlQuery.h"
#include "SqlSavepoint.h"
#include "SqliteDatabase.h"

#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

DatabaseSettingStore::DatabaseSettingStore(
    SqliteDatabase *database, const QString &tableName, SettingStore *fallback, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_tableName(tableName)
    , m_fallback(fallback)
{
    m_loaded = load(&m_cache);
    if (!m_loaded)
        LOG_STANDARD << "settings of table" << m_tableName << "could not be read";
}

DatabaseSettingStore::~DatabaseSettingStore()
{
    QMutexLocker locker(&m_mutex);
    const bool written = !m_dirty || writeBack();
    locker.unlock();
    if (!written)
        LOG_STANDARD << "settings of table" << m_tableName << "could not be written back";
}

void DatabaseSettingStore::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_mutex);
    m_cache.insert(key, value);
    markDirty();
    if (!m_loaded)
        m_changedUnloaded.insert(key);
}

QVariant DatabaseSettingStore::value(const QString &key, const QVariant &defaultValue)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_cache.constFind(key);
    if (it != m_cache.cend())
        return *it;
    return m_fallback ? m_fallback->value(key, defaultValue) : defaultValue;
}

void DatabaseSettingStore::remove(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_cache.remove(key);
    markDirty();
    if (!m_loaded)
        m_changedUnloaded.insert(key);
}

void DatabaseSettingStore::clear()
{
    QMutexLocker locker(&m_mutex);
    m_cache.clear();
    markDirty();
    // Whatever the table holds goes: the cache is the whole of it now.
    m_loaded = true;
    m_changedUnloaded.clear();
}

void DatabaseSettingStore::markDirty()
{
    // A change waits in memory only until the store's thread comes back to its event loop: a
    // backup copies the file as it is, and a crash would lose what the table never got.
    // Queued again after a write-back that failed, once there is something new to write.
    if (!m_writeBackQueued)
        QMetaObject::invokeMethod(
            this, &DatabaseSettingStore::writeBackWhenIdle, Qt::QueuedConnection);
    m_writeBackQueued = true;
    m_dirty = true;
}

void DatabaseSettingStore::writeBackWhenIdle()
{
    // Not inside a transaction held open across turns of the event loop: rolled back, it would
    // take the rows along while the cache counted as written.
    if (m_database && m_database->hasActiveTransaction()) {
        QTimer::singleShot(200, this, &DatabaseSettingStore::writeBackWhenIdle);
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_writeBackQueued = false;
    }
    doSync();
}

void DatabaseSettingStore::sync()
{
    if (QThread::currentThread() == thread())
        doSync();
    else
        QMetaObject::invokeMethod(this, &DatabaseSettingStore::doSync, Qt::QueuedConnection);
}

void DatabaseSettingStore::doSync()
{
    QMutexLocker locker(&m_mutex);
    if (!m_dirty)
        return;
    // A failed write-back keeps the store dirty, so the next sync or the destructor tries again.
    m_dirty = !writeBack();
    const bool failed = m_dirty;
    locker.unlock();
    if (failed)
        LOG_STANDARD << "settings of table" << m_tableName << "could not be written back";
}

QHash<QString, QVariant> DatabaseSettingStore::readAll() const
{
    QHash<QString, QVariant> values;
    load(&values);
    return values;
}

bool DatabaseSettingStore::load(QHash<QString, QVariant> *values) const
{
    SqlQuery query(m_database);
    if (!query.exec(u"SELECT key,value FROM %1"_s.arg(m_tableName)))
        return false;
    while (query.next())
        values->insert(query.value(0).toString(), query.value(1));
    return !query.stepFailed();
}

bool DatabaseSettingStore::completeLoad()
{
    if (m_loaded)
        return true;
    QHash<QString, QVariant> rows;
    if (!load(&rows))
        return false;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!m_changedUnloaded.contains(it.key()))
            m_cache.insert(it.key(), it.value());
    }
    m_loaded = true;
    m_changedUnloaded.clear();
    return true;
}

bool DatabaseSettingStore::writeBack()
{
    // Rows never read are not deleted: the table is read again first, and not written without.
    return completeLoad() && writeAll(m_cache);
}

bool DatabaseSettingStore::writeAll(const QHash<QString, QVariant> &values) const
{
    // A unit of its own: a failed write-back undoes only itself, not the writes of a
    // transaction it runs in, and a failed COMMIT counts.
    SqlSavepoint unit(m_database);
    if (!unit.isActive())
        return false;
    if (!writeRows(values)) {
        unit.rollback();
        return false;
    }
    return unit.commit();
}

bool DatabaseSettingStore::writeRows(const QHash<QString, QVariant> &values) const
{
    SqlQuery query(m_database);
    if (!query.exec(u"DELETE FROM %1"_s.arg(m_tableName))
        || !query.prepare(u"INSERT INTO %1 (key,value) VALUES (:key,:value)"_s.arg(m_tableName)))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A value of a type the query layer cannot bind is not written: the row would take the
        // value bound for the row before it.
        if (!query.bindValue(":key", it.key()) || !query.bindValue(":value", it.value())) {
            LOG_STANDARD << "setting" << it.key() << "of table" << m_tableName
                         << "not written: its type cannot be stored" << it.value().typeName();
            continue;
        }
        if (!query.exec())
            return false;
    }
    return true;
}
