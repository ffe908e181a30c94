#pragma once

#include <QObject>
#include <QString>

// Holds the access and refresh tokens of the web service's JSON API; users of the API read and
// replace them here without knowing where they are kept.
class OAuth2Session : public QObject
{
    Q_OBJECT
public:
    explicit OAuth2Session(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual QString accessToken() const = 0;
    virtual void setAccessToken(const QString &token) = 0;
    virtual QString refreshToken() const = 0;
    virtual void setRefreshToken(const QString &token) = 0;

Q_SIGNALS:
    // A token was replaced, or arrived from where it is kept after a read that found it empty.
    void tokensChanged();
};
