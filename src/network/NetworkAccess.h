#pragma once

#include <QObject>
#include <QSharedPointer>

class OnlineStatus;
class QNetworkAccessManager;

// The process-wide network access: one QNetworkAccessManager and the online status that uses it.
// GUI thread.
class NetworkAccess final : public QObject
{
    Q_OBJECT
public:
    explicit NetworkAccess(QObject *parent = nullptr);
    ~NetworkAccess() override;

    // Made on first use; never deleted.
    static NetworkAccess *sharedNetworkAccess();

    QNetworkAccessManager *manager() const { return m_manager; }
    QSharedPointer<OnlineStatus> onlineStatus() const { return m_onlineStatus; }

private:
    QNetworkAccessManager *m_manager;
    QSharedPointer<OnlineStatus> m_onlineStatus;
};
