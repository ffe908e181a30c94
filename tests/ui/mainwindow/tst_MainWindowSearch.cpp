#include "TitleSearchEngine.h"
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/search/SearchNotification.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <shared/widgets/SearchField.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList libraryTitles { u"Plant growth"_s, u"Animal growth"_s, u"Rocks <and> stones"_s };
// The first author of each title above, in the same order.
const QStringList libraryAuthors { u"Zimmer"_s, u"Adams"_s, u"Miller"_s };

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
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        titles.append(DocumentsModel::document(view->model()->index(row, 0))
                          ->fieldValue<QString>(Document::TitleField));
    }
    return titles;
}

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
    QModelIndexList pending { QModelIndex() };
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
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

private:
    // Opens the library of the titles above with a title engine that knows them.
    MainWindow *openSearchableWindow(TitleSearchEngine *engine);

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
    auto *edit = field->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, u"growth"_s);
    QTRY_COMPARE(shownTitles(view), (QStringList { u"Animal growth"_s, u"Plant growth"_s }));
    QCOMPARE(view->viewMode(), DocumentsView::SearchView);
    QVERIFY(window->form()->actionViewAsTable->isChecked());
    // The summary shows the title as text.
    field->setText(u"stones"_s);
    QTRY_COMPARE(shownTitles(view), QStringList { u"Rocks <and> stones"_s });
    const QModelIndex summary
        = view->model()->index(0, view->fieldColumn(Document::SearchResultField));
    QVERIFY2(summary.data().toString().contains(u"<b>Rocks &lt;and&gt; stones</b>"_s),
        qPrintable(summary.data().toString()));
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

    const QList<Document::Pointer> before = window->dataStore()->libraryGroup()->documents();
    view->selectAll();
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
    QVERIFY(selectEntry(window, u"Favorites"_s));
    QTRY_COMPARE(view->model()->rowCount(), 0);
    toolBarSearchField(window)->setText(u"growth"_s);
    QVERIFY(QTest::qWaitFor([&engine] { return engine.finished > 0; }));
    NotificationBar *bar = window->form()->libraryNotificationBar;
    QTRY_VERIFY(qobject_cast<SearchNotification *>(bar->currentNotification().data()));
    QTRY_VERIFY2(bar->currentNotification()->text().contains(u"searchIn://allDocuments"_s),
        qPrintable(bar->currentNotification()->text()));

    qobject_cast<SearchNotification *>(bar->currentNotification().data())
        ->linkActivated(u"searchIn://allDocuments"_s);

    QTRY_COMPARE(window->folderPresenter()->currentFilter(),
        window->dataStore()->libraryGroup()->allDocumentsFilter());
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
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), authors);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QTRY_COMPARE(titlesInOrder(view), byAuthor);
    window->setSearchEngine(nullptr);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowSearch)
#include "tst_MainWindowSearch.moc"
