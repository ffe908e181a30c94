/*
 * Checks that ApplicationOAuth2::session() chooses its session by how the password hash is kept: a
 * session-only value gives the in-memory session, a removed value the in-database one. The choice
 * follows the setting from call to call, while repeated calls under one setting return the same
 * object. The bus address is redirected in initTestCase(), before the first session is asked for.
 */
#include <data/store/ApplicationOAuth2.h>
#include <data/store/InDatabaseOAuth2Session.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestApplicationOAuth2 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sessionFollowsHowThePasswordHashIsKept();

private:
    QTemporaryDir m_dir;
};

void TestApplicationOAuth2::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No test reaches the user's own keyring.
    qputenv(
        "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_dir.filePath(u"no-bus"_s)));
}

void TestApplicationOAuth2::sessionFollowsHowThePasswordHashIsKept()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"hash"_s, Settings::SessionOnly);
    OAuth2Session *forThisRun = ApplicationOAuth2::session();
    QVERIFY(qobject_cast<InMemoryOAuth2Session *>(forThisRun));
    QCOMPARE(ApplicationOAuth2::session(), forThisRun);
    forThisRun->setAccessToken(u"A"_s);

    // Only the setting changes here; forThisRun stays usable and is read again at the end, to show
    // that switching sessions moves no token.
    Settings::global()->remove(Settings::QuilleryWeb_PasswordHash);
    OAuth2Session *kept = ApplicationOAuth2::session();
    auto *inDatabase = qobject_cast<InDatabaseOAuth2Session *>(kept);
    QVERIFY(inDatabase);
    QCOMPARE(ApplicationOAuth2::session(), kept);
    // Without a library it holds nothing, and the run's token stayed where it was.
    QVERIFY(!inDatabase->dataStore());
    QVERIFY(kept->accessToken().isEmpty());
    QCOMPARE(forThisRun->accessToken(), u"A"_s);
}

QTEST_MAIN(TestApplicationOAuth2)
#include "tst_ApplicationOAuth2.moc"
