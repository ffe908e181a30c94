/*
 * Table-driven checks of two text clean-ups for export: dashes in page ranges and unbalanced
 * braces in BibTeX values. Each _data() slot supplies rows of input and expected output, and the
 * slot of the same name runs once per row.
 */
#include <shared/ExportUtilities.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestExportUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanPageRange_data();
    void cleanPageRange();
    void balanceBibtexBraces_data();
    void balanceBibtexBraces();
};

void TestExportUtilities::cleanPageRange_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en dash") << u"12\u201315"_s << u"12-15"_s;
    // U+2010 to U+2015 are replaced one for one, so six dashes give six hyphens and runs are not
    // merged. The minus sign U+2212 in the next row is not among them.
    QTest::newRow("every dash of the range")
        << u"\u2010\u2011\u2012\u2013\u2014\u2015"_s << u"------"_s;
    QTest::newRow("minus sign kept") << u"12\u221215"_s << u"12\u221215"_s;
    QTest::newRow("plain hyphen") << u"e1-e9"_s << u"e1-e9"_s;
}

void TestExportUtilities::cleanPageRange()
{
    QFETCH(QString, pages);
    QFETCH(QString, expected);
    QCOMPARE(ExportUtilities::cleanPageRange(pages), expected);
}

void TestExportUtilities::balanceBibtexBraces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("balanced") << u"{DNA} of {E. coli}"_s << u"{DNA} of {E. coli}"_s;
    // The closing brace gets a partner in front and the opening one a partner at the end.
    QTest::newRow("closing then opening") << u"}{"_s << u"{}{}"_s;
    QTest::newRow("two unclosed") << u"{a {b"_s << u"{a {b}}"_s;
    // Two closing braces lack a partner, so two opening ones go to the front.
    QTest::newRow("unmatched closing") << u"a} b}"_s << u"{{a} b}"_s;
    // A backslash does not exempt a brace from the count.
    QTest::newRow("escaped brace counts") << u"\\{x"_s << u"\\{x}"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestExportUtilities::balanceBibtexBraces()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExportUtilities::balanceBibtexBraces(text), expected);
}

QTEST_GUILESS_MAIN(TestExportUtilities)
#include "tst_ExportUtilities.moc"
