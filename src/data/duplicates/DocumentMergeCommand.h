#pragma once

#include "DeduplicationItem.h"
#include "DocumentsMerger.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUndoCommand>

class DeduplicationTreeModel;
class LocalDataStore;

// Merges duplicates into a new document as one undo step. Redo files the new document where
// the duplicates are and marks the duplicates merged away (pending deletion); undo brings them
// back unchanged and takes the new document out of the library for good, not into the trash,
// where restoring it would give the work twice. GUI thread; the review model is held weakly,
// since a new duplicate check replaces it.
class DocumentMergeCommand final : public QUndoCommand
{
public:
    using FieldInformation = QHash<Document::Field, DeduplicationItem::FieldInformation>;

    // The model and the store are not owned and may be null: without a store no annotations
    // are copied and no usage events recorded.
    DocumentMergeCommand(const Document::Pointer &newDocument,
        const QList<Document::Pointer> &duplicates, DeduplicationTreeModel *model,
        const DocumentsMerger::Suggestion &mergedFields, LocalDataStore *store,
        const FieldInformation &fieldInformation, bool manualMerge, QUndoCommand *parent = nullptr);
    ~DocumentMergeCommand() override;

    void redo() override;
    void undo() override;
    int id() const override;

    Document::Pointer newDocument() const { return m_newDocument; }
    QList<Document::Pointer> duplicates() const { return m_duplicates; }

    // The linked files only, each without its server address.
    static QList<DocumentFile> resetFileRemoteUrls(const QList<DocumentFile> &files);
    // Copies the duplicates' annotations onto the new document, once while it is in the
    // library: undo removes the copies with it, and the next redo copies them again.
    void mergeAnnotations();

private:
    void removeNewDocument();

    Document::Pointer m_newDocument;
    QList<Document::Pointer> m_duplicates;
    QPointer<DeduplicationTreeModel> m_model;
    DocumentsMerger::Suggestion m_mergedFields;
    QPointer<LocalDataStore> m_store;
    FieldInformation m_fieldInformation;
    bool m_manualMerge = false;
    bool m_annotationsMerged = false;
    // The duplicates that were in the library when merged.
    QList<Document::Pointer> m_storedDuplicates;
};
