/*
 * Sums the steps of worker jobs by priority and draws the highest group on a progress bar and a
 * label. addJobs() enters a job into three maps: m_jobs by address, m_jobsByPriority with the step
 * sums, and m_priorityGroups with the running and finished counts. Signals from the job then
 * adjust the sums through share() and recount(), and its end goes through workerJobFinished(),
 * which drops the entry and calls jobFinished(). The maps have no lock and belong to the tracker's
 * thread; the finish handler runs on the emitting thread, so it copies values and posts them over.
 */
#include "JobTracker.h"

#include "CancelButton.h"
#include "LabelWithElide.h"
#include "WidgetsResources.h"

#include <shared/CountedText.h>
#include <shared/Platform.h>
#include <shared/logging.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QProgressBar>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int summaryTimeout = 30000;
constexpr qint64 summaryLifetimeSeconds = 30;

} // namespace

JobTracker::JobTracker(QWidget *parent)
    : QWidget(parent)
    , m_progressBar(new QProgressBar(this))
    , m_statusLabel(new LabelWithElide(this))
    , m_cancelButton(new CancelButton(this))
{
    setObjectName(u"jobTracker"_s);
    m_jobText = genericJobText();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_progressBar->setObjectName(u"jobProgressBar"_s);
    m_progressBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_progressBar->setFixedWidth(300);
    layout->addWidget(m_progressBar);

    m_cancelButton->setObjectName(u"cancelJobsButton"_s);
    m_cancelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    initSharedWidgetsResources();
    m_cancelButton->setIcon(QIcon(u":/icons/16x16/actions/Cancel.png"_s));
    m_cancelButton->setToolTip(tr("Cancel running tasks"));
    connect(m_cancelButton, &CancelButton::clicked, this, &JobTracker::cancelJobs);
    layout->addWidget(m_cancelButton);

    m_statusLabel->setObjectName(u"jobStatusLabel"_s);
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        QFont font = m_statusLabel->font();
        font.setPointSizeF(font.pointSizeF() - 2);
        m_statusLabel->setFont(font);
    }
    layout->addWidget(m_statusLabel);
}

JobTracker::~JobTracker()
{
    // The jobs it owns are deleted after its members: their ends no longer reach it.
    for (WorkerJob *job : findChildren<WorkerJob *>(Qt::FindDirectChildrenOnly))
        disconnect(job, nullptr, this, nullptr);
}

void JobTracker::setAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    if (autoHide && m_jobs.isEmpty())
        hide();
    else if (!autoHide && isHidden())
        show();
}

bool JobTracker::autoHide() const
{
    return m_autoHide;
}

int JobTracker::activeJobs() const
{
    return static_cast<int>(m_jobs.size());
}

void JobTracker::setShowStatusLabel(bool show)
{
    m_statusLabel->setVisible(show);
}

void JobTracker::setProgressBarHeight(int pixels)
{
    m_progressBar->setFixedHeight(pixels);
}

void JobTracker::showSummaryMessage()
{
    Q_EMIT displaySummary(m_summaryMessage, summaryTimeout);
}

QString JobTracker::genericJobText()
{
    // Translated once, at the first call, so the translator must be installed before the first
    // tracker is built.
    static const QString text = tr("Completed %1 of %2 tasks");
    return text;
}

