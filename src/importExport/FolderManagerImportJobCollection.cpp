/*
 * Redirects a watched-folder batch: the target is looked up when the documents are handed over,
 * not when the batch is made, so a folder created in between is used.
 */
#include "FolderManagerImportJobCollection.h"

#include "FolderManagerImport.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>

FolderManagerImportJobCollection::FolderManagerImportJobCollection(FolderManagerImport *owner,
    const QList<ImportJob *> &jobs, Filter *filter, DocumentCopyMovePolicy *policy,
    DataStore *store, QObject *parent)
    : ImportJobCollection(jobs, filter, policy, store, parent)
    , m_owner(owner)
{
}

void FolderManagerImportJobCollection::addToFilter(
    const QList<Document::Pointer> &documents, WorkerJob *job, Filter *)
{
    if (!m_owner)
        return;
    Filter *target = m_owner->automaticallyImportedFolder();
    if (!target)
        target = m_owner->importGroup();
    if (target)
        ImportJobCollection::addToFilter(documents, job, target);
    // Runs even when no target was found, so the files are marked as seen although nothing was
    // filed.
    m_owner->notifyAutomaticallyImported(documents, job);
}
