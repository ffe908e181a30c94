/*
 * Keeps a set of annotations and turns their observer callbacks, which name an annotation by UUID,
 * into signals that carry the annotation itself. Adding a member starts the observation, and each
 * way out of the set ends it. The set is changed before a signal goes out, so that a receiver
 * finds the membership as announced.
 */
#include "AnnotationCollection.h"

#include <shared/DebugLog.h>

AnnotationCollection::AnnotationCollection(QObject *parent)
    : QObject(parent)
{
}

AnnotationCollection::~AnnotationCollection()
{
    for (const Annotation::Pointer &annotation : std::as_const(m_annotations))
        annotation->removeObserver(this);
}

bool AnnotationCollection::contains(const Annotation::Pointer &annotation) const
{
    return m_annotations.contains(annotation);
}

Annotation::Pointer AnnotationCollection::findById(const QString &uuid) const
{
    for (const Annotation::Pointer &annotation : m_annotations) {
        if (annotation->uuid() == uuid)
            return annotation;
    }
    return Annotation::Pointer();
}

QString AnnotationCollection::sourceName(const Annotation::Pointer &annotation) const
{
    Q_UNUSED(annotation);
    return QString();
}

void AnnotationCollection::annotationModified(const QString &uuid)
{
    // Iterated as a copy, since a receiver of the signal may add or remove members, which would
    // invalidate iterators into m_annotations.
    const QSet<Annotation::Pointer> members = m_annotations;
    for (const Annotation::Pointer &annotation : members) {
        if (annotation->uuid() == uuid)
            Q_EMIT annotationModified(annotation);
    }
}

void AnnotationCollection::annotationRemoved(const QString &uuid)
{
    // Held here so that the annotation outlives its removal from the set.
    const Annotation::Pointer annotation = findById(uuid);
    if (!annotation)
        return;
    m_annotations.remove(annotation);
    annotation->removeObserver(this);
    Q_EMIT annotationRemoved(annotation);
}

void AnnotationCollection::addAnnotation(Annotation::Pointer annotation)
{
    LOG_ASSERT(annotation, return );
    m_annotations.insert(annotation);
    annotation->addObserver(this);
    Q_EMIT annotationAdded(annotation);
}

void AnnotationCollection::removeAnnotation(Annotation::Pointer annotation)
{
    LOG_ASSERT(annotation, return );
    m_annotations.remove(annotation);
    annotation->removeObserver(this);
    Q_EMIT annotationRemoved(annotation);
}

void AnnotationCollection::clear()
{
    // The first member is fetched anew each round, so receivers may change the set meanwhile; one
    // they add is removed too.
    while (!m_annotations.isEmpty()) {
        const Annotation::Pointer annotation = *m_annotations.cbegin();
        m_annotations.erase(m_annotations.cbegin());
        annotation->removeObserver(this);
        Q_EMIT annotationRemoved(annotation);
    }
}
