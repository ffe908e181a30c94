/*
 * Checks how CsvReader splits text into records and that it reads back what CsvWriter produces.
 * CsvReader::parse() returns all records at once, while a reader object steps through them with
 * readLine() and exposes fields, line number and skipped comments for the current position. The
 * round trips tie both classes together, so a change to the quoting on one side has to be matched
 * on the other.
 */
#include <shared/CsvReader.h>
#include <shared/CsvWriter.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Records = QList<QStringList>;

class TestCsvReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void records_data();
    void records();
    void commentLinesAreSkippedAndCounted();
    void fieldListIsReused();
    void tabSeparatedRoundTrip();
    void roundTrip_data();
    void roundTrip();
};

void TestCsvReader::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("records");
    QTest::newRow("empty") << QString() << Records {};
    QTest::newRow("trailing line feed adds no record")
        << u"a,b\nc\n"_s << Records { { u"a"_s, u"b"_s }, { u"c"_s } };
    // An empty line between records is data, unlike the end of the text after a last line feed,
    // which gives no record.
    QTest::newRow("empty line is one empty field")
        << u"a\n\nb"_s << Records { { u"a"_s }, { QString() }, { u"b"_s } };
    QTest::newRow("quoted comma and line feed")
        << u"\"a,b\",\"c\nd\"\n"_s << Records { { u"a,b"_s, u"c\nd"_s } };
    QTest::newRow("doubled quote") << u"\"say \"\"hi\"\"\""_s << Records { { u"say \"hi\""_s } };
    // Quotes are special only at the start of a field; here the quote is plain text and the comma
    // still separates.
    QTest::newRow("quote inside unquoted field")
        << u"ab\"c,d"_s << Records { { u"ab\"c"_s, u"d"_s } };
    QTest::newRow("empty quoted field") << u"\"\",x"_s << Records { { QString(), u"x"_s } };
    // Only the line feed ends a record, so "\r\n" input leaves "\r" at the end of the last field.
    QTest::newRow("carriage return stays in last field")
        << u"a,b\r\nc"_s << Records { { u"a"_s, u"b\r"_s }, { u"c"_s } };
    QTest::newRow("hash inside a record is text") << u"a,#b"_s << Records { { u"a"_s, u"#b"_s } };
    // The text before the null character still forms a record, and everything after it is lost:
    // "c" is not read.
    QTest::newRow("nul ends the input")
        << u"a\nb"_s + QChar(0) + u"\nc"_s << Records { { u"a"_s }, { u"b"_s } };
}

void TestCsvReader::records()
{
    QFETCH(QString, text);
    QFETCH(Records, records);
    QCOMPARE(CsvReader::parse(text), records);
}

void TestCsvReader::commentLinesAreSkippedAndCounted()
{
    CsvReader reader(u"# journals\na,\"b,c\",d\n#second\n#third"_s);
    QVERIFY(reader.readLine());
    // Holds the comment lines passed over by the latest readLine() alone, line feeds included. The
    // second call returns the later two without "# journals".
    QCOMPARE(reader.skippedLines(), u"# journals\n"_s);
    QCOMPARE(reader.fieldCount(), 3);
    QCOMPARE(reader.fields(), (QStringList { u"a"_s, u"b,c"_s, u"d"_s }));
    QCOMPARE(reader.lineNumber(), 2);
    QVERIFY(!reader.readLine());
    QCOMPARE(reader.skippedLines(), u"#second\n#third"_s);
    // Skipped lines count too, even when no record follows and the last one has no line feed: 1 +
    // 1 + 2 = 4.
    QCOMPARE(reader.lineNumber(), 4);
}

void TestCsvReader::fieldListIsReused()
{
    CsvReader reader(u"a,b,c\nd"_s);
    QVERIFY(reader.readLine());
    QVERIFY(reader.readLine());
    QCOMPARE(reader.fieldCount(), 1);
    // The list does not shrink: "d" replaces "a", while "b" and "c" are left over from the longer
    // record. Callers must use only the first fieldCount() entries.
    QCOMPARE(reader.fields(), (QStringList { u"d"_s, u"b"_s, u"c"_s }));
}

void TestCsvReader::tabSeparatedRoundTrip()
{
    CsvWriter writer;
    // Writer and reader must be given the same separator. The tab inside a field then needs
    // quotes, whereas "x,y" comes back whole because the comma has no meaning.
    writer.setSeparator(u'\t');
    writer.addFields({ u"J. Chem."_s, u"a\tb"_s, u"x,y"_s });
    CsvReader reader(writer.output());
    reader.setFieldSeparator(u'\t');
    QVERIFY(reader.readLine());
    QCOMPARE(reader.fields(), (QStringList { u"J. Chem."_s, u"a\tb"_s, u"x,y"_s }));
}

void TestCsvReader::roundTrip_data()
{
    QTest::addColumn<Records>("records");
    QTest::newRow("plain") << Records { { u"a"_s, u"b"_s }, { u"c"_s } };
    QTest::newRow("quotes and separators")
        << Records { { u"\"quoted\""_s, u"a,b"_s }, { u"say \"\"twice\"\""_s, u"x"_s } };
    QTest::newRow("line end inside a quoted field") << Records { { u"one\ntwo,three"_s, u"x"_s } };
    QTest::newRow("empty fields") << Records { { QString(), u"b"_s, QString() } };
    QTest::newRow("hash after the first field") << Records { { u"a"_s, u"#b"_s } };
    QTest::newRow("line feed") << Records { { u"a\nb"_s, u"c"_s }, { u"\n"_s } };
    // The reader ends no record at a lone carriage return, but the value must survive unchanged
    // all the same.
    QTest::newRow("carriage return") << Records { { u"a\rb"_s }, { u"\r\n"_s } };
    // Unquoted, both records would start with a hash and be skipped as comments.
    QTest::newRow("hash in the first field") << Records { { u"#b"_s, u"c"_s }, { u"#"_s } };
    // Written bare, the output would be "a" and a line feed, which reads as a single record.
    QTest::newRow("last record one empty field") << Records { { u"a"_s }, { QString() } };
    QTest::newRow("only record one empty field") << Records { { QString() } };
    QTest::newRow("records of one empty field between others")
        << Records { { u"a"_s }, { QString() }, { QString() }, { u"b"_s } };
}

// What the writer writes the reader reads back, also behind a comment line.
void TestCsvReader::roundTrip()
{
    QFETCH(Records, records);
    CsvWriter writer;
    for (const QStringList &record : std::as_const(records)) {
        writer.addFields(record);
        // Called after the last record as well; it must not add a record to the output.
        writer.addRow();
    }
    QCOMPARE(CsvReader::parse(writer.output()), records);
    // Joining the output to a comment line shows that its first record also holds up when it is
    // not at the start of the text.
    QCOMPARE(CsvReader::parse(u"# header comment\n"_s + writer.output()), records);
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_CsvReader.moc"
