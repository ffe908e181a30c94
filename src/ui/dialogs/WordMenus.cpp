#include "WordMenus.h"

#include <wordPluginInstaller/WordPluginInstaller.h>

#include <QAction>
#include <QWidget>

WordMenus::WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent)
    : QObject(parent)
{
    for (QAction *action : { install, uninstall, update }) {
        if (action)
            action->setVisible(false);
    }
}

WordMenus::~WordMenus() = default;

void WordMenus::updateAndCleanWordPluginInstall()
{
    updateAndCleanWordPluginInstall(UpdateWhenNeeded);
}

void WordMenus::updateAndCleanWordPluginInstall(WordMenus::AutoUpdateMode)
{
    // Without a Word installer there is nothing to bring up to date.
    Q_EMIT installChecked();
}
