/*
 * Checks that the document table follows the search field, the sidebar's entries and the list of
 * field values. Tests that need predictable results install an engine that knows only the titles
 * put into its map by document uuid; closing its gate holds back the answers, which shows what the
 * table does without them. The window only borrows this engine from the test's stack, so it is
 * detached with setSearchEngine(nullptr) once the checks are done. Libraries are written to disk
 * before the window opens, and results that arrive through the event loop are awaited with the
 * QTRY macros.
 */
#include "TitleSearchEngine.h"
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentChangeCommand.h>
#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/search/SearchNotification.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentUndoObserver.h>
#include <data/store/LocalDataStore.h>
#include <shared/widgets/SearchField.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FieldsTreeView.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How a value chosen in the sidebar's list leaves it.
enum Removal {
    EditUndone, // the edit that gave one document the value, undone
    MovedToTrash, // the document moved to the Trash with the menu's command
    DeleteKey, // the document moved to the Trash with the Delete key's command
};

// The tests depend on these rows: two titles contain "growth", the third has angle brackets that
// need escaping, and the authors put the rows in another order than the titles do.
const QStringList libraryTitles { u"Plant growth"_s, u"Animal growth"_s, u"Rocks <and> stones"_s };
// The first author of each title above, in the same order.
const QStringList libraryAuthors { u"Zimmer"_s, u"Adams"_s, u"Miller"_s };

// The store is destroyed on return, before a window opens the same location. Only "Plant growth"
// gets a tag, so choosing "green" leaves one row.
void writeLibrary()
{
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents;
    for (const QString &title : libraryTitles) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        if (title.startsWith(u"Plant"_s))
            document->setTags({ u"green"_s });
        // Looking the position up by title works because the titles differ; a repeated title would
        // get the author of its first occurrence.
        const QString author = libraryAuthors.at(libraryTitles.indexOf(title));
        document->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"Ann"_s, author } }));
        documents.append(document);
    }
    store.libraryGroup()->addDocuments(documents);
    store.commitAutoTransaction();
}

// The titles of the rows in the order shown.
QStringList titlesInOrder(const DocumentsView *view)
{
    QStringList titles;
    // Asks the view's own model, so the rows come filtered and sorted as the table has them.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        titles.append(DocumentsModel::document(view->model()->index(row, 0))
                          ->fieldValue<QString>(Document::TitleField));
    }
    return titles;
}

// Sorted, so that a test can compare which rows are there whatever order the search gives them. An
// expected list has to be in sorted order too, with "Animal growth" before "Plant growth".
QStringList shownTitles(const DocumentsView *view)
{
    QStringList titles = titlesInOrder(view);
    titles.sort();
    return titles;
}

// Selects the sidebar entry labelled so; false when there is none.
bool selectEntry(MainWindow *window, const QString &label)
{
    const QAbstractItemModel *model = window->form()->foldersView->model();
    // Walks the tree level by level, starting from the invalid root index. An entry that does not
    // match is queued, so its children are looked at later; with a label used twice, the entry
    // nearer the root wins.
    QModelIndexList pending { QModelIndex() };
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // A label may carry markup, so the tags are cut out of it before the whole text is
            // compared.
            if (index.data().toString().remove(QRegularExpression(u"<[^>]*>"_s)) == label) {
                window->form()->foldersView->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect);
                return true;
            }
            pending.append(index);
        }
    }
    return false;
}

// The tool bar's field, not the one above the table.
SearchField *toolBarSearchField(MainWindow *window)
{
    // Found by exclusion, as a search field outside the central frame. The result is null when
    // there is none, and the last one found when there are several.
    SearchField *field = nullptr;
    for (SearchField *candidate : window->findChildren<SearchField *>()) {
        if (!window->form()->centralSearchFieldFrame->isAncestorOf(candidate))
            field = candidate;
    }
    return field;
}

} // namespace

class TestMainWindowSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingFiltersTheTable();
    void mergedDocumentShowsInTheOpenSearch();
    void searchInAllDocumentsLinkWidensTheSearch();
    void clearedSearchShowsTheHeadersOrder();
    void filterFallsBackWhenItsValueGoes_data();
    void filterFallsBackWhenItsValueGoes();
    void escapeClearsTheSearchAndTheValueFilter();
    void chosenValueShowsOnlyItsRowsBeforeTheIndexAnswers_data();
    void chosenValueShowsOnlyItsRowsBeforeTheIndexAnswers();
    void renamingAValueReachesTheWholeLibrary();

private:
    // Opens the library of the titles above with a title engine that knows them.
    MainWindow *openSearchableWindow(TitleSearchEngine *engine);

    // Set right after the window opens, so that cleanup() can close it even if a later check ends
    // the test early. It turns null by itself when the window is destroyed.
    QPointer<MainWindow> m_window;
};

void TestMainWindowSearch::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowSearch::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowSearch::cleanup()
{
    // Closes the window before the next init() empties the data location it works on.
    MainWindowTestSupport::closeWindow(m_window);
}

void TestMainWindowSearch::typingFiltersTheTable()
{
    writeLibrary();
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1200, 700);
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    DocumentsView *view = window->form()->documentsView;
    // The titles are copied from the model's rows below, so all three have to be loaded first.
    QTRY_COMPARE(view->model()->rowCount(), 3);

    TitleSearchEngine engine;
    const DocumentsModel *documents = window->documentsModel();
    for (int row = 0; row < documents->rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(documents->index(row, 0));
        engine.titles.insert(document->uuid(), document->fieldValue<QString>(Document::TitleField));
    }
    window->setSearchEngine(&engine);

    // The field above the table waits for the catalogue search; nothing would answer it now.
    QVERIFY(window->form()->centralSearchFieldFrame->isHidden());
    // The tool bar's field, not the one above the table.
    SearchField *field = nullptr;
    for (SearchField *candidate : window->findChildren<SearchField *>()) {
        if (!window->form()->centralSearchFieldFrame->isAncestorOf(candidate))
            field = candidate;
    }
    QVERIFY(field);
    // Keys have to go to the line edit inside the field; setText(), used further down, belongs to
    // the field itself.
    auto *edit = field->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, u"growth"_s);
    QTRY_COMPARE(shownTitles(view), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));
    // Not awaited: once the rows are filtered, the search layout has to be on. The table action
    // stays checked meanwhile, because the layout lasts only as long as the search.
    QCOMPARE(view->viewMode(), DocumentsView::SearchView);
    QVERIFY(window->form()->actionViewAsTable->isChecked());
    // The summary shows the title as text.
    field->setText(u"stones"_s);
    QTRY_COMPARE(shownTitles(view), QStringList { u"Rocks <and> stones"_s });
    // The summary is markup with the title in bold. The title's own angle brackets have to arrive
    // as entities, or the word between them would be read as a tag and disappear from the display.
    const QModelIndex summary
        = view->model()->index(0, view->fieldColumn(Document::SearchResultField));
    QVERIFY2(summary.data().toString().contains(u"<b>Rocks &lt;and&gt; stones</b>"_s),
        qPrintable(summary.data().toString()));
    // Tested for null before its text is read. The wait below asks the bar again on each try,
    // since the notification may be replaced meanwhile.
    const Notification::Pointer shown
        = window->form()->libraryNotificationBar->currentNotification();
    QVERIFY(shown);
    QTRY_VERIFY2(window->form()->libraryNotificationBar->currentNotification()->text().contains(
                     u"Results for \"stones\""_s),
        qPrintable(window->form()->libraryNotificationBar->currentNotification()->text()));

    // Clearing the field shows every document in the table layout again.
    field->setText(QString());
    QTRY_COMPARE(shownTitles(view).size(), 3);
    QCOMPARE(view->viewMode(), DocumentsView::TableView);

    // The engine goes before the window here: the window must not keep using it.
    window->setSearchEngine(nullptr);
}

