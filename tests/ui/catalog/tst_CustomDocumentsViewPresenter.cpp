/*
 * Tests the base class of the catalog's views through the smallest possible subclass. Such a view
 * borrows the main window's documents table: opening swaps the model behind it, makes it read-only
 * and disables actions, and closing has to put all of that back, down to the column widths. Other
 * tests cover the action panel filled from the selection, the copying of documents into the
 * library and two views giving way to each other. The store is opened anew for each test, while
 * window and views are locals of the test, the views declared after the window so that they are
 * destroyed before it.
 */
#include "CatalogTestWindow.h"

#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/sidebar/CatalogSearchGroup.h>
#include <data/store/TemporaryDataStore.h>

#include <LibraryTestSupport.h>

#include <shared/widgets/StretchHeaderView.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The smallest view: a sidebar group of its own, opened and closed as the base does it.
class PlainView final : public CustomDocumentsViewPresenter
{
public:
    // Builds the view's own sidebar group and puts it into the tree first, then passes it to
    // initGroup(). Tests can therefore open the view by selecting group() in the sidebar.
    PlainView(const Data &data, const QString &name)
        : CustomDocumentsViewPresenter(data, nullptr)
    {
        auto *viewGroup = new CatalogSearchGroup(name, QString(), nullptr);
        groupParentFilter()->addChildFilter(viewGroup);
        initGroup(viewGroup);
    }
    void open() override
    {
        openView(DocumentsView::SearchView, { Document::PresentInLibraryField });
    }
    // As the catalogue's views close: their extra columns go first.
    void close(Filter *filter) override
    {
        // Only an open view may touch the extra columns; on a closed one the table belongs to the
        // library again. closeView() is called in both cases and has to cope with a view that is
        // not open.
        if (isActive())
            data().documentsView->setTemporaryExtraColumns({});
        closeView(filter);
    }

    using CustomDocumentsViewPresenter::filterSelected;
};

// A document as a view would have fetched it. The library mark is left unset, not set to false;
// reading it as bool then gives false.
Document::Pointer fetched(const QString &title, bool inLibrary = false, bool withFile = false)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (inLibrary)
        document->setFieldValue(Document::PresentInLibraryField, true);
    if (withFile) {
        document->setFiles({ DocumentFile(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s, QUrl(),
            QUrl(u"https://files.example/paper.pdf"_s)) });
    }
    return document;
}

} // namespace

class TestCustomDocumentsViewPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Redirects the standard paths to test locations, so the user's own settings and data stay
        // untouched.
        QStandardPaths::setTestModeEnabled(true);
        registerLibraryTypes();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = openLibraryStore(*m_dir);
    }
    void cleanup()
    {
        // The store has to be closed before the directory with its files is removed.
        m_store.reset();
        m_dir.reset();
    }

    void actionPanelRows_data();
    void actionPanelRows();
    void openingBorrowsTheTableAndClosingGivesItBack();
    void closingGivesTheLibraryItsColumnsBack();
    void selectionFillsThePanel();
    void addingCopiesDocumentsIntoTheLibraryOnce();
    void dropsOfOtherDocumentsAreIgnored();
    void openingOneViewClosesTheOther();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalDataStore> m_store;
};

// The message follows from the two numbers: none missing, all missing (one or several) or some
// missing, where the verb agrees with the number missing, as in "1 of 2 documents is". The button
// follows from the files: all have one, none has one, or a mixture.
void TestCustomDocumentsViewPresenter::actionPanelRows_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("missing");
    QTest::addColumn<bool>("allHaveFiles");
    QTest::addColumn<bool>("noneHaveFiles");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button"); // empty: hidden

    // Both file flags can be true together only for an empty set, such as the zero missing
    // documents here. The button must be hidden whatever they say.
    QTest::newRow("all saved") << 3 << 0 << true << true << u"Saved to library"_s << QString();
    QTest::newRow("one with a file")
        << 1 << 1 << true << false << u"This document is not in your library"_s << u"Save PDF"_s;
    QTest::newRow("all missing, no files")
        << 4 << 4 << false << true << u"These documents are not in your library"_s
        << u"Save Reference"_s;
    QTest::newRow("some missing, mixed files")
        << 5 << 2 << false << false << u"2 of 5 documents are not in your library"_s << u"Save"_s;
    QTest::newRow("one of several missing")
        << 2 << 1 << true << false << u"1 of 2 documents is not in your library"_s << u"Save PDF"_s;
}

