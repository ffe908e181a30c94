#include "StartupManager.h"

#include <ui/dialogs/ResetApplication.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/OnBoardingLoginStep.h>
#include <ui/startup/SplashScreen.h>

#include <citationFormat/CslStyles.h>
#include <data/store/ApplicationOAuth2.h>

#include <httpServer/HttpServerController.h>

#include <localData/InMemoryEventLog.h>

#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/DesktopLinkOpener.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/OAuth2Session.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>
#include <shared/widgets/QuilleryApplication.h>
#include <shared/widgets/QuilleryLinkHandlerInstaller.h>
#include <webSeam/WebModule.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QUrl>

#include <unistd.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Mesa's and the browsers' rasterisers, and the fallback of Windows: OpenGL drawn by the processor.
bool isSoftwareRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char *software :
        { "llvmpipe", "softpipe", "swrast", "swiftshader", "software", "gdi generic" }) {
        if (name.contains(software))
            return true;
    }
    return false;
}

// The renderer OpenGL names; empty when no context can be made current. The context the web
// engine's views share is asked when there is one.
QByteArray openGlRenderer()
{
    QOpenGLContext own;
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid()) {
        if (!own.create())
            return {};
        context = &own;
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto *name
        = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

WebModule::Graphics webViewGraphics()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return WebModule::Graphics::FromEnvironment;
    QElapsedTimer timer;
    timer.start();
    const QByteArray renderer = openGlRenderer();
    const bool software = renderer.isEmpty() || isSoftwareRenderer(renderer);
    LOG_STANDARD << "OpenGL renderer" << (renderer.isEmpty() ? QByteArray("none") : renderer)
                 << (software ? "draws in the processor: web pages are painted as widgets"
                              : "composes the web pages")
                 << "(" << timer.elapsed() << "ms )";
    return software ? WebModule::Graphics::Software : WebModule::Graphics::OpenGl;
}

} // namespace

StartupManager::StartupManager()
{
    installRestart();
}

// Sign-in and sign-out from the running window run start-up again through these.
void StartupManager::installRestart()
{
    ResetApplication::Startup startup;
    startup.signInAndReplace = [](QObject *mainWindow) {
        auto *manager = new StartupManager; // deletes itself once the new window shows
        manager->setForceSignIn(true);
        connect(manager, &StartupManager::done, manager, &QObject::deleteLater);
        connect(manager, &StartupManager::onBoardingRejected, manager, &QObject::deleteLater);
        // Between the old window going and the new one showing no window may be open.
        const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
        connect(manager, &StartupManager::onBoardingAccepted, manager,
            [] { QApplication::setQuitOnLastWindowClosed(false); });
        connect(manager, &StartupManager::done, manager, [quitOnLastWindowClosed] {
            QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
        });
        if (mainWindow) {
            // Only an accepted wizard replaces the window: after a refusal the old window may
            // still close (the user quits), and must not bring a new one up while it goes.
            connect(
                manager, &StartupManager::onBoardingAccepted, mainWindow, [manager, mainWindow] {
                    // Queued: the new window is made once the old one is entirely gone.
                    connect(mainWindow, &QObject::destroyed, manager,
                        &StartupManager::closeOnboardingCreateMainWindow, Qt::QueuedConnection);
                    mainWindow->deleteLater();
                });
        } else {
            connect(manager, &StartupManager::onBoardingAccepted, manager,
                &StartupManager::closeOnboardingCreateMainWindow);
        }
        manager->createAndShowOnBoardingDialog(OnBoardingDialogFactory::SignInAgain);
    };
    startup.restartWithSignIn = [] {
        auto *manager = new StartupManager; // deletes itself once the new window shows
        manager->setForceSignIn(true);
        connect(manager, &StartupManager::done, manager, &QObject::deleteLater);
        manager->start(CommandLineOptions());
    };
    ResetApplication::setStartup(std::move(startup));
}