// QVERIFY cannot be used in a function that returns a value. If the three rows do not load in
// time, the window is returned without the engine and it is left to the caller's checks to fail.
MainWindow *TestMainWindowSearch::openSearchableWindow(TitleSearchEngine *engine)
{
    writeLibrary();
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1200, 700);
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    const DocumentsModel *documents = window->documentsModel();
    if (!QTest::qWaitFor([documents] { return documents->rowCount() == 3; }))
        return window;
    // The engine gets a copy of the titles as they are now. A document made later is unknown to it
    // until the test inserts its title too.
    for (int row = 0; row < documents->rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(documents->index(row, 0));
        engine->titles.insert(document->uuid(), document->fieldValue<QString>(Document::TitleField));
    }
    window->setSearchEngine(engine);
    return window;
}

void TestMainWindowSearch::mergedDocumentShowsInTheOpenSearch()
{
    TitleSearchEngine engine;
    MainWindow *window = openSearchableWindow(&engine);
    DocumentsView *view = window->form()->documentsView;
    toolBarSearchField(window)->setText(u"growth"_s);
    QTRY_COMPARE(shownTitles(view), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));

    // Taken before the merge, so that the new document can be told apart as the one not in this
    // list.
    const QList<Document::Pointer> before = window->dataStore()->libraryGroup()->documents();
    // Selects only the two rows the search shows, so "Rocks <and> stones" takes no part in the
    // merge.
    view->selectAll();
    // The action and the context mapper may take up the selection late, so the merge is triggered
    // only when both have caught up.
    QTRY_VERIFY(window->form()->actionManualMerge->isEnabled());
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 2);
    window->form()->actionManualMerge->trigger();
    Document::Pointer merged;
    for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents()) {
        if (!before.contains(document))
            merged = document;
    }
    QVERIFY(merged);
    // What the index learns of the new document; no search runs meanwhile.
    engine.titles.insert(merged->uuid(), merged->fieldValue<QString>(Document::TitleField));

    // The two originals have to leave the table and the merged document has to enter it, although
    // nobody typed the search again.
    QTRY_COMPARE(view->model()->rowCount(), 1);
    QCOMPARE(DocumentsModel::document(view->model()->index(0, 0)), merged);
    QCOMPARE(toolBarSearchField(window)->text(), u"growth"_s);
    window->setSearchEngine(nullptr);
}

void TestMainWindowSearch::searchInAllDocumentsLinkWidensTheSearch()
{
    TitleSearchEngine engine;
    MainWindow *window = openSearchableWindow(&engine);
    DocumentsView *view = window->form()->documentsView;
    // No document of this library is a favourite, so a search within this entry finds nothing and
    // the notification can offer the wider one.
    QVERIFY(selectEntry(window, u"Favorites"_s));
    QTRY_COMPARE(view->model()->rowCount(), 0);
    toolBarSearchField(window)->setText(u"growth"_s);
    // The table is empty before and after this search, so its row count cannot tell when the
    // engine has answered; the count of finished searches can.
    QVERIFY(QTest::qWaitFor([&engine] { return engine.finished > 0; }));
    NotificationBar *bar = window->form()->libraryNotificationBar;
    // The cast gives null for an empty bar as well as for another kind of notification, so the
    // wait ends only when the search's own one is shown.
    QTRY_VERIFY(qobject_cast<SearchNotification *>(bar->currentNotification().data()));
    QTRY_VERIFY2(bar->currentNotification()->text().contains(u"searchIn://allDocuments"_s),
        qPrintable(bar->currentNotification()->text()));

    // Stands in for a click on the link whose address was just found in the text.
    qobject_cast<SearchNotification *>(bar->currentNotification().data())
        ->linkActivated(u"searchIn://allDocuments"_s);

    QTRY_COMPARE(window->folderPresenter()->currentFilter(),
        window->dataStore()->libraryGroup()->allDocumentsFilter());
    // The typed text has to survive the change of sidebar entry, as the results below belong to
    // it.
    QCOMPARE(toolBarSearchField(window)->text(), u"growth"_s);
    QTRY_COMPARE(shownTitles(view), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));
    window->setSearchEngine(nullptr);
}

