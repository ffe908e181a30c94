#include "EntityAnnotationProvider.h"

#include "EntityAnnotationCache.h"

EntityAnnotationProvider::EntityAnnotationProvider(QObject *parent)
    : QObject(parent)
{
}

void EntityAnnotationProvider::requestAnnotations(const QString &) { }
