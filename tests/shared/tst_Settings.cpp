/*
 * Checks how Settings finds the value of a key and when it emits settingChanged. A value set for
 * the session hides the stored one, a stored one hides the default, and some defaults are worked
 * out from other keys or from folders on disk. Most tests put raw values straight into an
 * in-memory store, act through Settings, then look at the store, the value read back and the
 * signals. Secrets take another path, through SecretStore to a file or a keyring, and must not
 * show up in the ordinary store.
 */
#include <common/FakeKeyring.h>
#include <common/MapSettingStore.h>
#include <common/TestUtils.h>
#include <shared/CachedSetting.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SecretStore.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Qt Test runs init() and cleanup() around each row of a _data table, so every row starts with new
// Settings and SecretStore objects and an empty map store.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaults_data();
    void defaults();
    void storedValuesAreConverted_data();
    void storedValuesAreConverted();
    void sessionValueShadowsStore();
    void changeComparesLikeStoredText_data();
    void changeComparesLikeStoredText();
    void valuesEqual_data();
    void valuesEqual();
    void deprecatedKeyIsRefused();
    void removeSignalsOnlyCustomisedKeys_data();
    void removeSignalsOnlyCustomisedKeys();
    void clearDropsSessionValuesAndStore();
    void cachedValueFollowsEveryWrite_data();
    void cachedValueFollowsEveryWrite();
    void migration_data();
    void migration();
    void organiserDefaults();
    void storedValueLeavesDefaultAlone_data();
    void storedValueLeavesDefaultAlone();
    void secretsStayOutOfTheSettingsFile_data();
    void secretsStayOutOfTheSettingsFile();
    void secretsDoNotWaitForTheKeyring_data();
    void secretsDoNotWaitForTheKeyring();

private:
    // Lives as long as the test object, because HOME points into it for the whole run.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SecretStore> m_secrets;
    MapSettingStore m_store;
    // Is given plain pointers to m_store and m_secrets, so it is declared after them and destroyed
    // before them.
    std::unique_ptr<Settings> m_settings;
};

void TestSettings::initTestCase()
{
    // Sends the writable standard locations to a test area, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    // The default organiser folder lies in the Documents folder, which working it out creates.
    qputenv("HOME", m_home.path().toUtf8());
}

void TestSettings::init()
{
    // The folder comes first because the secrets file lies in it; a new one for each row keeps
    // secrets from carrying over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_secrets = std::make_unique<SecretStore>(
        u"tst_Settings"_s, m_dir->filePath(u"secrets"_s), SecretStore::Backend::File);
    // The map store is a plain member that outlives the row, so it is emptied by hand instead of
    // being rebuilt.
    m_store.values.clear();
    m_settings = std::make_unique<Settings>(&m_store);
    m_settings->setSecretStore(m_secrets.get());
}

void TestSettings::cleanup()
{
    // The store writes its file on its own thread: it goes before the folder it writes into.
    m_settings.reset();
    m_secrets.reset();
    m_dir.reset();
}

void TestSettings::defaults_data()
{
    QTest::addColumn<Settings::Key>("key");
    // The type of the variant is part of what is expected: 0u is not the int 0, and an empty text
    // is not an invalid QVariant.
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("http server port") << Settings::General_HttpServerPort << QVariant(50002);
    QTest::newRow("recently added days") << Settings::General_RecentlyAddedDays << QVariant(14);
    QTest::newRow("selected view") << Settings::View_SelectedView << QVariant(u"TableView"_s);
    QTest::newRow("typed key without default reads empty of its type")
        << Settings::Feature_PaperFinder << QVariant(false);
    QTest::newRow("untyped key without default reads invalid")
        << Settings::BibtexSync_Enabled << QVariant();
    QTest::newRow("unsigned default")
        << Settings::General_LastAutomaticStylesUpdate << QVariant(0u);
    QTest::newRow("token reads empty text")
        << Settings::QuilleryWeb_OAuth2AccessToken << QVariant(u""_s);
    QTest::newRow("password hash absent") << Settings::QuilleryWeb_PasswordHash << QVariant();
    QTest::newRow("server endpoint")
        << Settings::QuilleryWeb_Server << QVariant(u"www.quillery.org"_s);
    QTest::newRow("platform key") << Settings::Feature_UsePlatformNetworkLib << QVariant(false);
    QTest::newRow("obsolete key has no default")
        << Settings::QuilleryWeb_PublicationsSyncPolicy << QVariant();
}

