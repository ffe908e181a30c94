/*
 * Sets a journal's name and its lower-case form together, keeping them in step.
 */
#include "JournalInfo.h"

void JournalInfo::SetName(const QString &name)
{
    m_name = name;
    m_loweredName = name.toLower();
}
