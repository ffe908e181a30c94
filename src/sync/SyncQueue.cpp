#include "SyncQueue.h"

#include "RemoteDataStore.h"
#include "SyncAction.h"
#include "SyncNotification.h"

#include <data/records/ApiError.h>
#include <shared/DebugLog.h>

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// One-off steps belong to the run that carried them; they go once control is back in the event
// loop, since one may be reporting from inside its own functions.
void deleteOneOffSteps(const QList<SyncAction *> &actions)
{
    for (SyncAction *action : actions) {
        if (action->deleteOnSyncFinish())
            action->deleteLater();
    }
}

} // namespace

SyncQueue::SyncQueue(RemoteDataStore *store, QObject *parent)
    : SyncDriver(parent)
    , m_remoteDataStore(store)
{
}

SyncQueue::~SyncQueue() = default;

bool SyncQueue::pendingCancel() const
{
    if (m_syncing && m_syncJob)
        return m_syncJob->isCanceled();
    return true;
}

bool SyncQueue::takeReport(SyncAction *action, const char *report)
{
    if (action && action->inProgress())
        return true;
    // A step of a run that was stopped or restarted, or a second report of one start: the
    // run now going on (if any) is none of its business.
    LOG_VERBOSE << "sync queue ignores" << report
                << "of a step that is not running:" << (action ? action->message() : u"none"_s);
    return false;
}

void SyncQueue::actionFailed(SyncAction *action, const ApiError &error)
{
    if (!takeReport(action, "a failure"))
        return;
    const int severity = m_remoteDataStore->processError(error);
    if (severity == 2) {
        actionDone(action);
        return;
    }
    // The store's handling may have stopped the run already; stopping again would announce
    // a second end.
    if (action->inProgress())
        abortSync();
}

void SyncQueue::actionDone(SyncAction *action)
{
    if (!takeReport(action, "done"))
        return;
    action->setInProgress(false);
    syncJobActionDone(action->action(), {});
    m_runningActions.removeOne(action);
    m_finishedActions.append(action);
    processActionQueue();
}

void SyncQueue::reportConflictResolutionAbortedError()
{
    const RemoteMessage message(
        tr("Changes have been made on Quillery Web which conflict with your local changes.  "
           "Press 'Sync Library' to resolve these conflicts manually."));
    // The receivers of firstError take the notification over.
    Q_EMIT m_remoteDataStore->firstError(
        new SyncNotification(SyncNotification::SyncConflict, message.text, QString(), 1));
    Q_EMIT m_remoteDataStore->error(message, QString(), 1);
}

void SyncQueue::abortSync()
{
    LOG_VERBOSE << "sync queue: run stopped";
    m_syncing = false;
    m_lastRunStopped = true;
    for (SyncAction *running : std::as_const(m_runningActions))
        running->setInProgress(false);
    m_runningActions.clear();
    deleteOneOffSteps(m_queue);
    deleteOneOffSteps(m_finishedActions);
    m_queue.clear();
    m_finishedActions.clear();
    releaseSyncJob();
    Q_EMIT synchronising(false, nullptr);
}

void SyncQueue::abortSync(SyncAction *action)
{
    if (!takeReport(action, "a stop"))
        return;
    m_runningActions.removeOne(action);
    // The step's report is taken: a late report of it must not count in a later run.
    action->setInProgress(false);
    abortSync();
}

void SyncQueue::restartSync(SyncAction *action)
{
    if (!takeReport(action, "a restart"))
        return;
    m_runningActions.removeOne(action);
    action->setInProgress(false);
    // One-off steps still waiting run after the full list again; those done are over. One that
    // asked for the restart itself has not done its work: it runs again too.
    QQueue<SyncAction *> oneOffs;
    if (action->deleteOnSyncFinish())
        oneOffs.enqueue(action);
    for (SyncAction *waiting : std::as_const(m_queue)) {
        if (waiting->deleteOnSyncFinish())
            oneOffs.enqueue(waiting);
    }
    deleteOneOffSteps(m_finishedActions);
    m_queue = oneOffs;
    m_finishedActions.clear();

    if (m_restartCount > m_maxRestartCount) {
        ApiError error(
            ApiError::UNKNOWN, tr("Synchronization was restarted %1 times.").arg(m_restartCount));
        error.setErrorMessage(RemoteMessage(
            tr("Synchronization could not be completed; Please try again later. If the problem "
               "persists, please contact ")
            + u"<a href=\"mailto:support@quillery.org\">support@quillery.org</a>."_s));
        m_remoteDataStore->processError(error);
        abortSync();
        return;
    }

    ++m_restartCount;
    LOG_VERBOSE << "sync queue: run restarted by" << action->message() << "restart"
                << m_restartCount;
    resetQueue();
    m_queue.append(m_defaultSyncQueue);
    m_queue.append(oneOffs);
    resetSynchronizeJobActions();
    processActionQueue();
}

