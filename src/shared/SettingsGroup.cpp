#include "SettingsGroup.h"

using namespace Qt::StringLiterals;

SettingsGroup::SettingsGroup(SettingStore *store)
    : m_store(store)
{
}

void SettingsGroup::beginGroup(const QString &prefix)
{
    m_groups.append(prefix);
}

void SettingsGroup::endGroup()
{
    if (!m_groups.isEmpty())
        m_groups.removeLast();
}

QString SettingsGroup::fullKeyName(const QString &key) const
{
    QString name;
    for (const QString &group : m_groups)
        name += group + u'/';
    return name + key;
}

void SettingsGroup::setValue(const QString &key, const QVariant &value)
{
    m_store->setValue(fullKeyName(key), value);
}

QVariant SettingsGroup::value(const QString &key, const QVariant &defaultValue)
{
    return m_store->value(fullKeyName(key), defaultValue);
}

void SettingsGroup::remove(const QString &key)
{
    m_store->remove(fullKeyName(key));
}

void SettingsGroup::clear()
{
    m_store->clear();
}

void SettingsGroup::sync()
{
    m_store->sync();
}
