/*
 * A sidebar entry that can be selected although it accepts no document.
 */
#include "DeduplicationFilter.h"

using namespace Qt::StringLiterals;

DeduplicationFilter::DeduplicationFilter(QObject *parent)
    : Filter(u"DeduplicationFilter"_s, parent)
{
    setLabel(tr("Duplicates"));
    setIconPath(u":/icons/16x16/actions/documents-exclamation.png"_s);
}

bool DeduplicationFilter::accepts(const Document::Pointer &) const
{
    return false;
}

bool DeduplicationFilter::canSelect() const
{
    return true;
}

int DeduplicationFilter::count() const
{
    return -1;
}

QVariant DeduplicationFilter::data(int role) const
{
    // Answered before the base class is asked, so the stored size wins over whatever the base
    // would give for this role.
    if (role == Qt::SizeHintRole)
        return m_storedSizeHint;
    return Filter::data(role);
}
