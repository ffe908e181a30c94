/*
 * Checks the exact text CsvWriter produces: where line feeds go, which fields get quotes and how
 * values are escaped. Setters and add methods can be chained, and output() returns what has been
 * written so far. The quoting depends on the separator and, for hashes and empty values, on
 * whether the field is the first of its row.
 */
#include <shared/CsvWriter.h>

#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;

class TestCsvWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAreSeparatedByOneLineFeed();
    void fieldQuoting_data();
    void fieldQuoting();
    void firstFieldQuoting_data();
    void firstFieldQuoting();
    void variantFieldWritesItsText();
};

void TestCsvWriter::rowsAreSeparatedByOneLineFeed()
{
    CsvWriter writer;
    writer.addRow(); // before any field: no empty line
    writer.addFields({ u"a"_s, u"b"_s });
    // addRow() takes effect only when another field follows. Repeating it therefore adds no empty
    // line, and the call at the end leaves no trailing line feed.
    writer.addRow().addRow();
    writer.addField(u"c"_s);
    writer.addRow();
    QCOMPARE(writer.output(), u"a,b\nc"_s);
}

void TestCsvWriter::fieldQuoting_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QChar(u',') << u"plain"_s << u"x,plain"_s;
    QTest::newRow("comma") << QChar(u',') << u"a,b"_s << u"x,\"a,b\""_s;
    // The inner quotes are doubled and the field is wrapped in another pair, so the text ends in
    // three quotes.
    QTest::newRow("quote doubled") << QChar(u',') << u"say \"hi\""_s << u"x,\"say \"\"hi\"\"\""_s;
    QTest::newRow("line feed") << QChar(u',') << u"a\nb"_s << u"x,\"a\nb\""_s;
    QTest::newRow("carriage return") << QChar(u',') << u"a\rb"_s << u"x,\"a\rb\""_s;
    // CsvReader stops at a null character, so keeping it would cut off everything behind it.
    QTest::newRow("nul left out") << QChar(u',') << u"a"_s + QChar(0) + u"b"_s << u"x,ab"_s;
    QTest::newRow("hash after the first field bare") << QChar(u',') << u"#b"_s << u"x,#b"_s;
    QTest::newRow("empty after the first field bare") << QChar(u',') << QString() << u"x,"_s;
    // Only the current separator forces quotes; the comma is plain text here.
    QTest::newRow("comma with tab separator") << QChar(u'\t') << u"a,b"_s << u"x\ta,b"_s;
    QTest::newRow("tab with tab separator") << QChar(u'\t') << u"a\tb"_s << u"x\t\"a\tb\""_s;
}

void TestCsvWriter::fieldQuoting()
{
    QFETCH(QChar, separator);
    QFETCH(QString, value);
    QFETCH(QString, written);
    CsvWriter writer;
    // The leading "x" moves the tested value out of first position, where a hash or an empty value
    // would be quoted. The separator is set before any field is written.
    writer.setSeparator(separator).addField(u"x"_s);
    writer.addField(value);
    QCOMPARE(writer.output(), written);
}

// Rows of one field, as the reader would otherwise take them for a comment or no row at all.
void TestCsvWriter::firstFieldQuoting_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("written");
    QTest::newRow("hash") << QStringList { u"#b"_s, u"c"_s } << u"\"#b\"\nc"_s;
    // The hash does not open the line, so the row is no comment to the reader and needs no quotes.
    QTest::newRow("hash after a blank") << QStringList { u" #b"_s } << u" #b"_s;
    // Without the quotes the row would vanish, as a line feed at the end of the text starts no
    // record.
    QTest::newRow("empty last row") << QStringList { u"a"_s, QString() } << u"a\n\"\""_s;
    QTest::newRow("empty only row") << QStringList { QString() } << u"\"\""_s;
}

void TestCsvWriter::firstFieldQuoting()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, written);
    CsvWriter writer;
    // addRow() comes before each field here; the first call has nothing to end and writes nothing.
    for (const QString &row : std::as_const(rows))
        writer.addRow().addField(row);
    QCOMPARE(writer.output(), written);
}

void TestCsvWriter::variantFieldWritesItsText()
{
    CsvWriter writer;
    // The number is written as its text, without quotes.
    writer.addField(QVariant(42));
    writer.addField(QVariant(u"b"_s));
    QCOMPARE(writer.output(), u"42,b"_s);
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_CsvWriter.moc"
