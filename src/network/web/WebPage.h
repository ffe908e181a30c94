#pragma once

#include <shared/Option.h>

#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

class QWebEngineProfile;

// The program's web page: script console messages become toolkit warnings with the script's
// file name and line, and the last failed load is kept (its URL, the engine's text and, for a
// failure of the network, the network error) until it is cleared. GUI thread only.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    struct LoadError
    {
        QString errorString;
        QUrl url;
        // Only for failures of the network; a later failure of another kind leaves it as it was.
        Option<QNetworkReply::NetworkError> networkError;
    };

    explicit WebPage(QObject *parent = nullptr);
    WebPage(QWebEngineProfile *profile, QObject *parent);

    LoadError lastError() const { return m_lastError; }
    void clearLastError();

    // Records a failed load as the engine reports it; the loads of this page come here by
    // themselves.
    void recordLoadError(const QUrl &url, const QString &errorString,
        QWebEngineLoadingInfo::ErrorDomain domain, int errorCode);
    // The network error of an engine failure; unset for failures that are not the network's (an
    // HTTP status, the engine's own).
    static Option<QNetworkReply::NetworkError> networkError(
        QWebEngineLoadingInfo::ErrorDomain domain, int errorCode);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
        int lineNumber, const QString &sourceID) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);

    LoadError m_lastError;
};
