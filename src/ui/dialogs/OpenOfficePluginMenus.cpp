#include "OpenOfficePluginMenus.h"

#include <wordPluginInstaller/OpenOfficePluginInstaller.h>
#include <wordPluginInstaller/OpenOfficePluginInstallerThread.h>

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

OpenOfficePluginMenus::OpenOfficePluginMenus(
    OpenOfficePluginInstallerThread *thread, QMenu *menu, QAction *before, QObject *parent)
    : QObject(parent)
    , m_thread(thread)
    , m_menu(menu)
{
    // Queued: the reports come from the installer's thread.
    connect(m_thread, &OpenOfficePluginInstallerThread::setActionVisibility, this,
        &OpenOfficePluginMenus::updateActionVisibility, Qt::QueuedConnection);
    const QList<OpenOfficeVersion::Suite> suites = m_thread->installer()->availableSuites();
    for (const OpenOfficeVersion::Suite suite : suites) {
        auto *action = new QAction(this); // owned by this
        action->setObjectName(
            u"action%1PluginInstall"_s.arg(OpenOfficePluginInstaller::suiteName(suite)));
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &OpenOfficePluginMenus::actionTriggered);
        m_menu->insertAction(before, action);
        m_entries.insert(suite, { NoAction, action });
    }
    m_thread->start(QThread::InheritPriority);
}

void OpenOfficePluginMenus::updateActionVisibility(
    OpenOfficeVersion::Suite suite, bool installAvailable, bool uninstallAvailable)
{
    const auto it = m_entries.find(suite);
    if (it == m_entries.end())
        return;
    QString label;
    if (installAvailable) {
        label = u"Install"_s;
        it->kind = InstallAction;
    } else if (uninstallAvailable) {
        label = u"Uninstall"_s;
        it->kind = UninstallAction;
    } else {
        it->kind = NoAction;
    }
    it->action->setText(u"%1 %2 Plugin"_s.arg(label, OpenOfficePluginInstaller::suiteName(suite)));
    it->action->setVisible(it->kind != NoAction);
    it->action->setEnabled(true);
}

// A start while a run is under way would do nothing: the entries wait, disabled, for the run's
// report, which enables them again with their new labels.
void OpenOfficePluginMenus::actionTriggered()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->action != action)
            continue;
        m_thread->setAction(it.key(),
            it->kind == UninstallAction ? OpenOfficePluginInstallerThread::Uninstall
                                        : OpenOfficePluginInstallerThread::Install);
        m_thread->start(QThread::InheritPriority);
        for (const MenuEntry &entry : std::as_const(m_entries))
            entry.action->setEnabled(false);
        return;
    }
}
