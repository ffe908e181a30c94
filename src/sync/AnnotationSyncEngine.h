#pragma once

#include "SyncEngine.h"
#include "SynchronizeJob.h"

#include <data/records/ApiError.h>
#include <data/records/RemoteAnnotation.h>
#include <data/records/RemoteEnums.h>
#include <data/store/AnnotationSyncEngineBase.h>
#include <data/store/StickyNoteConflictResolver.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>

class AnnotationMapper;
class AnnotationService;
class RemoteAnnotationsProxy;
class RemoteDataStore;
class SyncAction;
class SyncDriver;
class SyncEngineAction;

// Keeps the highlights and sticky notes of the library in step with the web service: a sync
// state per annotation UUID, in memory and in the annotation sync tables, and five steps of the
// sync queue (fetch the server's ids, fetch changed annotations in batches, remove, create,
// update). Owned by the remote store; GUI thread. Every reply is applied in one transaction that
// ends before the step reports.
class AnnotationSyncEngine final : public AnnotationSyncEngineBase, public SyncEngine
{
    Q_OBJECT
public:
    struct SyncData
    {
        RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
        // The server's, as last seen; 0 for one it never had. A created one keeps that of a
        // copy the server had before the document was sent again as new.
        quint64 revision = 0;
        Annotation::Type type = Annotation::Highlight; // the table the state is kept in
    };

    static constexpr int BatchSize = 200;

    // None of the pointers is owned.
    AnnotationSyncEngine(AnnotationMapper *mapper, RemoteAnnotationsProxy *proxy,
        RemoteDataStore *store, QObject *parent);
    ~AnnotationSyncEngine() override;

    void setSyncDriver(SyncDriver *driver);
    void setAnnotationService(AnnotationService *service) override;
    void setAnnotationsProxy(RemoteAnnotationsProxy *proxy);

    void loadSyncStatus();
    void loadSyncStatus(Annotation::Type type);
    bool isSynced(const QString &uuid) const override;
    void saveSyncData(const QString &uuid, Annotation::Type type);
    void removeSyncData(const QString &uuid, Annotation::Type type) override;
    QSet<QString> annotationsWithStatus(RemoteEnums::RemoteStatusType status) const;
    QSet<QString> getAllLocalIds() const;
    // The records to send for the UUIDs. Left out, keeping their state for a later run: an
    // annotation without a document, of a document the server does not have yet, of a frozen
    // or read-only group, or another member's.
    QList<RemoteAnnotation> remoteAnnotations(const QSet<QString> &uuids) const;
    // The server id of the document holding the local annotation; 0 when it has none.
    quint64 serverDocumentIdOf(const QString &uuid) const;
    // Whether the server holds the annotation on serverDocumentId, which no document here is,
    // while its document here is on the server under another id.
    bool isOnARemovedCopy(const QString &uuid, quint64 serverDocumentId) const;
    // The local ids of the documents holding annotations added or edited here and not yet sent.
    QSet<int> documentsWithUnsentChanges() const;
    // The server removed the document with its annotations, and the document goes back to it as
    // a new one: its annotations go with it as new ones, those removed here are forgotten.
    void documentRecreated(int localId);
    void actionFailed(SyncAction *action, const ApiError &error);

    QQueue<SyncAction *> syncActionQueue() const override;
    QQueue<SyncAction *> pushSyncActionQueue() const override;
    void performAction(const SynchronizeJob::Action &action) override;

    // How often one run repeats the creates after UUID clashes, and the updates after the server
    // found them out of date, before the step fails.
    static constexpr int MaxResendsPerRun = 3;

public Q_SLOTS:
    void sync() override;
    void notifyAdded(Annotation::Pointer annotation) override;
    void notifyModified(Annotation::Pointer annotation) override;
    void notifyRemoved(Annotation::Pointer annotation) override;

Q_SIGNALS:
    void requestPushSync();

private Q_SLOTS:
    void fetchedIds(QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes);
    void fetchIdsFailed(ApiError error);
    void fetched(QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes);
    void fetchFailed(ApiError error);
    void created(QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes);
    void createFailed(ApiError error);
    void updated(QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes);
    void updateFailed(ApiError error);
    void unlinked(QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes);
    void unlinkFailed(ApiError error);

private:
    using ConflictData = StickyNoteConflictResolver::ConflictData;

    void fetchIds();
    void fetchBatch();
    void unlink();
    void create();
    void update();
    void send(SyncEngineAction *step, RemoteEnums::RemoteStatusType status);
    void actionDone(SyncEngineAction *step);
    void startRun();
    QHash<QString, ConflictData> conflictsIn(const QList<RemoteAnnotation> &records) const;
    void resolveAndApply(const QList<RemoteAnnotation> &records);
    void applyBatch(const QList<RemoteAnnotation> &records);
    void applySent(const QList<RemoteAnnotation> &records);
    void restartWithListing(SyncEngineAction *step);
    // Drops the state of UUIDs whose annotation the library no longer holds.
    void dropUntracked(const QSet<QString> &uuids);
    void setState(const QString &uuid, RemoteEnums::RemoteStatusType status, quint64 revision);
    void loadCreatesSent();
    void rememberCreatesSent(const QList<RemoteAnnotation> &records);
    void forgetCreateSent(const QString &uuid);

    QPointer<AnnotationService> m_annotationService;
    AnnotationMapper *m_mapper;
    QPointer<RemoteAnnotationsProxy> m_proxy;
    SyncDriver *m_syncDriver = nullptr;
    RemoteDataStore *m_remoteStore;
    QHash<QString, SyncData> m_syncData;
    QList<RemoteAnnotation> m_annotationsToFetch;
    // Notes whose create reached the server without its answer reaching us, fetched to see
    // whether they were edited here since: only then is their text sent again. The server's
    // copy is ours, so no conflict is offered for them.
    QSet<QString> m_ownCopiesFetched;
    QString m_uuidBeingUpdated;
    SyncEngineAction *m_fetchIdsAction;
    SyncEngineAction *m_fetchAnnotationsAction;
    SyncEngineAction *m_unlinkAnnotationsAction;
    SyncEngineAction *m_createAnnotationsAction;
    SyncEngineAction *m_updateAnnotationsAction;
    QQueue<SyncAction *> m_syncActionQueue;

    // The UUIDs of the create or update request under way, and those edited since it left.
    QSet<QString> m_sending;
    QSet<QString> m_changedWhileSending;
    // Annotations whose create was sent, also before a restart, and not answered: the server
    // may hold one, so that its removal here must be sent. Kept in the library.
    QSet<QString> m_createsSent;

    // Per run.
    bool m_relistedAfterClash = false;
    int m_clashResends = 0;
    int m_outOfDateResends = 0;
    bool m_toldOfKeptEdits = false;
};
