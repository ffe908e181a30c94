#pragma once

#include <QPointer>
#include <QString>

class MainWindow;

// The main window over a library file, as the window benchmarks open it.
namespace BenchWindow {

// Points the program's data, settings and runtime folders into home, keeps crash dumps off and
// runs offscreen unless a platform is named. Call before the application object exists.
void useHome(const QString &home);

// Links the library file in as the library the window opens without an account, gives the
// local server a free port, then builds the window, shows it at 1400 by 900 and runs the event
// loop until its library is read. Null, with the reason printed, when the file cannot be linked.
QPointer<MainWindow> openWindow(const QString &libraryFile);

// Runs the event loop until the window is ready, 400 ms after it was shown, for at most 10 s
// (a line says so then). A first start's window selects the quick start then, which lists no
// documents: a small library is shown before that, and an entry selected in between would be
// replaced while it is timed. False when the window did not become ready.
bool waitUntilReady(MainWindow *window);

// Closes the window as the user does; its library is saved and closed with it.
void closeWindow(QPointer<MainWindow> &window);

} // namespace BenchWindow
