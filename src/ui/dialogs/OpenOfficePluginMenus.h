#pragma once

#include <wordPluginInstaller/OpenOfficeVersion.h>

#include <QHash>
#include <QObject>

class OpenOfficePluginInstallerThread;
class QAction;
class QMenu;

// One menu entry per office suite found on the machine, reading "Install <suite> Plugin" or
// "Uninstall <suite> Plugin" as the installer thread reports, and carried out on that thread.
class OpenOfficePluginMenus : public QObject
{
    Q_OBJECT
public:
    enum Kind {
        NoAction = -1, // the entry is hidden
        InstallAction = 0,
        UninstallAction = 1,
    };

    // Puts the entries into menu before the action before and starts the thread's first run,
    // which only looks at the suites. The thread is not owned; the entries belong to this.
    OpenOfficePluginMenus(
        OpenOfficePluginInstallerThread *thread, QMenu *menu, QAction *before, QObject *parent);

    QAction *entry(OpenOfficeVersion::Suite suite) const { return m_entries.value(suite).action; }
    Kind kind(OpenOfficeVersion::Suite suite) const
    {
        return m_entries.value(suite, { NoAction, nullptr }).kind;
    }

protected Q_SLOTS:
    void updateActionVisibility(
        OpenOfficeVersion::Suite suite, bool installAvailable, bool uninstallAvailable);
    // Carries out the entry that sent the signal; nothing for any other sender.
    void actionTriggered();

private:
    struct MenuEntry
    {
        Kind kind = NoAction;
        QAction *action = nullptr;
    };

    QHash<OpenOfficeVersion::Suite, MenuEntry> m_entries;
    OpenOfficePluginInstallerThread *m_thread;
    QMenu *m_menu;
};
