/*
 * Checks a proxy that shows chosen columns of a source, in any order and repeated, while the
 * source's rows, columns and sorting change. The mapping tests use tables whose cell text names
 * its source place, so a wrong mapping shows in the text. The last two tests stack a key table, a
 * name filter, a ranking proxy and the column filter in a RankedList, change the rows in a new
 * layout and compare the names with those of a stack built afresh. A counter in the ranking proxy
 * tells whether rows were compared key by key or ordered from ranks. Model testers watch the
 * proxy's signals in many of the tests.
 */
#include <shared/ColumnFilter.h>
#include <shared/FileDebugLog.h>
#include <shared/RankedRowsSource.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Six columns; cell text "r<row>c<column>", header "H<column>". Records the last drop.
class TableModel final : public QStandardItemModel
{
public:
    explicit TableModel(int rows = 4)
        : QStandardItemModel(rows, 6)
    {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 6; ++column)
                setItem(row, column, new QStandardItem(u"r%1c%2"_s.arg(row).arg(column)));
        }
        for (int column = 0; column < 6; ++column)
            setHorizontalHeaderItem(column, new QStandardItem(u"H%1"_s.arg(column)));
    }

    // Inserts nothing and reports success, so a refused drop in a test can come from the proxy
    // alone.
    bool dropMimeData(
        const QMimeData *, Qt::DropAction, int row, int column, const QModelIndex &parent) override
    {
        droppedRow = row;
        droppedColumn = column;
        droppedOnChild = parent.isValid();
        return true;
    }

    // Starts at -2 because -1 is a real value in a drop, meaning no given position. In the same
    // way droppedOnChild starts as true, so that a check for false can't pass without a drop.
    int droppedRow = -2;
    int droppedColumn = -2;
    bool droppedOnChild = true;
};

// Outside the model the index is invalid and the text is empty.
QString cell(const QAbstractItemModel &model, int row, int column)
{
    return model.index(row, column).data().toString();
}

// Rows of a name (column 0) and a number key (column 1), which may turn their order around in
// one new layout.
class KeyTable final : public QAbstractTableModel
{
public:
    // Named n0, n1 ... in the order of their keys, or from the last.
    explicit KeyTable(const QList<int> &keys, bool reversed = false)
    {
        // The name goes with the key and not with the row: keys 3, 1 give n0 with 3 and n1 with 1,
        // and reversing puts n1 on top with its key unchanged.
        for (int i = 0; i < keys.size(); ++i)
            m_rows.append({ u"n%1"_s.arg(i), keys.at(i) });
        if (reversed)
            std::reverse(m_rows.begin(), m_rows.end());
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const auto &[name, key] = m_rows.at(index.row());
        return index.column() == 0 ? QVariant(name) : QVariant(key);
    }
    void reverse()
    {
        // Has to go out while the rows still stand in their old order, because proxies above use
        // it to note which rows their indexes mean.
        Q_EMIT layoutAboutToBeChanged();
        std::reverse(m_rows.begin(), m_rows.end());
        // Taken after the signal, since listeners may make persistent indexes in answer to it; an
        // earlier list would miss those.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        // Builds the new places in step with the old ones. With ten rows, row 2 moves to 9 - 2 =
        // 7, the column stays.
        for (const QModelIndex &index : from)
            to.append(this->index(rowCount() - 1 - index.row(), index.column()));
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged();
    }

private:
    QList<std::pair<QString, int>> m_rows;
};

// Hides the rows of some names, all at once in a new layout.
class NameFilter final : public QSortFilterProxyModel
{
public:
    void hide(const QSet<QString> &names)
    {
        // Replaces the earlier set, so names hidden before come back unless they are in the new
        // one. invalidate() announces a layout change, while invalidateFilter() would report rows
        // removed and inserted, which is not the case under test.
        m_hidden = names;
        invalidate();
    }

protected:
    // Looks at the name in column 0, whichever column is sorted or shown.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        return !m_hidden.contains(
            sourceModel()->index(sourceRow, 0, sourceParent).data().toString());
    }

private:
    QSet<QString> m_hidden;
};

