#include "TitleSearchEngine.h"
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentBatchWriter.h>
#include <data/store/LocalDataStore.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/GenericLinkHandler.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/SearchField.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/FileListEdit.h>
#include <ui/details/NoteTabs.h>
#include <ui/details/NotesWidget.h>
#include <ui/details/RichNoteEdit.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <common/CatalogueStandIn.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Opens the library where the window will find it, runs with its store, commits and closes it.
template <typename Work> void withLibrary(Work work)
{
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    work(store);
    store.commitAutoTransaction();
}

QStringList writeLibrary(bool confirmed = true)
{
    QStringList uuids;
    withLibrary([&uuids, confirmed](LocalDataStore &store) {
        QList<Document::Pointer> documents;
        const QStringList titles { u"On Growth and Form"_s, u"The Selfish Gene"_s,
            u"A Brief History of Time"_s };
        for (const QString &title : titles) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, title);
            document->setFieldValue(Document::YearField, 1990);
            document->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
            document->setFieldValue(Document::ConfirmedField, confirmed);
            document->setNote(u"<m:note>Read <m:bold>twice</m:bold></m:note>"_s);
            documents.append(document);
            uuids.append(document->uuid());
        }
        store.libraryGroup()->addDocuments(documents);
    });
    return uuids;
}

// Documents titled "Paper 0", "Paper 1", … in the "Journal of Tests".
void writeLargeLibrary(int count)
{
    withLibrary([count](LocalDataStore &store) {
        QList<Document::Pointer> documents;
        for (int i = 0; i < count; ++i) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(i));
            document->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
            document->setFieldValue(Document::ConfirmedField, true);
            documents.append(document);
        }
        store.libraryGroup()->addDocuments(documents);
    });
}

// "Shown", a favourite, and "Elsewhere", which only All Documents lists, with an author, a
// journal and a tag no other document has.
void writeLibraryWithAnOutsider()
{
    withLibrary([](LocalDataStore &store) {
        Document::Pointer shown = Document::create();
        shown->setFieldValue(Document::TitleField, u"Shown"_s);
        shown->setFieldValue(Document::FavouriteField, true);
        Document::Pointer elsewhere = Document::create();
        elsewhere->setFieldValue(Document::TitleField, u"Elsewhere"_s);
        elsewhere->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"Anna"_s, u"Zimmermann"_s } }));
        elsewhere->setFieldValue(Document::PublicationField, u"Quarterly Review of Elsewhere"_s);
        elsewhere->setFieldValue(Document::TagsField, QStringList { u"faraway"_s });
        for (const Document::Pointer &document : { shown, elsewhere }) {
            document->setType(Document::JournalArticle);
            document->setFieldValue(Document::ConfirmedField, true);
        }
        store.libraryGroup()->addDocuments({ shown, elsewhere });
    });
}

QString editorText(const QWidget *editor)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(editor))
        return text->toPlainText();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return QString();
}

void setEditorText(QWidget *editor, const QString &value)
{
    editor->setFocus();
    if (auto *text = qobject_cast<QTextEdit *>(editor)) {
        text->selectAll();
        QTest::keyClicks(text, value);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->selectAll();
        QTest::keyClicks(line, value);
    }
    editor->clearFocus();
}

QStringList titlesOf(const QList<Document::Pointer> &documents)
{
    QStringList titles;
    for (const Document::Pointer &document : documents)
        titles.append(document->fieldValue<QString>(Document::TitleField));
    titles.sort();
    return titles;
}

enum class Narrowing { EmptyCollection, Search };

} // namespace

Q_DECLARE_METATYPE(Narrowing)

class TestMainWindowDetails : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectedDocumentShowsInThePane();
    void editedNoteIsInTheLibraryAfterReopening();
    void editedTitleIsInTheLibraryAfterReopening();
    void savedNoteIsNoNewEdit();
    void searchByTitleFillsTheEditor();
    void reviewPanelFollowsTheDocumentsReviewState();
    void narrowestPaneShowsTheDetailsWhole();
    void mergeButtonMergesTheSelectedDocuments();
    void filesOnlyOnTheServerAreMergedThroughTheReview();
    void paneFollowsTheRowsTheListShows_data();
    void paneFollowsTheRowsTheListShows();
    void paneEditIsOneUndoStep_data();
    void paneEditIsOneUndoStep();
    void largeSelectionSaveWritesEachDocumentOnce();
    void undoAfterALargeUndoKeepsTheOrder();
    void longSaveShowsProgressAndIsCancelled();
    void noteAddedToSeveralDocumentsIsKeptAtClose();
    void paneEditorsCompleteFromTheWholeLibrary_data();
    void paneEditorsCompleteFromTheWholeLibrary();
    void freshSettingsShowAnArticlesCatalogIds();
    void fileListShowsAFileInItsFolder();
    void detailsWebPageLinksReachTheWindow();

