#pragma once

#include <localData/Annotation.h>

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>

class AnnotationCollection;
class JSAnnotation;

// A named list of script annotations that mirrors one annotation collection while annotations
// enter and leave it. Each proxy is a child of this object; the proxy of a removed annotation is
// announced by noteRemoved() and freed only once control is back in the event loop, so a page
// handling the signal can still read it. GUI thread.
class JSAnnotationCollection final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariantList annotations READ annotations NOTIFY annotationsChanged)
public:
    JSAnnotationCollection(const QString &name,
        const QSharedPointer<AnnotationCollection> &collection, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QSharedPointer<AnnotationCollection> collection() const { return m_collection; }
    // The proxies as object references, in the order they were made.
    QVariantList annotations() const;
    QList<JSAnnotation *> proxies() const { return m_proxies; }
    // The first proxy of this very annotation object, or null.
    JSAnnotation *proxyForAnnotation(const Annotation::Pointer &annotation) const;

Q_SIGNALS:
    void noteAdded(QObject *annotation);
    void noteRemoved(QObject *annotation);
    // Follows every noteAdded() and noteRemoved(); pages keep their copy of the list by it.
    void annotationsChanged();

private:
    void annotationAdded(const Annotation::Pointer &annotation);
    void annotationRemoved(const Annotation::Pointer &annotation);

    QString m_name;
    QSharedPointer<AnnotationCollection> m_collection;
    QList<JSAnnotation *> m_proxies;
};
