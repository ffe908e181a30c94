#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class NetworkAccess;
class QNetworkReply;

// Answers the web engine's requests for local content by asking the access point for the
// matching "chrome" URL, which a mounted resource fetcher serves on the thread pool. A missing
// resource fails as not found, one refused by the fetcher as denied. GUI thread only.
class WebContentSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    WebContentSchemeHandler(NetworkAccess *network, QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The access point's URL for a URL of the engine's scheme: same host and path, scheme "chrome".
    static QUrl accessPointUrl(const QUrl &url);

private:
    void answer(QWebEngineUrlRequestJob *job, QNetworkReply *reply);

    QPointer<NetworkAccess> m_network;
};