void JobTracker::addJobs(const QList<WorkerJob *> &jobs, const QString &text)
{
    if (m_cancelButton->isCanceling())
        m_cancelButton->setCanceling(false);

    bool added = false;
    for (WorkerJob *job : jobs) {
        if (!job)
            continue;
        const auto tracked = m_jobs.find(job);
        if (tracked != m_jobs.end() && tracked->job) {
            // Counted and connected once; a second add only changes its text.
            tracked->text = text;
            continue;
        }
        // A job of another thread cannot get a parent here; it keeps deleting itself.
        if (job->autoDelete() && job->thread() == thread()) {
            // Ownership moves here: the job must not delete itself as well, and
            // workerJobFinished() tells by the parent that it has to.
            job->setAutoDelete(false);
            job->setParent(this);
        }
        // If job 7 is destroyed and a new one gets its address as job 8, a late signal carrying 7
        // no longer matches and is ignored.
        const quint64 serial = ++m_lastSerial;
        connect(job, &WorkerJob::progressChanged, this,
            [this, job, serial](int completedSteps, int totalSteps) {
                jobProgressed(job, serial, completedSteps, totalSteps);
            });
        connect(job, &WorkerJob::priorityChanged, this,
            [this, job, serial](int priority) { jobPriorityChanged(job, serial, priority); });
        connect(job, &QObject::destroyed, this, [this, job, serial] { jobDestroyed(job, serial); });
        // Read what the tracker needs while the job still exists, and never block the job's
        // thread on the GUI thread: its owner may be waiting there to destroy it.
        connect(
            job, &WorkerJob::finished, this,
            [this, job, serial] {
                // The summary is copied as a bare pointer, so its characters must outlive the job.
                const FinishedJob finished { job, serial, job->priority(), job->totalSteps(),
                    job->summary(), job->summaryCount() };
                if (QThread::currentThread() == thread())
                    workerJobFinished(finished);
                else
                    QMetaObject::invokeMethod(
                        this, [this, finished] { workerJobFinished(finished); },
                        Qt::QueuedConnection);
            },
            Qt::DirectConnection);

        PriorityData &group = m_priorityGroups[job->priority()];
        ++group.runningJobs;
        // The group keeps one text while its jobs agree on it; the first that differs switches it
        // to the generic text.
        if (group.text.isEmpty())
            group.text = text;
        else if (group.text != text)
            group.text = genericJobText();

        // An entry left by a deleted job at this address must leave its old group before insert()
        // overwrites it, or steps still counted there would stay in the sums.
        if (tracked != m_jobs.end())
            forgetPriorityOf(tracked.key(), *tracked);
        TrackedJob &entry = *m_jobs.insert(job,
            TrackedJob { job, text, serial, job->priority(), job->priority(), job->totalSteps(),
                job->completedSteps() });
        m_jobsByPriority[entry.priority].jobs.insert(job, job);
        recount(entry);
        added = true;
    }

    if (!added)
        return;
    Q_EMIT jobAdded();
    chooseJobText();
    updateProgressRange();
    if (m_autoHide && isHidden())
        show();
}

void JobTracker::addJob(WorkerJob *job)
{
    addJobs({ job }, genericJobText());
}

void JobTracker::cancelJobs()
{
    // Loops over a copy: a job that finishes inside cancel() on this thread is erased from m_jobs
    // by workerJobFinished() at once.
    const QMap<WorkerJob *, TrackedJob> jobs = m_jobs;
    for (const TrackedJob &tracked : jobs) {
        if (tracked.job)
            tracked.job->cancel();
    }
    updateProgressLabel();
}

void JobTracker::jobProgressed(WorkerJob *job, quint64 serial, int completedSteps, int totalSteps)
{
    if (TrackedJob *tracked = trackedJob(job, serial)) {
        // The old numbers go out before the new ones come in: from 3 to 4 of 10, completed loses 3
        // and gains 4. For a job that is not counted the steps are only stored, and recount() adds
        // them if it counts again.
        if (tracked->counted)
            share(*tracked, -1);
        tracked->completedSteps = completedSteps;
        tracked->totalSteps = totalSteps;
        if (tracked->counted)
            share(*tracked, 1);
    }
    updateProgressRange();
}

// Neither a new priority nor a deleted job moves the bar by itself: it shows at the next update.
void JobTracker::jobPriorityChanged(WorkerJob *job, quint64 serial, int priority)
{
    if (TrackedJob *tracked = trackedJob(job, serial)) {
        tracked->currentPriority = priority;
        // The job stays in the group it was added to. Added with priority 5 and moved to 3, it
        // stops counting in group 5; back at 5, it counts again.
        recount(*tracked);
    }
}

