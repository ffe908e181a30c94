/*
 * Checks the small formatter CrashSafe::printf, which knows %d and %s and hands its output to a
 * writer one character at a time.
 */
#include <shared/CrashSafe.h>

#include <QByteArray>
#include <QTest>

#include <climits>

namespace {
// The formatter accepts this local type because it asks nothing of a writer but write(char).
struct BufferWriter
{
    QByteArray bytes;
    void write(char c) { bytes.append(c); }
};
} // namespace

class TestCrashSafe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printf_data();
    void printf();
};

void TestCrashSafe::printf_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("number"); // every format uses it first, if at all
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // %d becomes -12 and %s becomes x, while the unknown %q is copied unchanged and uses up no
    // argument.
    QTest::newRow("number, text and unknown directive")
        << QByteArray("a%db%sc%q") << -12 << QByteArray("x") << QByteArray("a-12bxc%q");
    QTest::newRow("zero") << QByteArray("%d") << 0 << QByteArray() << QByteArray("0");
    // The negative of INT_MIN does not fit into an int, so negating first and then printing digits
    // would fail here.
    QTest::newRow("lowest int") << QByteArray("%d") << INT_MIN << QByteArray()
                                << QByteArray("-2147483648");
    QTest::newRow("highest int") << QByteArray("%d") << INT_MAX << QByteArray()
                                 << QByteArray("2147483647");
    // Unlike in the standard printf, "%%" is no escape for one percent sign.
    QTest::newRow("double percent stays")
        << QByteArray("100%%") << 0 << QByteArray() << QByteArray("100%%");
    // The formatter must not step past the terminating null when it looks for the letter after the
    // percent sign.
    QTest::newRow("percent at the end")
        << QByteArray("%d%") << 5 << QByteArray() << QByteArray("5%");
    QTest::newRow("empty text") << QByteArray("[%d|%s]") << 1 << QByteArray("")
                                << QByteArray("[1|]");
}

void TestCrashSafe::printf()
{
    QFETCH(QByteArray, format);
    QFETCH(int, number);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    BufferWriter writer;
    // Both arguments are passed for every row; a format without %d or %s leaves them unused.
    CrashSafe::printf(&writer, format.constData(), number, text.constData());
    QCOMPARE(writer.bytes, expected);
}

QTEST_GUILESS_MAIN(TestCrashSafe)
#include "tst_CrashSafe.moc"
