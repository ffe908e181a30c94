#pragma once

#include <QObject>
#include <QPointer>

class JobTracker;
class QSpacerItem;
class QSplitter;
class QStatusBar;
class QWidget;

// Keeps the main window's status bar in step with its view and the running jobs: the status
// message gives way to the job progress while jobs run and comes back when they are done.
class StatusBarController final : public QObject
{
    Q_OBJECT
public:
    // quickshareSwitcher: the widget that switches the left pane between filters and quick
    // share; spacer: the window's bottom spacer. None is owned.
    StatusBarController(QStatusBar *statusBar, QWidget *quickshareSwitcher,
        QSplitter *leftPaneSplitter, QSpacerItem *spacer, QWidget *parent);

    // Not owned and not connected: the owner connects its jobAdded() and allJobsFinished().
    void setJobTracker(JobTracker *tracker);
    JobTracker *jobTracker() const;
    bool isMessageVisible() const { return m_messageVisible; }
    // The splitter of the current viewer page; null on the library tab. Not owned.
    void setPdfSplitter(QSplitter *splitter);
    QSplitter *pdfSplitter() const;

public Q_SLOTS:
    void allJobsFinished();
    void trackerJobAdded();

private:
    void updateStatusBarMode();

    QPointer<QStatusBar> m_statusBar;
    QPointer<QWidget> m_quickshareSwitcher;
    QPointer<QSplitter> m_leftPaneSplitter;
    QPointer<QSplitter> m_pdfSplitter;
    QPointer<JobTracker> m_jobTracker;
    bool m_messageVisible = true;
};
