#pragma once

#include <QObject>
#include <QQueue>
#include <QtGlobal>

class ApiError;
class SyncAction;
class SynchronizeJob;

// What a synchronisation step reports to: the step starts when the driver says so and answers
// exactly once per start, done, failed, restart the run or stop it. The sync queue is the one
// implementation; steps never know more of it than this.
class SyncDriver : public QObject
{
    Q_OBJECT
public:
    explicit SyncDriver(QObject *parent)
        : QObject(parent)
    {
    }

    // The job of the current run; null outside a run.
    virtual SynchronizeJob *syncJob() const = 0;
    virtual bool isSyncing() const = 0;
    // True when no run is active or the user cancelled the run's job; long steps poll it
    // between pieces of work and stop themselves.
    virtual bool pendingCancel() const = 0;
    virtual void actionFailed(SyncAction *action, const ApiError &error) = 0;
    virtual void actionDone(SyncAction *action) = 0;
    // Tells the user that unresolved document conflicts stop the run; the step then calls
    // abortSync(this).
    virtual void reportConflictResolutionAbortedError() = 0;
    virtual void abortSync() = 0;
    virtual void abortSync(SyncAction *action) = 0;
    // Local work failed in a way a fresh run can repair: the run starts over from the full list.
    virtual void restartSync(SyncAction *action) = 0;
    // The steps run next, in the given order, before those already waiting.
    virtual void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &actions) = 0;
    virtual void dataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes) = 0;
    virtual void dataSent(qint64 sentBytes, qint64 estimatedTotalBytes) = 0;

Q_SIGNALS:
    void syncJobStarted(SynchronizeJob *syncJob);
    // The run's job was finished and released.
    void syncJobFinished();
};