void TestCustomDocumentsViewPresenter::actionPanelRows()
{
    QFETCH(int, selected);
    QFETCH(int, missing);
    QFETCH(bool, allHaveFiles);
    QFETCH(bool, noneHaveFiles);
    QFETCH(QString, message);
    QFETCH(QString, button);
    DocumentSimpleActionPanel panel;
    // Starts from a shown button with another text, so the call has to set both anew; for the row
    // with nothing to save the old text must be gone as well.
    panel.setButton(true, u"stale"_s);
    // A child of a hidden widget never counts as visible, so the button's check needs the panel
    // shown.
    panel.show();
    fillDocumentActionPanel(&panel, selected, missing, allHaveFiles, noneHaveFiles);
    QCOMPARE(panel.form().actionLabel->text(), message);
    QCOMPARE(panel.form().actionButton->isVisible(), !button.isEmpty());
    QCOMPARE(panel.form().actionButton->text(), button);
}

void TestCustomDocumentsViewPresenter::openingBorrowsTheTableAndClosingGivesItBack()
{
    CatalogTestWindow window(m_store.get());
    PlainView view(window.data(), u"Fetched"_s);
    QSignalSpy enabled(&view, &CustomDocumentsViewPresenter::enableSearchAndFilter);
    // Remembered to prove that closing brings back this very model and not merely an equal one.
    QAbstractItemModel *libraryModel = window.documentsFilter.sourceModel();

    // Documents can be handed over before the view is open; they wait in the view until it shows
    // them.
    view.acceptDocuments({ fetched(u"One"_s), fetched(u"Two"_s) });
    view.open();
    view.open(); // a second opening changes nothing
    QVERIFY(view.isActive());
    QVERIFY(window.documentsFilter.sourceModel() != libraryModel);
    QCOMPARE(window.table.model()->rowCount(), 2);
    QVERIFY(window.table.isReadOnlyMode());
    QCOMPARE(window.table.viewMode(), DocumentsView::SearchView);
    QVERIFY(!window.tableAction.isEnabled());
    QVERIFY(!window.citationsAction.isEnabled());
    // One signal for two calls of open(): the second did nothing.
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.first().first().toBool(), false);

    // Makes the view's group the current sidebar entry, so closing has something to move away
    // from; afterwards the entry for all documents must be current.
    window.folderPresenter->selectFilter(view.group());
    view.close(nullptr);
    view.close(nullptr); // closing a closed view changes nothing
    QVERIFY(!view.isActive());
    QCOMPARE(window.documentsFilter.sourceModel(), libraryModel);
    QVERIFY(!window.table.isReadOnlyMode());
    QCOMPARE(window.table.viewMode(), DocumentsView::TableView);
    QVERIFY(window.tableAction.isEnabled());
    // One signal at opening and one at closing, none for the second close().
    QCOMPARE(enabled.count(), 2);
    QCOMPARE(window.folderPresenter->currentFilter(),
        static_cast<Filter *>(window.filtersModel.allDocumentsFilter()));

    // The documents survive closing.
    view.open();
    QCOMPARE(window.table.model()->rowCount(), 2);
}

// The width and the least width of each of the table's sections, in the order shown.
static QList<QPair<int, int>> sectionWidths(const DocumentsView &table)
{
    QList<QPair<int, int>> widths;
    for (int visual = 0; visual < table.stretchHeader()->count(); ++visual) {
        // The header is asked for sizes by logical index, which differs from the position on
        // screen once sections have been moved.
        const int logical = table.stretchHeader()->logicalIndex(visual);
        widths.append({ table.stretchHeader()->sectionSize(logical),
            table.stretchHeader()->minimumSectionSize(logical) });
    }
    return widths;
}

