#include "GatedSearchEngine.h"
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <shared/widgets/SearchField.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList libraryTitles { u"Plant growth"_s, u"Animal growth"_s, u"Rocks <and> stones"_s };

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
        documents.append(document);
    }
    store.libraryGroup()->addDocuments(documents);
    store.commitAutoTransaction();
}

// Finds the documents whose title holds every word of the query and that carry every tag it
// names, from titles and tags taken on the GUI thread beforehand.
class TitleEngine final : public GatedSearchEngine
{
public:
    QHash<QString, QString> titles; // by document UUID
    QHash<QString, QStringList> tags;

protected:
    SearchResult find(const QList<SearchParameters> &parameters) override
    {
        SearchResult found;
        for (const SearchParameters &alternative : parameters) {
            const QStringList words = alternative.mustContain(Document::NullField);
            for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
                const bool all
                    = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
                          return it.value().contains(word, Qt::CaseInsensitive);
                      });
                if (all)
                    found.addResult(it.key(), {}, 1);
            }
        }
        return found;
    }
};

QStringList shownTitles(const DocumentsView *view)
{
    QStringList titles;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        titles.append(DocumentsModel::document(view->model()->index(row, 0))
                          ->fieldValue<QString>(Document::TitleField));
    }
    titles.sort();
    return titles;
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

private:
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

    TitleEngine engine;
    const DocumentsModel *documents = window->documentsModel();
    for (int row = 0; row < documents->rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(documents->index(row, 0));
        engine.titles.insert(document->uuid(), document->fieldValue<QString>(Document::TitleField));
        engine.tags.insert(document->uuid(), document->tags());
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

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowSearch)
#include "tst_MainWindowSearch.moc"
