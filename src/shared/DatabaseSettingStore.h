#pragma once

#include "SettingStore.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

class SqliteDatabase;

// A key/value table of a database, held whole in memory and written back as a whole on sync(),
// on destruction and, after a change, once the store's thread returns to its event loop. Keys
// it does not hold are answered by the fallback store, if any.
// Any thread may read and write; the table itself is written in the store's own thread.
class DatabaseSettingStore final : public QObject, public SettingStore
{
    Q_OBJECT
public:
    // Neither the database nor the fallback is owned; the fallback may be null.
    DatabaseSettingStore(SqliteDatabase *database, const QString &tableName, SettingStore *fallback,
        QObject *parent = nullptr);
    ~DatabaseSettingStore() override;

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue) override;
    // The fallback is left alone, so the key then reads as the fallback's value.
    void remove(const QString &key) override;
    void clear() override;
    // Writes back in the store's thread: at once there, queued from any other thread.
    void sync() override;
    bool isThreadSafe() const override { return true; }

    QHash<QString, QVariant> readAll() const;
    // Replaces the table's rows in one transaction; false (and the table as it was) on failure.
    [[nodiscard]] bool writeAll(const QHash<QString, QVariant> &values) const;

private Q_SLOTS:
    void doSync();
    // The write-back a change queues; it waits for the database's open transaction to end.
    void writeBackWhenIdle();

private:
    // With the mutex held: the cache holds a change the table does not; a write-back is queued.
    void markDirty();
    bool load(QHash<QString, QVariant> *values) const;
    bool completeLoad();
    bool writeBack();
    bool writeRows(const QHash<QString, QVariant> &values) const;

    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_cache;
    bool m_dirty = false;
    // A write-back after a change waits in the store's thread's event queue.
    bool m_writeBackQueued = false;
    // False while the table could not be read: the cache then holds only what was set since,
    // and writing it back whole would delete the rows not read.
    bool m_loaded = false;
    // The keys set or removed while the table was not read; they win over its rows.
    QSet<QString> m_changedUnloaded;
    SqliteDatabase *m_database = nullptr;
    QString m_tableName;
    SettingStore *m_fallback = nullptr;
};