// The search layout sorts by score; back in the table the rows follow the header's Authors
// column again.
void TestMainWindowSearch::clearedSearchShowsTheHeadersOrder()
{
    TitleSearchEngine engine;
    MainWindow *window = openSearchableWindow(&engine);
    DocumentsView *view = window->form()->documentsView;
    // The authors in order are Adams, Miller, Zimmer. Sorted by title, "Plant growth" would come
    // second, so this list shows that the authors decide.
    const QStringList byAuthor { u"Animal growth"_s, u"Rocks <and> stones"_s, u"Plant growth"_s };
    QTRY_COMPARE(titlesInOrder(view), byAuthor);
    const int authors = view->fieldColumn(Document::AuthorsField);
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), authors);

    SearchField *field = toolBarSearchField(window);
    field->setText(u"growth"_s);
    QTRY_COMPARE(view->viewMode(), DocumentsView::SearchView);
    QTRY_COMPARE(view->model()->rowCount(), 2);
    field->setText(QString());

    QTRY_COMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->viewMode(), DocumentsView::TableView);
    // The header could point at the Authors column while the rows still kept the search's order,
    // so the rows themselves are compared as well.
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), authors);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QTRY_COMPARE(titlesInOrder(view), byAuthor);
    window->setSearchEngine(nullptr);
}

void TestMainWindowSearch::filterFallsBackWhenItsValueGoes_data()
{
    // The enum values are cast to int, a type that a test column can hold without registration;
    // the test casts the field back.
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("removal");
    // The search index answers nothing until the end: the table must not wait for it to show
    // the collection again.
    QTest::addColumn<bool>("indexBusy");

    // The given name comes first, as the document stores it, while the list shows the same person
    // as "Wiesel, Torsten".
    const QVariant author = QVariant::fromValue(QStringList { u"Torsten"_s, u"Wiesel"_s });
    QTest::newRow("author, edit undone") << int(Document::AuthorsField) << author
                                         << u"Wiesel, Torsten"_s << int(EditUndone) << false;
    QTest::newRow("tag, edit undone")
        << int(Document::TagsField) << QVariant(u"vision"_s) << u"vision"_s << int(EditUndone)
        << false;
    QTest::newRow("keyword, edit undone") << int(Document::KeywordsField)
                                          << QVariant(u"cortex"_s) << u"cortex"_s
                                          << int(EditUndone) << false;
    QTest::newRow("publication, edit undone")
        << int(Document::PublicationField) << QVariant(u"J Physiol"_s) << u"J Physiol"_s
        << int(EditUndone) << false;
    QTest::newRow("author, only document deleted") << int(Document::AuthorsField) << author
                                                   << u"Wiesel, Torsten"_s << int(MovedToTrash)
                                                   << false;
    QTest::newRow("tag, only document deleted")
        << int(Document::TagsField) << QVariant(u"vision"_s) << u"vision"_s << int(MovedToTrash)
        << false;
    QTest::newRow("publication, only document deleted")
        << int(Document::PublicationField) << QVariant(u"J Physiol"_s) << u"J Physiol"_s
        << int(MovedToTrash) << false;
    // With the last column true, the title engine is installed and its gate closed before the
    // value is chosen. The rows with false run without that engine.
    QTest::newRow("tag, edit undone, index busy")
        << int(Document::TagsField) << QVariant(u"vision"_s) << u"vision"_s << int(EditUndone)
        << true;
    QTest::newRow("tag, Delete key, index busy")
        << int(Document::TagsField) << QVariant(u"vision"_s) << u"vision"_s << int(DeleteKey)
        << true;
    QTest::newRow("author, Delete key, index busy") << int(Document::AuthorsField) << author
                                                    << u"Wiesel, Torsten"_s << int(DeleteKey)
                                                    << true;
}

