#pragma once

#include "CslStyles.h"
#include "RemoteStylesProxy.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Installs citation styles into the user's style directory and tells the registry: by id (from
// the style repository through the proxy; when that fails, or without a proxy, the id taken as
// an address), from an address, or from a local file; a dependent style brings its parent.
// Addresses are fetched over https only (an http one is tried as https; plain http only on this
// computer's loopback), never from file:. Every install ends with styleInstalled or
// downloadCslFromUrlError. One operation at a time; GUI thread.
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
    // A free path for the name inside directory: name.csl, name1.csl, name2.csl ...
    static QString generateName(const QString &directory, const QString &name);

    RemoteStylesProxy *proxy() const { return m_proxy; }
    // Takes the proxy over; the previous one is deleted.
    void setProxy(RemoteStylesProxy *proxy);

    void downloadAndAddCsl(const QString &styleId);
    void fetchAndAddCslFromUrl(const QUrl &url);
    void addCslFromFile(const QString &path);

public Q_SLOTS:
    void searchCsls(const QString &text, int start, int maximumNumberOfResults);
    void downloadStyle(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);

Q_SIGNALS:
    void styleInstalled(const QString &styleId);
    void gotSearchCsls(const RemoteStylesProxy::SearchResults &results);
    void searchCslsFailed(const QString &error);
    void fetchCslFailed(const QString &error);
    void checkUpdateFailed(const QString &error);
    void searchCslsCanceled();
    void downloadCslFromUrlError(StylesFetcher::DownloadFromUrlError error, const QString &styleId);

private:
    void init();
    void downloadCslFromUrl(const QUrl &url, bool onlyParentStyle);
    void downloadFinished(QNetworkReply *reply);
    void errorDownloading(DownloadFromUrlError error);
    // False, with the error reported, when the file could not be written.
    bool saveCsl(const QByteArray &csl);
    void processDownloadedStyle(const QByteArray &csl);
    // Fetches by id through the proxy, or from the id as an address without one.
    void fetchById(const QString &styleId, bool onlyParentStyle);
    void saveCslFromService(const QByteArray &csl);
    void serviceFetchFailed(const QString &error);

    RemoteStylesProxy *m_proxy = nullptr;
    CslStyles *m_styles;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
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

    static qint64 s_maximumCslSize;
};
