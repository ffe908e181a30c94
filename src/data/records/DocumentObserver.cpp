/*
 * Gives the notifications empty bodies, so an observer overrides just those it needs and ignores
 * the rest.
 */
#include "DocumentObserver.h"

void DocumentObserver::documentAddedToFolder(Document::Pointer, Folder *) { }

void DocumentObserver::documentRemovedFromFolder(Document::Pointer, Folder *) { }

void DocumentObserver::documentAboutToBeModified(
    Document::Pointer, Document::Field, const QVariant &)
{
}

void DocumentObserver::documentModified(Document::Pointer, Document::Field, const QVariant &) { }

void DocumentObserver::documentRemovalRequested(Document::Pointer) { }

void DocumentObserver::documentRemoved(Document::Pointer) { }
