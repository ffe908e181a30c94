#include "OApiRequestEvents.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

OApiRequestEvents::OApiRequestEvents(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"events"_s, 2, session, parent)
{
    qRegisterMetaType<OApiRequestEvents::CallType>("OApiRequestEvents::CallType");
}

void OApiRequestEvents::send(const OApiEventList &events)
{
    const QByteArray json = QJsonDocument::fromVariant(OApiEventList::toQVariant(events))
                                .toJson(QJsonDocument::Compact);
    // A lone parameter without a name is the whole body; the content type keeps it from being
    // sent as a form.
    post(createQueryPath(u"_batch"_s), Parameters { { QString(), QString::fromUtf8(json) } }, 204,
        QVariant::fromValue(Send),
        HttpHeaders { { QNetworkRequest::ContentTypeHeader, u"application/json"_s } });
}

void OApiRequestEvents::processCallResult(
    const QUrl &, const QVariant &, const QVariant &, const QString &)
{
    // Whatever reached this point was delivered; the answer holds nothing to read.
    Q_EMIT sendResult();
}

void OApiRequestEvents::processCallFailed(const QUrl &, const ApiError &apiError, const QVariant &)
{
    Q_EMIT sendFailed(apiError);
}
