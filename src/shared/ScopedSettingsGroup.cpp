/*
 * Pairs beginGroup() with endGroup(); the group is not owned and must outlive this object.
 */
#include "ScopedSettingsGroup.h"

#include "SettingsGroup.h"

ScopedSettingsGroup::ScopedSettingsGroup(const QString &prefix, SettingsGroup *group)
    : m_group(group)
{
    m_group->beginGroup(prefix);
}

ScopedSettingsGroup::~ScopedSettingsGroup()
{
    m_group->endGroup();
}
