#pragma once

#include <QBasicTimer>
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QSslError>

// One logical request from a NetworkAccess: follows redirects itself (without the first host's
// credentials and cookies), remembers the SSL errors that were not ignored, and emits finished()
// once, for the final answer. Lives in the thread of its manager; its user deletes it.
class NetworkReply final : public QObject
{
    Q_OBJECT
public:
    // A child of the reply's manager. The toolkit must not follow the reply's redirects itself,
    // so that they are this object's to follow: a NetworkAccess never does, for a manager of
    // another kind the request comes from withManualRedirects().
    explicit NetworkReply(QNetworkReply *reply);
    // The request with the toolkit's own redirect following turned off for it.
    static QNetworkRequest withManualRedirects(QNetworkRequest request);
    static bool hasManualRedirects(const QNetworkRequest &request);
    // The statuses whose Location this object follows.
    static bool isRedirectStatus(int status);
    ~NetworkReply() override;

    // The reply now wrapped: after redirects, the last one.
    QNetworkReply *reply() const { return m_reply; }
    int redirectCount() const { return m_redirectCount; }
    void setMaxRedirects(int count) { m_maxRedirects = count; }
    // False: SSL errors fail the request even where the user's setting ignores them, for
    // requests whose answers are trusted beyond what is shown (program updates).
    void setSslErrorsIgnorable(bool ignorable) { m_sslErrorsIgnorable = ignorable; }
    bool hadSslErrors() const { return !m_sslErrors.isEmpty(); }
    QNetworkAccessManager::Operation operation() const;
    bool isRunning() const;
    // The reply is one the program fills itself rather than the toolkit's.
    bool usingPlatformNetworkLibrary() const;
    QSslConfiguration sslConfig() const;
    // Sets the wrapped reply's error quietly.
    void setError(QNetworkReply::NetworkError code, const QString &text);
    // The request sent first, before any redirect.
    QNetworkRequest originalRequest() const;
    QVariant attribute(QNetworkRequest::Attribute attribute) const;
    // 0 when the reply carries none.
    int httpStatus() const;
    bool hadError() const;
    // The reply's error text, then a line per remembered SSL error naming its certificate.
    QString errorString() const;
    QList<QPair<QByteArray, QByteArray>> rawHeaderPairs() const;

    // Credentials, cookies, tokens and passwords are written as "<redacted>".
    void writeToVerboseLog(const QString &label, bool withBody, const QByteArray &data) const;
    void logResponse(const QByteArray &body) const;

    // The request for a redirect target, resolved against the request's URL, without its
    // Authorization and Cookie headers.
    static QNetworkRequest createRedirectRequest(
        const QNetworkRequest &request, const QUrl &target);
    // The previous reply is disconnected and deleted later.
    void setReply(QNetworkReply *reply);
    // A reply that neither sends nor receives a byte for ms milliseconds, redirects included, is
    // aborted and ends with TimeoutError; 0, the default, waits for ever. Without it a request the
    // toolkit never finishes (as after a failed host lookup that others shared) never reports.
    void setTransferTimeout(int ms);

Q_SIGNALS:
    void error(QNetworkReply::NetworkError code);
    void finished();
    // Body bytes can be read from reply(); also for the replies of redirects.
    void readyRead();
    void downloadProgress(qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);

public Q_SLOTS:
    void cancel();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    void replyFinished();
    void replySslErrors(const QList<QSslError> &errors);
    void replyDestroyed();
    void handleFinishedReply();
    void transferTimedOut();

private:
    // The signals handed on from the wrapped reply: each is connected only once someone listens
    // to it here, for most requests are read only at their end.
    enum Forwarded : quint8 {
        ForwardReadyRead = 0x1,
        ForwardDownloadProgress = 0x2,
        ForwardUploadProgress = 0x4,
        ForwardError = 0x8,
    };

    bool followRedirect();
    void restartTransferTimer();
    void forward(Forwarded signal);
    void watchTransfer();

    QNetworkReply *m_reply = nullptr;
    int m_redirectCount = 0;
    int m_maxRedirects = 5;
    bool m_sslErrorsIgnorable = true;
    QNetworkRequest m_originalRequest;
    QList<QSslError> m_sslErrors;
    // Started by setTransferTimeout, for every request: a timer of this object's own rather than
    // a child object with its connections.
    QBasicTimer m_transferTimer;
    int m_transferTimeout = 0;
    bool m_timedOut = false;
    quint8 m_forwarded = 0; // Forwarded flags of the wrapped reply
    bool m_transferWatched = false; // the wrapped reply's traffic restarts the timer
};
