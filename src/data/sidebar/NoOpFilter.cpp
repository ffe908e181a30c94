/*
 * Forwards membership questions, drops and removals to whatever parent entry it has at the time of
 * the call, so it keeps no answer that could drift from the parent's. Without a parent it accepts
 * nothing, takes no drops, reports removal type 0 and ignores removals.
 */
#include "NoOpFilter.h"

using namespace Qt::StringLiterals;

// The label is part of the name, so entries with different labels get different names.
NoOpFilter::NoOpFilter(const QString &label, Filter *parent)
    : Filter(u"NoOpFilter:"_s + label, parent)
{
    if (parent)
        parent->addChildFilter(this);
    setLabel(label);
    setIconPath(u":/icons/16x16/actions/folder-all.png"_s);
}

bool NoOpFilter::accepts(const Document::Pointer &document) const
{
    const Filter *parent = parentFilter();
    return parent && parent->accepts(document);
}

bool NoOpFilter::acceptanceDependsOn(Document::Field field) const
{
    const Filter *parent = parentFilter();
    return parent && parent->acceptanceDependsOn(field);
}

bool NoOpFilter::canAddDocuments() const
{
    const Filter *parent = parentFilter();
    return parent && parent->canAddDocuments();
}

int NoOpFilter::documentRemovalType() const
{
    const Filter *parent = parentFilter();
    return parent ? parent->documentRemovalType() : 0;
}

void NoOpFilter::accept(const QList<Document::Pointer> &documents)
{
    if (Filter *parent = parentFilter())
        parent->accept(documents);
}

void NoOpFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    if (Filter *parent = parentFilter())
        parent->stopAccepting(documents);
}
