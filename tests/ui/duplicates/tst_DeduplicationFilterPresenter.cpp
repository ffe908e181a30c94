/*
 * Drives the presenter that swaps the library's document table for the duplicates review, using
 * real widgets and a real library store. Window assembles the parts and hands them to the
 * presenter, and each test then starts a check and watches notices, signals and widget visibility.
 * A check runs on the collection selected in the sidebar, so tests that expect results call
 * selectLibrary first. Results come from another thread, which is why the outcome of a search is
 * polled while the reactions to user actions are compared at once.
 */
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/duplicates/DocumentDetailsDeduplicationPanel.h>
#include <ui/duplicates/DocumentEditorDeduplication.h>

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/DocumentsView.h>

#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/models/FiltersModel.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>

#include <LibraryTestSupport.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// All papers made here share one author, so only title and year tell them apart for the finder.
Document::Pointer paper(const QString &title, int year)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::YearField, year);
    document->setFieldValue(Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Rosalind"_s, u"Franklin"_s } }));
    return document;
}

} // namespace

// The finder reports from its pool thread, where a QSignalSpy would append while the test waits
// on it: the spy listens to this instead, which the test's own thread emits again.
class FinderResults : public QObject
{
    Q_OBJECT
public:
    explicit FinderResults(DuplicateDocumentsFinder *finder)
    {
        // The queued connection delivers the signal through the event loop of the thread this
        // object lives in. The spy is therefore appended to by the same thread that reads it.
        connect(finder, &DuplicateDocumentsFinder::findDuplicatesResults, this,
            &FinderResults::findDuplicatesResults, Qt::QueuedConnection);
    }

Q_SIGNALS:
    void findDuplicatesResults(int searchId, const QList<QList<QString>> &results);
};

// The library window's parts the presenter works with: a sidebar listing the library, the
// document table, the review and its notices.
struct Window
{
    explicit Window(LocalDataStore *store)
        : finder(DuplicateDocumentsFinder::buildDefault(nullptr))
    {
        // Labelled as the sidebar labels a top-level entry: as markup, in bold.
        auto *entry = new QStandardItem(u"<b>My Library</b>"_s);
        // The library group is stored explicitly as a Filter pointer. A QVariant remembers the
        // exact pointer type, so a reader asking for Filter * would get null from a variant
        // holding the derived type.
        entry->setData(
            QVariant::fromValue<Filter *>(store->libraryGroup()), FiltersModel::FilterRole);
        sidebarModel.appendRow(entry);
        sidebar.setModel(&sidebarModel);
        review.setUndoStack(&stack);
        review.setDuplicateDocumentsFinder(finder);
        // Hidden explicitly before container.show(), which would otherwise show this child
        // together with the table.
        review.hide();
        DeduplicationFilterPresenter::Collaborators parts;
        parts.deduplicationView = &review;
        parts.documentsView = &table;
        parts.filtersView = &sidebar;
        parts.notificationBar = &bar;
        parts.deduplicationPanel = &panel;
        parts.documentEditorDeduplication = &chooser;
        presenter
            = std::make_unique<DeduplicationFilterPresenter>(parts, Account(), store, nullptr);
        container.show();
    }

    void selectLibrary()
    {
        // Makes the library the current collection for the presenter; without this selection
        // startDeduplication only asks for all documents to be selected.
        sidebar.selectionModel()->select(
            sidebarModel.index(0, 0), QItemSelectionModel::ClearAndSelect);
    }
    QString notice() const
    {
        return bar.currentNotification() ? bar.currentNotification()->text() : QString();
    }

    QSharedPointer<DuplicateDocumentsFinder> finder;
    QUndoStack stack;
    QStandardItemModel sidebarModel;
    QTreeView sidebar;
    // Declared first: the table and the review leave it as they go.
    QWidget container;
    DocumentsView table { &container };
    DeduplicationView review { &container };
    NotificationBar bar;
    DocumentDetailsDeduplicationPanel panel;
    DocumentEditorDeduplication chooser;
    // Declared last so that it is destroyed first, while the widgets and the finder it was given
    // pointers to still exist.
    std::unique_ptr<DeduplicationFilterPresenter> presenter;
};

class TestDeduplicationFilterPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
    }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void withoutCollectionAllDocumentsAreSelectedFirst();
    void foundClustersTakeTheTablesPlace();
    void checkWithoutDuplicatesLeavesTheTable();
    void viewerTabsOutsideTheReviewHideTheChooser();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// With nothing selected in the sidebar the presenter emits selectAllDocuments once and stops
// there: no notice appears and the finder is not started.
void TestDeduplicationFilterPresenter::withoutCollectionAllDocumentsAreSelectedFirst()
{
    auto store = openLibraryStore(*m_dir);
    Window window(store.get());
    QSignalSpy selectAll(window.presenter.get(), &DeduplicationFilterPresenter::selectAllDocuments);
    QSignalSpy started(window.finder.data(), &DuplicateDocumentsFinder::addDocumentsStarted);
    window.presenter->startDeduplication();
    QCOMPARE(selectAll.count(), 1);
    QVERIFY(window.notice().isEmpty());
    QVERIFY(started.isEmpty());
}

