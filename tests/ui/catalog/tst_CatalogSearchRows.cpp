/*
 * Exercises a row delegate on a bare table, with no search behind it, and the instructions widget
 * on its own. The delegate is put on a row and taken off again, its throbber stepped both with and
 * without a view. A data-driven test then paints it into an SVG recording and reads the drawn
 * words back, so no pixels are compared.
 */
#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/catalog/SpecialActionRowDelegate.h>

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QSvgGenerator>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCatalogSearchRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theDelegateTakesOneRowAndGivesItBack();
    void aMessageWiderThanItsCellEndsInAnEllipsis_data();
    void aMessageWiderThanItsCellEndsInAnEllipsis();
    void instructionsComeFromTheResources();
};

void TestCatalogSearchRows::theDelegateTakesOneRowAndGivesItBack()
{
    // The delegate works in column 2, so the model needs at least three columns.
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
    // After clearing, row() is 0 and not the -1 of a delegate that was never set on a row.
    QCOMPARE(delegate.row(), 0);
    // Without a view the animation's steps repaint nothing, and nothing breaks.
    delegate.onThrobberAnimation();
    delegate.hideThrobber();
    QVERIFY(!delegate.isThrobberShown());

    delegate.setText(u"No results found for \"x\""_s);
    QCOMPARE(delegate.text().text(), u"No results found for \"x\""_s);
}

void TestCatalogSearchRows::aMessageWiderThanItsCellEndsInAnEllipsis_data()
{
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow cell") << 220 << true;
    QTest::newRow("wide cell") << 2000 << false;
}

// What the row paints, read from the text an SVG recording of it holds.
void TestCatalogSearchRows::aMessageWiderThanItsCellEndsInAnEllipsis()
{
    QFETCH(int, cellWidth);
    QFETCH(bool, cut);
    const QString message = u"The search for \"meltwater pulses beneath outlet glaciers\" could "
                            "not be completed"_s;
    QStandardItemModel model(1, 3);
    QTableView table;
    table.setModel(&model);
    SpecialActionRowDelegate delegate;
    delegate.setText(u"<span>%1</span>"_s.arg(message.toHtmlEscaped()));

    QBuffer recording;
    QSvgGenerator generator;
    generator.setOutputDevice(&recording);
    generator.setSize(QSize(cellWidth + 200, 40));
    QPainter painter(&generator);
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.rect = QRect(0, 0, cellWidth, 30);
    // Replaces the table's font with the painter's own, so that text measured through the option
    // and text drawn by the painter agree in width.
    option.font = painter.font();
    delegate.paint(&painter, option, model.index(0, delegate.column()));
    // The generator writes its document to the buffer when painting ends, so this must come before
    // the recording is read.
    painter.end();

    QString painted;
    // One line of text may be recorded as several text elements; their contents are joined in the
    // order painted.
    const QRegularExpression text(u"<text[^>]*>([^<]*)</text>"_s);
    for (const QRegularExpressionMatch &match :
        text.globalMatch(QString::fromUtf8(recording.data())))
        painted += match.captured(1);
    // Quotes are the only characters in the message that SVG escapes, so no other entity needs
    // undoing.
    painted.replace(u"&quot;"_s, u"\""_s);
    QVERIFY(!painted.isEmpty());
    if (cut) {
        QVERIFY2(painted.endsWith(QChar(0x2026)), qPrintable(painted));
        // Without its ellipsis the painted text must be the message's own beginning, so only the
        // end may be cut.
        QVERIFY(message.startsWith(painted.chopped(1)));
    } else {
        QCOMPARE(painted, message);
    }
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
