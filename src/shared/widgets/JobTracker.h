#pragma once

#include <shared/WorkerJob.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class CancelButton;
class LabelWithElide;
class QProgressBar;

// Follows running worker jobs with a progress bar, a cancel button and a status line. Only the
// jobs of the highest priority present are shown, as one group. When jobs end, their summaries
// are added up and offered through displaySummary(). Lives on the GUI thread; the end of a job
// on another thread reaches it queued, with what it needs read while the job still existed.
class JobTracker : public QWidget
{
    Q_OBJECT
public:
    explicit JobTracker(QWidget *parent = nullptr);
    ~JobTracker() override;

    // When on, the tracker is visible exactly while it follows jobs.
    void setAutoHide(bool autoHide);
    bool autoHide() const;
    int activeJobs() const;
    void setShowStatusLabel(bool show);
    void setProgressBarHeight(int pixels);
    void showSummaryMessage();
    // "Completed %1 of %2 tasks", translated.
    static QString genericJobText();

public Q_SLOTS:
    // A job added with auto-delete on is taken over and deleted after it finished.
    void addJobs(const QList<WorkerJob *> &jobs, const QString &text);
    void addJob(WorkerJob *job);
    void cancelJobs();

Q_SIGNALS:
    void allJobsFinished();
    void displaySummary(QString message, int timeout);
    void jobAdded();

private:
    struct PriorityData
    {
        int finishedJobs = 0;
        int finishedSteps = 0;
        int runningJobs = 0;
        QString text;
    };
    struct TrackedJob
    {
        QPointer<WorkerJob> job;
        QString text;
        quint64 serial = 0;
        // The priority it was added with, which names its group.
        int priority = 0;
        // What the job last told: its priority and steps, and whether it was deleted.
        int currentPriority = 0;
        int totalSteps = 0;
        int completedSteps = 0;
        bool gone = false;
        // Whether its steps are in its group's shares: it exists and has its group's priority.
        bool counted = false;
    };
    // The steps of a group's counted jobs, kept as they change so that the bar never walks the
    // group: jobs with a total apart from those without one, which count one step each in a
    // group of several.
    struct Shares
    {
        qint64 steps = 0;
        qint64 completed = 0;
        qint64 jobsWithoutSteps = 0;
        qint64 stepsWithoutTotal = 0;
        qint64 completedWithoutTotal = 0;
    };
    struct PriorityJobs
    {
        QMap<WorkerJob *, QPointer<WorkerJob>> jobs;
        Shares shares;
    };
    // Read on the job's thread when it emits finished().
    struct FinishedJob
    {
        WorkerJob *job = nullptr;
        quint64 serial = 0;
        int priority = 0;
        int totalSteps = 0;
        const char *summary = nullptr;
        int summaryCount = 0;
    };

    void workerJobFinished(const FinishedJob &finished);
    // What a job told after it was added; each is matched to the job by its serial, as the job
    // may be gone and its address taken by another when the news arrives.
    void jobProgressed(WorkerJob *job, quint64 serial, int completedSteps, int totalSteps);
    void jobPriorityChanged(WorkerJob *job, quint64 serial, int priority);
    void jobDestroyed(WorkerJob *job, quint64 serial);
    TrackedJob *trackedJob(WorkerJob *job, quint64 serial);
    // Puts a job's steps into its group's shares (sign 1) or takes them out (-1).
    void share(const TrackedJob &tracked, int sign);
    void recount(TrackedJob &tracked);
    void jobFinished();
    void chooseJobText();
    void updateProgressRange();
    void updateProgressLabel();
    // The first tracked job of that priority that still exists, in address order.
    WorkerJob *firstJobWithPriority(int priority) const;
    void forgetPriorityOf(WorkerJob *job, TrackedJob &tracked);

    bool m_autoHide = false;
    QString m_jobText;
    QProgressBar *m_progressBar;
    LabelWithElide *m_statusLabel;
    CancelButton *m_cancelButton;
    // Keyed by address; the guarded pointer tells whether the job still exists.
    QMap<WorkerJob *, TrackedJob> m_jobs;
    // The tracked jobs of each priority they were added with, in address order, with their
    // shares: the bar and the label read only the highest group, which a flood of background
    // jobs (one a filed document) would otherwise make every update walk.
    QMap<int, PriorityJobs> m_jobsByPriority;
    QMap<int, PriorityData> m_priorityGroups;
    QHash<QString, int> m_summaryCounts;
    QHash<QString, QDateTime> m_summaryTimes;
    QString m_summaryMessage;
    QDateTime m_summaryTime;
    quint64 m_lastSerial = 0;
};