void TestDeduplicationFilterPresenter::foundClustersTakeTheTablesPlace()
{
    auto store = openLibraryStore(*m_dir);
    const QString title = u"Molecular configuration in sodium thymonucleate"_s;
    // The first two papers are identical and form the single expected set; the third differs in
    // title and year and stays out of it.
    store->libraryGroup()->addDocuments({ paper(title, 1953), paper(title, 1953),
        paper(u"The structure of sodium thymonucleate, a comparison"_s, 1955) });
    Window window(store.get());
    window.selectLibrary();
    QSignalSpy visible(window.presenter.get(), &DeduplicationFilterPresenter::deduplicationVisible);
    QSignalSpy search(window.presenter.get(), &DeduplicationFilterPresenter::enableSearchAndFilter);
    window.presenter->startDeduplication();
    // The sidebar entry is labelled in bold markup, yet the notice must show the plain name
    // without the tags.
    QCOMPARE(window.notice(), u"Searching duplicates in 'My Library'"_s);
    QTRY_VERIFY(window.presenter->isDeduplicationVisible());
    QCOMPARE(window.notice(), u"1 set of duplicates found in 'My Library'"_s);
    QVERIFY(window.review.isVisible());
    QVERIFY(window.table.isHidden());
    QVERIFY(window.chooser.isDeduplicationVisible());
    // Only the last emission is checked, so earlier ones do not matter. Search and filter are
    // switched off for as long as the review is shown.
    QCOMPARE(visible.last().first().toBool(), true);
    QCOMPARE(search.last().first().toBool(), false);

    // A second check waits until the review is left; a forced one starts at once.
    FinderResults finderResults(window.finder.data());
    QSignalSpy results(&finderResults, &FinderResults::findDuplicatesResults);
    window.presenter->startDeduplication();
    // Half a second without results shows that the repeated request did not start a search. The
    // forced call after it must deliver within five seconds.
    QVERIFY(!results.wait(500));
    window.presenter->startDeduplication(true);
    QVERIFY(results.wait(5000));

    // Another collection in the sidebar leaves the review.
    window.sidebar.selectionModel()->clearSelection();
    QVERIFY(!window.presenter->isDeduplicationVisible());
    QVERIFY(window.review.isHidden());
    QVERIFY(!window.table.isHidden());
    QVERIFY(!window.chooser.isDeduplicationVisible());
    QVERIFY(window.panel.isHidden());
    QCOMPARE(search.last().first().toBool(), true);
}

void TestDeduplicationFilterPresenter::checkWithoutDuplicatesLeavesTheTable()
{
    auto store = openLibraryStore(*m_dir);
    store->libraryGroup()->addDocuments(
        { paper(u"Molecular configuration"_s, 1953), paper(u"Fine structure of a virus"_s, 1956) });
    Window window(store.get());
    window.selectLibrary();
    window.presenter->startDeduplication();
    // Polled because the notice first announces the search and is replaced only when the finder
    // has answered.
    QTRY_COMPARE(window.notice(), u"No duplicates found in 'My Library'"_s);
    QVERIFY(!window.presenter->isDeduplicationVisible());
    QVERIFY(!window.table.isHidden());
    QVERIFY(window.review.isHidden());
}

void TestDeduplicationFilterPresenter::viewerTabsOutsideTheReviewHideTheChooser()
{
    auto store = openLibraryStore(*m_dir);
    const QString title = u"Molecular configuration in sodium thymonucleate"_s;
    const QList<Document::Pointer> papers { paper(title, 1953), paper(title, 1953),
        paper(u"Fine structure of a virus"_s, 1956) };
    store->libraryGroup()->addDocuments(papers);
    Window window(store.get());
    window.selectLibrary();
    window.presenter->startDeduplication();
    QTRY_VERIFY(window.presenter->isDeduplicationVisible());

    // The third paper belongs to no set, so showing it hides both the chooser and the panel
    // although the review itself is still active.
    window.presenter->selectedDocumentChanged(1, papers.at(2));
    QVERIFY(!window.chooser.isDeduplicationVisible());
    QVERIFY(window.panel.isHidden());
    // A null document with index 0 brings the chooser and the panel back.
    window.presenter->selectedDocumentChanged(0, {});
    QVERIFY(window.chooser.isDeduplicationVisible());
    QVERIFY(!window.panel.isHidden());
    // This paper is a member of the found set: the chooser stays, and the review selects the
    // paper's row to match.
    window.presenter->selectedDocumentChanged(2, papers.at(1));
    QVERIFY(window.chooser.isDeduplicationVisible());
    QCOMPARE(window.review.selectedDocuments(), QList<Document::Pointer> { papers.at(1) });
}

QTEST_MAIN(TestDeduplicationFilterPresenter)
#include "tst_DeduplicationFilterPresenter.moc"
