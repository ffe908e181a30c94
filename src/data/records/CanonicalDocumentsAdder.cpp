/*
 * Feeds a list of documents one by one to the derived class and registers the types its calls
 * carry.
 */
#include "CanonicalDocumentsAdder.h"

CanonicalDocumentsAdder::CanonicalDocumentsAdder(QObject *parent)
    : QObject(parent)
{
    CanonicalDocument::registerMetaTypes();
}

void CanonicalDocumentsAdder::addDocuments(const QList<CanonicalDocument> &documents)
{
    for (const CanonicalDocument &document : documents)
        addDocument(document);
}
