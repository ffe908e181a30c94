#include "DuplicateDocumentsFinder.h"

DuplicateDocumentsFinder::DuplicateDocumentsFinder(QObject *parent)
    : QObject(parent)
{
}

DuplicateDocumentsFinder::~DuplicateDocumentsFinder() = default;

DuplicateDocumentsFinder *DuplicateDocumentsFinder::buildDefault(QObject *parent)
{
    return new DuplicateDocumentsFinder(parent);
}
