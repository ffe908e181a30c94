/*
 * Clears stored credentials or the data directory and then starts the application's start-up again
 * inside the running process. Signing out and resetting both end in restart(), which closes the
 * windows and calls the function given to setStartup(); signing in hands the window to the other
 * function instead. Those functions are shared by the whole process and have to be set first,
 * otherwise only a log line is written.
 */
#include "ResetApplication.h"

#include <data/maintenance/DataRescue.h>
#include <data/store/LocalDataStore.h>

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QApplication>
#include <QObject>
#include <QString>

namespace {

// Created on first use, with both functions empty until setStartup() is called.
ResetApplication::Startup &startup()
{
    static ResetApplication::Startup instance;
    return instance;
}

} // namespace

// Replaces both functions at once. The parameter hides the accessor of the same name, hence the
// leading "::" in the body.
void ResetApplication::setStartup(Startup startup)
{
    ::startup() = std::move(startup);
}

bool ResetApplication::reset()
{
    LOG_STANDARD << "resetting the data directory" << Locations::dataLocation();
    DataRescue rescue(Locations::dataLocation());
    const bool done = rescue.reset();
    if (!done)
        LOG_STANDARD << "the reset left part of the data directory as it was";
    return done;
}

// The tokens are overwritten with empty strings. Without a store only the global settings are
// cleared.
void ResetApplication::deleteCredentialsFromSettings(LocalDataStore *store)
{
    Account::deleteCredentialsFromSettings(Settings::global());
    if (store) {
        store->writeSetting(Settings::QuilleryWeb_OAuth2AccessToken, QString());
        store->writeSetting(Settings::QuilleryWeb_OAuth2RefreshToken, QString());
    }
}

void ResetApplication::signInAndRestart(QObject *mainWindow)
{
    LOG_STANDARD << "sign-in with restart";
    if (startup().signInAndReplace)
        startup().signInAndReplace(mainWindow);
    else
        LOG_STANDARD << "no start-up to run again";
}

void ResetApplication::signOutAndRestart(QObject *mainWindow, LocalDataStore *store)
{
    LOG_STANDARD << "sign-out with restart";
    // Has to come before restart(), which runs start-up within the call: it must not find the old
    // credentials.
    deleteCredentialsFromSettings(store);
    restart(mainWindow);
}

void ResetApplication::resetAndRestart(QObject *mainWindow)
{
    LOG_STANDARD << "reset with restart";
    // The result is in the log; start-up runs again in either case, over what is left.
    (void)reset();
    // The library's own settings were set aside with its database.
    Account::deleteCredentialsFromSettings(Settings::global());
    restart(mainWindow);
}

void ResetApplication::restart(QObject *mainWindow)
{
    // Deleted only once control is back in the event loop, so a slot of the window may be what
    // called this.
    if (mainWindow)
        mainWindow->deleteLater();
    // The process keeps running while its windows change.
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    // Otherwise closing the last window would make Qt quit the application before start-up runs
    // again.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::closeAllWindows();
    if (startup().restartWithSignIn)
        startup().restartWithSignIn();
    else
        LOG_STANDARD << "no start-up to run again";
    // Puts back the value found above, which need not have been true.
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}
