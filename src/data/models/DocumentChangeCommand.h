#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QUndoCommand>
#include <QVariant>

// Undoes and redoes the field changes of one document by setting the old or the new values
// again. The first redo() after an edit changes nothing. Holds the document strongly while it
// lives on the undo stack.
class DocumentChangeCommand : public QUndoCommand
{
public:
    // Becomes a child of parent when one is given and names it "Document Edit" too.
    DocumentChangeCommand(Document::Pointer document,
        const QHash<Document::Field, QVariant> &oldValues,
        const QHash<Document::Field, QVariant> &newValues, QUndoCommand *parent = nullptr);
    ~DocumentChangeCommand() override;

    void undo() override;
    void redo() override;
    // The same for every document change command and no other command kind; never -1.
    int id() const override;
    // Folds a later edit of the same document object whose fields were all touched by this
    // one: the earliest old values and the latest new values remain. A later edit of a field
    // this one did not touch starts a new undo step.
    bool mergeWith(const QUndoCommand *other) override;

    Document::Pointer document() const { return m_document; }
    QHash<Document::Field, QVariant> oldValues() const { return m_oldValues; }
    QHash<Document::Field, QVariant> newValues() const { return m_newValues; }

    // "Document Edit" for this command and its parent.
    void adjustText();

private:
    void apply(const QHash<Document::Field, QVariant> &values);

    QHash<Document::Field, QVariant> m_oldValues;
    QHash<Document::Field, QVariant> m_newValues;
    Document::Pointer m_document;
    QUndoCommand *m_parent = nullptr;
};
