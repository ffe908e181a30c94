#pragma once

#include "Settings.h"

#include <QMutex>
#include <QVariant>

// One key of a registry, read again only once the registry has been written since: for values
// read on every request. The value is the registry's value() as it would be read now. Any
// thread; the registry must outlive it.
class CachedSetting final
{
public:
    CachedSetting(Settings *settings, Settings::Key key);
    CachedSetting(const CachedSetting &) = delete;
    CachedSetting &operator=(const CachedSetting &) = delete;

    QVariant value() const;

private:
    Settings *const m_settings;
    const Settings::Key m_key;
    mutable QMutex m_mutex;
    mutable QVariant m_value;
    mutable quint64 m_revision = 0; // the registry's revision m_value was read at; 0: never
};
