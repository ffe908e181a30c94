#pragma once

#include <QObject>

#include <memory>

class QAction;
class QWidget;
class WordPluginInstaller;

// The install, uninstall and update entries of the Word plug-in. Only the macOS styling has a
// Word installer, and this build carries none: the three entries stay hidden and bringing them
// up to date does nothing.
class WordMenus final : public QObject
{
    Q_OBJECT
public:
    enum AutoUpdateMode {
        UpdateWhenNeeded = 0,
        OnlyUpdateEntries = 1,
    };
    Q_ENUM(AutoUpdateMode)

    // Hides the three actions, which are not owned.
    WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent);
    ~WordMenus() override;

    // Null when there is none.
    WordPluginInstaller *installer() const { return m_installer.get(); }

public Q_SLOTS:
    void updateAndCleanWordPluginInstall(WordMenus::AutoUpdateMode updateMode);
    void updateAndCleanWordPluginInstall();

Q_SIGNALS:
    // The installation was checked and, where needed, brought up to date.
    void installChecked();

private:
    std::unique_ptr<WordPluginInstaller> m_installer;
};
