#include "RecordTestSupport.h"
#include "TitledLibrary.h"

#include <ui/library/DocumentsSelectionModel.h>

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/Group.h>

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

// Lets through the source rows its predicate accepts; invalidate() re-filters, as a search does.
struct RowFilter : QSortFilterProxyModel
{
    RowPredicate accepts = [](int) { return true; };
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        return accepts(sourceRow);
    }
};

// The document list: a table over the filter, selecting rows, with the selection under test.
struct Fixture
{
    explicit Fixture(int documents)
        : library(documents, 3)
        , model(&library.store, nullptr)
    {
        filter.setSourceModel(&model);
        view.setModel(&filter);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        selection = new DocumentsSelectionModel(&filter, &view);
        view.setSelectionModel(selection);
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
    const RowPredicate all = [](int) { return true; };
    const RowPredicate notTenth = [](int row) { return row % 10 != 0; };
    QTest::newRow("whole list, the rows left out come back") << notTenth << false << all;
    QTest::newRow("whole list, as many other rows take its place")
        << RowPredicate([](int row) { return row < 150; }) << false
        << RowPredicate([](int row) { return row >= 150; });
    QTest::newRow("whole list, some of it leaves") << all << false << notTenth;
    QTest::newRow("every other row, the rows left out come back") << notTenth << true << all;
}

void TestDocumentsSelectionModel::refilterKeepsTheSelectedDocuments()
{
    QFETCH(RowPredicate, before);
    QFETCH(bool, everyOther);
    QFETCH(RowPredicate, after);
    Fixture fixture(300);
    QVERIFY(fixture.filter.rowCount() * fixture.filter.columnCount() > 1000);

    fixture.filter.accepts = before;
    fixture.filter.invalidate();
    const int rows = fixture.filter.rowCount();
    if (everyOther) {
        for (int row = 0; row < rows; row += 2) {
            fixture.selection->select(fixture.filter.index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    } else {
        fixture.view.selectAll();
    }
    fixture.selection->setCurrentIndex(fixture.filter.index(2, 0), QItemSelectionModel::NoUpdate);
    const Document::Pointer current = DocumentsModel::document(fixture.selection->currentIndex());
    const QSet<const Document *> chosen = fixture.selectedDocuments();
    QCOMPARE(chosen.size(), everyOther ? (rows + 1) / 2 : rows);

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
    const int lastColumn = fixture.filter.columnCount() - 1;
    const auto rows = [&](int first, int last) {
        return QItemSelectionRange(
            fixture.filter.index(first, 0), fixture.filter.index(last, lastColumn));
    };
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

QTEST_MAIN(TestDocumentsSelectionModel)
#include "tst_DocumentsSelectionModel.moc"
