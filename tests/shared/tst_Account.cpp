/*
 * Checks how Account turns an e-mail, a password hash and a server into database keys, URLs and
 * ports, and how it keeps credentials and sign-ins in the global settings. Rows built by a _data
 * slot feed the test of the same name. The tests share the one Settings::global() object:
 * initTestCase() points it at a temporary data folder, and cleanup() takes the connection switch
 * and the stored credentials out again. The record of sign-ins outlives cleanup(), so the last two
 * tests depend on what was recorded before them.
 */
#include <shared/Account.h>
#include <shared/DefaultEndpoints.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SecretStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives the QSettings object underneath the settings, so that tests can read and edit the sign-in
// array without going through Account. The cast is unchecked: it holds only while the global store
// is a GlobalSettingStore. Callers borrow the pointer and must not delete it.
QSettings *globalFile()
{
    return static_cast<GlobalSettingStore *>(Settings::global()->store())->settings();
}

// Counts the recorded sign-ins by the size that QSettings keeps with the array, which reads as 0
// when the array is absent. The array and the group must be closed again, as a group left open on
// this shared object would prefix the keys of later calls.
int workingAccountsInFile()
{
    QSettings *file = globalFile();
    file->beginGroup(u"QuilleryWeb"_s);
    const int size = file->beginReadArray(u"WorkingAccounts"_s);
    file->endArray();
    file->endGroup();
    return size;
}

} // namespace

// QTest runs the slots in the order of their declaration, and that order matters at the end:
// signInsOfEarlierRunsAreKnown() expects exactly two entries, so it has to come before
// loginRecordedOnce() adds two more.
class TestAccount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void databaseKeyRoundTrip_data();
    void databaseKeyRoundTrip();
    void databaseKeyStaysInItsDirectory();
    void passwordHashFromString_data();
    void passwordHashFromString();
    void ports_data();
    void ports();
    void serverSettingMayNameAPort_data();
    void serverSettingMayNameAPort();
    void unencryptedSwitchChoosesTheScheme();
    void plainHttpNeedsTheSwitch();
    void sameAccountIgnoresThePassword();
    void settingsDurability_data();
    void settingsDurability();
    void signInsOfEarlierRunsAreKnown();
    void loginRecordedOnce();

private:
    // Removes the folder when the test object is destroyed, which is after cleanupTestCase() has
    // run.
    QTemporaryDir m_dataDir;
};

void TestAccount::initTestCase()
{
    // Test mode and the application names come before the first use of Settings::global(), because
    // QStandardPaths and a QSettings built without a file name derive their locations from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_Account"_s);
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDir.path());
}

// The password hash goes to the secret store, whose thread writes its file in the data folder: a
// write still queued when the folder is removed would make the folder again.
void TestAccount::cleanupTestCase()
{
    QVERIFY(SecretStore::global()->waitForPendingWork(QDeadlineTimer(10000)));
}

// Runs after each test and each data row, also when a check failed and left the test early.
// Without it the switch set in ports() would still be on when a later test expects https.
void TestAccount::cleanup()
{
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    Settings::global()->remove(Settings::QuilleryWeb_UserEmail);
    Settings::global()->remove(Settings::QuilleryWeb_PasswordHash);
}

// A key is the e-mail, an at sign and the host, or "online" when there is no e-mail. Only a key
// with two at signs is split again: "a@b@c@host" has three and "ada@host" has one, so both come
// back as an empty account on the default server.
void TestAccount::databaseKeyRoundTrip_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("emailBack"); // e-mail of accountFromKey(key)
    QTest::addColumn<QString>("hostBack");
    const QString live = Account::defaultServer();
    QTest::newRow("ordinary") << u"ada@example.org"_s << u"staging.example.org"_s
                              << u"ada@example.org@staging.example.org"_s << u"ada@example.org"_s
                              << u"staging.example.org"_s;
    // The host is dropped from the key here, so reading it back gives the default server and not
    // staging.
    QTest::newRow("no e-mail") << QString() << u"staging.example.org"_s << u"online"_s << QString()
                               << live;
    QTest::newRow("two at signs in e-mail")
        << u"a@b@c"_s << u"host"_s << u"a@b@c@host"_s << QString() << live;
    QTest::newRow("e-mail without at sign")
        << u"ada"_s << u"host"_s << u"ada@host"_s << QString() << live;
}

void TestAccount::databaseKeyRoundTrip()
{
    QFETCH(QString, email);
    QFETCH(QString, host);
    QFETCH(QString, key);
    QFETCH(QString, emailBack);
    QFETCH(QString, hostBack);
    // The account gets a well-formed hash so that the empty hash read back below shows that the
    // key doesn't carry it.
    const Account account(email, u"0123456789abcdef0123456789abcdef01234567"_s, host);
    QCOMPARE(account.databaseKey(), key);
    const Account back = Account::accountFromKey(key);
    QCOMPARE(back.email(), emailBack);
    QCOMPARE(back.server(), hostBack);
    QCOMPARE(back.passwordHash(), QString());
    if (emailBack.isEmpty())
        QVERIFY(back == Account());
}

