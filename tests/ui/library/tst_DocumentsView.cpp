/*
 * Checks how DocumentsView picks columns, sorts, selects, measures rows, paints and stores its
 * layout, by driving a real view and reading back its state, signals and settings. Records flow
 * from a Library through a DocumentsModel and a sorting proxy into the view, which shows a subset
 * of the fields as columns. Most tests build a Fixture and then set a view mode, because before
 * that the view has no columns. Settings::global() is the state shared between tests: a layout or
 * switch put there outlives the Fixture, so cleanup() takes it out again. Tests that count paints
 * or row heights also let the event loop run first, so that earlier work isn't counted.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <ui/library/DocumentsSelectionModel.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/DocumentsViewHeaderMenu.h>
#include <ui/library/LibraryItemActionDelegate.h>
#include <ui/library/SizeToContentsHeader.h>

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>
#include <shared/ColumnFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/CitationTextDelegate.h>
#include <shared/widgets/StretchHeaderView.h>
#include <ui/details/PeopleLineEdit.h>

#include <QHelpEvent>
#include <QItemEditorFactory>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include <limits>

using namespace Qt::StringLiterals;

using Fields = QList<Document::Field>;

namespace {

// A store with one group of documents titled "d00", "d01", ...; every third has a file.
struct Library
{
    // The number is padded to two digits so that titles sort as text in the order of creation:
    // with 12 documents row 3 by title is "d03", which several tests rely on. From 100 documents
    // on this ends, as "d100" sorts between "d10" and "d11", so tests with 300 documents must not
    // take a row number for a title.
    explicit Library(int documentCount)
    {
        for (int i = 0; i < documentCount; ++i) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"d%1"_s.arg(i, 2, 10, QChar(u'0')));
            document->setFieldValue(Document::YearField, 2000 + i);
            if (i % 3 == 0) {
                // Documents 0, 3, 6, 9 and so on get a file. Just a path such as "/tmp/d3.pdf" is
                // recorded; nothing is written to disk here, so a test must not expect to read it.
                document->setFiles({ DocumentFile(
                    QString(40, u'a'), QUrl::fromLocalFile(u"/tmp/d%1.pdf"_s.arg(i)), QUrl()) });
            }
            documents.append(document);
        }
        group.addDocuments(documents);
        // The store is handed the address of a member, so a Library has to stay where it was
        // constructed: a copy or a move would leave the store pointing at the old group.
        store.setGroups({ &group });
    }

    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    // Kept in order of creation, so that a test can change document i with at(i) however the view
    // has sorted its rows.
    QList<Document::Pointer> documents;
};

// These lists are both the configuration and the expected result of the tests, so their length and
// order count. The five fields here are the 5 in the state name "CitationsView:5-0+0".
const Fields citationColumns = { Document::FavouriteField, Document::ReadField,
    Document::AttachmentIconField, Document::CitationField, Document::AddedFieldShort };
// There is no date and no title among these columns, which is why a test that wants the search
// rows in title order has to sort the proxy itself.
const Fields searchColumns = { Document::FavouriteField, Document::ReadField,
    Document::AttachmentIconField, Document::SearchResultField };
// Positions are used as numbers further down: Read is column 1, Authors 3 and Title 4. Inserting a
// field before them shifts the expected columns in the action, Delete key and stored layout tests.
const Fields tableColumns = { Document::FavouriteField, Document::ReadField,
    Document::AttachmentIconField, Document::AuthorsField, Document::TitleField,
    Document::YearField, Document::PublicationField, Document::AddedField };

// The configuration the main window gives the view.
void configure(DocumentsView *view)
{
    // The field passed last is itself one of the mode's columns in all three calls.
    view->setColumns(DocumentsView::CitationsView, citationColumns, Document::CitationField);
    view->setColumns(DocumentsView::SearchView, searchColumns, Document::SearchResultField);
    view->setColumns(DocumentsView::TableView, tableColumns, Document::AuthorsField);
    for (const auto mode :
        { DocumentsView::CitationsView, DocumentsView::SearchView, DocumentsView::TableView }) {
        view->setActionColumn(
            mode, LibraryItemActionDelegate::FavouriteAction, Document::FavouriteField);
        view->setActionColumn(mode, LibraryItemActionDelegate::ReadAction, Document::ReadField);
        // Two actions share the attachment column, so taking that column away or moving it affects
        // both.
        view->setActionColumn(
            mode, LibraryItemActionDelegate::OpenFileAction, Document::AttachmentIconField);
        view->setActionColumn(
            mode, LibraryItemActionDelegate::FileIconAction, Document::AttachmentIconField);
        // None of the three column lists holds this field, so the action has no column until
        // setViewDetails() brings the field in as an extra one. actionsFollowTheirFields() sees it
        // go from -1 to 0.
        view->setActionColumn(
            mode, LibraryItemActionDelegate::AddToLibraryAction, Document::PresentInLibraryField);
    }
    // Both fields are in all three column lists, so read-only mode takes two columns from each
    // layout. That is the 2 in a state name such as "TableView:8-2+1".
    view->setReadOnlyHiddenColumns({ Document::FavouriteField, Document::ReadField });
}

// The column filter lists source columns, and a source column's number is the field's value, hence
// the plain cast. The order is the logical one: a header section the user has dragged doesn't
// change it, so tests of dragged columns map through the header instead.
Fields shownFields(const DocumentsView &view)
{
    Fields fields;
    const QList<int> columns = view.columnFilter()->columns();
    for (int column : columns)
        fields.append(Document::Field(column));
    return fields;
}

// Walks the rows as the view shows them, after sorting and filtering. Set a view mode first:
// without one the model has no column 0 to make an index from.
QList<QString> titlesInOrder(const DocumentsView &view)
{
    QList<QString> titles;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        titles.append(DocumentsModel::document(view.model()->index(row, 0))
                          ->fieldValue<QString>(Document::TitleField));
    return titles;
}

// Counts the cells' texts read through it.
class CountingProxy final : public QSortFilterProxyModel
{
public:
    // Mutable because data() is const. A test sets it to 0 just before the step it watches, as
    // showing the view may already have read cells.
    mutable int textsRead = 0;

    // Sits between the model and the view, so it sees what the layers above ask for. The proxy's
    // own sorting and filtering read the source model directly and don't add to the count, nor do
    // other roles such as the sort role.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::DisplayRole)
            ++textsRead;
        return QSortFilterProxyModel::data(index, role);
    }
};

// Counts the paints of the widget it watches.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

    // Has to be installed on the view's viewport, since an item view draws its cells there and not
    // on the view widget. The base class returns false, so the paint goes on to the viewport and
    // counting changes nothing on screen.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A view with the main window's configuration over a small library, shown.
struct Fixture
{
    // Leaves the view shown but without a mode, so that each test chooses its own first one.
    // Twelve documents are enough for d00 to d11, with files on four of them.
    explicit Fixture(int documents = 12, bool headerMenu = false)
        : library(documents)
    {
        // Written before the view is built, so that the switch has its value from the view's
        // construction on. It is written in both cases, so a Fixture never inherits the value of
        // an earlier one.
        Settings::global()->setValue(Settings::Feature_DocumentsViewHeaderMenu, headerMenu);
        view = std::make_unique<DocumentsView>();
        model = std::make_unique<DocumentsModel>(&library.store, nullptr);
        // The window's folder filter sorts; a plain proxy does here.
        proxy.setSortRole(DocumentsModel::SortRole);
        proxy.setSourceModel(model.get());
        view->setModel(&proxy);
        configure(view.get());
        // The size is part of the expectations: the column cap of 699 is checked against a width
        // of 1000, and a height of 400 leaves most of 300 rows out of view in the row measuring
        // tests.
        view->resize(1000, 400);
        view->show();
    }

    // Members are destroyed from the last to the first: view, proxy, model, library. Each one is
    // thus gone before the one it reads from, so keep this order when adding members. The view is
    // held by pointer so that a test can also destroy it early.
    Library library;
    std::unique_ptr<DocumentsModel> model;
    CountingProxy proxy;
    std::unique_ptr<DocumentsView> view;
};

} // namespace

// QTest::addColumn() and QFETCH() carry values of this type through the metatype system, which
// needs the declaration. It has to stand outside the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(DocumentsView::ViewMode)

class TestDocumentsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name. This one runs once before the tests, cleanup() runs after
    // each test function and after each of its data rows, and a slot ending in _data fills the
    // table for the test of the same name.
    void initTestCase();
    void cleanup();
    void columnLayoutBlob();
    void foreignOrTruncatedLayoutIsIgnored_data();
    void foreignOrTruncatedLayoutIsIgnored();
    void columnStateNames_data();
    void columnStateNames();
    void viewModes_data();
    void viewModes();
    void uninitializedShowsNothing();
    void sortingByHiddenFieldLogsAndKeepsOrder();
    void sortByDateAdded();
    void doubleClick_data();
    void doubleClick();
    void deleteKey_data();
    void deleteKey();
    void tooltipOnlyForElidedText();
    void sizeHintForColumnIsCapped();
    void headerStateFollowsColumnSet();
    void actionsFollowTheirFields();
    void tableSelectionSurvivesColumnChange();
    void selectionThroughSwitchToTheTable_data();
    void selectionThroughSwitchToTheTable();
    void selectionThroughSwitchToTheCitations();
    void storedLayoutIsRestored();
    void layoutIsSavedAfterResize();
    void readOnlyCollectionKeepsTheHiddenColumns();
    void highlightText();
    void newHighlightPaintedWithTheRows();
    void searchRowsAreMeasuredAsTheyComeIntoView();
    void searchRowsMeasuredInOnePaint();
    void searchRowsGrowingPastTheViewPaintedOnce();
    void inlineEditors();
};

void TestDocumentsView::initTestCase()
{
    // Done once up front, before any test builds records or passes them through signals.
    registerRecordTypes();
}

void TestDocumentsView::cleanup()
{
    // Runs after a failed row as well, so a test that stops halfway can't hand its settings to the
    // next one. A test that writes another key to the global settings needs a line here.
    Settings::global()->remove(Settings::Feature_DocumentsViewHeaderMenu);
    Settings::global()->remove(Settings::View_DocumentsColumnsTableView);
    Settings::global()->remove(Settings::View_DocumentsMenu);
}

void TestDocumentsView::columnLayoutBlob()
{
    const QList<DocumentsView::ColumnInformation> layout = {
        { Document::AuthorsField, 120 },
        { Document::TitleField, 300 },
    };
    // In the expected bytes 0x12 is 18, the value of AuthorsField, and 0x78 is its width of 120;
    // 0x19 is 25, TitleField, and 0x12c is 300. Field numbers are therefore part of the stored
    // format: renumbering Document::Field would make layouts already saved name other columns.
    const QByteArray blob = DocumentsView::columnsToByteArray(layout);
    // Count, then field and width per column, all big-endian 32-bit.
    QCOMPARE(blob.toHex(),
        QByteArray("00000002"
                   "00000012"
                   "00000078"
                   "00000019"
                   "0000012c"));
    const QList<DocumentsView::ColumnInformation> read = DocumentsView::columnsFromByteArray(blob);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(1).field, Document::TitleField);
    QCOMPARE(read.at(1).width, 300);
}

// Each row is a blob in hex that must be refused as a whole, giving an empty list, not the entries
// that could still be read. A good blob with n columns is exactly 4 + 8 * n bytes long.
void TestDocumentsView::foreignOrTruncatedLayoutIsIgnored_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("count only, entries missing") << QByteArray("00000002");
    // The count promises one column and its field is complete, but just two of the four bytes of
    // the width are there.
    QTest::newRow("cut inside an entry") << QByteArray("00000001"
                                                       "00000012"
                                                       "0000");
    // One entry takes 4 + 8 = 12 bytes and this blob has 13, so the length is checked against the
    // count in both directions.
    QTest::newRow("byte left over") << QByteArray("00000001"
                                                  "00000012"
                                                  "00000078"
                                                  "00");
    // The count claims over four billion columns while the data holds one. The answer has to come
    // from comparing it with the bytes at hand, not from reserving room for it.
    QTest::newRow("huge count") << QByteArray("ffffffff"
                                              "00000012"
                                              "00000078");
    // 0x3e7 is 999, which is no value of Document::Field. The entry is otherwise well formed.
    QTest::newRow("no such field") << QByteArray("00000001"
                                                 "000003e7"
                                                 "00000078");
    // Read as a signed 32-bit number 0xffffff00 is -256, so the width is refused for its sign and
    // not for the length of the blob.
    QTest::newRow("negative width") << QByteArray("00000001"
                                                  "00000012"
                                                  "ffffff00");
    // Each entry is good by itself; it is the second one for field 18 that spoils the layout, as a
    // field can have one column at most.
    QTest::newRow("field twice") << QByteArray("00000002"
                                               "00000012"
                                               "00000078"
                                               "00000012"
                                               "00000078");
}

void TestDocumentsView::foreignOrTruncatedLayoutIsIgnored()
{
    QFETCH(QByteArray, hex);
    QVERIFY(DocumentsView::columnsFromByteArray(QByteArray::fromHex(hex)).isEmpty());

    // The view keeps its configured table when such a blob is stored.
    Settings::global()->setValue(
        Settings::View_DocumentsColumnsTableView, QByteArray::fromHex(hex));
    // The header menu is on, as in storedLayoutIsRestored(), where a good blob does replace the
    // configured columns. That way this comparison shows the blob being turned down and not a
    // setting nobody read.
    Fixture fixture(3, true);
    fixture.view->setViewMode(DocumentsView::TableView);
    QCOMPARE(shownFields(*fixture.view), tableColumns);
}

// The name reads as mode, configured columns, minus those hidden by read-only, plus the extra
// ones. The numbers add up to the columns shown: "SearchView:4-2+1" stands for three.
void TestDocumentsView::columnStateNames_data()
{
    QTest::addColumn<DocumentsView::ViewMode>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Fields>("extra");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Fields>("shown");
    QTest::newRow("library table")
        << DocumentsView::TableView << false << Fields {} << u"TableView:8-0+0"_s << tableColumns;
    QTest::newRow("library citations") << DocumentsView::CitationsView << false << Fields {}
                                       << u"CitationsView:5-0+0"_s << citationColumns;
    // An extra column goes in front of the configured ones, so PresentInLibraryField is first,
    // followed by what is left of the search columns without the star and the read mark.
    QTest::newRow("catalogue search")
        << DocumentsView::SearchView << true << Fields { Document::PresentInLibraryField }
        << u"SearchView:4-2+1"_s
        << Fields { Document::PresentInLibraryField, Document::AttachmentIconField,
               Document::SearchResultField };
    // ReadField is both hidden by read-only mode and asked for as an extra. The eight table
    // columns lose two and gain one, so seven remain, with Read in front instead of in its usual
    // place after the star.
    QTest::newRow("read-only never hides an extra column")
        << DocumentsView::TableView << true << Fields { Document::ReadField }
        << u"TableView:8-2+1"_s
        << Fields { Document::ReadField, Document::AttachmentIconField, Document::AuthorsField,
               Document::TitleField, Document::YearField, Document::PublicationField,
               Document::AddedField };
}

void TestDocumentsView::columnStateNames()
{
    QFETCH(DocumentsView::ViewMode, mode);
    QFETCH(bool, readOnly);
    QFETCH(Fields, extra);
    QFETCH(QString, name);
    QFETCH(Fields, shown);
    Fixture fixture;
    // Sets mode, read-only state and extra columns in one call, starting from a view that had no
    // mode yet.
    fixture.view->setViewDetails(mode, readOnly, extra);
    QCOMPARE(fixture.view->columnStateName(), name);
    QCOMPARE(shownFields(*fixture.view), shown);
}

// Lines and margin describe the expected row height, and lines of 0 tells the test to skip that
// check. With the header menu on, a row has one line of text in place of two; the margin goes with
// the mode.
void TestDocumentsView::viewModes_data()
{
    QTest::addColumn<DocumentsView::ViewMode>("mode");
    QTest::addColumn<bool>("headerMenu");
    QTest::addColumn<Fields>("shown");
    QTest::addColumn<bool>("sortIndicator");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("margin");
    QTest::newRow("citations") << DocumentsView::CitationsView << false << citationColumns << true
                               << 2 << 6;
    QTest::newRow("table") << DocumentsView::TableView << false << tableColumns << true << 2 << 3;
    // Row heights in the search layout come from the rows' contents, not the mode.
    QTest::newRow("search") << DocumentsView::SearchView << false << searchColumns << false << 0
                            << 0;
    QTest::newRow("citations, header menu")
        << DocumentsView::CitationsView << true << citationColumns << true << 1 << 6;
    QTest::newRow("table, header menu")
        << DocumentsView::TableView << true << tableColumns << true << 1 << 3;
}

void TestDocumentsView::viewModes()
{
    QFETCH(DocumentsView::ViewMode, mode);
    QFETCH(bool, headerMenu);
    QFETCH(Fields, shown);
    QFETCH(bool, sortIndicator);
    QFETCH(int, lines);
    QFETCH(int, margin);
    Fixture fixture(12, headerMenu);
    DocumentsView &view = *fixture.view;
    view.setViewMode(mode);
    QCOMPARE(view.viewMode(), mode);
    QCOMPARE(shownFields(view), shown);
    QCOMPARE(view.horizontalHeader()->isSortIndicatorShown(), sortIndicator);
    // Clicking a header is how a user sorts, so the sections must be clickable exactly in the
    // modes that show a sort indicator. The search layout keeps the order its rows come in.
    QCOMPARE(view.horizontalHeader()->sectionsClickable(), sortIndicator);
    QVERIFY(!view.verticalHeader()->isVisible());
    QVERIFY(!view.showGrid());
    if (lines > 0) {
        const QFontMetrics metrics = view.fontMetrics();
        // The margin counts above and below, the leading just between lines. With a font height of
        // 16 and no leading, two lines with a margin of 6 give 2 * 16 + 12 = 44 pixels, and one
        // line with a margin of 3 gives 16 + 6 = 22.
        const int height = lines * metrics.height() + 2 * margin + (lines - 1) * metrics.leading();
        QCOMPARE(view.rowHeight(0), height);
        // Row 11 is the last of the twelve, so the height holds for rows at both ends and not just
        // for the first.
        QCOMPARE(view.rowHeight(11), height);
    }
    // Icon columns are 24 pixels wide whatever the mode.
    QCOMPARE(view.columnWidth(view.fieldColumn(Document::FavouriteField)), 24);
    // The default sort of the mode holds.
    if (sortIndicator) {
        QCOMPARE(view.horizontalHeader()->sortIndicatorSection(),
            view.fieldColumn(view.viewOptions(mode).defaultSortField));
    }

    // Setting the same mode again changes nothing, not even the columns' widths.
    const int width = view.columnWidth(view.fieldColumn(shown.last()));
    // Created after the first setViewMode(), so resets from that switch aren't counted. A reset
    // would drop the selection and the scroll position, which choosing the current mode again must
    // not do.
    QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
    view.setViewMode(mode);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(view.columnWidth(view.fieldColumn(shown.last())), width);
}

void TestDocumentsView::uninitializedShowsNothing()
{
    Fixture fixture;
    QCOMPARE(fixture.view->viewMode(), DocumentsView::Uninitialized);
    QCOMPARE(fixture.view->model()->columnCount(), 0);
    // Rebuilding the columns without a mode must be harmless too: it neither brings columns in nor
    // gives the state a name.
    fixture.view->updateColumns();
    QCOMPARE(fixture.view->model()->columnCount(), 0);
    QVERIFY(fixture.view->columnStateName().isEmpty());
}

void TestDocumentsView::sortingByHiddenFieldLogsAndKeepsOrder()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    // Descending order differs from the order the documents were made in, so an attempt to sort
    // that fell back to another order would show in the titles.
    view.setSortField(Document::TitleField, Qt::DescendingOrder);
    const QList<QString> before = titlesInOrder(view);
    QCOMPARE(before.first(), u"d11"_s);
    const int section = view.horizontalHeader()->sortIndicatorSection();

    // Has to come before the call that logs. It also is a check of its own: Qt Test fails the test
    // if this exact message never arrives. DoiField is not among the table's columns, hence the
    // message.
    QTest::ignoreMessage(QtCriticalMsg, "Unable to sort by field \"DoiField\"");
    view.setSortField(Document::DoiField, Qt::AscendingOrder);
    // A refused sort must leave the rows, the indicator's section and its direction as they were,
    // so that the header never claims an order the rows don't have.
    QCOMPARE(titlesInOrder(view), before);
    QCOMPARE(view.horizontalHeader()->sortIndicatorSection(), section);
    QCOMPARE(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestDocumentsView::sortByDateAdded()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::CitationsView);
    // The same call has to find a different field in each layout: the citations have
    // AddedFieldShort and the table has AddedField, so neither field could be used for both.
    view.sortByDateAdded();
    QCOMPARE(view.horizontalHeader()->sortIndicatorSection(),
        view.fieldColumn(Document::AddedFieldShort));
    QCOMPARE(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    view.setViewMode(DocumentsView::TableView);
    view.sortByDateAdded();
    QCOMPARE(
        view.horizontalHeader()->sortIndicatorSection(), view.fieldColumn(Document::AddedField));
}

void TestDocumentsView::doubleClick_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("document without files edits it") << false;
    QTest::newRow("document with a file opens it") << true;
}

void TestDocumentsView::doubleClick()
{
    QFETCH(bool, withFile);
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    // Makes the row number equal the document's number, so that row 3 is d03 with a file and row 1
    // is d01 without one.
    view.setSortField(Document::TitleField, Qt::AscendingOrder);
    // d00, d03 ... have a file.
    const int row = withFile ? 3 : 1;
    QSignalSpy editor(&view, &DocumentsView::showDocumentEditor);
    QSignalSpy open(&view, &DocumentsView::openFile);
    const QRect cell
        = view.visualRect(view.model()->index(row, view.fieldColumn(Document::TitleField)));
    // QAbstractItemView takes a double click on a cell that wasn't pressed before as a mere press,
    // so a press and release on the same cell must come first. The events go to the viewport
    // because visualRect() is in its coordinates.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly one of the two signals may come: opening a file must not bring up the editor as
    // well.
    QCOMPARE(editor.count(), withFile ? 0 : 1);
    QCOMPARE(open.count(), withFile ? 1 : 0);
    if (withFile)
        QCOMPARE(open.first().first().value<Document::Pointer>()->fieldValue<QString>(
                     Document::TitleField),
            u"d03"_s);
}

// Modifiers don't decide whether the signal comes, just what it says; that depends on the enabled
// flag alone.
void TestDocumentsView::deleteKey_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("emitted");
    QTest::newRow("disabled") << false << Qt::KeyboardModifiers() << 0;
    QTest::newRow("disabled, shift") << false << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("enabled") << true << Qt::KeyboardModifiers() << 1;
    QTest::newRow("enabled, shift") << true << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
    QTest::newRow("enabled, control") << true << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
}

void TestDocumentsView::deleteKey()
{
    QFETCH(bool, enabled);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, emitted);
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    view.setDeleteKeyEnabled(enabled);
    // Gives the arrow key further down a known start: from row 2 it has to reach row 3.
    view.setCurrentIndex(view.model()->index(2, 4));
    QSignalSpy deleted(&view, &DocumentsView::deleteKeyPressed);
    QTest::keyClick(&view, Qt::Key_Delete, modifiers);
    QCOMPARE(deleted.count(), emitted);
    if (emitted) {
        // The signal carries the state of Shift first and of Control second. Swapping the two
        // would go unnoticed in the row without modifiers, but not in the two rows that hold one
        // key.
        QCOMPARE(deleted.first().at(0).toBool(), modifiers.testFlag(Qt::ShiftModifier));
        QCOMPARE(deleted.first().at(1).toBool(), modifiers.testFlag(Qt::ControlModifier));
    }
    // Other keys keep their meaning.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex().row(), 3);
}

void TestDocumentsView::tooltipOnlyForElidedText()
{
    Fixture fixture(2);
    DocumentsView &view = *fixture.view;
    // The second document gets a title that starts with a capital "A", which sorts before "d00",
    // so it moves to row 0. At 150 pixels the title is cut off while "d00" still fits.
    fixture.library.documents.at(1)->setFieldValue(Document::TitleField,
        u"A title long enough to be cut off in a narrow column "_s.repeated(4));
    view.setViewMode(DocumentsView::TableView);
    view.setSortField(Document::TitleField, Qt::AscendingOrder);
    const int title = view.fieldColumn(Document::TitleField);
    view.setColumnWidth(title, 150);
    // Sends the event a resting mouse would cause at the middle of the cell and returns the text
    // that shows, or an empty string if none does. An earlier tooltip is dismissed first so that
    // it isn't taken for this row's.
    const auto toolTipAt = [&view, title](int row) {
        QToolTip::hideText();
        const QPoint pos = view.visualRect(view.model()->index(row, title)).center();
        QHelpEvent event(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Sorted by title, the long title comes first.
    QCOMPARE(toolTipAt(1), QString());
    QTRY_VERIFY(toolTipAt(0).contains(u"A title long enough"_s));
}

void TestDocumentsView::sizeHintForColumnIsCapped()
{
    Fixture fixture(2);
    DocumentsView &view = *fixture.view;
    // Makes a title of 2000 characters, which would need a column several times wider than the
    // view.
    fixture.library.documents.at(0)->setFieldValue(Document::TitleField, u"wide "_s.repeated(400));
    view.setViewMode(DocumentsView::TableView);
    QCOMPARE(view.width(), 1000);
    const int title = view.fieldColumn(Document::TitleField);
    // The expected 699 belongs to a view 1000 pixels wide, a little under 70 percent of it. A
    // change of the Fixture's size needs a new number here.
    QCOMPARE(view.sizeHintForColumn(title), 699);
    // QTableView takes the column's size hint when it fits a column to its contents, so the cap
    // must hold here too. Otherwise one long title could push the other columns out of view.
    view.resizeColumnToContents(title);
    QCOMPARE(view.columnWidth(title), 699);
    // A narrow column's hint is its own.
    QVERIFY(view.sizeHintForColumn(view.fieldColumn(Document::YearField)) < 300);
}

void TestDocumentsView::headerStateFollowsColumnSet()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    const int year = view.fieldColumn(Document::YearField);
    // An odd width that no default is likely to give, so finding it again means it was remembered.
    view.setColumnWidth(year, 211);
    view.setViewMode(DocumentsView::CitationsView);
    // fieldColumn() answers with a negative number for a field that isn't shown. The year column
    // is gone in this layout, so its width has to be kept outside the visible header until the
    // table returns.
    QVERIFY(view.fieldColumn(Document::YearField) < 0);
    view.setViewMode(DocumentsView::TableView);
    QCOMPARE(view.columnWidth(view.fieldColumn(Document::YearField)), 211);
    // The resize modes have to come back along with the widths: an icon column that became
    // resizable would lose its set width.
    QCOMPARE(view.horizontalHeader()->sectionResizeMode(view.fieldColumn(Document::ReadField)),
        QHeaderView::Fixed);
}

void TestDocumentsView::actionsFollowTheirFields()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    LibraryItemActionDelegate *actions = view.actionDelegate();
    QCOMPARE(actions->actionColumn(LibraryItemActionDelegate::ReadAction), 1);
    QCOMPARE(actions->actionColumn(LibraryItemActionDelegate::AddToLibraryAction), -1);
    // The columns become PresentInLibrary at 0, the attachment icon at 1 and the search result at
    // 2; the read mark is hidden. The delegate fetched before the switch is the one asked
    // afterwards, so it must be updated in place and not replaced.
    view.setViewDetails(DocumentsView::SearchView, true, { Document::PresentInLibraryField });
    QCOMPARE(actions->actionColumn(LibraryItemActionDelegate::ReadAction), -1);
    QCOMPARE(actions->actionColumn(LibraryItemActionDelegate::AddToLibraryAction), 0);
    QCOMPARE(actions->actionColumn(LibraryItemActionDelegate::OpenFileAction), 1);
}

void TestDocumentsView::tableSelectionSurvivesColumnChange()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    view.setSortField(Document::TitleField, Qt::AscendingOrder);
    view.selectionModel()->select(
        view.model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(
        view.model()->index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Takes the star and the read mark away, so every column number after them changes. The
    // selection was made in column 0, which is one of those removed, and still has to stand for
    // the same documents.
    view.setReadOnlyMode(true);
    QList<QString> titles;
    const QList<Document::Pointer> selected = view.selectedDocuments();
    for (const Document::Pointer &document : selected)
        titles.append(document->fieldValue<QString>(Document::TitleField));
    // The selection may be returned in any order; sorting keeps the comparison to which documents
    // are selected.
    std::sort(titles.begin(), titles.end());
    QCOMPARE(titles, (QList<QString> { u"d04"_s, u"d07"_s }));
}

void TestDocumentsView::selectionThroughSwitchToTheTable_data()
{
    QTest::addColumn<bool>("headerMenu");
    QTest::addColumn<bool>("searchInTitleOrder");
    QTest::newRow("search in the table's order") << false << false;
    QTest::newRow("search in another order") << false << true;
    // The stored layout is taken in after the columns were set, which resets the list again.
    QTest::newRow("search in another order, header menu") << true << true;
}

// The table sorted by title descending; the search's rows, in that order or by title, with some
// rows selected apart. Back in the table the same documents are selected, told as rows added,
// and the current row is the lowest selected one in the table's order.
void TestDocumentsView::selectionThroughSwitchToTheTable()
{
    QFETCH(bool, headerMenu);
    QFETCH(bool, searchInTitleOrder);
    if (headerMenu) {
        // This layout has two columns, so the table differs both from the search's columns and
        // from the configured eight when the test returns to it.
        Settings::global()->setValue(Settings::View_DocumentsColumnsTableView,
            DocumentsView::columnsToByteArray(
                { { Document::TitleField, 200 }, { Document::YearField, 80 } }));
    }
    Fixture fixture(12, headerMenu);
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    view.setSortField(Document::TitleField, Qt::DescendingOrder);
    view.setViewMode(DocumentsView::SearchView);
    // Sorts the proxy behind the view's back, as the search layout has no title column to sort by.
    // The field's value serves as the column number. Without this call the rows keep the table's
    // descending order and d11 stays first.
    if (searchInTitleOrder)
        fixture.proxy.sort(Document::TitleField, Qt::AscendingOrder);
    QCOMPARE(titlesInOrder(view).first(), searchInTitleOrder ? u"d00"_s : u"d11"_s);
    QItemSelection chosen;
    // In title order these rows are d02, d03, d07 and d09; in descending order they are d09, d08,
    // d04 and d02. Both sets hold d02, which the descending table puts in row 9, below the other
    // three, so the current document expected later is the same for all data rows.
    for (const int row : { 2, 3, 7, 9 })
        chosen.select(
            view.model()->index(row, 0), view.model()->index(row, view.model()->columnCount() - 1));
    // Whole rows are selected, from the first column to the last, in a single change.
    view.selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    const QList<Document::Pointer> documents = view.selectedDocuments();
    // Created after the selection was made, so what it records comes from the switch alone.
    QSignalSpy changes(view.selectionModel(), &QItemSelectionModel::selectionChanged);

    view.setViewMode(DocumentsView::TableView);
    QCOMPARE(titlesInOrder(view).first(), u"d11"_s);
    QVERIFY(DocumentsSelectionModel::sameDocuments(view.selectedDocuments(), documents));
    QCOMPARE(view.selectionModel()->selectedRows().size(), 4);
    QCOMPARE(view.currentDocument()->fieldValue<QString>(Document::TitleField), u"d02"_s);
    // Those who follow the selection hear of it: a reset on the way told them nothing.
    QVERIFY(!changes.isEmpty());
    // The first argument of selectionChanged holds what was added and the second what was removed.
    // The last change must add all four rows in full and remove nothing: 4 * 8 = 32 indexes in the
    // configured table, 4 * 2 = 8 with the stored layout.
    QCOMPARE(changes.last().at(1).value<QItemSelection>(), QItemSelection());
    QCOMPARE(changes.last().at(0).value<QItemSelection>().indexes().size(),
        4 * view.model()->columnCount());
}

// Documents chosen in the table stay chosen in the citations layout the user switches to, and
// back in the table again.
void TestDocumentsView::selectionThroughSwitchToTheCitations()
{
    Fixture fixture(12, false);
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    view.setSortField(Document::TitleField, Qt::DescendingOrder);
    QItemSelection chosen;
    // In descending order these rows are d10, d07 and d06. Two neighbours and one apart make sure
    // that more than a single block of rows is carried over.
    for (const int row : { 1, 4, 5 })
        chosen.select(
            view.model()->index(row, 0), view.model()->index(row, view.model()->columnCount() - 1));
    view.selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    const QList<Document::Pointer> documents = view.selectedDocuments();
    QCOMPARE(documents.size(), 3);

    for (const auto mode : { DocumentsView::CitationsView, DocumentsView::TableView }) {
        view.setViewMode(mode);
        QVERIFY2(DocumentsSelectionModel::sameDocuments(view.selectedDocuments(), documents),
            qPrintable(QString::number(view.selectedDocuments().size())));
        // selectedRows() counts a row just when all its columns are selected. It thus catches a
        // selection that names the right documents but covers part of the new layout's columns.
        QCOMPARE(view.selectionModel()->selectedRows().size(), 3);
    }
}

void TestDocumentsView::storedLayoutIsRestored()
{
    // The layout leaves out most configured columns and brings in DoiField, which isn't one of
    // them. The stored list replaces the configured one altogether, in content, order and widths.
    Settings::global()->setValue(Settings::View_DocumentsColumnsTableView,
        DocumentsView::columnsToByteArray({ { Document::YearField, 80 },
            { Document::TitleField, 333 }, { Document::DoiField, 150 } }));
    Fixture fixture(3, true);
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    QCOMPARE(shownFields(view),
        (Fields { Document::YearField, Document::TitleField, Document::DoiField }));
    QCOMPARE(view.columnWidth(1), 333);
    QCOMPARE(view.columnWidth(0), 80);
}

namespace {

// The table fitted to the screen, Title moved in front of Authors.
QHeaderView *tableWithTitleBeforeAuthors(DocumentsView &view)
{
    // Expects Title to the right of Authors. moveSection() takes visual positions while
    // fieldColumn() gives logical ones, hence the conversion. Title goes from visual position 4 to
    // 3 and pushes Authors to 4; their logical columns stay 4 and 3. The header returned belongs
    // to the view.
    view.setViewMode(DocumentsView::TableView);
    view.fitColumnsToScreen();
    QHeaderView *header = view.horizontalHeader();
    header->moveSection(header->visualIndex(view.fieldColumn(Document::TitleField)),
        header->visualIndex(view.fieldColumn(Document::AuthorsField)));
    return header;
}

} // namespace

void TestDocumentsView::layoutIsSavedAfterResize()
{
    Fixture fixture(3, true);
    DocumentsView &view = *fixture.view;
    // Moving Title in front of Authors and widening it is stored, by field.
    QHeaderView *header = tableWithTitleBeforeAuthors(view);
    // resizeSection() takes the logical column, so the move before it makes no difference here.
    header->resizeSection(view.fieldColumn(Document::TitleField), 345);
    // Polls with the event loop running, so the view may store the layout in a later turn than the
    // change. The setting was empty at the start, so whatever turns up was written by this view.
    QTRY_VERIFY(!Settings::global()
                     ->value(Settings::View_DocumentsColumnsTableView)
                     .toByteArray()
                     .isEmpty());
    const QList<DocumentsView::ColumnInformation> stored = DocumentsView::columnsFromByteArray(
        Settings::global()->value(Settings::View_DocumentsColumnsTableView).toByteArray());
    QCOMPARE(stored.size(), tableColumns.size());
    // Entries are stored in the order seen on screen, so the moved Title is fourth and Authors
    // fifth, although their logical columns are the other way round.
    QCOMPARE(stored.at(3).field, Document::TitleField);
    QCOMPARE(stored.at(3).width, 345);
    QCOMPARE(stored.at(4).field, Document::AuthorsField);
}

// The trash hides the star and the read mark. A width changed there is stored, and the stored
// layout still holds the two where the user had put them: back in the library they show again,
// in their place, now and at the next start.
void TestDocumentsView::readOnlyCollectionKeepsTheHiddenColumns()
{
    Fixture fixture(3, true);
    DocumentsView &view = *fixture.view;
    QHeaderView *header = tableWithTitleBeforeAuthors(view);
    // The table's columns with Title and Authors swapped, including the two that read-only mode
    // will hide.
    const Fields userOrder = { Document::FavouriteField, Document::ReadField,
        Document::AttachmentIconField, Document::TitleField, Document::AuthorsField,
        Document::YearField, Document::PublicationField, Document::AddedField };
    // Reads the setting afresh at each call, as QTRY_COMPARE needs. With nothing stored it gives
    // an empty list.
    const auto storedFields = [] {
        Fields fields;
        const QList<DocumentsView::ColumnInformation> stored = DocumentsView::columnsFromByteArray(
            Settings::global()->value(Settings::View_DocumentsColumnsTableView).toByteArray());
        for (const DocumentsView::ColumnInformation &column : stored)
            fields.append(column.field);
        return fields;
    };
    // Waits for the layout of the full table to be written before the mode changes, so that the
    // later steps start from a known stored order.
    QTRY_COMPARE(storedFields(), userOrder);

    view.setReadOnlyMode(true);
    QVERIFY(view.fieldColumn(Document::FavouriteField) < 0);
    QVERIFY(view.fieldColumn(Document::ReadField) < 0);
    // With the old value gone, a layout found afterwards must have been written by the resize in
    // read-only mode. Without this line the earlier one would pass the check by itself.
    Settings::global()->remove(Settings::View_DocumentsColumnsTableView);
    header->resizeSection(view.fieldColumn(Document::TitleField), 277);
    QTRY_VERIFY(!storedFields().isEmpty());
    // Six columns are on show at this point, yet eight must be stored. Saving just the visible
    // ones would lose the star and the read mark for good.
    QCOMPARE(storedFields(), userOrder);

    view.setReadOnlyMode(false);
    // Goes from each position on screen to the logical column and from there to the field.
    // shownFields() gives the logical order and would not tell whether a dragged column is in its
    // place.
    const auto inVisualOrder = [](const DocumentsView &shown) {
        Fields fields;
        const QList<int> columns = shown.columnFilter()->columns();
        for (int visual = 0; visual < shown.horizontalHeader()->count(); ++visual)
            fields.append(
                Document::Field(columns.at(shown.horizontalHeader()->logicalIndex(visual))));
        return fields;
    };
    QCOMPARE(inVisualOrder(view), userOrder);
    QCOMPARE(view.columnWidth(view.fieldColumn(Document::TitleField)), 277);

    // Destroys the first view, so that the second can know the layout just from the settings. The
    // references view and header dangle from here on and must not be used.
    fixture.view.reset();
    Fixture restarted(3, true);
    restarted.view->setViewMode(DocumentsView::TableView);
    QCOMPARE(inVisualOrder(*restarted.view), userOrder);
}

void TestDocumentsView::searchRowsAreMeasuredAsTheyComeIntoView()
{
    // What every row measures in the search layout.
    Fixture whole(300);
    whole.view->setViewMode(DocumentsView::SearchView);
    auto *header = qobject_cast<SizeToContentsHeader *>(whole.view->verticalHeader());
    QVERIFY(header);
    // Called on the header, this measures all 300 rows at once and serves as the reference. The
    // same call on the view, used below, is expected to measure just the rows in sight.
    header->resizeRowsToContents();
    QList<int> measured;
    for (int row = 0; row < 300; ++row)
        measured.append(whole.view->rowHeight(row));

    // Holds the same documents in the same order as the first one, so heights can be compared row
    // by row.
    Fixture fixture(300);
    DocumentsView &view = *fixture.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setViewMode(DocumentsView::SearchView);
    const int unmeasured = view.verticalHeader()->defaultSectionSize();
    // Guards the test itself: if a measured row happened to be as high as an unmeasured one, the
    // comparisons below couldn't tell the two apart.
    QVERIFY(measured.last() != unmeasured);
    view.resizeRowsToContents();
    // The row at the viewport's last pixel. rowAt() gives -1 when there is no row there, which the
    // next check catches, and the upper limit makes sure that plenty of rows are out of view.
    const int lastShown = view.rowAt(view.viewport()->height() - 1);
    QVERIFY(lastShown > 0 && lastShown < 100);
    for (int row = 0; row <= lastShown; ++row)
        QCOMPARE(view.rowHeight(row), measured.at(row));
    // A row far out of view is left alone until it is shown.
    QCOMPARE(view.rowHeight(299), unmeasured);

    view.scrollToBottom();
    // repaint() paints at once instead of waiting for the event loop, so the rows that came into
    // view have been measured when the heights are read.
    view.viewport()->repaint();
    const int firstShown = view.rowAt(0);
    QVERIFY(firstShown > 100);
    for (int row = firstShown; row < 300; ++row)
        QCOMPARE(view.rowHeight(row), measured.at(row));
    // Rows change height while they are measured at the end of the list. The last one must still
    // begin inside the viewport, or the view would no longer be at the bottom.
    QVERIFY(view.rowViewportPosition(299) < view.viewport()->height());

    // Back in a layout of one row height, showing rows measures nothing any more.
    view.setViewMode(DocumentsView::TableView);
    const int tableRow = view.rowHeight(0);
    view.scrollToTop();
    view.viewport()->repaint();
    // The top, the middle and the end: rows measured in the search layout and rows never measured
    // must now all have the table's height.
    for (int row : { 0, 150, 299 })
        QCOMPARE(view.rowHeight(row), tableRow);
}

void TestDocumentsView::searchRowsMeasuredInOnePaint()
{
    Fixture fixture(300);
    DocumentsView &view = *fixture.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setViewMode(DocumentsView::SearchView);
    // Lets the paints caused by showing the view and switching its mode pass, so that the counter
    // installed next starts from a quiet view.
    QTest::qWait(50);
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    view.resizeRowsToContents();
    // The scroll bar's range is that of the measured rows at once, not a turn later.
    const int maximum = view.verticalScrollBar()->maximum();
    QTest::qWait(50);
    QCOMPARE(view.verticalScrollBar()->maximum(), maximum);
    QCOMPARE(counter.paints, 1);
    const int shown = view.rowAt(view.viewport()->height() - 1);
    QVERIFY(shown > 0);
    // Makes sure that the single paint showed measured rows; a view that measured nothing would
    // also paint just once.
    QVERIFY(view.rowHeight(0) != view.verticalHeader()->defaultSectionSize());
}

void TestDocumentsView::searchRowsGrowingPastTheViewPaintedOnce()
{
    // A search's first rows fit without a scroll bar; its whole list brings one, which narrows
    // the viewport and the columns stretched over it.
    Fixture fixture(300);
    DocumentsView &view = *fixture.view;
    // A key column of -1 makes QSortFilterProxyModel match against all columns. The anchored
    // pattern must fit a whole cell, so it leaves d00, d01 and d02 out of 300.
    fixture.proxy.setFilterKeyColumn(-1);
    fixture.proxy.setFilterRegularExpression(u"^d0[0-2]$"_s);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setViewMode(DocumentsView::SearchView);
    view.resizeRowsToContents();
    QTest::qWait(50);
    QCOMPARE(view.model()->rowCount(), 3);
    QVERIFY(!view.verticalScrollBar()->isVisible());
    // Remembered while no scroll bar is there, to prove later that one has taken some of the
    // width.
    const int wideViewport = view.viewport()->width();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    // As the window takes a search's end: the rows change, then they are measured, in one turn.
    fixture.proxy.setFilterRegularExpression(QString());
    view.resizeRowsToContents();
    QTest::qWait(50);
    QCOMPARE(view.model()->rowCount(), 300);
    QVERIFY(view.verticalScrollBar()->isVisible());
    QVERIFY(view.viewport()->width() < wideViewport);
    QCOMPARE(counter.paints, 1);
    // The columns stretched to the narrower viewport.
    const QHeaderView *header = view.horizontalHeader();
    int last = -1;
    // Walks from the right edge to the left and stops at the first section that isn't hidden.
    // Positions on screen are turned into logical columns, as the section calls below expect
    // those.
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    }
    QVERIFY(last >= 0);
    // The right edge of the last column has to meet the viewport's edge exactly: a larger sum
    // would mean the columns kept their old width, a smaller one would leave a gap.
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
        view.viewport()->width());
}

void TestDocumentsView::highlightText()
{
    Fixture fixture;
    DocumentsView &view = *fixture.view;
    view.setViewMode(DocumentsView::TableView);
    view.setHighlightText(u"growth \"form and\""_s);
    // The query has a word and a quoted phrase. What comes back is the phrases joined by spaces,
    // without the quotes, so it is not the string that was set.
    QCOMPARE(view.highlightText(), u"growth form and"_s);
    QCOMPARE(
        view.actionDelegate()->highlightedPhrases(), view.citationDelegate()->highlightedPhrases());
    // The window sets the text again at each change of a search's rows: the same phrases read
    // no cell again.
    fixture.proxy.textsRead = 0;
    view.setHighlightText(u"growth \"form and\""_s);
    QCOMPARE(fixture.proxy.textsRead, 0);
    QCOMPARE(view.highlightText(), u"growth form and"_s);
    // An empty text must clear the phrases in the delegate as well; otherwise the old words would
    // stay marked.
    view.setHighlightText(QString());
    QVERIFY(view.highlightText().isEmpty());
    QVERIFY(view.actionDelegate()->highlightedPhrases().isEmpty());
}

void TestDocumentsView::newHighlightPaintedWithTheRows()
{
    Fixture fixture(300);
    DocumentsView &view = *fixture.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setViewMode(DocumentsView::TableView);
    QTest::qWait(50);
    // Gives the title the view shows in a row at the moment. Taking the text from there ensures
    // that the highlight matches a cell in sight, whatever the order of the 300 rows.
    const auto shownTitle = [&view](int row) {
        return view.model()->index(row, view.fieldColumn(Document::TitleField)).data().toString();
    };
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    // A new query alone repaints the cells that hold its words.
    view.setHighlightText(shownTitle(0));
    QTest::qWait(50);
    QCOMPARE(counter.paints, 1);

    // As the window takes a new query's first rows: the words highlighted and the rows
    // measured, in one turn: one paint shows both.
    counter.paints = 0;
    // Takes another row's title on purpose, since setting the same phrases again is expected to do
    // nothing and would leave no new highlight to paint.
    view.setHighlightText(shownTitle(1));
    view.resizeRowsToContents();
    QTest::qWait(50);
    QCOMPARE(counter.paints, 1);
}

void TestDocumentsView::inlineEditors()
{
    Fixture fixture(1);
    // The editors come from the delegate's factory and don't depend on a layout, so no view mode
    // is set here.
    const QItemEditorFactory *factory = fixture.view->citationDelegate()->itemEditorFactory();
    QWidget parent;
    // Editors are created by the type of the value, not by the field: a list of string lists gets
    // the people editor. The parent owns the widgets made here and deletes them at the end of the
    // test.
    QWidget *people
        = factory->createEditor(QMetaType::fromType<QList<QStringList>>().id(), &parent);
    QVERIFY(qobject_cast<PeopleLineEdit *>(people));
    // The delegate moves the value in and out of the editor through the property of this name, so
    // it must be one the editor really has.
    QCOMPARE(factory->valuePropertyName(QMetaType::fromType<QList<QStringList>>().id()),
        QByteArray("people"));
    auto *year = qobject_cast<QSpinBox *>(factory->createEditor(QMetaType::Int, &parent));
    QVERIFY(year);
    // A QSpinBox goes from 0 to 99 unless told otherwise and would turn the year 2003 into 99 as
    // soon as a cell is edited. The full range of int keeps any stored number as it is.
    QCOMPARE(year->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(year->maximum(), std::numeric_limits<int>::max());
    QVERIFY(!year->hasFrame());
    QCOMPARE(factory->valuePropertyName(QMetaType::Int), QByteArray("value"));
}

// Supplies a main() with a QApplication, which widgets need, and runs the slots above. As the
// class with Q_OBJECT is defined in a source file, the moc output has to be included after it.
QTEST_MAIN(TestDocumentsView)
#include "tst_DocumentsView.moc"
