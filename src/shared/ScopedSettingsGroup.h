#pragma once

#include <QString>

class SettingsGroup;

// Keeps a group open on a SettingsGroup for the lifetime of a scope.
class ScopedSettingsGroup final
{
public:
    ScopedSettingsGroup(const QString &prefix, SettingsGroup *group);
    ~ScopedSettingsGroup();
    ScopedSettingsGroup(const ScopedSettingsGroup &) = delete;
    ScopedSettingsGroup &operator=(const ScopedSettingsGroup &) = delete;

private:
    SettingsGroup *m_group = nullptr;
};
