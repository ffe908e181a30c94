#include "MassDocumentUndoObserver.h"

#include "DocumentUndoObserver.h"

#include <data/models/DocumentChangeCommand.h>

#include <QUndoCommand>

#include <algorithm>

MassDocumentUndoObserver::MassDocumentUndoObserver(
    const QList<Document::Pointer> &documents, QObject *parent)
    : QObject(parent)
{
    m_observers.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        m_observers.append(new DocumentUndoObserver(document, this));
}

QUndoCommand *MassDocumentUndoObserver::createUndoCommand(QUndoCommand *parent) const
{
    // Decided before building: a command once given a parent cannot leave it again.
    if (std::none_of(m_observers.cbegin(), m_observers.cend(),
            [](const DocumentUndoObserver *observer) { return observer->hasRecordedChanges(); }))
        return nullptr;
    auto *command = new QUndoCommand(parent); // owned by parent, else by the caller
    for (const DocumentUndoObserver *observer : m_observers)
        observer->createDocumentChangeCommand(command);
    return command;
}
