/*
 * Pins the colours that ContrastingColors derives from a text key, takes from its fixed palette or
 * spreads around the hue circle. The functions are static and keep no state the tests would have
 * to set up.
 */
#include <shared/ContrastingColors.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestContrastingColors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colorForKey_data();
    void colorForKey();
    void pastelColorsCycleAfterTheFirst();
    void colorsSpreadTheHue();
};

// The expected colours are literals: a key must keep its colour from one run to the next.
void TestContrastingColors::colorForKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("color");
    // A null key is valid input and gets a palette colour like any other.
    QTest::newRow("empty") << QString() << u"#f9e975"_s;
    QTest::newRow("annotation id") << u"6b8f3c1e-2a44-4f0e-9d5b-0c7e1f2a3b4d"_s << u"#f6b760"_s;
    QTest::newRow("word") << u"highlight"_s << u"#9182ec"_s;
    QTest::newRow("non-latin") << u"注释"_s << u"#f97c72"_s;
    // Shows that the end of the palette can be reached by a key.
    QTest::newRow("last palette entry") << u"b"_s << u"#c6c6c6"_s;
}

void TestContrastingColors::colorForKey()
{
    QFETCH(QString, key);
    QFETCH(QString, color);
    QCOMPARE(ContrastingColors::colorForKey(key).name(), color);
}

void TestContrastingColors::pastelColorsCycleAfterTheFirst()
{
    const QVector<QColor> palette = ContrastingColors::defaultColors();
    QCOMPARE(palette.size(), 8);
    const QList<QColor> colors = ContrastingColors::pastelColors(9);
    // The ninth colour is palette[1], not palette[0]: the first entry is used once and the cycle
    // then runs over the other seven.
    QCOMPARE(colors,
        (QList<QColor> { palette[0], palette[1], palette[2], palette[3], palette[4], palette[5],
            palette[6], palette[7], palette[1] }));
    QVERIFY(ContrastingColors::pastelColors(0).isEmpty());
    QVERIFY(ContrastingColors::pastelColors(-1).isEmpty());
}

void TestContrastingColors::colorsSpreadTheHue()
{
    // Three colours lie 360 / 3 = 120 degrees apart, starting at the hue given: 10, 130, 250.
    // Saturation is kept, but the value rises from 100 to 255.
    const QList<QColor> colors = ContrastingColors::colors(3, QColor::fromHsv(10, 200, 100));
    QCOMPARE(colors.size(), 3);
    QCOMPARE(colors.at(0).hsvHue(), 10);
    QCOMPARE(colors.at(1).hsvHue(), 130);
    QCOMPARE(colors.at(2).hsvHue(), 250);
    QCOMPARE(colors.at(1).hsvSaturation(), 200);
    QCOMPARE(colors.at(1).value(), 255);
    // QColor's comparison includes the spec, so a result left in HSV would differ from an equal
    // RGB colour.
    QCOMPARE(colors.at(1).spec(), QColor::Rgb);
    QVERIFY(ContrastingColors::colors(0, Qt::red).isEmpty());
}

QTEST_GUILESS_MAIN(TestContrastingColors)
#include "tst_ContrastingColors.moc"
