/*
 * Checks how a list of row numbers is folded into ranges whose two ends both belong to the range,
 * and which row and column numbers count as valid for a model.
 */
#include <shared/ModelUtils.h>

#include <QStandardItemModel>
#include <QTest>

using Ranges = QList<ModelUtils::RowRange>;

class TestModelUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contiguousRows_data();
    void contiguousRows();
    void validRowsAndColumns();
};

void TestModelUtils::contiguousRows_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<Ranges>("ranges");

    QTest::newRow("empty") << QList<int> {} << Ranges {};
    QTest::newRow("single row") << QList<int> { 4 } << Ranges { { 4, 4 } };
    // 1, 2, 3 follow one another and give { 1, 3 }. The gap before 7 starts a new range, and 10
    // stands alone, so both its ends are 10.
    QTest::newRow("ascending runs")
        << QList<int> { 1, 2, 3, 7, 8, 10 } << Ranges { { 1, 3 }, { 7, 8 }, { 10, 10 } };
    QTest::newRow("rows out of order are sorted first")
        << QList<int> { 5, 3 } << Ranges { { 3, 3 }, { 5, 5 } };
    QTest::newRow("unordered run") << QList<int> { 3, 1, 2 } << Ranges { { 1, 3 } };
    // A repeat neither ends a range nor lengthens it: 2, 2, 3 gives { 2, 3 }.
    QTest::newRow("repeated rows") << QList<int> { 2, 2, 3, 6, 6 } << Ranges { { 2, 3 }, { 6, 6 } };
}

void TestModelUtils::contiguousRows()
{
    QFETCH(QList<int>, rows);
    QFETCH(Ranges, ranges);
    const Ranges actual = ModelUtils::contiguousRows(rows);
    // Compared first because a failed QCOMPARE leaves the function, which keeps at(i) below within
    // bounds.
    QCOMPARE(actual.size(), ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        QCOMPARE(actual.at(i).first, ranges.at(i).first);
        QCOMPARE(actual.at(i).last, ranges.at(i).last);
    }
}

void TestModelUtils::validRowsAndColumns()
{
    // With two rows and three columns, row 1 and column 2 are the last valid ones.
    QStandardItemModel model(2, 3);
    QVERIFY(ModelUtils::isColumnValid(&model, 0));
    QVERIFY(ModelUtils::isColumnValid(&model, 2));
    QVERIFY(!ModelUtils::isColumnValid(&model, 3));
    QVERIFY(!ModelUtils::isColumnValid(&model, -1));
    QVERIFY(ModelUtils::isRowValid(&model, 1));
    QVERIFY(!ModelUtils::isRowValid(&model, 2));
    QVERIFY(!ModelUtils::isRowValid(&model, -1));
    QVERIFY(!ModelUtils::isRowValid(nullptr, 0));
}

QTEST_GUILESS_MAIN(TestModelUtils)
#include "tst_ModelUtils.moc"
