#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class JSNetwork;
class JSNetworkRequest;
class NetworkReply;

// The answer to one request a page sent through JSNetwork, after the redirects of a GET or HEAD.
// The body is read as it arrives, up to the network's size limit (beyond it the transfer is
// stopped and the body stays empty), and is written to a file of the network's private folder
// when the request asked for that. The file goes with the response.
class JSNetworkResponse final : public QObject
{
    Q_OBJECT
public:
    // The response becomes the reply's parent: a transfer still running when the response goes
    // is stopped.
    JSNetworkResponse(
        JSNetwork *network, JSNetworkRequest *request, NetworkReply *reply, QObject *parent);
    ~JSNetworkResponse() override;

    QString bodyFile() const { return m_bodyFile; }

public Q_SLOTS:
    // Whether the body passed the network's size limit and was dropped.
    bool bodyTooLarge() const { return m_tooLarge; }
    bool isFinished() const { return m_finished; }
    QObject *request() const;
    // 0 while there is no HTTP answer, and once the body was dropped for its size: the page
    // must not take the empty body for the answer.
    int responseCode() const;
    QByteArray body() const { return m_body; }
    QStringList headers() const;
    QString headerValue(const QString &header) const;
    // Decoded as UTF-8 up to the first zero byte.
    QString bodyString() const;
    QString bodyFileUrl() const;

Q_SIGNALS:
    void downloadProgress(qint64 bytes, qint64 total);
    void finished();

private Q_SLOTS:
    void replyFinished();

private:
    void readAvailable();
    void saveBody();

    QPointer<JSNetwork> m_network;
    QPointer<JSNetworkRequest> m_request;
    QPointer<NetworkReply> m_reply;
    // The reply of the redirect chain whose body m_body holds, by its redirect count.
    int m_bodyRedirect = 0;
    QByteArray m_body;
    QString m_bodyFile;
    bool m_finished = false;
    bool m_tooLarge = false;
};