private:
    MainWindow *openWindow();
    // A window over a library of count documents, active (an edit is taken as its field loses
    // the focus, which only an active window gives) and listing every row; its batch writer
    // writes one document a turn. Null when it is not so within the wait.
    MainWindow *openLargeLibrary(int count);
    static DocumentBatchWriter *batchWriter(MainWindow *window)
    {
        return window->findChild<DocumentBatchWriter *>();
    }
    DocumentsView *selectRow(MainWindow *window, int row);
    // Every row of the three, once the pane's mapper has taken them.
    DocumentsView *selectAllRows(MainWindow *window);

    QPointer<MainWindow> m_window;
    // Outlives the window that searches with it.
    std::unique_ptr<TitleSearchEngine> m_engine;
};

void TestMainWindowDetails::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowDetails::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowDetails::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
    m_engine.reset();
}

MainWindow *TestMainWindowDetails::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1280, 760);
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    return window;
}

MainWindow *TestMainWindowDetails::openLargeLibrary(int count)
{
    writeLargeLibrary(count);
    MainWindow *window = openWindow();
    window->activateWindow();
    DocumentsView *view = window->form()->documentsView;
    auto *writer = batchWriter(window);
    if (!QTest::qWaitForWindowActive(window) || !writer
        || !QTest::qWaitFor([view, count] { return view->model()->rowCount() == count; }, 30000))
        return nullptr;
    writer->setSliceMilliseconds(0);
    return window;
}

DocumentsView *TestMainWindowDetails::selectRow(MainWindow *window, int row)
{
    DocumentsView *view = window->form()->documentsView;
    [&] { QTRY_COMPARE(view->model()->rowCount(), 3); }();
    view->selectRow(row);
    return view;
}

DocumentsView *TestMainWindowDetails::selectAllRows(MainWindow *window)
{
    DocumentsView *view = selectRow(window, 0);
    view->selectAll();
    [&] { QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 3); }();
    return view;
}

void TestMainWindowDetails::selectedDocumentShowsInThePane()
{
    writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    QVERIFY(pane->findChild<QWidget *>(u"noDocLabel2"_s)->isVisible());

    DocumentsView *view = selectRow(window, 1);
    const QModelIndex titleIndex = view->model()->index(1, view->fieldColumn(Document::TitleField));
    const QString title = titleIndex.data().toString();
    QVERIFY(!title.isEmpty());
    DocumentEditor *editor = pane->documentEditor();
    QTRY_VERIFY(editor->document());
    QCOMPARE(editor->document()->fieldValue<QString>(Document::TitleField), title);
    QTRY_VERIFY(!pane->findChild<QWidget *>(u"noDocLabel2"_s)->isVisible());
    QTest::qWait(200);
    const QString path = QCoreApplication::applicationDirPath() + u"/detailsPane.png"_s;
    QFile::remove(path);
    QVERIFY(pane->grab().save(path));
    QVERIFY(QFileInfo(path).size() > 0);
    QTRY_COMPARE(editorText(editor->fieldEditor(Document::TitleField)), title);
    QCOMPARE(pane->notesWidget()->document(0), editor->document());
    QCOMPARE(pane->notesWidget()->note(0), u"<m:note>Read <m:bold>twice</m:bold></m:note>"_s);
}

void TestMainWindowDetails::editedNoteIsInTheLibraryAfterReopening()
{
    const QStringList uuids = writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    selectRow(window, 0);
    QTRY_VERIFY(pane->notesWidget()->document(0));
    const QString uuid = pane->notesWidget()->document(0)->uuid();
    pane->tabWidget()->setCurrentWidget(pane->findChild<QWidget *>(u"notesTab"_s));
    QTextEdit *text = pane->notesWidget()->currentTab()->noteEdit()->textEdit();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, u" & again"_s);
    // Another selection saves the pending edit at once.
    selectRow(window, 2);
    QTRY_VERIFY(
        pane->notesWidget()->document(0) && pane->notesWidget()->document(0)->uuid() != uuid);
    MainWindowTestSupport::closeWindow(m_window);

    withLibrary([&uuid](LocalDataStore &store) {
        const Document::Pointer document = store.documentFromUuid(uuid);
        QVERIFY(document);
        QCOMPARE(document->note(), u"<m:note>Read <m:bold>twice &amp; again</m:bold></m:note>"_s);
    });
}