void TestSettings::defaults()
{
    QFETCH(Settings::Key, key);
    QFETCH(QVariant, expected);
    const QVariant value = m_settings->value(key);
    // QVariant compares numbers of different types by value, so an int 0 would pass for 0u; the
    // type needs its own check.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    QVERIFY(!m_settings->isCustomized(key));
}

void TestSettings::storedValuesAreConverted_data()
{
    QTest::addColumn<Settings::Key>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("warns");
    QTest::newRow("bool from text")
        << Settings::General_FirstRun << QVariant(u"false"_s) << QVariant(false) << false;
    QTest::newRow("unsigned from text")
        << Settings::General_LastAutomaticStylesUpdate << QVariant(u"1700000000"_s)
        << QVariant(1700000000u) << false;
    QTest::newRow("url from text")
        << Settings::QuilleryWeb_CslEditorUrl << QVariant(u"http://example.org/x"_s)
        << QVariant(QUrl(u"http://example.org/x"_s)) << false;
    // Text that is no number gives an int 0 and a warning, not the raw text.
    QTest::newRow("non-numeric int reads 0")
        << Settings::Debug_EnrichmentPollLimit << QVariant(u"often"_s) << QVariant(0) << true;
    // The default of this key is the int 50002, yet a stored text comes back as text, so a reader
    // must convert the value itself.
    QTest::newRow("untyped stays as stored")
        << Settings::General_HttpServerPort << QVariant(u"50010"_s) << QVariant(u"50010"_s)
        << false;
}

void TestSettings::storedValuesAreConverted()
{
    QFETCH(Settings::Key, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    QFETCH(bool, warns);
    // Put in behind the back of Settings, so that the read alone has to do the conversion.
    m_store.values.insert(Settings::keyName(key), stored);
    // The expected warning must be announced before the read that causes it. The row also fails if
    // the warning does not come.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"Unable to convert setting %1 to type %2"_s.arg(int(key)).arg(
                Settings::type(key))));
    const QVariant value = m_settings->value(key);
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void TestSettings::sessionValueShadowsStore()
{
    const Settings::Key key = Settings::General_FirstRun;
    m_store.values.insert(u"firstRun"_s, true);
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);

    // The session write changes what is read and signals it, but the store keeps true.
    m_settings->setValue(key, false, Settings::SessionOnly);
    QCOMPARE(m_settings->value(key), QVariant(false));
    QCOMPARE(m_settings->storageMode(key), Settings::SessionOnly);
    QCOMPARE(m_store.values.value(u"firstRun"_s), QVariant(true));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1), QVariant(false));

    // Writing the value already in force signals nothing, so the count stays at 1.
    m_settings->setValue(key, false, Settings::SessionOnly);
    QCOMPARE(changed.count(), 1);

    // A persistent write goes to the store but does not end the session value.
    m_settings->setValue(key, u"true"_s, Settings::Persistent);
    QCOMPARE(m_store.values.value(u"firstRun"_s), QVariant(u"true"_s));
    QCOMPARE(m_settings->value(key), QVariant(false));
    QCOMPARE(m_settings->storageMode(key), Settings::SessionOnly);
    // The second signal comes although value() gives false before and after the write, so a signal
    // is no proof that the value in force has changed.
    QCOMPARE(changed.count(), 2);

    // One remove() ends the session value and deletes the stored entry too.
    m_settings->remove(key);
    QCOMPARE(m_settings->storageMode(key), Settings::Persistent);
    QVERIFY(!m_store.values.contains(u"firstRun"_s));
}

void TestSettings::changeComparesLikeStoredText_data()
{
    QTest::addColumn<Settings::Key>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<bool>("signals");
    QTest::addColumn<bool>("customised");
    // Text and bool count as the same value here: a store that keeps text, such as an INI file,
    // hands back "true" for a stored true.
    QTest::newRow("stored text true, write true")
        << Settings::Toolbar_LargeIcons << QVariant(u"true"_s) << QVariant(true) << false << false;
    // 50002 is also the default, so the stored text "50002" does not count as customised.
    QTest::newRow("stored text port, write number")
        << Settings::General_HttpServerPort << QVariant(u"50002"_s) << QVariant(50002) << false
        << false;
    QTest::newRow("stored text false, write true")
        << Settings::Toolbar_ShowText << QVariant(u"false"_s) << QVariant(true) << true << true;
    QTest::newRow("typed bool, write text")
        << Settings::Feature_QuicksharePane << QVariant(u"true"_s) << QVariant(u"true"_s) << false
        << true;
}

