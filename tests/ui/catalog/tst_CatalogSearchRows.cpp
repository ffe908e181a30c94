#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/catalog/SpecialActionRowDelegate.h>

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCatalogSearchRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theDelegateTakesOneRowAndGivesItBack();
    void instructionsComeFromTheResources();
};

void TestCatalogSearchRows::theDelegateTakesOneRowAndGivesItBack()
{
    QStandardItemModel model(4, 3);
    QTableView table;
    table.setModel(&model);
    SpecialActionRowDelegate delegate;
    QCOMPARE(delegate.row(), -1);
    QCOMPARE(delegate.column(), 2);

    delegate.setOnRow(&table, 3);
    QCOMPARE(table.itemDelegateForRow(3), &delegate);
    QVERIFY(table.itemDelegateForRow(2) != &delegate);
    delegate.showThrobber();
    QVERIFY(delegate.isThrobberShown());
    delegate.onThrobberAnimation();

    delegate.clearFromCurrentRow();
    QCOMPARE(table.itemDelegateForRow(3), table.itemDelegate());
    QCOMPARE(delegate.row(), 0);
    // Without a view the animation's steps repaint nothing, and nothing breaks.
    delegate.onThrobberAnimation();
    delegate.hideThrobber();
    QVERIFY(!delegate.isThrobberShown());

    delegate.setText(u"No results found for \"x\""_s);
    QCOMPARE(delegate.text().text(), u"No results found for \"x\""_s);
}

void TestCatalogSearchRows::instructionsComeFromTheResources()
{
    CatalogSearchInstructions instructions;
    QCOMPARE(instructions.objectName(), u"CatalogSearchInstructions"_s);
    QVERIFY(instructions.form().textLabel->text().contains(
        u"Search Quillery's catalog of academic literature"_s));
    QVERIFY(instructions.form().textLabel->text().contains(u"search modifiers"_s));
    QVERIFY(!instructions.form().textLabel->text().contains(u"PLACEHOLDER"_s));
    QVERIFY(!instructions.form().imageLabel->pixmap().isNull());
    QVERIFY(instructions.form().textLabel->openExternalLinks());
}

QTEST_MAIN(TestCatalogSearchRows)
#include "tst_CatalogSearchRows.moc"
