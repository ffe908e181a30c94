/*
 * Selects the documents that lie in no folder, narrowed by the parent filter and by two enum
 * fields, privacy and importer. Accepting documents changes them until the folder and privacy
 * conditions hold, while taking them away is handed to the enclosing group.
 */
#include "UngroupedFilter.h"

#include <data/records/Group.h>

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

namespace {

// A value of another type reads as 0.
template <typename Enum> Enum enumValue(const Document::Pointer &document, Document::Field field)
{
    const QVariant value = document->fieldValue<QVariant>(field);
    // The types must match exactly: a plain int in the variant is not converted but reads as 0,
    // just like a missing value.
    return value.metaType() == QMetaType::fromType<Enum>() ? value.value<Enum>() : Enum(0);
}

} // namespace

UngroupedFilter::UngroupedFilter(QObject *parent)
    : Filter(u"UngroupedFilter"_s, parent)
{
    setLabel(tr("Unsorted"));
    setIconPath(u":/icons/16x16/actions/folder-ungrouped.png"_s);
    setToolTip(tr("Documents which have not been added to any collections in your library"));
    setHideWhenEmpty(true);
}

bool UngroupedFilter::accepts(const Document::Pointer &document) const
{
    if (!document)
        return false;
    // The parent's condition comes on top of this one, which is why acceptanceDependsOn() also
    // asks the parent about a field.
    if (Filter *parent = parentFilter(); parent && !parent->accepts(document))
        return false;
    return document->folders().isEmpty()
        && enumValue<Document::Privacy>(document, Document::PrivacyField)
        != Document::PublishedDocument
        && enumValue<Document::Importer>(document, Document::ImporterField)
        != Document::CiteULikeImporter;
}

bool UngroupedFilter::acceptanceDependsOn(Document::Field field) const
{
    const Filter *parent = parentFilter();
    return field == Document::PrivacyField || field == Document::ImporterField
        || (parent && parent->acceptanceDependsOn(field));
}

bool UngroupedFilter::canAddDocuments() const
{
    return true;
}

int UngroupedFilter::documentRemovalType() const
{
    return 2;
}

void UngroupedFilter::accept(const QList<Document::Pointer> &documents)
{
    if (Filter *parent = parentFilter())
        parent->accept(documents);
    for (const Document::Pointer &document : documents) {
        // A document left published would still be turned away by accepts(), even with no folder.
        document->setFieldValue(Document::PrivacyField, Document::NormalDocument);
        // The loop runs over its own list, because each removeFromFolder() changes the membership
        // the list was read from.
        const QList<Folder *> folders = document->folders();
        for (Folder *folder : folders)
            document->removeFromFolder(folder);
    }
}

void UngroupedFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    Group *group = ascendToGroup();
    LOG_ASSERT(group, return );
    group->stopAccepting(documents);
}
