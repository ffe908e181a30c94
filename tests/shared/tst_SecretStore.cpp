#include <shared/SecretStore.h>

#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Set by the CTest entry that runs this test inside a private session with its own keyring.
bool keyringSession()
{
    return qEnvironmentVariableIsSet("QUILLERY_TEST_KEYRING");
}

constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;
} // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileIsReadableOnlyByUser();
    void fallsBackToFileWithoutKeyring();
    void keyringKeepsSecretsOutOfTheFile_data();
    void keyringKeepsSecretsOutOfTheFile();
    void unansweredKeyringFallsBackToFile();

private:
    QTemporaryDir m_dir;
};

void TestSecretStore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Outside the keyring session no test may reach the user's own keyring.
    if (!keyringSession())
        qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(m_dir.filePath(u"no-bus"_s)));
}

void TestSecretStore::fileIsReadableOnlyByUser()
{
    const QString path = m_dir.filePath(u"file/secrets.json"_s);
    {
        SecretStore store(u"tst_SecretStore"_s, path, SecretStore::Backend::File);
        QVERIFY(store.setValue(u"QuilleryWeb/passwordHash"_s, u"hash"_s));
        QVERIFY(store.setValue(u"QuilleryWeb/proxyPassword"_s, QString()));
    }
    QCOMPARE(QFile::permissions(path) & (userOnly | groupOrOther), userOnly);

    SecretStore reopened(u"tst_SecretStore"_s, path, SecretStore::Backend::File);
    QCOMPARE(reopened.value(u"QuilleryWeb/passwordHash"_s), std::optional<QString>(u"hash"_s));
    QCOMPARE(reopened.value(u"QuilleryWeb/proxyPassword"_s), std::optional<QString>(u""_s));
    QCOMPARE(reopened.value(u"QuilleryWeb/oauth2AccessToken"_s), std::nullopt);
    QVERIFY(reopened.remove(u"QuilleryWeb/passwordHash"_s));
    SecretStore third(u"tst_SecretStore"_s, path, SecretStore::Backend::File);
    QCOMPARE(third.value(u"QuilleryWeb/passwordHash"_s), std::nullopt);

    // An unreadable file is kept rather than overwritten: it may hold other secrets.
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{not json");
    broken.close();
    SecretStore onBroken(u"tst_SecretStore"_s, path, SecretStore::Backend::File);
    QVERIFY(!onBroken.setValue(u"QuilleryWeb/passwordHash"_s, u"hash"_s));
    QVERIFY(!onBroken.value(u"QuilleryWeb/passwordHash"_s));
}

void TestSecretStore::fallsBackToFileWithoutKeyring()
{
    if (keyringSession())
        QSKIP("a keyring answers in this run");
    const QString path = m_dir.filePath(u"fallback/secrets.json"_s);
    SecretStore store(u"tst_SecretStore"_s, path);
    QVERIFY(store.setValue(u"QuilleryWeb/oauth2RefreshToken"_s, u"refresh"_s));
    QVERIFY(!store.usesKeyring());
    QCOMPARE(QFile::permissions(path) & (userOnly | groupOrOther), userOnly);
    SecretStore reopened(u"tst_SecretStore"_s, path, SecretStore::Backend::File);
    QCOMPARE(
        reopened.value(u"QuilleryWeb/oauth2RefreshToken"_s), std::optional<QString>(u"refresh"_s));
}

void TestSecretStore::keyringKeepsSecretsOutOfTheFile_data()
{
    QTest::addColumn<SecretStore::Backend>("backend");
    QTest::newRow("keyring only") << SecretStore::Backend::Keyring;
    QTest::newRow("automatic") << SecretStore::Backend::Automatic;
}

void TestSecretStore::keyringKeepsSecretsOutOfTheFile()
{
    if (!keyringSession())
        QSKIP("needs the private keyring session (see with-keyring.sh)");
    QFETCH(SecretStore::Backend, backend);
    const QString service = u"tst_SecretStore-%1"_s.arg(int(backend));
    const QString path = m_dir.filePath(u"keyring-%1.json"_s.arg(int(backend)));
    const QString name = u"QuilleryWeb/oauth2AccessToken"_s;
    {
        SecretStore store(service, path, backend);
        QVERIFY(store.setValue(name, u"access"_s));
        QVERIFY(store.usesKeyring());
    }
    QVERIFY(!QFile::exists(path));

    QProcess lookup;
    lookup.start(u"secret-tool"_s, { u"lookup"_s, u"server"_s, service, u"user"_s, name });
    QVERIFY(lookup.waitForFinished());
    QCOMPARE(lookup.readAllStandardOutput().trimmed(), QByteArray("access"));

    SecretStore reopened(service, path, backend);
    QCOMPARE(reopened.value(name), std::optional<QString>(u"access"_s));
    QVERIFY(reopened.remove(name));
    SecretStore third(service, path, backend);
    QCOMPARE(third.value(name), std::nullopt);
}

void TestSecretStore::unansweredKeyringFallsBackToFile()
{
    if (keyringSession())
        QSKIP("a keyring answers in this run");
    // A bus that accepts the connection and never answers; runs last, as the stuck request
    // holds up every later keyring request of this process.
    QLocalServer silentBus;
    QVERIFY(silentBus.listen(m_dir.filePath(u"silent-bus"_s)));
    qputenv(
        "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(silentBus.fullServerName()));

    const QString path = m_dir.filePath(u"silent/secrets.json"_s);
    SecretStore store(u"tst_SecretStore"_s, path);
    store.setKeyringTimeout(300);
    QVERIFY(store.setValue(u"QuilleryWeb/passwordHash"_s, u"hash"_s));
    QVERIFY(!store.usesKeyring());
    QCOMPARE(store.value(u"QuilleryWeb/passwordHash"_s), std::optional<QString>(u"hash"_s));
    QVERIFY(QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_SecretStore.moc"
