#pragma once

#include "Annotation.h"

#include <QList>
#include <QSharedPointer>

// Marks a recognised structure of a PDF file (an outline entry, a table, a figure) that the
// enrichment service found. Children are owned through their shared pointers.
class EntityAnnotation final : public Annotation
{
    Q_GADGET
public:
    enum EntityType {
        Outline = 0,
        Table = 1,
        Figure = 2,
        SystemEntity = 3,
        UserEntity = 4,
        OtherEntity = 5,
    };
    Q_ENUM(EntityType)

    EntityAnnotation(const QString &uuid, const QString &fileHash, const QString &author,
        const QDateTime &creationTime, LinkStatus status);

    // Keeps the note, times, region and entity URI; the other entity values start afresh.
    Pointer clone(CloneFlags flags) const override;

    QString entityUri() const { return m_entityUri; }
    EntityType entityType() const { return m_entityType; }
    QString label() const { return m_label; }
    QString contentXml() const { return m_contentXml; }
    QString classLabel() const { return m_classLabel; }
    QString description() const { return m_description; }
    int localId() const { return m_localId; }
    QList<QSharedPointer<EntityAnnotation>> children() const { return m_children; }

    // Each of these notifies the observers, changed value or not.
    void setEntityUri(const QString &uri);
    void setEntityType(EntityType type);
    void setLabel(const QString &label);
    void setContentXml(const QString &xml);
    void setClassLabel(const QString &label);
    void setDescription(const QString &description);
    void setLocalId(int id);
    void addChild(const QSharedPointer<EntityAnnotation> &child);

private:
    QString m_entityUri;
    EntityType m_entityType = OtherEntity;
    QString m_label;
    QString m_contentXml;
    QString m_classLabel;
    QString m_description;
    int m_localId = -1;
    QList<QSharedPointer<EntityAnnotation>> m_children;
};