void TestMainWindowDetails::editedTitleIsInTheLibraryAfterReopening()
{
    writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    selectRow(window, 0);
    DocumentEditor *editor = pane->documentEditor();
    QTRY_VERIFY(editor->document());
    const QString uuid = editor->document()->uuid();
    QWidget *titleEditor = editor->fieldEditor(Document::TitleField);
    QVERIFY(titleEditor);
    QTRY_VERIFY(!editorText(titleEditor).isEmpty());
    setEditorText(titleEditor, u"On Growth and Form, revised"_s);
    // Closing the window saves what is pending.
    MainWindowTestSupport::closeWindow(m_window);

    withLibrary([&uuid](LocalDataStore &store) {
        const Document::Pointer document = store.documentFromUuid(uuid);
        QVERIFY(document);
        QCOMPARE(
            document->fieldValue<QString>(Document::TitleField), u"On Growth and Form, revised"_s);
    });
}

// The note saved into the document comes back to the notes page; that must not count as an
// edit, or the page and the saver would keep each other busy.
void TestMainWindowDetails::savedNoteIsNoNewEdit()
{
    writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    selectRow(window, 0);
    QTRY_VERIFY(pane->notesWidget()->document(0));
    const Document::Pointer document = pane->notesWidget()->document(0);
    QSignalSpy edits(pane->notesWidget(), &NotesWidgetBase::noteTextChanged);
    QSignalSpy saves(window->propertiesContextMapper(), &PropertiesContextMapper::saveRequested);
    QTextEdit *text = pane->notesWidget()->currentTab()->noteEdit()->textEdit();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Exclam);
    QCOMPARE(edits.count(), 1);
    window->propertiesContextMapper()->saveChanges();
    QCOMPARE(document->note(), u"<m:note>Read <m:bold>twice!</m:bold></m:note>"_s);
    QCOMPARE(edits.count(), 1);
    // Nothing is scheduled any more: no save comes by itself.
    QVERIFY(!saves.wait(5500));
    QCOMPARE(saves.count(), 1);
}

void TestMainWindowDetails::searchByTitleFillsTheEditor()
{
    QVERIFY(LoopbackTls::trustAuthority());
    CatalogueStandIn catalogue(LoopbackTls::serverConfiguration());
    QVERIFY(catalogue.isListening());
    catalogue.addProvider(u"catalogue"_s, u"The Catalogue"_s, false);
    catalogue.addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"The Selfish Gene"_s }, { u"YearField"_s, 1976 } }));
    writeLibrary(false);
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    DocumentEditor *editor = pane->documentEditor();
    RemoteDocumentsProxy proxy(
        Account(u"reader@example.org"_s, u"0123456789abcdef"_s, catalogue.url()));
    editor->setLookupProxy(&proxy);
    QTRY_VERIFY(editor->haveSearchProvider());

    DocumentsView *view = selectRow(window, 0);
    int row = 0;
    while (row < 3
        && view->model()->index(row, view->fieldColumn(Document::TitleField)).data().toString()
            != u"The Selfish Gene"_s)
        ++row;
    QVERIFY(row < 3);
    view->selectRow(row);
    DocumentDetailsReviewPanel *review = pane->detailsReviewPanel();
    QTRY_VERIFY(review->isVisible());
    QTRY_COMPARE(
        editor->document()->fieldValue<QString>(Document::TitleField), u"The Selfish Gene"_s);
    auto *search = review->findChild<QPushButton *>(u"searchButton"_s);
    QVERIFY(search->isEnabled());
    QCOMPARE(search->text(), u"Search by Title"_s);
    QVERIFY(review->findChild<QLabel *>(u"detailsLabel"_s)->text().contains(u"The Catalogue"_s));

    search->click();
    // Running: the button waits for the answer.
    QVERIFY(!search->isEnabled());
    QTRY_VERIFY(search->isEnabled());
    QTRY_COMPARE(editorText(editor->fieldEditor(Document::YearField)), u"1976"_s);
}

