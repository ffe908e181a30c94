/*
 * Opens the real main window over a small library file and checks which store its services hold,
 * which entry and web page it shows, and what it tells the user as a library is opened, reopened,
 * damaged or left unwritten. Where a test needs documents or settings at the opening, it prepares
 * them first and builds the window afterwards. Signals, watched events and a replaced dialog
 * runner then report what the opening did. The window is kept in a member so that it can be closed
 * after a test that ended early. Global settings outlive a window, so many tests take theirs back
 * through scope guards.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <organizer/Organizer.h>

#include <importExport/zotero/ZoteroSync.h>

#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Folder.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageMapper.h>
#include <data/store/LocalDataStore.h>
#include <sync/CanonicalDocumentService.h>
#include <sync/RemoteDataStore.h>

#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <ui/dialogs/ErrorDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/LibraryTabStackController.h>
#include <ui/library/MainToolBar.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/MainWindowTabViewController.h>
#include <ui/mainwindow/WebBrowserController.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/startup/SplashScreen.h>
#include <ui/web/WebBrowserView.h>
#include <shared/widgets/SearchField.h>
#include <ui/web/WebView.h>

#include <common/EngineViewSupport.h>
#include <common/HttpTestServer.h>
#include <common/SandboxedTestMain.h>
#include <common/TestUtils.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>


using namespace Qt::StringLiterals;

// What one component of the window holds of the account's store.
using HeldStore = std::function<const QObject *(MainWindow *)>;
// Lets a test data column carry the function in a QVariant. Such a function returns the store its
// component works on, nullptr when it holds none, and the window itself as a marker that it holds
// something belonging to another store.
Q_DECLARE_METATYPE(HeldStore)

namespace {

// Runs a function as its object receives an event of the type, before the event is handled.
class EventWatch : public QObject
{
public:
    // The watch has no parent and lasts as long as its scope. Its callbacks capture locals of the
    // test by reference, so it must not outlive them; Qt drops the filter when the watch is
    // destroyed.
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> onEvent)
        : m_type(type)
        , m_onEvent(std::move(onEvent))
    {
        watched->installEventFilter(this);
    }

protected:
    // Returning false passes the event on, so the watched widget still shows or paints itself as
    // it would without the watch.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_onEvent();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_onEvent;
};

// Three documents in the library, one of them in its folder "Reading"; the last ones in the
// Trash, as many as asked for.
void writeLibraryWithFolder(int deleted = 0)
{
    LocalDataStore store;
    // The wait below counts an emission that arrives while it runs, so the opening has to end in a
    // later turn of the event loop and not inside open().
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    // A failed check here leaves this helper alone: the test is marked as failed, but its caller
    // goes on with the next line.
    QVERIFY(opened.wait(60000));
    const QList<Document::Pointer> documents = titledDocuments(3);
    // Counts back from the end: with one deleted of three, i = 0 gives index 3 - 1 - 0 = 2, the
    // last document. More than three would run below index 0. With three, the document in
    // "Reading" would be marked too.
    for (int i = 0; i < deleted; ++i)
        documents.at(documents.size() - 1 - i)->setFieldValue(Document::DeletionPendingField, true);
    LibraryGroup *library = store.libraryGroup();
    library->addDocuments(documents);
    auto *reading = new Folder(u"Reading"_s, nullptr, &store, &store); // owned by the store
    library->addFolder(reading);
    // The first document is the last one the loop above would mark, so with up to two deleted the
    // folder keeps one live document. Tests rely on that for their single row under "Reading".
    reading->accept({ documents.first() });
    // Tests read this file through connections and windows of their own, so the changes have to be
    // committed before the local store goes away.
    store.commitAutoTransaction();
}

// Overwrites the root pages of a table and its indexes, where every read of the table meets
// one or the other; the keywords' table by default.
bool damageTable(const QString &table = u"DocumentKeywords"_s)
{
    const QString path = Locations::dataLocation() + u"/online.sqlite"_s;
    QList<int> rootPages;
    // Filled from the database, then used after the inner block has closed it: the bytes are
    // overwritten through a plain file, with no connection of this function open on the library.
    int pageSize = 0;
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadWrite))
            return false;
        SqlQuery query(&database);
        // Moves every page from the write-ahead log into the main file and empties the log. A
        // newer copy of a page left in the log would be read in place of the damaged one and hide
        // the damage.
        if (!query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || !query.exec(u"PRAGMA page_size"_s)
            || !query.next())
            return false;
        pageSize = query.value(0).toInt();
        // In sqlite_master an index carries the name of its table in tbl_name, so this finds the
        // table's root page together with those of its indexes. The name is put into the text as
        // it is and has to be a plain table name.
        if (!query.exec(u"SELECT rootpage FROM sqlite_master WHERE tbl_name = '%1'"_s.arg(table)))
            return false;
        while (query.next())
            rootPages.append(query.value(0).toInt());
    }
    // A misspelt table gives no rows. Reporting failure stops the calling test, which would
    // otherwise go on with an undamaged library.
    if (rootPages.isEmpty() || pageSize <= 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // SQLite numbers its pages from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096
    // = 16384. Page 1 is refused because it holds the file header and the schema, whose loss would
    // be a different kind of damage; 0 marks an entry without a page.
    for (const int page : std::as_const(rootPages)) {
        if (page <= 1 || !file.seek(qint64(page - 1) * pageSize)
            || file.write(QByteArray(pageSize, '\xde')) != pageSize)
            return false;
    }
    return true;
}

// Leaves the library file cut off at half its length, or with its header overwritten.
bool damageLibraryFile(bool cutOff)
{
    const QString path = Locations::dataLocation() + u"/online.sqlite"_s;
    {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadWrite))
            return false;
        SqlQuery query(&database);
        // Brings the whole library into the main file first, so that the cut or the overwriting
        // below hits its current content and no log is left to supply pages.
        if (!query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Half the length removes the later pages while the header at the start stays as it was.
    if (cutOff)
        return file.resize(file.size() / 2);
    // The SQLite header takes the first 100 bytes and begins with the text that identifies the
    // format. Without it the file is no longer recognised as a database, though everything after
    // those bytes is untouched.
    return file.write(QByteArray(100, 'z')) == 100;
}

// The titles the library file holds, read past any damage elsewhere in it.
QStringList libraryTitles()
{
    QStringList titles;
    SqliteDatabase database;
    // A file that cannot be opened gives an empty list, the same as a library without documents;
    // callers that need the difference check the number of titles.
    if (!database.open(Locations::dataLocation() + u"/online.sqlite"_s, SqliteDatabase::ReadOnly))
        return titles;
    {
        // The block ends the query before close(), since SQLite does not finish closing a
        // connection that still has statements open.
        SqlQuery query(&database);
        // The fixed order lets two readings be compared as lists. When a row cannot be read,
        // next() ends the loop and the titles found up to there are returned.
        if (query.exec(u"SELECT title FROM Documents ORDER BY id"_s)) {
            while (query.next())
                titles.append(query.value(0).toString());
        }
    }
    database.close();
    return titles;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and runs init() and cleanup()
// around every row of a data-driven test. A slot ending in _data fills the table for the slot of
// the same name.
class TestMainWindowStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void reloadHandsTheNewStoreToEveryService_data();
    void reloadHandsTheNewStoreToEveryService();
    void policyLimitsReachTheFolderPresenter_data();
    void policyLimitsReachTheFolderPresenter();
    void zoteroSettingsFollowThePreferences();
    void zoteroImportStaysOnAfterAReload();
    void webBrowserShowsOnlyWebAddressesInTheLibraryStack_data();
    void webBrowserShowsOnlyWebAddressesInTheLibraryStack();
    void webPageOpensInATabOfItsOwn();
    void firstShowSelectsTheQuickstartWhenAsked_data();
    void firstShowSelectsTheQuickstartWhenAsked();
    void openingSelectsItsEntryOnce_data();
    void openingSelectsItsEntryOnce();
    void shownLibraryHasItsEntriesAndItsTrash();
    void libraryIsDrawnOnceItIsShown();
    void recommendationsFollowTheFeatureOnOpening_data();
    void recommendationsFollowTheFeatureOnOpening();
    void libraryOfANewerVersionIsReportedAndLeftAlone();
    void libraryOnAFullDiskIsToldAsSuch();
    void libraryWithoutAccountGoesOnlyToASignedInAccount_data();
    void libraryWithoutAccountGoesOnlyToASignedInAccount();
    void repairAskedForOnTheCommandLineIsReported();
    void failedSaveIsShownInTheNotificationBar();
    void damagedLibraryIsToldWhenItOpens();
    void damagedLibraryTheRepairCannotMendIsToldSo_data();
    void damagedLibraryTheRepairCannotMendIsToldSo();
    void webBrowserEntryFollowsTheFeature_data();
    void webBrowserEntryFollowsTheFeature();
    void returnInTheSearchFieldOverAWebPageSearchesTheLibrary();
    void splashShowsOnceTheLibraryIsBeingRead();
    void libraryReadBeforeTheFormIsBuiltIsShown();

private:
    MainWindow *openWindow();

    // Becomes null by itself when the window is deleted. Some tests close their window midway and
    // cleanup() closes it again, so a plain pointer could be left dangling here.
    QPointer<MainWindow> m_window;
    HttpTestServer m_server;
};

void TestMainWindowStores::initTestCase()
{
    registerRecordTypes();
    // In Qt's test mode the standard paths lead to separate test folders; turned off, they are the
    // ordinary ones of the process.
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    QVERIFY(m_server.isListening());
    // The title "page" is what the browser tests wait for as proof that the document was loaded
    // and not merely requested.
    m_server.setResponse(u"/page"_s,
        { "<html><head><title>page</title></head><body>page</body></html>", "text/html", {} });
}

// Runs before each data row as well, so a library written by one row is not there for the next.
void TestMainWindowStores::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

// Qt Test calls this after a failed check too, where the test function returned before its end, so
// the window does not stay open into the next test.
void TestMainWindowStores::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

// Opens a window through the shared helper and then replaces its dialogs with functions that
// answer at once, as a dialog waiting for a user would block the test. The hooks go in after the
// opening, so tests interested in an error during the opening install an ErrorDialog runner
// beforehand.
MainWindow *TestMainWindowStores::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    // Stored before anything else can go wrong, so that cleanup() finds the window.
    m_window = window;
    MainWindow::DialogHooks hooks;
    hooks.openUrl = [](const QUrl &, int) {};
    // 0 is QDialog::Rejected, so every dialog that goes through this hook ends as if it were
    // cancelled. The file chooser below answers with a null string in the same spirit.
    hooks.exec = [](QDialog *) { return 0; };
    hooks.chooseFile
        = [](const QString &, const QString &, const QString &, bool) { return QString(); };
    hooks.notify = [](QMessageBox::Icon, const QString &, const QString &) {};
    window->setDialogHooks(hooks);
    return window;
}

void TestMainWindowStores::reloadHandsTheNewStoreToEveryService_data()
{
    QTest::addColumn<HeldStore>("held");
    // Components that must let go of the old store at once, before the new one has opened.
    QTest::addColumn<bool>("emptyWhileOpening");

    QTest::newRow("catalogue service") << HeldStore([](MainWindow *window) -> const QObject * {
        return window->canonicalDocumentService()->dataStore();
    }) << true;
    // The cache is not itself a store, so it is compared with the cache of the window's current
    // store. A match is reported as that store; a cache from elsewhere is reported as the window,
    // which equals neither a store nor nullptr and so fails either comparison.
    QTest::newRow("catalogue cache") << HeldStore([](MainWindow *window) -> const QObject * {
        const CanonicalDocumentCache *cache
            = window->canonicalDocumentService()->canonicalDocumentCache();
        if (!cache)
            return nullptr;
        RemoteDataStore *store = window->remoteDataStore();
        return store && cache == store->canonicalDocumentCache()
            ? static_cast<const QObject *>(store)
            : window;
    }) << true;
    QTest::newRow("duplicate check") << HeldStore([](MainWindow *window) -> const QObject * {
        return window->deduplicationPresenter()->localDataStore();
    }) << true;
    QTest::newRow("entry views") << HeldStore([](MainWindow *window) -> const QObject * {
        return window->filterViewsController()->remoteDataStore();
    }) << true;
    // This holder is a singleton shared by the whole process, so a mapper of the old store left in
    // it would be seen by code far from this window. It is compared by way of the current store,
    // as the cache above is.
    QTest::newRow("page storage") << HeldStore([](MainWindow *window) -> const QObject * {
        RemoteDataStore *store = window->remoteDataStore();
        HtmlLocalStorageStore *held
            = Singleton<HtmlLocalStorageFactory>::instance()->htmlLocalStorageStore();
        if (!held)
            return nullptr;
        return store && held == store->htmlLocalStorageMapper()
            ? static_cast<const QObject *>(store)
            : window;
    }) << true;
    // The link has to be complete in both directions: the organiser names the store and uses its
    // settings, and the store names the organiser. One missing part turns the answer into the
    // window and fails the test.
    QTest::newRow("organiser") << HeldStore([](MainWindow *window) -> const QObject * {
        Organizer *organizer = window->organizer();
        if (!organizer)
            return nullptr;
        RemoteDataStore *store = window->remoteDataStore();
        const bool bound = store && organizer->dataStore() == store
            && organizer->settings() == store->settings() && store->organizer() == organizer;
        return bound ? static_cast<const QObject *>(store) : window;
    }) << true;
    // The false column means that the import is expected to hold the new store as soon as the
    // reload call returns, with no empty stage in between.
    QTest::newRow("zotero import") << HeldStore([](MainWindow *window) -> const QObject * {
        return window->zoteroSync() ? window->zoteroSync()->remoteDataStore() : nullptr;
    }) << false;
}

void TestMainWindowStores::reloadHandsTheNewStoreToEveryService()
{
    QFETCH(HeldStore, held);
    QFETCH(bool, emptyWhileOpening);

    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    // Turns null when the store is destroyed, which is how the check after the reload learns that
    // the old store is really gone.
    const QPointer<RemoteDataStore> before = window->remoteDataStore();
    QCOMPARE(held(window), before.data());

    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->reloadRemoteDataStore();
    // Checked before the event loop runs again: the old store has to be destroyed within the
    // reload call, not by a deletion put off until later.
    QVERIFY(before.isNull());
    RemoteDataStore *after = window->remoteDataStore();
    // The new store object exists from here on, although its library has yet to be read.
    QVERIFY(after);
    // Components marked in the table must hold nothing during the opening; the others must hold
    // the new store already. After libraryLoaded, further down, all rows expect the new store.
    if (emptyWhileOpening)
        QCOMPARE(held(window), nullptr);
    else
        QCOMPARE(held(window), after);

    QVERIFY(loaded.wait(60000));
    QCOMPARE(held(window), after);
}

void TestMainWindowStores::policyLimitsReachTheFolderPresenter_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<quint64>("expected");
    QTest::newRow("a few") << qint64(5) << quint64(5);
    QTest::newRow("none") << qint64(0) << quint64(0);
    QTest::newRow("negative counts as none") << qint64(-3) << quint64(0);
}

void TestMainWindowStores::policyLimitsReachTheFolderPresenter()
{
    QFETCH(qint64, limit);
    QFETCH(quint64, expected);
    MainWindow *window = openWindow();
    // No row expects 77, so a presenter that the limits never reached fails in every row,
    // including those that expect 0.
    window->folderPresenter()->setMaximumSharedCollections(77);
    PolicyLimits limits;
    // Makes the second call a change in every row: a limit of 0 goes from 1 to 0, 5 goes from 0 to
    // 5, and -3 goes from 0 to -3.
    limits.maximumSharedCollections = limit == 0 ? 1 : 0;
    window->remoteDataStore()->setPolicyLimits(limits);
    limits.maximumSharedCollections = limit;
    window->remoteDataStore()->setPolicyLimits(limits);
    // The presenter's limit is unsigned. Converted without a floor, -3 would become
    // 18446744073709551613, practically no limit at all, instead of 0.
    QCOMPARE(window->folderPresenter()->maximumSharedCollections(), expected);
}

// The continuous import from Zotero goes on with the library opened anew (after a restore, say).
void TestMainWindowStores::zoteroImportStaysOnAfterAReload()
{
    // Deleted with its content at the end of this function, which comes before cleanup() closes
    // the window. The last line of the test therefore waits for the import to stop running.
    QTemporaryDir zoteroFolder;
    const QString zotero = zoteroFolder.filePath(u"zotero.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(database.open(zotero, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        // This table with its one row is the whole content of the made-up Zotero library. It is
        // enough for the import to switch on, while leaving it nothing to bring in.
        QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE version (schema TEXT, version INT)"_s));
        QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO version VALUES ('userdata', 120)"_s));
    }
    Settings::global()->setValue(Settings::Zotero_SqliteFilePath, zotero);
    Settings::global()->setValue(Settings::Zotero_SyncEnabled, true);
    // Runs on a failed check as well. Settings left behind would make windows of later tests start
    // an import from a folder that no longer exists.
    const auto reset = qScopeGuard([] {
        Settings::global()->remove(Settings::Zotero_SqliteFilePath);
        Settings::global()->remove(Settings::Zotero_SyncEnabled);
    });
    // Both settings are in place before the window is built, so the import has to be on from the
    // opening, without a visit to the preferences.
    MainWindow *window = openWindow();
    QVERIFY(window->zoteroSync());
    QVERIFY(window->zoteroSync()->isEnabled());

    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->reloadRemoteDataStore();
    QVERIFY(loaded.wait(60000));
    // Asked for again after the reload instead of being kept in a variable, because the reload may
    // have replaced the object.
    QVERIFY(window->zoteroSync());
    QCOMPARE(window->zoteroSync()->sqlitePath(), zotero);
    QVERIFY(window->zoteroSync()->isEnabled());
    QTRY_VERIFY(!window->zoteroSync()->isRunning());
}

void TestMainWindowStores::zoteroSettingsFollowThePreferences()
{
    MainWindow *window = openWindow();
    QVERIFY(window->zoteroSync());
    // A missing file leaves the synchronisation off; a Zotero library is followed.
    Settings::global()->setValue(Settings::Zotero_SqliteFilePath, u"/srv/zotero.sqlite"_s);
    Settings::global()->setValue(Settings::Zotero_SyncEnabled, true);
    // Shows the dialog for the first time, which also makes it available for the signals emitted
    // below. The path must have reached the synchronisation by then, while the missing file keeps
    // it off in spite of the enabled setting.
    window->showPreferencesDialog(PreferencesDialog::ZoteroSettingsTab);
    QCOMPARE(window->zoteroSync()->sqlitePath(), u"/srv/zotero.sqlite"_s);
    QVERIFY(!window->zoteroSync()->isEnabled());

    QTemporaryDir zoteroFolder;
    const QString zotero = zoteroFolder.filePath(u"zotero.sqlite"_s);
    {
        SqliteDatabase database;
        QVERIFY(database.open(zotero, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE version (schema TEXT, version INT)"_s));
        QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO version VALUES ('userdata', 120)"_s));
    }
    Settings::global()->setValue(Settings::Zotero_SqliteFilePath, zotero);
    // Emitted by the test in place of a user's change in the dialog. The setting is written first,
    // since the signal carries no value and the new path has to come from the settings.
    Q_EMIT window->preferencesDialog()->zoteroSettingsChanged();
    QCOMPARE(window->zoteroSync()->sqlitePath(), zotero);
    QVERIFY(window->zoteroSync()->isEnabled());
    // The library has no items table: the run reads nothing and ends.
    QTRY_VERIFY(!window->zoteroSync()->isRunning());

    Settings::global()->setValue(Settings::Zotero_SyncEnabled, false);
    Q_EMIT window->preferencesDialog()->zoteroSettingsChanged();
    QVERIFY(!window->zoteroSync()->isEnabled());
    // The preferences dialog works on the organiser of the open library.
    QVERIFY(window->organizer());
    // Compares the settings object itself, not its values: a separate copy with equal content
    // would fail.
    QCOMPARE(window->organizer()->settings(), window->remoteDataStore()->settings());
    Settings::global()->remove(Settings::Zotero_SqliteFilePath);
    Settings::global()->remove(Settings::Zotero_SyncEnabled);
}

void TestMainWindowStores::webBrowserShowsOnlyWebAddressesInTheLibraryStack_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("shown");
    // The one row with an http address, served by the test's own server. The others name a local
    // file, a script and the program's own scheme, and each has to be turned down.
    QTest::newRow("loopback page") << m_server.url(u"/page"_s) << true;
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("script") << QUrl(u"javascript:alert(1)"_s) << false;
    QTest::newRow("own scheme") << QUrl(u"quillery://settings/general"_s) << false;
}

void TestMainWindowStores::webBrowserShowsOnlyWebAddressesInTheLibraryStack()
{
    QFETCH(QUrl, url);
    QFETCH(bool, shown);
    MainWindow *window = openWindow();
    WebBrowserController *controller = window->webBrowserController();
    QVERIFY(controller);
    window->tabViewController()->selectTab(0);

    // The return value and the controller's state are checked separately, so an address that is
    // reported as refused but shown all the same is caught.
    QCOMPARE(controller->openLinkInWebBrowser(url), shown);
    QCOMPARE(controller->isShown(), shown);
    if (!shown) {
        // A refused address must not even have created the browser page, let alone loaded it.
        QVERIFY(!controller->browser());
        return;
    }
    BrowserPageView *page = controller->browser();
    QVERIFY(window->libraryTabStackController()->isCurrentWidget(page));
    WebBrowserView *browser = engineView<WebBrowserView>(page);
    QVERIFY(browser);
    // The page loads asynchronously, in a web engine that may still be starting, hence the long
    // limit.
    QTRY_COMPARE_WITH_TIMEOUT(browser->webView()->title(), u"page"_s, 30000);

    // Choosing a sidebar entry brings the library page back.
    QVERIFY(window->selectFilter(window->filtersModel()->allDocumentsFilter()));
    QTRY_VERIFY(!controller->isShown());
}

void TestMainWindowStores::webPageOpensInATabOfItsOwn()
{
    MainWindow *window = openWindow();
    MainWindowTabViewController *tabs = window->tabViewController();
    // The test compares with the count before the call, so it does not depend on how many tabs a
    // new window starts with.
    const int before = tabs->tabCount();
    window->openUrlWebKit(m_server.url(u"/page"_s));
    QCOMPARE(tabs->tabCount(), before + 1);
    auto *tabView = window->findChild<QWidget *>(u"webTabView"_s);
    QVERIFY(tabView);
    auto *view = tabView->findChild<WebView *>();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"page"_s, 30000);
    // The new tab has to come to the front, not open behind the library.
    QVERIFY(!tabs->isLibraryTabSelected());

    // The start page of the browser is no more than an address here: no network in tests.
    window->showWebBrowser();
    auto *browser = engineView<WebBrowserView>(window->webBrowserController()->browser());
    QVERIFY(browser);
    QVERIFY(tabs->isLibraryTabSelected());
    QTRY_VERIFY(browser->webView()->url().toString().startsWith(u"https://"_s));
}

void TestMainWindowStores::firstShowSelectsTheQuickstartWhenAsked_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("showQuickstart");
    QTest::addColumn<bool>("selected");
    // The stored choice is off in this row, so the first-run flag alone has to bring up the quick
    // start.
    QTest::newRow("first run") << true << false << true;
    // Opening the library stores the first-run flag as the choice before the first show.
    QTest::newRow("stored choice alone") << false << true << false;
    QTest::newRow("later run") << false << false << false;
}

void TestMainWindowStores::firstShowSelectsTheQuickstartWhenAsked()
{
    QFETCH(bool, firstRun);
    QFETCH(bool, showQuickstart);
    QFETCH(bool, selected);
    // Both values are written before the window opens, because the opening reads the flag and
    // overwrites the stored choice.
    Settings::global()->setValue(Settings::General_FirstRun, firstRun);
    Settings::global()->setValue(Settings::General_ShowQuickstart, showQuickstart);
    MainWindow *window = openWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window->isReady(), 10000);
    QuickstartFilter *quickstart = window->filtersModel()->servicesFilter()->quickstartFilter();
    // Where the quick start is not selected, it must also be left out of the sidebar; both checks
    // follow the same expected value.
    QCOMPARE(quickstart->isOmitted(), !selected);
    QCOMPARE(window->folderPresenter()->currentFilter() == quickstart, selected);
}

void TestMainWindowStores::openingSelectsItsEntryOnce_data()
{
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("showQuickstart");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rows");
    const QString all = u"/My Library/All Documents/"_s;
    // The last column is the number of rows in the document list: "Reading" holds one document,
    // all documents are three, and the quick start page lists none.
    QTest::newRow("stored folder")
        << u"/My Library/Reading/"_s << false << false << u"/My Library/Reading/"_s << 1;
    QTest::newRow("stored entry gone") << u"/My Library/Gone/"_s << false << false << all << 3;
    QTest::newRow("nothing stored") << QString() << false << false << all << 3;
    QTest::newRow("quick start of a first run") << u"/My Library/Reading/"_s << true << false
                                                << u"/Quillery/Welcome to Quillery/"_s << 0;
    // Showing the library stores the first-run flag as the choice: the stored entry is shown.
    QTest::newRow("quick start stored on a later run")
        << u"/My Library/Reading/"_s << false << true << u"/My Library/Reading/"_s << 1;
}

// A window ready before its library is read, as one over a large library is, selects the entry
// it shows once: every other entry selected first would filter and sort the list once more.
void TestMainWindowStores::openingSelectsItsEntryOnce()
{
    QFETCH(QString, stored);
    QFETCH(bool, firstRun);
    QFETCH(bool, showQuickstart);
    QFETCH(QString, shown);
    QFETCH(int, rows);
    writeLibraryWithFolder();
    // A null string means that the setting is removed; an empty but non-null one would be stored
    // as a value.
    if (stored.isNull())
        Settings::global()->remove(Settings::View_SelectedFolder);
    else
        Settings::global()->setValue(Settings::View_SelectedFolder, stored);
    Settings::global()->setValue(Settings::General_FirstRun, firstRun);
    Settings::global()->setValue(Settings::General_ShowQuickstart, showQuickstart);

    // Built directly and not through openWindow(), which would return too late: the spies have to
    // be connected before the library is read, or an early extra selection would be missed.
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QSignalSpy selected(window->folderPresenter(), &FolderPresenter::filterSelected);
    // The rows of the library's entry are found before it is selected, over turns of their own.
    QSignalSpy prepared(window->documentsFilter(), &FolderDocumentsFilter::preparationEnded);
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    QVERIFY(!window->isLibraryLoaded());
    // Calls the method by name through Qt's meta-object system. The result is false if no such
    // invokable method exists, so a renaming fails here and not as a long wait.
    QVERIFY(QMetaObject::invokeMethod(window, "ready"));
    QVERIFY(loaded.wait(60000));
    // Gives one more turn to the event loop, so that a second selection queued behind the loading
    // would still be counted.
    QCoreApplication::processEvents();

    Filter *current = window->folderPresenter()->currentFilter();
    QVERIFY(current);
    QCOMPARE(current->path(), shown);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(window->form()->documentsView->model()->rowCount(), rows);
    // Entries under "/My Library/" need their rows prepared, once. The quick start's path starts
    // with "/Quillery/", so for it the expected number is 0.
    QCOMPARE(prepared.count(), current->path().startsWith(u"/My Library/"_s) ? 1 : 0);
}

// The sidebar holds the library's entries, in their order, as the library is shown; the Trash,
// which watches the library's documents once the window has drawn them, then counts those
// deleted and hears of one more.
void TestMainWindowStores::shownLibraryHasItsEntriesAndItsTrash()
{
    // Marks the third document as deleted, which leaves two live ones, the first of them in
    // "Reading".
    writeLibraryWithFolder(1);
    Settings::global()->setValue(Settings::View_SelectedFolder, u"/My Library/Reading/"_s);
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QStringList entries;
    // Records the sidebar inside the signal, so entries added in a later turn do not count.
    // Reading the model after the wait could hide that they came late.
    QObject::connect(window, &MainWindow::libraryLoaded, window, [window, &entries] {
        const QAbstractItemModel *sidebar = window->form()->foldersView->model();
        // Declared as std::function and not auto, since the lambda calls itself through the
        // captured reference. The reference stays valid because every call ends before this
        // handler returns.
        const std::function<void(const QModelIndex &)> walk
            = [sidebar, &entries, &walk](const QModelIndex &parent) {
                  for (int row = 0; row < sidebar->rowCount(parent); ++row) {
                      const QModelIndex index = sidebar->index(row, 0, parent);
                      // Rows without a filter are skipped, but their children are still visited.
                      if (const Filter *entry = FiltersModel::filter(index))
                          entries.append(entry->path());
                      walk(index);
                  }
              };
        walk(QModelIndex());
    });
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    QVERIFY(loaded.wait(60000));
    // Gives -1 for a missing entry and prints the list, so a failure of the combined check below
    // can be traced to its entry.
    const auto position = [&entries](const QString &path) {
        const qsizetype at = entries.indexOf(path);
        if (at < 0)
            qWarning() << path << "is not among" << entries;
        return at;
    };
    const qsizetype library = position(u"/My Library/"_s);
    const qsizetype all = position(u"/My Library/All Documents/"_s);
    const qsizetype reading = position(u"/My Library/Reading/"_s);
    const qsizetype trash = position(u"/Trash/"_s);
    const qsizetype allDeleted = position(u"/Trash/All Deleted Documents/"_s);
    // A missing entry fails the chain too: with "Reading" absent, reading is -1 and all < reading
    // is false.
    QVERIFY(
        library >= 0 && library < all && all < reading && reading < trash && trash < allDeleted);
    QCOMPARE(window->folderPresenter()->currentFilter()->path(), u"/My Library/Reading/"_s);
    QCOMPARE(window->form()->documentsView->model()->rowCount(), 1);

    // value(0) gives a null pointer when the Trash has no entries, which the next line catches;
    // at(0) would be out of range.
    Filter *deleted = window->filtersModel()->deletedFilter()->childFilters().value(0);
    QVERIFY(deleted);
    // Waits, because the Trash starts to count only after the window has drawn the library.
    QTRY_COMPARE(deleted->count(), 1);
    const QList<Document::Pointer> documents
        = window->remoteDataStore()->libraryGroup()->documents();
    const auto kept
        = std::find_if(documents.cbegin(), documents.cend(), [](const Document::Pointer &document) {
              return !document->fieldValue<bool>(Document::DeletionPendingField);
          });
    QVERIFY(kept != documents.cend());
    (*kept)->setFieldValue(Document::DeletionPendingField, true);
    // Compared without waiting: once the Trash watches the documents, the count has to follow
    // within the change itself. One deleted when written and one now make 2.
    QCOMPARE(deleted->count(), 2);
}

// Between the end of a library's read and its showing, the sidebar takes the library's entries
// over several turns of the event loop: the window draws none of those half-filled states, only
// the shown library.
void TestMainWindowStores::libraryIsDrawnOnceItIsShown()
{
    writeLibraryWithFolder();
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    // A window that is not exposed gets no paint events, and the zero expected below would then
    // prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The two flags divide the reload into three phases. Paints before the read has ended are
    // ignored, those between read and shown are counted as wrong, and those after the library is
    // shown are counted as expected.
    bool read = false;
    bool shown = false;
    int drawnWhileLoading = 0;
    int drawnOnceShown = 0;
    // Item views paint on their viewport, so the watch is placed there and not on the view.
    const EventWatch painted(window->form()->foldersView->viewport(), QEvent::Paint, [&] {
        if (shown)
            ++drawnOnceShown;
        else if (read)
            ++drawnWhileLoading;
    });
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    // Connected after the first library was loaded, so it is the reload's signal that sets the
    // flag.
    QObject::connect(window, &MainWindow::libraryLoaded, window, [&shown] { shown = true; });
    window->reloadRemoteDataStore();
    // The reload has just created this store, so the connection cannot be made earlier. It relies
    // on the read ending in a later turn; the check of the flag below would fail otherwise.
    QObject::connect(window->remoteDataStore(), &LocalDataStore::documentsRead, window,
        [&read] { read = true; });
    QVERIFY(loaded.wait(60000));
    QVERIFY(read);
    QCOMPARE(drawnWhileLoading, 0);
    // Makes sure that paints do reach the watch, without which the zero above would say nothing.
    QTRY_VERIFY(drawnOnceShown > 0);
}

void TestMainWindowStores::recommendationsFollowTheFeatureOnOpening_data()
{
    QTest::addColumn<bool>("feature");
    QTest::newRow("feature on") << true;
    QTest::newRow("feature off") << false;
}

void TestMainWindowStores::recommendationsFollowTheFeatureOnOpening()
{
    QFETCH(bool, feature);
    // The web service enabled them in an earlier run.
    Settings::global()->setValue(Settings::General_EnableRecommendations, true);
    // The feature has the last word: the recommendations are enabled in both rows, and the action
    // must be visible only in the one with the feature on.
    Settings::global()->setValue(Settings::Feature_Recommendations, feature);
    MainWindow *window = openWindow();
    auto *toggle = window->findChild<QAction *>(u"actionToggleRecommendationsVisibility"_s);
    QVERIFY(toggle);
    QCOMPARE(toggle->isVisible(), feature);
    Settings::global()->remove(Settings::General_EnableRecommendations);
    Settings::global()->remove(Settings::Feature_Recommendations);
}

void TestMainWindowStores::libraryOfANewerVersionIsReportedAndLeftAlone()
{
    writeLibraryWithFolder();
    const QString file = Locations::dataLocation() + u"/online.sqlite"_s;
    {
        // Its own block closes this connection before the window opens the same file.
        SqliteDatabase database;
        QVERIFY(database.open(file, SqliteDatabase::ReadWrite));
        SqliteQuery query(&database);
        // Raises the compatible version together with the schema version, so the library is marked
        // as unreadable for older programs and not merely as newer.
        QVERIFY(query.exec(u"INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES "
                           u"('schemaVersion', 999), ('compatibleSchemaVersion', 999), "
                           u"('lastRunSchemaVersion', 999)"_s));
    }
    QStringList shown;
    bool closeLocked = false;
    // Replaces the running of the dialog, which would otherwise wait for a user during the
    // opening. It is set before the window is built and captures locals by reference, so the guard
    // below has to take it back before they are gone.
    ErrorDialog::setRunner([&shown, &closeLocked](ErrorDialog *dialog) {
        shown << dialog->windowTitle() + u": "_s + dialog->message();
        closeLocked = !dialog->closeButton()->isEnabled();
        return int(QDialog::Rejected);
    });
    const auto forgetRunner = qScopeGuard([] { ErrorDialog::setRunner({}); });
    MainWindow *window = openWindow();
    // Loaded here means that the temporary empty library is up, not that the one on disk was read.
    QVERIFY(window->isLibraryLoaded());

    // One warning, which cannot be closed at once, and a lasting notice above the library.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(u"A Problem Occurred: Your local database could not be "
                                      u"loaded because it was created with a newer version"_s),
        qPrintable(shown.first()));
    QVERIFY(shown.first().contains(u"A temporary empty database has been created instead."_s));
    QVERIFY(closeLocked);
    const Notification::Pointer notice = window->form()->notificationBar->currentNotification();
    QVERIFY(notice);
    QVERIFY(notice->text().startsWith(u"There was a problem opening your database."_s));
    QVERIFY(!notice->isBusy());

    // The library on disk keeps its documents and its version.
    MainWindowTestSupport::closeWindow(m_window);
    SqliteDatabase database;
    QVERIFY(database.open(file, SqliteDatabase::ReadOnly));
    SqliteQuery query(&database);
    QVERIFY(query.exec(u"SELECT (SELECT value FROM SchemaVersion WHERE key = 'schemaVersion'), "
                       u"(SELECT COUNT(*) FROM Documents)"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 999);
    QCOMPARE(query.value(1).toInt(), 3);
}

// A library whose disk has no room left cannot be locked: the user is sent to free space, not
// to look for another program that holds it, and the library is kept.
void TestMainWindowStores::libraryOnAFullDiskIsToldAsSuch()
{
    const QString folder = Locations::dataLocation();
    // Mounting a disk needs rights that not every system grants, so the test is skipped there and
    // not failed.
    if (!TestUtils::mountSmallDisk(folder, u"8m"_s))
        QSKIP("this system lets the test mount no disk of its own");
    const QString filler = folder + u"/filler"_s;
    // The order matters: a disk with open files cannot be unmounted, so the window goes first.
    // Guards run in reverse order of declaration, so the dialog runner set further down is already
    // forgotten when this one closes the window.
    const auto unmount = qScopeGuard([this, &folder, &filler] {
        MainWindowTestSupport::closeWindow(m_window);
        QFile::remove(filler);
        TestUtils::unmountDisk(folder);
    });
    writeLibraryWithFolder();
    // Comes after the library was written, which itself needs room on the disk.
    QVERIFY(TestUtils::fillDisk(filler));
    QStringList shown;
    ErrorDialog::setRunner([&shown](ErrorDialog *dialog) {
        shown << dialog->message();
        return int(QDialog::Rejected);
    });
    const auto forgetRunner = qScopeGuard([] { ErrorDialog::setRunner({}); });
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());

    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.first().startsWith(u"The disk that holds your Quillery database is full. "
                                      u"Freeing space on it may fix the problem."_s),
        qPrintable(shown.first()));
    QVERIFY(shown.first().contains(u"Your existing data has been left intact."_s));

    // Space freed, the library comes back whole.
    MainWindowTestSupport::closeWindow(m_window);
    // Frees the space again before the file is opened, so that this reading does not meet the full
    // disk.
    QVERIFY(QFile::remove(filler));
    SqliteDatabase database;
    QVERIFY(database.open(folder + u"/online.sqlite"_s, SqliteDatabase::ReadOnly));
    SqliteQuery query(&database);
    QVERIFY(query.exec(u"SELECT COUNT(*) FROM Documents"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 3);
}

void TestMainWindowStores::libraryWithoutAccountGoesOnlyToASignedInAccount_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("account that never signed in") << u"new@example.org"_s << false;
    QTest::newRow("account that signed in") << u"known@example.org"_s << true;
}

// The library kept without an account goes to an account only once that account signed in;
// until then the account's window says where those documents are.
void TestMainWindowStores::libraryWithoutAccountGoesOnlyToASignedInAccount()
{
    QFETCH(QString, email);
    QFETCH(bool, signedIn);
    writeLibraryWithFolder();
    // Nothing listens there, on this machine.
    QTcpServer probe;
    // The system picks a free port, which is closed again once its number is known. Connections to
    // it are then refused at once, with no wait for a timeout.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString server = u"127.0.0.1:%1"_s.arg(probe.serverPort());
    probe.close();
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_Server, server, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_UserEmail, email, Settings::SessionOnly);
    // The email doubles as the password. Its value is of no importance, as no server ever answers.
    settings->setValue(
        Settings::QuilleryWeb_PasswordHash, Account::hashPassword(email), Settings::SessionOnly);
    const auto forget = qScopeGuard([settings] {
        settings->remove(Settings::QuilleryWeb_Server);
        settings->remove(Settings::QuilleryWeb_UserEmail);
        settings->remove(Settings::QuilleryWeb_PasswordHash);
    });
    // Read back from the settings just written, so that its database key is the one the window
    // arrives at from the same settings.
    const Account account = Account::fromSettings();
    // Records an earlier sign-in without any connection. This is the sole difference between the
    // two rows.
    if (signedIn)
        Account::setLoginSuccess(account);

    // Not shown: a synchronisation, which starts once the window shows, would put its own
    // notice over the window's.
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    QVERIFY(QMetaObject::invokeMethod(window, "ready"));
    // The library may have been loaded already within the call above, in which case the signal has
    // passed and waiting for it would run into the timeout.
    QVERIFY(window->isLibraryLoaded() || loaded.wait(60000));
    QCOMPARE(window->remoteDataStore()->key(), account.databaseKey());
    const QDir data(Locations::dataLocation());
    // After a sign-in the file without an account is gone and its three documents are in the
    // account's library. Without one, the file stays where it is and the account starts with none.
    QCOMPARE(data.exists(u"online.sqlite"_s), !signedIn);
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), signedIn ? 3 : 0);
    NotificationBar *bar = window->form()->notificationBar;
    const Notification::Pointer notice = bar->currentNotification();
    QCOMPARE(notice
            && notice->text().startsWith(u"The documents you added without signing in "
                                         u"are kept in a library of their own"_s),
        !signedIn);
    if (signedIn)
        return;

    // A synchronisation's notice takes the bar; once the user closed it, the notice is back.
    const auto failed
        = Notification::Pointer::create(QIcon(), u"Unable to connect"_s, false, nullptr);
    bar->addNotification(failed);
    // Acts out a synchronisation that starts and ends, with the failure notice already in the bar.
    // The window's own notice must not push that one aside.
    Q_EMIT window->remoteDataStore()->synchronising(true, nullptr);
    Q_EMIT window->remoteDataStore()->synchronising(false, nullptr);
    QCOMPARE(bar->currentNotification(), failed);
    bar->dismissNotification();
    QTRY_COMPARE(bar->currentNotification(), notice);
    // Closed by the user, it stays closed.
    bar->dismissNotification();
    Q_EMIT window->remoteDataStore()->synchronising(true, nullptr);
    Q_EMIT window->remoteDataStore()->synchronising(false, nullptr);
    // Gives a notice that wrongly came back the chance to appear before the bar is checked for
    // being empty.
    QCoreApplication::processEvents();
    QVERIFY(!bar->currentNotification());
}

// --repair-database, or Recover in the dialog after a crash: the window says that the library
// was checked and repaired, without naming an option the user may never have typed, and where
// the log that lists what was fixed is to be found.
void TestMainWindowStores::repairAskedForOnTheCommandLineIsReported()
{
    writeLibraryWithFolder();
    // Set before the window is built, since the repair takes place during the opening. It is kept
    // for the session and removed by the guard, so later windows do not repair as well.
    Settings::global()->setValue(Settings::General_RepairDatabase, true, Settings::SessionOnly);
    const auto forget
        = qScopeGuard([] { Settings::global()->remove(Settings::General_RepairDatabase); });
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    QVERIFY(window->remoteDataStore()->repairedOnRequest());
    const Notification::Pointer notice = window->form()->notificationBar->currentNotification();
    QVERIFY(notice);
    QVERIFY2(notice->text().contains(u"checked and repaired"_s), qPrintable(notice->text()));
    QVERIFY2(!notice->text().contains(u"--repair-database"_s), qPrintable(notice->text()));
    QVERIFY2(notice->text().contains(QDir::toNativeSeparators(Locations::dataLocation())),
        qPrintable(notice->text()));
}


// A change the library could not write must not go unnoticed: the store's notice shows on top.
void TestMainWindowStores::failedSaveIsShownInTheNotificationBar()
{
    MainWindow *window = openWindow();
    RemoteDataStore *store = window->remoteDataStore();
    QVERIFY(store);
    const auto notice = Notification::Pointer::create(
        QIcon(), u"There was a problem saving changes to your local database."_s, false, nullptr);
    // The test emits the store's signal itself, so no write has to fail. The bar must then show
    // this very notice, not one with the same text.
    Q_EMIT store->databaseError(notice);
    QTRY_COMPARE(window->form()->notificationBar->currentNotification(), notice);
}

// A library whose file is damaged where the opening reads it opens with what can be read, and
// the user is told the file is corrupt rather than shown a library that looks whole.
void TestMainWindowStores::damagedLibraryIsToldWhenItOpens()
{
    writeLibraryWithFolder();
    QVERIFY(damageTable());

    MainWindow *window = openWindow();
    // The damage lies in the keywords' table, so the documents can still be read and the library
    // has to finish loading in spite of it.
    QTRY_VERIFY(window->isLibraryLoaded());
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const QString text = window->form()->notificationBar->currentNotification()->text();
    QVERIFY2(text.contains(u"corrupt"_s), qPrintable(text));
}

// A damaged page is past what the repair can mend: the user is told the file is damaged and
// where a backup comes back from, not that an upgrade failed, and the file keeps its documents.
void TestMainWindowStores::damagedLibraryTheRepairCannotMendIsToldSo_data()
{
    // The text selects the branch that does the damage, and also which checks on the message and
    // the file apply.
    QTest::addColumn<QString>("damage");
    QTest::newRow("a table the repair cannot mend") << u"table"_s;
    // Such files fail at the opening, as a file another program holds does.
    QTest::newRow("file cut off") << u"cut off"_s;
    QTest::newRow("header overwritten") << u"header"_s;
    // The library opens on its file, with the documents that could be read.
    QTest::newRow("the documents' own table") << u"documents"_s;
}

void TestMainWindowStores::damagedLibraryTheRepairCannotMendIsToldSo()
{
    QFETCH(QString, damage);
    writeLibraryWithFolder();
    const QString path = Locations::dataLocation() + u"/online.sqlite"_s;
    // The one branch that asks for a repair at the opening. The others leave the library as
    // damaged and let the opening run into it.
    if (damage == u"table"_s) {
        QVERIFY(damageTable());
        Settings::global()->setValue(Settings::General_RepairDatabase, true, Settings::SessionOnly);
    } else if (damage == u"documents"_s) {
        QVERIFY(damageTable(u"Documents"_s));
    } else {
        // "cut off" gives true and halves the file; "header" gives false and overwrites the first
        // 100 bytes.
        QVERIFY(damageLibraryFile(damage == u"cut off"_s));
    }
    // Covers all rows, including those that never set the value, where there is nothing to remove.
    const auto forget
        = qScopeGuard([] { Settings::global()->remove(Settings::General_RepairDatabase); });
    // Taken after the damage and before the window opens. Both the titles and the bytes are
    // therefore the state that the opening has to preserve, not that of the healthy library.
    const QStringList titles = libraryTitles();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    MainWindow *window = openWindow();
    // Waits for a definite failure: a store that is not open and has an error. A store still being
    // opened is not open either, but has no error yet.
    QTRY_VERIFY(window->remoteDataStore() && !window->remoteDataStore()->isOpen()
        && window->remoteDataStore()->openError() != 0);
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const QString text = window->form()->notificationBar->currentNotification()->text();
    QVERIFY2(text.contains(u"damaged"_s) && text.contains(u"Restore backup"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"latest version"_s), qPrintable(text));
    // The message speaks of a temporary library in every row but the one with the damaged
    // documents' table, where the window stays on the library's own file.
    QCOMPARE(text.contains(u"temporary"_s), damage != u"documents"_s);
    // The repair may write to the file, so here the titles are compared and not the bytes. The
    // count of three first makes sure that two empty lists do not pass as equal.
    if (damage == u"table"_s) {
        QCOMPARE(titles.size(), 3);
        QCOMPARE(libraryTitles(), titles);
    } else {
        // No repair was asked for in these rows, so the file has to be the same byte for byte
        // after the failed opening.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
    }
}

void TestMainWindowStores::webBrowserEntryFollowsTheFeature_data()
{
    QTest::addColumn<bool>("feature");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// The View menu offers the browser, with its key, only where the feature is on.
void TestMainWindowStores::webBrowserEntryFollowsTheFeature()
{
    QFETCH(bool, feature);
    // Set before the window is built, so that its menu is made with the value.
    Settings::global()->setValue(Settings::Feature_WebBrowser, feature, Settings::SessionOnly);
    const auto forget
        = qScopeGuard([] { Settings::global()->remove(Settings::Feature_WebBrowser); });
    MainWindow *window = openWindow();
    window->activateWindow();
    // Shortcuts are delivered to the active window. Without this wait the key could be lost, which
    // would fail one row and let the other pass for no reason.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAction *entry = nullptr;
    for (QAction *candidate : window->form()->menuView->actions()) {
        if (candidate->text() == u"Show Web Browser"_s)
            entry = candidate;
    }
    // Turns the search by text into one check for both rows: the entry is found with the feature
    // on and absent with it off.
    QCOMPARE(entry != nullptr, feature);
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    WebBrowserController *controller = window->webBrowserController();
    QVERIFY(controller);
    // With the feature off the controller still exists, but the key must not bring the browser up.
    QCOMPARE(controller->isShown(), feature);
}

// A query typed over a web page of the sidebar runs over the library once Return is pressed.
void TestMainWindowStores::returnInTheSearchFieldOverAWebPageSearchesTheLibrary()
{
    writeLibraryWithFolder();
    // A first run selects the quick start, which puts the web page in place over which the query
    // is typed.
    Settings::global()->setValue(Settings::General_FirstRun, true);
    MainWindow *window = openWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window->isReady(), 10000);
    QuickstartFilter *quickstart = window->filtersModel()->servicesFilter()->quickstartFilter();
    QCOMPARE(window->folderPresenter()->currentFilter(), quickstart);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *toolBar = window->findChild<MainToolBar *>();
    QVERIFY(toolBar);
    SearchField *field = toolBar->searchField();
    QVERIFY(field);
    auto *line = field->findChild<QLineEdit *>();
    QVERIFY(line);
    // Gives the field the keyboard focus as a user would, by a click.
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClicks(line, u"Reading"_s);
    // Typing alone must not leave the web page; the search begins with Return.
    QCOMPARE(window->folderPresenter()->currentFilter(), quickstart);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(
        window->folderPresenter()->currentFilter(), window->filtersModel()->allDocumentsFilter());
}

// The splash's first show costs the window system's surface, the style and the fonts: the
// library's read is already going by then. It is drawn, with the read's status, while the window
// is built: it closes as the window shows, before the event loop would have drawn it.
void TestMainWindowStores::splashShowsOnceTheLibraryIsBeingRead()
{
    writeLibraryWithFolder();
    SplashScreen *splash = SplashScreen::instance();
    // The splash is a single shared object that an earlier test may have left visible, and a
    // visible widget gets no new show event. Clearing its text makes sure that a status seen later
    // was set during this run.
    splash->close();
    splash->setStatusText(QString());
    bool reading = false;
    // Empty until the first paint, which keeps "never drawn" apart from "drawn without a text".
    // Later paints do not overwrite it.
    std::optional<QString> drawnStatus;
    const EventWatch shown(splash, QEvent::Show, [&] {
        // The splash shows while createMainWindow() is still running, so there is no pointer to
        // the window yet; it is found among the top-level widgets instead.
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            if (auto *window = qobject_cast<MainWindow *>(widget))
                reading = reading || window->remoteDataStore();
        }
    });
    const EventWatch painted(splash, QEvent::Paint, [&] {
        if (!drawnStatus)
            drawnStatus = splash->statusText();
    });
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    // Checked straight after the construction, with no turn of the event loop by the test in
    // between: the showing and the drawing must have happened while the window was built.
    QVERIFY(reading);
    QVERIFY(drawnStatus);
    QCOMPARE(*drawnStatus, u"Loading your library data..."_s);
    QVERIFY(splash->windowHandle() && splash->windowHandle()->isExposed());

    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    QVERIFY(window->isLibraryLoaded() || loaded.wait(60000));
}

// A small library can be read whole while the splash turns the event loop, before the window's
// form and its stores exist: the window takes the library in once they do.
void TestMainWindowStores::libraryReadBeforeTheFormIsBuiltIsShown()
{
    writeLibraryWithFolder();
    SplashScreen *splash = SplashScreen::instance();
    splash->close();
    bool openedEarly = false;
    // Holds up the building of the window from inside the splash's show event. The wait runs an
    // event loop of its own, in which the store finishes its opening before the code that showed
    // the splash goes on.
    const EventWatch shown(splash, QEvent::Show, [&] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            auto *window = qobject_cast<MainWindow *>(widget);
            // Skips other top-level widgets, the splash among them, and a window whose store has
            // not been created.
            if (!window || !window->remoteDataStore())
                continue;
            QSignalSpy opened(window->remoteDataStore(), &LocalDataStore::opened);
            openedEarly = opened.wait(20000);
        }
    });
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    // Without this check the test could pass on a library that was read at the usual time, which
    // is not the case it is meant for.
    QVERIFY(openedEarly);
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->show();
    QVERIFY(window->isLibraryLoaded() || loaded.wait(60000));
    // All three documents must be counted, although the store's signal came before the window had
    // anything to show them in.
    QCOMPARE(window->filtersModel()->allDocumentsFilter()->count(), 3);
}

// The test class is declared in this source file, so the meta-object code generated for it is
// included below, where the class is already known.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowStores)
#include "tst_MainWindowStores.moc"
