#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QUndoCommand>
#include <QVariant>

#include <memory>
#include <vector>

// Undoes and redoes the field changes of one document by setting the old or the new values
// again. The first redo() after an edit changes nothing. Holds the document strongly while it
// lives on the undo stack.
class DocumentChangeCommand : public QUndoCommand
{
public:
    // While one lives, the commands destroyed on its thread leave it the values they hold
    // instead of freeing them: clearing an undo history of steps over a hundred thousand
    // documents each freed their values in one turn of a few hundred milliseconds. What it
    // keeps is freed when it goes, or a slice at a time once it is handed on.
    class ValueKeeper final
    {
    public:
        ValueKeeper();
        ~ValueKeeper();
        ValueKeeper(const ValueKeeper &) = delete;
        ValueKeeper &operator=(const ValueKeeper &) = delete;

        qsizetype keptCount() const { return m_values ? qsizetype(m_values->size()) : 0; }
        // Stops keeping, and frees what was kept a few milliseconds a turn of the event loop
        // of the context's thread; the rest at once if the context goes first.
        void freeInSlices(QObject *context);

    private:
        friend class DocumentChangeCommand;
        std::shared_ptr<std::vector<QHash<Document::Field, QVariant>>> m_values;
        ValueKeeper *m_outer = nullptr;
        bool m_keeping = true;
    };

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