// As the document lists' filters stand under the table: ranks its rows' keys for the proxy above,
// by the column's numbers, or by a score of each name (a search's own order).
class RankedProxy final : public QSortFilterProxyModel, public RankedRowsSource
{
public:
    bool ordersRowsItself() const override { return !m_scores.isEmpty(); }
    bool ranksOwnOrder() const override { return !m_scores.isEmpty(); }
    // While this is set, lessThan calls no row less than another, and the proxy's stable sort
    // leaves the rows as its source has them.
    void setRowsOrderedAbove(bool above) override { m_above = above; }
    // Gives a rank for each row of this proxy, with -1 for a row that has none. The two ways to
    // withhold ranks work without scores only; a search's ranks are complete.
    std::vector<int> rowRanks(int column) override
    {
        if (unranked && m_scores.isEmpty())
            return std::vector<int>(static_cast<size_t>(rowCount()), -1);
        std::vector<int> ranks = rankedRows(column);
        if (m_scores.isEmpty()) {
            for (int row = 0; row < rowCount(); ++row) {
                if (unrankedNames.contains(index(row, 0).data().toString()))
                    ranks[size_t(row)] = -1;
            }
        }
        return ranks;
    }
    // Sorts the row numbers and then numbers them from 0, with equal keys sharing a rank. Keys 3,
    // 1, 2, 1 sort to rows 1, 3, 2, 0 and give the ranks 2, 0, 1, 0.
    std::vector<int> rankedRows(int column) const
    {
        std::vector<int> rows(static_cast<size_t>(rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(),
            [this, column](int left, int right) { return before(column, left, right); });
        std::vector<int> ranks(rows.size(), -1);
        int rank = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            // The rows are sorted, so a row that isn't after its neighbour in the order has the
            // same key and keeps the rank.
            if (i == 0 || before(column, rows[i - 1], rows[i]))
                ++rank;
            ranks[size_t(rows[i])] = rank;
        }
        return ranks;
    }
    bool rowLessThan(int column, int left, int right) override
    {
        // Counts just the comparisons asked for from outside. rankedRows calls before() directly,
        // so making ranks doesn't count.
        ++comparisons;
        return before(column, left, right);
    }
    // Names and their scores: the rows in the order of their scores; none, by the column.
    void setScores(const QHash<QString, int> &scores)
    {
        // Setting scores switches the order from the column's keys to the search's own, and an
        // empty hash switches it back. The new layout lets the proxy above notice.
        m_scores = scores;
        invalidate();
    }

    // No row's key has a rank, as when every row's key has just changed: rows are compared.
    // A search's own order is always ranked.
    bool unranked = false;
    // The rows of these names have no rank, as when their keys have just changed.
    QSet<QString> unrankedNames;
    int comparisons = 0;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        return !m_above && left.data().toInt() < right.data().toInt();
    }

private:
    // A name without a score counts as 0.
    int scoreOf(int row) const { return m_scores.value(index(row, 0).data().toString()); }
    // With scores the column doesn't matter: higher scores come first, and equal ones go by row,
    // so no two rows tie. Without scores, equal keys are before each other in neither direction,
    // which is what makes them share a rank.
    bool before(int column, int left, int right) const
    {
        if (!m_scores.isEmpty())
            return scoreOf(left) > scoreOf(right)
                || (scoreOf(left) == scoreOf(right) && left < right);
        return index(left, column).data().toInt() < index(right, column).data().toInt();
    }

    QHash<QString, int> m_scores;
    bool m_above = false;
};

// Scores by name.
using Scores = QHash<QString, int>;

// A table under the filter, the ranked proxy and the columns ordering from its ranks.
struct RankedList
{
    RankedList(const QList<int> &keys, const QHash<QString, int> &scores, Qt::SortOrder order,
        bool reversed = false)
        : table(keys, reversed)
    {
        filter.setSourceModel(&table);
        ranked.setDynamicSortFilter(true);
        ranked.setSourceModel(&filter);
        ranked.setScores(scores);
        // Set before the source, so the very first order already goes through the ranks.
        columns.setOrdersRowsFromRanks(true);
        columns.setSourceModel(&ranked);
        // Has to come before sort(), whose column is a place among the shown columns. Place 1 is
        // the key here.
        columns.setColumns({ 0, 1 });
        columns.sort(1, order);
    }
    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < columns.rowCount(); ++row)
            shown.append(cell(columns, row, 0));
        return shown;
    }

    // The order of the members matters: each model is declared after its source and so destroyed
    // before it, columns first and the table last.
    KeyTable table;
    NameFilter filter;
    RankedProxy ranked;
    ColumnFilter columns;
};

} // namespace

class TestColumnFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mapsRepeatedAndHiddenColumns();
    void followsSourceRowsAndColumns();
    void followsSourceRowMovesAndResets();
    void settingColumnsResortsByAShownColumn();
    void sortColumnFollowsSourceColumns();
    void persistentIndexesFollowSourceSort();
    void forwardsChangesOfShownColumnsOnly_data();
    void forwardsChangesOfShownColumnsOnly();
    void dropOnChildGoesToTopLevelWithColumnMapped();
    void lettingGoOfTheSourceIsNoFailure();
    void rowsLeavingInANewLayoutKeepTheOrderOfTheRest_data();
    void rowsLeavingInANewLayoutKeepTheOrderOfTheRest();
    void rowsComingBackInANewLayoutGoWhereAFreshOrderPutsThem_data();
    void rowsComingBackInANewLayoutGoWhereAFreshOrderPutsThem();
};

void TestColumnFilter::mapsRepeatedAndHiddenColumns()
{
    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    // Until columns are set the proxy shows none, even with a source.
    QCOMPARE(filter.columnCount(), 0);
    filter.setColumns({ 5, 0, 5 });

    QCOMPARE(filter.columnCount(), 3);
    QCOMPARE(filter.rowCount(), 4);
    QCOMPARE(cell(filter, 1, 0), u"r1c5"_s);
    QCOMPARE(cell(filter, 1, 1), u"r1c0"_s);
    QCOMPARE(cell(filter, 1, 2), u"r1c5"_s);
    // Source column 5 is shown at 0 and 2; mapping from the source picks the first place. The
    // other way, both places lead to column 5.
    QCOMPARE(filter.mapFromSource(source.index(2, 5)), filter.index(2, 0));
    QVERIFY(!filter.mapFromSource(source.index(2, 3)).isValid());
    QCOMPARE(filter.mapToSource(filter.index(2, 2)), source.index(2, 5));
    QVERIFY(!filter.index(4, 0).isValid());
    QVERIFY(!filter.index(0, 3).isValid());

    QCOMPARE(filter.headerData(2, Qt::Horizontal).toString(), u"H5"_s);
    QVERIFY(!filter.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!filter.setHeaderData(3, Qt::Horizontal, u"x"_s));
    // Proxy section 1 is source column 0, so the title has to arrive there.
    QVERIFY(filter.setHeaderData(1, Qt::Horizontal, u"Title"_s));
    QCOMPARE(source.headerData(0, Qt::Horizontal).toString(), u"Title"_s);
}

void TestColumnFilter::followsSourceRowsAndColumns()
{
    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 4, 2, 0 });
    // Checks the proxy's consistency at the model signals that follow and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QList<QStandardItem *> newRow;
    for (int column = 0; column < 6; ++column)
        newRow.append(new QStandardItem(u"new%1"_s.arg(column)));
    source.insertRow(1, newRow);
    QCOMPARE(filter.rowCount(), 5);
    QCOMPARE(cell(filter, 1, 0), u"new4"_s);

    // The rows were r0, new, r1, r2, r3; without the first two, r1 is on top.
    source.removeRows(0, 2);
    QCOMPARE(filter.rowCount(), 3);
    QCOMPARE(cell(filter, 0, 0), u"r1c4"_s);

    QSignalSpy columnsInserted(&filter, &QAbstractItemModel::columnsInserted);
    source.insertColumns(1, 2);
    // Two columns went in at 1, so source columns 4 and 2 became 6 and 4, and column 0 stayed.
    // What the proxy shows is the same, hence no insertion is signalled.
    QCOMPARE(filter.columns(), (QList<int> { 6, 4, 0 }));
    QCOMPARE(cell(filter, 0, 0), u"r1c4"_s);
    QCOMPARE(columnsInserted.count(), 0);

    // Source column 4 (formerly 2) goes away: its proxy column goes with it.
    source.removeColumns(4, 1);
    QCOMPARE(filter.columns(), (QList<int> { 5, 0 }));
    QCOMPARE(cell(filter, 0, 0), u"r1c4"_s);
    QCOMPARE(cell(filter, 0, 1), u"r1c0"_s);

    source.setRowCount(0);
    QCOMPARE(filter.rowCount(), 0);
    source.clear();
    QCOMPARE(filter.rowCount(), 0);
}

