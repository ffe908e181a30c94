/*
 * Turns the selected sidebar entry and the held modifiers into a route, an effect and, where one
 * is needed, the wording of a question, without changing a document. Collection::of takes a
 * snapshot of the entry, decide picks the route from it, and removalEffect tells what the deletion
 * routine does on that route. removalEffect and question work from the bare removal type, so the
 * routine can consult them again when it runs.
 */
#include "DocumentRemovalDecision.h"

#include <data/records/Filter.h>
#include <data/sidebar/DeletedFilter.h>

#include <QMetaObject>

using namespace Qt::StringLiterals;

DocumentRemovalDecision::Collection DocumentRemovalDecision::Collection::of(const Filter *filter)
{
    Collection collection;
    // Without an entry the defaults stay, and their removal type 0 makes decide answer
    // Route::None.
    if (!filter)
        return collection;
    // This names the most derived class that has its own meta-object, so such a subclass of
    // NoOpFilter does not match the name compared in decide.
    collection.className = QString::fromLatin1(filter->metaObject()->className());
    collection.removalType = filter->documentRemovalType();
    // Only the direct parent is looked at; an entry two levels below the trash is not flagged.
    collection.parentIsTrash = qobject_cast<const DeletedFilter *>(filter->parentFilter());
    return collection;
}

DocumentRemovalDecision::Effect DocumentRemovalDecision::removalEffect(
    int removalType, bool permanently)
{
    if (removalType == 0)
        return Effect::Nothing;
    // Type 0 has already returned, so even permanently cannot delete from such an entry.
    if (permanently || removalType == 3)
        return Effect::DeleteAfterQuestion;
    // Out of a folder the routine takes the documents out of its whole group.
    return Effect::MoveToTrash;
}

DocumentRemovalDecision::Decision DocumentRemovalDecision::decide(
    const Collection &collection, bool withShift, bool withControl, bool mac)
{
    // A read-only group or a plain entry gives nothing up, whatever is held.
    if (collection.removalType == 0)
        return {};
    const bool alwaysDelete
        = collection.className == u"NoOpFilter" || collection.className == u"SharedGroup";
    // One modifier picks the deletion routine, but deleting for good takes both. For type 1 off
    // the Mac, Shift alone gives MoveToTrash, Shift with Control DeleteAfterQuestion.
    const bool modifier = mac ? withControl : withShift;
    if (alwaysDelete || modifier) {
        const bool permanently = withShift && withControl;
        return { Route::RemoveDocuments, permanently,
            removalEffect(collection.removalType, permanently) };
    }
    // An entry that deletes for good asks first, also when it is the trash's own entry.
    if (collection.parentIsTrash || collection.removalType == 3)
        return { Route::RemoveDocuments, false, removalEffect(collection.removalType, false) };
    return { Route::StopAccepting, false,
        collection.removalType == 1 ? Effect::RemoveFromCollection : Effect::MoveToTrash };
}

DocumentRemovalDecision::Question DocumentRemovalDecision::question(
    int removalType, bool permanently, int count, int deduplicated)
{
    Question question;
    // The same test as in removalEffect: a removal that deletes for good must get a text here.
    if (count <= 0 || (removalType != 3 && !permanently))
        return question;
    question.text = count == 1 ? tr("Delete this document from your library?")
                               : tr("Delete %1 documents from your library?").arg(count);
    if (deduplicated <= 0)
        return question;
    if (count == 1) {
        question.text += tr("\n\nThis document was placed in the trash by the duplicate checking "
                            "tool.");
        question.informativeText
            = tr("If you cited this document using the Word or OpenOffice plugin before checking "
                 "for duplicates press Cancel, then open and refresh your Word or OpenOffice "
                 "document before deleting this document.");
    } else {
        question.text += deduplicated == 1
            ? tr("\n\nOne of these documents was placed in the trash by the duplicate checking "
                 "tool.")
            : tr("\n\nSome of these documents were placed in the trash by the duplicate "
                 "checking tool.");
        question.informativeText
            = tr("If you cited any of these documents using the Word or OpenOffice plugin before "
                 "checking for duplicates press Cancel, then open and refresh your Word or "
                 "OpenOffice document before deleting.");
    }
    return question;
}
