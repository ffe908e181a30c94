#pragma once

#include <shared/SettingStore.h>

#include <QHash>
#include <QVariant>

// Keeps values in a hash, so a test sees exactly what was handed to the store.
class MapSettingStore final : public SettingStore
{
public:
    QHash<QString, QVariant> values;
    int reads = 0;

    void setValue(const QString &key, const QVariant &value) override { values.insert(key, value); }
    QVariant value(const QString &key, const QVariant &defaultValue) override
    {
        ++reads;
        return values.value(key, defaultValue);
    }
    void remove(const QString &key) override { values.remove(key); }
    void clear() override { values.clear(); }
    void sync() override { }
    bool isThreadSafe() const override { return false; }
};