// A library long enough for a scroll bar beside its rows, its titles widened past the table's
// width: the view's few rows leave the scroll bar out, so the table comes back a scroll bar's
// width narrower than the view had it, as wide as the library left it.
void TestCustomDocumentsViewPresenter::closingGivesTheLibraryItsColumnsBack()
{
    CatalogTestWindow window(m_store.get());
    window.table.setColumns(DocumentsView::TableView,
        { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
            Document::AuthorsField, Document::TitleField, Document::YearField,
            Document::PublicationField, Document::AddedField },
        Document::AuthorsField);
    // The view has other columns than the library and, being read-only, also hides two that the
    // library shows. Closing must undo both differences.
    window.table.setColumns(DocumentsView::SearchView,
        { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
            Document::SearchResultField },
        Document::SearchResultField);
    window.table.setReadOnlyHiddenColumns({ Document::FavouriteField, Document::ReadField });
    QList<Document::Pointer> papers;
    for (int n = 0; n < 40; ++n) {
        Document::Pointer paper = Document::create();
        paper->setFieldValue(Document::TitleField, u"Paper %1"_s.arg(n));
        paper->setFieldValue(Document::YearField, 1920 + n);
        papers.append(paper);
    }
    window.filtersModel.allDocumentsFilter()->ascendToGroup()->addDocuments(papers);
    window.folderPresenter->selectFilter(window.filtersModel.allDocumentsFilter());
    window.table.setFixedWidth(380);
    // Waits for the rows instead of checking at once, since they may reach the table only after
    // events have been processed.
    QTRY_COMPARE(window.table.model()->rowCount(), 40);
    QTRY_VERIFY(window.table.verticalScrollBar()->isVisible());
    // Gives the layout time to settle after the scroll bar has appeared, so that the widths
    // recorded below are final.
    QTest::qWait(50);
    // The user widened the titles past the table.
    window.table.stretchHeader()->resizeSection(
        window.table.fieldColumn(Document::TitleField), 300);
    const QList<QPair<int, int>> library = sectionWidths(window.table);
    // Confirms that the titles really reach past the table; otherwise the comparison at the end
    // would not cover that case.
    QVERIFY(window.table.horizontalScrollBar()->isVisible());

    PlainView view(window.data(), u"Fetched"_s);
    view.acceptDocuments({ fetched(u"One"_s) });
    window.folderPresenter->selectFilter(view.group());
    QVERIFY(view.isActive());
    // One row needs no vertical scroll bar. Its absence changes the width available to the
    // columns, which is the situation this test is about.
    QTRY_VERIFY(!window.table.verticalScrollBar()->isVisible());
    view.close(nullptr);
    QTRY_VERIFY(window.table.verticalScrollBar()->isVisible());
    QTest::qWait(50);
    // Compares every section's width and least width, in screen order, so a moved, missing or
    // resized column fails.
    QCOMPARE(sectionWidths(window.table), library);
    QVERIFY(window.table.horizontalScrollBar()->isVisible());
}

void TestCustomDocumentsViewPresenter::selectionFillsThePanel()
{
    CatalogTestWindow window(m_store.get());
    PlainView view(window.data(), u"Fetched"_s);
    // One document already saved, one missing with a file and one missing without, which covers
    // each case the panel tells apart.
    const QList<Document::Pointer> documents { fetched(u"Saved"_s, true),
        fetched(u"Paper"_s, false, true), fetched(u"Note"_s) };
    view.acceptDocuments(documents);
    view.open();

    view.setDocumentsSelected({ documents[1] });
    // isVisibleTo() asks whether the panel would show within its pane, so the answer does not
    // depend on the window being on screen.
    QVERIFY(window.panel()->isVisibleTo(&window.pane));
    QCOMPARE(window.panelText(), u"This document is not in your library"_s);
    QCOMPARE(window.buttonText(), u"Save PDF"_s);

    view.setDocumentsSelected(documents);
    // Two of the three lack the library mark; one of these has a file and the other has not, hence
    // the neutral "Save" below.
    QCOMPARE(window.panelText(), u"2 of 3 documents are not in your library"_s);
    QCOMPARE(window.buttonText(), u"Save"_s);

    // An empty selection hides the panel instead of filling it with a message about no documents.
    view.setDocumentsSelected({});
    QVERIFY(!window.panel()->isVisibleTo(&window.pane));
}

