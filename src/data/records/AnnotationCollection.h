#pragma once

#include <localData/Annotation.h>
#include <localData/AnnotationObserver.h>

#include <QObject>
#include <QSet>
#include <QString>

// An observable set of annotations for a view: holds them, watches each, and passes their
// changes and removals on as signals. Membership is by pointer. GUI thread.
class AnnotationCollection : public QObject, public AnnotationObserver
{
    Q_OBJECT
public:
    explicit AnnotationCollection(QObject *parent = nullptr);
    // Stops watching the members, so that no annotation calls a destroyed collection.
    ~AnnotationCollection() override;

    bool contains(const Annotation::Pointer &annotation) const;
    QSet<Annotation::Pointer> allAnnotations() const { return m_annotations; }
    // Null when no member has that UUID.
    Annotation::Pointer findById(const QString &uuid) const;
    // Where a member comes from, for display; null here.
    virtual QString sourceName(const Annotation::Pointer &annotation) const;

    void annotationModified(const QString &uuid) override;
    // A member was unlinked: it leaves the collection.
    void annotationRemoved(const QString &uuid) override;

public Q_SLOTS:
    // Both announce the change also when membership stays as it was.
    void addAnnotation(Annotation::Pointer annotation);
    void removeAnnotation(Annotation::Pointer annotation);
    void clear();

Q_SIGNALS:
    void annotationAdded(Annotation::Pointer annotation);
    void annotationRemoved(Annotation::Pointer annotation);
    void annotationModified(Annotation::Pointer annotation);

private:
    QSet<Annotation::Pointer> m_annotations;
};
