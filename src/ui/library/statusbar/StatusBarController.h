#pragma once

#include <QObject>
#include <QPointer>

class JobTracker;
class PushStatusbarButton;
class PushStatusbarButtonContainer;
class QSpacerItem;
class QSplitter;
class QWidget;
class StatusBar;
class WidgetFilterQuickshare;

// Keeps the main window's status bar in step with the window: its divider at the position of
// the window's sidebar splitter (both ways), its mode after the view and the running jobs (in a
// viewer tab the message is centred under the page area, or the job progress takes its place),
// and its left pane's buttons (filters, and quick share when that feature is on).
class StatusBarController final : public QObject
{
    Q_OBJECT
public:
    // The viewer tab's view mode, as the main window numbers its modes.
    static constexpr int ViewerViewMode = 1;

    // quickshareSwitcher: switches the left pane between filters and quick share; it is given
    // the buttons, loads its stored choice and follows their clicks. spacer: the window's bottom
    // spacer (changed on macOS only). None is owned.
    StatusBarController(StatusBar *statusBar, WidgetFilterQuickshare *quickshareSwitcher,
        QSplitter *leftPaneSplitter, QSpacerItem *spacer, QWidget *parent);

    // Not owned and not connected: the owner connects its jobAdded() and allJobsFinished().
    void setJobTracker(JobTracker *tracker);
    JobTracker *jobTracker() const;
    // The main window's view mode (library, viewer, trash, web view).
    void setViewMode(int viewMode);
    int viewMode() const { return m_viewMode; }
    bool isMessageVisible() const;
    // The splitter of the current viewer page; null on the library tab. Not owned.
    void setPdfSplitter(QSplitter *splitter);
    QSplitter *pdfSplitter() const;
    PushStatusbarButtonContainer *buttonContainer() const { return m_buttons; }

public Q_SLOTS:
    void allJobsFinished();
    void trackerJobAdded();
    void adjustLeftPaneSplitter();
    void adjustStatusBarSplitter();
    void updateWidthForMessage();
    void buttonActivated();

Q_SIGNALS:
    // A filters or quick-share button was clicked (or a drag rested on quick share).
    void statusBarButtonActivated(PushStatusbarButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateStatusBarMode();

    QPointer<WidgetFilterQuickshare> m_quickshareSwitcher;
    QPointer<StatusBar> m_statusBar;
    QPointer<QSplitter> m_leftPaneSplitter;
    QPointer<QSplitter> m_pdfSplitter;
    QPointer<JobTracker> m_jobTracker;
    int m_viewMode = 0;
    PushStatusbarButtonContainer *m_buttons = nullptr;
};
