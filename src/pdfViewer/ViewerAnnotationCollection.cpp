/*
 * Mirrors two source collections into this one. Both setters go through replaceSource(), which
 * detaches the old source and attaches the new one; attaching copies the present members and then
 * follows the source's added and removed signals.
 */
#include "ViewerAnnotationCollection.h"

ViewerAnnotationCollection::ViewerAnnotationCollection(QObject *parent)
    : AnnotationCollection(parent)
{
}

ViewerAnnotationCollection::~ViewerAnnotationCollection() = default;

void ViewerAnnotationCollection::setUserAnnotations(
    const QSharedPointer<AnnotationCollection> &annotations)
{
    replaceSource(&m_userAnnotations, annotations);
}

void ViewerAnnotationCollection::setEntityAnnotations(
    const QSharedPointer<AnnotationCollection> &annotations)
{
    replaceSource(&m_entityAnnotations, annotations);
}

QString ViewerAnnotationCollection::sourceName(const Annotation::Pointer &annotation) const
{
    // The user source is asked first, so its name wins for an annotation held by both.
    if (m_userAnnotations && m_userAnnotations->contains(annotation))
        return m_userAnnotations->sourceName(annotation);
    if (m_entityAnnotations && m_entityAnnotations->contains(annotation))
        return m_entityAnnotations->sourceName(annotation);
    return QString();
}

void ViewerAnnotationCollection::replaceSource(QSharedPointer<AnnotationCollection> *source,
    const QSharedPointer<AnnotationCollection> &replacement)
{
    // Detaching must come before the assignment, which may release the last reference to the old
    // collection while its members are still needed to remove them here.
    if (*source)
        detach(source->data());
    *source = replacement;
    if (*source)
        attach(source->data());
}

void ViewerAnnotationCollection::attach(AnnotationCollection *source)
{
    connect(source, &AnnotationCollection::annotationAdded, this,
        &ViewerAnnotationCollection::addAnnotation);
    // The removal signal is overloaded; the one carrying a single annotation is chosen, to fit
    // removeAnnotation().
    connect(source, qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
        &ViewerAnnotationCollection::removeAnnotation);
    // The signals report later changes only, so the annotations already in the source are added by
    // hand.
    const QSet<Annotation::Pointer> members = source->allAnnotations();
    for (const Annotation::Pointer &annotation : members)
        addAnnotation(annotation);
}

void ViewerAnnotationCollection::detach(AnnotationCollection *source)
{
    // The old source may live on elsewhere; left connected, it would go on adding its annotations
    // here.
    disconnect(source, nullptr, this, nullptr);
    const QSet<Annotation::Pointer> members = source->allAnnotations();
    for (const Annotation::Pointer &annotation : members)
        removeAnnotation(annotation);
}
