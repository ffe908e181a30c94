#pragma once

#include <QFuture>
#include <QStringList>

// Registers the program with the desktop as the handler of quillery:// links and PDF files,
// tells whether that registration is in place, and removes it. On Linux the registration is
// a desktop entry written by the installer script beside the launcher. GUI thread; blocks
// while the script runs, but for installHandlerInBackground().
class QuilleryLinkHandlerInstaller
{
public:
    static QStringList supportedExtensions();
    // $XDG_DATA_HOME/applications/, by default ~/.local/share/applications/; ends in "/".
    static QString linuxPathToApplications();

    static bool isHandlerInstalled();
    static bool installHandler();
    // installHandler() on a worker: the registration runs its script and the desktop's tools,
    // which the caller need not wait for. The future's result is installHandler()'s.
    static QFuture<bool> installHandlerInBackground();
    static bool removeHandler();
    // True when the script ran and exited with 0. The arguments reach it as they are,
    // never through a shell.
    static bool installLinuxHandler(const QStringList &arguments);
};
