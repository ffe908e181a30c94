#pragma once

#include <data/records/Document.h>

class MetadataSearchJob;
class QObject;

// One online source of a document's metadata. It holds no state per lookup, so several flows
// may share it.
class MetadataProvider
{
public:
    virtual ~MetadataProvider() = default;

    // A new job for the document, owned by parent and not yet started: the caller connects to
    // its finished() and then calls run().
    virtual MetadataSearchJob *search(const Document::Pointer &document, QObject *parent) = 0;
};
