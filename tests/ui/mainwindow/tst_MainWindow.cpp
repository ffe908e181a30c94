/*
 * Runs the real main window on a library in a sandboxed data folder and checks what the user gets
 * to see and what is on disk afterwards. A typical test writes a library with a LocalDataStore of
 * its own, opens the window on it, acts through actions, keys, links or the controller, and waits
 * for models that follow in later turns of the event loop. Questions go to a handler that records
 * and answers them. init() empties the data folder before each row and cleanup() closes the
 * window, which m_window tracks; the test that ends the program must come last.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <citationFormat/CslStyles.h>
#include <data/models/DocumentChangeCommand.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/models/FiltersModel.h>
#include <data/records/Document.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentBatchWriter.h>
#include <data/store/DocumentDeleter.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ServiceScheduler.h>
#include <sync/RemoteDataStore.h>

#include <httpServer/JsonHttpClient.h>

#include <importExport/BibtexSyncService.h>

#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField.h>

#include <quillery/Uuid.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/UpdateCheckController.h>
#include <ui/dialogs/UpdateFoundDialog.h>
#include <ui/dialogs/WordMenus.h>
#include <ui/duplicates/DocumentDetailsDeduplicationPanel.h>
#include <ui/duplicates/DocumentEditorDeduplication.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FieldsTreeView.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/MainTabBar.h>
#include <ui/library/MainToolBar.h>
#include <ui/library/ToolBarActionWidget.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowController.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/webScripts/JSContacts.h>
#include <ui/web/WebViewContacts.h>
#include <webSeam/widgets/ContactsPageView.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHoverEvent>
#include <common/EngineViewSupport.h>
#include <common/SandboxedTestMain.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes a library of titled documents, the third of them a favourite, where the window will
// look for it.
void writeLibrary(int count)
{
    // The store is local to this function, so it has let go of the library before the window opens
    // the same location under the same name. A failed check returns from this helper only, with
    // the test already marked as failed.
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    // The titles count from zero, "d0", "d1" and so on; tests look documents up by them. With
    // fewer than three documents there is no favourite.
    QList<Document::Pointer> documents = titledDocuments(count);
    if (count > 2)
        documents.at(2)->setFieldValue(Document::FavouriteField, true);
    store.libraryGroup()->addDocuments(documents);
    // Written out explicitly, so the documents are in the file before the store goes.
    store.commitAutoTransaction();
}

// Walks the tree depth first, each entry before its children. Labels can carry markup, which is
// stripped so that tests compare the words alone.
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

// Depth first like sidebarLabels(), so the first of several entries with the same label wins. An
// invalid index means that no entry matched; callers check this.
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

QString selectedEntry(const Ui_MainWindow *form)
{
    return form->foldersView->currentIndex().data().toString().remove(
        QRegularExpression(u"<[^>]*>"_s));
}

void selectEntry(Ui_MainWindow *form, const QString &label)
{
    const QModelIndex entry = findEntry(form->foldersView->model(), label);
    QVERIFY2(entry.isValid(), qPrintable(label));
    // Setting the current index with ClearAndSelect moves both the current entry and the
    // selection, as a click would.
    form->foldersView->selectionModel()->setCurrentIndex(
        entry, QItemSelectionModel::ClearAndSelect);
}

// Moves the library's first six documents to the Trash and shows it; the library's documents
// as they were.
QList<Document::Pointer> showSixInTheTrash(MainWindow *window)
{
    // Taken before the change, so the caller can name the survivors as sliced(6). The library must
    // hold at least six documents, as first(6) asks for that many; the callers write eight.
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents.first(6))
        document->setFieldValue(Document::DeletionPendingField, true);
    selectEntry(window->form(), u"All Deleted Documents"_s);
    return documents;
}

// Finds a document by its title whatever the library's order; null when there is none, which
// callers check before they use it.
Document::Pointer documentTitled(DataStore *store, const QString &title)
{
    const QList<Document::Pointer> documents = store->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<QString>(Document::TitleField) == title)
            return document;
    }
    return {};
}

// Through the selection model: a view's own selectRow() reads the keyboard modifiers that
// earlier simulated key presses leave behind.
void selectRows(QTableView *view, const QList<int> &rows)
{
    // clear() drops the current index as well as the selection. The rows are then added one by
    // one, so the list may have gaps, such as { 0, 2 }.
    view->selectionModel()->clear();
    for (const int row : rows) {
        view->selectionModel()->select(
            view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// The texts of the entries a menu shows, without separators.
QStringList visibleEntries(const QMenu *menu)
{
    // Takes visibility from the actions themselves, since an entry hidden for the current
    // collection is still among the menu's actions.
    QStringList texts;
    for (const QAction *entry : menu->actions()) {
        if (entry->isVisible() && !entry->isSeparator())
            texts << entry->text();
    }
    return texts;
}

// A right click on a row of the document list, or below its rows when row is -1.
void requestContextMenu(QTableView *view, int row)
{
    // Column 0 may be hidden; the middle of the viewport is in a shown one.
    const int x = view->viewport()->width() / 2;
    // For a row, the middle of its height; otherwise five pixels above the bottom edge, which lies
    // below the rows as long as the table is short.
    const QPoint pos = row < 0
        ? QPoint(x, view->viewport()->height() - 5)
        : QPoint(x, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
    // Makes sure the point really hits a row or really misses them; a table that fills its
    // viewport would otherwise turn the empty-area case into a click on a row.
    QCOMPARE(view->indexAt(pos).isValid(), row >= 0);
    Q_EMIT view->customContextMenuRequested(pos);
}

// What may have become of the document after the Delete key: unchanged, marked as deleted, no
// longer a favourite, or removed from the library altogether.
enum class Outcome { Kept, InTrash, OutOfFavourites, Gone };

} // namespace

// Lets the enum travel through a QVariant in the data table. The macro has to stand at global
// scope, hence outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Outcome)

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheLibraryInItsViews();
    void automaticBibtexFileIsWrittenOnceTheLibraryIsRead();
    void citationKeysOfTheFirstSyncOutliveAQuit();
    void selectingSidebarEntriesFiltersTheTable();
    void recentlyAddedSortsAndSelectionOutlivesTheWindow();
    void recentlyAddedFollowsItsDuration();
    void addedDocumentsAppearInTheTable();
    void everyActionHasAnObjectName();
    void deleteKeyActsByEntryAndModifiers_data();
    void deleteKeyActsByEntryAndModifiers();
    void trashedDocumentsComeBackByUndoAndRestore();
    void movingToTheTrashIsWrittenInSlicesAndUndoneWhole();
    void undoOfAMoveToTheTrashReachesTheListAsOneBatch();
    void restoringFromTheTrashIsWrittenInSlicesAndUndoneWhole();
    void emptyingTheTrashWhileRestoringDeletesWhatItShowed();
    void restoringWhileTheTrashIsEmptiedKeepsWhatIsRestored();
    void emptyTrashAsksAndDeletesEverything();
    void emptyingTheTrashRunsAsAJobWhileTheWindowGoesOn();
    void quitWhileEmptyingTheTrashKeepsTheRestInIt();
    void emptiedTrashLeavesTheListsABatchATurn_data();
    void emptiedTrashLeavesTheListsABatchATurn();
    void emptiedTrashLeavesNoUndoThatDoesNothing_data();
    void emptiedTrashLeavesNoUndoThatDoesNothing();
    void questionsShowWhatTheUserWroteAsWritten();
    void markingSetsTheFieldOfTheSelection_data();
    void markingSetsTheFieldOfTheSelection();
    void contextMenusOfferTheEntriesOfTheCollection_data();
    void contextMenusOfferTheEntriesOfTheCollection();
    void contextMenuEntriesActOnTheClickedRow();
    void closingSavesStateAndTakesTheWindowDown();
    void closingFreesEveryDocumentWithoutFailedChecks();
    void firstShowChecksThePluginThenUpdatesOnce();
    void checkNowSaysWhyItCouldNotCheck();
    void defaultGeometryIsCentredFourFifths_data();
    void defaultGeometryIsCentredFourFifths();
    void savedGeometryIsKeptOnTheScreen_data();
    void savedGeometryIsKeptOnTheScreen();
    void escapeClearsTheSearchBeforeLeavingFullScreen();
    void toolBarAndTabBarGiveWayToFullScreen();
    void fieldValueListFollowsItsComboBox();
    void editMenuAndSearchFieldMenu();
    void showHidePaneTogglesTheDetailsPane();
    void reloadingTheLibraryShowsItAgain();
    void quickSelectionChangesReachTheDetailsOnce();
    void slugsSelectTheirSidebarEntries_data();
    void slugsSelectTheirSidebarEntries();
    void linksAfterReadySelectWhatTheyName_data();
    void linksAfterReadySelectWhatTheyName();
    void handedOverLinkIsAnsweredBeforeItsQuestion();
    void raisingTheWindowKeepsAnOpenQuestionInFront();
    void linksBeforeTheLibraryIsReadActOnIt();
    void documentLinkScrollsTheTableToTheDocument();
    void styleLinkSelectsTheStyleOrSaysWhyNot_data();
    void styleLinkSelectsTheStyleOrSaysWhyNot();
    void damagedStyleChosenSaysWhy();
    void documentRowCountsTheRowsTheTableShows();
    void controllerOperationsAreCallableByName();
    void controllerTellsWidgetAndPaneVisibility_data();
    void controllerTellsWidgetAndPaneVisibility();
    void detailsCommandsShowTheirTab();
    void selectionsByWebServiceIdWaitForTheirStep_data();
    void selectionsByWebServiceIdWaitForTheirStep();
    // Last: the program's end, once begun, is not undone in this process.
    void closingAtTheProgramsEndWritesEveryEdit();

private:
    // Opens the window and stores it in m_window, through which cleanup() closes it even when a
    // check fails halfway.
    MainWindow *openWindow();
    // Answers every question with answer and keeps them in m_questions.
    void answerQuestions(MainWindow *window, bool answer);

    // Turns null by itself when the window is deleted; tests wait for exactly that to know that a
    // close has finished.
    QPointer<MainWindow> m_window;
    QList<MainWindow::Question> m_questions;
};

// A check that fails here keeps QTest from running the tests at all, so without a reserved port no
// window is opened.
void TestMainWindow::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

// QTest calls this before every data row too, so a row starts without a library, settings aside,
// and writes the one it needs.
void TestMainWindow::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

// Called after failed rows as well. m_window may be null by then, because the test closed the
// window itself or opened none, so closeWindow() has to cope with null.
void TestMainWindow::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

MainWindow *TestMainWindow::openWindow()
{
    // The support code creates and shows the window; tests that must act before the first show
    // create theirs through WidgetFactory instead.
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    return window;
}

void TestMainWindow::answerQuestions(MainWindow *window, bool answer)
{
    // Starts the count afresh: a test that answers first no and then yes finds one question after
    // each call, not two.
    m_questions.clear();
    // Replaces an earlier handler. The answer is captured by value, so it outlives this call; the
    // questions land in the test object, which outlives the window.
    window->setQuestionHandler([this, answer](const MainWindow::Question &question) {
        m_questions.append(question);
        return answer;
    });
}

void TestMainWindow::showsTheLibraryInItsViews()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    Ui_MainWindow *form = window->form();

    // Taken as a whole once, so a missing entry can be reported together with the entries that are
    // there.
    const QStringList labels = sidebarLabels(form->foldersView->model());
    for (const QString &entry : { u"My Library"_s, u"All Documents"_s, u"Recently Added"_s,
             u"Favorites"_s, u"Unsorted"_s, u"Create Folder..."_s, u"Trash"_s })
        QVERIFY2(labels.contains(entry), qPrintable(labels.join(u", "_s)));
    QCOMPARE(form->documentsView->model()->rowCount(), 5);
    // The entries in their fixed order, folders by label, the placeholder last; folders made
    // later take their place too.
    RemoteDataStore *store = window->remoteDataStore();
    // Made in the opposite order to the one expected, so that the order of creation cannot pass
    // for the order by label.
    for (const QString &name : { u"beta"_s, u"Alpha"_s })
        store->libraryGroup()->addFolder(new Folder(name, nullptr, store, store));
    const QStringList order { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s,
        u"My Publications"_s, u"Unsorted"_s, u"Alpha"_s, u"beta"_s, u"Create Folder..."_s };
    QStringList shown = sidebarLabels(form->foldersView->model());
    // Leaves the entries whose places are under test. A label that occurs twice keeps its first
    // place, so the comparison sees one of each.
    shown.removeIf([&order](const QString &label) { return !order.contains(label); });
    shown.removeDuplicates();
    QCOMPARE(shown, order);
    // The entry in view follows when a rename moves it elsewhere in the order.
    QList<Folder *> more;
    // Forty folders make the sidebar longer than the window is high, so that a moved entry really
    // leaves the view. The number is padded to two digits, "Folder 07", which makes the order by
    // label the order of the numbers.
    for (int i = 0; i < 40; ++i) {
        more << new Folder(u"Folder %1"_s.arg(i, 2, 10, QChar(u'0')), nullptr, store, store);
        store->libraryGroup()->addFolder(more.last());
    }
    window->resize(1000, 640);
    selectEntry(form, u"Alpha"_s);
    form->foldersView->scrollTo(form->foldersView->currentIndex());
    // The entry must be in view beforehand; an entry already out of view need not be followed.
    QVERIFY(form->foldersView->viewport()->rect().intersects(
        form->foldersView->visualRect(form->foldersView->currentIndex())));
    // From its place before "beta" the folder moves behind "Folder 39", beyond what was in view;
    // both the selection and the scroll position have to go along.
    FiltersModel::filter(form->foldersView->currentIndex())->rename(u"zzz"_s);
    QTRY_COMPARE(selectedEntry(form), u"zzz"_s);
    QTRY_VERIFY(form->foldersView->viewport()->rect().intersects(
        form->foldersView->visualRect(form->foldersView->currentIndex())));
    // Each window gets the one automatic BibTeX service.
    const QList<DataStoreService *> services = window->serviceScheduler()->services();
    QCOMPARE(services.size(), 1);
    QVERIFY(qobject_cast<BibtexSyncService *>(services.first()));
    QVERIFY(form->detailsNotesPane->isVisible());
    QVERIFY(window->findChild<QWidget *>(u"mainWindowToolbar"_s)->isVisible());

    window->resize(1000, 640);
    QTest::qWait(50);
    // Leaves a picture of the window beside the test program to look at; the result is not
    // checked.
    window->grab().save(QCoreApplication::applicationDirPath() + u"/mainwindow.png"_s);
}

// With the automatic BibTeX file on, a start writes it from the library as it is read: a change
// that a pass did not write before the last quit, or a file the user removed, came back only
// with the next edit.
void TestMainWindow::automaticBibtexFileIsWrittenOnceTheLibraryIsRead()
{
    {
        // The inner block ends the store's life before the window opens the same library.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        QList<Document::Pointer> documents = titledDocuments(2);
        for (int i = 0; i < documents.size(); ++i) {
            documents.at(i)->setFieldValue(Document::ConfirmedField, true);
            // Keys given in advance can be searched for in the file: the two documents become
            // "kept0" and "kept1".
            documents.at(i)->setFieldValue(Document::CitationKeyField, u"kept%1"_s.arg(i));
        }
        store.libraryGroup()->addDocuments(documents);
        store.commitAutoTransaction();
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Settings *settings = Settings::global();
    // These settings must stand before the window opens, because the first writing is expected
    // from the start itself and not from a later change.
    settings->setValue(Settings::BibtexSync_Path, folder.path(), Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_SyncMode, u"SingleFile"_s, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_Enabled, true, Settings::SessionOnly);
    // Runs also when a check returns early, so the tests that follow do not find the
    // synchronisation switched on.
    const auto off = qScopeGuard([settings] {
        settings->setValue(Settings::BibtexSync_Enabled, false, Settings::SessionOnly);
    });
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    const QString path = folder.filePath(u"library.bib"_s);
    // Reads the file again on each call, as the retrying check needs; a file not yet written reads
    // as empty text.
    const auto written = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(written().contains(u"{kept1,"_s), 10000);
    // No further wait: the file that holds the second document's key must hold the first one's
    // too.
    QVERIFY(written().contains(u"{kept0,"_s));
}

// The sync's first run gives every document a citation key and the library keeps them: a quit
// as soon as the file was written, while the keys were still being written a slice a turn,
// kept only the slices written by then.
void TestMainWindow::citationKeysOfTheFirstSyncOutliveAQuit()
{
    constexpr int count = 40;
    {
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        QList<Document::Pointer> documents = titledDocuments(count);
        // Confirmed but without a key, so the keys found at the end can come only from the sync's
        // run.
        for (const Document::Pointer &document : std::as_const(documents))
            document->setFieldValue(Document::ConfirmedField, true);
        store.libraryGroup()->addDocuments(documents);
        store.commitAutoTransaction();
    }
    // Two edits at a time spread forty keys over twenty slices, which leaves most of them to be
    // written when the window closes. The call returns the former limit, which the guard puts
    // back, since it holds for the whole process.
    const int most = ServiceScheduler::setMostEditsWrittenAtOnce(2);
    const auto restore = qScopeGuard([most] { ServiceScheduler::setMostEditsWrittenAtOnce(most); });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_Path, folder.path(), Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_SyncMode, u"SingleFile"_s, Settings::SessionOnly);
    settings->setValue(Settings::BibtexSync_Enabled, true, Settings::SessionOnly);
    const auto off = qScopeGuard([settings] {
        settings->setValue(Settings::BibtexSync_Enabled, false, Settings::SessionOnly);
    });
    MainWindow *window = openWindow();
    QVERIFY(window->isLibraryLoaded());
    const QString path = folder.filePath(u"library.bib"_s);
    // Waits for the file alone and then quits at once; waiting longer would let the slices finish
    // and hide a loss.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
    MainWindowTestSupport::closeWindow(m_window);

    // A new store reads what reached the disk, not what the closed window had in memory.
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    const QList<Document::Pointer> documents = store.libraryGroup()->documents();
    QCOMPARE(documents.size(), count);
    // A set without the empty key has forty members only if every document has a key of its own:
    // one document without a key or two sharing one would make it 39.
    QSet<QString> keys;
    for (const Document::Pointer &document : documents)
        keys.insert(document->fieldValue<QString>(Document::CitationKeyField));
    keys.remove(QString());
    QCOMPARE(keys.size(), count);
}

// Recently Added sorts the table by date added; the selected entry is there again after a
// restart.
void TestMainWindow::recentlyAddedSortsAndSelectionOutlivesTheWindow()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    DocumentsView *table = form->documentsView;
    const int titleColumn = table->fieldColumn(Document::TitleField);
    QVERIFY(titleColumn >= 0);
    // The user's own order, which Favorites must leave as it is; this sets off the change that
    // Recently Added makes.
    table->setSortField(Document::TitleField, Qt::AscendingOrder);
    selectEntry(form, u"Favorites"_s);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), titleColumn);
    selectEntry(form, u"Recently Added"_s);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(),
        table->fieldColumn(Document::AddedField));
    // Newest first, although the title order set before was ascending.
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Leaves Recently Added again, so the entry found after the restart is neither the one sorted
    // by date nor the one a new window starts with.
    selectEntry(form, u"Favorites"_s);
    QCOMPARE(window->folderPresenter()->currentFilter()->data(Qt::DisplayRole).toString(),
        u"Favorites"_s);
    MainWindowTestSupport::closeWindow(m_window);
    window = openWindow();
    QCOMPARE(selectedEntry(window->form()), u"Favorites"_s);
    // One row shows that the entry is not just marked in the sidebar but filters the table as
    // well: the library of three has one favourite.
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 1);
}

// A new duration, as a sync brings it from the web settings page, applies to the list shown.
void TestMainWindow::recentlyAddedFollowsItsDuration()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    LibraryGroup *library = window->dataStore()->libraryGroup();
    const QList<Document::Pointer> documents = library->documents();
    // Puts the three documents 10, 20 and 30 days back, so that each duration below draws its line
    // between two of them.
    for (qsizetype i = 0; i < documents.size(); ++i) {
        documents.at(i)->setFieldValue(
            Document::AddedField, QDateTime::currentDateTime().addDays(-10 * (i + 1)));
    }
    library->setRecentlyAddedDuration(60);
    selectEntry(form, u"Recently Added"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);

    // At 15 days only the document of 10 days ago is left; at 25 the one of 20 days ago comes
    // back. The list must both shrink and grow without a new selection.
    library->setRecentlyAddedDuration(15);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
    library->setRecentlyAddedDuration(25);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
}

// Walks from a collection to the trash, to a web page entry and back, and checks after each step
// that table, view mode and action states agree. Actions are enabled by these states, so one left
// over from the previous entry would offer commands that do not fit.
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
    // The mask keeps the four mode flags and drops the others, so the comparison demands that the
    // trash flag is set and the other three are not.
    const auto modes = ActionStateManager::LibraryModeState | ActionStateManager::ViewerModeState
        | ActionStateManager::TrashModeState | ActionStateManager::WebViewModeState;
    QCOMPARE(window->actionStateManager().currentState() & modes,
        ActionStateManager::States(ActionStateManager::TrashModeState));

    QVERIFY(!window->actionStateManager().currentState().testFlag(
        ActionStateManager::CollectionSelectedState));

    // A web page entry is neither a collection nor the library list.
    window->changeQuickstartVisibility(true);
    // The entry appears after the call, hence the retry before it is looked up for use.
    QTRY_VERIFY(findEntry(sidebar, u"Welcome to Quillery"_s).isValid());
    const QModelIndex welcome = findEntry(sidebar, u"Welcome to Quillery"_s);
    QVERIFY(welcome.isValid());
    form->foldersView->selectionModel()->setCurrentIndex(
        welcome, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(window->viewMode(), MainWindow::WebViewMode);
    QVERIFY(!window->actionStateManager().currentState().testFlag(
        ActionStateManager::CollectionSelectedState));

    const QModelIndex all = findEntry(sidebar, u"All Documents"_s);
    form->foldersView->selectionModel()->setCurrentIndex(all, QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 4);
    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);
    QVERIFY(window->actionStateManager().currentState().testFlag(
        ActionStateManager::CollectionSelectedState));

    // Selecting documents enables the commands on them.
    QAction *remove = window->action(ActionFactory::RemoveDocument);
    // Checked first without a selection, so that the later change can be traced to selecting.
    QVERIFY(!remove->isEnabled());
    form->documentsView->selectAll();
    QTRY_VERIFY(remove->isEnabled());
}

// Starts from an empty library, as no file was written, and adds documents through the window. The
// table hears of them in a later turn.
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
    // Direct children only: actions inside menus, dialogs and text fields belong to their own
    // parents and follow other rules.
    const QList<QAction *> actions = window->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    // An empty or short list would pass the loop without checking much.
    QVERIFY(actions.size() > 40);
    QStringList names;
    for (QAction *action : actions) {
        QVERIFY2(!action->objectName().isEmpty(), qPrintable(action->text()));
        // Names must also be unique, since tests and scripts find an action by its name and would
        // get one of two at random.
        QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
        names << action->objectName();
    }
}

void TestMainWindow::closingSavesStateAndTakesTheWindowDown()
{
    // Set to true beforehand, so the false found at the end proves that this run has written it.
    Settings::global()->setValue(Settings::General_FirstRun, true);
    MainWindow *window = openWindow();
    window->setGeometry(100, 100, 700, 500);
    QVERIFY(window->close());
    // Closing only begins the end; the window is deleted in a later turn, and its settings are
    // read after that.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    QVERIFY(!Settings::global()->value(Settings::MainWindow_Geometry).toByteArray().isEmpty());
    QCOMPARE(Settings::global()->value(Settings::General_FirstRun).toBool(), false);
    QCOMPARE(Settings::global()->value(Settings::View_SelectedView).toString(), u"TableView"_s);
    QVERIFY(!Settings::global()->value(Settings::General_LastRunPlatform).toString().isEmpty());
}

// The views let go of their models and the store frees its records; a failed check on the way
// would be logged.
void TestMainWindow::closingFreesEveryDocumentWithoutFailedChecks()
{
    writeLibrary(4);
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    // The log must be one that writes to a file, or there would be nothing to search at the end.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(logDir.filePath(u"log"_s));
    // The log adds a suffix to the name it is given, so the file is opened under the name it
    // reports.
    const QString logPath = log->logFilePathWithSuffix();

    MainWindow *window = openWindow();
    // Weak references see the documents go without keeping them alive.
    QList<QWeakPointer<Document>> watched;
    QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        watched.append(document.toWeakRef());
    // The local list holds strong references; without this line no document could be freed while
    // the test is watching.
    documents.clear();
    QCOMPARE(watched.size(), 4);
    QCOMPARE(window->form()->documentsView->model()->rowCount(), 4);
    QVERIFY(window->close());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);

    for (const QWeakPointer<Document> &document : std::as_const(watched))
        QVERIFY(document.isNull());
    // Turned away from the file before it is read, which also keeps later tests from logging into
    // the temporary folder that goes with this test.
    log->setLogFilePath(u"stderr"_s);
    QFile written(logPath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    QVERIFY2(!text.contains(u"ASSERT"_s), qPrintable(text));
}

// At the program's end the window leaves its records and tables to the end of the process
// instead of freeing them; what the user changed is still written.
void TestMainWindow::closingAtTheProgramsEndWritesEveryEdit()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    // From here on closing takes the short way, and nothing switches it back; this is why the test
    // stands last in the class.
    window->setProgramEndsWithWindow(true);
    Group *library = window->dataStore()->libraryGroup();
    // Held past the window's end on purpose, to see what a record left over is still tied to.
    const Document::Pointer edited = library->documents().constFirst();
    const QString editedUuid = edited->uuid();
    edited->setFieldValue(Document::TitleField, u"Edited before quitting"_s);
    const Document::Pointer added = Document::create();
    added->setFieldValue(Document::TitleField, u"Added before quitting"_s);
    // A new document besides the edited one: both kinds of change have to be written without an
    // explicit commit by the test.
    library->addDocument(added);
    QVERIFY(window->close());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    // Kept to the end of the process, they no longer point at the library that went.
    QCOMPARE(edited->group(), nullptr);
    // This later edit must not crash or reach the file: below, the stored title is the one from
    // before the window closed.
    edited->setFieldValue(Document::TitleField, u"Changed after the window went"_s);

    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QStringList titles;
    for (const Document::Pointer &document : store.libraryGroup()->documents())
        titles.append(document->fieldValue<QString>(Document::TitleField));
    // Three written at first and one added.
    QCOMPARE(titles.size(), 4);
    QVERIFY(titles.contains(u"Added before quitting"_s));
    QCOMPARE(store.documentFromUuid(editedUuid)->fieldValue<QString>(Document::TitleField),
        u"Edited before quitting"_s);
}

void TestMainWindow::firstShowChecksThePluginThenUpdatesOnce()
{
    // Created without being shown, unlike openWindow(), because the signals must be connected
    // before the first show.
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QStringList checks;
    // Context of both connections. Declared after the list it protects, it is destroyed first, so
    // no late signal can write into a list that is gone.
    QObject scope;
    connect(window->wordMenus(), &WordMenus::installChecked, &scope,
        [&checks] { checks << u"word plug-in"_s; });
    connect(window->updateCheckController(), &UpdateCheckController::checkStarted, &scope,
        [&checks](bool silent) { checks << (silent ? u"silent update"_s : u"update"_s); });
    window->show();
    // Neither check may start inside show(); they follow once the event loop runs, the plug-in's
    // before the update's.
    QVERIFY(checks.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(
        checks, QStringList({ u"word plug-in"_s, u"silent update"_s }), 10000);
    // A silent check brings up no dialog.
    QVERIFY(!window->updateCheckController()->updateDialog());

    // Later shows start nothing again.
    window->hide();
    window->show();
    QSignalSpy updates(window->updateCheckController(), &UpdateCheckController::checkStarted);
    // Here the wait has to run out: two and a half seconds without a new check is the expected
    // result.
    QVERIFY(!updates.wait(2500));
    QCOMPARE(checks.size(), 2);
}

// Sends the update check to a closed local port, so that it fails quickly and without the network,
// and checks that the dialog gives the reason.
void TestMainWindow::checkNowSaysWhyItCouldNotCheck()
{
    QTcpServer probe; // a port nobody listens on
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // The system picks a free port for the probe; once it is closed again, a connection to that
    // number is refused.
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(closedPort), Settings::SessionOnly);
    MainWindow *window = openWindow();
    auto *checkNow = window->findChild<QAction *>(u"checkNowAction"_s);
    QVERIFY(checkNow);
    checkNow->trigger();
    // Guarded, because the second check replaces the dialog and the test waits for the first one
    // to go.
    QPointer<UpdateFoundDialog> dialog = window->updateCheckController()->updateDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTRY_COMPARE(dialog->state(), UpdateFoundDialog::CheckFailed);
    auto *message = dialog->findChild<QLabel *>(u"updateMessageLabel"_s);
    QVERIFY2(message->text().contains(u"unable to check for a newer version"_s),
        qPrintable(message->text()));
    // Asked again while the answer is open: one dialog answers the new check.
    checkNow->trigger();
    QTRY_VERIFY(dialog.isNull());
    // The first dialog is gone and exactly one new one is there; a pile of dialogs would show up
    // here.
    QTRY_COMPARE(window->findChildren<UpdateFoundDialog *>().size(), 1);
    QTRY_COMPARE(
        window->updateCheckController()->updateDialog()->state(), UpdateFoundDialog::CheckFailed);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

void TestMainWindow::defaultGeometryIsCentredFourFifths_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // Four fifths of 1920 are 1536, which leaves 384, half of it on each side: x is 192. In the
    // same way 1080 gives a height of 864 and y 108.
    QTest::newRow("full hd") << QRect(0, 0, 1920, 1080) << QRect(192, 108, 1536, 864);
    // Four fifths would be 720 by 560; the minimum of 800 by 600 wins and is centred, leaving 50
    // on each side.
    QTest::newRow("small, minimum size") << QRect(0, 0, 900, 700) << QRect(50, 50, 800, 600);
    // The area's own corner counts: 100 + (1000 - 800) / 2 = 200, and 30 + 100 = 130.
    QTest::newRow("offset area") << QRect(100, 30, 1000, 1000) << QRect(200, 130, 800, 800);
    // The minimum also holds where it does not fit; centring then gives negative corners, (640 -
    // 800) / 2 = -80.
    QTest::newRow("smaller than the minimum") << QRect(0, 0, 640, 480)
                                              << QRect(-80, -60, 800, 600);
}

void TestMainWindow::defaultGeometryIsCentredFourFifths()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    // Needs no window, as the rectangle is worked out from the available area alone.
    QCOMPARE(MainWindow::defaultGeometryIn(available), expected);
}

void TestMainWindow::savedGeometryIsKeptOnTheScreen_data()
{
    // Places relative to the available area; what was saved on a larger screen or another one.
    QTest::addColumn<QRect>("saved");
    // False does not demand a change of place. It drops the exact comparison and leaves the checks
    // that the window is within the screen and, where it fits, has its saved size.
    QTest::addColumn<bool>("keptAsSaved");
    QTest::newRow("within the screen") << QRect(20, 30, 640, 480) << true;
    QTest::newRow("partly off its right and bottom") << QRect(400, 300, 700, 500) << false;
    QTest::newRow("larger than the screen") << QRect(100, 80, 1600, 1000) << false;
    // Far to the left, so no part of it touches the available area although it would fit in size.
    QTest::newRow("on a screen no longer there") << QRect(-2000, 40, 700, 500) << false;
}

// The window comes back where it was closed, but never out of the screen's reach: a window
// saved on a larger screen or at a smaller scale would otherwise hide its menu bar or its
// status bar.
void TestMainWindow::savedGeometryIsKeptOnTheScreen()
{
    QFETCH(QRect, saved);
    QFETCH(bool, keptAsSaved);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A plain widget, not shown, supplies the saved bytes in the format that restoreGeometry()
    // reads.
    QWidget earlier;
    earlier.setGeometry(saved.translated(available.topLeft()));
    Settings::global()->setValue(Settings::MainWindow_Geometry, earlier.saveGeometry());
    Settings::global()->setValue(Settings::MainWindow_Maximized, false);
    // Cleared afterwards, or the windows of later tests would open at this row's place.
    const auto forget = qScopeGuard([] {
        Settings::global()->remove(Settings::MainWindow_Geometry);
        Settings::global()->remove(Settings::MainWindow_Maximized);
    });

    MainWindow *window = openWindow();
    // The frame counts here, with its title bar, as the whole window has to be within reach; the
    // saved rectangle below is compared with the geometry inside the frame.
    const QRect shown = window->frameGeometry();
    QVERIFY2(available.contains(shown),
        qPrintable(u"%1,%2 %3x%4 in %5x%6"_s.arg(shown.x())
                       .arg(shown.y())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(available.width())
                       .arg(available.height())));
    // Three cases: kept exactly, moved but with its size kept, and too large for the screen, where
    // being inside it is all that is asked.
    if (keptAsSaved)
        QCOMPARE(window->geometry(), saved.translated(available.topLeft()));
    else if (saved.width() <= available.width() && saved.height() <= available.height())
        QCOMPARE(window->geometry().size(), saved.size());
}

// Escape first empties the search field, and only a second Escape leaves full screen; closing
// in full screen keeps the normal geometry.
void TestMainWindow::escapeClearsTheSearchBeforeLeavingFullScreen()
{
    MainWindow *window = openWindow();
    window->setFullScreen(true);
    QVERIFY(window->isFullScreenMode());
    QVERIFY(!window->menuBar()->isVisible());
    QVERIFY(window->action(ActionFactory::FullScreen)->isChecked());
    // The search field is looked up inside the tool bar, since the window may hold other fields of
    // that type.
    auto *toolBar = window->findChild<QToolBar *>();
    QVERIFY(toolBar);
    auto *search = toolBar->findChild<SearchField *>();
    QVERIFY(search);
    search->setText(u"graphene"_s);

    QTest::keyClick(window, Qt::Key_Escape);
    // The first Escape is used up by the field; were it passed on as well, full screen would end
    // with the same key press.
    QVERIFY(search->text().isEmpty());
    QVERIFY(window->isFullScreenMode());

    QTest::keyClick(window, Qt::Key_Escape);
    // With the field empty the same key now leaves full screen, and menu bar, status bar and the
    // action's check mark all follow.
    QVERIFY(!window->isFullScreenMode());
    QVERIFY(window->menuBar()->isVisible());
    QVERIFY(window->statusBar()->isVisible());
    QVERIFY(!window->action(ActionFactory::FullScreen)->isChecked());
}

void TestMainWindow::toolBarAndTabBarGiveWayToFullScreen()
{
    MainWindow *window = openWindow();
    auto *toolBar = qobject_cast<QToolBar *>(window->mainToolBar()->qtWidget());
    QCOMPARE(toolBar->objectName(), u"mainWindowToolbar"_s);
    QCOMPARE(window->form()->menuToolbar->actions().value(0)->text(), u"Show Text"_s);
    // Library commands show in the library, viewer tools only in a viewer.
    const auto entry = [toolBar](const QString &actionName) {
        return toolBar->findChild<ToolBarActionWidget *>(actionName + u"ToolBarEntry"_s);
    };
    QTRY_VERIFY(entry(u"newDocumentAction"_s)->isVisible());
    QVERIFY(!entry(u"panAction"_s)->isVisible());
    // The field sits in an entry widget, which in turn is the tool bar's child, hence two steps
    // up.
    QCOMPARE(window->mainToolBar()->searchField()->parentWidget()->parentWidget(), toolBar);

    MainTabBar *tabBar = window->form()->mainTabBar;
    // With a second tab the bar shows itself; with the library's tab alone it stays hidden, as the
    // removal at the end confirms.
    tabBar->addTab(u"Viewer"_s);
    QVERIFY(tabBar->isVisible());
    window->setFullScreen(true);
    // isHidden() asks whether the widget itself was hidden, whatever the state of its parents.
    QVERIFY(toolBar->isHidden());
    QVERIFY(tabBar->isHidden());
    // A pointer move from 30 pixels down to one pixel below the upper edge. Sent directly, it is
    // handled within the call, so the tool bar must be there right after.
    QHoverEvent atTheTop(
        QEvent::HoverMove, QPointF(50, 1), window->mapToGlobal(QPointF(50, 1)), QPointF(50, 30));
    QCoreApplication::sendEvent(window, &atTheTop);
    QVERIFY(toolBar->isVisible());
    window->setFullScreen(false);
    QVERIFY(toolBar->isVisible());
    QVERIFY(tabBar->isVisible());
    tabBar->removeTab(1);
    QVERIFY(tabBar->isHidden());
}

// The combo box decides which field the list in the sidebar groups by; the list's model carries
// that field.
void TestMainWindow::fieldValueListFollowsItsComboBox()
{
    MainWindow *window = openWindow();
    FieldsTreeView *list = window->fieldsView();
    QVERIFY(list->isVisible());
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    QComboBox *fields = window->fieldsComboBox();
    QStringList texts;
    for (int i = 0; i < fields->count(); ++i)
        texts << fields->itemText(i);
    // Compared as a whole list, so the order counts too: the index 1 used below is "Filter by
    // Authors".
    QCOMPARE(texts,
        QStringList({ u"Filter by Author Keywords"_s, u"Filter by Authors"_s,
            u"Filter by My Tags"_s, u"Filter by Publications"_s }));
    QCOMPARE(fields->currentText(), u"Filter by My Tags"_s);
    auto *model = qobject_cast<FieldsModel *>(list->model());
    QVERIFY(model);
    QCOMPARE(model->fields(), QList<Document::Field> { Document::TagsField });

    fields->setCurrentIndex(1);
    // Asked for again, since the list may have been given another model by the change.
    model = qobject_cast<FieldsModel *>(list->model());
    QCOMPARE(model->fields(), QList<Document::Field> { Document::AuthorsField });
}

void TestMainWindow::editMenuAndSearchFieldMenu()
{
    MainWindow *window = openWindow();
    // Separators become "-", so that the menu's grouping is part of the comparison.
    QStringList edit;
    for (const QAction *action : window->form()->menuEdit->actions())
        edit << (action->isSeparator() ? u"-"_s : action->objectName());
    // The find actions are named through the window's action table and not spelled out; undo, redo
    // and cut have fixed names.
    QCOMPARE(edit.mid(0, 7),
        QStringList({ u"undoAction"_s, u"redoAction"_s, u"-"_s,
            window->action(ActionFactory::Find)->objectName(),
            window->action(ActionFactory::FindNext)->objectName(),
            window->action(ActionFactory::FindPrevious)->objectName(), u"-"_s }));
    QCOMPARE(edit.at(7), u"actionCut"_s);
    // There is no search yet whose next match could be found.
    QVERIFY(!window->action(ActionFactory::FindNext)->isEnabled());

    auto *search = window->findChild<QToolBar *>()->findChild<SearchField *>();
    auto *titles = search->findChild<QAction *>(u"searchFieldTitleAction"_s);
    QVERIFY(titles);
    titles->trigger();
    // The entry puts the prefix into the field, where the user types the words after it.
    QVERIFY(search->text().contains(u"Title:"_s));
}

void TestMainWindow::showHidePaneTogglesTheDetailsPane()
{
    MainWindow *window = openWindow();
    QAction *toggle = window->form()->showHidePane;
    MainWindowController *controller = window->controller();
    QVERIFY(controller->isDocumentPropertiesPaneVisible());
    QVERIFY(toggle->isChecked());
    QCOMPARE(toggle->text(), u"Show Document Details"_s);
    toggle->trigger();
    QVERIFY(!controller->isDocumentPropertiesPaneVisible());
    QVERIFY(!toggle->isChecked());
    // The text stays the same in both states; only the check mark tells whether the pane is shown.
    QCOMPARE(toggle->text(), u"Show Document Details"_s);
    toggle->trigger();
    QVERIFY(controller->isDocumentPropertiesPaneVisible());
    QVERIFY(toggle->isChecked());
}

void TestMainWindow::reloadingTheLibraryShowsItAgain()
{
    writeLibrary(4);
    MainWindow *window = openWindow();
    QTableView *documents = window->form()->documentsView;
    QTRY_COMPARE(documents->model()->rowCount(), 4);
    window->reloadRemoteDataStore();
    // Reading starts anew in the background, so right after the call the library counts as not
    // loaded.
    QVERIFY(!window->isLibraryLoaded());
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    // The spy was made after the reload began. Asking the flag first covers a library that is
    // already there and would send no further signal.
    QVERIFY(window->isLibraryLoaded() || loaded.wait(60000));
    // The same view is used throughout: after the reload it has to show the documents of the new
    // store.
    QTRY_COMPARE(documents->model()->rowCount(), 4);
    QVERIFY(window->remoteDataStore());
}

// The action states follow every change at once; the details pane only the last of a quick run.
void TestMainWindow::quickSelectionChangesReachTheDetailsOnce()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    QTableView *documents = window->form()->documentsView;
    QTRY_COMPARE(documents->model()->rowCount(), 5);
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    QSignalSpy shown(mapper, &PropertiesContextMapper::activeDocumentsChanged);
    // Three selections without a turn of the event loop between them, each adding a row to the
    // last.
    for (const int row : { 0, 1, 2 }) {
        documents->selectionModel()->select(documents->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QVERIFY(window->actionStateManager().currentState().testFlag(
        ActionStateManager::MultipleDocumentsSelectedState));
    // Still nothing for the pane: a signal at this point would mean that it follows each step.
    QVERIFY(shown.isEmpty());
    QTRY_COMPARE(mapper->documents(0).size(), 3);
    // Leaves time for a second signal to arrive, which the count would then show.
    QTest::qWait(50);
    QCOMPARE(shown.count(), 1);
}

// Each row gives the entry shown, whether the document is in the trash beforehand, the keys, the
// user's answer, whether a question is expected, and the outcome. Where nothing is asked the
// answer is yes, without effect.
void TestMainWindow::deleteKeyActsByEntryAndModifiers_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("trashFirst");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Outcome>("outcome");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    QTest::newRow("all documents")
        << u"All Documents"_s << false << none << true << false << Outcome::InTrash;
    // Without a modifier the document leaves the favourites and nothing else happens to it; with
    // Shift it goes to the trash instead.
    QTest::newRow("favorites") << u"Favorites"_s << false << none << true << false
                               << Outcome::OutOfFavourites;
    QTest::newRow("favorites, shift")
        << u"Favorites"_s << false << shift << true << false << Outcome::InTrash;
    // Both keys delete for good, which is asked about first; a no changes neither the trash mark
    // nor the favourite mark.
    QTest::newRow("favorites, both, no")
        << u"Favorites"_s << false << both << false << true << Outcome::Kept;
    QTest::newRow("favorites, both, yes")
        << u"Favorites"_s << false << both << true << true << Outcome::Gone;
    // A no leaves the document where it was, and here that is the trash.
    QTest::newRow("trash, no") << u"Trash"_s << true << none << false << true << Outcome::InTrash;
    QTest::newRow("trash, yes") << u"Trash"_s << true << none << true << true << Outcome::Gone;
    QTest::newRow("trash, shift, yes")
        << u"Trash"_s << true << shift << true << true << Outcome::Gone;
    QTest::newRow("all deleted documents, yes")
        << u"All Deleted Documents"_s << true << none << true << true << Outcome::Gone;
}

// The Delete key on the third document, the one favourite.
void TestMainWindow::deleteKeyActsByEntryAndModifiers()
{
    QFETCH(QString, entry);
    QFETCH(bool, trashFirst);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(Outcome, outcome);

    writeLibrary(4);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    answerQuestions(window, answer);
    const Document::Pointer document = documentTitled(window->dataStore(), u"d2"_s);
    QVERIFY(document);
    // Kept aside, as the document is later looked up in a new store by this id.
    const QString uuid = document->uuid();
    if (trashFirst)
        document->setFieldValue(Document::DeletionPendingField, true);

    selectEntry(form, entry);
    QAbstractItemModel *table = form->documentsView->model();
    // Every entry but All Documents holds the one document.
    QTRY_COMPARE(table->rowCount(), entry == u"All Documents" ? 4 : 1);
    // Finds the row through the document itself, so the table's sort order does not matter.
    const QModelIndexList rows = table->match(table->index(0, 0), DocumentsModel::DocumentRole,
        QVariant::fromValue(document), 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    selectRows(form->documentsView, { rows.first().row() });
    // The key goes straight to the table, with the modifiers of this row and no others.
    QTest::keyClick(form->documentsView, Qt::Key_Delete, modifiers);

    QCOMPARE(m_questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_questions.first().text, u"Delete this document from your library?"_s);
        QCOMPARE(m_questions.first().acceptText, u"Delete Documents"_s);
    }
    // The local pointer keeps the record alive after a deletion, so membership in the library is
    // what tells whether it is gone.
    const bool inLibrary = window->dataStore()->libraryGroup()->documents().contains(document);
    QCOMPARE(inLibrary, outcome != Outcome::Gone);
    if (outcome != Outcome::Gone) {
        // The trash mark must be set for InTrash and clear for the other outcomes that keep the
        // document; the favourite mark must survive all of them but OutOfFavourites.
        QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField),
            outcome == Outcome::InTrash);
        QCOMPARE(document->fieldValue<bool>(Document::FavouriteField),
            outcome != Outcome::OutOfFavourites);
        return;
    }
    // Gone from the file as well, not only from the window.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QVERIFY(!store.documentFromUuid(uuid));
    // The neighbour must still be there. This also shows that the store was read at all, without
    // which the check before it would prove nothing.
    QVERIFY(store.documentFromUuid(documentTitled(&store, u"d1"_s)->uuid()));
}

void TestMainWindow::trashedDocumentsComeBackByUndoAndRestore()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    // Answered with no, so if a move to the trash did ask, the documents would stay where they
    // are; the empty list of questions rules it out.
    answerQuestions(window, false);
    auto *undoStack = window->findChild<QUndoStack *>();
    QVERIFY(undoStack);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();

    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);
    form->documentsView->selectAll();
    // Through the action, while the second move below calls the window's operation directly: both
    // ways lead to the trash.
    window->action(ActionFactory::RemoveDocument)->trigger();
    QVERIFY(m_questions.isEmpty());
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    for (const Document::Pointer &document : documents)
        QVERIFY(document->fieldValue<bool>(Document::DeletionPendingField));

    // One undo brings all three back, not just the last.
    undoStack->undo();
    for (const Document::Pointer &document : documents)
        QVERIFY(!document->fieldValue<bool>(Document::DeletionPendingField));
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);

    form->documentsView->selectAll();
    window->moveCurrentDocumentsToTrash();
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);
    selectRows(form->documentsView, { 0 });
    QAction *restore = window->action(ActionFactory::RestoreDocument);
    QTRY_VERIFY(restore->isEnabled());
    restore->trigger();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    // Restoring and trashing change a mark; the library keeps its three documents throughout.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 3);
    QVERIFY(m_questions.isEmpty());
}

// Moves four of five documents with the writer slowed to one document a slice, so that the state
// between the slices can be seen. The undo stack must treat the slices as a single step.
void TestMainWindow::movingToTheTrashIsWrittenInSlicesAndUndoneWhole()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    auto *undoStack = window->findChild<QUndoStack *>();
    // Found as a child of the window: this is the writer that the window itself uses.
    auto *writer = window->findChild<DocumentBatchWriter *>();
    DeletedFilter *trash = window->filtersModel()->deletedFilter();
    QVERIFY(undoStack);
    QVERIFY(writer);
    QVERIFY(trash);
    writer->setSliceMilliseconds(0);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 5);
    QList<int> rows;
    QList<Document::Pointer> trashed;
    for (int row = 0; row < 4; ++row) {
        rows.append(row);
        // Read from the rows about to be selected, because the table's order need not be the
        // library's.
        trashed.append(DocumentsModel::document(form->documentsView->model()->index(row, 0)));
    }
    // Counts the marks among the four chosen documents and leaves the fifth out.
    const auto inTrash = [&trashed] {
        return int(std::count_if(trashed.cbegin(), trashed.cend(), [](const Document::Pointer &d) {
            return d->fieldValue<bool>(Document::DeletionPendingField);
        }));
    };
    selectRows(form->documentsView, rows);
    // Relative to this, the whole move may add one step, however many slices it takes.
    const int steps = undoStack->count();

    window->removeContextDocument();
    // The first slice at once, the rest in later turns: the window goes on meanwhile.
    QVERIFY(m_questions.isEmpty());
    QVERIFY(writer->isWriting());
    // With no time allowed per slice, a slice ends after its first document.
    QCOMPARE(inTrash(), 1);
    QCOMPARE(undoStack->count(), steps + 1);
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 4);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
    // Called by the base class's name, which fixes the version of count() that is used.
    QTRY_COMPARE(trash->Filter::count(), 4);
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 5);

    // One step takes them all out of the trash, and puts them all in again.
    undoStack->undo();
    // Undo and redo are written in slices as well, so each has to finish before the marks are
    // counted.
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 0);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 5);
    QTRY_COMPARE(trash->Filter::count(), 0);
    undoStack->redo();
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 4);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
    QTRY_COMPARE(trash->Filter::count(), 4);
    // Undo and redo walk over the same step and add none.
    QCOMPARE(undoStack->count(), steps + 1);
}

void TestMainWindow::undoOfAMoveToTheTrashReachesTheListAsOneBatch()
{
    // A row coming back one at a time costs each list above a pass over its rows: a thousand
    // documents brought back under a search held the window for a minute.
    writeLibrary(5);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    answerQuestions(window, false);
    selectEntry(form, u"All Documents"_s);
    QAbstractItemModel *list = form->documentsView->model();
    QTRY_COMPARE(list->rowCount(), 5);
    form->documentsView->selectAll();
    window->action(ActionFactory::RemoveDocument)->trigger();
    QTRY_COMPARE(list->rowCount(), 0);

    // Made after the table has emptied, so it counts only the rows that come back.
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    window->undo();
    QTRY_COMPARE(list->rowCount(), 5);
    // One signal for five rows; five signals would mean that they came singly.
    QCOMPARE(inserted.count(), 1);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    window->redo();
    QTRY_COMPARE(list->rowCount(), 0);
    QCOMPARE(removed.count(), 1);
}

void TestMainWindow::restoringFromTheTrashIsWrittenInSlicesAndUndoneWhole()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    auto *undoStack = window->findChild<QUndoStack *>();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    QVERIFY(undoStack);
    QVERIFY(writer);
    writer->setSliceMilliseconds(0);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    const QList<Document::Pointer> trashed = documents.first(4);
    // Marked directly, past the window, so the undo stack holds no step for it and the restore
    // adds the first.
    for (const Document::Pointer &document : trashed)
        document->setFieldValue(Document::DeletionPendingField, true);
    const auto inTrash = [&trashed] {
        return int(std::count_if(trashed.cbegin(), trashed.cend(), [](const Document::Pointer &d) {
            return d->fieldValue<bool>(Document::DeletionPendingField);
        }));
    };
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 4);
    const int steps = undoStack->count();

    form->documentsView->selectAll();
    window->restoreCurrentDocuments();
    // The first slice at once, the rest in later turns: the window goes on meanwhile.
    QVERIFY(writer->isWriting());
    // Four less the one document of the first slice.
    QCOMPARE(inTrash(), 3);
    QCOMPARE(undoStack->count(), steps + 1);
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 0);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 5);

    // One step takes them all back into the trash, and puts them all out again.
    undoStack->undo();
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 4);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 4);
    undoStack->redo();
    QTRY_VERIFY(!writer->isWriting());
    QCOMPARE(inTrash(), 0);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    // The fifth document was in neither list and must not have been touched by restore, undo or
    // redo.
    QVERIFY(!documents.at(4)->fieldValue<bool>(Document::DeletionPendingField));
}

// Begins to empty the trash while a restore is half written. What the table shows at that moment
// decides: those documents are deleted, the ones already restored are kept.
void TestMainWindow::emptyingTheTrashWhileRestoringDeletesWhatItShowed()
{
    writeLibrary(5);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    answerQuestions(window, true);
    auto *writer = window->findChild<DocumentBatchWriter *>();
    auto *deleter = window->findChild<DocumentDeleter *>();
    QVERIFY(writer);
    QVERIFY(deleter);
    writer->setSliceMilliseconds(0);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents.first(4))
        document->setFieldValue(Document::DeletionPendingField, true);
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 4);

    form->documentsView->selectAll();
    window->restoreCurrentDocuments();
    QVERIFY(writer->isWriting());
    // The first slice has taken effect, the others have not; the count is taken from the table,
    // because this is what the user sees when agreeing to the deletion.
    const int shown = form->documentsView->model()->rowCount();
    QVERIFY(shown > 0 && shown < 4);
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    QTRY_VERIFY(!deleter->isDeleting());
    // The restore must not go on beside the deletion, or it would write to documents that are
    // going.
    QVERIFY(!writer->isWriting());

    // What the Trash showed is gone; the restored documents stay, out of the trash.
    const QList<Document::Pointer> left = window->dataStore()->libraryGroup()->documents();
    // With three rows shown, say, one document was restored and one was never in the trash, so two
    // are left.
    QCOMPARE(left.size(), 5 - shown);
    for (const Document::Pointer &document : left)
        QVERIFY(!document->fieldValue<bool>(Document::DeletionPendingField));
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 5 - shown);
}

// The Trash's documents stay listed while it is emptied: those restored meanwhile stay.
void TestMainWindow::restoringWhileTheTrashIsEmptiedKeepsWhatIsRestored()
{
    writeLibrary(8);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    answerQuestions(window, true);
    auto *writer = window->findChild<DocumentBatchWriter *>();
    auto *deleter = window->findChild<DocumentDeleter *>();
    QVERIFY(writer);
    QVERIFY(deleter);
    // Both work one document at a time, so neither can finish before the other has begun.
    writer->setSliceMilliseconds(0);
    deleter->setSliceMilliseconds(0);
    const QList<Document::Pointer> documents = showSixInTheTrash(window);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 6);

    // The first slice, one document at this pace, goes within the call; the other five are
    // restored before their slices come.
    window->emptyTrash();
    QVERIFY(deleter->isDeleting());
    // Selects what is still listed, which may include the document whose row is already deleted;
    // restoring it must not bring it back.
    form->documentsView->selectAll();
    window->restoreCurrentDocuments();
    QTRY_VERIFY(!deleter->isDeleting());
    QTRY_VERIFY(!writer->isWriting());
    // Eight less the one that went in the first slice.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 7);
}

void TestMainWindow::emptyTrashAsksAndDeletesEverything()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    documents.at(0)->setFieldValue(Document::DeletionPendingField, true);
    documents.at(1)->setFieldValue(Document::DeletionPendingField, true);
    // One of the two is marked as a duplicate, which adds a paragraph to the question.
    documents.at(1)->setFieldValue(Document::DeduplicatedField, true);
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    QAction *empty = window->action(ActionFactory::EmptyTrash);
    QVERIFY(empty->isVisible());
    // Visible goes with the entry, enabled with there being something to delete, which may become
    // known a little later.
    QTRY_VERIFY(empty->isEnabled());

    answerQuestions(window, false);
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    // Two documents, one put there by the duplicate check: hence the plural and then "One of".
    QVERIFY(
        m_questions.first().text.startsWith(u"Delete 2 documents from your library?\n\nOne of"_s));
    // After a no the library is as large as before.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 3);

    // Resets the list of questions too, so the count below is again one.
    answerQuestions(window, true);
    form->actionEmptyTrash->trigger();
    QCOMPARE(m_questions.size(), 1);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    // The document outside the trash is the one that stays.
    QCOMPARE(window->dataStore()->libraryGroup()->documents(), { documents.at(2) });

    // An empty trash has nothing to ask about.
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
}

// Watches a slow deletion from outside: the job it announces, the signals of store and trash, and
// a timer that shows whether the event loop still turns.
void TestMainWindow::emptyingTheTrashRunsAsAJobWhileTheWindowGoesOn()
{
    writeLibrary(8);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = showSixInTheTrash(window);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 6);
    auto *deleter = window->findChild<DocumentDeleter *>();
    QVERIFY(deleter);
    deleter->setSliceMilliseconds(0);
    // Without this delay the job is announced at once; a short deletion would otherwise pass
    // without one.
    deleter->setProgressAfterMilliseconds(0);
    QSignalSpy jobs(deleter, &DocumentDeleter::jobStarted);
    QSignalSpy removed(window->dataStore(), &DataStore::documentsRemoved);
    // The lists watching the Trash hear of the documents gone all together, not one by one.
    DeletedFilter *trash = window->filtersModel()->deletedFilter();
    QVERIFY(trash);
    QSignalSpy trashMembers(trash, &Filter::membersChanged);
    int turns = 0;
    // A timer without an interval fires about once a turn, so its count is a measure of how often
    // the window got its share.
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&turns] { ++turns; });
    ticks.start(0);

    answerQuestions(window, true);
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(deleter->isDeleting());
    // Announced within the call, before the event loop has run.
    QCOMPARE(jobs.count(), 1);
    // Another deletion waits for this one; nothing is asked.
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    QTRY_VERIFY(!deleter->isDeleting());
    // Six documents, the first deleted within the call, leave five slices; at one slice a turn the
    // timer must have fired at least five times.
    QVERIFY2(turns >= 5, qPrintable(QString::number(turns)));
    // The rows are deleted singly, but the store reports the six in one signal when they are done.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<QList<Document::Pointer>>().size(), 6);
    QVERIFY(!trashMembers.isEmpty());
    // However often the trash reports a change, each report has to carry the whole group of six.
    for (const QList<QVariant> &arguments : std::as_const(trashMembers))
        QCOMPARE(arguments.first().value<QList<Document::Pointer>>().size(), 6);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    QCOMPARE(window->dataStore()->libraryGroup()->documents(), documents.sliced(6));
    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
}

// Closes the window after the first slice of a deletion. The library opened next must match what
// was really deleted: no document half gone, and none back from the dead.
void TestMainWindow::quitWhileEmptyingTheTrashKeepsTheRestInIt()
{
    writeLibrary(8);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = showSixInTheTrash(window);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 6);
    auto *deleter = window->findChild<DocumentDeleter *>();
    QVERIFY(deleter);
    deleter->setSliceMilliseconds(0);
    answerQuestions(window, true);
    window->emptyTrash();
    QVERIFY(deleter->isDeleting());
    // The pointers into this window, the form and the deleter, are not used after this line; the
    // form is fetched again from the new one.
    MainWindowTestSupport::closeWindow(m_window);

    window = openWindow();
    form = window->form();
    // Eight less one deleted. Of the seven, five are still in the trash and two were never in it,
    // as the two table counts show.
    QTRY_COMPARE(window->dataStore()->libraryGroup()->documentCount(), 7);
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 5);
    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
}

void TestMainWindow::emptiedTrashLeavesTheListsABatchATurn_data()
{
    QTest::addColumn<bool>("closeMeanwhile");
    // Both rows must end with the same lists; they differ in whether the event loop or the closing
    // window finishes the work.
    QTest::newRow("left alone") << false;
    QTest::newRow("window closed meanwhile") << true;
}

// Every row deleted, the documents leave the lists a batch a turn: the Trash and the library
// come out right at the end, the run holds another emptying off until then, and a window
// closed meanwhile takes the rest out at once, the library reopened without them.
void TestMainWindow::emptiedTrashLeavesTheListsABatchATurn()
{
    QFETCH(bool, closeMeanwhile);
    writeLibrary(8);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = showSixInTheTrash(window);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 6);
    auto *deleter = window->findChild<DocumentDeleter *>();
    QVERIFY(deleter);
    // Two documents a batch make three batches of the six. The time per slice is left alone here,
    // so that the rows themselves go in one call.
    deleter->setHandOverDocuments(2);
    DeletedFilter *trash = window->filtersModel()->deletedFilter();
    QVERIFY(trash);
    QSignalSpy removed(window->dataStore(), &DataStore::documentsRemoved);

    answerQuestions(window, true);
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    // The rows went in the call, the first batch left the lists with them.
    QCOMPARE(removed.count(), 1);
    // Eight less the first batch of two.
    QCOMPARE(window->dataStore()->libraryGroup()->documentCount(), 6);
    QVERIFY(deleter->isDeleting());
    // The run is not over until the last batch has left the lists, so this second call must
    // neither ask nor start anything.
    window->emptyTrash();
    QCOMPARE(m_questions.size(), 1);
    // After the close, the deleter, the trash filter and the spied store belong to a window that
    // is gone, so they are looked at in the other branch only.
    if (closeMeanwhile) {
        MainWindowTestSupport::closeWindow(m_window);
        window = openWindow();
        form = window->form();
        QTRY_COMPARE(window->dataStore()->libraryGroup()->documentCount(), 2);
    } else {
        QTRY_VERIFY(!deleter->isDeleting());
        // One signal per batch: 2 + 2 + 2 documents.
        QCOMPARE(removed.count(), 3);
        QCOMPARE(window->dataStore()->libraryGroup()->documents(), documents.sliced(6));
        QCOMPARE(trash->Filter::count(), 0);
    }
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
}

void TestMainWindow::emptiedTrashLeavesNoUndoThatDoesNothing_data()
{
    // One row has the window trash, restore and undo a document; the other trashes one directly
    // and edits its neighbour. The flags tell which of undo and redo may still be enabled once the
    // trash is empty.
    QTest::addColumn<bool>("restoreAndUndo");
    QTest::addColumn<bool>("undoKept");
    QTest::addColumn<bool>("redoKept");
    // Trashed, restored, the restore undone: neither step has a document to act on.
    QTest::newRow("restore undone") << true << false << false;
    // Put there without the window: an edit of another document keeps its undo.
    QTest::newRow("edit elsewhere") << false << true << false;
}

void TestMainWindow::emptiedTrashLeavesNoUndoThatDoesNothing()
{
    QFETCH(bool, restoreAndUndo);
    QFETCH(bool, undoKept);
    QFETCH(bool, redoKept);
    writeLibrary(2);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    auto *undoStack = window->findChild<QUndoStack *>();
    QVERIFY(undoStack);
    // The state is read from the menu actions, since it is their being enabled without effect that
    // the user would notice.
    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    auto *redo = window->findChild<QAction *>(u"redoAction"_s);
    QVERIFY(undo && redo);
    const Document::Pointer trashed = documentTitled(window->dataStore(), u"d0"_s);
    const Document::Pointer kept = documentTitled(window->dataStore(), u"d1"_s);
    QVERIFY(trashed && kept);

    if (restoreAndUndo) {
        selectEntry(form, u"All Documents"_s);
        QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
        const QAbstractItemModel *rows = form->documentsView->model();
        // The library has two documents and the table may show them in either order, so the row is
        // found by comparing the first.
        const int first
            = rows->index(0, 0).data(DocumentsModel::DocumentRole).value<Document::Pointer>()
                == trashed
            ? 0
            : 1;
        selectRows(form->documentsView, { first });
        window->moveCurrentDocumentsToTrash();
        QTRY_VERIFY(trashed->fieldValue<bool>(Document::DeletionPendingField));
        selectEntry(form, u"All Deleted Documents"_s);
        QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
        selectRows(form->documentsView, { 0 });
        window->action(ActionFactory::RestoreDocument)->trigger();
        QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
        // Undoing the restore puts the document back into the trash and leaves one step to undo
        // and one to redo. Both concern the document that is about to be deleted.
        undo->trigger();
        QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
        QVERIFY(redo->isEnabled());
    } else {
        // Set on the record itself, which leaves no step in the undo stack.
        trashed->setFieldValue(Document::DeletionPendingField, true);
        const QString title = kept->fieldValue<QString>(Document::TitleField);
        kept->setFieldValue(Document::TitleField, u"Kept"_s);
        // push() runs the command's redo at once, which writes the title "Kept" that is already
        // there; the step is what the test needs.
        undoStack->push(new DocumentChangeCommand(
            kept, { { Document::TitleField, title } }, { { Document::TitleField, u"Kept"_s } }));
        selectEntry(form, u"All Deleted Documents"_s);
        QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
    }

    answerQuestions(window, true);
    QTRY_VERIFY(form->actionEmptyTrash->isEnabled());
    form->actionEmptyTrash->trigger();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 0);
    QCOMPARE(window->dataStore()->libraryGroup()->documents(), { kept });
    // A step left over for a deleted document would keep the action enabled although it has
    // nothing to change.
    QCOMPARE(undo->isEnabled(), undoKept);
    QCOMPARE(redo->isEnabled(), redoKept);
    if (undoKept) {
        // The remaining step must still work, not merely be offered: the title goes back to "d1".
        undo->trigger();
        QCOMPARE(kept->fieldValue<QString>(Document::TitleField), u"d1"_s);
    }
}

// The window's questions quote the user's names: a folder called so is no markup, and the
// question's line breaks stay.
void TestMainWindow::questionsShowWhatTheUserWroteAsWritten()
{
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    RemoteDataStore *store = window->remoteDataStore();
    const QString name = u"Reading <b>list</b> & more"_s;
    auto *folder = new Folder(name, nullptr, store, store); // owned by the library
    store->libraryGroup()->addFolder(folder);
    QVERIFY(window->selectFilter(folder));
    QTreeView *sidebar = window->form()->foldersView;
    sidebar->setFocus();
    // Starts as the value a message box has by default, so PlainText can come only from the box
    // that was shown.
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // Must be set up before the key press: the question runs an event loop of its own inside
    // keyClick(), and this timer fires there. Capturing by reference works because the function is
    // still waiting at that point.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no message box is up, the text stays empty and the check after the key press reports
        // it.
        if (!box)
            return;
        // Read before the button is clicked, as the box may be gone afterwards.
        format = box->textFormat();
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    QTest::keyClick(sidebar, Qt::Key_Delete);
    QTRY_VERIFY(!text.isEmpty());
    QCOMPARE(format, Qt::PlainText);
    // The tags and the ampersand stand in the text as the user typed them, neither stripped nor
    // escaped.
    QVERIFY2(text.contains(u"'%1'"_s.arg(name)), qPrintable(text));
    // A no keeps the folder.
    QVERIFY(store->libraryGroup()->allFolders().contains(folder));
}

void TestMainWindow::markingSetsTheFieldOfTheSelection_data()
{
    // The operations are slots called by name, so a misspelt or renamed one fails the invocation
    // and not the build.
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<bool>("value");

    QTest::newRow("read") << "markContextDocumentsAsRead"_ba << Document::ReadField << true;
    QTest::newRow("unread") << "markContextDocumentsAsUnread"_ba << Document::ReadField << false;
    QTest::newRow("favourite") << "markContextDocumentsAsFavourite"_ba << Document::FavouriteField
                               << true;
    QTest::newRow("not favourite")
        << "markContextDocumentsAsNotFavourite"_ba << Document::FavouriteField << false;
    // The field holds the opposite of the mark: needing review means not confirmed, hence false
    // here and true for reviewed.
    QTest::newRow("needs review") << "markContextDocumentsAsNeedsReview"_ba
                                  << Document::ConfirmedField << false;
    QTest::newRow("reviewed") << "markContextDocumentsAsNotNeedsReview"_ba
                              << Document::ConfirmedField << true;
}

void TestMainWindow::markingSetsTheFieldOfTheSelection()
{
    QFETCH(QByteArray, operation);
    QFETCH(Document::Field, field);
    QFETCH(bool, value);

    writeLibrary(5);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    // Gives every document the opposite value first, so both a missing change in the selection and
    // a stray one outside it can be seen.
    for (const Document::Pointer &document : documents)
        document->setFieldValue(field, !value);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 5);
    selectRows(form->documentsView, { 1, 3, 4 });
    // Taken as documents before the marking, so the check does not depend on the rows staying
    // where they are.
    const QList<Document::Pointer> selected = window->selectedDocuments();
    QCOMPARE(selected.size(), 3);

    QVERIFY(QMetaObject::invokeMethod(window, operation.constData()));
    // The marks are written in slices of the event loop's turns.
    for (const Document::Pointer &document : documents)
        QTRY_COMPARE(
            document->fieldValue<bool>(field), selected.contains(document) ? value : !value);
}

// Lists the visible entries for a row and for the empty area, in the library and in the trash,
// together with the selection that must be left after the click.
void TestMainWindow::contextMenusOfferTheEntriesOfTheCollection_data()
{
    QTest::addColumn<bool>("inTrash");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("selectedAfter");

    // The order is the menu's own and part of the check. The trash has no entries for folders,
    // merging or related documents and offers the restore in addition.
    const QStringList libraryRow { u"Related Documents"_s, u"Open File"_s,
        u"Open File Externally"_s, u"Open Containing Folder"_s, u"Rename Document Files..."_s,
        u"Merge Documents"_s, u"Mark As"_s, u"Add to Folder"_s, u"Copy As"_s, u"Export..."_s,
        u"Send by E-mail..."_s, u"Select All"_s, u"Remove from Collection"_s,
        u"Delete Documents"_s };
    // Rows 0 and 2 are selected before the click.
    QTest::newRow("library row outside the selection") << false << 1 << libraryRow << QList { 1 };
    // A click inside the selection keeps it, so the menu acts on both rows; the row above clicks
    // outside it and is left with the clicked row alone.
    QTest::newRow("library row in the selection") << false << 2 << libraryRow << QList { 0, 2 };
    QTest::newRow("trash row") << true << 1
                               << QStringList { u"Open File"_s, u"Open File Externally"_s,
                                      u"Open Containing Folder"_s, u"Rename Document Files..."_s,
                                      u"Mark As"_s, u"Copy As"_s, u"Export..."_s,
                                      u"Send by E-mail..."_s, u"Select All"_s,
                                      u"Delete Documents"_s, u"Restore Documents"_s }
                               << QList { 1 };
    // Below the rows the entries concern the collection as a whole, and the selection stays as it
    // was.
    QTest::newRow("library empty area")
        << false << -1
        << QStringList { u"Add Files..."_s, u"Add Folder..."_s, u"Add Entry Manually..."_s }
        << QList { 0, 2 };
    QTest::newRow("trash empty area")
        << true << -1 << QStringList { u"Empty Trash"_s } << QList { 0, 2 };
}

void TestMainWindow::contextMenusOfferTheEntriesOfTheCollection()
{
    QFETCH(bool, inTrash);
    QFETCH(int, row);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selectedAfter);

    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    if (inTrash) {
        for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents())
            document->setFieldValue(Document::DeletionPendingField, true);
    }
    // All three documents are either in the trash or out of it, so both entries show three rows.
    selectEntry(form, inTrash ? u"All Deleted Documents"_s : u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);
    selectRows(form->documentsView, { 0, 2 });

    requestContextMenu(form->documentsView, row);
    // The two kinds of click have a menu each; asking for the wrong one would wait in vain for it
    // to show.
    QMenu *menu = row < 0 ? window->emptyAreaMenu() : window->documentContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(visibleEntries(menu), entries);
    menu->close();
    QList<int> selected;
    for (const QModelIndex &index : form->documentsView->selectionModel()->selectedRows())
        selected << index.row();
    // The selection model promises no order for its rows.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, selectedAfter);
}

void TestMainWindow::contextMenuEntriesActOnTheClickedRow()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::DeletionPendingField, true);
    selectEntry(form, u"All Deleted Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 3);

    requestContextMenu(form->documentsView, 2);
    // Nothing was selected before, so the click itself has selected this document.
    const Document::Pointer clicked = window->selectedDocuments().value(0);
    QVERIFY(clicked);
    QMenu *menu = window->documentContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *restore = nullptr;
    for (QAction *entry : menu->actions()) {
        // The texts alone could match a hidden entry, so visibility counts as well.
        if (entry->isVisible() && entry->text() == u"Restore Documents"_s)
            restore = entry;
    }
    QVERIFY(restore && restore->isEnabled());
    // The menu is closed before its entry is triggered: the entry must act on the document of the
    // click even then.
    menu->close();
    restore->trigger();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    // The clicked document has lost its trash mark, the other two still have theirs.
    for (const Document::Pointer &document : documents)
        QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), document != clicked);

    selectEntry(form, u"All Documents"_s);
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 1);
    // The row clicked may be the library's favourite; cleared first, the mark found at the end is
    // the menu's doing.
    clicked->setFieldValue(Document::FavouriteField, false);
    requestContextMenu(form->documentsView, 0);
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    auto *favourite = menu->findChild<QAction *>(u"markAsFavouriteAction"_s);
    QVERIFY(favourite);
    favourite->trigger();
    QVERIFY(clicked->fieldValue<bool>(Document::FavouriteField));
}

void TestMainWindow::slugsSelectTheirSidebarEntries_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<bool>("selected");
    // Where no entry is selected the Trash stays selected.
    QTest::addColumn<QString>("entry");

    QTest::newRow("all documents") << u"all-documents"_s << true << u"All Documents"_s;
    QTest::newRow("recently added") << u"recently-added"_s << true << u"Recently Added"_s;
    QTest::newRow("favorites") << u"favorites"_s << true << u"Favorites"_s;
    // Both spellings lead to the same entry.
    QTest::newRow("favourites") << u"favourites"_s << true << u"Favorites"_s;
    QTest::newRow("unsorted") << u"unsorted"_s << true << u"Unsorted"_s;
    // Such an entry is not in the sidebar at first; the slug has to bring it up before it can be
    // selected.
    QTest::newRow("hidden suggestions are shown first")
        << u"quillery-suggest"_s << true << u"Quillery Suggest"_s;
    QTest::newRow("quick start, hidden after the first run, is shown")
        << u"quickstart"_s << true << u"Welcome to Quillery"_s;
    QTest::newRow("the trash has no slug") << u"trash"_s << false << u"All Deleted Documents"_s;
    QTest::newRow("unknown") << u"everything"_s << false << u"All Deleted Documents"_s;
}

void TestMainWindow::slugsSelectTheirSidebarEntries()
{
    QFETCH(QString, slug);
    QFETCH(bool, selected);
    QFETCH(QString, entry);
    writeLibrary(3);
    MainWindow *window = openWindow();
    // The trash is a starting point that no slug leads to, so an entry that stays selected cannot
    // be mistaken for one that was found.
    selectEntry(window->form(), u"All Deleted Documents"_s);

    QCOMPARE(window->controller()->selectFilterBySlug(slug), selected);
    QCOMPARE(selectedEntry(window->form()), entry);
}

void TestMainWindow::linksAfterReadySelectWhatTheyName_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("selectedTitles");

    // A filter link selects the entry and no documents, hence the empty list of titles.
    QTest::newRow("filter") << u"quillery://library/filter/favourites"_s << u"Favorites"_s
                            << QStringList();
    // The trash selected before makes the window go back to the library first.
    QTest::newRow("document by its UUID")
        << u"quillery://library/document/%1"_s << u"My Library"_s << QStringList { u"d1"_s };
}

// A large library is still being read when the window becomes ready: links given at the start
// wait for it, and are not undone by the library's own selection.
void TestMainWindow::linksBeforeTheLibraryIsReadActOnIt()
{
    writeLibrary(3);
    // Made by hand instead of by openWindow(), so that the link comes before the window is shown.
    MainWindow *window = WidgetFactory::instance()->createMainWindow(nullptr);
    m_window = window;
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    window->handleLink(u"quillery://library/filter/favourites"_s);
    window->show();
    // Called by name and at once, which makes the window ready while the library is still being
    // read, the state this test is about.
    QVERIFY(QMetaObject::invokeMethod(window, "ready"));
    QVERIFY(window->isReady());
    // A small library may be read in time after all; then the case cannot be tested, which is no
    // failure.
    if (window->isLibraryLoaded())
        QSKIP("the library was read before the window became ready");

    QVERIFY(loaded.wait(60000));
    QTRY_COMPARE(selectedEntry(window->form()), u"Favorites"_s);
    // Not retried: when the entry is selected, the table must already be filtered to the one
    // favourite.
    QCOMPARE(window->form()->documentsView->model()->rowCount(), 1);
}

// A second start hands its link over and waits only a few seconds for the answer: a question
// that the link raises must not hold the answer back.
void TestMainWindow::handedOverLinkIsAnsweredBeforeItsQuestion()
{
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    QTemporaryDir folder;
    // A local folder as a link makes the window ask before it adds anything.
    const QString link = QUrl::fromLocalFile(folder.path()).toString();
    // The second start, on a thread of its own as in its own process.
    std::atomic<int> status { -1 };
    // The client lives on the thread that uses it. The link is copied into the thread, the status
    // is shared and therefore atomic.
    std::unique_ptr<QThread> secondStart(QThread::create([&status, link] {
        JsonHttpClient client;
        client.post(u"/open"_s, { { u"link"_s, link } });
        status = client.lastStatusCode();
    }));
    // The user takes a while to answer.
    int questions = 0;
    // Stands for a slow user: it goes on handling events until the second start has its answer or
    // eight seconds have passed. If the answer waited for the question, the status would still be
    // -1 by then.
    window->setQuestionHandler([&status, &questions](const MainWindow::Question &) {
        ++questions;
        QDeadlineTimer patience(8000);
        while (status == -1 && !patience.hasExpired())
            QTest::qWait(20);
        return false;
    });
    secondStart->start();
    // Longer than the handler's patience, so a late answer still shows up as a status and the
    // thread can end.
    QTRY_VERIFY_WITH_TIMEOUT(status != -1, 15000);
    QCOMPARE(int(status), 200);
    QTRY_COMPARE(questions, 1);
    // The thread has to be finished before its object is destroyed at the end of this function.
    QVERIFY(secondStart->wait(5000));
}

void TestMainWindow::raisingTheWindowKeepsAnOpenQuestionInFront()
{
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    // A question still waiting for its answer when a later start raises the window: without a
    // window manager to keep it above, the window would cover it.
    QMessageBox question(QMessageBox::Question, u"Add to Library"_s, u"Add it?"_s,
        QMessageBox::Yes | QMessageBox::No, window);
    question.setWindowModality(Qt::ApplicationModal);
    // Shown and not executed, so the test goes on while the question is open.
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    question.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &question);

    // What a later start does to bring the window forward. The question must still be the active
    // window afterwards.
    window->raiseWindow();
    // Gives a change of the active window time to arrive before it is ruled out.
    QTest::qWait(100);
    QCOMPARE(QApplication::activeWindow(), &question);
    question.reject();
}

void TestMainWindow::linksAfterReadySelectWhatTheyName()
{
    QFETCH(QString, link);
    QFETCH(QString, entry);
    QFETCH(QStringList, selectedTitles);
    writeLibrary(3);
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    selectEntry(window->form(), u"All Deleted Documents"_s);
    const Document::Pointer document = documentTitled(window->dataStore(), u"d1"_s);
    QVERIFY(document);

    // Links spell the UUID without braces.
    const QString uuid
        = Quillery::Uuid::fromString(document->uuid()).toString(Quillery::Uuid::WithoutBraces);
    // The row's link has a place for the id, because ids are made afresh with each library; a link
    // without that place is used as it stands.
    window->handleLink(link.contains(u"%1"_s) ? link.arg(uuid) : link);
    QTRY_COMPARE(selectedEntry(window->form()), entry);
    // The start was in the trash, so the mode has to have changed back as well.
    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);
    QStringList titles;
    for (const Document::Pointer &selected : window->selectedDocuments())
        titles << selected->fieldValue<QString>(Document::TitleField);
    QCOMPARE(titles, selectedTitles);
}

void TestMainWindow::styleLinkSelectsTheStyleOrSaysWhyNot_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("address");
    QTest::newRow("installed style") << true << QString();
    // Fetched from a loopback port nobody listens on: the download fails without the network.
    QTest::newRow("style that would need a download")
        << false << u"https://127.0.0.1:1/not-installed"_s;
    // Plain http may name an installed style, but nothing is fetched over it.
    QTest::newRow("style at an http address") << false << u"http://styles.example.org/x"_s;
    // The notice is rich text: the address shows as it was written, entity and all.
    QTest::newRow("address with an entity") << false << u"https://127.0.0.1:1/a&amp;b"_s;
}

// A style chosen from the menu whose file is damaged is refused, and the window says why.
void TestMainWindow::damagedStyleChosenSaysWhy()
{
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    CslStyles *styles = CslStyles::instance();
    const QString before = styles->selectedStyleId();
    // The name holds characters that mean something in markup, so the notice shows whether it
    // escapes them.
    const QString path = Locations::userCitationStyles() + u"/damaged <&>.csl"_s;
    QDir().mkpath(Locations::userCitationStyles());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The title and the id can be read, but the layout element is not closed, so the file as a
    // whole is not valid XML.
    file.write("<style><info><title>Damaged</title><id>http://styles.example/damaged</id></info>"
               "<citation><layout></style>");
    file.close();
    // The list of styles is read again after the file is gone; otherwise later tests would still
    // be offered the damaged one.
    const auto removeFile = qScopeGuard([&] {
        QFile::remove(path);
        styles->readLocalStyles();
    });
    styles->readLocalStyles();
    // The style is offered despite its damage, which comes to light only when it is chosen.
    QVERIFY(styles->available(u"http://styles.example/damaged"_s));

    QVERIFY(!styles->setSelectedStyleId(u"http://styles.example/damaged"_s, true, true));
    // A refused choice leaves the earlier style in use.
    QCOMPARE(styles->selectedStyleId(), before);
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const QString notice = window->form()->notificationBar->currentNotification()->text();
    // The notice names the file, with the special characters written as entities.
    QVERIFY2(notice.startsWith(u"The CSL style damaged &lt;&amp;&gt;.csl is damaged: "_s),
        qPrintable(notice));
}

// The user agreed to the style of a link: the link either selects it or says why it did not.
void TestMainWindow::styleLinkSelectsTheStyleOrSaysWhyNot()
{
    QFETCH(bool, installed);
    QFETCH(QString, address);
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    answerQuestions(window, true);
    CslStyles *styles = CslStyles::instance();
    const QString before = styles->selectedStyleId();
    QString styleId = address;
    if (installed) {
        // Looks for a style that is installed and not the current one, as selecting the current
        // one would change nothing that could be checked.
        const QStringList recent = styles->recentlyUsedStyleIds();
        const auto other = std::find_if(recent.cbegin(), recent.cend(),
            [&](const QString &id) { return id != before && styles->available(id); });
        // Without such a style the row cannot say anything, so it is skipped and not failed.
        if (other == recent.cend())
            QSKIP("needs two installed citation styles");
        styleId = *other;
    }

    window->handleLink(u"quillery://csl//"_s + styleId);
    // The question about the style comes once, within the call; the handler agrees to it.
    QCOMPARE(m_questions.size(), 1);
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const Notification::Pointer notice = window->form()->notificationBar->currentNotification();
    if (installed) {
        QCOMPARE(styles->selectedStyleId(), styleId);
        // Both the style's name and, further down, the id go through escaping in the expected
        // text, as the notice does the same.
        QCOMPARE(notice->text(),
            u"Style selected - %1"_s.arg(styles->nameFromStyleId(styleId).toHtmlEscaped()));
    } else {
        QCOMPARE(styles->selectedStyleId(), before);
        QVERIFY2(notice->text().startsWith(
                     u"Cannot install - %1. Error: "_s.arg(styleId.toHtmlEscaped())),
            qPrintable(notice->text()));
        // For a plain http address the notice must also point to https, not just report a failure.
        if (address.startsWith(u"http:"_s))
            QVERIFY2(notice->text().contains(u"https"_s), qPrintable(notice->text()));
    }
}

// A document named by a link is brought into view, also far down a long table.
void TestMainWindow::documentLinkScrollsTheTableToTheDocument()
{
    // More rows than fit into a window 600 pixels high, so the last one is out of view unless the
    // table scrolls.
    writeLibrary(60);
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    window->resize(1000, 600);
    DocumentsView *view = window->form()->documentsView;
    view->setSortField(Document::TitleField, Qt::AscendingOrder);
    QTRY_COMPARE(view->model()->rowCount(), 60);
    // Taken from the last row of the sorted table and not from its title, since titles sort as
    // text.
    const Document::Pointer last = DocumentsModel::document(view->model()->index(59, 0));
    QVERIFY(last);
    // The link comes while another entry is shown: the whole library fills the table again.
    selectEntry(window->form(), u"Favorites"_s);
    QTRY_COMPARE(view->model()->rowCount(), 1);
    // Selects the one favourite, so that a current row from the short table is there to be
    // replaced.
    window->controller()->selectDocumentRow(0);

    window->handleLink(u"quillery://library/document/%1"_s.arg(
        Quillery::Uuid::fromString(last->uuid()).toString(Quillery::Uuid::WithoutBraces)));
    QTRY_COMPARE(window->selectedDocuments(), QList<Document::Pointer> { last });
    const QModelIndex shown = view->selectionModel()->selectedRows().value(0);
    QCOMPARE(shown.row(), 59);
    // The middle of the row must be inside the viewport; being selected in a row out of sight
    // would not do.
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(shown).center()));
}

void TestMainWindow::documentRowCountsTheRowsTheTableShows()
{
    writeLibrary(4);
    MainWindow *window = openWindow();
    MainWindowController *controller = window->controller();
    selectEntry(window->form(), u"Favorites"_s);
    QTRY_COMPARE(controller->currentDocumentsCount(), 1);

    // Row 0 of the favourites is the third document of the library.
    controller->selectDocumentRow(0);
    const Document::Pointer favourite = documentTitled(window->dataStore(), u"d2"_s);
    QCOMPARE(window->selectedDocuments(), QList<Document::Pointer> { favourite });
    DocumentsView *view = window->form()->documentsView;
    // The current index has to belong to the model the table shows, which may be a sorting or
    // filtering one over the library's.
    QCOMPARE(view->selectionModel()->currentIndex().model(), view->model());
    // There is no row 1 in a table of one; the call leaves the selection as it was.
    controller->selectDocumentRow(1);
    QCOMPARE(window->selectedDocuments(), QList<Document::Pointer> { favourite });

    // Rows count from the top of the table as it is sorted, not in the library's order.
    selectEntry(window->form(), u"All Documents"_s);
    QTRY_COMPARE(controller->currentDocumentsCount(), 4);
    view->setSortField(Document::TitleField, Qt::DescendingOrder);
    for (const int row : { 0, 3 }) {
        // Cleared each time, so the result comes from this call and not from the round before.
        view->selectionModel()->clear();
        controller->selectDocumentRow(row);
        // Descending titles put "d3" in row 0 and "d0" in row 3, hence 3 - row.
        QCOMPARE(window->selectedDocuments(),
            QList<Document::Pointer> {
                documentTitled(window->dataStore(), u"d%1"_s.arg(3 - row)) });
    }
}

// Scripts reach the controller by the names of its slots alone.
void TestMainWindow::controllerOperationsAreCallableByName()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    answerQuestions(window, false);
    // Held as a plain QObject, so that the calls below can go through the meta-object alone and
    // cannot compile against the class.
    QObject *controller = window->controller();
    // Arguments left out stay empty and are not passed on. A name or argument type that does not
    // match fails the check with the name as its message.
    const auto call = [controller](const char *name, QGenericArgument a = {},
                          QGenericArgument b = {}, QGenericArgument c = {}) {
        QVERIFY2(QMetaObject::invokeMethod(controller, name, a, b, c), name);
    };
    const auto count = [controller] {
        // A start value no count can have, so a call that did not take place is not mistaken for
        // an empty table.
        int documents = -1;
        QMetaObject::invokeMethod(
            controller, "currentDocumentsCount", Q_RETURN_ARG(int, documents));
        return documents;
    };

    bool selected = false;
    // The return value travels through the meta-object too; for this the declared type has to
    // match the slot's.
    QVERIFY(QMetaObject::invokeMethod(controller, "selectFilterBySlug",
        Q_RETURN_ARG(bool, selected), Q_ARG(QString, u"favorites"_s)));
    QVERIFY(selected);
    QTRY_COMPARE(count(), 1);
    call("selectFilterByName", Q_ARG(QString, u"All Documents"_s));
    QTRY_COMPARE(count(), 3);
    call("selectDocumentRow", Q_ARG(int, 2));
    QCOMPARE(window->selectedDocuments().size(), 1);
    const Document::Pointer chosen = window->selectedDocuments().first();

    // Ids the library does not hold, and a style the user declines, change nothing.
    const QString unknown = Quillery::Uuid::createUuid().toString();
    call("selectFolderById", Q_ARG(QString, unknown));
    call("selectGroupById", Q_ARG(quint64, 42), Q_ARG(QString, u"members"_s));
    call("selectDocumentById", Q_ARG(QString, unknown), Q_ARG(QString, QString()),
        Q_ARG(QString, u"pdf"_s));
    // The table has the rows 0 to 2, so this one does not exist.
    call("selectDocumentRow", Q_ARG(int, 3));
    call("useStyleId", Q_ARG(QString, u"https://styles.example.org/none"_s));
    QCOMPARE(selectedEntry(window->form()), u"All Documents"_s);
    // None of the calls above may have moved the selection away from the document in row 2.
    QCOMPARE(window->selectedDocuments(), QList<Document::Pointer> { chosen });

    call("setDocumentPropertiesPaneVisibility", Q_ARG(bool, false));
    bool paneVisible = true;
    QVERIFY(QMetaObject::invokeMethod(
        controller, "isDocumentPropertiesPaneVisible", Q_RETURN_ARG(bool, paneVisible)));
    QVERIFY(!paneVisible);
    // Choosing a tab of the pane also shows the pane that was just hidden.
    call("selectTagsAndNotesTab");
    QVERIFY(window->controller()->isDocumentPropertiesPaneVisible());
    // There is no tab with this index; the library's tab must stay the current one, as the check
    // below finds.
    call("selectMainTab", Q_ARG(int, 5));
    call("showDocumentView");
    call("raiseWindow");
    QCOMPARE(window->form()->mainTabBar->currentIndex(), 0);
    // The contacts page has reported no number: the first question loads it and answers -1,
    // the next 0, until the page reports its number.
    const auto contactsCount = [controller] {
        // Differs from both expected answers, -1 and 0, so a failed call stands out.
        int contacts = -2;
        QMetaObject::invokeMethod(controller, "currentContactsCount", Q_RETURN_ARG(int, contacts));
        return contacts;
    };
    QCOMPARE(contactsCount(), -1);
    QCOMPARE(contactsCount(), 0);
    // Speaks for the contacts page: this is the slot by which its script reports the number.
    QVERIFY(QMetaObject::invokeMethod(
        engineView<WebViewContacts>(window->contactsView())->contactsScriptObject(),
        "setNumberOfContacts", Q_ARG(int, 7)));
    QCOMPARE(contactsCount(), 7);
    bool tableVisible = false;
    QVERIFY(QMetaObject::invokeMethod(controller, "isWidgetVisible",
        Q_RETURN_ARG(bool, tableVisible), Q_ARG(QString, u"documentsView"_s)));
    QVERIFY(tableVisible);
}

void TestMainWindow::controllerTellsWidgetAndPaneVisibility_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("visible");

    QTest::newRow("toolbar") << u"mainWindowToolbar"_s << true;
    QTest::newRow("document table") << u"documentsView"_s << true;
    // The widget exists but is hidden; the next name belongs to no widget. Both answer false, so a
    // caller cannot tell them apart.
    QTest::newRow("hidden tab bar") << u"filterViewsBar"_s << false;
    QTest::newRow("no such widget") << u"noSuchWidget"_s << false;
}

void TestMainWindow::controllerTellsWidgetAndPaneVisibility()
{
    QFETCH(QString, name);
    QFETCH(bool, visible);
    MainWindow *window = openWindow();
    MainWindowController *controller = window->controller();
    // Widgets are found by their object names, which the form and the scripts have to share.
    QCOMPARE(controller->isWidgetVisible(name), visible);

    QVERIFY(controller->isDocumentPropertiesPaneVisible());
    controller->setDocumentPropertiesPaneVisibility(false);
    QVERIFY(!controller->isDocumentPropertiesPaneVisible());
    // Asking for a tab must bring the hidden pane back.
    controller->selectMetadataTab();
    QVERIFY(controller->isDocumentPropertiesPaneVisible());
}

// The commands that ask for the document's details or its notes bring that tab to the front,
// not only the pane.
void TestMainWindow::detailsCommandsShowTheirTab()
{
    writeLibrary(2);
    MainWindow *window = openWindow();
    QTRY_VERIFY(window->isReady());
    MainWindowController *controller = window->controller();
    DetailsNotesPane *pane = window->form()->detailsNotesPane;
    // The duplicate review's notice and its boxes beside the editor's rows are the pane's.
    QVERIFY(pane->detailsDeduplicationPanel());
    // The search from outside and the pane's accessor must lead to the same object, so that there
    // is one panel and it belongs to the pane.
    QCOMPARE(
        pane->findChild<DocumentDetailsDeduplicationPanel *>(), pane->detailsDeduplicationPanel());
    QCOMPARE(pane->findChild<QWidget *>(u"deduplicationWidget"_s),
        static_cast<QWidget *>(pane->documentEditorDeduplication()));
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    controller->selectDocumentRow(0);
    // The details are what the pane shows first; the switches below start from there.
    QCOMPARE(pane->currentView(), DetailsNotesPane::DetailsView);

    controller->selectTagsAndNotesTab();
    QCOMPARE(pane->currentView(), DetailsNotesPane::NotesView);
    controller->selectMetadataTab();
    QCOMPARE(pane->currentView(), DetailsNotesPane::DetailsView);
    // The table can ask for the notes as well, by a signal that must end in the same tab as the
    // controller's command.
    Q_EMIT view->showTagsAndRichNoteEditor();
    QCOMPARE(pane->currentView(), DetailsNotesPane::NotesView);

    // A double click on a document without files asks for its details.
    controller->setDocumentPropertiesPaneVisibility(false);
    // Hidden and on the notes beforehand, the pane has to come back and change its tab.
    Q_EMIT view->doubleClicked(view->model()->index(0, view->fieldColumn(Document::TitleField)));
    QVERIFY(controller->isDocumentPropertiesPaneVisible());
    QCOMPARE(pane->currentView(), DetailsNotesPane::DetailsView);
}

void TestMainWindow::selectionsByWebServiceIdWaitForTheirStep_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("step");
    // What the user is told once it is clear that nothing will be selected.
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("signedIn"); // signed out, no synchronisation will come

    // No step: the selection does not wait for a synchronisation, because none can bring what is
    // missing.
    const int none = 0;
    const int groups = int(MainWindowController::SyncAction::GetGroups);
    const int documents = int(MainWindowController::SyncAction::FetchUnknownDocuments);
    const QString unknownUuid = Quillery::Uuid::createUuid().toString();
    const QString document = u"The document this link names is not in your library."_s;
    const QString folder = u"The folder this link names is not in your library."_s;
    const QString group = u"The group this link names is not among your groups."_s;
    // A number may be the web service's id of a document not fetched yet, so it waits for that
    // step. A local id or a word cannot turn up later.
    QTest::newRow("document by web-service id")
        << u"selectDocumentById"_s << u"123"_s << documents << document << true;
    QTest::newRow("missing local document")
        << u"selectDocumentById"_s << unknownUuid << none << document << true;
    QTest::newRow("document by a word")
        << u"selectDocumentById"_s << u"abc"_s << none << document << true;
    // Unlike a document, a folder with an unknown local id waits for the groups when an account is
    // signed in.
    QTest::newRow("missing local folder")
        << u"selectFolderById"_s << unknownUuid << groups << folder << true;
    QTest::newRow("group") << u"selectGroupById"_s << u"42"_s << groups << group << true;
    QTest::newRow("document by web-service id, signed out")
        << u"selectDocumentById"_s << u"123"_s << none << document << false;
    QTest::newRow("folder, signed out")
        << u"selectFolderById"_s << unknownUuid << none << folder << false;
    QTest::newRow("group, signed out") << u"selectGroupById"_s << u"42"_s << none << group << false;
}

void TestMainWindow::selectionsByWebServiceIdWaitForTheirStep()
{
    QFETCH(QString, operation);
    QFETCH(QString, id);
    QFETCH(int, step);
    QFETCH(QString, notice);
    QFETCH(bool, signedIn);
    writeLibrary(3);
    MainWindow *window = openWindow();
    MainWindowController *controller = window->controller();
    QVERIFY(window->remoteDataStore());
    // Set before the selection is asked for, since it decides whether there is a synchronisation
    // to wait for.
    window->remoteDataStore()->setAccountKeyValid(signedIn);
    NotificationBar *notices = window->form()->notificationBar;
    // The text of the notice on show, or an empty string while there is none.
    const auto shown = [notices] {
        return notices->currentNotification() ? notices->currentNotification()->text() : QString();
    };
    if (operation == u"selectDocumentById"_s)
        controller->selectDocumentById(id, QString(), QString());
    else if (operation == u"selectFolderById"_s)
        controller->selectFolderById(id);
    else
        controller->selectGroupById(id.toULongLong(), u"members"_s);

    // Looks into both queues, so an entry that waits for the wrong step is found as well as one
    // that is missing. With step 0 both must be empty.
    for (const auto action : { MainWindowController::SyncAction::GetGroups,
             MainWindowController::SyncAction::FetchUnknownDocuments }) {
        const QVariantList entries = controller->waitingEntries(action);
        // Asked for "selectDocumentById", the queue holds "selectExistingDocumentById": the later
        // attempt looks among what is there and does not wait again.
        QCOMPARE(entries.size(), int(action) == step ? 1 : 0);
        if (!entries.isEmpty())
            QCOMPARE(entries.first().toHash().value(u"action"_s).toString(),
                operation.replace(u"select"_s, u"selectExisting"_s));
    }
    // Nothing comes for a local id or a word: the user hears of it at once.
    QCOMPARE(shown() == notice, step == 0);
    // A step still to be done keeps them waiting; once done they are tried once and dropped.
    controller->syncProgressChanged({}, {}, { step });
    QCOMPARE(
        controller->waitingEntries(MainWindowController::SyncAction(step)).isEmpty(), step == 0);
    controller->syncProgressChanged({ step }, {}, {});
    // The ids are still unknown after the step, so now the notice has to come; for the rows
    // without a step it is simply still there.
    QCOMPARE(shown(), notice);
    // Tried once and dropped: an entry left behind would select something at a later
    // synchronisation, long after the user followed the link.
    QVERIFY(controller->waitingEntries(MainWindowController::SyncAction::GetGroups).isEmpty());
    QVERIFY(controller->waitingEntries(MainWindowController::SyncAction::FetchUnknownDocuments)
                .isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindow)

#include "tst_MainWindow.moc"