void JobTracker::jobDestroyed(WorkerJob *job, quint64 serial)
{
    if (TrackedJob *tracked = trackedJob(job, serial)) {
        tracked->gone = true;
        recount(*tracked);
    }
}

// The result points into m_jobs, so use it before the map changes. Null means that the entry is
// gone or belongs to a later job at the same address.
JobTracker::TrackedJob *JobTracker::trackedJob(WorkerJob *job, quint64 serial)
{
    const auto tracked = m_jobs.find(job);
    if (tracked == m_jobs.end() || tracked->serial != serial)
        return nullptr;
    return &*tracked;
}

void JobTracker::share(const TrackedJob &tracked, int sign)
{
    Shares &shares = m_jobsByPriority[tracked.priority].shares;
    // A job at 12 of 10 adds 10 to both sums. One without a total that reports 3 completed steps
    // adds one job without steps and one completed.
    if (tracked.totalSteps > 0) {
        shares.steps += sign * qint64(tracked.totalSteps);
        shares.completed
            += sign * qint64(std::clamp(tracked.completedSteps, 0, tracked.totalSteps));
    } else {
        shares.jobsWithoutSteps += sign;
        shares.stepsWithoutTotal += sign * qint64(tracked.totalSteps);
        shares.completedWithoutTotal += sign * qint64(std::clamp(tracked.completedSteps, 0, 1));
    }
}

void JobTracker::recount(TrackedJob &tracked)
{
    // Compares what should be counted with what is, so repeated calls change nothing and no job is
    // added or taken out twice.
    const bool counted = !tracked.gone && tracked.currentPriority == tracked.priority;
    if (counted == tracked.counted)
        return;
    tracked.counted = counted;
    share(tracked, counted ? 1 : -1);
}

void JobTracker::workerJobFinished(const FinishedJob &finished)
{
    const auto tracked = m_jobs.find(finished.job);
    if (tracked == m_jobs.end() || tracked->serial != finished.serial) {
        qCWarning(lcShared) << "workerJobFinished() with no WorkerJob";
        return;
    }
    // Taken before erase() ends the entry; null if the job was deleted before its queued finish
    // arrived.
    const QPointer<WorkerJob> job = tracked->job;
    forgetPriorityOf(tracked.key(), *tracked);
    m_jobs.erase(tracked);

    const auto group = m_priorityGroups.find(finished.priority);
    if (group != m_priorityGroups.end()) {
        ++group->finishedJobs;
        group->finishedSteps += finished.totalSteps;
        // The last running job takes the group with it, finished counts included, so later jobs of
        // that priority start from zero.
        if (--group->runningJobs <= 0)
            m_priorityGroups.erase(group);
    }

    if (finished.summary) {
        const QString key = QString::fromUtf8(finished.summary);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime last = m_summaryTimes.value(key);
        // The window slides with each finish: counts of 3 and then 2 within 30 seconds give 5,
        // while a gap of 30 seconds or more starts again at 2.
        if (!last.isValid() || last.secsTo(now) >= summaryLifetimeSeconds)
            m_summaryCounts[key] = 0;
        m_summaryCounts[key] += finished.summaryCount;
        m_summaryTimes.insert(key, now);
        const int count = m_summaryCounts.value(key);
        // Untranslated, the source would say "1 documents"; a translation brings its own forms.
        m_summaryMessage
            = countedText(tr(finished.summary, nullptr, count), finished.summary, count);
        m_summaryTime = now;
        if (!isVisible())
            Q_EMIT displaySummary(m_summaryMessage, summaryTimeout);
    }

    // Jobs taken over in addJobs() have this parent. Deletion waits for the event loop, as the job
    // may still be inside its finished() signal.
    if (job && job->parent() == this)
        job->deleteLater();

    jobFinished();
}

void JobTracker::jobFinished()
{
    if (!m_priorityGroups.isEmpty()) {
        chooseJobText();
        updateProgressRange();
        return;
    }
    if (m_autoHide)
        hide();
    if (m_summaryTime.isValid()
        && m_summaryTime.secsTo(QDateTime::currentDateTimeUtc()) < summaryLifetimeSeconds)
        Q_EMIT displaySummary(m_summaryMessage, summaryTimeout);
    Q_EMIT allJobsFinished();
}

