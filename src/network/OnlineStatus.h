#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <QVariant>

// The name of the dynamic property that carries a check's value on its reply.
extern const char *const USER_DATA;

// Asks the web service's status endpoint whether it can be reached, through the shared network
// access point. Every check is answered by exactly one of online() and offline(), with the value
// given to it; checks may overlap and be answered in any order. GUI thread.
class OnlineStatus final : public QObject
{
    Q_OBJECT
public:
    explicit OnlineStatus(QObject *parent = nullptr);

    QUrl url() const { return m_request.url(); }
    // For the checks started from now on.
    void setUrl(const QUrl &url);
    // Returns at once; the answer comes as a signal.
    void checkConnectivity(const QVariant &userData);

Q_SIGNALS:
    void online(QVariant userData);
    void offline(QVariant userData);

private Q_SLOTS:
    void requestFinished();

private:
    QNetworkRequest m_request;
};
