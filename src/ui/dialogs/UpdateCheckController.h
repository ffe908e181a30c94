#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;
class WorkerJob;

// The update checks of the Help menu and of the window's first show. This build has no update
// service and no updater: a silent check finds nothing, a check the user asks for says that
// this build cannot check, and no update ever waits to be installed at exit.
class UpdateCheckController final : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("shared/WorkerJob.h")
public:
    // window: the parent, also of the message.
    explicit UpdateCheckController(QWidget *window);

    // The answer to the user's last check while it is shown; it deletes itself when closed.
    QMessageBox *message() const;

public Q_SLOTS:
    // The user asked: the outcome is shown whatever it is.
    void checkForUpdates();
    // Shows nothing unless an update is found.
    void silentCheckForUpdates();
    // Starts the updater when a downloaded update waits to be installed, once a run.
    void promptToInstallOnExit();

Q_SIGNALS:
    // A check ended without an update service to ask; silent when nobody asked for it.
    void checkUnavailable(bool silent);
    void downloadStarted(WorkerJob *job);

private:
    QWidget *m_window;
    QPointer<QMessageBox> m_message;
};