void TestCustomDocumentsViewPresenter::addingCopiesDocumentsIntoTheLibraryOnce()
{
    CatalogTestWindow window(m_store.get());
    PlainView view(window.data(), u"Fetched"_s);
    const Document::Pointer fresh = fetched(u"Fresh"_s);
    const Document::Pointer saved = fetched(u"Saved"_s, true);
    view.acceptDocuments({ fresh, saved });
    view.open();
    // The signal carries a map from each source document to its copy, which tells both what was
    // added and under which new object.
    QSignalSpy copies(&view, &CustomDocumentsViewPresenter::attachmentCopyRequested);

    view.addDocumentsToLibrary({ fresh, saved }, CustomDocumentsViewPresenter::Panel);
    QCOMPARE(copies.count(), 1);
    const auto sourceToDest
        = copies.first().first().value<QHash<Document::Pointer, Document::Pointer>>();
    // The saved document was passed in as well but is left out, because it already carries the
    // library mark.
    QCOMPARE(sourceToDest.keys(), QList<Document::Pointer> { fresh });
    const Document::Pointer copy = sourceToDest.value(fresh);
    // The library gets a document of its own; the view keeps showing the original.
    QVERIFY(copy && copy != fresh);
    QVERIFY(window.filtersModel.allDocumentsFilter()->accepts(copy));
    QCOMPARE(copy->fieldValue<QString>(Document::TitleField), u"Fresh"_s);
    // The original is marked as present, and this mark is what makes the second call below add
    // nothing.
    QVERIFY(fresh->fieldValue<bool>(Document::PresentInLibraryField));

    // Asked again, the documents are already marked present: nothing is added.
    view.addDocumentsToLibrary({ fresh, saved }, CustomDocumentsViewPresenter::Action);
    QCOMPARE(copies.count(), 1);
}

void TestCustomDocumentsViewPresenter::dropsOfOtherDocumentsAreIgnored()
{
    CatalogTestWindow window(m_store.get());
    PlainView view(window.data(), u"Fetched"_s);
    const Document::Pointer mine = fetched(u"Mine"_s);
    view.acceptDocuments({ mine });
    view.open();
    Filter *target = window.filtersModel.allDocumentsFilter();

    const Document::Pointer foreign = fetched(u"Foreign"_s);
    // The map pairs dropped documents with their copies. One foreign source is enough for the view
    // to ignore the whole drop, so even its own document stays unmarked.
    Q_EMIT window.filtersModel.afterDocumentsAdded(
        { { mine, fetched(u"copy"_s) }, { foreign, fetched(u"copy"_s) } }, target);
    QVERIFY(!mine->fieldValue<bool>(Document::PresentInLibraryField));

    // The same drop without the foreign document marks it.
    Q_EMIT window.filtersModel.afterDocumentsAdded({ { mine, fetched(u"copy"_s) } }, target);
    QVERIFY(mine->fieldValue<bool>(Document::PresentInLibraryField));
}

void TestCustomDocumentsViewPresenter::openingOneViewClosesTheOther()
{
    CatalogTestWindow window(m_store.get());
    PlainView first(window.data(), u"First"_s);
    PlainView second(window.data(), u"Second"_s);
    // The views do not know of each other; each learns that another has opened only through these
    // connections, which are needed in both directions.
    QObject::connect(&first, &CustomDocumentsViewPresenter::opened, &second,
        &CustomDocumentsViewPresenter::anotherCustomDocumentsViewOpened);
    QObject::connect(&second, &CustomDocumentsViewPresenter::opened, &first,
        &CustomDocumentsViewPresenter::anotherCustomDocumentsViewOpened);

    window.folderPresenter->selectFilter(first.group());
    QVERIFY(first.isActive());
    // The second view opens while the first still has the table. The first must close without
    // handing the table back to the library, which the read-only check below would show.
    window.folderPresenter->selectFilter(second.group());
    QVERIFY(second.isActive());
    QVERIFY(!first.isActive());
    // The table stays borrowed by the open view.
    QVERIFY(window.table.isReadOnlyMode());

    // Now no view takes over, so closing the last one returns the table.
    window.folderPresenter->selectFilter(window.filtersModel.allDocumentsFilter());
    QVERIFY(!second.isActive());
    QVERIFY(!window.table.isReadOnlyMode());
}

QTEST_MAIN(TestCustomDocumentsViewPresenter)
#include "tst_CustomDocumentsViewPresenter.moc"
