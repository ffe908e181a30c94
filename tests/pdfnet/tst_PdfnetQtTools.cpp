/*
 * Checks two helpers: rounding to the nearest whole number with halves going up, from a table of
 * rows, and writing a time as a PDF date in UTC.
 */
#include <pdfnet/PdfnetQtTools.h>

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestPdfnetQtTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundHalfUp_data();
    void roundHalfUp();
    void pdfDateIsUtc();
};

void TestPdfnetQtTools::roundHalfUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("-2.5 goes up, unlike qRound") << -2.5 << -2;
    QTest::newRow("-2.6") << -2.6 << -3;
    QTest::newRow("0.49") << 0.49 << 0;
}

void TestPdfnetQtTools::roundHalfUp()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(PdfnetQtTools::roundHalfUp(value), rounded);
}

void TestPdfnetQtTools::pdfDateIsUtc()
{
    // Two hours east of UTC, so 07:08:09 has to come out as 05:08:09 on the same day.
    const QDateTime time(QDate(2013, 3, 5), QTime(7, 8, 9), QTimeZone(2 * 3600));
    QCOMPARE(PdfnetQtTools::pdfDate(time), u"D:20130305050809Z00'00"_s);
}

QTEST_GUILESS_MAIN(TestPdfnetQtTools)
#include "tst_PdfnetQtTools.moc"
