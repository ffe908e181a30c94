#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands work to the desktop: opens URLs with the desktop's programs and reveals files in
// the file browser. Programs started here get the desktop's library path, never ours.
class DesktopServices
{
public:
    // Opens http, https and mailto URLs with the desktop's handler. Any other scheme may come
    // from outside content (a note, a PDF, a web page) and could run a program: it is refused
    // and logged, and false returned. GUI thread.
    static bool openUrl(const QUrl &url);
    // As above; where the desktop can tell, notOpened is called later, on this thread and while
    // context lives, when no program took the link (no browser on the computer).
    static bool openUrl(
        const QUrl &url, QObject *context, std::function<void(const QUrl &url)> notOpened);
    // Opens a URL of any scheme: for URLs the user has confirmed, or local files the program
    // itself keeps. GUI thread.
    static bool openConfirmedUrl(const QUrl &url);
    static bool isSafeToOpen(const QUrl &url);

    // Shows the file selected in the file browser; returns at once and reports nothing.
    static void selectInFileBrowser(const QString &path);
    // Blocks the calling thread (a pool thread) while the helper programs run.
    static void linuxSelectInFileBrowser(const QString &path);
    // Runs "dbus-send" and returns its exit status, negative when it could not run.
    static int runDBusCommand(const QString &service, const QString &objectPath,
        const QString &method, const QStringList &arguments);
};

// Puts the desktop's library path (LD_LIBRARY_PATH_ORIGINAL) in force in this process while
// it lives, for toolkit calls that start programs with our own environment. Guards are
// serialised by one process-wide lock (hold one only briefly, on the GUI thread); a guard
// nested in another on the same thread changes nothing. Programs that we start ourselves get
// childEnvironment() instead and leave the process alone.
class ScopedLibraryPathReset final
{
public:
    ScopedLibraryPathReset();
    ~ScopedLibraryPathReset();
    ScopedLibraryPathReset(const ScopedLibraryPathReset &) = delete;
    ScopedLibraryPathReset &operator=(const ScopedLibraryPathReset &) = delete;

    // This process's environment with the desktop's library path in force.
    static QProcessEnvironment childEnvironment();
};
