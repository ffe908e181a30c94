/*
 * Keeps the access and refresh token of the open library in the secret store, under names built
 * from the library's key and the setting's name. setDataStore() selects the library, starts moving
 * tokens still found in its settings, and asks the secret store to preload both. Reads answer with
 * what is at hand; tokensChanged tells listeners to read again after a token arrived, changed or
 * was moved.
 */
#include "InDatabaseOAuth2Session.h"

#include "DataStore.h"

#include <shared/DebugLog.h>
#include <shared/SecretStore.h>

#include <QPointer>

using namespace Qt::StringLiterals;

InDatabaseOAuth2Session::InDatabaseOAuth2Session(QObject *parent, SecretStore *secrets)
    : OAuth2Session(parent)
    , m_secrets(secrets ? secrets : SecretStore::global())
{
    // The connection does not depend on the open library, so secretArrived() has to sort out names
    // that are not its own.
    connect(m_secrets, &SecretStore::valueReady, this, &InDatabaseOAuth2Session::secretArrived);
}

void InDatabaseOAuth2Session::setDataStore(DataStore *store)
{
    m_dataStore = store;
    if (!m_dataStore)
        return;
    moveClearTextToken(Settings::QuilleryWeb_OAuth2AccessToken);
    moveClearTextToken(Settings::QuilleryWeb_OAuth2RefreshToken);
    m_secrets->preload({ secretName(Settings::QuilleryWeb_OAuth2AccessToken),
        secretName(Settings::QuilleryWeb_OAuth2RefreshToken) });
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

QString InDatabaseOAuth2Session::secretName(const QString &storeKey, Settings::Key key)
{
    // The library's key as prefix keeps the tokens of two libraries apart.
    return storeKey + u'/' + Settings::keyName(key);
}

bool InDatabaseOAuth2Session::isToken(Settings::Key key)
{
    return key == Settings::QuilleryWeb_OAuth2AccessToken
        || key == Settings::QuilleryWeb_OAuth2RefreshToken;
}

QString InDatabaseOAuth2Session::secretName(Settings::Key key) const
{
    // Needs an open library; callers check m_dataStore first.
    return secretName(m_dataStore->key(), key);
}

// Does not wait for the keyring: a token still on its way reads empty until tokensChanged.
QString InDatabaseOAuth2Session::token(Settings::Key key) const
{
    if (!m_dataStore)
        return QString();
    return m_secrets->value(secretName(key)).value_or(QString());
}

void InDatabaseOAuth2Session::setToken(Settings::Key key, const QString &token)
{
    // Without a library there is no account to keep the token for.
    if (!m_dataStore) {
        // Clearing a token without a library loses nothing and is not logged.
        if (!token.isEmpty())
            LOG_STANDARD << "token" << Settings::keyName(key) << "not kept: no library is open";
        return;
    }
    // Has to be compared before the write, which may change what token() returns. A token still on
    // its way reads empty here, so setting a non-empty one then counts as a change.
    const bool changed = this->token(key) != token;
    // Returns at once; the secret store logs a token it could not keep.
    const QString name = secretName(key);
    // An empty token removes the entry instead of storing an empty value.
    if (token.isEmpty())
        m_secrets->remove(name);
    else
        m_secrets->setValue(name, token);
    if (changed)
        Q_EMIT tokensChanged();
}

void InDatabaseOAuth2Session::secretArrived(const QString &name)
{
    // The null test comes first because secretName() dereferences m_dataStore.
    if (m_dataStore
        && (name == secretName(Settings::QuilleryWeb_OAuth2AccessToken)
            || name == secretName(Settings::QuilleryWeb_OAuth2RefreshToken)))
        Q_EMIT tokensChanged();
}

void InDatabaseOAuth2Session::moveClearTextToken(Settings::Key key)
{
    const QString stored = m_dataStore->readSetting(key).toString();
    if (stored.isEmpty())
        return;
    // A token already in the secret store was written after the clear-text one: it wins. The
    // clear-text one leaves the database only once the secret store holds a token.
    const QPointer<DataStore> store = m_dataStore;
    // The answer may come after the library was closed or another one opened. The callback
    // therefore holds the key by value for the log, and a QPointer that turns null once the store
    // is deleted.
    const QString storeKey = m_dataStore->key();
    m_secrets->setValueIfAbsent(
        secretName(key), stored, this, [this, store, storeKey, key](bool kept) {
            if (!kept) {
                LOG_STANDARD << "token" << Settings::keyName(key) << "of store" << storeKey
                             << "stays in the library database: the secret store refused it";
                return;
            }
            // Clears the setting in the library the token came from, even if a different one is
            // open by now.
            if (store)
                store->writeSetting(key, QVariant());
            LOG_STANDARD << "moved token" << Settings::keyName(key) << "of store" << storeKey
                         << "from the library database to the secret store";
            // No signal when another library has been opened meanwhile, as its tokens did not
            // change.
            if (store == m_dataStore)
                Q_EMIT tokensChanged();
        });
}
