/*
 * Checks the text QuilleryLocale makes of a byte count and a number of decimals, with rows on both
 * sides of the limits at 1024 and 1048576 bytes.
 */
#include <shared/QuilleryLocale.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestQuilleryLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void byteSizeTexts_data();
    void byteSizeTexts();
};

void TestQuilleryLocale::byteSizeTexts_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << 1 << u"0 bytes"_s;
    QTest::newRow("last byte count") << quint64(1023) << 1 << u"1023 bytes"_s;
    QTest::newRow("first kilobyte") << quint64(1024) << 1 << u"1.0 KB"_s;
    QTest::newRow("kilobytes rounded") << quint64(1536) << 2 << u"1.50 KB"_s;
    // The unit is chosen from the byte count before rounding: 1048575 / 1024 is about 1023.999,
    // shown as 1024 without decimals.
    QTest::newRow("last kilobyte count may show 1024") << quint64(1048575) << 0 << u"1024 KB"_s;
    QTest::newRow("first megabyte") << quint64(1048576) << 2 << u"1.00 MB"_s;
    // Starting with a quint64 keeps the whole product in 64 bits; 5368709120 would overflow an
    // int.
    QTest::newRow("gigabytes stay in MB") << quint64(5) * 1024 * 1024 * 1024 << 0 << u"5120 MB"_s;
}

void TestQuilleryLocale::byteSizeTexts()
{
    QFETCH(quint64, bytes);
    QFETCH(int, precision);
    QFETCH(QString, text);
    QCOMPARE(QuilleryLocale().formatByteSize(bytes, precision), text);
}

QTEST_GUILESS_MAIN(TestQuilleryLocale)
#include "tst_QuilleryLocale.moc"
