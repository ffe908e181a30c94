#pragma once

#include <data/records/Document.h>

#include <QtGlobal>

// Maps library documents to the ids the web service gave them.
class DocumentRemoteIdMapper
{
public:
    virtual ~DocumentRemoteIdMapper() = default;

    // 0 when the service does not know the document.
    virtual quint64 remoteIdFromDocument(Document::Pointer document) const = 0;
    // Null when no library document has that server id.
    virtual Document::Pointer documentFromRemoteId(quint64 remoteId) const = 0;
    virtual bool isDocumentSynced(Document::Pointer document) const = 0;
};