void TestColumnFilter::followsSourceRowMovesAndResets()
{
    QStringListModel source({ u"a"_s, u"b"_s, u"c"_s });
    ColumnFilter filter;
    filter.setSourceModel(&source);
    // The list has a single column; showing it twice makes moves and resets pass through a
    // repeated column too.
    filter.setColumns({ 0, 0 });
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The target 3 is counted before the move and means behind the last row, so "a" ends at row 2.
    QVERIFY(source.moveRow(QModelIndex(), 0, QModelIndex(), 3));
    QCOMPARE(cell(filter, 2, 1), u"a"_s);
    // Replacing the list resets the source, unlike the move above.
    source.setStringList({ u"x"_s });
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(cell(filter, 0, 1), u"x"_s);
}

void TestColumnFilter::settingColumnsResortsByAShownColumn()
{
    TableModel source(3);
    source.setItem(0, 3, new QStandardItem(u"b"_s));
    source.setItem(1, 3, new QStandardItem(u"c"_s));
    source.setItem(2, 3, new QStandardItem(u"a"_s));
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 0, 1 });
    // Sorts by proxy column 1, which is source column 1. The next setColumns call takes that
    // column away.
    filter.sort(1, Qt::DescendingOrder);
    QCOMPARE(filter.currentSortColumn(), 1);

    QStringList events;
    connect(&filter, &QAbstractItemModel::layoutChanged, this,
        [&events] { events.append(u"layoutChanged"_s); });
    connect(&filter, &QAbstractItemModel::modelReset, this,
        [&events] { events.append(u"modelReset"_s); });
    filter.setColumns({ 3, 0 });
    // The source's re-sort passes through before the proxy resets.
    QCOMPARE(events, (QStringList { u"layoutChanged"_s, u"modelReset"_s }));
    // Source column 1 is no longer shown, so sorting falls back to proxy column 0, now source
    // column 3, and keeps its direction. Its texts b, c, a therefore stand as c, b, a.
    QCOMPARE(filter.currentSortColumn(), 0);
    QCOMPARE(filter.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(cell(filter, 0, 0), u"c"_s);
    QCOMPARE(cell(filter, 2, 0), u"a"_s);

    // There are two columns, so 7 is out of range: the call is ignored, its direction included.
    filter.sort(7, Qt::AscendingOrder);
    QCOMPARE(filter.sortOrder(), Qt::DescendingOrder);
}

void TestColumnFilter::sortColumnFollowsSourceColumns()
{
    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 4, 2 });
    // Proxy column 1 is source column 2. The checks below follow that source column as it is
    // shifted to 3, then to 1.
    filter.sort(1);

    source.insertColumns(0, 1);
    QCOMPARE(filter.columns(), (QList<int> { 5, 3 }));
    QCOMPARE(filter.currentSortColumn(), 1);
    source.removeColumns(0, 2);
    QCOMPARE(filter.columns(), (QList<int> { 3, 1 }));
    QCOMPARE(filter.currentSortColumn(), 1);
    // Removes the very column that was sorted by; sorting then moves to the first column left.
    source.removeColumns(1, 1);
    QCOMPARE(filter.columns(), (QList<int> { 2 }));
    QCOMPARE(filter.currentSortColumn(), 0);
}

