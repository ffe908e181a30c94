/*
 * Collects the edits made to one document while this observer is registered with it, from
 * construction to destruction, and turns them into a single undo command. The notifications before
 * and after a change fill two maps keyed by field, which the command receives together.
 */
#include "DocumentUndoObserver.h"

#include <data/models/DocumentChangeCommand.h>

DocumentUndoObserver::DocumentUndoObserver(Document::Pointer document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    if (m_document)
        m_document->addObserver(this);
}

DocumentUndoObserver::~DocumentUndoObserver()
{
    if (m_document)
        m_document->removeObserver(this);
}

void DocumentUndoObserver::documentAboutToBeModified(
    Document::Pointer, Document::Field field, const QVariant &oldValue)
{
    // The first old value stays: after edits A to B to C, undo needs A.
    if (saveUndoForField(field) && !m_oldValues.contains(field))
        m_oldValues.insert(field, oldValue);
}

void DocumentUndoObserver::documentModified(
    Document::Pointer, Document::Field field, const QVariant &newValue)
{
    // Overwrites the earlier value, so the same edits leave C here.
    if (saveUndoForField(field))
        m_newValues.insert(field, newValue);
}

DocumentChangeCommand *DocumentUndoObserver::createDocumentChangeCommand(QUndoCommand *parent) const
{
    // Callers must expect null here.
    if (!hasRecordedChanges())
        return nullptr;
    return new DocumentChangeCommand(
        m_document, m_oldValues, m_newValues, parent); // parent or caller
}

bool DocumentUndoObserver::saveUndoForField(Document::Field field)
{
    return field != Document::ModifiedField;
}
