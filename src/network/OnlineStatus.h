#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;

// Asks the web service's status endpoint whether it can be reached. Every check is answered by
// exactly one of online() and offline(), with the user data given to it. GUI thread.
class OnlineStatus final : public QObject
{
    Q_OBJECT
public:
    // The manager is not owned.
    OnlineStatus(QNetworkAccessManager *manager, const QUrl &statusUrl, QObject *parent = nullptr);

    QUrl statusUrl() const { return m_statusUrl; }
    // Returns at once; the answer comes as a signal.
    void checkConnectivity(const QVariant &userData);

Q_SIGNALS:
    void online(QVariant userData);
    void offline(QVariant userData);

private:
    QPointer<QNetworkAccessManager> m_manager;
    QUrl m_statusUrl;
};
