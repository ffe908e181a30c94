/*
 * An undoable edit of document fields, held as the values before and after. Undo and redo both go
 * through apply(), which writes one set of values to the document. Successive edits of the same
 * fields can merge into one step.
 */
#include "DocumentChangeCommand.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QSet>

namespace {

// Any number shared by no other command class.
constexpr int DocumentChangeCommandId = 0x51440001;

} // namespace

DocumentChangeCommand::DocumentChangeCommand(Document::Pointer document,
    const QHash<Document::Field, QVariant> &oldValues,
    const QHash<Document::Field, QVariant> &newValues, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_oldValues(oldValues)
    , m_newValues(newValues)
{
    const QString text = QCoreApplication::translate("DocumentChangeCommand", "Document Edit");
    setText(text);
    if (parent)
        parent->setText(text);
}

void DocumentChangeCommand::undo()
{
    apply(m_oldValues);
}

void DocumentChangeCommand::redo()
{
    apply(m_newValues);
}

int DocumentChangeCommand::id() const
{
    return DocumentChangeCommandId;
}

bool DocumentChangeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const DocumentChangeCommand *>(other);
    // Only the field values are taken over in a merge, so a command with children is refused, as
    // their changes would be lost.
    if (!later || later->m_document != m_document || childCount() > 0 || later->childCount() > 0)
        return false;
    if (QSet<Document::Field>(m_newValues.keyBegin(), m_newValues.keyEnd())
        != QSet<Document::Field>(later->m_newValues.keyBegin(), later->m_newValues.keyEnd()))
        return false;
    // The old values stay: A to B merged with B to C becomes A to C, and one undo returns to A.
    m_newValues = later->m_newValues;
    return true;
}

void DocumentChangeCommand::apply(const QHash<Document::Field, QVariant> &values)
{
    LOG_ASSERT(m_document, return );
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_document->setFieldValue(it.key(), it.value());
}
