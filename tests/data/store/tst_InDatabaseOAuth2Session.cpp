/*
 * Exercises a session that keeps a library's OAuth2 tokens in a secret store, under names that
 * begin with the library's key, and moves tokens found in clear text out of the library's Settings
 * table. The secret store works in the background, so a move is followed in three steps:
 * setDataStore() starts it, settle() waits for the secret store and delivers its answer, and
 * sync() brings the settings into the table that settingsRows() reads. Skipping one of them would
 * leave a test looking at an unfinished state. init() makes a new file-backed secret store before
 * each test.
 */
#include "FakeDataStore.h"
#include "LibraryTestSupport.h"

#include <common/FakeKeyring.h>
#include <common/SchemaDatabase.h>
#include <common/TestUtils.h>
#include <data/records/Document.h>
#include <data/store/DataStore.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/InDatabaseOAuth2Session.h>
#include <data/store/LocalDataStore.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/SecretStore.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A store that keeps its settings in the "Settings" table of a library database, as the
// local store does.
class SettingsTableStore final : public FakeDataStore
{
public:
    // The key goes to the base class and becomes the first part of the secrets' names, as in
    // "library-1/QuilleryWeb/oauth2AccessToken".
    SettingsTableStore(SqliteDatabase *database, const QString &key)
        : FakeDataStore(key)
        , m_settings(database, u"Settings"_s, nullptr)
    {
    }
    QVariant readSetting(Settings::Key key) override
    {
        return m_settings.value(Settings::keyName(key), QVariant());
    }
    void writeSetting(Settings::Key key, const QVariant &value) override
    {
        m_settings.setValue(Settings::keyName(key), value);
    }
    void sync() { m_settings.sync(); }

private:
    DatabaseSettingStore m_settings;
};

const QString accessToken = u"access-7f3e9c"_s;
const QString refreshToken = u"refresh-b41d02"_s;

// Lets the secret store finish its queued work and delivers its answers on this thread.
bool settle(SecretStore &secrets)
{
    const bool done = secrets.waitForPendingWork(QDeadlineTimer(10000));
    // No event loop runs during the wait above, so answers posted to this thread would stay in its
    // queue without this call.
    QCoreApplication::sendPostedEvents();
    return done;
}

} // namespace

class TestInDatabaseOAuth2Session : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void tokensReachTheSecretStoreAndNeverTheDatabase();
    void clearTextTokensAreMovedOutOfTheDatabase();
    void clearTextTokensStayWhenTheSecretStoreRefusesThem();
    void libraryTokensLeaveTheLibraryFile();
    void signingOutForgetsTheLibrarysTokens();
    void withoutStoreTokensAreEmptyAndWritesDropped();
    void tokensFollowTheStore();
    void nothingWaitsForASlowKeyring();

private:
    QStringList settingsRows(TemporaryDatabase &library) const;
    void insertSetting(TemporaryDatabase &library, Settings::Key key, const QString &value) const;

    // Declared before m_secrets and so destroyed after it: the folder outlives the store whose
    // file is in it.
    std::unique_ptr<QTemporaryDir> m_secretsDir;
    std::unique_ptr<SecretStore> m_secrets;
};

void TestInDatabaseOAuth2Session::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    DataStore::registerMetaTypes();
    DataStoreSchema::registerResources();
}

void TestInDatabaseOAuth2Session::init()
{
    // The old store goes first, since replacing the folder deletes the one its file is in.
    m_secrets.reset();
    m_secretsDir = std::make_unique<QTemporaryDir>();
    m_secrets = std::make_unique<SecretStore>(
        u"QuilleryTest"_s, m_secretsDir->filePath(u"secrets.json"_s), SecretStore::Backend::File);
}

// Every row of the library's Settings table as "key=value".
QStringList TestInDatabaseOAuth2Session::settingsRows(TemporaryDatabase &library) const
{
    QStringList rows;
    SqlQuery query(library.database());
    // A failed query gives a row no test expects, so it cannot pass for an empty table.
    if (!query.exec(u"SELECT key, value FROM Settings ORDER BY key"_s))
        return { u"query failed"_s };
    while (query.next())
        rows.append(query.value(0).toString() + u'=' + query.value(1).toString());
    return rows;
}

// A failing QVERIFY marks the test as failed but returns from this helper alone; the caller runs
// on.
void TestInDatabaseOAuth2Session::insertSetting(
    TemporaryDatabase &library, Settings::Key key, const QString &value) const
{
    SqlQuery query(library.database());
    QVERIFY(query.prepare(u"INSERT INTO Settings (key, value) VALUES (:key, :value)"_s));
    query.bindValue(":key", Settings::keyName(key));
    query.bindValue(":value", value);
    QVERIFY(query.exec());
}

