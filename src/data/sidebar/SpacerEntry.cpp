/*
 * Provides a row that matches no documents and answers the size role itself, leaving the other
 * roles to Filter.
 */
#include "SpacerEntry.h"

using namespace Qt::StringLiterals;

SpacerEntry::SpacerEntry(QObject *parent)
    : Filter(u"SpacerEntry"_s, parent)
{
}

bool SpacerEntry::accepts(const Document::Pointer &) const
{
    return false;
}

int SpacerEntry::count() const
{
    return -1;
}

bool SpacerEntry::canSelect() const
{
    return false;
}

QVariant SpacerEntry::data(int role) const
{
    if (role == Qt::SizeHintRole)
        return m_sizeHint;
    return Filter::data(role);
}
