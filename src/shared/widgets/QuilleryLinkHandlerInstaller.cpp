/*
 * Registers and removes the link handler by running a shell script that lies beside the launcher,
 * and judges whether it is registered by reading the desktop entry in the user's applications
 * directory. Only the Linux branches do real work; the others answer with a fixed result, on
 * Windows after a warning. Installing, removing and the background variant all end in
 * runLinuxInstaller(), which turns the script's exit code into the bool that callers get.
 */
#include "QuilleryLinkHandlerInstaller.h"

#include "QuilleryApplication.h"

#include <quillery/FileSystemUtils.h>
#include <shared/Platform.h>
#include <shared/logging.h>

#include <QDir>
#include <QProcess>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

const QString desktopEntryName = u"quillerydesktop.desktop"_s;
const QString versionKey = u"X-Quillery-Version="_s;
const QString installerScriptName = u"install-quillery-link-handler.sh"_s;

bool runLinuxInstaller(const QString &script, const QStringList &arguments)
{
    // Blocks until the script ends. A script that cannot be started or crashes gives a negative
    // code, so the one test against 0 covers these cases too.
    const int exitCode = QProcess::execute(script, arguments);
    if (exitCode != 0) {
        qCWarning(lcShared).noquote()
            << "Failed to run quillery:// link handler installer" << u"\"%1\""_s.arg(script);
        return false;
    }
    return true;
}

} // namespace

QStringList QuilleryLinkHandlerInstaller::supportedExtensions()
{
    return { u".pdf"_s };
}

QString QuilleryLinkHandlerInstaller::linuxPathToApplications()
{
    // Unset and empty both arrive as an empty string. With /data the result is
    // /data/applications/, while a relative value such as data falls back to the home directory.
    QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // XDG directories ignore a relative value.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return dataHome + u"/applications/"_s;
}

bool QuilleryLinkHandlerInstaller::isHandlerInstalled()
{
    switch (Platform::operatingSystem()) {
    case Platform::Linux: {
        const QString entry
            = FileSystemUtils::readTextFile(linuxPathToApplications() + desktopEntryName);
        const QStringList lines = entry.split(u'\n');
        for (const QString &line : lines) {
            // The key must begin the line. X-Quillery-Version=3 counts as installed; a value of 0
            // or one that is no number does not, and the search goes on with the next line.
            if (!line.startsWith(versionKey))
                continue;
            bool ok = false;
            const int version = line.mid(versionKey.size()).toInt(&ok);
            if (ok && version > 0)
                return true;
        }
        return false;
    }
    case Platform::Windows:
        Platform::warnNotImplemented(
            "static bool QuilleryLinkHandlerInstaller::isHandlerInstalled()");
        return false;
    default:
        return true;
    }
}

bool QuilleryLinkHandlerInstaller::installLinuxHandler(const QStringList &arguments)
{
    return runLinuxInstaller(
        QuilleryApplication::launcherDirPath() + u'/' + installerScriptName, arguments);
}

bool QuilleryLinkHandlerInstaller::installHandler()
{
    switch (Platform::operatingSystem()) {
    case Platform::Linux:
        return installLinuxHandler({ QuilleryApplication::launcherFilePath() });
    case Platform::Windows:
        Platform::warnNotImplemented("static bool QuilleryLinkHandlerInstaller::installHandler()");
        return false;
    default:
        return false;
    }
}

QFuture<bool> QuilleryLinkHandlerInstaller::installHandlerInBackground()
{
    if (Platform::operatingSystem() != Platform::Linux)
        return QtFuture::makeReadyFuture(installHandler());
    // The launcher's paths are the application object's, read here on its thread.
    const QString script = QuilleryApplication::launcherDirPath() + u'/' + installerScriptName;
    const QString launcher = QuilleryApplication::launcherFilePath();
    // The lambda holds its own copies of both strings, so the worker never calls the application
    // object.
    return QtConcurrent::run([script, launcher] { return runLinuxInstaller(script, { launcher }); });
}

bool QuilleryLinkHandlerInstaller::removeHandler()
{
    switch (Platform::operatingSystem()) {
    case Platform::Linux:
        return installLinuxHandler({ u"-u"_s });
    case Platform::Windows:
        Platform::warnNotImplemented("static bool QuilleryLinkHandlerInstaller::removeHandler()");
        return false;
    default:
        return !isHandlerInstalled();
    }
}
