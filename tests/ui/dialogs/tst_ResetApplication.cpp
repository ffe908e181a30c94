/*
 * Checks that signing out, signing in and resetting hand over to the right start-up callback and
 * leave the expected settings, files and windows behind. Each test installs its own callbacks with
 * setStartup, calls one ResetApplication function and inspects the outcome. The callbacks are
 * shared by the whole process and refer to locals of the test, so each test ends by installing
 * empty ones.
 */
#include <ui/dialogs/ResetApplication.h>

#include <data/store/LocalDataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestResetApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signOutForgetsCredentialsAndStartsAgain();
    void signInKeepsTheWindowUntilStartUpReplacesIt();
    void resetSetsTheLibraryAsideAndStartsAgain();
};

void TestResetApplication::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestResetApplication::signOutForgetsCredentialsAndStartsAgain()
{
    // Declared before the store, so the folder is removed only after the store is destroyed.
    QTemporaryDir dir;
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(dir.path(), u"online"_s);
    QVERIFY(opened.wait(60000));
    // Credentials live in two places: the tokens in the library's store, the e-mail and password
    // hash in the global settings. Signing out has to clear both.
    store.writeSetting(Settings::QuilleryWeb_OAuth2AccessToken, u"access"_s);
    store.writeSetting(Settings::QuilleryWeb_OAuth2RefreshToken, u"refresh"_s);
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_UserEmail, u"ada@example.org"_s);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, u"5baa61e4"_s);

    int restarts = 0;
    // Starts as true, so the check for false below passes only if the callback ran and found
    // quitting switched off at that moment.
    bool quitWhileRestarting = true;
    ResetApplication::Startup startup;
    startup.restartWithSignIn = [&] {
        ++restarts;
        quitWhileRestarting = QApplication::quitOnLastWindowClosed();
    };
    ResetApplication::setStartup(startup);
    QApplication::setQuitOnLastWindowClosed(true);
    // On the heap because the sign-out deletes it; the QPointer turns null when that happens.
    QPointer<QWidget> window = new QWidget; // deleted by the sign-out
    window->show();

    ResetApplication::signOutAndRestart(window, &store);

    QVERIFY(store.readSetting(Settings::QuilleryWeb_OAuth2AccessToken).toString().isEmpty());
    QVERIFY(store.readSetting(Settings::QuilleryWeb_OAuth2RefreshToken).toString().isEmpty());
    QVERIFY(settings->value(Settings::QuilleryWeb_UserEmail).toString().isEmpty());
    QVERIFY(settings->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty());
    QCOMPARE(restarts, 1);
    // The process survives the moment without windows, and quits as before afterwards.
    QVERIFY(!quitWhileRestarting);
    QVERIFY(QApplication::quitOnLastWindowClosed());
    // The window may be deleted later from the event loop, so this keeps processing events until
    // the pointer is null.
    QTRY_VERIFY(window.isNull());
    ResetApplication::setStartup({});
}

void TestResetApplication::signInKeepsTheWindowUntilStartUpReplacesIt()
{
    QList<QObject *> signIns;
    ResetApplication::Startup startup;
    startup.signInAndReplace = [&signIns](QObject *window) { signIns << window; };
    ResetApplication::setStartup(startup);
    // On the stack, unlike in the other tests: signing in must leave the window to the callback
    // and not delete it.
    QWidget window;
    ResetApplication::signInAndRestart(&window);
    // Comparing the whole list checks both that the callback ran exactly once and that it got this
    // window.
    QCOMPARE(signIns, QList<QObject *> { &window });
    QCoreApplication::processEvents();
    ResetApplication::setStartup({});
}

void TestResetApplication::resetSetsTheLibraryAsideAndStartsAgain()
{
    QTemporaryDir data;
    // resetAndRestart is given no store, so the library is found through this setting.
    Settings::global()->store()->setValue(u"dataDirectory"_s, data.path());
    {
        QFile library(data.filePath(u"online.sqlite"_s));
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write("library");
    }
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_UserEmail, u"ada@example.org"_s);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, u"5baa61e4"_s);
    int restarts = 0;
    ResetApplication::Startup startup;
    startup.restartWithSignIn = [&] { ++restarts; };
    ResetApplication::setStartup(startup);
    QPointer<QWidget> window = new QWidget; // deleted by the reset
    window->show();

    ResetApplication::resetAndRestart(window);

    // The library is kept under a new name: online.sqlite is gone and online.sqlite.backup is
    // there instead.
    QVERIFY(!QFileInfo::exists(data.filePath(u"online.sqlite"_s)));
    QVERIFY(QFileInfo::exists(data.filePath(u"online.sqlite.backup"_s)));
    QVERIFY(settings->value(Settings::QuilleryWeb_UserEmail).toString().isEmpty());
    QVERIFY(settings->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty());
    QCOMPARE(restarts, 1);
    // Quitting with the last window must be switched on again once the restart is over.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QTRY_VERIFY(window.isNull());
    ResetApplication::setStartup({});
}

QTEST_MAIN(TestResetApplication)

#include "tst_ResetApplication.moc"
