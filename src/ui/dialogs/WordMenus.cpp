/*
 * Decides which of the three entries apply by comparing the version ready for install with the
 * installed one, and runs the installer behind them. With an installer, a triggered entry ends in
 * updateAndCleanWordPluginInstall(), which sets the entries anew, removes old versions and emits
 * installChecked(). Install and uninstall pass OnlyUpdateEntries, so that the check after them
 * does not start an update of its own.
 */
#include "WordMenus.h"

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <wordPluginInstaller/WordPluginInstaller.h>
#include <wordPluginInstaller/WordPluginInstaller_Mac.h>

#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<WordPluginInstaller> installerOfTheStyling(QWidget *parent)
{
    if (Platform::stylingOperatingSystem() != Platform::Mac)
        return nullptr;
    return std::make_unique<WordPluginInstaller_Mac>(parent, nullptr);
}

// The constructor may be given null actions, and the QPointer members turn null when an action is
// destroyed.
void show(QAction *action, bool shown)
{
    if (action)
        action->setVisible(shown);
}

} // namespace

WordMenus::WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent)
    : WordMenus(install, uninstall, update, parent, installerOfTheStyling(parent))
{
}

WordMenus::WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent,
    std::unique_ptr<WordPluginInstaller> installer)
    : QObject(parent)
    , m_installer(std::move(installer))
    , m_install(install)
    , m_uninstall(uninstall)
    , m_update(update)
{
    // Hidden until the first check tells which apply.
    for (QAction *action : { install, uninstall, update })
        show(action, false);
    connectActions();
}

WordMenus::~WordMenus() = default;

// May be called again: with a unique connection a repeated connect() adds nothing, so one click
// still runs its slot once.
void WordMenus::connectActions()
{
    if (m_install)
        connect(m_install, &QAction::triggered, this, &WordMenus::installWordPlugin,
            Qt::UniqueConnection);
    if (m_update)
        connect(m_update, &QAction::triggered, this, &WordMenus::updateWordPlugin,
            Qt::UniqueConnection);
    if (m_uninstall)
        connect(m_uninstall, &QAction::triggered, this, &WordMenus::uninstallWordPlugin,
            Qt::UniqueConnection);
}

void WordMenus::updateAndCleanWordPluginInstall()
{
    updateAndCleanWordPluginInstall(UpdateWhenNeeded);
}

void WordMenus::updateAndCleanWordPluginInstall(WordMenus::AutoUpdateMode updateMode)
{
    if (!m_installer) {
        // Emitted without an installer too, so that whoever waits for the check can go on.
        Q_EMIT installChecked();
        return;
    }
    const QString ready = m_installer->pluginVersionReadyForInstall();
    const QString lastRunPlatform
        = Settings::global()->value(Settings::General_LastRunPlatform).toString();
    const QString installed = m_installer->latestInstalledWordPluginVersion();
    if (installed.isEmpty()) {
        show(m_install, true);
        show(m_uninstall, false);
        show(m_update, false);
    } else {
        // The same version wants installing again after an upgrade of the operating system.
        const bool updateNeeded = installed != ready
            || (Platform::operatingSystem() == Platform::Mac && !lastRunPlatform.isEmpty()
                && lastRunPlatform != Platform::operatingSystemVersionString());
        // Any difference counts, not just a newer version: 2.1 installed with 2.0 ready also needs
        // an update. An empty last platform is not taken for an upgrade.
        if (updateNeeded) {
            show(m_install, false);
            show(m_uninstall, true);
            show(m_update, true);
            // The entry is shown first and hidden only if the update returns true, so otherwise it
            // stays for another try by hand. With OnlyUpdateEntries the installer is not called
            // here.
            if (updateMode == UpdateWhenNeeded && m_installer->checkWordVersionAndUpdate())
                show(m_update, false);
        } else {
            m_installer->migrateWord();
            show(m_install, false);
            show(m_uninstall, true);
            show(m_update, false);
        }
    }
    m_installer->removeOldWordPluginVersions();
    Q_EMIT installChecked();
}

void WordMenus::installWordPlugin()
{
    if (!m_installer)
        return;
    m_installer->checkWordVersionAndInstall();
    // Reads the installed version afresh, so the entries follow what is installed now, whatever
    // came of the attempt.
    updateAndCleanWordPluginInstall(OnlyUpdateEntries);
}

void WordMenus::uninstallWordPlugin()
{
    if (!m_installer)
        return;
    // Stored as text, which QVariant::toBool() reads as true.
    Settings::global()->setValue(Settings::General_CanceledWordInstall, u"true"_s,
        Settings::Persistent);
    m_installer->uninstall(true);
    updateAndCleanWordPluginInstall(OnlyUpdateEntries);
}

void WordMenus::updateWordPlugin()
{
    updateAndCleanWordPluginInstall(UpdateWhenNeeded);
}
