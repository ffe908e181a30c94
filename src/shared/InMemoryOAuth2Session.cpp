/*
 * Keeps both tokens in one hash under their settings keys; both setters share one function, which
 * signals only a changed token.
 */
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
    setToken(Settings::QuilleryWeb_OAuth2AccessToken, token);
}

QString InMemoryOAuth2Session::refreshToken() const
{
    return m_tokens.value(Settings::QuilleryWeb_OAuth2RefreshToken);
}

void InMemoryOAuth2Session::setRefreshToken(const QString &token)
{
    setToken(Settings::QuilleryWeb_OAuth2RefreshToken, token);
}

void InMemoryOAuth2Session::setToken(Settings::Key key, const QString &token)
{
    // An unset key reads as a null string, which equals an empty one: clearing an unset token
    // emits nothing.
    if (m_tokens.value(key) == token)
        return;
    // Stored before the signal, so that a directly connected slot reads the new token.
    m_tokens.insert(key, token);
    Q_EMIT tokensChanged();
}
