/*
 * Each run copies the requested suite and action under the mutex, carries the action out through
 * the installer, and then brings outdated extensions up to date and reports the state of each
 * suite found. Callers use setAction() before start(). Results come back as signals, which are
 * queued to receivers in the GUI thread.
 */
#include "OpenOfficePluginInstallerThread.h"

#include "OpenOfficePluginInstaller.h"

#include <QMutexLocker>
#include <QWidget>

OpenOfficePluginInstallerThread::OpenOfficePluginInstallerThread(QWidget *widget)
    : QThread(widget)
    , m_installer(new OpenOfficePluginInstaller(widget, this)) // owned by this
{
    // Its reports cross to the GUI thread.
    qRegisterMetaType<OpenOfficeVersion::Suite>("OpenOfficeVersion::Suite");
}

// The wait has to come before the base destructors, which delete the child installer that run() is
// still using.
OpenOfficePluginInstallerThread::~OpenOfficePluginInstallerThread()
{
    // The suite's tool may still run; its process object lives on this thread's stack.
    wait();
}

// Suite and action change under one lock, so a starting run cannot see a new suite with an old
// action. The action is kept after a run, and a later start() repeats it.
void OpenOfficePluginInstallerThread::setAction(OpenOfficeVersion::Suite suite, Action action)
{
    QMutexLocker locker(&m_mutex);
    m_suite = suite;
    m_action = action;
}

void OpenOfficePluginInstallerThread::run()
{
    OpenOfficeVersion::Suite suite;
    Action action;
    {
        // Held only for the copy; a tool call can take many seconds, and setAction() would block
        // the GUI thread for as long.
        QMutexLocker locker(&m_mutex);
        suite = m_suite;
        action = m_action;
    }
    if (action == Install)
        m_installer->installOrUpdateOpenOfficePlugin(suite, OpenOfficePluginInstaller::NotifyUser);
    else if (action == Uninstall)
        m_installer->uninstallOpenOfficePlugin(suite, OpenOfficePluginInstaller::NotifyUser);
    // Comes after the action, so that the reported state includes its result; with UpdateOnly it
    // is the whole run.
    update();
}

// An installed extension of another version is replaced silently by this version's.
void OpenOfficePluginInstallerThread::update()
{
    const QList<OpenOfficeVersion::Suite> suites = m_installer->availableSuites();
    for (const OpenOfficeVersion::Suite suite : suites) {
        const QString installed = m_installer->latestInstalledOpenOfficePluginVersion(suite);
        const bool hasTool = m_installer->couldOpenOfficeBeInstalled(suite);
        if (hasTool && !installed.isEmpty()) {
            if (installed != m_installer->openOfficeVersionReadyForInstall())
                m_installer->installOrUpdateOpenOfficePlugin(
                    suite, OpenOfficePluginInstaller::DontNotifyUser);
            Q_EMIT setActionVisibility(suite, false, true);
        } else {
            Q_EMIT setActionVisibility(suite, hasTool, false);
        }
    }
}
