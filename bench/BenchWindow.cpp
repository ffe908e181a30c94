/*
 * Drives the program's main window from a benchmark's own thread, with no application-wide event
 * loop running: each wait turns events itself, through a local loop or by polling. The environment
 * is set first, then the window is opened over the run's copy of a library, awaited and closed.
 * The caller holds the window through a QPointer, which turns null when the window is deleted;
 * closing relies on that to know when it is done.
 */
#include "BenchWindow.h"

#include "BenchUtils.h"

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/startup/SplashScreen.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

using namespace Qt::StringLiterals;

void BenchWindow::useHome(const QString &home)
{
    QDir().mkpath(home);
    qputenv("XDG_DATA_HOME", (home + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + u"/config"_s).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    qputenv("QUILLERY_DISABLE_BREAKPAD", "1");
    // An unset variable and an empty one both count as unnamed here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QPointer<MainWindow> BenchWindow::openWindow(const QString &libraryFile)
{
    QDir().mkpath(Locations::dataLocation());
    const QString copy = BenchUtils::runLibraryCopy(libraryFile);
    if (copy.isEmpty())
        return {};
    const QString linked = Locations::dataLocation() + u"/online.sqlite"_s;
    // QFile::link() does not overwrite, so a link from an earlier call in the same home must go
    // first. Removing it leaves the copy it points to.
    QFile::remove(linked);
    if (!QFile::link(copy, linked)) {
        BenchUtils::printLine(
            u"could not link the library into %1"_s.arg(Locations::dataLocation()));
        return {};
    }
    QTcpServer probe;
    // No port is given, so the system picks a free one. It is read before close(), after which
    // serverPort() would give 0, and closing frees it for the window's server.
    if (probe.listen(QHostAddress::LocalHost)) {
        Settings::global()->setValue(
            Settings::General_HttpServerPort, probe.serverPort(), Settings::SessionOnly);
        probe.close();
    }
    QPointer<MainWindow> window = WidgetFactory::instance()->createMainWindow(nullptr);
    // As the program's own window: its end is the program's, and the splash screen closes once
    // the window is made. Left up, it repainted at each status change and turned the event loop
    // inside the turn that changed it, the library's handover among them.
    window->setProgramEndsWithWindow(true);
    SplashScreen::instance()->finish(window);
    window->resize(1400, 900);
    QEventLoop loading;
    QObject::connect(window, &MainWindow::libraryLoaded, &loading, &QEventLoop::quit);
    window->show();
    // The signal is connected before show(), and the state is checked before waiting: a library
    // loaded by then has already sent its signal, and exec() would wait for one that had passed.
    if (!window->isLibraryLoaded())
        loading.exec();
    return window;
}

bool BenchWindow::waitUntilReady(MainWindow *window)
{
    QElapsedTimer waiting;
    waiting.start();
    while (window && !window->isReady() && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (window && window->isReady())
        return true;
    BenchUtils::printLine(u"the window did not become ready within 10 s"_s);
    return false;
}

void BenchWindow::closeWindow(QPointer<MainWindow> &window)
{
    if (!window)
        return;
    // The window deletes itself once closed.
    window->close();
    // The parameter is a reference, so the caller's own pointer is null on return.
    while (window)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