// The "details need reviewing" panel follows the shown document's review state, however it
// changes: confirmed from the panel, undone, or marked from the document menu.
void TestMainWindowDetails::reviewPanelFollowsTheDocumentsReviewState()
{
    writeLibrary(false);
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    selectRow(window, 0);
    DocumentDetailsReviewPanel *review = pane->detailsReviewPanel();
    QTRY_VERIFY(review->isVisible());
    const Document::Pointer document = pane->documentEditor()->document();
    QVERIFY(document);

    review->findChild<QPushButton *>(u"confirmButton"_s)->click();
    QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
    QTRY_VERIFY(!review->isVisible());
    window->undo();
    QVERIFY(!document->fieldValue<bool>(Document::ConfirmedField));
    QTRY_VERIFY(review->isVisible());

    auto *reviewed = window->findChild<QAction *>(u"markAsReviewedAction"_s);
    auto *needsReview = window->findChild<QAction *>(u"markAsNeedsReviewAction"_s);
    QVERIFY(reviewed && needsReview);
    reviewed->trigger();
    QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
    QTRY_VERIFY(!review->isVisible());
    needsReview->trigger();
    QVERIFY(!document->fieldValue<bool>(Document::ConfirmedField));
    QTRY_VERIFY(review->isVisible());
}

void TestMainWindowDetails::narrowestPaneShowsTheDetailsWhole()
{
    writeLibrary(false);
    MainWindow *window = openWindow();
    window->resize(1024, 700);
    DetailsNotesPane *pane = window->detailsPane();
    selectRow(window, 0);
    DocumentDetailsReviewPanel *review = pane->detailsReviewPanel();
    QTRY_VERIFY(review->isVisible());
    // The pane dragged as narrow as the window lets it be.
    QSplitter *splitter = window->form()->rightPaneSplitter;
    splitter->setSizes({ splitter->width(), 1 });
    QTRY_VERIFY(pane->width() < 343);
    const auto *area = pane->findChild<QWidget *>(u"metadataTab"_s)
                           ->findChild<QScrollArea *>(u"scrollArea"_s, Qt::FindDirectChildrenOnly);
    QVERIFY(area);
    QTRY_VERIFY(area->widget()->width() >= area->viewport()->width());
    QVERIFY(pane->grab().save(
        QCoreApplication::applicationDirPath() + u"/detailsPane-1024x700-narrowest.png"_s));

    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    for (const char *name : { "confirmButton", "searchButton" }) {
        const auto *button = review->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button);
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
    }
}

void TestMainWindowDetails::mergeButtonMergesTheSelectedDocuments()
{
    const QStringList uuids = writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    DocumentsView *view = selectRow(window, 0);
    view->selectionModel()->select(
        view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *merge = pane->findChild<QPushButton *>(u"mergeDocuments"_s);
    QTRY_VERIFY(merge->isVisible());
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 2);
    const QList<Document::Pointer> duplicates = window->propertiesContextMapper()->documents(-1);
    merge->click();

    QTRY_COMPARE(view->model()->rowCount(), 2);
    for (const Document::Pointer &duplicate : duplicates)
        QVERIFY(duplicate->fieldValue<bool>(Document::DeletionPendingField));
    QUndoStack *undo = window->propertiesContextMapper()->undoStack();
    QVERIFY(undo);
    QCOMPARE(undo->undoText(), u"Merge Documents"_s);
    undo->undo();
    QTRY_COMPARE(view->model()->rowCount(), 3);
    for (const Document::Pointer &duplicate : duplicates)
        QVERIFY(!duplicate->fieldValue<bool>(Document::DeletionPendingField));
}

