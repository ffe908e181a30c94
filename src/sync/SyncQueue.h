#pragma once

#include "SyncDriver.h"
#include "SynchronizeJob.h"

#include <QList>
#include <QQueue>
#include <QSet>

class RemoteDataStore;

// Runs the synchronisation steps of one account strictly one after another on the GUI thread:
// takes their reports, keeps the run's progress and job, restarts the run from the full step
// list when a step asks for it (a bounded number of times) and stops it when an error or a
// step says so. What an error means is for the remote data store to judge; the queue follows
// its verdict. Steps are never owned, except that one-off steps flagged deleteOnSyncFinish are
// deleted when their run ends or stops; a restart runs those still waiting after the full list.
class SyncQueue : public SyncDriver
{
    Q_OBJECT
public:
    // The store is not owned.
    SyncQueue(RemoteDataStore *store, QObject *parent);
    ~SyncQueue() override;

    SynchronizeJob *syncJob() const override { return m_syncJob; }
    bool isSyncing() const override { return m_syncing; }
    bool pendingCancel() const override;
    void actionFailed(SyncAction *action, const ApiError &error) override;
    void actionDone(SyncAction *action) override;
    void reportConflictResolutionAbortedError() override;
    void abortSync() override;
    void abortSync(SyncAction *action) override;
    void restartSync(SyncAction *action) override;
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &actions) override;

    // Enqueueing never starts anything; during a run the steps run after those waiting.
    void enqueue(SyncAction *action);
    void enqueue(const QQueue<SyncAction *> &actions);
    // The step list a restart runs again.
    void setDefaultSyncQueue(const QQueue<SyncAction *> &queue);
    void setMaxRestartCount(int count) { m_maxRestartCount = count; }
    // Begins a run with what is queued; while a run goes on, the queued steps join it.
    void startSync();
    // Forgets the running, waiting and finished steps; the run's state and job stay.
    void resetQueue();
    // Releases the job and announces the end of the run.
    void finished();
    // The Action of the last waiting step.
    SynchronizeJob::Action lastSyncJobAction() const;

    QQueue<SyncAction *> queuedActions() const { return m_queue; }
    int restartCount() const { return m_restartCount; }
    // Whether the last run was stopped (by an error, a step or a cancel) before its steps were
    // all done; false while none has ended.
    bool lastRunStopped() const { return m_lastRunStopped; }

public Q_SLOTS:
    void dataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes) override;
    void dataSent(qint64 sentBytes, qint64 estimatedTotalBytes) override;

Q_SIGNALS:
    // True with the new job when a run gets its job; false with null whenever a run ends.
    void synchronising(bool running, SynchronizeJob *job);
    void progressChanged(QSet<SynchronizeJob::Action> done, QSet<SynchronizeJob::Action> doing,
        QSet<SynchronizeJob::Action> todo);

private:
    void processActionQueue();
    void syncJobActionDone(SynchronizeJob::Action done, const QSet<SynchronizeJob::Action> &next);
    void notifySyncProgress();
    void resetSynchronizeJobActions();
    void checkForSyncFinish();
    void releaseSyncJob();
    // Whether a report of this step belongs to the run: the step was started and has not
    // reported yet. Any other report is dropped.
    bool takeReport(SyncAction *action, const char *report);

    // The step that asks for the account information.
    SyncAction *informationAction() const;

    RemoteDataStore *m_remoteDataStore;
    QQueue<SyncAction *> m_queue;
    QList<SyncAction *> m_runningActions;
    QList<SyncAction *> m_finishedActions;
    QQueue<SyncAction *> m_defaultSyncQueue;
    bool m_syncing = false;
    int m_restartCount = 0;
    int m_maxRestartCount = 50;
    bool m_lastRunStopped = false;
    SynchronizeJob *m_syncJob = nullptr;
    QSet<SynchronizeJob::Action> m_doneActions;
    QSet<SynchronizeJob::Action> m_doingActions;
    QSet<SynchronizeJob::Action> m_todoActions;
};
