#pragma once

#include "Document.h"

#include <QHash>
#include <QUndoCommand>
#include <QVariant>

// Undoes and redoes the field changes of one document by setting the old or the new values
// again. The first redo() after an edit changes nothing.
class DocumentChangeCommand final : public QUndoCommand
{
public:
    // Becomes a child of parent when one is given and names it "Document Edit" too.
    DocumentChangeCommand(Document::Pointer document,
        const QHash<Document::Field, QVariant> &oldValues,
        const QHash<Document::Field, QVariant> &newValues, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    // Merges a later edit of the same fields of the same document: the earliest old values
    // and the latest new values remain.
    bool mergeWith(const QUndoCommand *other) override;

    Document::Pointer document() const { return m_document; }

private:
    void apply(const QHash<Document::Field, QVariant> &values);

    Document::Pointer m_document;
    QHash<Document::Field, QVariant> m_oldValues;
    QHash<Document::Field, QVariant> m_newValues;
};