// A merge keeps only local copies of the files: a file kept only on the web service has to be
// downloaded first, which the review of the selected documents does before it merges.
void TestMainWindowDetails::filesOnlyOnTheServerAreMergedThroughTheReview()
{
    writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    DocumentsView *view = selectRow(window, 0);
    view->selectionModel()->select(
        view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *merge = pane->findChild<QPushButton *>(u"mergeDocuments"_s);
    QTRY_VERIFY(merge->isVisible());
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 2);
    const QList<Document::Pointer> duplicates = window->propertiesContextMapper()->documents(-1);
    duplicates.at(1)->setFiles({ DocumentFile(u"2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"_s, QUrl(),
        QUrl(u"https://files.example.org/1"_s)) });
    merge->click();

    auto *review = window->findChild<DeduplicationView *>();
    QVERIFY(review);
    QTRY_VERIFY(review->isVisible());
    QVERIFY(review->isManualMerge());
    QCOMPARE(review->model()->rowCount(review->model()->index(0, 0)), 2);
    for (const Document::Pointer &duplicate : duplicates)
        QVERIFY(!duplicate->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(view->model()->rowCount(), 3);
}

void TestMainWindowDetails::paneFollowsTheRowsTheListShows_data()
{
    QTest::addColumn<Narrowing>("narrowing");
    QTest::addColumn<QStringList>("shownTitles");
    QTest::newRow("empty collection") << Narrowing::EmptyCollection << QStringList();
    QTest::newRow("search") << Narrowing::Search << QStringList { u"The Selfish Gene"_s };
}

// The pane edits what it shows: the selected documents among the rows the list still shows,
// or none, never those a collection, filter or search took out of it.
void TestMainWindowDetails::paneFollowsTheRowsTheListShows()
{
    QFETCH(Narrowing, narrowing);
    QFETCH(QStringList, shownTitles);
    writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentsView *view = selectAllRows(window);

    if (narrowing == Narrowing::EmptyCollection) {
        window->selectFilter(window->dataStore()->libraryGroup()->favouritesFilter());
    } else {
        m_engine = std::make_unique<TitleSearchEngine>();
        const QList<Document::Pointer> all = mapper->documents(-1);
        for (const Document::Pointer &document : all)
            m_engine->titles.insert(
                document->uuid(), document->fieldValue<QString>(Document::TitleField));
        window->setSearchEngine(m_engine.get());
        SearchField *field = nullptr;
        for (SearchField *candidate : window->findChildren<SearchField *>()) {
            if (!window->form()->centralSearchFieldFrame->isAncestorOf(candidate))
                field = candidate;
        }
        QVERIFY(field);
        field->setText(u"selfish"_s);
    }
    QTRY_COMPARE(view->model()->rowCount(), int(shownTitles.size()));
    QTRY_COMPARE(titlesOf(mapper->documents(-1)), titlesOf(window->selectedDocuments()));
    const QStringList edited = titlesOf(mapper->documents(-1));
    for (const QString &title : edited)
        QVERIFY2(shownTitles.contains(title), qPrintable(title));
    if (edited.isEmpty()) {
        QCOMPARE(pane->documentEditor()->document(), Document::Pointer());
        QVERIFY(pane->findChild<QWidget *>(u"noDocLabel2"_s)->isVisible());
    }
    window->setSearchEngine(nullptr);
}

void TestMainWindowDetails::paneEditIsOneUndoStep_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("one document") << 1;
    QTest::newRow("three documents") << 3;
}

// An edit left in the pane is one step of the window's undo stack, also when it went into
// several documents; Undo and Redo take it back and forth, and the pane shows the result.
void TestMainWindowDetails::paneEditIsOneUndoStep()
{
    QFETCH(int, selected);
    writeLibrary();
    MainWindow *window = openWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentsView *view = selectRow(window, 0);
    if (selected > 1)
        view->selectAll();
    QTRY_COMPARE(mapper->documents(-1).size(), selected);
    const QList<Document::Pointer> documents = mapper->documents(-1);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QWidget *publication = editor->fieldEditor(Document::PublicationField);
    QVERIFY(publication);
    QTRY_COMPARE(editorText(publication), u"Journal of Tests"_s);
    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    auto *redo = window->findChild<QAction *>(u"redoAction"_s);
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled());

    setEditorText(publication, u"Journal of Letters"_s);
    QTRY_VERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), u"Undo Document Edit"_s);
    QCOMPARE(mapper->undoStack()->count(), 1);
    // Several documents are written in slices of the event loop's turns.
    for (const Document::Pointer &document : documents)
        QTRY_COMPARE(
            document->fieldValue<QString>(Document::PublicationField), u"Journal of Letters"_s);

    undo->trigger();
    for (const Document::Pointer &document : documents)
        QTRY_COMPARE(
            document->fieldValue<QString>(Document::PublicationField), u"Journal of Tests"_s);
    QTRY_COMPARE(editorText(publication), u"Journal of Tests"_s);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());

    redo->trigger();
    for (const Document::Pointer &document : documents)
        QTRY_COMPARE(
            document->fieldValue<QString>(Document::PublicationField), u"Journal of Letters"_s);
    QTRY_COMPARE(editorText(publication), u"Journal of Letters"_s);
    // Showing the documents again wrote nothing back.
    QCOMPARE(mapper->undoStack()->count(), 1);
}

