#include "StartupManager.h"

#include <ui/dialogs/DebugDialog.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/startup/CommandLineOptions.h>
#include <ui/startup/CrashRecoveryDialog.h>
#include <ui/startup/ResetDialog.h>
#include <ui/startup/SingleInstanceLock.h>
#include <ui/startup/SplashScreen.h>

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <data/maintenance/BackupTask.h>
#include <data/maintenance/DataRescue.h>
#include <httpServer/HttpServerController.h>
#include <openapi/OpenApiEventsProxy.h>

#include <shared/BreakpadCrashHandler.h>
#include <shared/CodeLocation.h>
#include <shared/CrashHandler.h>
#include <shared/DebugLog.h>
#include <shared/DesktopLinkOpener.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/widgets/QuilleryApplication.h>
#include <shared/widgets/UiUtilities.h>
#include <webSeam/WebModule.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGestureRecognizer>
#include <QSettings>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QThreadPool>
#include <QTranslator>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Options that only print or uninstall need no window: without a display they still work.
bool hasWindowSystem()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

bool hasWindowlessOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--show-csl-mappings"
            || argument == "--uninstall" || argument == "--uninstall-old-plugins")
            return true;
    }
    return false;
}

void allowWindowlessOptions(int argc, char *argv[])
{
    if (!hasWindowSystem() && hasWindowlessOption(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The toolkit reads "--platform" as it reads "-platform": as the name of its window-system
// plug-in, and ends the program when it has none of that name. "--platform" is the program's own
// option, the styling of another operating system: the toolkit is not given it.
struct ToolkitArguments
{
    int argc = 0;
    std::vector<char *> argv;
    // Each "--platform" with the value after it, as given.
    QStringList platformOptions;
};

ToolkitArguments withoutPlatformOption(int argc, char *argv[])
{
    ToolkitArguments result;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--platform") == 0) {
            result.platformOptions << QString::fromLocal8Bit(argv[i]);
            if (i + 1 < argc)
                result.platformOptions << QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        result.argv.push_back(argv[i]);
    }
    result.argc = int(result.argv.size());
    result.argv.push_back(nullptr);
    return result;
}

void linuxForceUseOnlyQuilleryPlugins()
{
    const QString path = qEnvironmentVariable("QUILLERY_BUNDLED_QT_PLUGIN_PATH");
    if (!path.isEmpty())
        QCoreApplication::setLibraryPaths({ path });
}

// The macOS system font of some releases has no name the toolkit knows.
void fixOsxMavericksUiFont()
{
#ifdef Q_OS_MACOS
    QFont::insertSubstitution(u".Lucida Grande UI"_s, u"Lucida Grande"_s);
#endif
}

// An older macOS edition left its settings in a preference file of its own; the first run takes
// them over.
void migrateOsXSettings()
{
#ifdef Q_OS_MACOS
    QSettings settings;
    if (!settings.value(u"firstRun"_s, true).toBool())
        return;
    QSettings old(QDir::homePath() + u"/Library/Preferences/org.quillery.QuilleryDesktop.plist"_s,
        QSettings::NativeFormat);
    if (!old.value(u"firstRun"_s, false).toBool()) {
        const QStringList keys = old.allKeys();
        for (const QString &key : keys)
            settings.setValue(key, old.value(key));
    }
    settings.sync();
#endif
}

// Two-finger pans on touch pads would otherwise scroll every view twice.
void disableGesturesOnWindows()
{
#ifdef Q_OS_WIN
    QGestureRecognizer::unregisterRecognizer(Qt::PanGesture);
#endif
}

void setupTranslator(QCoreApplication *application)
{
    const QString locale = QLocale::system().name();
    auto *qt = new QTranslator(application);
    if (qt->load(u"qt_"_s + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    auto *own = new QTranslator(application);
    if (own->load(u"quillery."_s + locale, QCoreApplication::applicationDirPath()))
        QCoreApplication::installTranslator(own);
}

FileDebugLog *applicationFileLog()
{
    return dynamic_cast<FileDebugLog *>(applicationDebugLog());
}

void setupLogging()
{
    if (FileDebugLog *log = applicationFileLog())
        log->setLogFilePath(Locations::logFilePath());
    applicationDebugLog()->setLogLevel(
        Settings::global()->value(Settings::General_VerboseLogging).toBool() ? DebugLog::Verbose
                                                                              : DebugLog::Standard);
}

// A second start with nothing but a link, or nothing at all, hands over before it connects to
// the window system or loads anything a window needs: a click on a link waits for just that.
// Options, and a failed hand-over (whose message needs a window), take the ordinary road; no
// result means there was nothing to hand over.
std::optional<SingleInstanceLock::HandOver> handOverEarly(int argc, char *argv[])
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-'))
        return std::nullopt;
    SingleInstanceLock lock;
    if (lock.tryLock() || !lock.problem().isEmpty())
        return std::nullopt;
    QCoreApplication application(argc, argv);
    QuilleryApplication::setApplicationIdentity();
    setupLogging();
    const SingleInstanceLock::HandOver result
        = lock.handOverToExistingInstance(CommandLineOptions::linkFromArgument(
            QCoreApplication::arguments().value(1), QDir::currentPath()));
    // The running instance ended while it was asked: this start runs in its place.
    if (result == SingleInstanceLock::HandOver::NotResponding && lock.tryLock())
        return std::nullopt;
    return result;
}

bool checkDataLocationAvailability()
{
    const QString location = Locations::dataLocation();
    if (QDir(location).exists())
        return true;
    const QString text = QObject::tr("The data directory is set to '%1', but it could not be created.")
                             .arg(location);
    if (UiUtilities::canShowDialogs())
        QMessageBox::critical(nullptr, QObject::tr("Configuration Error"), text, QMessageBox::Ok);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
    return false;
}

// Runs what the command line asked to reset, now that this is the only instance.
void runResets(const CommandLineOptions &options)
{
    if (options.resetRequests().testFlag(CommandLineOptions::ResetRequest::ResetWithoutWarning)) {
        std::fputs("Resetting without warning.\n", stdout);
        if (!DataRescue(Locations::dataLocation()).reset())
            std::fputs("Some of the library could not be reset; the log has the details.\n", stderr);
    }
    if (options.resetRequests().testFlag(CommandLineOptions::ResetRequest::Reset))
        ResetDialog::create(ResetDialog::Reset, nullptr)->exec();
}

// The window writes that the first run is over when it closes. A run that ended without closing
// it has been, though: the next start must not bring back the first run's guide and tips.
void endFirstRunAfterUncleanExit(const CrashHandler &crashHandler)
{
    if (crashHandler.lastRunExitedCleanly()
        || !Settings::global()->value(Settings::General_FirstRun).toBool())
        return;
    LOG_STANDARD << "the first run ended without closing its window: the first run is over";
    Settings::global()->setValue(Settings::General_FirstRun, false);
}

// Returns the links that second starts handed over while the dialog was open: they wait for the
// window.
QStringList runCrashRecovery(
    const CrashHandler &crashHandler, CrashRecoveryDialog::RecoveryActions actions)
{
    QStringList handedOver;
    if (!crashHandler.lastRunExitedCleanly()
        && crashHandler.lastRunApplicationVersion() == QCoreApplication::applicationVersion()) {
        LOG_STANDARD << "offering crash recovery";
        CrashRecoveryDialog dialog(nullptr, &crashHandler);
        // Gone with the dialog, before the window's own server takes the port.
        HttpServerController server(&dialog, nullptr);
        QObject::connect(&server, &HttpServerController::handleLink, &dialog,
            [&handedOver](const QString &link) { handedOver.append(link); });
        QObject::connect(&server, &HttpServerController::activateRequested, &dialog, [&dialog] {
            dialog.raise();
            dialog.activateWindow();
        });
        if (dialog.exec() == QDialog::Accepted)
            actions |= dialog.recoveryActions();
    }
    DataRescue rescue(Locations::dataLocation());
    if (actions.testFlag(CrashRecoveryDialog::RepairDatabase))
        Settings::global()->setValue(Settings::General_RepairDatabase, true, Settings::SessionOnly);
    if (actions.testFlag(CrashRecoveryDialog::ResetWatchedFolders)
        && !rescue.resetFolderMonitoring(false))
        LOG_STANDARD << "could not turn watched folders off";
    if (actions.testFlag(CrashRecoveryDialog::ResetZoteroImport))
        DataRescue::resetZoteroImport();
    if (actions.testFlag(CrashRecoveryDialog::RecreateSearchIndex) && !rescue.resetMetadataIndex())
        LOG_STANDARD << "could not remove the metadata index";
    return handedOver;
}

// SIGTERM (the session ending, a service manager) and SIGINT close the windows like the user
// would, so pending library writes are saved and the run counts as ended cleanly.
int s_signalPipe[2] = { -1, -1 };

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
}

void closeOnTerminationSignals(QObject *context)
{
    if (::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte;
        while (::read(s_signalPipe[0], &byte, 1) > 0) { }
        LOG_STANDARD << "asked to end: closing the windows";
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The font configuration is read at the first text laid out, the splash screen's: 6-8 ms of the
// window's thread. It is read on a thread of its own instead, while the application object, the
// lock, the settings and the crash handler are made, and waited for before the first window. The
// toolkit's font library, loaded with the toolkit, is found by name: where there is none, nothing
// is read ahead. A read begun meanwhile elsewhere (a message box) is safe: the library keeps
// whichever configuration is done first.
class FontConfigurationReader
{
public:
    FontConfigurationReader()
    {
        using Init = int (*)();
        if (const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit")))
            m_thread = std::thread([init] { init(); });
    }
    ~FontConfigurationReader()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;

private:
    std::thread m_thread;
};

void setupThreading()
{
    if (QThreadPool::globalInstance()->maxThreadCount() < 2)
        QThreadPool::globalInstance()->setMaxThreadCount(2);
}

// Deleting the web engine's shared timer, when one exists, runs its pending garbage collection
// before the process ends.
void forcePendingWebKitGarbageCollection()
{
    QObject *found = nullptr;
    const QList<QObject *> all = qApp->findChildren<QObject *>();
    for (QObject *object : all) {
        if (QByteArray(typeid(*object).name()).contains("SharedTimerQt"))
            found = object;
    }
    delete found;
}

// Web pages must go before the web profile, which goes with the application object: a view
// that nobody owns any more (a closed pop-up, say) is deleted here.
void deleteRemainingWebViews()
{
    if (WebModule *module = WebModule::loadedInstance())
        module->releaseEngine();
}

// The citation registry lives in a static and would go after the application object, its
// engine's page with it: after the profile, where the web engine writes into freed memory. Pages
// handed to deleteLater() while the window closed would never be deleted at all.
void deleteRemainingWebPages()
{
    CslStyles::deleteInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CslEngine::releaseKeptPages();
    deleteRemainingWebViews();
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer startupTimer;
    startupTimer.start();
    // The debug console shows the toolkit's messages of the whole run, opened when it may.
    DebugDialog::captureMessages();
    linuxForceUseOnlyQuilleryPlugins();
    const std::optional<SingleInstanceLock::HandOver> earlyHandOver = handOverEarly(argc, argv);
    if (earlyHandOver == SingleInstanceLock::HandOver::Done)
        return 1;
    // Without a window system the ordinary road could not even start; the failure goes to the
    // error output instead of a message box.
    if (earlyHandOver && !hasWindowSystem()) {
        SingleInstanceLock::showHandOverFailure(*earlyHandOver);
        return 1;
    }
    // An option that only prints lays no text out.
    std::optional<FontConfigurationReader> fontConfiguration;
    if (!hasWindowlessOption(argc, argv))
        fontConfiguration.emplace();
    fixOsxMavericksUiFont();
    allowWindowlessOptions(argc, argv);
    StartupManager::prepareWebEngine();

    // Outlives the application object, whose end takes the web engine down: a crash there
    // leaves a dump too.
    std::optional<BreakpadCrashHandler> miniDumps;
    ToolkitArguments toolkitArguments = withoutPlatformOption(argc, argv);
    QuilleryApplication application(toolkitArguments.argc, toolkitArguments.argv.data());
    const QString startDirectory = QDir::currentPath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    setupTranslator(&application);
    QApplication::setQuitOnLastWindowClosed(true);
    migrateOsXSettings();

    QStringList arguments = QCoreApplication::arguments();
    // Right after the program: after a "--" they would be taken as the link.
    for (qsizetype i = 0; i < toolkitArguments.platformOptions.size(); ++i)
        arguments.insert(1 + i, toolkitArguments.platformOptions.at(i));
    CommandLineOptions options;
    options.setStartDirectory(startDirectory);
    if (options.handleOptions(arguments))
        return options.exitStatus();

    setupLogging();
    for (const QString &warning : options.warnings())
        LOG_STANDARD << warning;

    SingleInstanceLock lock;
    if (!lock.tryLock()) {
        if (!lock.problem().isEmpty()) {
            // Not a file of ours: a hand-over to whoever holds it would only report a missing
            // instance.
            lock.showProblemMessage();
            return 1;
        }
        // The running instance has its library open: a repair or reset asked for here would
        // not happen, and the user would not know.
        if (options.resetRequests() != CommandLineOptions::ResetRequests()
            || options.recoveryActions() != CrashRecoveryDialog::RecoveryActions()) {
            const QString text = QObject::tr("Quillery is already running. Quit it before "
                                             "repairing or resetting its data; nothing was "
                                             "changed.");
            LOG_STANDARD << text;
            std::fprintf(stderr, "%s\n", qPrintable(text));
            return 1;
        }
        // The link still goes over; what the options would have set up does not.
        if (!options.startOptions().isEmpty()) {
            const QString text = QObject::tr("Quillery is already running and keeps its own "
                                             "settings: %1 only apply when Quillery starts. "
                                             "Quit it and start it again with them.")
                                     .arg(options.startOptions().join(u", "_s));
            LOG_STANDARD << text;
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        // An early hand-over that failed is not tried again: a silent instance would make the
        // user wait twice.
        const SingleInstanceLock::HandOver result
            = earlyHandOver ? *earlyHandOver : lock.handOverToExistingInstance(options.links());
        // The running instance ended while it was asked: this start runs in its place, with
        // its links.
        if (result != SingleInstanceLock::HandOver::NotResponding || !lock.tryLock()) {
            SingleInstanceLock::showHandOverFailure(result);
            return 1;
        }
        LOG_STANDARD << "the running instance ended during the hand-over: this start runs";
    }
    StartupManager::prepareWindowGraphics();
    // Before anything opens the library: a restore stopped while it swapped the databases
    // would otherwise leave some of them restored and the others not.
    if (QDir(Locations::dataLocation()).exists()
        && !BackupTask(Locations::dataLocation()).finishInterruptedRestore())
        LOG_STANDARD << "a stopped restore could not be finished";
    runResets(options);

    miniDumps.emplace(BreakpadCrashHandler::defaultMiniDumpLocation());
    CrashHandler crashHandler(Settings::global()->store(), QString(),
        QCoreApplication::applicationVersion());
    crashHandler.notifyStartup();
    application.setLastRunVersion(crashHandler.lastRunApplicationVersion());
    Settings::global()->migrateFromVersion(crashHandler.lastRunApplicationVersion());

    if (!checkDataLocationAvailability()) {
        // A configuration error is not a crash: the next start offers no recovery for it.
        crashHandler.notifyShutdown();
        return -1;
    }
    // Connections trust the system's certificate authorities and no others.
    if (options.logToStandardError())
        if (FileDebugLog *log = applicationFileLog())
            log->setLogFilePath(u"stderr"_s);
    QCoreApplication::processEvents();
    endFirstRunAfterUncleanExit(crashHandler);
    const QStringList handedOver = runCrashRecovery(crashHandler, options.recoveryActions());
    setupThreading();
    // Usage events go to the web service through its JSON API.
    OpenApiEventsProxy::install();
    // Links given to the desktop report when no program opens them.
    DesktopLinkOpener::install();
    StartupManager::reportLinksNoProgramOpens();
    disableGesturesOnWindows();

    closeOnTerminationSignals(&application);
    // Thousands of style files: read once the window shows the library, whose reading would
    // share the processors with theirs.
    CslStyles::readInBackground(CslStyles::BackgroundRead::WhenStarted);
    auto *startupManager = new StartupManager;
    fontConfiguration.reset();
    startupManager->start(options);
    // To the window, or waiting for it behind the first-run wizard.
    for (const QString &link : handedOver)
        startupManager->handleLink(link);
    LOG_STANDARD << "startup took" << startupTimer.elapsed() << "ms";

    const int status = QApplication::exec();

    delete SplashScreen::instance();
    deleteRemainingWebViews();
    FileDebugLog::removeOldLogs(Locations::logFilePath(), 3);
    forcePendingWebKitGarbageCollection();
    WidgetFactory::deleteInstance();
    delete startupManager;
    deleteRemainingWebPages();
    // Only now: a crash while the window and its pages go is a crash of this run.
    crashHandler.notifyShutdown();
    return status;
}
