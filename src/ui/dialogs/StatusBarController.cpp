/*
 * Works out from the tracker's number of active jobs whether the status message may show, and
 * clears the message when it may not. Setting a tracker and both job slots run the same full
 * recount, so repeated or reordered notifications end in the same state.
 */
#include "StatusBarController.h"

#include <shared/widgets/JobTracker.h>

#include <QSplitter>
#include <QStatusBar>

StatusBarController::StatusBarController(QStatusBar *statusBar, QWidget *quickshareSwitcher,
    QSplitter *leftPaneSplitter, QSpacerItem *spacer, QWidget *parent)
    : QObject(parent)
    , m_statusBar(statusBar)
    , m_quickshareSwitcher(quickshareSwitcher)
    , m_leftPaneSplitter(leftPaneSplitter)
{
    Q_UNUSED(spacer)
    setObjectName(QStringLiteral("statusBarController"));
}

void StatusBarController::setJobTracker(JobTracker *tracker)
{
    m_jobTracker = tracker;
    updateStatusBarMode();
}

JobTracker *StatusBarController::jobTracker() const
{
    return m_jobTracker;
}

void StatusBarController::allJobsFinished()
{
    updateStatusBarMode();
}

void StatusBarController::trackerJobAdded()
{
    updateStatusBarMode();
}

// The progress of running jobs takes the message's place.
void StatusBarController::updateStatusBarMode()
{
    // The tracker is held by a QPointer: once destroyed it reads as null and counts as no running
    // jobs.
    const int running = m_jobTracker ? m_jobTracker->activeJobs() : 0;
    m_messageVisible = running <= 0;
    if (m_statusBar && !m_messageVisible)
        m_statusBar->clearMessage();
}

void StatusBarController::setPdfSplitter(QSplitter *splitter)
{
    m_pdfSplitter = splitter;
}

QSplitter *StatusBarController::pdfSplitter() const
{
    return m_pdfSplitter;
}