// An edit into a large selection is written over several turns of the event loop: every
// document takes it once, the library is told once per document, the status line waits for
// the end, and the whole edit is one undo step.
void TestMainWindowDetails::largeSelectionSaveWritesEachDocumentOnce()
{
    const int count = 600;
    MainWindow *window = openLargeLibrary(count);
    QVERIFY(window);
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentsView *view = window->form()->documentsView;
    // One document a turn: the selection is combined over many turns, as on a slow machine.
    mapper->setCombineMilliseconds(0);
    view->selectAll();
    QTRY_COMPARE_WITH_TIMEOUT(mapper->documents(-1).size(), count, 30000);
    // The pane stays disabled while the selection's values are combined over several turns.
    QTRY_VERIFY_WITH_TIMEOUT(!mapper->isCombining() && window->detailsPane()->isEnabled(), 30000);
    const QList<Document::Pointer> documents = mapper->documents(-1);
    DocumentBatchWriter *writer = batchWriter(window);
    QSignalSpy writing(writer, &DocumentBatchWriter::writingChanged);
    QHash<const Document *, int> changes;
    connect(window->dataStore(), &DataStore::documentsChanged, this,
        [&changes](const QList<Document::Pointer> &changed) {
            for (const Document::Pointer &document : changed)
                ++changes[document.data()];
        });
    QWidget *publication
        = window->detailsPane()->documentEditor()->fieldEditor(Document::PublicationField);
    QVERIFY(publication);

    setEditorText(publication, u"Journal of Letters"_s);
    QTRY_COMPARE_WITH_TIMEOUT(writing.count(), 2, 30000);
    QCOMPARE(changes.size(), count);
    for (const Document::Pointer &document : documents) {
        QCOMPARE(
            document->fieldValue<QString>(Document::PublicationField), u"Journal of Letters"_s);
        QCOMPARE(changes.value(document.data()), 1);
    }
    QCOMPARE(editorText(publication), u"Journal of Letters"_s);
    QCOMPARE(mapper->undoStack()->count(), 1);
    // The undo is written over several turns too.
    mapper->undoStack()->undo();
    QTRY_COMPARE_WITH_TIMEOUT(writing.count(), 4, 30000);
    for (const Document::Pointer &document : documents)
        QCOMPARE(document->fieldValue<QString>(Document::PublicationField), u"Journal of Tests"_s);
}

// Undo pressed twice, the second time while the first is still being written into a large
// selection: the earlier step, an edit of one of those documents, is taken back after the whole
// of the first, and nothing the first still had to write comes over it.
void TestMainWindowDetails::undoAfterALargeUndoKeepsTheOrder()
{
    const int count = 200;
    MainWindow *window = openLargeLibrary(count);
    QVERIFY(window);
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentsView *view = window->form()->documentsView;
    DocumentBatchWriter *writer = batchWriter(window);
    QWidget *publication
        = window->detailsPane()->documentEditor()->fieldEditor(Document::PublicationField);
    QVERIFY(publication);

    // The first row's document is the last an undo of the whole selection takes back.
    view->selectRow(0);
    QTRY_COMPARE(mapper->documents(-1).size(), 1);
    const Document::Pointer first = mapper->documents(-1).first();
    setEditorText(publication, u"One Journal"_s);
    QTRY_COMPARE(first->fieldValue<QString>(Document::PublicationField), u"One Journal"_s);
    view->selectAll();
    QTRY_VERIFY_WITH_TIMEOUT(mapper->documents(-1).size() == count && !mapper->isCombining()
            && window->detailsPane()->isEnabled(),
        30000);
    QSignalSpy writing(writer, &DocumentBatchWriter::writingChanged);
    setEditorText(publication, u"Every Journal"_s);
    QTRY_COMPARE_WITH_TIMEOUT(writing.count(), 2, 30000);
    QCOMPARE(first->fieldValue<QString>(Document::PublicationField), u"Every Journal"_s);
    QCOMPARE(mapper->undoStack()->count(), 2);

    window->undo();
    QVERIFY(writer->isRestoring());
    window->undo();
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QCOMPARE(first->fieldValue<QString>(Document::PublicationField), u"Journal of Tests"_s);
    QTRY_COMPARE(editorText(publication), u"Journal of Tests"_s);
}

