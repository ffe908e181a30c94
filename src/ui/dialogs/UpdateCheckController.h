#pragma once

#include <updateDownloader/UpdateDownloader.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWidget;
class UpdateFoundDialog;
class WorkerJob;

// The update checks of the Help menu and of the window's first show: one downloader per check,
// its release notes shown when it finds an update, the download when the user asks for it, and
// the updater started now or at exit. Without a release key the program only announces a new
// version and links the download page. GUI thread.
class UpdateCheckController final : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("shared/WorkerJob.h")
public:
    // window: the parent of the dialogs, closed for an update installed at once.
    explicit UpdateCheckController(QWidget *window);

    // The dialog of the last check while it exists.
    UpdateFoundDialog *updateDialog() const;
    // Where the update server is asked, the scheme, the server and the version in it.
    QUrl updateUrl() const;

public Q_SLOTS:
    // The user asked: the outcome is shown whatever it is.
    void checkForUpdates();
    // Shows nothing unless an update is found.
    void silentCheckForUpdates();
    // Starts the updater when a downloaded update waits to be installed, once a run.
    void promptToInstallOnExit();

Q_SIGNALS:
    void checkStarted(bool silent);
    void downloadStarted(WorkerJob *job);

private Q_SLOTS:
    // content: the release notes' page as the server sent it.
    void updateFound(const QUrl &changelogUrl, const QByteArray &content = {});
    void noUpdateFound();
    void updateChangelogFailed(const QString &errorString);
    void startUpdateDownload();
    void updateDownloadFailed(const QString &errorMessage);
    void applyDownloadedUpdates(const QString &location);

private:
    void startUpdateCheck(UpdateDownloader::UpdateCheckMode mode);
    UpdateFoundDialog *ensureDialog();
    bool canInstall() const;
    bool isDownloading() const;

    QWidget *m_window;
    QPointer<UpdateDownloader> m_downloader;
    QString m_downloadedUpdate;
    bool m_installOnExit = false;
    UpdateDownloader::UpdateCheckMode m_checkMode = UpdateDownloader::SilentCheck;
    // Between the start of a check and its answer.
    bool m_checkRunning = false;
    QUrl m_releaseNotes;
    QPointer<UpdateFoundDialog> m_dialog;
};
