/*
 * Checks that an OAuth session keeps its access and refresh tokens apart and leaves no trace of
 * them in the settings or the secret file. The stores are set up before the session is used and
 * looked at after its last change.
 */
#include <common/MapSettingStore.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/SecretStore.h>
#include <shared/SettingStore.h>

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestInMemoryOAuth2Session : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokensAreIndependentAndKeptInMemory();
};

void TestInMemoryOAuth2Session::tokensAreIndependentAndKeptInMemory()
{
    QTemporaryDir dir;
    MapSettingStore store;
    // The File backend inside a temporary directory makes any stored secret visible as a file,
    // which the last check looks for.
    SecretStore secrets(
        u"tst_InMemoryOAuth2Session"_s, dir.filePath(u"secrets"_s), SecretStore::Backend::File);
    Settings settings(&store);
    settings.setSecretStore(&secrets);

    InMemoryOAuth2Session session;
    QCOMPARE(session.accessToken(), QString());
    QCOMPARE(session.refreshToken(), QString());
    session.setAccessToken(u"access"_s);
    QCOMPARE(session.refreshToken(), QString());
    session.setRefreshToken(u"refresh"_s);
    QCOMPARE(session.accessToken(), u"access"_s);
    // Clearing one token must leave the other in place.
    session.setAccessToken(QString());
    QCOMPARE(session.accessToken(), QString());
    QCOMPARE(session.refreshToken(), u"refresh"_s);

    QVERIFY(store.values.isEmpty());
    QCOMPARE(settings.value(Settings::QuilleryWeb_OAuth2RefreshToken), QVariant(u""_s));
    QVERIFY(!QFile::exists(secrets.filePath()));
}

QTEST_GUILESS_MAIN(TestInMemoryOAuth2Session)
#include "tst_InMemoryOAuth2Session.moc"
