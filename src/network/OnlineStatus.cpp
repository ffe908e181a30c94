#include "OnlineStatus.h"

#include <shared/DebugLog.h>
#include <shared/JsonUtils.h>

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

OnlineStatus::OnlineStatus(QNetworkAccessManager *manager, const QUrl &statusUrl, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_statusUrl(statusUrl)
{
}

void OnlineStatus::checkConnectivity(const QVariant &userData)
{
    if (!m_manager) {
        // Still answered, and never from inside the call.
        QMetaObject::invokeMethod(
            this, [this, userData] { Q_EMIT offline(userData); }, Qt::QueuedConnection);
        return;
    }
    QNetworkReply *reply = m_manager->get(QNetworkRequest(m_statusUrl));
    connect(reply, &QNetworkReply::finished, this, [this, reply, userData] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            LOG_VERBOSE << "status check failed:" << reply->errorString();
            Q_EMIT offline(userData);
            return;
        }
        const QVariantMap answer = JsonUtils::parseObject(reply->readAll());
        if (answer.value(u"online"_s).toString() == "yes"_L1)
            Q_EMIT online(userData);
        else
            Q_EMIT offline(userData);
    });
}
