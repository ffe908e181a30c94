#pragma once

#include <shared/Account.h>

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstddef>

class DebugLog;
class DownloadFileInfo;
class NetworkAccess;
class NetworkReply;
class Settings;
class QWidget;

// Asks the update server whether an update exists for this version and platform, and downloads
// it: the update script, checked against the release key's signature before it is read, then
// every file it installs, each checked against its SHA-1 and SHA-256, into a fresh folder that
// only the user can enter. Without a release key nothing is downloaded. One downloader serves
// one check and the download that may follow; GUI thread.
class UpdateDownloader final : public QObject
{
    Q_OBJECT
public:
    enum UpdateCheckMode {
        SilentCheck = 0,
        ExplicitCheck = 1,
    };
    enum UpdateChannel {
        StableChannel = 0,
        PreviewChannel = 1,
    };
    enum ErrorType {
        DownloadError = 0,
        InstallError = 1,
    };
    enum State {
        CheckingChangelog = 0,
        FetchingScript = 1,
        FetchingFiles = 2,
        Completed = 3,
        Stopped = 4,
    };

    // server: what stands between "://" and the path of the update URL (host and port).
    // https: the scheme of the check; downloads go over https only.
    UpdateDownloader(const QString &server, const QString &version, bool https,
        const QDir &downloadDirectory, DebugLog *log, const Account &account,
        QObject *parent = nullptr);
    ~UpdateDownloader() override;

    QUrl updateUrl() const { return m_updateUrl; }
    State state() const { return static_cast<State>(m_state); }

    // The Ed25519 public key (32 bytes) that signs the update scripts; without one,
    // downloadUpdate() fails at once.
    void setReleaseKey(const QByteArray &publicKey) { m_releaseKey = publicKey; }
    bool hasReleaseKey() const { return isValidReleaseKey(m_releaseKey); }

    // A request that receives nothing for this long fails; 30 seconds unless set.
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    void checkForUpdate(UpdateCheckMode mode, UpdateChannel channel);
    void downloadUpdate(UpdateChannel channel);

    static UpdateChannel channelFromSettings(Settings *settings);
    static void saveChannelToSettings(Settings *settings, UpdateChannel channel);
    // The release key stored as base64 under "General/updateReleaseKey"; empty when there is
    // none or it is not a key.
    static QByteArray releaseKeyFromSettings(Settings *settings);
    static bool isValidReleaseKey(const QByteArray &publicKey);
    // The detached Ed25519 signature, raw (64 bytes) or base64, of data by the key.
    static bool verifySignature(
        const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
    // The downloaded update in the folder: a real folder of this user that no one else may
    // enter, a script signed by the key, contained paths, every file present with its hashes.
    // The script is the one of that name, its signature in the same name with ".sig" added.
    [[nodiscard]] static bool verifyDownloadedUpdate(const QString &location,
        const QByteArray &publicKey, QString *problem = nullptr,
        const QString &scriptName = QStringLiteral("file_list.xml"));
    // Where the user downloads the program by hand.
    static QUrl downloadPageUrl();

    // The modal error dialog of the update feature; logFilePath may be empty.
    static void showError(
        ErrorType type, const QString &details, const QString &logFilePath, QWidget *parent);

    // Starts the updater on the downloaded update, at most once per process: every later call
    // returns false at once.
    static bool startUpdater(const QString &location, QWidget *parent, const QString &logPath);
    // Checks the downloaded update again, copies the updater's dependencies when the update
    // replaces them, and starts "Updater" detached. True when it started.
    static bool runUpdaterPlatformSpecific(const QString &installationDirectory,
        const QString &downloadDirectory, const QString &scriptFileName,
        const QString &executableName, QWidget *parent, const QString &logPath);

public Q_SLOTS:
    void cancelUpdate();

Q_SIGNALS:
    void changelogFound(const QUrl &changelogUrl, const QByteArray &content);
    void changelogCheckFailed(const QString &errorString);
    void changelogNotFound();
    void downloadProgress(size_t downloadedBytes, size_t totalBytes);
    // The absolute path of the folder holding the complete update.
    void downloadCompleted(const QString &location);
    void downloadFailed(const QString &message);
    void downloadCanceled();

private:
    void addStandardUpdaterRequestParameters(QUrl *url) const;
    NetworkReply *sendGet(const QUrl &url);
    void getFinished(NetworkReply *reply);
    void scriptReceived(const QByteArray &script);
    void downloadFiles(const QByteArray &script);
    void fileReceived(NetworkReply *reply, const QByteArray &body);
    void failUpdate(const QString &message);
    void updateFileDownloadProgress();
    // A new folder of this user's only; an older one of the same name is removed first.
    bool createDownloadDirectory();
    void removeDownloadDirectory();

    QMap<QUrl, DownloadFileInfo *> m_downloads;
    int m_completedCount = 0;
    int m_state = CheckingChangelog;
    size_t m_downloadedBytes = 0;
    size_t m_totalBytes = 0;
    NetworkAccess *m_network;
    QUrl m_updateUrl;
    QDir m_downloadDirectory;
    QList<NetworkReply *> m_repliesInFlight;
    DebugLog *m_log;
    Account m_account;

    QByteArray m_releaseKey;
    QUrl m_scriptUrl;
    QByteArray m_script;
    QByteArray m_signature;
    NetworkReply *m_signatureReply = nullptr;
    // SHA-256 expected per download URL.
    QMap<QUrl, QString> m_expectedSha256;
    // Every reply not yet finished, so that a deleted downloader stops them.
    QList<QPointer<NetworkReply>> m_openReplies;
    bool m_ownsDownloadDirectory = false;
    int m_transferTimeout = 30000;
};

void addChannelQueryItem(QUrl *url, UpdateDownloader::UpdateChannel channel);
