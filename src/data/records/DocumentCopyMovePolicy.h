#pragma once

#include "Document.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class Filter;
class QUndoStack;

// Decides, for documents added to a sidebar entry, whether each is accepted as it is or copied
// or moved into the entry's group, carries that out and records one undo command for the
// field changes. Rules name a kind of source group and of target; without a matching rule a
// document of another group is copied.
class DocumentCopyMovePolicy
{
    Q_DECLARE_TR_FUNCTIONS(DocumentCopyMovePolicy)
public:
    enum Action {
        Copy = 0,
        Move = 1, // copy, then remove the source document
    };

    struct Policy
    {
        QString sourcePattern;
        QString targetPattern;
        Action action = Copy;

        // "*" matches anything, even null; a class name matches the filter or an ancestor of
        // it that is of that class or derived from it.
        bool match(Filter *filter, const QString &pattern) const;
    };

    // The stack is not owned and may be null: then no undo command is made.
    explicit DocumentCopyMovePolicy(QUndoStack *undoStack);

    // Rules are tried in the order they were added; the first matching one decides.
    void addPolicy(const QString &sourcePattern, const QString &targetPattern, Action action);
    // Takes the documents an entry accepts as they are, in place of its accept(): it may file
    // them later, a few at a time, and records their undo step itself.
    using Filer = std::function<void(Filter *filter, const QList<Document::Pointer> &documents)>;
    void setFiler(Filer filer) { m_filer = std::move(filer); }

    // copies, when given, receives each copied or moved document with its new copy. Returns
    // false when documents were not added: the entry takes none, or its group is read-only;
    // for the latter errorMessage (may be null) gets a sentence for the user and those
    // documents stay where they were.
    bool addToFilter(const QList<Document::Pointer> &documents, Filter *filter,
        QHash<Document::Pointer, Document::Pointer> *copies, QString *errorMessage = nullptr) const;
    // New copies reach the filter in one accept call.
    void copyToFilter(const QList<Document::Pointer> &documents, Filter *filter,
        QHash<Document::Pointer, Document::Pointer> *copies) const;
    void moveToFilter(const QList<Document::Pointer> &documents, Filter *filter,
        QHash<Document::Pointer, Document::Pointer> *copies) const;

private:
    QList<Policy> m_policies;
    QUndoStack *m_undoStack;
    Filer m_filer;
};
