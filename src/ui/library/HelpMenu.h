#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// Fills the main window's Help menu. Web pages, the About box and the update channel are
// handled here; what needs the window (welcome screen, update check, backups, reset) leaves as
// signals. The restore-backup submenu is created here and filled by the window as it opens.
class HelpMenu final : public QObject
{
    Q_OBJECT
public:
    // The update channel stored under "General/updateChannel" that opts in to previews.
    static const QString PreviewChannel;

    // menu: the window's Help menu; window: the parent, also of the About box.
    HelpMenu(QMenu *menu, QWidget *window);

    QMenu *restoreBackupMenu() const { return m_restoreBackupMenu; }
    QAction *previewOptInAction() const { return m_previewOptIn; }
    static bool isPreviewReleaseCheckEnabled();
    void updatePreviewOptInLabel();

Q_SIGNALS:
    void showQuickstart();
    void checkForUpdates();
    void createBackup();
    void showResetDialog();

private Q_SLOTS:
    void openHelpGuides();
    void openQuilleryWebsite();
    void openSupport();
    void openFeedback();
    void showAbout();
    void toggleCheckForPreviewUpdates();

private:
    QMenu *m_restoreBackupMenu = nullptr;
    QWidget *m_window = nullptr;
    QAction *m_previewOptIn = nullptr;
};
