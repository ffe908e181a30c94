#pragma once

#include "StickyNoteConflictResolver.h"

#include <data/records/Document.h>

#include <localData/Annotation.h>

#include <QObject>
#include <QString>

class AnnotationService;

// The annotation service's view of the engine that keeps annotations in step with the web
// service; the engine itself lives in the synchronisation library above this one. The service
// and the engine are connected directly: idClashOnCreate answers through its flag, and the
// resolver of conflictResolutionRequested lives only during the emission. GUI thread.
class AnnotationSyncEngineBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Set by AnnotationService::setSyncEngine() only; not owned.
    virtual void setAnnotationService(AnnotationService *service) = 0;
    // Whether the web service knows the annotation: false for one never sent, or not tracked.
    virtual bool isSynced(const QString &uuid) const = 0;
    // Forgets the annotation's sync state, in memory and in its table.
    virtual void removeSyncData(const QString &uuid, Annotation::Type type) = 0;

public Q_SLOTS:
    // Fetches the web service's list of annotations.
    virtual void sync() = 0;
    virtual void notifyAdded(Annotation::Pointer annotation) = 0;
    virtual void notifyModified(Annotation::Pointer annotation) = 0;
    virtual void notifyRemoved(Annotation::Pointer annotation) = 0;

Q_SIGNALS:
    void addedOnServer(Annotation::Pointer annotation, Document::Pointer document);
    void updatedOnServer(Annotation::Pointer annotation);
    void removedOnServer(QString uuid);
    // A receiver that gave the annotation a new UUID sets *resolved to true.
    void idClashOnCreate(QString uuid, bool *resolved);
    void conflictResolutionRequested(StickyNoteConflictResolver *resolver);
};
