#pragma once

#include <shared/OAuth2Session.h>
#include <shared/Settings.h>

#include <QString>

class DataStore;
class SecretStore;

// The web service's tokens of the account whose library store is set. They belong to that
// library but are secrets, so they live in the secret store under names made from the store's
// key; the library database never holds them. GUI thread; nothing here waits for the keyring.
class InDatabaseOAuth2Session final : public OAuth2Session
{
    Q_OBJECT
public:
    // A null secret store means the application's one; it is not owned.
    explicit InDatabaseOAuth2Session(QObject *parent = nullptr, SecretStore *secrets = nullptr);

    // The store is not owned; null while no library is open. Tokens an older version left in
    // the store's settings are moved to the secret store from here, in the background, and
    // the tokens are fetched.
    void setDataStore(DataStore *store);
    DataStore *dataStore() const { return m_dataStore; }

    // The secret store's name of a library's token: one entry per library, named by the key of
    // the store that holds the account's database.
    static QString secretName(const QString &storeKey, Settings::Key key);
    // Whether the key is one of the tokens kept here.
    static bool isToken(Settings::Key key);

    QString accessToken() const override;
    void setAccessToken(const QString &token) override;
    QString refreshToken() const override;
    void setRefreshToken(const QString &token) override;

private:
    QString secretName(Settings::Key key) const;
    QString token(Settings::Key key) const;
    void setToken(Settings::Key key, const QString &token);
    void secretArrived(const QString &name);
    void moveClearTextToken(Settings::Key key);

    DataStore *m_dataStore = nullptr;
    SecretStore *m_secrets = nullptr;
};