// A save into a large selection that takes long shows its progress beside the other long work
// in the status bar; its cancel button stops it, the documents written keeping the edit, the
// pane showing the selection as it then is, and one undo takes back just those.
void TestMainWindowDetails::longSaveShowsProgressAndIsCancelled()
{
    const int count = 200;
    MainWindow *window = openLargeLibrary(count);
    QVERIFY(window);
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentsView *view = window->form()->documentsView;
    DocumentBatchWriter *writer = batchWriter(window);
    // Any run counts as long.
    writer->setProgressAfterMilliseconds(0);
    QWidget *publication
        = window->detailsPane()->documentEditor()->fieldEditor(Document::PublicationField);
    QVERIFY(publication);
    view->selectAll();
    QTRY_VERIFY_WITH_TIMEOUT(mapper->documents(-1).size() == count && !mapper->isCombining()
            && window->detailsPane()->isEnabled(),
        30000);
    const QList<Document::Pointer> documents = mapper->documents(-1);
    const auto published = [&documents](const QString &publication) {
        return int(std::count_if(documents.cbegin(), documents.cend(),
            [&publication](const Document::Pointer &document) {
                return document->fieldValue<QString>(Document::PublicationField) == publication;
            }));
    };

    JobTracker *tracker = window->jobTracker();
    setEditorText(publication, u"Every Journal"_s);
    QTRY_VERIFY_WITH_TIMEOUT(tracker->isVisible() && tracker->activeJobs() == 1, 30000);
    auto *label = tracker->findChild<QLabel *>(u"jobStatusLabel"_s);
    QVERIFY(label);
    auto *bar = tracker->findChild<QProgressBar *>(u"jobProgressBar"_s);
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(label->text().startsWith(u"Saved "_s), 30000);
    QCOMPARE(bar->maximum(), count);
    // A turn of the event loop at a time, so that the click comes between two slices.
    while (published(u"Every Journal"_s) < count / 3 && writer->isWriting())
        QCoreApplication::processEvents();
    QVERIFY(bar->value() > 0 && bar->value() < count);
    auto *cancel = tracker->findChild<QAbstractButton *>(u"cancelJobsButton"_s);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tracker->isVisible(), 30000);
    const int written = published(u"Every Journal"_s);
    QVERIFY(written < count);
    QCOMPARE(written + published(u"Journal of Tests"_s), count);
    QCOMPARE(mapper->undoStack()->count(), 1);
    // The pane shows the selection as it is: two publications, so none. Combined again over
    // several turns on a busy machine, as the first selection was.
    QTRY_VERIFY_WITH_TIMEOUT(!mapper->isCombining() && window->detailsPane()->isEnabled(), 30000);
    QCOMPARE(editorText(publication), QString());

    window->undo();
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QCOMPARE(published(u"Journal of Tests"_s), count);
}

// A note added to several documents is written into each of them, and closing the window with
// them still selected writes nothing more once the lists that follow the writer are gone (the
// last save took the models it reports to after they were freed).
void TestMainWindowDetails::noteAddedToSeveralDocumentsIsKeptAtClose()
{
    const QStringList uuids = writeLibrary();
    MainWindow *window = openWindow();
    DetailsNotesPane *pane = window->detailsPane();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    selectAllRows(window);
    QTRY_VERIFY(pane->notesWidget()->document(0));
    pane->tabWidget()->setCurrentWidget(pane->findChild<QWidget *>(u"notesTab"_s));
    QTextEdit *text = pane->notesWidget()->currentTab()->noteEdit()->textEdit();
    QTest::keyClicks(text, u"Compare"_s);
    mapper->saveChanges();
    MainWindowTestSupport::closeWindow(m_window);

    withLibrary([&uuids](LocalDataStore &store) {
        for (const QString &uuid : uuids) {
            const Document::Pointer document = store.documentFromUuid(uuid);
            QVERIFY(document);
            QCOMPARE(document->note(),
                u"<m:note>Read <m:bold>twice</m:bold><m:linebreak /><m:linebreak />Compare</m:note>"_s);
        }
    });
}

void TestMainWindowDetails::paneEditorsCompleteFromTheWholeLibrary_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    QTest::newRow("author") << Document::AuthorsField << u"zimm"_s << u"Zimmermann, Anna"_s;
    QTest::newRow("journal") << Document::PublicationField << u"Quarterly"_s
                             << u"Quarterly Review of Elsewhere"_s;
    QTest::newRow("tag") << Document::TagsField << u"far"_s << u"faraway"_s;
}

