#pragma once

#include <ui/mainwindow/MainWindow.h>
#include <ui/onboarding/OnBoardingDialogFactory.h>
#include <ui/startup/CommandLineOptions.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class HttpServerController;
class QDialog;

// Decides what the user sees first: the first-run wizard, or straight away the main window,
// and hands the main window what the wizard collected.
class StartupManager : public QObject
{
    Q_OBJECT
public:
    StartupManager();
    ~StartupManager() override;

    // Before the application object exists: as root the web views' engine runs without its
    // sandbox.
    static void prepareWebEngine();
    // Once the application object exists and before any web view: where OpenGL draws only in
    // software, or not at all, web views are painted like every other widget and no window
    // draws through OpenGL. Checked as the first web view's module loads.
    static void prepareWindowGraphics();
    // A web or e-mail link that no program on the computer takes says so over the active window
    // and leaves its address on the clipboard, wherever it was clicked.
    static void reportLinksNoProgramOpens();

    void setForceSignIn(bool force) { m_forceSignIn = force; }
    void start(const CommandLineOptions &options);
    bool isSafeToOpen() const;
    bool isOnBoardingNeeded() const;
    void createAndShowOnBoardingDialog(OnBoardingDialogFactory::Setup setup);
    MainWindow *mainWindow() const { return m_mainWindow; }
    // The shown first-run wizard's state; null when no wizard is shown.
    OnBoardingState *onBoardingState() const { return m_onBoardingState.get(); }

public Q_SLOTS:
    // A link handed over while the first-run wizard is shown waits for the main window.
    void handleLink(const QString &link);
    void createAndShowMainWindow();

Q_SIGNALS:
    // The main window is about to be shown.
    void done();
    void onBoardingAccepted();
    void onBoardingRejected();

private Q_SLOTS:
    void closeOnboardingCreateMainWindow();
    void exitApplication();
    void createAndShowOnBoardingDialogAndMainWindow(OnBoardingDialogFactory::Setup setup);

private:
    static void installRestart();
    // Gives the window the wizard's tokens, events and chosen documents once its library is
    // read, then deletes the state.
    static void handOverOnceLibraryLoaded(MainWindow *window, OnBoardingState *state);
    static void handOverTokens(const OnBoardingState *state);

    QPointer<MainWindow> m_mainWindow;
    std::unique_ptr<QDialog> m_onBoardingDialog;
    std::unique_ptr<OnBoardingState> m_onBoardingState;
    CommandLineOptions m_options;
    bool m_forceSignIn = false;
    // While the wizard of a start is shown, a second start hands its link over here; the main
    // window's own server takes the port once the wizard is done.
    std::unique_ptr<HttpServerController> m_onBoardingServer;
    QStringList m_handedOverLinks;
};
