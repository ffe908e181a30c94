#include "InMemoryOAuth2Session.h"

InMemoryOAuth2Session::InMemoryOAuth2Session(QObject *parent)
    : OAuth2Session(parent)
{
}

QString InMemoryOAuth2Session::accessToken() const
{
    return m_tokens.value(Settings::QuilleryWeb_OAuth2AccessToken);
}

void InMemoryOAuth2Session::setAccessToken(const QString &token)
{
    m_tokens.insert(Settings::QuilleryWeb_OAuth2AccessToken, token);
}

QString InMemoryOAuth2Session::refreshToken() const
{
    return m_tokens.value(Settings::QuilleryWeb_OAuth2RefreshToken);
}

void InMemoryOAuth2Session::setRefreshToken(const QString &token)
{
    m_tokens.insert(Settings::QuilleryWeb_OAuth2RefreshToken, token);
}
