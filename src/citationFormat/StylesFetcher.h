#pragma once

#include "CslStyles.h"
#include "RemoteStylesProxy.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class NetworkAccess;
class NetworkReply;

// Installs citation styles into the user's style directory and tells the registry: by id (from
// the style repository through the proxy; when that fails, or without a proxy, the id taken as
// an address), from an address, or from a local file; a dependent style brings its parent.
// Addresses are fetched over https only (an http one is tried as https; plain http only on this
// computer's loopback), never from file:. Every install ends with styleInstalled or
// downloadCslFromUrlError. One operation at a time; GUI thread.
//
// It also updates the user's installed styles from the repository once a week
// (updateAllStylesIfNeeded): the styles with a newer version there are marked and downloaded
// beside the old files, the registry keeping the later version. The time of the check is kept
// only once the check has answered and every update is in, so a failed check or download
// (offline, for instance) is tried again at the next start.
class StylesFetcher final : public QObject
{
    Q_OBJECT
public:
    enum DownloadFromUrlError {
        NoError = 0,
        CannotConnect = 1,
        WrongScheme = 2,
        NotCslFile = 3,
        PageNotFound = 4,
        FileTooLarge = 5,
        CannotOpenFile = 6,
        CannotWriteFile = 7,
    };
    Q_ENUM(DownloadFromUrlError)

    // The registry is not owned.
    explicit StylesFetcher(CslStyles *styles, QObject *parent = nullptr);
    ~StylesFetcher() override;

    CslStyles *styles() const { return m_styles; }
    static QString downloadFromUrlErrorUserString(DownloadFromUrlError error);
    static void setMaximumCslSize(qint64 bytes);
    static qint64 maximumCslSize();
    // The address a style is fetched from: https, or plain http on the loopback; invalid for
    // every other address.
    static QUrl safeDownloadUrl(const QUrl &url);
    // The file name a style id is saved under: the id's last path part kept to letters,
    // digits, ".", "_" and "-", without leading dots; "UnknownName" when nothing is left.
    static QString fileNameForId(const QString &id);
    // The text is well-formed XML whose root element is a style.
    static bool isWholeStyle(const QByteArray &csl);
    // A free path for the name inside directory: name.csl, name1.csl, name2.csl ...
    static QString generateName(const QString &directory, const QString &name);

    RemoteStylesProxy *proxy() const { return m_proxy; }
    // Takes the proxy over; the previous one is deleted.
    void setProxy(RemoteStylesProxy *proxy);

    // Seven days between automatic update checks.
    static constexpr qint64 UpdateInterval = 7 * 24 * 60 * 60;
    // Whether a check is due at the time now, both seconds since 1970; last is 0 when no check
    // has succeeded yet. A last check in the future (the clock was set back) is due as well.
    static bool updateDue(quint64 last, qint64 now);
    // Checks the user's installed styles for updates on the repository when a check is due and
    // none is running (see the class comment); nothing without a proxy.
    void updateAllStylesIfNeeded();
    bool isUpdateRunning() const { return m_updateRunning; }

    void downloadAndAddCsl(const QString &styleId);
    void fetchAndAddCslFromUrl(const QUrl &url);
    void addCslFromFile(const QString &path);

public Q_SLOTS:
    void searchCsls(const QString &text, int start, int maximumNumberOfResults);
    // Says serviceUnreachable() when the style service cannot be reached; nothing otherwise.
    void checkServiceReachable();
    void downloadStyle(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);

Q_SIGNALS:
    void styleInstalled(const QString &styleId);
    void gotSearchCsls(const RemoteStylesProxy::SearchResults &results);
    void searchCslsFailed(const QString &error);
    void fetchCslFailed(const QString &error);
    void checkUpdateFailed(const QString &error);
    void searchCslsCanceled();
    void serviceUnreachable(const QString &error);
    void downloadCslFromUrlError(StylesFetcher::DownloadFromUrlError error, const QString &styleId);
    // An automatic update ended: checked, with every update downloaded, or not.
    void updateFinished(bool succeeded);

private:
    void init();
    void downloadCslFromUrl(const QUrl &url, bool onlyParentStyle);
    void downloadFinished(NetworkReply *wrapper);
    void errorDownloading(DownloadFromUrlError error);
    // False, with the error reported, when the file could not be written.
    bool saveCsl(const QByteArray &csl);
    void processDownloadedStyle(const QByteArray &csl);
    // Fetches by id through the proxy, or from the id as an address without one.
    void fetchById(const QString &styleId, bool onlyParentStyle);
    void saveCslFromService(const QByteArray &csl);
    void serviceFetchFailed(const QString &error);
    void gotCheckUpdate(const QList<RemoteStylesProxy::RemoteCsl> &update);
    void updateCheckFailed(const QString &error);
    // Downloads the next pending update, or ends the update when none is left.
    void updatePendingStyles();
    // The download of the style being updated ended.
    void pendingStyleDone(bool installed);

    RemoteStylesProxy *m_proxy = nullptr;
    CslStyles *m_styles;
    NetworkAccess *m_network;
    QPointer<NetworkReply> m_reply;
    QByteArray m_received;
    QString m_currentStyleId;
    QString m_requestedId;
    QString m_idToSelect;
    CslStyles::ActionPostDownload m_action = CslStyles::AddToRecentlyUsedAfterDownload;
    bool m_parentOnly = false;
    bool m_sizeExceeded = false;
    // A fetch by id through the proxy is under way.
    bool m_fromService = false;
    QStringList m_savedFiles;
    QUrl m_sourceUrl;
    // An automatic update check or its downloads are under way.
    bool m_updateRunning = false;
    // Ids still to download for the automatic update, in the repository's order.
    QStringList m_pendingUpdates;
    // The id whose update is downloading; empty otherwise.
    QString m_updatingId;
    QStringList m_failedUpdates;

    static qint64 s_maximumCslSize;
};
