#pragma once

#include "OpenOfficeVersion.h"

#include <QMutex>
#include <QThread>

class OpenOfficePluginInstaller;
class QWidget;

// Runs the office suites' plug-in installer off the GUI thread: each run carries out the
// action last set, then reports for every suite found which menu entry applies. The thread
// object and its installer belong to the GUI thread; the destructor waits for a running run.
class OpenOfficePluginInstallerThread final : public QThread
{
    Q_OBJECT
public:
    enum Action {
        Install = 0, // also updates
        Uninstall = 1,
        UpdateOnly = 2,
    };
    Q_ENUM(Action)

    // A child of widget, over which the installer's message boxes open.
    explicit OpenOfficePluginInstallerThread(QWidget *widget);
    ~OpenOfficePluginInstallerThread() override;

    OpenOfficePluginInstaller *installer() const { return m_installer; }
    // Read when the next run starts; a start during a run is not carried out by that run.
    void setAction(OpenOfficeVersion::Suite suite, Action action);

Q_SIGNALS:
    void setActionVisibility(
        OpenOfficeVersion::Suite suite, bool installVisible, bool uninstallVisible);

protected:
    void run() override;

private:
    void update();

    OpenOfficePluginInstaller *m_installer;
    mutable QMutex m_mutex;
    OpenOfficeVersion::Suite m_suite = OpenOfficeVersion::NoSuite;
    Action m_action = UpdateOnly;
};