void TestSettings::changeComparesLikeStoredText()
{
    QFETCH(Settings::Key, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, newValue);
    QFETCH(bool, signals);
    QFETCH(bool, customised);
    m_store.values.insert(Settings::keyName(key), stored);
    // Asked before the write, which replaces the stored value: in the row that goes from "false"
    // to true the answer could differ afterwards.
    QCOMPARE(m_settings->isCustomized(key), customised);
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);
    m_settings->setValue(key, newValue);
    QCOMPARE(changed.count(), signals ? 1 : 0);
    // The store takes the new value even when nothing is signalled: in the first row the text
    // "true" gives way to the bool true.
    QCOMPARE(m_store.values.value(Settings::keyName(key)), newValue);
}

void TestSettings::valuesEqual_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");
    // This row and the next swap the types of the two sides, so that the result cannot depend on
    // which side is the text.
    QTest::newRow("bool and text") << QVariant(true) << QVariant(u"true"_s) << true;
    QTest::newRow("text and bool") << QVariant(u"false"_s) << QVariant(false) << true;
    QTest::newRow("int and double") << QVariant(3) << QVariant(3.0) << true;
    // QVariant("x").toInt() gives 0, so a comparison that ignored the failed conversion would call
    // these two equal.
    QTest::newRow("int and unconvertible text") << QVariant(0) << QVariant(u"x"_s) << false;
    QTest::newRow("both invalid") << QVariant() << QVariant() << true;
    // Unset and empty are different values, whichever comes first.
    QTest::newRow("invalid and empty text") << QVariant() << QVariant(u""_s) << false;
    QTest::newRow("empty text and invalid") << QVariant(u""_s) << QVariant() << false;
}

void TestSettings::valuesEqual()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(Settings::valuesEqual(a, b), equal);
}

void TestSettings::deprecatedKeyIsRefused()
{
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);
    // Refused in both modes: the store stays empty, the read stays invalid, which a session value
    // would change, and no listener is told.
    m_settings->setValue(Settings::QuilleryWeb_LibraryDownloadPolicy, 1);
    m_settings->setValue(Settings::QuilleryWeb_LibraryDownloadPolicy, 1, Settings::SessionOnly);
    QVERIFY(m_store.values.isEmpty());
    QCOMPARE(m_settings->value(Settings::QuilleryWeb_LibraryDownloadPolicy), QVariant());
    QCOMPARE(changed.count(), 0);

    // Obsolete keys past the deprecated range are written, under the empty name.
    m_settings->setValue(Settings::QuilleryWeb_PublicationsSyncPolicy, 1);
    QCOMPARE(m_store.values.value(QString()), QVariant(1));
}

void TestSettings::removeSignalsOnlyCustomisedKeys_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("signals");
    // The stored text equals the default, so removing it changes nothing for a reader and no
    // signal is due.
    QTest::newRow("default stored") << QVariant(u"TableView"_s) << 0;
    QTest::newRow("customised") << QVariant(u"ListView"_s) << 1;
}

void TestSettings::removeSignalsOnlyCustomisedKeys()
{
    QFETCH(QVariant, stored);
    QFETCH(int, signals);
    m_store.values.insert(u"view/selectedView"_s, stored);
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);
    m_settings->remove(Settings::View_SelectedView);
    QVERIFY(m_store.values.isEmpty());
    QCOMPARE(changed.count(), signals);
    // The signal carries the value now in force: going from "ListView" back to the default, it
    // reports "TableView".
    if (signals)
        QCOMPARE(changed.first().at(1), QVariant(u"TableView"_s));
}