// The engine refuses to start as root with its sandbox on (containers, test machines): there it
// runs without one. Its schemes are registered, and the graphics context its views share made,
// by the web module as it loads.
void StartupManager::prepareWebEngine()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// A web view is composed through OpenGL, and with it the whole window that holds it: the main
// window from its first show when it opens on the welcome page, as on a first run, and on later
// runs each dialog or pop-up holding a page and the main window only from its first page on.
// Through a rasteriser in the processor, or a driver that fails, such windows, and the menus and
// dialogs over them, can come out black or take the program down, and which ones depended on
// what the run showed first. There the toolkit's own painter draws the pages too, and every
// window is painted the same way on every run. A scene graph chosen in the environment is kept.
// The check asks OpenGL, whose driver takes tens of milliseconds to load: it is made as the web
// module loads, so that a start that shows no web page loads neither.
void StartupManager::prepareWindowGraphics()
{
    WebModule::setGraphicsCheck(webViewGraphics);
}

void StartupManager::reportLinksNoProgramOpens()
{
    DesktopLinkOpener::setFallbackReport([](const QUrl &url) {
        const QString address = url.toDisplayString();
        QGuiApplication::clipboard()->setText(address);
        auto *notice = new QMessageBox(QMessageBox::Information, tr("Link Not Opened"),
            tr("No program on this computer opens this link. Its address was copied to the "
               "clipboard:\n\n%1")
                .arg(address),
            QMessageBox::Ok, QApplication::activeWindow());
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->open();
    });
}

StartupManager::~StartupManager()
{
    m_onBoardingServer.reset();
    m_onBoardingState.reset();
    m_onBoardingDialog.reset();
}

void StartupManager::start(const CommandLineOptions &options)
{
    if (m_mainWindow)
        return;
    m_options = options;
    if (!isSafeToOpen()) {
        createAndShowOnBoardingDialogAndMainWindow(OnBoardingDialogFactory::SignInAgain);
        return;
    }
    if (isOnBoardingNeeded())
        createAndShowOnBoardingDialogAndMainWindow(OnBoardingDialogFactory::StartUp);
    else
        createAndShowMainWindow();
}

