#include "RecordTestSupport.h"
#include "TitledLibrary.h"

#include <ui/library/DocumentsSelectionModel.h>

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/Group.h>
#include <shared/ColumnFilter.h>

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

using RowPredicate = std::function<bool(int)>;
Q_DECLARE_METATYPE(RowPredicate)

namespace {

// Runs of rows, first and last.
using SelectedRuns = QList<QPair<int, int>>;

// Lets through the source rows its predicate accepts; invalidate() re-filters, as a search does,
// and invalidateRowsFilter() takes out and puts in rows, as a collection does.
struct RowFilter : QSortFilterProxyModel
{
    using QSortFilterProxyModel::invalidateRowsFilter;
    RowPredicate accepts = [](int) { return true; };
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        return accepts(sourceRow);
    }
};

// The document list: a table over a column filter that leaves out the model's first column, over
// the filter, selecting rows, with the selection under test.
struct Fixture
{
    explicit Fixture(int documents)
        : library(documents, 3)
        , model(&library.store, nullptr)
    {
        filter.setSourceModel(&model);
        columns.setSourceModel(&filter);
        columns.setColumns({ Document::TitleField, Document::YearField });
        view.setModel(&columns);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        selection = new DocumentsSelectionModel(&columns, &view);
        view.setSelectionModel(selection);
    }

    // Whole rows, first to last, of the list.
    QItemSelectionRange rows(int first, int last) const
    {
        return QItemSelectionRange(
            columns.index(first, 0), columns.index(last, columns.columnCount() - 1));
    }

    QSet<const Document *> selectedDocuments() const
    {
        QSet<const Document *> documents;
        for (const QModelIndex &index : selection->selectedRows())
            documents.insert(DocumentsModel::document(index).data());
        return documents;
    }

    TitledLibrary library;
    DocumentsModel model;
    RowFilter filter;
    ColumnFilter columns;
    QTableView view;
    DocumentsSelectionModel *selection = nullptr;
};

} // namespace

class TestDocumentsSelectionModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refilterKeepsTheSelectedDocuments_data();
    void refilterKeepsTheSelectedDocuments();
    void aSortKeepsAWholeListWhole();
    void selectRowsTellsTheRowsThatChanged();
    void selectRowsOntoNoSelection_data();
    void selectRowsOntoNoSelection();
    void selectedDocumentsFollowTheList();
    void rowsOfDocumentsAreTheirRuns();
    void rowsLeavingKeepTheRangesJoined_data();
    void rowsLeavingKeepTheRangesJoined();
};

void TestDocumentsSelectionModel::initTestCase()
{
    registerRecordTypes();
}

// The list is narrowed, rows are selected and the list is filtered again at once (a layout
// change): exactly the documents selected before stay selected, whatever rows come back between
// them or take their places, and the current row stays on its document. Enough cells that the
// toolkit keeps a whole list selected as its two corners.
void TestDocumentsSelectionModel::refilterKeepsTheSelectedDocuments_data()
{
    QTest::addColumn<RowPredicate>("before");
    QTest::addColumn<bool>("everyOther");
    QTest::addColumn<RowPredicate>("after");
    // Whether the selected documents were asked for before the re-filter, which then takes
    // them as they were worked out.
    QTest::addColumn<bool>("workedOut");
    const RowPredicate all = [](int) { return true; };
    const RowPredicate notTenth = [](int row) { return row % 10 != 0; };
    QTest::newRow("whole list, the rows left out come back") << notTenth << false << all << false;
    QTest::newRow("whole list, as many other rows take its place")
        << RowPredicate([](int row) { return row < 150; }) << false
        << RowPredicate([](int row) { return row >= 150; }) << false;
    QTest::newRow("whole list, some of it leaves") << all << false << notTenth << false;
    QTest::newRow("every other row, the rows left out come back")
        << notTenth << true << all << false;
    QTest::newRow("every other row worked out, some of it leaves")
        << all << true << notTenth << true;
    QTest::newRow("every other row worked out, the rows left out come back")
        << notTenth << true << all << true;
}

