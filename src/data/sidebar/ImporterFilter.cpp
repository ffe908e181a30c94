/*
 * Configures a field-value filter to match one importer, fixed at construction, and to hide while
 * nothing matches. Removal leaves the importer field alone and works through the enclosing group.
 */
#include "ImporterFilter.h"

#include <data/records/Group.h>

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

ImporterFilter::ImporterFilter(const QString &label, const QString &toolTip,
    const QString &iconPath, Document::Importer importer, QObject *parent)
    : FieldValueFilter(Document::ImporterField, QVariant::fromValue(importer), QVariant(),
        u"ImporterFilter"_s, parent)
{
    setLabel(label);
    setToolTip(toolTip);
    setIconPath(iconPath);
    setHideWhenEmpty(true);
}

bool ImporterFilter::canAddDocuments() const
{
    return false;
}

int ImporterFilter::documentRemovalType() const
{
    return 2;
}

void ImporterFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    // The group is used directly below, so this entry must sit somewhere under a Group.
    Group *group = ascendToGroup();
    LOG_ASSERT(group, return );
    group->stopAccepting(documents);
}