// E-mail and host become part of a file name, so separators in them must not lead out of the data
// folder. If "../../evil@x" kept its slashes, the parent of the path would no longer be the
// directory compared here. The second account tries backslashes too, which separate folders on
// Windows.
void TestAccount::databaseKeyStaysInItsDirectory()
{
    const QString directory = m_dataDir.path();
    for (const Account &account : { Account(u"../../evil@x"_s, QString(), u"host"_s),
             Account(u"a@b"_s, QString(), u"..\\..\\host/../x"_s) }) {
        const QString path = Locations::localDatabaseFilePath(directory, account.databaseKey());
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(directory).absolutePath());
        QVERIFY(path.endsWith(u".sqlite"_s));
    }
}

// Text of 40 or 64 hex digits counts as a finished hash and is kept as it is, including its case.
// Other text is hashed as a password: "abc" gives its SHA-1, and 41 digits, one too many, are
// hashed like any other text.
void TestAccount::passwordHashFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hash");
    const QString sha1 = u"a9993e364706816aba3e25717850c26c9cd0d89d"_s;
    QTest::newRow("password") << u"abc"_s << sha1;
    QTest::newRow("sha1 kept") << sha1 << sha1;
    QTest::newRow("upper-case sha1 kept") << sha1.toUpper() << sha1.toUpper();
    QTest::newRow("sha256 kept") << QString(64, u'a') << QString(64, u'a');
    QTest::newRow("41 digits hashed")
        << QString(41, u'a') << Account::hashPassword(QString(41, u'a'));
}

void TestAccount::passwordHashFromString()
{
    QFETCH(QString, text);
    QFETCH(QString, hash);
    QCOMPARE(Account::passwordHashFromString(text), hash);
    QVERIFY(Account::isValidPasswordHash(Account::passwordHashFromString(text)));
}

void TestAccount::ports_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("port");
    QTest::newRow("own port") << QUrl(u"https://host:8080"_s) << 8080;
    QTest::newRow("https") << QUrl(u"https://host"_s) << 443;
    QTest::newRow("http") << QUrl(u"http://host"_s) << 80;
    QTest::newRow("other scheme") << QUrl(u"ftp://host"_s) << 443;
}

void TestAccount::ports()
{
    QFETCH(QUrl, url);
    QFETCH(int, port);
    // Without the switch an http URL is turned into https, as plainHttpNeedsTheSwitch() shows, and
    // the "http" row couldn't give 80. The ftp row gives 443 even with the switch on.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    QCOMPARE(Account(u"a@b"_s, QString(), url).port(), port);
}

void TestAccount::serverSettingMayNameAPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("host only") << u"www.example.org"_s << u"www.example.org"_s << 443;
    QTest::newRow("host and port") << u"127.0.0.1:8080"_s << u"127.0.0.1"_s << 8080;
    QTest::newRow("port out of range") << u"127.0.0.1:70000"_s << QString() << 443;
    QTest::newRow("not a port") << u"host:name"_s << QString() << 443;
    QTest::newRow("scheme, host and port") << u"https://127.0.0.1:9"_s << u"127.0.0.1"_s << 9;
    QTest::newRow("scheme and host")
        << u"https://sync.example.org/"_s << u"sync.example.org"_s << 443;
}

void TestAccount::serverSettingMayNameAPort()
{
    QFETCH(QString, server);
    QFETCH(QString, host);
    QFETCH(int, port);
    Account account;
    account.setServer(u"earlier:1234"_s);
    account.setServer(server);
    QCOMPARE(account.server(), host);
    QCOMPARE(account.port(), port);
}

void TestAccount::unencryptedSwitchChoosesTheScheme()
{
    QCOMPARE(Account().scheme(), u"https"_s);
    QCOMPARE(Account().serverUrl(), u"https://"_s + Account::defaultServer());

    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    // Built after the switch is turned on; the test makes no statement about accounts that existed
    // before. The switch changes the scheme of all three server URLs but not whether the account
    // counts as live.
    const Account account;
    QCOMPARE(account.scheme(), u"http"_s);
    QCOMPARE(account.serverUrl(), u"http://"_s + Account::defaultServer());
    QCOMPARE(account.oapi2ServerUrl(), u"http://"_s + Account::defaultOapi2Server());
    QCOMPARE(account.oapi2OldServerUrl(), u"http://"_s + Account::defaultOapi2OldServer());
    QVERIFY(account.isLiveAccount());
}

