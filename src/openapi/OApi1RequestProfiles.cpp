/*
 * Fetches a profile by number or the signed-in user's own, tagging each request with a CallType
 * that later selects the signal pair. Both answers are read as the same record class, so the tag
 * alone separates them.
 */
#include "OApi1RequestProfiles.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApi1RequestProfiles::OApi1RequestProfiles(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"profiles"_s, 1, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApi1RequestProfiles::CallType>("OApi1RequestProfiles::CallType");
    Q_UNUSED(registered);
}

// The id is a number and is written in decimal, so it needs no pathSegment(): info(7) asks for
// "info/7".
void OApi1RequestProfiles::info(quint32 id)
{
    get(createQueryPath(u"info/%1"_s.arg(id)), Parameters(), 200, QVariant::fromValue(Info));
}

void OApi1RequestProfiles::self()
{
    get(createQueryPath(u"info/me"_s), Parameters(), 200, QVariant::fromValue(Self));
}

void OApi1RequestProfiles::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    // User data without a CallType reads as 0, so such an answer comes out through infoResult or
    // infoFailed.
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Info:
        OApiCallReader::read<OApiProfile>(result, u"OApiProfile"_s, this,
            &OApi1RequestProfiles::infoResult, &OApi1RequestProfiles::infoFailed);
        break;
    case Self:
        OApiCallReader::read<OApiProfile>(result, u"OApiProfile"_s, this,
            &OApi1RequestProfiles::selfResult, &OApi1RequestProfiles::selfFailed);
        break;
    }
}

void OApi1RequestProfiles::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Info:
        Q_EMIT infoFailed(apiError);
        break;
    case Self:
        Q_EMIT selfFailed(apiError);
        break;
    }
}
