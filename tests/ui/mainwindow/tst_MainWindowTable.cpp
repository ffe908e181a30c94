/*
 * Drives the main window's document table over a library that is already on disk. A test first
 * writes its records through a LocalDataStore of its own, then opens the window on the same data
 * location and checks the table's rows, columns, sorting and actions. The data location is emptied
 * before each test and the window is closed after it, so records have to be written before
 * openWindow() is called. Row counts are polled, because the table may fill after openWindow() has
 * returned.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <shared/ColumnFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A library of titled documents with authors and years, where the window will open it.
void writeLibrary(int count)
{
    // The store lives only as long as this function, so it is destroyed before the window opens
    // the same location. QVERIFY returns without a value when it fails, which is why the helper is
    // void.
    LocalDataStore store;
    // The spy has to exist before open() is called. Its wait() reports only a signal that arrives
    // while it runs the event loop, so this relies on opened being emitted after open() has
    // returned.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents = titledDocuments(count);
    for (int i = 0; i < documents.size(); ++i) {
        // The years are three apart, so eight documents run from 1990 to 2011 and no two share a
        // year.
        documents.at(i)->setFieldValue(Document::YearField, 1990 + 3 * i);
        documents.at(i)->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
    }
    store.libraryGroup()->addDocuments(documents);
    store.commitAutoTransaction();
}

QList<Document::Field> shownFields(const DocumentsView *view)
{
    QList<Document::Field> fields;
    // The filter lists its columns as field numbers, so the cast is enough to name them. Their
    // order is kept, and the comparison with an expected list depends on it.
    const QList<int> columns = view->columnFilter()->columns();
    for (int column : columns)
        fields.append(Document::Field(column));
    return fields;
}

} // namespace

class TestMainWindowTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void libraryShowsAsTableAndIsPhotographed();
    void viewAsCommandsSwitchTheLayout();
    void doubleClickWithoutFilesShowsTheDetails();
    void deleteKeyFollowsTheSelection();
    void addedSortsByTimeOfDay();

private:
    MainWindow *openWindow();

    // Turns null by itself when the window is destroyed, so it never dangles between tests.
    QPointer<MainWindow> m_window;
};

void TestMainWindowTable::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowTable::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowTable::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

MainWindow *TestMainWindowTable::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    window->resize(1200, 700);
    // The row counts expected by the tests rest on this filter, which lists the library's
    // documents whatever the window had selected on opening.
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    return window;
}

void TestMainWindowTable::libraryShowsAsTableAndIsPhotographed()
{
    writeLibrary(8);
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 8);
    QCOMPARE(view->viewMode(), DocumentsView::TableView);
    QCOMPARE(shownFields(view),
        (QList<Document::Field> { Document::FavouriteField, Document::ReadField,
            Document::AttachmentIconField, Document::AuthorsField, Document::TitleField,
            Document::YearField, Document::PublicationField, Document::AddedField }));
    QCOMPARE(view->columnStateName(), u"TableView:8-0+0"_s);
    QVERIFY(window->form()->actionViewAsTable->isChecked());
    // The columns were fitted into the table's width once it was shown.
    QTRY_VERIFY(view->horizontalHeader()->length() >= view->viewport()->width() - 1);
    QCOMPARE(view->columnWidth(view->fieldColumn(Document::ReadField)), 24);

    const QString path = QCoreApplication::applicationDirPath() + u"/libraryView.png"_s;
    // A picture left by an earlier run would satisfy the size check below even if nothing had been
    // saved now.
    QFile::remove(path);
    QVERIFY(window->grab().save(path));
    QVERIFY(QFileInfo(path).size() > 0);
}

void TestMainWindowTable::viewAsCommandsSwitchTheLayout()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    window->form()->actionViewAsCitations->trigger();
    QCOMPARE(view->viewMode(), DocumentsView::CitationsView);
    QCOMPARE(view->fieldColumn(Document::CitationField), 3);
    QVERIFY(!window->form()->actionViewAsTable->isChecked());
    window->form()->actionViewAsTable->trigger();
    QCOMPARE(view->viewMode(), DocumentsView::TableView);
    QVERIFY(window->form()->actionViewAsTable->isChecked());
}

void TestMainWindowTable::doubleClickWithoutFilesShowsTheDetails()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    SplitterToggle *pane = window->form()->rightPaneSplitter;
    // The pane may start shown or hidden and showHidePane() toggles it, so it is called only when
    // the pane is visible.
    if (pane->isCollapsablePaneVisible())
        window->showHidePane();
    QVERIFY(!pane->isCollapsablePaneVisible());
    // The signal is emitted by hand for the title cell of the second row. The pane is checked
    // without waiting, so the handler must have shown it by the time the emission returns.
    Q_EMIT view->doubleClicked(view->model()->index(1, view->fieldColumn(Document::TitleField)));
    QVERIFY(pane->isCollapsablePaneVisible());
    // Asking again leaves the pane shown.
    Q_EMIT view->showDocumentEditor();
    QVERIFY(pane->isCollapsablePaneVisible());
}

void TestMainWindowTable::deleteKeyFollowsTheSelection()
{
    writeLibrary(3);
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    view->clearSelection();
    QTRY_VERIFY(!view->isDeleteKeyEnabled());
    view->selectRow(0);
    QTRY_VERIFY(view->isDeleteKeyEnabled());
    view->clearSelection();
    QTRY_VERIFY(!view->isDeleteKeyEnabled());
}

// Documents added on one day sort by the time they were added, not by the day alone.
void TestMainWindowTable::addedSortsByTimeOfDay()
{
    {
        // The inner block destroys the store before openWindow() reads the same location.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        QList<Document::Pointer> documents = titledDocuments(4);
        const QDateTime morning(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC);
        // Minutes after 08:00 UTC on one day: d0 is added at 13:00, d1 at 08:10, d2 at 18:00 and
        // d3 at 08:45. Ascending order is therefore d1, d3, d0, d2, which differs from the order
        // of insertion.
        const QList<int> minutes { 300, 10, 600, 45 };
        for (int i = 0; i < documents.size(); ++i)
            documents.at(i)->setFieldValue(Document::AddedField, morning.addSecs(60 * minutes.at(i)));
        store.libraryGroup()->addDocuments(documents);
        store.commitAutoTransaction();
    }
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 4);
    // Reads the rows afresh on each call, so the polling comparisons see a sort that finishes
    // late. The document comes from a role on column 0, so the title is found whichever columns
    // are shown.
    const auto titles = [view] {
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown.append(view->model()->index(row, 0).data(DocumentsModel::DocumentRole)
                             .value<Document::Pointer>()->fieldValue<QString>(Document::TitleField));
        return shown;
    };

    view->setSortField(Document::AddedField, Qt::AscendingOrder);
    QTRY_COMPARE(titles(), (QStringList { u"d1"_s, u"d3"_s, u"d0"_s, u"d2"_s }));
    // This command sorts the newest first, the exact reverse of the ascending order above.
    view->sortByDateAdded();
    QTRY_COMPARE(titles(), (QStringList { u"d2"_s, u"d0"_s, u"d3"_s, u"d1"_s }));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowTable)
#include "tst_MainWindowTable.moc"
