#include "EntityAnnotation.h"

EntityAnnotation::EntityAnnotation(const QString &uuid, const QString &fileHash,
    const QString &author, const QDateTime &creationTime, LinkStatus status)
    : Annotation(uuid, fileHash, author, creationTime, status, Highlight)
{
}

Annotation::Pointer EntityAnnotation::clone(CloneFlags flags) const
{
    QString uuid;
    QString author;
    getCloneAttributes(flags, &uuid, &author);
    QSharedPointer<EntityAnnotation> copy(
        new EntityAnnotation(uuid, fileHash(), author, creationTime(), linkStatus()));
    copy->cloneFrom(this);
    copy->setEntityUri(m_entityUri);
    return copy;
}

void EntityAnnotation::setEntityUri(const QString &uri)
{
    m_entityUri = uri;
    notifyModified();
}

void EntityAnnotation::setEntityType(EntityType type)
{
    m_entityType = type;
    notifyModified();
}

void EntityAnnotation::setLabel(const QString &label)
{
    m_label = label;
    notifyModified();
}

void EntityAnnotation::setContentXml(const QString &xml)
{
    m_contentXml = xml;
    notifyModified();
}

void EntityAnnotation::setClassLabel(const QString &label)
{
    m_classLabel = label;
    notifyModified();
}

void EntityAnnotation::setDescription(const QString &description)
{
    m_description = description;
    notifyModified();
}

void EntityAnnotation::setLocalId(int id)
{
    m_localId = id;
    notifyModified();
}

void EntityAnnotation::addChild(const QSharedPointer<EntityAnnotation> &child)
{
    m_children.append(child);
    notifyModified();
}
