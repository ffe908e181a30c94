#include "OApiRequestEvents.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

OApiRequestEvents::OApiRequestEvents(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"events"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApiRequestEvents::CallType>("OApiRequestEvents::CallType");
    Q_UNUSED(registered);
}

void OApiRequestEvents::send(const OApiEventList &events)
{
    const QByteArray json = QJsonDocument::fromVariant(OApiEventList::toQVariant(events))
                                .toJson(QJsonDocument::Compact);
    post(createQueryPath(u"_batch"_s), Parameters { { QString(), QString::fromUtf8(json) } }, 204,
        QVariant::fromValue(Send),
        HttpHeaders { { QNetworkRequest::ContentTypeHeader, u"application/json"_s } });
}

void OApiRequestEvents::processCallResult(
    const QUrl &, const QVariant &, const QVariant &, const QString &)
{
    // Any answer that got here was delivered; there is nothing to read in it.
    Q_EMIT sendResult();
}

void OApiRequestEvents::processCallFailed(const QUrl &, const ApiError &apiError, const QVariant &)
{
    Q_EMIT sendFailed(apiError);
}
