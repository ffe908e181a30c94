#pragma once

#include "ImportJobCollection.h"

class FolderManagerImport;

// The batch of the watched-folder import: sends its documents to the owner's "Automatically
// Imported" folder or the personal library, and marks their files as seen.
class FolderManagerImportJobCollection : public ImportJobCollection
{
    Q_OBJECT
public:
    FolderManagerImportJobCollection(FolderManagerImport *owner, const QList<ImportJob *> &jobs,
        Filter *filter, DocumentCopyMovePolicy *policy, DataStore *store,
        QObject *parent = nullptr);

public Q_SLOTS:
    // The filter argument is not used.
    void addToFilter(
        const QList<Document::Pointer> &documents, WorkerJob *job, Filter *filter) override;

private:
    FolderManagerImport *m_owner;
};