void TestDocumentsSelectionModel::refilterKeepsTheSelectedDocuments()
{
    QFETCH(RowPredicate, before);
    QFETCH(bool, everyOther);
    QFETCH(RowPredicate, after);
    QFETCH(bool, workedOut);
    Fixture fixture(300);
    QVERIFY(fixture.filter.rowCount() * fixture.filter.columnCount() > 1000);

    fixture.filter.accepts = before;
    fixture.filter.invalidate();
    const int rows = fixture.columns.rowCount();
    if (everyOther) {
        for (int row = 0; row < rows; row += 2) {
            fixture.selection->select(fixture.columns.index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    } else {
        fixture.view.selectAll();
    }
    fixture.selection->setCurrentIndex(fixture.columns.index(2, 0), QItemSelectionModel::NoUpdate);
    const Document::Pointer current = DocumentsModel::document(fixture.selection->currentIndex());
    const QSet<const Document *> chosen = fixture.selectedDocuments();
    QCOMPARE(chosen.size(), everyOther ? (rows + 1) / 2 : rows);
    if (workedOut)
        QCOMPARE(fixture.selection->selectedDocuments().size(), chosen.size());

    fixture.filter.accepts = after;
    fixture.filter.invalidate();
    QSet<const Document *> stayed;
    Document::Pointer currentStays;
    for (int row = 0; row < fixture.model.rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(fixture.model.index(row, 0));
        if (after(row) && chosen.contains(document.data()))
            stayed.insert(document.data());
        if (after(row) && document == current)
            currentStays = current;
    }
    QCOMPARE(fixture.selectedDocuments(), stayed);
    QCOMPARE(fixture.selection->selectedRows().size(), stayed.size());
    QCOMPARE(DocumentsModel::document(fixture.selection->currentIndex()), currentStays);
}

void TestDocumentsSelectionModel::aSortKeepsAWholeListWhole()
{
    Fixture fixture(300);
    fixture.view.selectAll();
    fixture.filter.sort(0, Qt::DescendingOrder);
    QCOMPARE(fixture.selection->selectedRows().size(), 300);
}

// Replacing the selection with many ranges compares no range with another: one notice tells
// exactly the rows that changed.
void TestDocumentsSelectionModel::selectRowsTellsTheRowsThatChanged()
{
    Fixture fixture(12);
    const auto rows = [&](int first, int last) { return fixture.rows(first, last); };
    fixture.selection->select(QItemSelection(rows(0, 4).topLeft(), rows(0, 4).bottomRight()),
        QItemSelectionModel::ClearAndSelect);
    QSignalSpy changed(fixture.selection, &QItemSelectionModel::selectionChanged);

    QItemSelection wanted;
    wanted.append(rows(3, 5));
    wanted.append(rows(8, 8));
    fixture.selection->selectRows(wanted);
    QCOMPARE(changed.count(), 1);
    QItemSelection added;
    added.append(rows(5, 5));
    added.append(rows(8, 8));
    QItemSelection removed;
    removed.append(rows(0, 2));
    QCOMPARE(changed.first().at(0).value<QItemSelection>(), added);
    QCOMPARE(changed.first().at(1).value<QItemSelection>(), removed);
    QList<int> selectedRows;
    for (const QModelIndex &index : fixture.selection->selectedRows())
        selectedRows.append(index.row());
    std::sort(selectedRows.begin(), selectedRows.end());
    QCOMPARE(selectedRows, (QList<int> { 3, 4, 5, 8 }));
}

void TestDocumentsSelectionModel::selectRowsOntoNoSelection_data()
{
    using Runs = SelectedRuns;
    QTest::addColumn<Runs>("given");
    QTest::addColumn<Runs>("added");
    QTest::newRow("runs") << Runs { { 3, 5 }, { 8, 8 } } << Runs { { 3, 5 }, { 8, 8 } };
    QTest::newRow("runs that meet") << Runs { { 3, 4 }, { 5, 5 } } << Runs { { 3, 5 } };
    QTest::newRow("runs upside down") << Runs { { 8, 8 }, { 3, 5 } } << Runs { { 3, 5 }, { 8, 8 } };
    QTest::newRow("runs overlapping") << Runs { { 3, 6 }, { 5, 8 } } << Runs { { 3, 8 } };
}

// Onto no selection, the rows given become the selection, and one notice tells them as runs
// however they were given.
void TestDocumentsSelectionModel::selectRowsOntoNoSelection()
{
    QFETCH(SelectedRuns, given);
    QFETCH(SelectedRuns, added);
    Fixture fixture(12);
    QSignalSpy changed(fixture.selection, &QItemSelectionModel::selectionChanged);
    QItemSelection wanted;
    for (const auto &[first, last] : std::as_const(given))
        wanted.append(fixture.rows(first, last));
    fixture.selection->selectRows(wanted);

    QItemSelection expected;
    QList<int> expectedRows;
    for (const auto &[first, last] : std::as_const(added)) {
        expected.append(fixture.rows(first, last));
        for (int row = first; row <= last; ++row)
            expectedRows.append(row);
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QItemSelection>(), expected);
    QCOMPARE(changed.first().at(1).value<QItemSelection>(), QItemSelection());
    QList<int> selectedRows;
    for (const QModelIndex &index : fixture.selection->selectedRows())
        selectedRows.append(index.row());
    std::sort(selectedRows.begin(), selectedRows.end());
    QCOMPARE(selectedRows, expectedRows);
    QCOMPARE(fixture.selection->selectedRowCount(), expectedRows.size());
}

// The selected documents, worked out once for each change, are those of the selected rows top
// to bottom after each kind of change: a selection, rows leaving, a re-filter that brings rows
// back, a new order and a reset.
void TestDocumentsSelectionModel::selectedDocumentsFollowTheList()
{
    Fixture fixture(40);
    const auto shown = [&fixture] {
        QList<Document::Pointer> documents;
        for (int row = 0; row < fixture.columns.rowCount(); ++row) {
            if (fixture.selection->isRowSelected(row))
                documents.append(DocumentsModel::document(fixture.columns.index(row, 0)));
        }
        return documents;
    };
    const auto check = [&](const char *step) {
        const QList<Document::Pointer> expected = shown();
        const QList<Document::Pointer> reversed(expected.crbegin(), expected.crend());
        if (!fixture.selection->selectsExactly(reversed))
            return QString::fromLatin1(step) + u" (in another order)"_s;
        if (!expected.isEmpty()
            && fixture.selection->selectsExactly(
                expected.mid(1) + fixture.library.documents.mid(39)))
            return QString::fromLatin1(step) + u" (another document)"_s;
        if (fixture.selection->selectedDocuments() != expected)
            return QString::fromLatin1(step);
        if (fixture.selection->selectedRowCount() != expected.size())
            return QString::fromLatin1(step) + u" (count)"_s;
        return QString();
    };

    QItemSelection chosen;
    chosen.append(fixture.rows(2, 6));
    chosen.append(fixture.rows(10, 10));
    chosen.append(fixture.rows(20, 30));
    fixture.selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(check("selected"), QString());
    QCOMPARE(fixture.selection->selectedRowCount(), 17);

    fixture.filter.accepts = [](int row) { return row % 3 != 0; };
    fixture.filter.invalidateRowsFilter();
    QCOMPARE(check("rows left"), QString());
    fixture.filter.accepts = [](int) { return true; };
    fixture.filter.invalidate();
    QCOMPARE(check("rows back"), QString());
    // What the rows show, once known, is kept across layouts that put every selected row back,
    // and only those.
    fixture.filter.accepts = [](int row) { return row != 25; };
    fixture.filter.invalidate();
    QCOMPARE(check("a selected row left out"), QString());
    // Documents of rows the list shows: the library's order is not the list's, and a document
    // of the row left out would not be selected.
    QList<Document::Pointer> given;
    for (int row = 5; row < 9; ++row)
        given.append(DocumentsModel::document(fixture.columns.index(row, 0)));
    fixture.selection->selectRows(fixture.selection->rowsOfDocuments(given), &given);
    QVERIFY(fixture.selection->selectsExactly(given));
    QCOMPARE(check("selected with their documents"), QString());
    fixture.filter.invalidate();
    QCOMPARE(check("laid out anew"), QString());
    fixture.selection->select(
        fixture.columns.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(check("a row added"), QString());
    fixture.filter.accepts = [](int) { return true; };
    fixture.filter.invalidate();
    QCOMPARE(check("every row back"), QString());
    fixture.columns.sort(0, Qt::DescendingOrder);
    QCOMPARE(check("sorted"), QString());
    fixture.columns.setColumns({ Document::YearField, Document::TitleField });
    QCOMPARE(check("reset"), QString());
    QVERIFY(fixture.selection->selectedDocuments().isEmpty());
}

// Documents become whole-row ranges, a run of rows each, whatever their order; a document the
// list leaves out has none.
void TestDocumentsSelectionModel::rowsOfDocumentsAreTheirRuns()
{
    Fixture fixture(12);
    const QList<Document::Pointer> &documents = fixture.library.documents;
    const int leftOut = fixture.model.rowOfDocument(documents.at(4).data());
    fixture.filter.accepts = [leftOut](int row) { return row != leftOut; };
    fixture.filter.invalidate();
    fixture.columns.sort(0, Qt::DescendingOrder);
    // Row r of the list shows the document 11 - r up to row 6, 10 - r past the one left out.
    QItemSelection expected;
    expected.append(fixture.rows(0, 1));
    expected.append(fixture.rows(7, 8));
    QCOMPARE(fixture.selection->rowsOfDocuments({ documents.at(2), documents.at(11),
                 documents.at(4), documents.at(3), documents.at(10) }),
        expected);
    QVERIFY(fixture.selection->rowsOfDocuments({ documents.at(4) }).isEmpty());
}

void TestDocumentsSelectionModel::rowsLeavingKeepTheRangesJoined_data()
{
    QTest::addColumn<SelectedRuns>("selected");
    QTest::addColumn<RowPredicate>("stays");
    QTest::addColumn<int>("ranges");
    // A whole list whose every other row leaves, as a collection's rows do when a selection of
    // them is marked out of it: one removal a row, each inside the selected range.
    QTest::newRow("whole list, every other row") << SelectedRuns { { 0, 39 } }
                                                 << RowPredicate([](int row) { return row % 2; })
                                                 << 1;
    QTest::newRow("whole list, scattered rows")
        << SelectedRuns { { 0, 39 } } << RowPredicate([](int row) { return row % 7 && row % 5; })
        << 1;
    // Rows of several ranges leave, and rows between them.
    QTest::newRow("several ranges")
        << SelectedRuns { { 2, 6 }, { 8, 20 }, { 22, 30 } }
        << RowPredicate([](int row) { return row % 3; }) << -1;
}

// Rows leaving from inside the selection leave the same documents selected, in as few ranges as
// the rows make: each removal goes over every range the selection holds.
void TestDocumentsSelectionModel::rowsLeavingKeepTheRangesJoined()
{
    QFETCH(SelectedRuns, selected);
    QFETCH(RowPredicate, stays);
    QFETCH(int, ranges);
    Fixture fixture(40);
    QItemSelection chosen;
    QSet<const Document *> expected;
    for (const auto &[first, last] : std::as_const(selected)) {
        chosen.append(fixture.rows(first, last));
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = fixture.columns.index(row, 0);
            if (stays(fixture.filter.mapToSource(fixture.columns.mapToSource(index)).row()))
                expected.insert(DocumentsModel::document(index).data());
        }
    }
    fixture.selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    fixture.filter.accepts = stays;
    fixture.filter.invalidateRowsFilter();
    QCOMPARE(fixture.selectedDocuments(), expected);
    // Unless told, as many as the selected rows make.
    if (ranges < 0) {
        ranges = 0;
        for (int row = 0; row < fixture.columns.rowCount(); ++row) {
            if (fixture.selection->isRowSelected(row)
                && (row == 0 || !fixture.selection->isRowSelected(row - 1)))
                ++ranges;
        }
    }
    QCOMPARE(fixture.selection->selection().size(), ranges);
    QCOMPARE(fixture.selection->selectedRowCount(), expected.size());
}

QTEST_MAIN(TestDocumentsSelectionModel)
#include "tst_DocumentsSelectionModel.moc"
