#include "UpdateCheckController.h"

#include "InstallUpdatesDialog.h"
#include "UpdateFoundDialog.h"
#include "UpdateJob.h"

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QWidget>

using namespace Qt::StringLiterals;

UpdateCheckController::UpdateCheckController(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

UpdateFoundDialog *UpdateCheckController::updateDialog() const
{
    return m_dialog;
}

QUrl UpdateCheckController::updateUrl() const
{
    return m_downloader ? m_downloader->updateUrl() : QUrl();
}

bool UpdateCheckController::isDownloading() const
{
    return m_downloader
        && (m_downloader->state() == UpdateDownloader::FetchingScript
            || m_downloader->state() == UpdateDownloader::FetchingFiles);
}

void UpdateCheckController::startUpdateCheck(UpdateDownloader::UpdateCheckMode mode)
{
    // An update being downloaded is not dropped for a new check: its job would never end and its
    // half-filled folder would stay behind.
    if (isDownloading())
        return;
    m_checkMode = mode;
    m_checkRunning = true;
    if (m_downloader) {
        m_downloader->disconnect(this);
        m_downloader->deleteLater();
    }
    Settings *settings = Settings::global();
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation)
        + u"/quilleryDesktopUpdateDownload"_s);
    m_downloader = new UpdateDownloader(
        Account::serverAddress(settings->value(Settings::QuilleryWeb_Server).toString()),
        QCoreApplication::applicationVersion(),
        !settings->value(Settings::General_UnencryptedConnection).toBool(), folder,
        applicationDebugLog(), Account::fromSettings(), this);
    m_downloader->setReleaseKey(UpdateDownloader::releaseKeyFromSettings(settings));
    connect(
        m_downloader, &UpdateDownloader::changelogFound, this, &UpdateCheckController::updateFound);
    connect(m_downloader, &UpdateDownloader::changelogNotFound, this,
        &UpdateCheckController::noUpdateFound);
    connect(m_downloader, &UpdateDownloader::changelogCheckFailed, this,
        &UpdateCheckController::updateChangelogFailed);
    connect(m_downloader, &UpdateDownloader::downloadFailed, this,
        &UpdateCheckController::updateDownloadFailed);
    connect(m_downloader, &UpdateDownloader::downloadCompleted, this,
        &UpdateCheckController::applyDownloadedUpdates);
    Q_EMIT checkStarted(mode == UpdateDownloader::SilentCheck);
    m_downloader->checkForUpdate(mode, UpdateDownloader::channelFromSettings(settings));
}

void UpdateCheckController::checkForUpdates()
{
    // No check runs while an update is downloaded: the dialog says so rather than checking for
    // ever.
    const bool downloading = isDownloading();
    startUpdateCheck(UpdateDownloader::ExplicitCheck);
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
    if (downloading)
        ensureDialog()->setState(UpdateFoundDialog::Downloading, QUrl(), QString());
    else
        ensureDialog()->setState(UpdateFoundDialog::Checking, {});
    m_dialog->show();
    m_dialog->raise();
}

void UpdateCheckController::silentCheckForUpdates()
{
    // The check a user asked for answers the same question; replaced, it would never answer
    // and its dialog would say "checking" for good.
    if (m_checkRunning && m_checkMode == UpdateDownloader::ExplicitCheck)
        return;
    startUpdateCheck(UpdateDownloader::SilentCheck);
}

UpdateFoundDialog *UpdateCheckController::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = new UpdateFoundDialog(m_window); // the window owns it
        m_dialog->setWindowModality(Qt::WindowModal);
        connect(m_dialog, &QDialog::accepted, this, &UpdateCheckController::startUpdateDownload);
    }
    return m_dialog;
}

void UpdateCheckController::updateFound(const QUrl &changelogUrl, const QByteArray &content)
{
    m_checkRunning = false;
    m_releaseNotes = changelogUrl;
    const bool explicitCheck = m_checkMode == UpdateDownloader::ExplicitCheck;
    if (changelogUrl.isEmpty()) {
        if (explicitCheck)
            noUpdateFound();
        return;
    }
    LOG_STANDARD << "update found" << changelogUrl.toString(QUrl::RemoveQuery);
    const bool installable = canInstall();
    QString message;
    if (!installable) {
        const QString page = UpdateDownloader::downloadPageUrl().toString();
        message = tr("A new version of Quillery Desktop is available. This version cannot "
                     "install it itself: download it from <a href=\"%1\">%1</a>.")
                      .arg(page);
    }
    ensureDialog()->setState(UpdateFoundDialog::UpdateFound, message, content, installable);
    m_dialog->show();
    m_dialog->raise();
}

void UpdateCheckController::noUpdateFound()
{
    m_checkRunning = false;
    if (m_checkMode != UpdateDownloader::ExplicitCheck)
        return;
    ensureDialog()->setState(UpdateFoundDialog::UpToDate, QUrl(), QString());
}

void UpdateCheckController::updateChangelogFailed(const QString &errorString)
{
    m_checkRunning = false;
    LOG_STANDARD << "update check failed:" << errorString;
    if (m_checkMode != UpdateDownloader::ExplicitCheck)
        return;
    ensureDialog()->setState(UpdateFoundDialog::CheckFailed, QUrl(), errorString);
}

// Installing needs the release key that checks what is downloaded; a distribution's package
// manager installs its own builds.
bool UpdateCheckController::canInstall() const
{
    return m_downloader && m_downloader->hasReleaseKey() && !Platform::isUnixDistroBuild();
}

void UpdateCheckController::startUpdateDownload()
{
    // The dialog of an update that cannot be installed has no Install button; however it was
    // accepted, nothing is downloaded.
    if (!canInstall())
        return;
    // The new download goes into the folder of one left for the exit, which is then gone; the
    // new one asks again once it is complete.
    m_installOnExit = false;
    Q_EMIT downloadStarted(new UpdateJob(m_downloader, this));
    m_downloader->downloadUpdate(UpdateDownloader::channelFromSettings(Settings::global()));
}

void UpdateCheckController::updateDownloadFailed(const QString &errorMessage)
{
    UpdateDownloader::showError(UpdateDownloader::DownloadError, errorMessage, {}, m_window);
}

void UpdateCheckController::applyDownloadedUpdates(const QString &location)
{
    m_downloadedUpdate = location;
    InstallUpdatesDialog question; // no parent: the window may close on the answer
    switch (question.exec()) {
    case InstallUpdatesDialog::InstallNow:
        if (UpdateDownloader::startUpdater(location, m_window, Locations::updateLogFilePath())
            && m_window)
            m_window->close();
        break;
    case InstallUpdatesDialog::InstallLater:
        m_installOnExit = true;
        break;
    default:
        // Closed without a choice: nothing is installed, now or at exit.
        break;
    }
}

void UpdateCheckController::promptToInstallOnExit()
{
    if (m_installOnExit)
        UpdateDownloader::startUpdater(
            m_downloadedUpdate, m_window, Locations::updateLogFilePath());
}
