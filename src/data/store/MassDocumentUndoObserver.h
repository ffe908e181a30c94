#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>

class DocumentUndoObserver;
class QUndoCommand;

// Records the field changes of several documents during one operation and gathers them under
// one undo command.
class MassDocumentUndoObserver : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    // One observer per entry, in order; a document listed twice is watched twice.
    explicit MassDocumentUndoObserver(
        const QList<Document::Pointer> &documents, QObject *parent = nullptr);

    // A command with one child per changed document, in the given order; null when no
    // document changed. Owned by parent when one is given, else by the caller.
    QUndoCommand *createUndoCommand(QUndoCommand *parent = nullptr) const;

private:
    QList<DocumentUndoObserver *> m_observers; // children
};
