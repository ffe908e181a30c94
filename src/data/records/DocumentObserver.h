#pragma once

#include "Document.h"

#include <shared/WeakPointer.h>

#include <QVariant>

// Told synchronously, on the thread that changes the document, of its changes. Documents hold
// observers weakly: a destroyed observer is skipped and never called again.
class DocumentObserver : public virtual WeakPointerTarget
{
public:
    virtual ~DocumentObserver() = default;
    virtual void documentAddedToFolder(Document::Pointer document, Folder *folder);
    virtual void documentRemovedFromFolder(Document::Pointer document, Folder *folder);
    virtual void documentAboutToBeModified(
        Document::Pointer document, Document::Field field, const QVariant &oldValue);
    virtual void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue);
    virtual void documentRemovalRequested(Document::Pointer document);
    virtual void documentRemoved(Document::Pointer document);
};
