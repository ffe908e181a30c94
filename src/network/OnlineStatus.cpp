#include "OnlineStatus.h"

#include "NetworkAccess.h"
#include "NetworkReply.h"

#include <shared/DefaultEndpoints.h>
#include <shared/JsonUtils.h>

using namespace Qt::StringLiterals;

const char *const USER_DATA = "action";

OnlineStatus::OnlineStatus(QObject *parent)
    : QObject(parent)
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server));
    m_request.setUrl(url);
}

void OnlineStatus::setUrl(const QUrl &url)
{
    m_request.setUrl(url);
}

void OnlineStatus::checkConnectivity(const QVariant &userData)
{
    NetworkAccess *access = NetworkAccess::sharedNetworkAccess();
    auto *reply = new NetworkReply(access->get(NetworkReply::withManualRedirects(m_request)));
    reply->setProperty(USER_DATA, userData);
    connect(reply, &NetworkReply::finished, this, &OnlineStatus::requestFinished);
}

void OnlineStatus::requestFinished()
{
    auto *reply = qobject_cast<NetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const QVariant userData = reply->property(USER_DATA);
    if (reply->hadError() || !reply->reply()) {
        Q_EMIT offline(userData);
        return;
    }
    const QVariantMap answer = JsonUtils::parseObject(reply->reply()->readAll());
    // Only the text "yes" counts: a JSON true reads as "true".
    if (answer.value(u"online"_s).toString() == u"yes"_s)
        Q_EMIT this->online(userData);
    else
        Q_EMIT offline(userData);
}
