#include "DesktopServices.h"

#include "AppleScript.h"
#include "DebugLog.h"
#include "DesktopLinkOpener.h"
#include "Platform.h"

#include <quillery/StringUtils.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRecursiveMutex>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

const char libraryPath[] = "LD_LIBRARY_PATH";
const char originalLibraryPath[] = "LD_LIBRARY_PATH_ORIGINAL";
const char ownLibraryPath[] = "LD_LIBRARY_PATH_QUILLERY";

// Recursive, and only the outermost guard of a thread acts: a URL handler may open a URL
// again while a guard is in force.
QRecursiveMutex &guardMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}
int guardDepth = 0; // guarded by guardMutex()
// Changing the process's environment races with every other thread that reads it (the PDF
// engine's font set-up reads it while pages render) and can crash the process: the guard
// changes it only when there is a desktop's path to put in force.
bool switchingPath = false; // guarded by guardMutex()

} // namespace

bool DesktopServices::isSafeToOpen(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s);
}

bool DesktopServices::openUrl(const QUrl &url)
{
    if (!isSafeToOpen(url)) {
        LOG_STANDARD << "refused to open a URL of the scheme" << url.scheme()
                     << "without confirmation";
        return false;
    }
    return openConfirmedUrl(url);
}

bool DesktopServices::openUrl(
    const QUrl &url, QObject *context, std::function<void(const QUrl &url)> notOpened)
{
    DesktopLinkOpener::setPendingReport(context, std::move(notOpened));
    const bool opened = openUrl(url);
    DesktopLinkOpener::setPendingReport(nullptr, {});
    return opened;
}

bool DesktopServices::openConfirmedUrl(const QUrl &url)
{
    ScopedLibraryPathReset reset;
    return QDesktopServices::openUrl(url);
}

void DesktopServices::selectInFileBrowser(const QString &path)
{
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        QProcess::startDetached(
            u"explorer"_s, { u"/n,"_s, u"/select,"_s, QDir::toNativeSeparators(path) });
        break;
    case Platform::Mac: {
        QString escaped;
        for (QChar c : path)
            StringUtils::escapeQuotes(c, &escaped);
        AppleScript::executeDetached(
            u"tell application \"Finder\"\nset targetFile to POSIX file "
            "\"%1\"\nreveal targetFile\nactivate\nend tell\n"_s.arg(escaped));
        break;
    }
    default:
        QThreadPool::globalInstance()->start([path] { linuxSelectInFileBrowser(path); });
        break;
    }
}

void DesktopServices::linuxSelectInFileBrowser(const QString &path)
{
    // The file manager takes a comma-separated array, so a comma must stay inside its item.
    QString url = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    url.replace(u","_s, u"%2C"_s);
    const int status = runDBusCommand(u"org.freedesktop.FileManager1"_s,
        u"/org/freedesktop/FileManager1"_s, u"org.freedesktop.FileManager1.ShowItems"_s,
        { u"array:string:%1"_s.arg(url), u"string:QuilleryDesktop"_s });
    if (status == 0)
        return;

    if (Platform::linuxDesktopEnvironment() == Platform::Kde4) {
        // Detached: the file browser stays open long after this pool thread should be free.
        QProcess dolphin;
        dolphin.setProgram(u"dolphin"_s);
        dolphin.setArguments({ u"--select"_s, path });
        dolphin.setProcessEnvironment(ScopedLibraryPathReset::childEnvironment());
        if (!dolphin.startDetached())
            LOG_STANDARD << "cannot start dolphin";
        return;
    }

    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [folder] { DesktopServices::openConfirmedUrl(folder); },
            Qt::QueuedConnection);
    }
}

int DesktopServices::runDBusCommand(const QString &service, const QString &objectPath,
    const QString &method, const QStringList &arguments)
{
    QStringList commandArguments { u"--print-reply"_s, u"--dest=%1"_s.arg(service), objectPath,
        method };
    commandArguments += arguments;
    QProcess process;
    process.setProcessEnvironment(ScopedLibraryPathReset::childEnvironment());
    process.start(u"dbus-send"_s, commandArguments);
    if (!process.waitForStarted())
        return -2;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ScopedLibraryPathReset::ScopedLibraryPathReset()
{
    guardMutex().lock();
    if (guardDepth++ > 0)
        return;
    switchingPath = qEnvironmentVariableIsSet(originalLibraryPath);
    if (!switchingPath)
        return;
    // An unset path is kept as an empty one when the desktop's replaces it: the destructor
    // must not leave the desktop's path in force.
    qputenv(ownLibraryPath, qgetenv(libraryPath));
    qputenv(libraryPath, qgetenv(originalLibraryPath));
}

ScopedLibraryPathReset::~ScopedLibraryPathReset()
{
    if (--guardDepth > 0) {
        guardMutex().unlock();
        return;
    }
    if (switchingPath) {
        if (qEnvironmentVariableIsSet(ownLibraryPath))
            qputenv(libraryPath, qgetenv(ownLibraryPath));
        qputenv(ownLibraryPath, QByteArray());
    }
    guardMutex().unlock();
}

QProcessEnvironment ScopedLibraryPathReset::childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString original = QString::fromLatin1(originalLibraryPath);
    if (environment.contains(original))
        environment.insert(QString::fromLatin1(libraryPath), environment.value(original));
    return environment;
}