// The value list filters the table by a value that one document gained in an edit. When no
// document holds the value any more, the list selects "All" again, as the sidebar falls back
// when its entry goes: the table shows the collection, as the status line counts it, and the
// bar no longer speaks of the filter.
void TestMainWindowSearch::filterFallsBackWhenItsValueGoes()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(int, removal);
    QFETCH(bool, indexBusy);

    TitleSearchEngine engine;
    MainWindow *window = nullptr;
    if (indexBusy) {
        window = openSearchableWindow(&engine);
    } else {
        writeLibrary();
        window = MainWindowTestSupport::openWindow();
        m_window = window;
        window->resize(1200, 700);
        window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    }
    // Runs on an early return from a failed check too. Being declared after the engine, it is
    // destroyed first, so the window lets go of the engine while that still exists.
    const auto guard = qScopeGuard([&] {
        engine.openGate();
        if (indexBusy)
            window->setSearchEngine(nullptr);
    });
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    Document::Pointer edited;
    for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents()) {
        // "Rocks <and> stones" has no tag, keyword or publication so far, so the value added below
        // belongs to this document alone.
        if (document->fieldValue<QString>(Document::TitleField) == libraryTitles.at(2))
            edited = document;
    }
    QVERIFY(edited);

    // The edit, as the details pane leaves it on the window's undo stack.
    QUndoStack *undoStack = window->propertiesContextMapper()->undoStack();
    QVERIFY(undoStack);
    {
        // Created before the field is set, because the command it makes afterwards has to lead
        // back to the state before the edit.
        DocumentUndoObserver observer(edited);
        QVariant changed = value;
        // An author joins those already there, which gives Miller and Wiesel. A tag or keyword
        // becomes a list of one, and a publication is set as it is.
        if (field == int(Document::AuthorsField)) {
            QList<QStringList> people = edited->authors();
            people.append(value.toStringList());
            changed = QVariant::fromValue(people);
        } else if (field != int(Document::PublicationField)) {
            changed = QStringList { value.toString() };
        }
        edited->setFieldValue(Document::Field(field), changed);
        // QUndoStack::push() also calls the command's redo() at once, here on a document that
        // already holds the new value.
        undoStack->push(observer.createDocumentChangeCommand()); // owned by the stack
    }

    // Closed after the edit but before the value is chosen, so that the search for the value gets
    // no answer.
    if (indexBusy)
        engine.closeGate();
    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(field));
    FieldsTreeView *list = window->fieldsView();
    const auto rowOf = [list](const QString &text) {
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == text)
                return row;
        }
        return -1;
    };
    // The list may be filled only some time after the field is chosen. Row 0 is "All" and -1 means
    // not found, so a value has to be above 0.
    QTRY_VERIFY(rowOf(shown) > 0);
    const QModelIndex valueRow = list->model()->index(rowOf(shown), 0);
    // The click needs a position inside the viewport, and a row scrolled out of sight has none.
    list->scrollTo(valueRow);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(valueRow).center());
    QTRY_COMPARE(titlesInOrder(view), QStringList { libraryTitles.at(2) });
    NotificationBar *bar = window->form()->libraryNotificationBar;
    // Gives an empty string when the bar shows nothing, so the waits below can go on asking while
    // notifications come and go.
    const auto barText = [bar] {
        return bar->currentNotification() ? bar->currentNotification()->text() : QString();
    };
    // The filter's message, not the progress of the index updated for the edit.
    QTRY_VERIFY2(barText().contains(u"Showing documents"_s), qPrintable(barText()));

    // Undoing the edit keeps all three documents. The other removals take the one document the
    // filtered table shows, which is all that selectAll() can reach, and leave two.
    int expected = 3;
    if (removal == EditUndone) {
        undoStack->undo();
    } else {
        view->selectAll();
        if (removal == DeleteKey)
            window->removeContextDocument();
        else
            window->moveCurrentDocumentsToTrash();
        expected = 2;
    }
    QTRY_COMPARE(view->model()->rowCount(), expected);
    // The expected index is built anew on each try, because the list may be refilled while the
    // test waits.
    QTRY_COMPARE(
        list->selectionModel()->selectedIndexes(), QModelIndexList { list->model()->index(0, 0) });
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(rowOf(shown) < 0);
    // The filter behind the list has to be empty as well, or the list would say "All" while the
    // old value still narrowed the table.
    QCOMPARE(window->findChild<SearchFilter *>(u"fieldSearchFilter"_s)->searchText(), QString());
    // The count has to match the table: "3 documents in collection" after the undone edit, "2
    // documents in collection" after a move to the Trash.
    const QString status = window->propertiesContextMapper()->tabData(0)->statusMessage;
    QVERIFY2(status.startsWith(u"%1 documents in collection"_s.arg(expected)), qPrintable(status));
    // The filter's message goes with it, and no progress of the index stays in its place.
    QTRY_VERIFY2(!barText().contains(u"search index"_s), qPrintable(barText()));
    QVERIFY2(!qobject_cast<SearchNotification *>(bar->currentNotification().data()),
        qPrintable(barText()));
    // In these rows the undo was itself the removal, so no move is left to take back.
    if (removal == EditUndone)
        return;

    // The move undone brings the document back into "All", and redone takes it out again.
    const auto allChosen = [list] {
        return list->selectionModel()->selectedIndexes()
            == QModelIndexList { list->model()->index(0, 0) };
    };
    // The returning document still holds the value, yet the list must stay on "All" and not choose
    // the value again.
    window->undo();
    QTRY_COMPARE(view->model()->rowCount(), 3);
    QVERIFY(allChosen());
    window->redo();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QVERIFY(allChosen());
}

