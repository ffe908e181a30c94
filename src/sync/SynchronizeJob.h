#pragma once

#include <shared/WorkerJob.h>

#include <QSet>
#include <QString>
#include <QtGlobal>

// One synchronisation run, as the job tracker and the main window follow it: the queue sets
// the step count and which steps run; the running steps feed their own progress (items,
// a percentage, bytes moved), from which the job builds the text the user sees. It never runs
// on a thread: the steps run on the GUI thread, driven by the sync queue.
class SynchronizeJob : public WorkerJob
{
    Q_OBJECT
public:
    // The steps of a run. The queue counts every value up to the last queued step as work
    // still to do, so the order matters.
    enum Action {
        GetInformation = 0,
        GetGroups = 1,
        CreateGroups = 2,
        ModifyGroups = 3,
        RemoveGroups = 4,
        GetDocumentsDownload = 5,
        GetDocumentsProcess = 6,
        FetchUnknownDocuments = 7,
        CreateDocuments = 8,
        ModifyDocuments = 9,
        RemoveDocuments = 10,
        PrepareFiles = 11,
        DownloadFiles = 12,
        UploadFiles = 13,
        UnlinkFiles = 14,
        RefetchDocuments = 15,
        FetchAnnotationIds = 16,
        FetchAnnotations = 17,
        UnlinkAnnotations = 18,
        CreateAnnotations = 19,
        UpdateAnnotations = 20,
    };
    Q_ENUM(Action)

    explicit SynchronizeJob(QObject *parent = nullptr);

    // The steps now running: resets the per-step progress and picks the texts of the one
    // running step (a general title when none or several run).
    void setCurrentActions(const QSet<SynchronizeJob::Action> &actions);
    void setCurrentActionProgress(int completed, int total);
    void incrementCurrentActionProgress(int count);
    // A percentage of the step's own; -1 for none.
    void setCurrentActionPercentage(int percentage);
    int currentActionCompleted() const { return m_currentActionCompleted; }
    int currentActionTotal() const { return m_currentActionTotal; }
    // Bytes moved by the current step; the estimated total is not shown.
    void setDataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes);
    void setDataSent(qint64 sentBytes, qint64 estimatedTotalBytes);
    // The run ended: emits finished().
    void syncFinished();

    QString progressMessage() const override;
    void run() override;

private:
    void emitProgress();

    QString m_actionTitle;
    QString m_progressTemplate;
    QString m_dataTemplate;
    int m_currentActionCompleted = 0;
    int m_currentActionTotal = 0;
    qint64 m_dataThreshold = 0;
    qint64 m_dataFetched = 0;
    qint64 m_dataSent = 0;
    bool m_sending = false;
    int m_currentActionPercentage = -1;
};
