#pragma once

#include <data/records/AnnotationCollection.h>

#include <QSharedPointer>

// What a viewer tab's page widget draws and hit-tests: the user's notes and highlights of the
// file joined with the entity annotations found in it. Follows both sources as they change; an
// annotation held by both is a member once and leaves when either source drops it. GUI thread.
class ViewerAnnotationCollection final : public AnnotationCollection
{
    Q_OBJECT
public:
    explicit ViewerAnnotationCollection(QObject *parent = nullptr);
    ~ViewerAnnotationCollection() override;

    // Each replaces its source: the old one's members leave first. A null source only detaches.
    void setUserAnnotations(const QSharedPointer<AnnotationCollection> &annotations);
    void setEntityAnnotations(const QSharedPointer<AnnotationCollection> &annotations);
    QSharedPointer<AnnotationCollection> userAnnotations() const { return m_userAnnotations; }
    QSharedPointer<AnnotationCollection> entityAnnotations() const { return m_entityAnnotations; }

    // The user source's name for its members, else the entity source's; empty for neither.
    QString sourceName(const Annotation::Pointer &annotation) const override;

private:
    void replaceSource(QSharedPointer<AnnotationCollection> *source,
        const QSharedPointer<AnnotationCollection> &replacement);
    void attach(AnnotationCollection *source);
    void detach(AnnotationCollection *source);

    QSharedPointer<AnnotationCollection> m_userAnnotations;
    QSharedPointer<AnnotationCollection> m_entityAnnotations;
};
