#pragma once

#include <functional>

class LocalDataStore;
class QObject;

// The steps that sign the user out or in again and run start-up once more without ending the
// process. Start-up itself sits above the windows: the start-up manager hands in how to run it.
class ResetApplication
{
public:
    struct Startup
    {
        // Shows the sign-in wizard; once it is accepted the window is deleted and a new one made.
        std::function<void(QObject *mainWindow)> signInAndReplace;
        // Runs start-up from the beginning with sign-in forced.
        std::function<void()> restartWithSignIn;
    };
    static void setStartup(Startup startup);

    // Sets the databases of the data directory aside, deletes the search indexes and clears the
    // global settings; false when a step failed (the rest still ran).
    static bool reset();
    // Forgets the stored e-mail and password hash and, with a store, its web service tokens.
    static void deleteCredentialsFromSettings(LocalDataStore *store);
    // The current window stays usable until the sign-in is accepted.
    static void signInAndRestart(QObject *mainWindow);
    static void signOutAndRestart(QObject *mainWindow, LocalDataStore *store);
    // reset(), then the credentials are forgotten and start-up runs again with sign-in forced.
    static void resetAndRestart(QObject *mainWindow);

private:
    static void restart(QObject *mainWindow);
};