// Escape in the search field empties it and lets go of the value chosen in the sidebar's list:
// the list shows the whole collection again.
void TestMainWindowSearch::escapeClearsTheSearchAndTheValueFilter()
{
    writeLibrary();
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1200, 700);
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(int(Document::TagsField)));
    FieldsTreeView *list = window->fieldsView();
    QModelIndex green;
    // Asked again until the list has been filled for the tags. value(0) gives an invalid index as
    // long as nothing matches, and the assignment keeps the one that ends the wait.
    QTRY_VERIFY((green
        = list->model()
              ->match(list->model()->index(0, 0), Qt::DisplayRole, u"green"_s, 1, Qt::MatchExactly)
              .value(0))
                    .isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(green).center());
    QTRY_COMPARE(titlesInOrder(view), QStringList { libraryTitles.at(0) });
    SearchField *search = toolBarSearchField(window);
    QLineEdit *line = search->findChild<QLineEdit *>();
    QVERIFY(line);
    line->setFocus();
    QTest::keyClicks(line, u"growth"_s);
    // Tag and search apply together here: "growth" alone would bring in "Animal growth" too.
    QTRY_COMPARE(titlesInOrder(view), QStringList { libraryTitles.at(0) });

    QTest::keyClick(line, Qt::Key_Escape);
    // The text is empty as soon as the key has been handled, while the rows may follow later.
    QVERIFY(search->text().isEmpty());
    QTRY_COMPARE(shownTitles(view).size(), 3);
    QCOMPARE(list->currentIndex().row(), 0);
}

void TestMainWindowSearch::chosenValueShowsOnlyItsRowsBeforeTheIndexAnswers_data()
{
    QTest::addColumn<int>("field");
    // This is the text shown in the list, so the author stored as "Ann", "Adams" is looked for as
    // "Adams, Ann".
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    // A tag is a whole value the documents themselves tell.
    QTest::newRow("tag, its documents") << int(Document::TagsField) << u"green"_s
                                        << QStringList { libraryTitles.at(0) };
    // So is an author's name, which the index matches as a phrase of the names.
    QTest::newRow("author, its documents")
        << int(Document::AuthorsField) << u"Adams, Ann"_s << QStringList { libraryTitles.at(1) };
}

// A value chosen in the sidebar's list while the search index has not answered yet (on a first
// start it first reads the whole library, which takes seconds at 100,000 documents): the table
// at once shows no row the value's notification does not describe, and a tag's or an author's
// documents without waiting for the index.
void TestMainWindowSearch::chosenValueShowsOnlyItsRowsBeforeTheIndexAnswers()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);

    TitleSearchEngine engine;
    MainWindow *window = openSearchableWindow(&engine);
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    // Closed once the table is filled and before the value is clicked, so that no answer can reach
    // the filter during the checks.
    engine.closeGate();
    // Opens the gate and detaches the engine before the engine is destroyed, also when a check
    // fails.
    const auto guard = qScopeGuard([&] {
        engine.openGate();
        window->setSearchEngine(nullptr);
    });
    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(field));
    FieldsTreeView *list = window->fieldsView();
    QModelIndex valueRow;
    QTRY_VERIFY((valueRow = list->model()
                     ->match(list->model()->index(0, 0), Qt::DisplayRole, value, 1,
                         Qt::MatchExactly)
                     .value(0))
                    .isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(valueRow).center());
    // Taken right after the click, without a wait. The table may still be empty or incomplete at
    // this point, but a row outside the expected ones fails the check.
    const QStringList atOnce = shownTitles(view);
    QVERIFY2(std::all_of(atOnce.cbegin(), atOnce.cend(),
                 [&](const QString &title) { return shown.contains(title); }),
        qPrintable(atOnce.join(u", "_s)));
    QTRY_COMPARE(shownTitles(view), shown);
    // The search is still waiting behind the closed gate, which shows that the rows above did not
    // come from the engine's answer.
    QVERIFY(window->findChild<SearchFilter *>(u"fieldSearchFilter"_s)->searchInProgress());
}

