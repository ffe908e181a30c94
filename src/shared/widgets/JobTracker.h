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

private Q_SLOTS:
    void workerProgressChanged(int completedSteps, int totalSteps);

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
        int priority = 0;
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
    void jobFinished();
    void chooseJobText();
    void updateProgressRange();
    void updateProgressLabel();
    // The first tracked job of that priority that still exists, in address order.
    WorkerJob *firstJobWithPriority(int priority) const;
    // The tracked jobs added with that priority, in address order (null when gone).
    QList<QPointer<WorkerJob>> jobsOfPriority(int priority) const;
    void forgetPriorityOf(WorkerJob *job, int priority);

    bool m_autoHide = false;
    QString m_jobText;
    QProgressBar *m_progressBar;
    LabelWithElide *m_statusLabel;
    CancelButton *m_cancelButton;
    // Keyed by address; the guarded pointer tells whether the job still exists.
    QMap<WorkerJob *, TrackedJob> m_jobs;
    // The tracked jobs of each priority they were added with, in address order: the bar and the
    // label read only the highest group, which a flood of background jobs (one a filed document)
    // would otherwise make every update walk.
    QMap<int, QMap<WorkerJob *, QPointer<WorkerJob>>> m_jobsByPriority;
    QMap<int, PriorityData> m_priorityGroups;
    QHash<QString, int> m_summaryCounts;
    QHash<QString, QDateTime> m_summaryTimes;
    QString m_summaryMessage;
    QDateTime m_summaryTime;
    quint64 m_lastSerial = 0;
};
