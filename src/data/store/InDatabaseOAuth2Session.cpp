#include "InDatabaseOAuth2Session.h"

#include "DataStore.h"

#include <shared/DebugLog.h>
#include <shared/SecretStore.h>

using namespace Qt::StringLiterals;

InDatabaseOAuth2Session::InDatabaseOAuth2Session(QObject *parent, SecretStore *secrets)
    : OAuth2Session(parent)
    , m_secrets(secrets ? secrets : SecretStore::global())
{
}

void InDatabaseOAuth2Session::setDataStore(DataStore *store)
{
    m_dataStore = store;
    if (!m_dataStore)
        return;
    moveClearTextToken(Settings::QuilleryWeb_OAuth2AccessToken);
    moveClearTextToken(Settings::QuilleryWeb_OAuth2RefreshToken);
}

QString InDatabaseOAuth2Session::accessToken() const
{
    return token(Settings::QuilleryWeb_OAuth2AccessToken);
}

void InDatabaseOAuth2Session::setAccessToken(const QString &token)
{
    setToken(Settings::QuilleryWeb_OAuth2AccessToken, token);
}

QString InDatabaseOAuth2Session::refreshToken() const
{
    return token(Settings::QuilleryWeb_OAuth2RefreshToken);
}

void InDatabaseOAuth2Session::setRefreshToken(const QString &token)
{
    setToken(Settings::QuilleryWeb_OAuth2RefreshToken, token);
}

QString InDatabaseOAuth2Session::secretName(Settings::Key key) const
{
    // One entry per library: the store's key names the account's database.
    return m_dataStore->key() + u'/' + Settings::keyName(key);
}

QString InDatabaseOAuth2Session::token(Settings::Key key) const
{
    if (!m_dataStore)
        return QString();
    return m_secrets->value(secretName(key)).value_or(QString());
}

void InDatabaseOAuth2Session::setToken(Settings::Key key, const QString &token)
{
    if (!m_dataStore)
        return;
    const QString name = secretName(key);
    const bool kept = token.isEmpty() ? m_secrets->remove(name) : m_secrets->setValue(name, token);
    if (!kept)
        LOG_STANDARD << "token" << Settings::keyName(key) << "of store" << m_dataStore->key()
                     << "could not be kept in the secret store";
}

void InDatabaseOAuth2Session::moveClearTextToken(Settings::Key key)
{
    const QVariant stored = m_dataStore->readSetting(key);
    if (stored.toString().isEmpty())
        return;
    // A token already in the secret store was written after the clear-text one: it wins.
    const QString name = secretName(key);
    if (!m_secrets->value(name).has_value() && !m_secrets->setValue(name, stored.toString())) {
        LOG_STANDARD << "token" << Settings::keyName(key) << "of store" << m_dataStore->key()
                     << "stays in the library database: the secret store refused it";
        return;
    }
    m_dataStore->writeSetting(key, QVariant());
    LOG_STANDARD << "moved token" << Settings::keyName(key) << "of store" << m_dataStore->key()
                 << "from the library database to the secret store";
}