void SyncQueue::insertActionsAtTopOfQueue(const QQueue<SyncAction *> &actions)
{
    for (auto it = actions.crbegin(); it != actions.crend(); ++it)
        m_queue.prepend(*it);
}

void SyncQueue::enqueue(SyncAction *action)
{
    m_queue.enqueue(action);
}

void SyncQueue::enqueue(const QQueue<SyncAction *> &actions)
{
    m_queue.append(actions);
}

void SyncQueue::setDefaultSyncQueue(const QQueue<SyncAction *> &queue)
{
    m_defaultSyncQueue = queue;
}

void SyncQueue::startSync()
{
    if (!m_remoteDataStore->isAccountKeyValid()) {
        // Nobody is signed in: only the account information is asked for, anonymously and
        // outside any run, so its report is not taken.
        if (SyncAction *information = informationAction())
            information->start();
        return;
    }
    // A run is going on: what was queued meanwhile runs in it, after the steps waiting.
    if (!m_runningActions.isEmpty())
        return;
    resetSynchronizeJobActions();
    m_restartCount = 0;
    m_remoteDataStore->m_dataTransferred = false;
    m_syncing = true;
    processActionQueue();
}

void SyncQueue::resetQueue()
{
    m_runningActions.clear();
    m_queue.clear();
    m_finishedActions.clear();
}

void SyncQueue::finished()
{
    releaseSyncJob();
    Q_EMIT synchronising(false, nullptr);
}

SynchronizeJob::Action SyncQueue::lastSyncJobAction() const
{
    if (m_queue.isEmpty())
        return SynchronizeJob::GetInformation;
    return m_queue.last()->action();
}

void SyncQueue::dataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes)
{
    if (m_syncJob)
        m_syncJob->setDataFetched(receivedBytes, estimatedTotalBytes);
}

void SyncQueue::dataSent(qint64 sentBytes, qint64 estimatedTotalBytes)
{
    if (m_syncJob)
        m_syncJob->setDataSent(sentBytes, estimatedTotalBytes);
}

void SyncQueue::processActionQueue()
{
    if (!m_syncing)
        return;
    if (m_queue.isEmpty()) {
        checkForSyncFinish();
        return;
    }
    if (!m_syncJob) {
        m_syncJob = new SynchronizeJob(this);
        Q_EMIT syncJobStarted(m_syncJob);
        Q_EMIT synchronising(true, m_syncJob);
    }
    SyncAction *action = m_queue.dequeue();
    m_runningActions.append(action);
    m_doingActions.insert(action->action());
    notifySyncProgress();
    LOG_VERBOSE << "sync queue starts" << action->message();
    action->setInProgress(true);
    action->start();
}

void SyncQueue::syncJobActionDone(
    SynchronizeJob::Action done, const QSet<SynchronizeJob::Action> &next)
{
    m_doneActions.insert(done);
    m_doingActions.remove(done);
    m_todoActions.remove(done);
    m_doingActions.unite(next);
    notifySyncProgress();
}

void SyncQueue::notifySyncProgress()
{
    if (!isSyncing())
        return;
    if (m_syncJob) {
        m_syncJob->setCurrentActions(m_doingActions);
        m_syncJob->setProgress(
            int(m_doneActions.size()), int(m_doneActions.size() + m_todoActions.size()));
    }
    Q_EMIT progressChanged(m_doneActions, m_doingActions, m_todoActions);
}

void SyncQueue::resetSynchronizeJobActions()
{
    m_doneActions.clear();
    m_doingActions.clear();
    m_todoActions.clear();
    m_doingActions.insert(SynchronizeJob::GetGroups);
    if (m_queue.isEmpty())
        return;
    const SynchronizeJob::Action last = lastSyncJobAction();
    const QMetaEnum actions = QMetaEnum::fromType<SynchronizeJob::Action>();
    for (int i = 0; i < actions.keyCount(); ++i) {
        const auto action = SynchronizeJob::Action(actions.value(i));
        if (action > last)
            break;
        m_todoActions.insert(action);
    }
}

void SyncQueue::checkForSyncFinish()
{
    if (!m_runningActions.isEmpty())
        return;
    deleteOneOffSteps(m_finishedActions);
    m_finishedActions.clear();
    m_syncing = false;
    m_lastRunStopped = false;
    LOG_VERBOSE << "sync queue: run finished";
    releaseSyncJob();
    Q_EMIT synchronising(false, nullptr);
}

void SyncQueue::releaseSyncJob()
{
    if (!m_syncJob)
        return;
    m_syncJob->syncFinished();
    m_syncJob->deleteLater();
    m_syncJob = nullptr;
    Q_EMIT syncJobFinished();
}

SyncAction *SyncQueue::informationAction() const
{
    // The store's full list, which every restart runs, begins with it.
    for (SyncAction *action : m_defaultSyncQueue) {
        if (action->action() == SynchronizeJob::GetInformation)
            return action;
    }
    return nullptr;
}