// The pane's editors offer the values of the whole library, not only those of the collection
// the sidebar shows.
void TestMainWindowDetails::paneEditorsCompleteFromTheWholeLibrary()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    writeLibraryWithAnOutsider();
    MainWindow *window = openWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->selectFilter(window->dataStore()->libraryGroup()->favouritesFilter());
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document());
    QCOMPARE(editor->document()->fieldValue<QString>(Document::TitleField), u"Shown"_s);

    QWidget *fieldEditor = editor->fieldEditor(field);
    QVERIFY(fieldEditor && fieldEditor->isVisible());
    fieldEditor->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(fieldEditor->hasFocus());
    QTest::keyClicks(fieldEditor, typed);
    QTRY_VERIFY2(MainWindowTestSupport::offeredCompletions(fieldEditor).contains(offered),
        qPrintable(MainWindowTestSupport::offeredCompletions(fieldEditor).join(u" | "_s)));
}

// A first start writes the default extra fields, so a journal article shows its DOI, arXiv and
// PubMed rows under "Catalog IDs", also once a selection of several narrows to one.
void TestMainWindowDetails::freshSettingsShowAnArticlesCatalogIds()
{
    Settings::global()->store()->remove(u"ExtraFields"_s);
    writeLibraryWithAnOutsider();
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    view->selectAll();
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 2);
    view->selectRow(0);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 1);
    QTRY_VERIFY(editor->document());
    QCOMPARE(editor->document()->type(), Document::JournalArticle);
    for (const Document::Field field :
        { Document::DoiField, Document::ArxivIdField, Document::PmidField })
        QTRY_VERIFY2(editor->isFieldVisible(field), qPrintable(Document::nameFromField(field)));
    const QList<QLabel *> labels = editor->findChildren<QLabel *>();
    const auto header = std::find_if(labels.cbegin(), labels.cend(),
        [](const QLabel *label) { return label->text() == u"Catalog IDs"_s; });
    QVERIFY(header != labels.cend());
    QVERIFY(!(*header)->isHidden());
}

// "Open Containing Folder" on a file of the pane's file list shows that file in the desktop's file
// manager, here a stand-in for its message tool that notes what it was asked.
void TestMainWindowDetails::fileListShowsAFileInItsFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"paper.pdf"_s);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    QFile tool(dir.filePath(u"dbus-send"_s));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    const QByteArray path0 = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path0);
    const auto restorePath = qScopeGuard([&path0] { qputenv("PATH", path0); });

    const DocumentFile file(u"5e7c0ffee"_s, QUrl::fromLocalFile(path), QUrl());
    withLibrary([&file](LocalDataStore &store) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"With a file"_s);
        document->setFiles({ file });
        store.libraryGroup()->addDocuments({ document });
    });
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document() && editor->filesEdit());

    Q_EMIT editor->filesEdit()->contextMenuRequested(editor->document()->files().value(0), {});
    auto *menu = editor->findChild<QMenu *>(u"documentEditorFileContextMenu"_s);
    auto *openFolder = editor->findChild<QAction *>(u"openFolderAction"_s);
    QVERIFY(menu && openFolder && openFolder->isEnabled());
    openFolder->trigger();
    menu->close();

    const QString asked = dir.filePath(u"dbus-send.out"_s);
    QTRY_VERIFY(QFile::exists(asked));
    QFile answer(asked);
    QVERIFY(answer.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(answer.readAll()).split(u'\n');
    QVERIFY2(arguments.contains(
                 u"array:string:"_s + QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())),
        qPrintable(arguments.join(u' ')));
}

// A web page that a collection shows in the details pane hands the program's own links to the
// window: here one that goes to All Documents.
void TestMainWindowDetails::detailsWebPageLinksReachTheWindow()
{
    writeLibrary();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->favouritesFilter());
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 0);
    DetailsNotesPane *pane = window->detailsPane();
    pane->setViews({ Filter::DetailView { 0, u"Related"_s, QUrl(u"about:blank"_s) } });
    QCOMPARE(pane->webContents().size(), 1);

    // What the page's view does with a link clicked on it.
    const QUrl link(u"quillery://library/filter/all-documents"_s);
    const auto *engineView = pane->webContents().first().view->findChild<WebView *>();
    QVERIFY(engineView);
    GenericLinkHandler::tryHandlers(link, engineView->linkHandlers());
    QTRY_COMPARE(view->model()->rowCount(), 3);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowDetails)
#include "tst_MainWindowDetails.moc"