// Relies on the switch being off, which cleanup() ensures after the tests that set it. The scheme
// of the given URL is then overridden while its host is kept.
void TestAccount::plainHttpNeedsTheSwitch()
{
    const Account account(u"a@b"_s, QString(), QUrl(u"http://host"_s));
    QCOMPARE(account.scheme(), u"https"_s);
    QCOMPARE(account.serverUrl(), u"https://host"_s);
    QCOMPARE(account.oapi2ServerUrl(), u"https://"_s + Account::defaultOapi2Server());
}

// isSameAs() compares accounts without the password hash, whereas operator== includes it. A
// different host makes a different account for both.
void TestAccount::sameAccountIgnoresThePassword()
{
    const Account a(u"a@b"_s, u"one"_s, u"host"_s);
    const Account b(u"a@b"_s, u"two"_s, u"host"_s);
    QVERIFY(a.isSameAs(b));
    QVERIFY(!(a == b));
    QVERIFY(!a.isSameAs(Account(u"a@b"_s, u"one"_s, u"other"_s)));
    QVERIFY(!Account(u"a@b"_s, QString(), Account::devServer()).isLiveAccount());
}

// The enum values travel as int, which QFETCH handles without registering a type, and are cast
// back in the test.
void TestAccount::settingsDurability_data()
{
    QTest::addColumn<int>("durability");
    QTest::addColumn<int>("mode");
    QTest::newRow("session only") << int(Account::SessionOnly) << int(Settings::SessionOnly);
    QTest::newRow("persistent") << int(Account::Persistent) << int(Settings::Persistent);
}

void TestAccount::settingsDurability()
{
    QFETCH(int, durability);
    QFETCH(int, mode);
    const QString hash = Account::hashPassword(u"secret"_s);
    Account(u"ada@example.org"_s, hash, u"host"_s)
        .saveToSettings(Settings::global(), Account::AccountDurability(durability));
    // The storage mode of the e-mail shows which durability was applied, since the values read
    // back below are the same in both rows.
    QCOMPARE(int(Settings::global()->storageMode(Settings::QuilleryWeb_UserEmail)), mode);
    const Account stored = Account::fromSettings();
    QCOMPARE(stored.email(), u"ada@example.org"_s);
    QCOMPARE(stored.passwordHash(), hash);

    Account::deleteCredentialsFromSettings(Settings::global());
    QCOMPARE(Account::fromSettings().email(), QString());
}

// An account's library is handed to it only once it signed in: a sign-in of an earlier run
// counts, the same e-mail with another password does not.
void TestAccount::signInsOfEarlierRunsAreKnown()
{
    const Account carol(u"carol@example.org"_s, u"hash"_s, u"host"_s);
    QSettings *file = globalFile();
    // Writes by hand what an earlier run would have left: an array of size 1 whose entry holds the
    // identifier. It has to be in the file before the first hasSignedIn() of this program.
    file->beginGroup(u"QuilleryWeb"_s);
    file->beginWriteArray(u"WorkingAccounts"_s, 1);
    file->setArrayIndex(0);
    file->setValue(u"id"_s, carol.uniqueIdentifier());
    file->endArray();
    file->endGroup();

    QVERIFY(Account::hasSignedIn(carol));
    const Account otherPassword(u"carol@example.org"_s, u"other"_s, u"host"_s);
    QVERIFY(!Account::hasSignedIn(otherPassword));
    Account::setLoginSuccess(otherPassword);
    QVERIFY(Account::hasSignedIn(otherPassword));
    // Recording a sign-in keeps those of earlier runs.
    QCOMPARE(workingAccountsInFile(), 2);
}

void TestAccount::loginRecordedOnce()
{
    // The sign-ins recorded before stay in the record.
    const int earlier = workingAccountsInFile();
    // Clears only the file; the sign-ins already known stay in memory, and the next new one writes
    // them all back. With two recorded before, ada makes three.
    globalFile()->remove(u"QuilleryWeb/WorkingAccounts"_s);
    const Account ada(u"ada@example.org"_s, u"hash"_s, u"host"_s);
    Account::setLoginSuccess(ada);
    QCOMPARE(workingAccountsInFile(), earlier + 1);

    // Cleared again so that a needless write would show as a count above 0. Bob is new, so his
    // sign-in writes the full record: two earlier ones, ada and bob make four.
    globalFile()->remove(u"QuilleryWeb/WorkingAccounts"_s);
    Account::setLoginSuccess(ada);
    QCOMPARE(workingAccountsInFile(), 0); // already known: nothing written

    Account::setLoginSuccess(Account(u"bob@example.org"_s, u"hash"_s, u"host"_s));
    QCOMPARE(workingAccountsInFile(), earlier + 2);
}

QTEST_GUILESS_MAIN(TestAccount)
#include "tst_Account.moc"
