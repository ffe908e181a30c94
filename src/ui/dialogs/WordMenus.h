#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QWidget;
class WordPluginInstaller;

// The install, uninstall and update entries of the Word plug-in. Only the macOS styling has a
// Word installer; elsewhere the three entries stay hidden and bringing them up to date does
// nothing.
class WordMenus final : public QObject
{
    Q_OBJECT
public:
    enum AutoUpdateMode {
        UpdateWhenNeeded = 0,
        OnlyUpdateEntries = 1,
    };
    Q_ENUM(AutoUpdateMode)

    // Hides the three actions, which are not owned, and connects them.
    WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent);
    // With the given installer (null: none) whatever the styling.
    WordMenus(QAction *install, QAction *uninstall, QAction *update, QWidget *parent,
        std::unique_ptr<WordPluginInstaller> installer);
    ~WordMenus() override;

    // Null when there is none.
    WordPluginInstaller *installer() const { return m_installer.get(); }
    void connectActions();

public Q_SLOTS:
    void updateAndCleanWordPluginInstall(WordMenus::AutoUpdateMode updateMode);
    void updateAndCleanWordPluginInstall();

Q_SIGNALS:
    // The installation was checked and, where needed, brought up to date.
    void installChecked();

private Q_SLOTS:
    void installWordPlugin();
    void uninstallWordPlugin();
    void updateWordPlugin();

private:
    std::unique_ptr<WordPluginInstaller> m_installer;
    QPointer<QAction> m_install;
    QPointer<QAction> m_uninstall;
    QPointer<QAction> m_update;
};