// The list shows the tags of the folder's one paper; dropping one tag onto another renames it
// ("Rename all instances") in every paper of the library, in the folder or not, as one step.
void TestMainWindowSearch::renamingAValueReachesTheWholeLibrary()
{
    {
        // The block ends this store's life before the window opens the same location.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        Document::Pointer inFolder = Document::create();
        inFolder->setFieldValue(Document::TitleField, u"Plant growth"_s);
        inFolder->setTags({ u"green"_s, u"plants"_s });
        Document::Pointer outside = Document::create();
        outside->setFieldValue(Document::TitleField, u"Animal growth"_s);
        // Here the tag is spelt "Green", with a capital. The rename of "green" has to reach it all
        // the same.
        outside->setTags({ u"Green"_s, u"animals"_s });
        LibraryGroup *library = store.libraryGroup();
        library->addDocuments({ inFolder, outside });
        auto *folder = new Folder(u"Reading"_s, nullptr, &store, &store); // owned by the store
        library->addFolder(folder);
        // Only this document goes into the folder. The other one shows that the rename is not
        // limited to the rows on display.
        folder->accept({ inFolder });
        store.commitAutoTransaction();
    }
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1200, 700);
    QVERIFY(selectEntry(window, u"Reading"_s));
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(titlesInOrder(view), QStringList { u"Plant growth"_s });
    Document::Pointer outside;
    // Looked up again in the window's store, because the objects made above came from the store
    // that is gone.
    for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents()) {
        if (document->fieldValue<QString>(Document::TitleField) == u"Animal growth"_s)
            outside = document;
    }
    QVERIFY(outside);

    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(int(Document::TagsField)));
    QAbstractItemModel *values = window->fieldsView()->model();
    const auto rowOf = [values](const QString &text) {
        return values->match(values->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly)
            .value(0);
    };
    QTRY_VERIFY(rowOf(u"plants"_s).isValid());
    // Needs no wait: with "plants" present the list has been filled, so the missing "animals"
    // shows that it covers the folder's documents only.
    QVERIFY(!rowOf(u"animals"_s).isValid());
    // mimeData() creates a new object that belongs to the caller.
    std::unique_ptr<QMimeData> dragged(values->mimeData({ rowOf(u"green"_s) }));
    // Row -1 with "plants" as the parent means a drop onto that entry, not between two rows. The
    // dragged "green" gives way to "plants", not the other way round.
    QVERIFY(values->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, rowOf(u"plants"_s)));

    // The new name takes the place of the old one, so "animals" stays second.
    QTRY_COMPARE(outside->tags(), (QStringList { u"plants"_s, u"animals"_s }));
    const Document::Pointer inFolder = DocumentsModel::document(view->model()->index(0, 0));
    // This document had both tags. The rename must leave "plants" once, not twice.
    QCOMPARE(inFolder->tags(), QStringList { u"plants"_s });
    QUndoStack *undoStack = window->propertiesContextMapper()->undoStack();
    // A single undo has to restore both documents, including the capital in "Green" and the tag
    // that had merged into "plants".
    undoStack->undo();
    QCOMPARE(outside->tags(), (QStringList { u"Green"_s, u"animals"_s }));
    QCOMPARE(inFolder->tags(), (QStringList { u"green"_s, u"plants"_s }));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowSearch)
#include "tst_MainWindowSearch.moc"
