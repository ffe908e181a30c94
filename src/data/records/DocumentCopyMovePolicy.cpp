/*
 * Splits the documents given to a sidebar entry into three lists by comparing each one's group
 * with the entry's group. The accept list is handed over first, then the copies, then the moves,
 * which are copies followed by removal of the originals. The undo observer is created before the
 * first of these steps and asked for its command after the last, so changes to the documents it
 * watches fall between the two. Refusals are reported through the return value and the optional
 * message.
 */
#include "DocumentCopyMovePolicy.h"

#include "Filter.h"
#include "Group.h"

#include <data/store/MassDocumentUndoObserver.h>
#include <shared/DebugLog.h>

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString readOnlyMessage(const QString &label, qsizetype count)
{
    // tr() fills in %n before arg() inserts the label, so a label that itself contains "%n" is
    // shown as it is.
    return DocumentCopyMovePolicy::tr(
        "\"%1\" is read-only: %n document(s) could not be added to it and were left where "
        "they were.",
        nullptr, int(count))
        .arg(label);
}

} // namespace

bool DocumentCopyMovePolicy::Policy::match(Filter *filter, const QString &pattern) const
{
    // Tested before the walk, because a null filter has no entries to climb and would otherwise
    // match nothing.
    if (pattern == u"*"_s)
        return true;
    const QByteArray className = pattern.toLatin1();
    // Climbs towards the root, so a rule naming a kind of group also applies to the entries below
    // such a group. qt_metacast compares class names, base classes included, and gives null when
    // none fits.
    for (Filter *entry = filter; entry; entry = entry->parentFilter()) {
        if (entry->qt_metacast(className.constData()))
            return true;
    }
    return false;
}

DocumentCopyMovePolicy::DocumentCopyMovePolicy(QUndoStack *undoStack)
    : m_undoStack(undoStack)
{
}

void DocumentCopyMovePolicy::addPolicy(
    const QString &sourcePattern, const QString &targetPattern, Action action)
{
    m_policies.append(Policy { sourcePattern, targetPattern, action });
}

bool DocumentCopyMovePolicy::addToFilter(const QList<Document::Pointer> &documents, Filter *filter,
    QHash<Document::Pointer, Document::Pointer> *copies, QString *errorMessage) const
{
    LOG_ASSERT(filter, return false);
    const Group *target = filter->ascendToGroup();
    const QString label = filter->data(Qt::DisplayRole).toString();
    // The entry refuses the whole batch here, before any document is looked at; an empty batch
    // still counts as success.
    if (!filter->canAddDocuments()) {
        if (documents.isEmpty())
            return true;
        LOG_STANDARD << "refused" << documents.size() << "documents for" << filter->objectName();
        if (errorMessage) {
            *errorMessage = target && target->isReadOnly()
                ? readOnlyMessage(label, documents.size())
                : DocumentCopyMovePolicy::tr("Documents cannot be added to \"%1\"; %n document(s) "
                                             "were left where they were.",
                    nullptr, int(documents.size()))
                      .arg(label);
        }
        return false;
    }

    QList<Document::Pointer> acceptList;
    QList<Document::Pointer> copyList;
    QList<Document::Pointer> moveList;
    qsizetype refused = 0;
    for (const Document::Pointer &document : documents) {
        LOG_ASSERT(document, continue);
        const Group *source = document->group();
        // An entry outside any group gives nothing to compare with, so the document is accepted as
        // it is.
        if (!target) {
            acceptList.append(document);
        } else if (target->isReadOnly()) {
            // Tested before the groups are compared, so a read-only group also refuses documents
            // that already belong to it.
            ++refused;
        } else if (source && source != target) {
            // The first matching rule decides: a document is never copied or moved twice.
            const auto rule
                = std::find_if(m_policies.cbegin(), m_policies.cend(), [&](const Policy &policy) {
                      return policy.match(document->group(), policy.sourcePattern)
                          && policy.match(filter, policy.targetPattern);
                  });
            if (rule != m_policies.cend() && rule->action == Move)
                moveList.append(document);
            else
                copyList.append(document);
        } else {
            // The document has no group yet or is already in the target group, so no second copy
            // is needed.
            acceptList.append(document);
        }
    }

    // With a filer set, the accept list is left out because the filer records the undo step for
    // those documents itself; watching them here too would record their changes twice.
    MassDocumentUndoObserver observer(
        m_filer ? copyList + moveList : acceptList + copyList + moveList);
    if (m_filer)
        m_filer(filter, acceptList);
    else
        filter->accept(acceptList);
    copyToFilter(copyList, filter, copies);
    moveToFilter(moveList, filter, copies);
    if (m_undoStack) {
        if (QUndoCommand *command = observer.createUndoCommand())
            m_undoStack->push(command); // the stack owns it
    }

    // A count above zero implies a target group, so target can be used here without a null test.
    if (refused > 0) {
        LOG_STANDARD << "refused" << refused << "documents for read-only group" << target->uuid();
        if (errorMessage)
            *errorMessage = readOnlyMessage(label, refused);
        return false;
    }
    return true;
}

void DocumentCopyMovePolicy::copyToFilter(const QList<Document::Pointer> &documents, Filter *filter,
    QHash<Document::Pointer, Document::Pointer> *copies) const
{
    LOG_ASSERT(filter, return );
    QList<Document::Pointer> newDocuments;
    newDocuments.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        LOG_ASSERT(document, continue);
        const Document::Pointer copy = document->clone();
        newDocuments.append(copy);
        // For a move the key is the original that is removed afterwards, which lets the caller
        // follow it to its replacement.
        if (copies)
            copies->insert(document, copy);
    }
    // Runs for an empty list as well: when addToFilter finds nothing to copy or move, the filter
    // still gets an accept call for each of the two lists.
    filter->accept(newDocuments);
}

void DocumentCopyMovePolicy::moveToFilter(const QList<Document::Pointer> &documents, Filter *filter,
    QHash<Document::Pointer, Document::Pointer> *copies) const
{
    // Copying comes first because clone() reads the originals, which the loop below removes.
    copyToFilter(documents, filter, copies);
    for (const Document::Pointer &document : documents) {
        if (document)
            document->remove();
    }
}