void TestInDatabaseOAuth2Session::tokensReachTheSecretStoreAndNeverTheDatabase()
{
    SchemaDatabase library(DataStoreSchema::schemaFiles());
    SettingsTableStore store(library.database(), u"library-1"_s);
    InDatabaseOAuth2Session session(nullptr, m_secrets.get());
    session.setDataStore(&store);

    session.setAccessToken(accessToken);
    session.setRefreshToken(refreshToken);
    // Without this, a setting still waiting to be written would be missed and the table would look
    // empty for the wrong reason.
    store.sync();

    QCOMPARE(session.accessToken(), accessToken);
    QCOMPARE(session.refreshToken(), refreshToken);
    QCOMPARE(settingsRows(library), QStringList());
    // Looks at the raw bytes, which would also show a token left in space that no row uses any
    // more.
    QVERIFY(!TestUtils::readFile(library.filePath()).contains(accessToken.toUtf8()));

    // A fresh reader of the same secret file sees the tokens under the library's key.
    QVERIFY(settle(*m_secrets));
    SecretStore reopened(u"QuilleryTest"_s, m_secrets->filePath(), SecretStore::Backend::File);
    QCOMPARE(reopened.value(u"library-1/QuilleryWeb/oauth2AccessToken"_s), accessToken);
    QCOMPARE(reopened.value(u"library-1/QuilleryWeb/oauth2RefreshToken"_s), refreshToken);
}

void TestInDatabaseOAuth2Session::clearTextTokensAreMovedOutOfTheDatabase()
{
    SchemaDatabase library(DataStoreSchema::schemaFiles());
    insertSetting(library, Settings::QuilleryWeb_OAuth2AccessToken, accessToken);
    insertSetting(library, Settings::QuilleryWeb_OAuth2RefreshToken, refreshToken);
    SettingsTableStore store(library.database(), u"library-1"_s);
    InDatabaseOAuth2Session session(nullptr, m_secrets.get());

    session.setDataStore(&store);
    // The rows are emptied only after the secret store has taken the tokens, so its answer has to
    // arrive before the sync.
    QVERIFY(settle(*m_secrets));
    store.sync();

    QCOMPARE(session.accessToken(), accessToken);
    QCOMPARE(session.refreshToken(), refreshToken);
    // In this store a moved token leaves its row behind with an empty value;
    // libraryTokensLeaveTheLibraryFile() expects the local store to hold no row.
    QCOMPARE(settingsRows(library),
        QStringList({ u"QuilleryWeb/oauth2AccessToken="_s, u"QuilleryWeb/oauth2RefreshToken="_s }));

    // A later token is not overwritten by a second look at the database.
    session.setAccessToken(u"newer"_s);
    // Setting the same store runs the look at the database again; it finds empty rows, which must
    // not replace the token in use.
    session.setDataStore(&store);
    QCOMPARE(session.accessToken(), u"newer"_s);
}

void TestInDatabaseOAuth2Session::clearTextTokensStayWhenTheSecretStoreRefusesThem()
{
    SchemaDatabase library(DataStoreSchema::schemaFiles());
    insertSetting(library, Settings::QuilleryWeb_OAuth2AccessToken, accessToken);
    SettingsTableStore store(library.database(), u"library-1"_s);
    // A plain file where the secret file's folder should be: nothing can be written.
    const QString blocker = m_secretsDir->filePath(u"blocker"_s);
    QVERIFY(TestUtils::writeFile(blocker, QByteArray("x")));
    SecretStore refusing(
        u"QuilleryTest"_s, blocker + u"/secrets.json"_s, SecretStore::Backend::File);
    InDatabaseOAuth2Session session(nullptr, &refusing);

    session.setDataStore(&store);
    QVERIFY(settle(refusing));
    store.sync();

    // The whole token is still there. Emptied before the secret store accepted it, it would be
    // lost in both places.
    QCOMPARE(
        settingsRows(library), QStringList({ u"QuilleryWeb/oauth2AccessToken="_s + accessToken }));
}

// The library's own store: a token an older version left in its Settings table reaches the
// secret store, and the table and the file hold it no more.
void TestInDatabaseOAuth2Session::libraryTokensLeaveTheLibraryFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"lib.sqlite"_s);
    // Opened and closed at once, to create the library file with its tables.
    openLibraryStore(dir).reset();
    {
        // As an older version wrote it.
        SqliteDatabase library;
        QVERIFY(library.open(file, SqliteDatabase::ReadWrite));
        SqlQuery query(&library);
        QVERIFY(query.prepare(u"INSERT INTO Settings (key, value) VALUES (:key, :value)"_s));
        query.bindValue(":key", Settings::keyName(Settings::QuilleryWeb_OAuth2AccessToken));
        query.bindValue(":value", accessToken);
        QVERIFY(query.exec());
    }
    // Shows that the search does find a token stored this way, so that not finding it at the end
    // means something. It relies on the connection being closed, which brings a write-ahead log
    // into the main file.
    QVERIFY(TestUtils::readFile(file).contains(accessToken.toUtf8()));
    {
        auto store = openLibraryStore(dir);
        InDatabaseOAuth2Session session(nullptr, m_secrets.get());
        session.setDataStore(store.get());
        QVERIFY(settle(*m_secrets));
        QCOMPARE(session.accessToken(), accessToken);
        QCOMPARE(
            queryCell(store.get(), u"SELECT count(*) FROM Settings WHERE key LIKE '%oauth2%'"_s),
            QVariant(qint64(0)));
        session.setDataStore(nullptr);
    }
    // Deleting a row can leave its bytes in a free part of the page, so the file itself is
    // searched as well, once the store is closed.
    QVERIFY(!TestUtils::readFile(file).contains(accessToken.toUtf8()));
}

