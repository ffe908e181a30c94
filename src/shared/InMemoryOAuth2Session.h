#pragma once

#include "OAuth2Session.h"
#include "Settings.h"

#include <QHash>

// Tokens kept for the life of the object only; nothing is written to any store. GUI thread.
class InMemoryOAuth2Session final : public OAuth2Session
{
    Q_OBJECT
public:
    explicit InMemoryOAuth2Session(QObject *parent = nullptr);

    QString accessToken() const override;
    void setAccessToken(const QString &token) override;
    QString refreshToken() const override;
    void setRefreshToken(const QString &token) override;

private:
    void setToken(Settings::Key key, const QString &token);

    QHash<Settings::Key, QString> m_tokens;
};