void TestSettings::clearDropsSessionValuesAndStore()
{
    // One value goes into each of the three places that clear() has to empty: the store, the
    // session values and the secret store.
    m_store.values.insert(u"view/selectedView"_s, u"ListView"_s);
    m_settings->setValue(Settings::General_FirstRun, false, Settings::SessionOnly);
    m_secrets->setValue(u"QuilleryWeb/passwordHash"_s, u"hash"_s);
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);
    m_settings->clear();
    QVERIFY(m_store.values.isEmpty());
    QCOMPARE(m_settings->storageMode(Settings::General_FirstRun), Settings::Persistent);
    QCOMPARE(m_settings->value(Settings::QuilleryWeb_PasswordHash), QVariant());
    // clear() is silent even though values changed, so code that keeps a copy of a value cannot
    // rely on the signal here.
    QCOMPARE(changed.count(), 0);
}

void TestSettings::cachedValueFollowsEveryWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QVariant>("expected");
    // The text "400" is written but the int 400 expected, so the cached value must be converted
    // just as value() converts it.
    QTest::newRow("stored as text") << u"store"_s << QVariant(400);
    QTest::newRow("for this run") << u"session"_s << QVariant(400);
    QTest::newRow("removed") << u"remove"_s << QVariant(0);
    // Clearing tells no listener: the cache must not wait for a signal.
    QTest::newRow("cleared") << u"clear"_s << QVariant(0);
}

void TestSettings::cachedValueFollowsEveryWrite()
{
    QFETCH(QString, write);
    QFETCH(QVariant, expected);
    const Settings::Key key = Settings::Debug_NetworkResponseDelay;
    m_settings->setValue(key, 250);
    const CachedSetting cached(m_settings.get(), key);
    // This read fills the cache with 250. Without it the read after the write would be the first
    // one and could not show a stale value.
    QCOMPARE(cached.value(), QVariant(250));
    if (write == u"store"_s)
        m_settings->setValue(key, u"400"_s);
    else if (write == u"session"_s)
        m_settings->setValue(key, 400, Settings::SessionOnly);
    else if (write == u"remove"_s)
        m_settings->remove(key);
    else
        m_settings->clear();
    QCOMPARE(cached.value(), expected);
    // Whatever the row expects, the cache must agree with a direct read.
    QCOMPARE(cached.value(), m_settings->value(key));
}

void TestSettings::migration_data()
{
    QTest::addColumn<QString>("lastRunVersion");
    QTest::addColumn<bool>("removed");
    // Versions compare number by number, so 1.0.5 is older than 1.10 and the key is dropped.
    QTest::newRow("older than 1.10") << u"1.0.5"_s << true;
    QTest::newRow("1.10.0") << u"1.10.0"_s << false;
    // With no earlier version known, nothing is removed.
    QTest::newRow("empty") << QString() << false;
    // 1.2.0 is older than 1.10 too, but it equals the running version set in the test, so there is
    // nothing to migrate.
    QTest::newRow("current, even if old") << u"1.2.0"_s << false;
}

void TestSettings::migration()
{
    QFETCH(QString, lastRunVersion);
    QFETCH(bool, removed);
    // Application-wide, and still set for the tests that run after this one.
    QCoreApplication::setApplicationVersion(u"1.2.0"_s);
    m_store.values.insert(u"Features/usePlatformNetworkLib"_s, true);
    QSignalSpy changed(m_settings.get(), &Settings::settingChanged);
    m_settings->migrateFromVersion(lastRunVersion);
    QCOMPARE(!m_store.values.contains(u"Features/usePlatformNetworkLib"_s), removed);
    // The stored true differs from the default false, so its removal is a change that listeners
    // hear of once.
    QCOMPARE(changed.count(), removed ? 1 : 0);
}

void TestSettings::organiserDefaults()
{
    // With nothing stored the organiser is off, although its location already has a computed
    // default.
    QCOMPARE(m_settings->value(Settings::Organiser_Enabled), QVariant(false));
    const QString computed = m_settings->value(Settings::Organiser_OrganiserLocation).toString();
    QVERIFY2(computed.endsWith(u"/Quillery Desktop"_s), qPrintable(computed));
    QVERIFY(!computed.contains(u"//"_s));

    // A stored location is enough to switch the default of Organiser_Enabled to true. In the same
    // way a stored file name format below turns on renaming, while subfolders stay off.
    m_store.values.insert(u"Organiser/OrganiserLocation"_s, u"/papers"_s);
    QCOMPARE(m_settings->value(Settings::Organiser_Enabled), QVariant(true));
    QCOMPARE(m_settings->value(Settings::Organiser_RenameEnabled), QVariant(false));
    m_store.values.insert(u"Organiser/OrganiseFilesFormat"_s, u"%y"_s);
    QCOMPARE(m_settings->value(Settings::Organiser_RenameEnabled), QVariant(true));
    QCOMPARE(m_settings->value(Settings::Organiser_SubFoldersEnabled), QVariant(false));

    // The stored location must go, or it would hide the portable default read next.
    m_store.values.clear();
    Locations::setPortableMode(true);
    const QString portable = m_settings->value(Settings::Organiser_OrganiserLocation).toString();
    // Portable mode is global, so it is switched off before the comparison: a failing QCOMPARE
    // returns at once and would leave it on for later tests.
    Locations::setPortableMode(false);
    QCOMPARE(portable, QCoreApplication::applicationDirPath() + u"/organizedFiles"_s);
}

