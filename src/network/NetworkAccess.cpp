#include "NetworkAccess.h"

#include "OnlineStatus.h"

#include <shared/DefaultEndpoints.h>

#include <QNetworkAccessManager>
#include <QUrl>

NetworkAccess::NetworkAccess(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    QUrl statusUrl;
    statusUrl.setScheme(QStringLiteral("http"));
    statusUrl.setHost(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server));
    m_onlineStatus = QSharedPointer<OnlineStatus>::create(m_manager, statusUrl);
}

NetworkAccess::~NetworkAccess() = default;

NetworkAccess *NetworkAccess::sharedNetworkAccess()
{
    static NetworkAccess *access = new NetworkAccess(); // lives as long as the process
    return access;
}