// Signing out clears the tokens through the library's store: the library's own tokens go.
void TestInDatabaseOAuth2Session::signingOutForgetsTheLibrarysTokens()
{
    QTemporaryDir dir;
    auto store = openLibraryStore(dir);
    InDatabaseOAuth2Session session; // the application's secret store, as the store's
    session.setDataStore(store.get());
    session.setAccessToken(accessToken);
    session.setRefreshToken(refreshToken);

    // Written to the store and not through the session, which sees the tokens gone because both
    // use the same secret store.
    store->writeSetting(Settings::QuilleryWeb_OAuth2AccessToken, QString());
    store->writeSetting(Settings::QuilleryWeb_OAuth2RefreshToken, QString());
    QCOMPARE(session.accessToken(), QString());
    QCOMPARE(session.refreshToken(), QString());
    session.setDataStore(nullptr);
}

void TestInDatabaseOAuth2Session::withoutStoreTokensAreEmptyAndWritesDropped()
{
    InDatabaseOAuth2Session session(nullptr, m_secrets.get());
    session.setAccessToken(accessToken);
    session.setRefreshToken(refreshToken);
    QCOMPARE(session.accessToken(), QString());
    QCOMPARE(session.refreshToken(), QString());
    // Not even an empty secret file was made: without a library there is no key to file a token
    // under.
    QVERIFY(!QFile::exists(m_secrets->filePath()));
}

void TestInDatabaseOAuth2Session::tokensFollowTheStore()
{
    FakeDataStore first(u"library-1"_s);
    FakeDataStore second(u"library-2"_s);
    InDatabaseOAuth2Session session(nullptr, m_secrets.get());

    session.setDataStore(&first);
    session.setAccessToken(accessToken);
    session.setDataStore(&second);
    QCOMPARE(session.accessToken(), QString());
    session.setAccessToken(u"second"_s);
    // Back at the first key, the token set before is found again; the second library's token
    // neither replaced nor hid it.
    session.setDataStore(&first);
    QCOMPARE(session.accessToken(), accessToken);
    session.setDataStore(nullptr);
    QCOMPARE(session.accessToken(), QString());
}

void TestInDatabaseOAuth2Session::nothingWaitsForASlowKeyring()
{
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
    // The refresh token is already in the keyring and the access token still in the database, so
    // one run covers both a plain read and a move.
    keyring->setEntry(u"library-1/QuilleryWeb/oauth2RefreshToken"_s, refreshToken);
    SecretStore secrets(u"QuilleryTest"_s, m_secretsDir->filePath(u"keyring.json"_s),
        SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    SchemaDatabase library(DataStoreSchema::schemaFiles());
    insertSetting(library, Settings::QuilleryWeb_OAuth2AccessToken, accessToken);
    SettingsTableStore store(library.database(), u"library-1"_s);
    InDatabaseOAuth2Session session(nullptr, &secrets);
    QSignalSpy changed(&session, &OAuth2Session::tokensChanged);

    // The tokens read empty until the keyring answers; the clear-text one stays in the
    // database until the keyring holds it.
    session.setDataStore(&store);
    QCOMPARE(session.refreshToken(), QString());
    // The keyring is asked in the background: wait until a request is being held before checking
    // what the session does meanwhile.
    QTRY_COMPARE(keyring->held(), 1);
    store.sync();
    QCOMPARE(
        settingsRows(library), QStringList({ u"QuilleryWeb/oauth2AccessToken="_s + accessToken }));
    QVERIFY(changed.isEmpty());

    // The mode changes before the held request is released, so requests that follow it are
    // answered too; the other way round one could be held again.
    keyring->setMode(FakeKeyring::Mode::Answer);
    keyring->answerHeld();
    QVERIFY(settle(secrets));
    store.sync();
    QCOMPARE(settingsRows(library), QStringList({ u"QuilleryWeb/oauth2AccessToken="_s }));
    QCOMPARE(keyring->entry(u"library-1/QuilleryWeb/oauth2AccessToken"_s), accessToken);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(session.accessToken(), accessToken);
    QCOMPARE(session.refreshToken(), refreshToken);
}

QTEST_GUILESS_MAIN(TestInDatabaseOAuth2Session)
#include "tst_InDatabaseOAuth2Session.moc"
