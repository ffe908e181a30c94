#include "Account.h"

#include <QCoreApplication>
#include <QThread>

#include "DebugLog.h"
#include "DefaultEndpoints.h"
#include "GlobalSettingStore.h"
#include "GlobalSettings.h"
#include "Locations.h"
#include "SecureHash.h"
#include "Settings.h"

#include <QCryptographicHash>
#include <QSettings>

#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

QSet<QByteArray> Account::m_workingAccounts;
QMutex Account::m_workingAccountMutex;
bool Account::m_workingAccountsLoaded = false;

namespace {

QString serverFromSettings(Settings::Key key, const QUrl &url)
{
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(Settings::global()->value(key).toString());
    return QString::fromUtf8(server.toEncoded());
}

bool unencryptedConnectionAllowed()
{
    return Settings::global()->value(Settings::General_UnencryptedConnection).toBool();
}

// Says loudly, once per change, that connections to the service are less safe than usual.
void logInsecureSwitches()
{
    static std::atomic<int> loggedState { 0 };
    const bool unencrypted = unencryptedConnectionAllowed();
    const bool ignoreSslErrors
        = Settings::global()->value(Settings::General_IgnoreSslErrors).toBool();
    const int state = 1 | (unencrypted ? 2 : 0) | (ignoreSslErrors ? 4 : 0);
    if (loggedState.exchange(state) == state || state == 1)
        return;
    if (unencrypted)
        LOG_STANDARD << "WARNING: General/unencryptedConnection is on: credentials and library "
                        "data go to the web service over plain http";
    if (ignoreSslErrors)
        LOG_STANDARD << "WARNING: General/ignoreSslErrors is on: certificates of the web "
                        "service are not checked";
}

GlobalSettingStore *globalStore()
{
    return static_cast<GlobalSettingStore *>(Settings::global()->store());
}

} // namespace

Account::Account()
{
    init(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server));
}

Account::Account(const QString &email, const QString &passwordHash, const QString &server)
    : m_email(email)
    , m_passwordHash(passwordHash)
{
    init(server);
}

Account::Account(const QString &email, const QString &passwordHash, const QUrl &serverUrl)
    : m_email(email)
    , m_passwordHash(passwordHash)
    , m_serverUrl(serverUrl)
{
    logInsecureSwitches();
    m_unencryptedConnection = serverUrl.scheme() == u"http"_s;
    if (m_unencryptedConnection && !unencryptedConnectionAllowed()) {
        LOG_STANDARD << "plain http refused for" << serverUrl.host()
                     << "without General/unencryptedConnection; using https";
        m_unencryptedConnection = false;
        m_serverUrl.setScheme(u"https"_s);
    }
}

void Account::init(const QString &server)
{
    logInsecureSwitches();
    m_unencryptedConnection = unencryptedConnectionAllowed();
    setServer(server);
}

void Account::setServer(const QString &server)
{
    m_serverUrl.setScheme(scheme());
    // "host:port" names a server listening on a port of its own (a staging or local server).
    const QString address = serverAddress(server);
    const qsizetype colon = address.indexOf(u':');
    bool isNumber = false;
    const int port = colon > 0 && address.count(u':') == 1
        ? QStringView(address).mid(colon + 1).toInt(&isNumber)
        : -1;
    if (isNumber && port > 0 && port < 65536) {
        m_serverUrl.setHost(address.left(colon));
        m_serverUrl.setPort(port);
    } else {
        m_serverUrl.setHost(address);
        m_serverUrl.setPort(-1);
    }
}

QString Account::serverAddress(const QString &server)
{
    if (!server.contains(u"://"_s))
        return server;
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return server;
    if (url.port() == -1)
        return url.host();
    return url.host() + u':' + QString::number(url.port());
}

QString Account::server() const
{
    return m_serverUrl.host();
}

QString Account::serverUrl() const
{
    return QString::fromUtf8(m_serverUrl.toEncoded());
}

QString Account::scheme() const
{
    return m_unencryptedConnection ? u"http"_s : u"https"_s;
}

int Account::port() const
{
    if (m_serverUrl.port() != -1)
        return m_serverUrl.port();
    return m_serverUrl.scheme() == u"http"_s ? 80 : 443;
}

QString Account::oapi2ServerUrl() const
{
    return serverFromSettings(Settings::QuilleryWeb_OpenApiServer, m_serverUrl);
}

QString Account::oapi2OldServerUrl() const
{
    return serverFromSettings(Settings::QuilleryWeb_OpenApiOldServer, m_serverUrl);
}

bool Account::isLiveAccount() const
{
    return server() == defaultServer();
}

