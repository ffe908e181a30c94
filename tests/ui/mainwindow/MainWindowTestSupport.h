#pragma once

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <ui/details/PeopleEdit.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTcpServer>
#include <QTest>

// The set-up shared by the tests that build the main window in a sandboxed home.
namespace MainWindowTestSupport {

// The window's local server takes a port nobody else uses.
inline bool reserveHttpServerPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return false;
    Settings::global()->setValue(
        Settings::General_HttpServerPort, probe.serverPort(), Settings::SessionOnly);
    return true;
}

// Each test starts from an empty data directory: a new library, with no remembered sidebar entry
// and, unless the test asks for it, no quick start chosen at the first show.
inline void emptyDataLocation()
{
    Settings::global()->remove(Settings::View_SelectedFolder);
    Settings::global()->setValue(Settings::General_FirstRun, false);
    Settings::global()->setValue(Settings::General_ShowQuickstart, false);
    QDir(Locations::dataLocation()).removeRecursively();
    QDir().mkpath(Locations::dataLocation());
}

// Builds the window as the program does, shows it and waits until its library is read.
inline MainWindow *openWindow()
{
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    if (!window->isLibraryLoaded())
        loaded.wait(60000);
    return window;
}

// Closes the window, which deletes itself, and waits until it is gone.
inline void closeWindow(const QPointer<MainWindow> &window)
{
    if (!window)
        return;
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
}

// What a field editor's completion offers for the text typed so far: the author editors' own
// list, or the entries of a completer's popup that shows.
inline QStringList offeredCompletions(QWidget *editor)
{
    if (auto *people = qobject_cast<PeopleEdit *>(editor))
        return people->completionPopup() && people->completionPopup()->isVisible()
            ? people->completionModel()->stringList()
            : QStringList();
    QStringList offered;
    for (QCompleter *completer : editor->window()->findChildren<QCompleter *>()) {
        if (completer->widget() != editor || !completer->popup()->isVisible())
            continue;
        QAbstractItemModel *model = completer->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            offered << model->index(row, 0).data().toString();
    }
    return offered;
}

} // namespace MainWindowTestSupport