bool StartupManager::isSafeToOpen() const
{
    const Account account = Account::fromSettings();
    if (!account.isLiveAccount() || !QuilleryApplication::isDevelopmentBuild()
        || Settings::global()->value(Settings::General_SkipLiveAccountDevClientWarning).toBool())
        return true;
    const auto answer = QMessageBox::warning(nullptr,
        tr("Use Live Account with Development Client?"),
        tr("Quillery is about to login to your LIVE account on %1 with a DEVELOPMENT build of "
           "Quillery Desktop.  Are you sure?\n\nClicking No will let you change your account "
           "before continuing.")
            .arg(QUrl(account.serverUrl()).host()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool StartupManager::isOnBoardingNeeded() const
{
    if (m_forceSignIn)
        return true;
    // A user who skipped the sign-in works without an account and is asked again only from
    // the menu.
    return Settings::global()->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty()
        && !OnBoardingLoginStep::isSignInDeclined();
}

void StartupManager::createAndShowOnBoardingDialog(OnBoardingDialogFactory::Setup setup)
{
    OnBoardingDialogFactory::Result wizard = OnBoardingDialogFactory::build(setup);
    m_onBoardingState.reset(wizard.second);
    m_onBoardingDialog.reset(wizard.first);
    connect(wizard.first, &QDialog::accepted, this, &StartupManager::onBoardingAccepted);
    connect(wizard.first, &QDialog::rejected, this, &StartupManager::onBoardingRejected);
    // The library is not read while the wizard waits: the citation styles, held back for it, are
    // read now (a word processor's plug-in may ask for them meanwhile).
    if (CslStyles::hasInstance())
        CslStyles::instance()->startBackgroundRead();
    wizard.first->show();
}

void StartupManager::createAndShowOnBoardingDialogAndMainWindow(
    OnBoardingDialogFactory::Setup setup)
{
    createAndShowOnBoardingDialog(setup);
    if (!m_onBoardingServer) {
        m_onBoardingServer
            = std::make_unique<HttpServerController>(m_onBoardingDialog.get(), nullptr);
        connect(m_onBoardingServer.get(), &HttpServerController::handleLink, this,
            &StartupManager::handleLink);
        connect(m_onBoardingServer.get(), &HttpServerController::activateRequested, this, [this] {
            if (QDialog *wizard = m_onBoardingDialog.get()) {
                wizard->raise();
                wizard->activateWindow();
            }
        });
    }
    connect(this, &StartupManager::onBoardingAccepted, this,
        &StartupManager::closeOnboardingCreateMainWindow, Qt::UniqueConnection);
    connect(this, &StartupManager::onBoardingRejected, this, &StartupManager::exitApplication,
        Qt::UniqueConnection);
}

void StartupManager::createAndShowMainWindow()
{
    // The window's server listens on the same port.
    m_onBoardingServer.reset();
    ImportExportDialogProvider *provider
        = m_onBoardingState ? m_onBoardingState->existingImportExportHandler() : nullptr;
    MainWindow *window = WidgetFactory::instance()->createMainWindow(provider);
    window->setProgramEndsWithWindow(true);
    m_mainWindow = window;
    // The desktop's registration of the link handler runs its script and tools, processes that
    // competed with the library's reading: they run on a worker once the library is shown. The
    // application object waits for them as it goes. The installed citation styles' reading,
    // held back by the program's start, begins then too.
    connect(
        window, &MainWindow::libraryLoaded, window,
        [] {
            if (CslStyles::hasInstance())
                CslStyles::instance()->startBackgroundRead();
            if (!QuilleryLinkHandlerInstaller::isHandlerInstalled())
                QuilleryLinkHandlerInstaller::installHandlerInBackground();
        },
        Qt::SingleShotConnection);
    SplashScreen::instance()->finish(window);
    for (const QString &link : m_options.links())
        window->handleLink(link);
    for (const QString &link : std::exchange(m_handedOverLinks, {}))
        window->handleLink(link);
    Q_EMIT done();
    window->show();
    // A window manager gives a new window the keyboard; a bare display leaves it nowhere, and
    // the window's shortcuts would wait for a click.
    window->activateWindow();
}

void StartupManager::closeOnboardingCreateMainWindow()
{
    createAndShowMainWindow();
    m_onBoardingDialog.release()->deleteLater();
    OnBoardingState *state = m_onBoardingState.release();
    if (state && m_mainWindow)
        handOverOnceLibraryLoaded(m_mainWindow, state);
    else if (state)
        state->deleteLater();
}

// The tokens belong to the account in the settings only when the wizard confirmed one: a
// sign-in that was skipped half-way may have left another account's tokens behind.
void StartupManager::handOverTokens(const OnBoardingState *state)
{
    InMemoryOAuth2Session *wizardSession = Singleton<InMemoryOAuth2Session>::instance();
    OAuth2Session *session = ApplicationOAuth2::session();
    if (!state->accountConfirmed() || !wizardSession || !session
        || wizardSession->accessToken().isEmpty())
        return;
    session->setAccessToken(wizardSession->accessToken());
    session->setRefreshToken(wizardSession->refreshToken());
}

// The window reads its library in the background, and until it is there it has nowhere to put
// documents, drops events, and the tokens kept with the library have no place either: the
// wizard's state waits for it, and goes with a window that closes before.
void StartupManager::handOverOnceLibraryLoaded(MainWindow *window, OnBoardingState *state)
{
    const auto handOver = [window = QPointer<MainWindow>(window), state] {
        if (window) {
            handOverTokens(state);
            state->eventLog()->transferTo(window->eventLog());
            window->addImportedDocuments(state->documentsToImport());
        }
        state->deleteLater();
    };
    if (window->isLibraryLoaded()) {
        handOver();
        return;
    }
    connect(window, &MainWindow::libraryLoaded, state, handOver, Qt::SingleShotConnection);
    connect(window, &QObject::destroyed, state, &QObject::deleteLater);
}

void StartupManager::exitApplication()
{
    QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection);
}

void StartupManager::handleLink(const QString &link)
{
    if (m_mainWindow)
        m_mainWindow->handleLink(link);
    else if (m_onBoardingDialog)
        m_handedOverLinks.append(link);
}
