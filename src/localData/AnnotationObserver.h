#pragma once

#include <QString>

// Told synchronously of the changes and the removal of the annotations it was added to. An
// observer removes itself from its annotations before it is destroyed.
class AnnotationObserver
{
public:
    virtual void annotationModified(const QString &uuid) { Q_UNUSED(uuid); }
    virtual void annotationRemoved(const QString &uuid) { Q_UNUSED(uuid); }
    virtual ~AnnotationObserver() = default;
};
