#include "OApiRequestRecommendations.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApiRequestRecommendations::OApiRequestRecommendations(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"recommendations"_s, 2, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered = qRegisterMetaType<OApiRequestRecommendations::CallType>(
        "OApiRequestRecommendations::CallType");
    Q_UNUSED(registered);
}

void OApiRequestRecommendations::documents(const IdsList &ids)
{
    post(createQueryPath(u"documents/"_s), Parameters { { u"ids"_s, ids.toCsvString() } }, 200,
        QVariant::fromValue(Documents));
}

void OApiRequestRecommendations::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Documents:
        OApiCallReader::read<OApiRecommendationsResult>(result, u"OApiRecommendationsResult"_s,
            this, &OApiRequestRecommendations::documentsResult,
            &OApiRequestRecommendations::documentsFailed);
        break;
    }
}

void OApiRequestRecommendations::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Documents:
        Q_EMIT documentsFailed(apiError);
        break;
    }
}