void TestSettings::storedValueLeavesDefaultAlone_data()
{
    QTest::addColumn<Settings::Key>("key");
    // The part of the default after the Documents path; an empty text means the Documents folder
    // itself.
    QTest::addColumn<QString>("defaultInDocuments");
    QTest::newRow("organiser folder")
        << Settings::Organiser_OrganiserLocation << u"/Quillery Desktop"_s;
    QTest::newRow("BibTeX sync path") << Settings::BibtexSync_Path << QString();
    QTest::newRow("last documents folder") << Settings::General_LastDocumentsLocation << QString();
}

void TestSettings::storedValueLeavesDefaultAlone()
{
    QFETCH(Settings::Key, key);
    QFETCH(QString, defaultInDocuments);
    // Reading any key first registers them all.
    m_settings->value(Settings::General_FirstRun);
    const QString documents = Locations::storageLocation(QStandardPaths::DocumentsLocation);
    // Keep this check ahead of the recursive removal below: if the platform does not derive
    // Documents from HOME, that call would delete the user's real documents.
    if (!documents.startsWith(m_home.path()))
        QSKIP("The Documents folder is not inside the test's home folder");
    // Removed only after the keys are registered, so if the folder comes back before the check
    // below, the read of the stored value brought it back.
    QVERIFY(QDir(documents).removeRecursively());

    m_store.values.insert(Settings::keyName(key), u"/papers"_s);
    QCOMPARE(m_settings->value(key), QVariant(u"/papers"_s));
    // Working out the default creates the folder, so its absence shows that a stored value is
    // returned without touching the default.
    QVERIFY(!QFileInfo::exists(documents));

    m_store.values.clear();
    // cleanPath() evens out a trailing or doubled slash, which may differ between the two sides
    // without naming another folder.
    QCOMPARE(QDir::cleanPath(m_settings->value(key).toString()),
        QDir::cleanPath(documents + defaultInDocuments));
    // The same read with an empty store does create the folder, which shows that the earlier check
    // could have failed.
    QVERIFY(QFileInfo::exists(documents));
}

void TestSettings::secretsStayOutOfTheSettingsFile_data()
{
    QTest::addColumn<Settings::Key>("key");
    QTest::newRow("password hash") << Settings::QuilleryWeb_PasswordHash;
    QTest::newRow("access token") << Settings::QuilleryWeb_OAuth2AccessToken;
    QTest::newRow("refresh token") << Settings::QuilleryWeb_OAuth2RefreshToken;
    QTest::newRow("proxy password") << Settings::QuilleryWeb_ProxyPassword;
}

