#include "RecordTestSupport.h"

#include <data/models/FiltersModel.h>
#include <data/records/Document.h>
#include <data/records/Filter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/ServiceScheduler.h>
#include <data/store/LocalDataStore.h>
#include <data/sync/RemoteDataStore.h>

#include <importExport/BibtexSyncService.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes a library of titled documents, the third of them a favourite, where the window will
// look for it.
void writeLibrary(int count)
{
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents = titledDocuments(count);
    if (count > 2)
        documents.at(2)->setFieldValue(Document::FavouriteField, true);
    store.libraryGroup()->addDocuments(documents);
    store.commitAutoTransaction();
}

QStringList sidebarLabels(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QStringList labels;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        labels << index.data().toString().remove(QRegularExpression(u"<[^>]*>"_s));
        labels << sidebarLabels(model, index);
    }
    return labels;
}

QModelIndex findEntry(const QAbstractItemModel *model, const QString &label,
    const QModelIndex &parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString().remove(QRegularExpression(u"<[^>]*>"_s)) == label)
            return index;
        const QModelIndex inner = findEntry(model, label, index);
        if (inner.isValid())
            return inner;
    }
    return {};
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheLibraryInItsViews();
    void selectingSidebarEntriesFiltersTheTable();
    void addedDocumentsAppearInTheTable();
    void everyActionHasAnObjectName();
    void closingSavesStateAndTakesTheWindowDown();

private:
    MainWindow *openWindow();

    QPointer<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    // The window's local server takes a port nobody else uses.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    Settings::global()->setValue(
        Settings::General_HttpServerPort, probe.serverPort(), Settings::SessionOnly);
}

void TestMainWindow::init()
{
    QDir(Locations::dataLocation()).removeRecursively();
    QDir().mkpath(Locations::dataLocation());
}

void TestMainWindow::cleanup()
{
    if (m_window) {
        m_window->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    }
}

MainWindow *TestMainWindow::openWindow()
{
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    if (!window->isLibraryLoaded())
        loaded.wait(60000);
    return window;
}

void TestMainWindow::showsTheLibraryInItsViews()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    Ui_MainWindow *form = window->form();

    const QStringList labels = sidebarLabels(form->foldersView->model());
    for (const QString &entry : { u"My Library"_s, u"All Documents"_s, u"Recently Added"_s,
             u"Favorites"_s, u"Unsorted"_s, u"Create Folder..."_s, u"Trash"_s })
        QVERIFY2(labels.contains(entry), qPrintable(labels.join(u", "_s)));
    QCOMPARE(form->documentsView->model()->rowCount(), 5);
    // Each window gets the one automatic BibTeX service.
    const QList<DataStoreService *> services = window->serviceScheduler()->services();
    QCOMPARE(services.size(), 1);
    QVERIFY(qobject_cast<BibtexSyncService *>(services.first()));
    QVERIFY(form->detailsNotesPane->isVisible());
    QVERIFY(window->findChild<QWidget *>(u"mainToolBar"_s)->isVisible());

    window->resize(1000, 640);
    QTest::qWait(50);
    window->grab().save(QCoreApplication::applicationDirPath() + u"/mainwindow.png"_s);
}

void TestMainWindow::selectingSidebarEntriesFiltersTheTable()
{
    writeLibrary(4);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QAbstractItemModel *sidebar = form->foldersView->model();

    const QModelIndex favourites = findEntry(sidebar, u"Favorites"_s);
    QVERIFY(favourites.isValid());
    form->foldersView->selectionModel()->setCurrentIndex(
        favourites, QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);

    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);

    // The trash switches the window into its trash mode, and back.
    const QModelIndex trash = findEntry(sidebar, u"All Deleted Documents"_s);
    form->foldersView->selectionModel()->setCurrentIndex(trash, QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    QCOMPARE(window->viewMode(), MainWindow::TrashMode);
    const auto modes = ActionStateManager::LibraryModeState | ActionStateManager::ViewerModeState
        | ActionStateManager::TrashModeState | ActionStateManager::WebViewModeState;
    QCOMPARE(window->actionStateManager().currentState() & modes,
        ActionStateManager::States(ActionStateManager::TrashModeState));

    const QModelIndex all = findEntry(sidebar, u"All Documents"_s);
    form->foldersView->selectionModel()->setCurrentIndex(all, QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 4);
    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);

    // Selecting documents enables the commands on them.
    QAction *remove = window->action(ActionFactory::RemoveDocument);
    QVERIFY(!remove->isEnabled());
    form->documentsView->selectAll();
    QTRY_VERIFY(remove->isEnabled());
}

void TestMainWindow::addedDocumentsAppearInTheTable()
{
    MainWindow *window = openWindow();
    QCOMPARE(window->form()->documentsView->model()->rowCount(), 0);
    window->addDocumentsToAllDocuments(titledDocuments(2));
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 2);
}

void TestMainWindow::everyActionHasAnObjectName()
{
    MainWindow *window = openWindow();
    const QList<QAction *> actions = window->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    QVERIFY(actions.size() > 40);
    QStringList names;
    for (QAction *action : actions) {
        QVERIFY2(!action->objectName().isEmpty(), qPrintable(action->text()));
        QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
        names << action->objectName();
    }
}

void TestMainWindow::closingSavesStateAndTakesTheWindowDown()
{
    Settings::global()->setValue(Settings::General_FirstRun, true);
    MainWindow *window = openWindow();
    window->setGeometry(100, 100, 700, 500);
    QVERIFY(window->close());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    QVERIFY(!Settings::global()->value(Settings::MainWindow_Geometry).toByteArray().isEmpty());
    QCOMPARE(Settings::global()->value(Settings::General_FirstRun).toBool(), false);
    QVERIFY(!Settings::global()->value(Settings::General_LastRunPlatform).toString().isEmpty());
}

int main(int argc, char *argv[])
{
    // Each run keeps its settings and library in a folder of its own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryTest"_s);
    QApplication::setApplicationName(u"tst_MainWindow"_s);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"