void TestColumnFilter::persistentIndexesFollowSourceSort()
{
    TableModel source(3);
    source.setItem(0, 5, new QStandardItem(u"b"_s));
    source.setItem(1, 5, new QStandardItem(u"c"_s));
    source.setItem(2, 5, new QStandardItem(u"a"_s));
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 5, 0, 5 });
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(cell(filter, 0, 0), u"a"_s); // setting the columns sorted the source by column 5
    // Row 2 holds "c" after the ascending sort, and column 2 is the second showing of source
    // column 5.
    QPersistentModelIndex current(filter.index(2, 2));
    // The top row comes from source row 2, the one with "a".
    QPersistentModelIndex title(filter.index(0, 1));

    filter.sort(0, Qt::DescendingOrder);
    QCOMPARE(cell(filter, 0, 0), u"c"_s);
    QCOMPARE(current.row(), 0);
    // The index must keep its own place 2 and not slip to 0, where the same source column is shown
    // first.
    QCOMPARE(current.column(), 2);
    QCOMPARE(current.data().toString(), u"c"_s);
    QCOMPARE(title.row(), 2);
    QCOMPARE(title.data().toString(), u"r2c0"_s);
}

void TestColumnFilter::forwardsChangesOfShownColumnsOnly_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("expected"); // first and last proxy column, or nothing

    // Of the source sections 1 to 3 only 2 is shown, at proxy column 2.
    QTest::newRow("header: one of three sections shown")
        << Qt::Horizontal << 1 << 3 << QList<int> { 2, 2 };
    // Expects the first place alone, as the test reads just the first header signal. Changed data
    // of the same column is expected as one range instead, from place 0 to 3 with the columns
    // between.
    QTest::newRow("header: repeated column") << Qt::Horizontal << 5 << 5 << QList<int> { 0, 0 };
    QTest::newRow("header: nothing shown") << Qt::Horizontal << 3 << 4 << QList<int> {};
    // Row headers aren't mapped, so the numbers come through as they are.
    QTest::newRow("header: vertical passes unchanged")
        << Qt::Vertical << 1 << 2 << QList<int> { 1, 2 };
    QTest::newRow("data: one shown column") << Qt::Orientation(0) << 2 << 2 << QList<int> { 2, 2 };
    QTest::newRow("data: repeated column") << Qt::Orientation(0) << 5 << 5 << QList<int> { 0, 3 };
    QTest::newRow("data: hidden column") << Qt::Orientation(0) << 3 << 4 << QList<int> {};
}

// Columns (5, 0, 2, 5); orientation 0 stands for a data change over the source columns.
void TestColumnFilter::forwardsChangesOfShownColumnsOnly()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, expected);

    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 5, 0, 2, 5 });
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy headers(&filter, &QAbstractItemModel::headerDataChanged);
    QSignalSpy data(&filter, &QAbstractItemModel::dataChanged);

    QList<int> emitted;
    if (orientation == Qt::Orientation(0)) {
        // Sent by hand, with no change to the data, so that the range is exactly the row's own.
        Q_EMIT source.dataChanged(source.index(1, first), source.index(2, last));
        QCOMPARE(headers.count(), 0);
        // Without a signal the list stays empty, which is what the rows for hidden columns expect.
        if (!data.isEmpty()) {
            const auto from = data.first().at(0).value<QModelIndex>();
            const auto to = data.first().at(1).value<QModelIndex>();
            QCOMPARE(from.row(), 1);
            QCOMPARE(to.row(), 2);
            emitted = { from.column(), to.column() };
        }
    } else {
        Q_EMIT source.headerDataChanged(orientation, first, last);
        QCOMPARE(data.count(), 0);
        if (!headers.isEmpty()) {
            QCOMPARE(headers.first().at(0).value<Qt::Orientation>(), orientation);
            emitted = { headers.first().at(1).toInt(), headers.first().at(2).toInt() };
        }
    }
    QCOMPARE(emitted, expected);
}