void TestSettings::secretsStayOutOfTheSettingsFile()
{
    QFETCH(Settings::Key, key);
    // A real settings file is needed here, as the map store has none to search. It outlives the
    // row, so it is cleared at the start and at the end.
    GlobalSettingStore fileStore;
    fileStore.clear();
    Settings settings(&fileStore);
    settings.setSecretStore(m_secrets.get());
    // The key number makes the secret differ in each row, so text left by another row cannot pass
    // for it.
    const QString secret = u"s3cret-%1"_s.arg(int(key));

    settings.setValue(key, secret);
    // An ordinary value written beside the secret. Finding it in the file proves that the right
    // file was read after the write; otherwise the missing secret would prove nothing.
    settings.setValue(Settings::QuilleryWeb_UserEmail, u"user@example.org"_s);
    // Writes the settings to disk before the file is read as raw bytes.
    fileStore.sync();
    QCOMPARE(settings.value(key), QVariant(secret));
    const QByteArray file = TestUtils::readFile(fileStore.settings()->fileName());
    QVERIFY(file.contains("user@example.org"));
    QVERIFY(!file.contains(secret.toUtf8()));
    // Not even an entry under the name of the key may be left in the ordinary store.
    QVERIFY(!fileStore.value(Settings::keyName(key), QVariant()).isValid());

    // A fresh registry over the same stores reads it back.
    QVERIFY(m_secrets->waitForPendingWork(QDeadlineTimer(10000)));
    // Opens the same file a second time, which works only once the first store has finished its
    // pending write.
    SecretStore reopened(u"tst_Settings"_s, m_secrets->filePath(), SecretStore::Backend::File);
    Settings again(&fileStore);
    again.setSecretStore(&reopened);
    QCOMPARE(again.value(key), QVariant(secret));

    settings.remove(key);
    // Compared with defaultValue() because the defaults differ: the password hash reads invalid,
    // the access token an empty text.
    QCOMPARE(settings.value(key), settings.defaultValue(key));
    fileStore.clear();
}

void TestSettings::secretsDoNotWaitForTheKeyring_data()
{
    QTest::addColumn<QVariant>("inKeyring");
    QTest::addColumn<int>("signals");
    QTest::newRow("token in the keyring") << QVariant(u"token-5e1a"_s) << 1;
    QTest::newRow("no token") << QVariant() << 0;
}

void TestSettings::secretsDoNotWaitForTheKeyring()
{
    QFETCH(QVariant, inKeyring);
    QFETCH(int, signals);
    const Settings::Key key = Settings::QuilleryWeb_OAuth2AccessToken;
    // Shared by the test and the FakeKeyring that the SecretStore takes over, so the test can
    // still steer it. In Hold mode requests wait until answerHeld().
    auto keyring = std::make_shared<FakeKeyring::Control>(FakeKeyring::Mode::Hold);
    if (inKeyring.isValid())
        keyring->setEntry(Settings::keyName(key), inKeyring.toString());
    SecretStore secrets(u"tst_Settings"_s, m_dir->filePath(u"keyring-secrets"_s),
        SecretStore::Backend::Automatic, std::make_unique<FakeKeyring>(keyring));
    // Declared after secrets, so it is destroyed first and does not outlive the store it points
    // to.
    Settings settings(&m_store);
    settings.setSecretStore(&secrets);
    // The spy must exist before the first read, since that read sets off the request to the
    // keyring.
    QSignalSpy changed(&settings, &Settings::settingChanged);

    // The default while the keyring has not answered; the value follows with settingChanged.
    QCOMPARE(settings.value(key), QVariant(u""_s));
    // Polled, because the request may reach the keyring after value() has returned.
    QTRY_COMPARE(keyring->held(), 1);
    keyring->answerHeld();
    QVERIFY(secrets.waitForPendingWork(QDeadlineTimer(10000)));
    // The wait covers the work of the store only. This delivers the events posted to this thread,
    // which has no running event loop, so that the signals can be counted.
    QCoreApplication::sendPostedEvents();
    // Without a token the value stays at the default already handed out, so no signal is due.
    QCOMPARE(changed.count(), signals);
    if (signals) {
        QCOMPARE(changed.first().at(0).value<Settings::Key>(), key);
        QCOMPARE(changed.first().at(1), inKeyring);
    }
    const QVariant expected = inKeyring.isValid() ? inKeyring : QVariant(u""_s);
    QCOMPARE(settings.value(key), expected);

    // A write is readable at once, before the keyring took it.
    settings.setValue(key, u"newer"_s);
    QCOMPARE(settings.value(key), QVariant(u"newer"_s));
    // The write is held as the read was, so the value just read back cannot have come from the
    // keyring.
    QTRY_COMPARE(keyring->held(), 1);
    QVERIFY(secrets.usesKeyring());
    keyring->answerHeld();
    QVERIFY(secrets.waitForPendingWork(QDeadlineTimer(10000)));
    // Once answered, the keyring holds the new token instead of the old one, and the ordinary
    // store has seen neither.
    QCOMPARE(keyring->entry(Settings::keyName(key)), std::optional<QString>(u"newer"_s));
    QVERIFY(m_store.values.isEmpty());
}

// Runs with a QCoreApplication and no GUI, so no display is needed; applicationDirPath() and the
// posted events rely on that application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"
