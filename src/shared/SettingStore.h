#pragma once

#include <QString>
#include <QVariant>

// Named values ("Group/name") kept on some medium. The settings registry reads and writes every
// key through one store.
class SettingStore
{
public:
    virtual ~SettingStore() = default;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    // The stored value, or defaultValue when the store has none.
    virtual QVariant value(const QString &key, const QVariant &defaultValue) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual bool isThreadSafe() const = 0;
};
