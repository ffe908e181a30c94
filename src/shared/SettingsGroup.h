#pragma once

#include "SettingStore.h"

#include <QStringList>

// A view of another store that prefixes every name with the open groups ("Outer/Inner/name").
// clear() and sync() act on the whole wrapped store. The group stack is not guarded, so one
// thread at a time.
class SettingsGroup final : public SettingStore
{
public:
    // The store is not owned.
    explicit SettingsGroup(SettingStore *store);

    void beginGroup(const QString &prefix);
    // Does nothing when no group is open.
    void endGroup();
    QString fullKeyName(const QString &key) const;

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue) override;
    void remove(const QString &key) override;
    void clear() override;
    void sync() override;
    bool isThreadSafe() const override { return false; }

private:
    SettingStore *m_store = nullptr;
    QStringList m_groups;
};