QString Account::databaseKey() const
{
    if (m_email.isEmpty())
        return u"online"_s;
    return Locations::safeFileName(m_email) + u'@' + Locations::safeFileName(server());
}

Account Account::accountFromKey(const QString &key)
{
    const QStringList parts = key.split(u'@', Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 3)
        return Account();
    return Account(parts.at(0) + u'@' + parts.at(1), QString(), parts.at(2));
}

QString Account::toString() const
{
    return m_email + u'-' + m_passwordHash + u'-' + server();
}

QByteArray Account::uniqueIdentifier() const
{
    return QCryptographicHash::hash(toString().toUtf8(), QCryptographicHash::Sha1);
}

bool Account::operator==(const Account &other) const
{
    return m_email == other.m_email && m_passwordHash == other.m_passwordHash
        && server() == other.server();
}

bool Account::isSameAs(const Account &other) const
{
    return m_email == other.m_email && server() == other.server();
}

Account Account::fromSettings()
{
    Settings *settings = Settings::global();
    Account account;
    account.setServer(settings->value(Settings::QuilleryWeb_Server).toString());
    account.setPasswordHash(settings->value(Settings::QuilleryWeb_PasswordHash).toString());
    account.setEmail(settings->value(Settings::QuilleryWeb_UserEmail).toString());
    return account;
}

void Account::saveToSettings(Settings *settings, AccountDurability durability) const
{
    const Settings::StorageMode mode
        = durability == Persistent ? Settings::Persistent : Settings::SessionOnly;
    settings->setValue(Settings::QuilleryWeb_UserEmail, m_email, mode);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, m_passwordHash, mode);
}

void Account::deleteCredentialsFromSettings(Settings *settings)
{
    settings->remove(Settings::QuilleryWeb_UserEmail);
    settings->remove(Settings::QuilleryWeb_PasswordHash);
}

QString Account::hashPassword(const QString &password)
{
    return SecureHash(QCryptographicHash::Sha1).hash(password.toUtf8());
}

QString Account::passwordHashFromString(const QString &text)
{
    if (SecureHash::isValidSha1(text) || SecureHash::isValidSha256(text))
        return text;
    return hashPassword(text);
}

bool Account::isValidPasswordHash(const QString &hash)
{
    return SecureHash::isValidSha1(hash) || SecureHash::isValidSha256(hash);
}

QString Account::defaultServer()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server);
}

QString Account::defaultOapi2Server()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::OpenApiServer);
}

QString Account::defaultOapi2OldServer()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::OpenApiOldServer);
}

QString Account::devServer()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Staging, DefaultEndpoints::Server);
}

void Account::setLoginSuccess(const Account &account)
{
    // The settings file is written on the GUI thread only; a worker's news is passed there.
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [account] { setLoginSuccess(account); }, Qt::QueuedConnection);
        return;
    }
    const QByteArray identifier = account.uniqueIdentifier();
    QMutexLocker locker(&m_workingAccountMutex);
    // The record keeps the sign-ins of earlier runs: writing only this run's would forget them.
    loadWorkingAccountsOnce();
    if (m_workingAccounts.contains(identifier))
        return;
    m_workingAccounts.insert(identifier);
    saveWorkingAccounts();
}

bool Account::hasSignedIn(const Account &account)
{
    QMutexLocker locker(&m_workingAccountMutex);
    loadWorkingAccountsOnce();
    return m_workingAccounts.contains(account.uniqueIdentifier());
}

void Account::loadWorkingAccountsOnce()
{
    if (std::exchange(m_workingAccountsLoaded, true))
        return;
    loadWorkingAccounts();
}

void Account::saveWorkingAccounts()
{
    QSettings *settings = globalStore()->settings();
    settings->beginGroup(u"QuilleryWeb"_s);
    settings->beginWriteArray(u"WorkingAccounts"_s, int(m_workingAccounts.size()));
    int index = 0;
    for (const QByteArray &identifier : std::as_const(m_workingAccounts)) {
        settings->setArrayIndex(index++);
        settings->setValue(u"id"_s, identifier);
    }
    settings->endArray();
    settings->sync();
    settings->endGroup();
}

void Account::loadWorkingAccounts()
{
    QSettings *settings = globalStore()->settings();
    settings->beginGroup(u"QuilleryWeb"_s);
    const int size = settings->beginReadArray(u"WorkingAccounts"_s);
    for (int i = 0; i < size; ++i) {
        settings->setArrayIndex(i);
        m_workingAccounts.insert(settings->value(u"id"_s, QVariant()).toByteArray());
    }
    settings->endArray();
    settings->endGroup();
}
