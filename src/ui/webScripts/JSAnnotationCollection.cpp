#include "JSAnnotationCollection.h"

#include "JSAnnotation.h"

#include <data/records/AnnotationCollection.h>

JSAnnotationCollection::JSAnnotationCollection(
    const QString &name, const QSharedPointer<AnnotationCollection> &collection, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_collection(collection)
{
    if (!m_collection)
        return;
    connect(m_collection.get(), &AnnotationCollection::annotationAdded, this,
        &JSAnnotationCollection::annotationAdded);
    connect(m_collection.get(),
        qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
        &JSAnnotationCollection::annotationRemoved);
    const QSet<Annotation::Pointer> annotations = m_collection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations)
        annotationAdded(annotation);
}

QVariantList JSAnnotationCollection::annotations() const
{
    QVariantList list;
    list.reserve(m_proxies.size());
    for (JSAnnotation *proxy : m_proxies)
        list.append(QVariant::fromValue<QObject *>(proxy));
    return list;
}

JSAnnotation *JSAnnotationCollection::proxyForAnnotation(
    const Annotation::Pointer &annotation) const
{
    for (JSAnnotation *proxy : m_proxies) {
        if (proxy->annotation() == annotation)
            return proxy;
    }
    return nullptr;
}

void JSAnnotationCollection::annotationAdded(const Annotation::Pointer &annotation)
{
    auto *proxy = new JSAnnotation(annotation, this);
    m_proxies.append(proxy);
    Q_EMIT noteAdded(proxy);
    Q_EMIT annotationsChanged();
}

void JSAnnotationCollection::annotationRemoved(const Annotation::Pointer &annotation)
{
    JSAnnotation *proxy = proxyForAnnotation(annotation);
    if (!proxy)
        return;
    m_proxies.removeOne(proxy);
    Q_EMIT noteRemoved(proxy);
    Q_EMIT annotationsChanged();
    proxy->deleteLater();
}
