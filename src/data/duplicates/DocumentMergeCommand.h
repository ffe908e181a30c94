#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QList>
#include <QPointer>
#include <QUndoCommand>

class LocalDataStore;

// Merges duplicates into a new document as one undo step. Redo files the new document where
// the duplicates are and marks the duplicates merged away (pending deletion); undo brings them
// back unchanged and marks the new document pending deletion. Nothing is deleted either way.
class DocumentMergeCommand final : public QUndoCommand
{
public:
    // The store is not owned and may be null (no transaction, no usage events).
    DocumentMergeCommand(const Document::Pointer &newDocument,
        const QList<Document::Pointer> &duplicates, LocalDataStore *store, bool manualMerge,
        QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;
    int id() const override;

    Document::Pointer newDocument() const { return m_newDocument; }
    QList<Document::Pointer> duplicates() const { return m_duplicates; }

    // The linked files only, each without its server address.
    static QList<DocumentFile> resetFileRemoteUrls(const QList<DocumentFile> &files);

private:
    Document::Pointer m_newDocument;
    QList<Document::Pointer> m_duplicates;
    QPointer<LocalDataStore> m_store;
    bool m_manualMerge = false;
};