void TestColumnFilter::dropOnChildGoesToTopLevelWithColumnMapped()
{
    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 5, 0, 2 });
    QMimeData data;

    // The drop lands on a child of row 3 at row 1, column 2. The source has to get the same row,
    // the mapped column and no parent.
    QVERIFY(filter.dropMimeData(&data, Qt::CopyAction, 1, 2, filter.index(3, 0)));
    QCOMPARE(source.droppedRow, 1);
    QCOMPARE(source.droppedColumn, 2);
    QVERIFY(!source.droppedOnChild);

    // A column of -1 means no column and has to pass unmapped.
    QVERIFY(filter.dropMimeData(&data, Qt::CopyAction, -1, -1, filter.index(0, 1)));
    QCOMPARE(source.droppedColumn, -1);
    // Column 3 is one past the last. The source accepts whatever reaches it, so the refusal is the
    // proxy's.
    QVERIFY(!filter.dropMimeData(&data, Qt::CopyAction, -1, 3, QModelIndex()));
}

// A view drops its model on teardown, before the model is deleted.
void TestColumnFilter::lettingGoOfTheSourceIsNoFailure()
{
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    // Sends the log to a file of this test, which is searched for failed assertions at the end.
    log->setLogFilePath(logDir.filePath(u"log"_s));

    TableModel source;
    ColumnFilter filter;
    filter.setSourceModel(&source);
    filter.setColumns({ 5, 0 });
    QAbstractItemModelTester tester(
        &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
    QSignalSpy data(&filter, &QAbstractItemModel::dataChanged);

    // Has to come across as one reset that leaves the proxy empty, with no rows or columns
    // remembered.
    filter.setSourceModel(nullptr);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(filter.sourceModel(), nullptr);
    QCOMPARE(filter.rowCount(), 0);
    QCOMPARE(filter.columnCount(), 0);
    QVERIFY(!filter.index(0, 0).isValid());
    // The old source is still alive and signals, but nothing may come through once the proxy has
    // let go of it.
    Q_EMIT source.dataChanged(source.index(0, 0), source.index(1, 5));
    QCOMPARE(data.count(), 0);

    filter.setSourceModel(&source);
    filter.setColumns({ 2 });
    QCOMPARE(cell(filter, 3, 0), u"r3c2"_s);

    // Asked for while the log still points at the temporary file, since the next line turns it
    // elsewhere.
    const QString logPath = log->logFilePathWithSuffix();
    log->setLogFilePath(u"stderr"_s);
    QFile written(logPath);
    // A file that can't be opened gives an empty text, which passes: nothing was logged.
    const QString text
        = written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    QVERIFY2(!text.contains(u"ASSERT"_s), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestColumnFilter)
#include "tst_ColumnFilter.moc"

void TestColumnFilter::rowsLeavingInANewLayoutKeepTheOrderOfTheRest_data()
{
    QTest::addColumn<QSet<QString>>("hiddenBefore");
    QTest::addColumn<QSet<QString>>("hidden");
    // Scores of the names, as a search's own order; empty orders by the keys.
    QTest::addColumn<Scores>("scores");
    QTest::addColumn<Qt::SortOrder>("order");
    // What happens besides: "reversed" turns the table's own rows around in the new layout,
    // "two steps" takes half the rows out first, "rescored" gives the search new scores.
    QTest::addColumn<QString>("besides");
    // The rows left are compared key by key to be ordered afresh, rather than kept in their
    // order.
    QTest::addColumn<bool>("compared");

    const QSet<QString> some { u"n1"_s, u"n4"_s, u"n5"_s, u"n9"_s };
    const QSet<QString> all { u"n0"_s, u"n1"_s, u"n2"_s, u"n3"_s, u"n4"_s, u"n5"_s, u"n6"_s,
        u"n7"_s, u"n8"_s, u"n9"_s };
    // Multiplying by 7 modulo 10 gives ten different scores out of step with the names: n0 has 0,
    // n1 has 7, n2 has 4. The highest is 9, for n7, which therefore comes first.
    Scores scores;
    for (int i = 0; i < 10; ++i)
        scores.insert(u"n%1"_s.arg(i), (i * 7) % 10);
    QTest::newRow("by key, some leave")
        << QSet<QString>() << some << Scores() << Qt::AscendingOrder << QString() << false;
    QTest::newRow("by key descending, some leave")
        << QSet<QString>() << some << Scores() << Qt::DescendingOrder << QString() << false;
    QTest::newRow("by key, some leave in two new layouts")
        << QSet<QString>() << some << Scores() << Qt::AscendingOrder << u"two steps"_s << false;
    QTest::newRow("by key, all leave")
        << QSet<QString>() << all << Scores() << Qt::AscendingOrder << QString() << false;
    // Names n0 and n3 come back as others leave. Their place can't be taken from the order of the
    // rows that stayed, so keys have to be compared.
    QTest::newRow("by key, some leave and others come back")
        << QSet<QString> { u"n0"_s, u"n3"_s } << some << Scores() << Qt::AscendingOrder << QString()
        << true;
    // No row leaves, but rows with equal keys have to change places, so the old order can't be
    // kept.
    QTest::newRow("by key, the table turned around")
        << QSet<QString>() << QSet<QString>() << Scores() << Qt::AscendingOrder << u"reversed"_s
        << true;
    QTest::newRow("search, some leave")
        << QSet<QString>() << some << scores << Qt::AscendingOrder << QString() << false;
    // New scores change the order itself, yet no comparison is needed because a search's ranks are
    // complete.
    QTest::newRow("search, some leave with new scores")
        << QSet<QString>() << some << scores << Qt::AscendingOrder << u"rescored"_s << false;
}

// Rows that leave in a new layout of the source (documents put into the Trash leaving All
// Documents) leave the rest as a fresh order of the rows left has them, ties too; the selected
// row stays on its row.
void TestColumnFilter::rowsLeavingInANewLayoutKeepTheOrderOfTheRest()
{
    QFETCH(QSet<QString>, hiddenBefore);
    QFETCH(QSet<QString>, hidden);
    QFETCH(Scores, scores);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, besides);
    QFETCH(bool, compared);
    // Several keys tie. Ascending, the names stand as n7, n1 n3 n6, n2 n5 n9, n0 n4 n8; without
    // n1, n4, n5 and n9 this leaves n7, n3, n6, n2, n0, n8.
    const QList<int> keys { 3, 1, 2, 1, 3, 2, 1, 0, 3, 2 };
    RankedList list(keys, scores, order);
    list.filter.hide(hiddenBefore);
    QAbstractItemModelTester tester(
        &list.columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QPersistentModelIndex selected;
    // Picks the first shown row that will stay. When all leave there is none: the index stays
    // invalid and the checks on it at the end are skipped.
    for (int row = 0; row < list.columns.rowCount() && !selected.isValid(); ++row) {
        if (!hidden.contains(cell(list.columns, row, 0)))
            selected = list.columns.index(row, 1);
    }
    const QString selectedName
        = selected.isValid() ? cell(list.columns, selected.row(), 0) : QString();
    // The keys of every row changed just before, their ranks not made again yet.
    list.ranked.unranked = true;
    // Building the list may have compared rows already; from here the count covers the change
    // alone.
    list.ranked.comparisons = 0;

    if (besides == u"reversed") {
        // The filter passes the table's new layout on as its own.
        list.table.reverse();
    } else if (besides == u"two steps") {
        // The rows kept the first time are found again from what that left.
        QSet<QString> first;
        for (const QString &name : std::as_const(hidden)) {
            // Takes names until half are in: 2 of 4. Which ones depends on the hash order, and the
            // result must not.
            if (first.size() * 2 < hidden.size())
                first.insert(name);
        }
        list.filter.hide(first);
        // The second set contains the first, so no row comes back in between.
        list.filter.hide(hidden);
    } else if (besides == u"rescored") {
        Scores rescored = scores;
        // Turns the scores' order around: n7 goes from 9 to 1 and n0 from 0 to 10.
        for (auto score = rescored.begin(); score != rescored.end(); ++score)
            score.value() = 10 - score.value();
        // The search's rows and their scores change in one new layout.
        list.filter.hide(hidden);
        list.ranked.setScores(rescored);
        // The fresh list below has to be built from the new scores as well.
        scores = rescored;
    } else {
        list.filter.hide(hidden);
    }

    // Has its ranks from the start, so it gives the expected order without the path under test.
    // Its rows are reversed likewise, because ties follow the order of the table.
    RankedList fresh(keys, scores, order, besides == u"reversed");
    fresh.filter.hide(hidden);
    QCOMPARE(list.names(), fresh.names());
    list.ranked.unranked = false;
    // Reads the counter of the changed list, not of the fresh one. The names alone wouldn't show
    // whether the order was kept or made again.
    QCOMPARE(list.ranked.comparisons > 0, compared);
    if (!selectedName.isEmpty()) {
        QVERIFY(selected.isValid());
        QCOMPARE(cell(list.columns, selected.row(), 0), selectedName);
        QCOMPARE(selected.column(), 1);
    }
}

void TestColumnFilter::rowsComingBackInANewLayoutGoWhereAFreshOrderPutsThem_data()
{
    QTest::addColumn<QSet<QString>>("hiddenBefore");
    QTest::addColumn<QSet<QString>>("unranked");
    QTest::addColumn<Qt::SortOrder>("order");

    const QSet<QString> some { u"n1"_s, u"n4"_s, u"n5"_s, u"n9"_s };
    // Of the four rows coming back, n1 and n4 have no rank while n5 and n9 do, so both kinds have
    // to be placed in one go.
    QTest::newRow("the rows coming back unranked")
        << some << QSet<QString> { u"n1"_s, u"n4"_s } << Qt::AscendingOrder;
    QTest::newRow("the rows coming back unranked, descending")
        << some << QSet<QString> { u"n1"_s, u"n4"_s } << Qt::DescendingOrder;
    // Here the rows without a rank were shown all along, and ranked rows have to find their place
    // among them.
    QTest::newRow("rows staying unranked")
        << some << QSet<QString> { u"n3"_s, u"n8"_s } << Qt::AscendingOrder;
    QTest::newRow("rows staying unranked, descending")
        << some << QSet<QString> { u"n3"_s, u"n8"_s } << Qt::DescendingOrder;
    QTest::newRow("every row ranked") << some << QSet<QString>() << Qt::AscendingOrder;
}

// Rows that come back in a new layout of the source (documents taken out of the Trash, back in
// All Documents) while some rows' keys have no rank (their keys just changed): the rows stand
// as a fresh order of all rows has them, ties in the source's order; the selected row and the
// current one stay on their rows.
void TestColumnFilter::rowsComingBackInANewLayoutGoWhereAFreshOrderPutsThem()
{
    QFETCH(QSet<QString>, hiddenBefore);
    QFETCH(QSet<QString>, unranked);
    QFETCH(Qt::SortOrder, order);
    // Keys tie in threes.
    const QList<int> keys { 3, 1, 2, 1, 3, 2, 1, 0, 3, 2 };
    RankedList list(keys, Scores(), order);
    list.filter.hide(hiddenBefore);
    QAbstractItemModelTester tester(
        &list.columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&list.columns);
    // Ascending, the shown names are n7, n3, n6, n2, n0, n8, so row 2 is n6 and row 4 is n0. With
    // all rows back these have to be found at rows 3 and 7.
    const QModelIndex picked = list.columns.index(2, 1);
    const QString pickedName = cell(list.columns, 2, 0);
    const QString currentName = cell(list.columns, 4, 0);
    selection.select(picked, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection, so the two are followed on
    // different rows.
    selection.setCurrentIndex(list.columns.index(4, 0), QItemSelectionModel::NoUpdate);
    // Set after the first order was made, so that just the coming change meets rows without a
    // rank.
    list.ranked.unrankedNames = unranked;

    // An empty set brings the hidden rows back, all in one new layout.
    list.filter.hide({});

    RankedList fresh(keys, Scores(), order);
    QCOMPARE(list.names(), fresh.names());
    // Exactly one index: the rows put in around it must not be drawn into the selection.
    QCOMPARE(selection.selectedIndexes().size(), 1);
    QCOMPARE(cell(list.columns, selection.selectedIndexes().constFirst().row(), 0), pickedName);
    QCOMPARE(selection.selectedIndexes().constFirst().column(), 1);
    QCOMPARE(cell(list.columns, selection.currentIndex().row(), 0), currentName);
}
