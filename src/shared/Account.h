#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUrl>

class Settings;

// The signed-in user of the web service: e-mail, stored password hash, main server and
// whether it is reached over plain http. A value, copied freely and across threads.
class Account
{
public:
    enum AccountDurability {
        SessionOnly = 0,
        Persistent = 1,
    };

    Account();
    Account(const QString &email, const QString &passwordHash, const QString &server);
    // Plain http only when the URL asks for it and the user's unencrypted-connection switch
    // is on; otherwise the account uses https.
    Account(const QString &email, const QString &passwordHash, const QUrl &serverUrl);

    void init(const QString &server);
    // server is "host", "host:port" or an address with its scheme ("https://host:port"); the
    // scheme stays the account's own.
    void setServer(const QString &server);
    // The "host" or "host:port" that an address given with its scheme names; other text as it
    // stands.
    static QString serverAddress(const QString &server);

    QString email() const { return m_email; }
    void setEmail(const QString &email) { m_email = email; }
    QString passwordHash() const { return m_passwordHash; }
    void setPasswordHash(const QString &passwordHash) { m_passwordHash = passwordHash; }

    // The host of the server URL.
    QString server() const;
    // Scheme, "://" and host.
    QString serverUrl() const;
    QString scheme() const;
    int port() const;
    QString oapi2ServerUrl() const;
    QString oapi2OldServerUrl() const;
    bool isLiveAccount() const;

    // "<e-mail>@<host>", or "online" without an e-mail; names the library database file,
    // so path separators in either part are replaced.
    QString databaseKey() const;
    static Account accountFromKey(const QString &key);

    // E-mail, "-", password hash, "-", host. Holds the hash: never log it.
    QString toString() const;
    // The raw SHA-1 of toString().
    QByteArray uniqueIdentifier() const;

    bool operator==(const Account &other) const;
    // Same e-mail and host; the password hash is ignored.
    bool isSameAs(const Account &other) const;

    static Account fromSettings();
    void saveToSettings(Settings *settings, AccountDurability durability) const;
    static void deleteCredentialsFromSettings(Settings *settings);

    // Lower-case hexadecimal SHA-1 of the UTF-8 bytes.
    static QString hashPassword(const QString &password);
    // text itself when it already is a SHA-1 or SHA-256 digest, else its hashPassword().
    static QString passwordHashFromString(const QString &text);
    static bool isValidPasswordHash(const QString &hash);

    static QString defaultServer();
    static QString defaultOapi2Server();
    static QString defaultOapi2OldServer();
    static QString devServer();

    // Records a successful sign-in in the global settings file; any thread.
    static void setLoginSuccess(const Account &account);
    // True once these credentials signed in, in this run or an earlier one. GUI thread.
    static bool hasSignedIn(const Account &account);
    // Not while another thread records a sign-in.
    static void loadWorkingAccounts();
    static void saveWorkingAccounts();

private:
    // With m_workingAccountMutex held.
    static void loadWorkingAccountsOnce();

    QString m_email;
    QString m_passwordHash;
    QUrl m_serverUrl;
    bool m_unencryptedConnection = false;

    static QSet<QByteArray> m_workingAccounts;
    static QMutex m_workingAccountMutex;
    static bool m_workingAccountsLoaded;
};

Q_DECLARE_METATYPE(Account)