void JobTracker::chooseJobText()
{
    if (m_priorityGroups.isEmpty())
        return;
    // QMap sorts by key, so the last group has the highest number. A single running job shows its
    // own text even if the group's is generic; if none is found, the old text stays.
    const int priority = m_priorityGroups.lastKey();
    const PriorityData &group = m_priorityGroups.last();
    if (group.runningJobs > 1) {
        m_jobText = group.text;
        return;
    }
    if (WorkerJob *job = firstJobWithPriority(priority))
        m_jobText = m_jobs.value(job).text;
}

void JobTracker::updateProgressRange()
{
    if (m_priorityGroups.isEmpty())
        return;
    const int priority = m_priorityGroups.lastKey();
    const PriorityData &group = m_priorityGroups.last();
    const int jobsInGroup = group.runningJobs + group.finishedJobs;
    const auto jobs = m_jobsByPriority.constFind(priority);
    const Shares shares = jobs == m_jobsByPriority.cend() ? Shares() : jobs->shares;
    // A job without steps is busy alone and counts one step in a group of several; a job that
    // counts past its total (or counts without one) fills its own share and no more: a value
    // beyond the maximum would leave the bar where it stood.
    qint64 maximum = qint64(group.finishedSteps) + shares.steps;
    qint64 value = qint64(group.finishedSteps) + shares.completed;
    // With 5 finished steps, one job at 4 of 10 and one without a total that has completed
    // nothing, the bar stands at 5 + 4 of 5 + 10 + 1, so 9 of 16. Alone, a job with total 0 gives
    // the range 0 to 0, which QProgressBar shows as busy.
    if (jobsInGroup > 1) {
        maximum += shares.jobsWithoutSteps;
        value += shares.completedWithoutTotal;
    } else {
        maximum += shares.stepsWithoutTotal;
    }
    if (m_progressBar->maximum() != int(maximum))
        m_progressBar->setRange(0, int(maximum));
    m_progressBar->setValue(int(value));
    updateProgressLabel();
}

void JobTracker::updateProgressLabel()
{
    QString text;
    if (!m_priorityGroups.isEmpty()) {
        const int priority = m_priorityGroups.lastKey();
        const PriorityData &group = m_priorityGroups.last();
        if (group.runningJobs == 1) {
            if (WorkerJob *job = firstJobWithPriority(priority))
                text = job->progressMessage();
        }
        if (text.isEmpty()) {
            const int total = group.runningJobs + group.finishedJobs;
            // With 3 finished and 2 running this gives 4 of 5: the number is that of the job under
            // way.
            const int current = std::min(group.finishedJobs + 1, total);
            text = m_jobText;
            text.replace(u"%1"_s, QString::number(current));
            text.replace(u"%2"_s, QString::number(total));
        }
        if (m_cancelButton->isCanceling())
            text = tr("Canceling... (%1)").arg(text);
    }
    m_statusLabel->setText(text);
}

WorkerJob *JobTracker::firstJobWithPriority(int priority) const
{
    const auto jobs = m_jobsByPriority.constFind(priority);
    if (jobs == m_jobsByPriority.cend())
        return nullptr;
    for (const QPointer<WorkerJob> &job : jobs->jobs) {
        // A job whose priority has changed is passed over, though it is still filed here.
        if (job && job->priority() == priority)
            return job;
    }
    return nullptr;
}

void JobTracker::forgetPriorityOf(WorkerJob *job, TrackedJob &tracked)
{
    const auto group = m_jobsByPriority.find(tracked.priority);
    if (group == m_jobsByPriority.end())
        return;
    // The shares go first: share() uses operator[], which would create the group again after the
    // erase below.
    if (tracked.counted) {
        share(tracked, -1);
        tracked.counted = false;
    }
    group->jobs.remove(job);
    if (group->jobs.isEmpty())
        m_jobsByPriority.erase(group);
}
