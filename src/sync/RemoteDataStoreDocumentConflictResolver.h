#pragma once

#include "DocumentConflictResolver.h"

class MergeDataMapper;
class RemoteDataStore;

// The conflicts of the account's library: the documents whose stored merge data holds server
// values of fields changed on both sides. Built for one conflict dialog and deleted after it.
class RemoteDataStoreDocumentConflictResolver final : public DocumentConflictResolver
{
    Q_OBJECT
public:
    // Neither the store nor the mapper is owned.
    RemoteDataStoreDocumentConflictResolver(
        RemoteDataStore *store, MergeDataMapper *mapper, QObject *parent);

    QList<int> documentsWithConflicts() override;
    // Empty current values for an id that names no document.
    ConflictData fetchConflictData(int documentId) override;
    // Sets the values as a local edit, so the next synchronisation sends them; the base values
    // stay until the server has accepted them.
    void resolveConflict(int documentId, const FieldValues &values) override;

private:
    RemoteDataStore *m_store;
    MergeDataMapper *m_mapper;
};
