/*
 * Joins two sources by local document id: the mapper holds the base and server values of a
 * conflict, the store holds the live document that is read for display and edited on resolution.
 */
#include "RemoteDataStoreDocumentConflictResolver.h"

#include "RemoteDataStore.h"

#include <data/store/MergeDataMapper.h>

#include <shared/DebugLog.h>

RemoteDataStoreDocumentConflictResolver::RemoteDataStoreDocumentConflictResolver(
    RemoteDataStore *store, MergeDataMapper *mapper, QObject *parent)
    : DocumentConflictResolver(parent)
    , m_store(store)
    , m_mapper(mapper)
{
}

QList<int> RemoteDataStoreDocumentConflictResolver::documentsWithConflicts()
{
    return m_mapper->documentsWithConflicts();
}

DocumentConflictResolver::ConflictData RemoteDataStoreDocumentConflictResolver::fetchConflictData(
    int documentId)
{
    ConflictData data;
    data.baseValues = m_mapper->fetchBaseValues(documentId);
    data.conflictValues = m_mapper->fetchConflictValues(documentId);
    if (const Document::Pointer document = m_store->documentFromLocalId(documentId))
        data.currentValues = document->fields();
    return data;
}

void RemoteDataStoreDocumentConflictResolver::resolveConflict(
    int documentId, const FieldValues &values)
{
    const Document::Pointer document = m_store->documentFromLocalId(documentId);
    // Without a document there is nothing to edit, so the leftover conflict values are dropped
    // before returning.
    LOG_ASSERT(document, m_mapper->clearConflictValues(documentId); return );
    // Fields absent from the values keep what the document has now; an empty set changes no field,
    // yet the conflict still counts as resolved below.
    for (const auto &[field, value] : values)
        document->setFieldValue(field, value);
    m_mapper->clearConflictValues(documentId);
}
