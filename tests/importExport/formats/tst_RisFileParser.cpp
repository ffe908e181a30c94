/*
 * Feeds RIS text held in memory through RisTextStream and RisFileParser and checks the records,
 * warnings and stream positions that result. Most tests are tables: a data function lists inputs
 * beside expected results, and its partner runs one row at a time. The tests on whole files share
 * the helper parse(), which builds a new job, stream and parser for each call, so no warning or
 * position carries over between rows. The remaining tests drive an Entry or a RisTextStream
 * directly, to pin down lookup order, seeking and line ends.
 */
#include <importExport/ImportJob.h>
#include <importExport/formats/RisFileParser.h>
#include <importExport/formats/RisTextStream.h>

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Field = QPair<QString, QString>;
using Record = QList<Field>;

// Every record of the bytes as (tag, value) pairs in file order, the warnings beside them.
QList<Record> parse(const QByteArray &bytes, QStringList *warnings = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // Opened without QIODevice::Text, so carriage returns reach the stream untouched and the rows
    // on line ends test what they claim to.
    buffer.open(QIODevice::ReadOnly);
    // The parser reports to this job through a pointer, so the job is declared first and is
    // destroyed after the parser.
    ImportJob job(nullptr, nullptr, QUrl());
    RisTextStream stream(&buffer);
    RisFileParser parser(&job);
    QList<Record> records;
    // Only the end of the stream stops this loop. Each parseEntry() call must therefore consume
    // input even when it yields an empty entry, or the test would hang.
    while (!stream.atEnd()) {
        const RisFileParser::Entry entry = parser.parseEntry(&stream);
        // Stray lines or blank lines can give an empty entry. Skipping it keeps the expected lists
        // down to real records; the warnings are still collected after the loop.
        if (entry.isEmpty())
            continue;
        const Record record = entry.fields();
        records.append(record);
    }
    if (warnings)
        *warnings = job.warnings();
    return records;
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once for each row. Renaming one of a pair
// means renaming the other.
class TestRisFileParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void records_data();
    void records();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void warnings_data();
    void warnings();
    void lookupsKeepFileOrder();
    void seekStaysInsideTheBuffer();
    void linesAndWhatTheyTake_data();
    void linesAndWhatTheyTake();
};

void TestRisFileParser::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Record>>("expected");

    const Record journal { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A study"_s }, { u"ER"_s, {} } };
    QTest::newRow("line feeds") << QByteArray("TY  - JOUR\nT1  - A study\nER  - \n")
                                << QList<Record> { journal };
    QTest::newRow("carriage returns and line feeds")
        << QByteArray("TY  - JOUR\r\nT1  - A study\r\nER  - \r\n") << QList<Record> { journal };
    QTest::newRow("lone carriage returns")
        << QByteArray("TY  - JOUR\rT1  - A study\rER  - \r") << QList<Record> { journal };
    // Three liberties in one input: "ty" is reported as "TY", one blank before the dash is enough,
    // and "-A study" needs none after it. The last line also has no line end.
    QTest::newRow("lower case, one blank, no blank after the dash")
        << QByteArray("ty - JOUR\nT1  -A study\nER  - ") << QList<Record> { journal };
    QTest::newRow("empty value") << QByteArray("TY  - \nER  - \n")
                                 << QList<Record> { { { u"TY"_s, {} }, { u"ER"_s, {} } } };
    // In a title the line break becomes a single blank. The next row shows that the indent of a
    // continuation is dropped, so six leading blanks still give one.
    QTest::newRow("title over two lines")
        << QByteArray("TY  - JOUR\nT1  - A study of\nrenal function\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A study of renal function"_s },
               { u"ER"_s, {} } } };
    QTest::newRow("indented continuation")
        << QByteArray("TY  - JOUR\nT1  - A study of\n      renal function\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A study of renal function"_s },
               { u"ER"_s, {} } } };
    // An empty line ends neither the record nor the parsing of tags: VL after one is still a
    // field. "Methods of " and "  analysis " join as "Methods of analysis", with one blank between
    // them and none at the end.
    QTest::newRow("blanks ending lines and empty lines leave no blank at a value's ends")
        << QByteArray("TY  - CHAP\r\nT1  - Applications II \r\n\r\nVL  - 3 \r\nT2  - Methods "
                      "of \r\n  analysis \r\n\r\nN1  - a note \r\n\r\nER  - \r\n")
        << QList<Record> { { { u"TY"_s, u"CHAP"_s }, { u"T1"_s, u"Applications II"_s },
               { u"VL"_s, u"3"_s }, { u"T2"_s, u"Methods of analysis"_s }, { u"N1"_s, u"a note"_s },
               { u"ER"_s, {} } } };
    // Unlike a title, a note is not joined with blanks: the empty line between "first" and
    // "second" survives as two line feeds.
    QTest::newRow("note keeps its line feeds and empty lines")
        << QByteArray("TY  - JOUR\nN1  - first\n\nsecond\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"N1"_s, u"first\n\nsecond"_s },
               { u"ER"_s, {} } } };
    // Exactly one blank goes, and only where a tag follows the blanks: " ER -" becomes "ER -",
    // three blanks before AU become two, and " plain" keeps its blank.
    QTest::newRow("a note's line kept from reading as a tag by one blank loses that blank")
        << QByteArray("TY  - JOUR\nN2  - first\n ER -\n TY  - BOOK\n   AU  - two blanks\n "
                      "plain\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s },
               { u"N2"_s, u"first\nER -\nTY  - BOOK\n  AU  - two blanks\n plain"_s },
               { u"ER"_s, {} } } };
    QTest::newRow("a note's line of one blank before a tag, kept by one blank more")
        << QByteArray("TY  - JOUR\nN2  - first\n  TY - BOOK\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"N2"_s, u"first\n TY - BOOK"_s },
               { u"ER"_s, {} } } };
    // Two letters at the start of a line are not enough to make a tag. "in", "an" and "de" have no
    // dash after them, so their lines are joined to the abstract.
    QTest::newRow("wrapped lines that begin with two-letter words stay in the field")
        << QByteArray("TY  - JOUR\nAB  - Effects measured\nin vivo and\nan effect of\nde la "
                      "cruz\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s },
               { u"AB"_s, u"Effects measured in vivo and an effect of de la cruz"_s },
               { u"ER"_s, {} } } };
    // Tags are recognised by shape, so CN, SN and XY become fields of their own instead of being
    // added to the title. "XY  -" has nothing after its dash and gives an empty value.
    QTest::newRow("a tag line of a tag we do not read ends the field before it")
        << QByteArray("TY  - JOUR\nT1  - A\nCN  - QA76.9\nSN  - 1234-5678\nXY  -\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A"_s }, { u"CN"_s, u"QA76.9"_s },
               { u"SN"_s, u"1234-5678"_s }, { u"XY"_s, {} }, { u"ER"_s, {} } } };
    // "Xy" mixes cases and so remains text, though the all lower case "ty" in an earlier row is
    // read as a tag.
    QTest::newRow("wrapped text that merely looks like a tag of another case stays")
        << QByteArray("TY  - JOUR\nT1  - A\nXy  - b\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A Xy  - b"_s },
               { u"ER"_s, {} } } };
    const QList<Record> two { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A"_s }, { u"ER"_s, {} } },
        { { u"TY"_s, u"BOOK"_s }, { u"T1"_s, u"B"_s }, { u"ER"_s, {} } } };
    // Both a bare "ER" and "ER" with trailing blanks close a record, and each is still listed as
    // an ER field with an empty value.
    QTest::newRow("ER without its dash ends the record")
        << QByteArray("TY  - JOUR\nT1  - A\nER\nTY  - BOOK\nT1  - B\nER  \n") << two;
    QTest::newRow("blank lines between records")
        << QByteArray("\n\nTY  - JOUR\nT1  - A\nER  - \n\n\nTY  - BOOK\nT1  - B\nER  - \n\n")
        << two;
    // The end of the input closes the record, and no ER field is made up for it.
    QTest::newRow("last record without ER")
        << QByteArray("TY  - JOUR\nT1  - A\nER  - \nTY  - BOOK\nT1  - B\n")
        << QList<Record> { two.first(), { { u"TY"_s, u"BOOK"_s }, { u"T1"_s, u"B"_s } } };
    // The TY line that ends the first record must also open the second. If the parser used it up
    // while closing the first, BOOK would be lost.
    QTest::newRow("a record without ER ends where the next one begins")
        << QByteArray("TY  - JOUR\r\nT1  - A\r\n\r\nTY  - BOOK\r\nT1  - B\r\nER  - \r\n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"A"_s } }, two.last() };
    QTest::newRow("repeated tags keep every value in order")
        << QByteArray("TY  - JOUR\nAU  - Curie, Marie\nA1  - Bohr, Niels\nAU  - Meitner, "
                      "Lise\nER  - \n")
        << QList<Record> { { { u"TY"_s, u"JOUR"_s }, { u"AU"_s, u"Curie, Marie"_s },
               { u"A1"_s, u"Bohr, Niels"_s }, { u"AU"_s, u"Meitner, Lise"_s }, { u"ER"_s, {} } } };
    QTest::newRow("UTF-8 text") << QByteArray("TY  - JOUR\nT1  - Über Ångström\nER  - \n")
                                << QList<Record> { { { u"TY"_s, u"JOUR"_s },
                                       { u"T1"_s, u"Über Ångström"_s }, { u"ER"_s, {} } } };
}

void TestRisFileParser::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Record>, expected);
    QCOMPARE(parse(bytes), expected);
}

void TestRisFileParser::byteOrderMarks_data()
{
    QTest::addColumn<QStringConverter::Encoding>("encoding");
    QTest::newRow("UTF-8") << QStringConverter::Utf8;
    QTest::newRow("UTF-16 little-endian") << QStringConverter::Utf16LE;
    QTest::newRow("UTF-16 big-endian") << QStringConverter::Utf16BE;
    QTest::newRow("UTF-32 little-endian") << QStringConverter::Utf32LE;
}

void TestRisFileParser::byteOrderMarks()
{
    QFETCH(QStringConverter::Encoding, encoding);
    // The encoder writes a mark only when asked. Without this flag the bytes would carry nothing
    // to tell the encodings apart.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    // encode() returns a proxy that does its work on conversion, so the QByteArray type is needed
    // here; auto would hold the proxy instead.
    const QByteArray bytes = encoder.encode(u"TY  - JOUR\nT1  - Éire\nER  - \n"_s);
    const QList<Record> expected { { { u"TY"_s, u"JOUR"_s }, { u"T1"_s, u"Éire"_s },
        { u"ER"_s, {} } } };
    QCOMPARE(parse(bytes), expected);
}

void TestRisFileParser::warnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("warnings");
    // ER has already closed the record, so the text cannot continue a field and is reported
    // instead.
    QTest::newRow("line without a tag")
        << QByteArray("TY  - JOUR\nER  - \nstray text\nTY  - BOOK\nER  - \n")
        << QStringList { u"RIS entry is not valid: stray text"_s };
    // Each stray line gets its own warning, in file order, while the empty line gets none.
    QTest::newRow("a provider's lines before the first record, then an empty line")
        << QByteArray("Provider: JSTOR http://www.jstor.org\r\nDatabase: JSTOR\r\n\r\n"
                      "TY  - JOUR\r\nER  - \r\n")
        << QStringList { u"RIS entry is not valid: Provider: JSTOR http://www.jstor.org"_s,
               u"RIS entry is not valid: Database: JSTOR"_s };
    QTest::newRow("unknown tag opening a record")
        << QByteArray("XY  - JOUR\nER  - \n")
        << QStringList { u"RIS tag XY is not recognised and could not be imported"_s };
    // Two records use J9 but one warning is expected, so repeats are dropped across the whole job
    // and not just within a record.
    QTest::newRow("a tag we do not read, in every record, once")
        << QByteArray("TY  - JOUR\nJ9  - NATURE\nER  - \nTY  - JOUR\nJ9  - CELL\nER  - \n")
        << QStringList { u"RIS tag J9 is not recognised and could not be imported"_s };
    QTest::newRow("a clean file") << QByteArray("TY  - JOUR\nT1  - A\nER  - \n") << QStringList();
}

void TestRisFileParser::warnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, warnings);
    QStringList given;
    parse(bytes, &given);
    QCOMPARE(given, warnings);
}

void TestRisFileParser::lookupsKeepFileOrder()
{
    RisFileParser::Entry entry;
    entry.insert(u"TI"_s, u"first"_s);
    entry.insert(u"AU"_s, u"Curie, Marie"_s);
    entry.insert(u"T1"_s, u"second"_s);
    entry.insert(u"AU"_s, u"Bohr, Niels"_s);
    // The order of insertion decides, not the order of the tags asked for: T1 is named first, yet
    // TI was inserted earlier and its value wins.
    QCOMPARE(entry.firstValue(QStringList { u"T1"_s, u"TI"_s }), u"first"_s);
    QCOMPARE(entry.fieldValues(u"AU"_s), (QStringList { u"Curie, Marie"_s, u"Bohr, Niels"_s }));
    QCOMPARE(entry.fieldValues(QStringList { u"T1"_s, u"AU"_s, u"TI"_s }),
        (QStringList { u"first"_s, u"Curie, Marie"_s, u"second"_s, u"Bohr, Niels"_s }));
    // An absent tag gives an empty string. QCOMPARE treats null and empty strings as equal, so
    // this does not tell them apart.
    QCOMPARE(entry.firstValue(u"PY"_s), QString());
}

void TestRisFileParser::seekStaysInsideTheBuffer()
{
    QBuffer buffer;
    buffer.setData("TY  - JOUR\nT1  - A\n");
    buffer.open(QIODevice::ReadOnly);
    RisTextStream stream(&buffer);
    QCOMPARE(stream.readLine(), u"TY  - JOUR"_s);
    // After this call the stream can go back no further than the current position, which the
    // failing seek to start - 1 relies on.
    stream.clearBuffer();
    const qint64 start = stream.pos();
    QCOMPARE(stream.readLine(), u"T1  - A"_s);
    QVERIFY(stream.seek(int(start)));
    QCOMPARE(stream.readLine(), u"T1  - A"_s);
    QVERIFY(!stream.seek(int(start) - 1));
    // The refused seek leaves the position alone: start plus the seven characters of "T1  - A" and
    // its line feed.
    QCOMPARE(stream.pos(), start + 8);
    QVERIFY(stream.atEnd());
    QVERIFY(!stream.seek(int(start) + 20));
}

void TestRisFileParser::linesAndWhatTheyTake_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("taken");
    QTest::newRow("each line end")
        << u"a\nbc\r\nd\re"_s << QStringList { u"a"_s, u"bc"_s, u"d"_s, u"e"_s }
        << QList<int> { 2, 4, 2, 1 };
    // A carriage return takes a line feed with it only if one follows directly. The input splits
    // into LF, CR LF, CR, CR and "x" LF, hence 1, 2, 1, 1, 2.
    QTest::newRow("empty lines") << u"\n\r\n\r\rx\n"_s << QStringList { {}, {}, {}, {}, u"x"_s }
                                 << QList<int> { 1, 2, 1, 1, 2 };
    QTest::newRow("a null character")
        << QString(u"a\0b\nc"_s) << QStringList { QString(u"a\0b"_s), u"c"_s }
        << QList<int> { 4, 1 };
    // Past the blocks the text is decoded in: a line across two, a line end split by one.
    const QString longLine(20000, u'x');
    QTest::newRow("a line longer than a block")
        << longLine + u"\r\nnext"_s << QStringList { longLine, u"next"_s }
        << QList<int> { 20002, 4 };
    // With 16383 letters the carriage return is character 16384 and its line feed opens the next
    // block. They must still count as one line end, 16383 + 2 = 16385, with no empty line between.
    const QString toTheBlockEnd(16383, u'y');
    QTest::newRow("a carriage return ending a block")
        << toTheBlockEnd + u"\r\nz\r"_s << QStringList { toTheBlockEnd, u"z"_s }
        << QList<int> { 16385, 2 };
}

// Lines end at a line feed, a carriage return with one, or a carriage return, wherever the
// blocks the text is decoded in end; a line read can be read again after a seek back.
void TestRisFileParser::linesAndWhatTheyTake()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, taken);
    QBuffer buffer;
    buffer.setData(text.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    RisTextStream stream(&buffer);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY(!stream.atEnd());
        const qint64 start = stream.pos();
        // No line can take -1, so a call that failed to set the count would show up.
        int took = -1;
        QCOMPARE(stream.readLine(&took), lines.at(i));
        QCOMPARE(took, taken.at(i));
        QCOMPARE(stream.pos(), start + took);
        // The second read passes no count, which checks that the argument is optional and that the
        // position moves the same way without it.
        QVERIFY(stream.seek(int(start)));
        QCOMPARE(stream.readLine(), lines.at(i));
        QCOMPARE(stream.pos(), start + took);
    }
    QVERIFY(stream.atEnd());
    // Reading past the end gives the same empty string as an empty line, so only atEnd() tells the
    // two apart.
    QCOMPARE(stream.readLine(), QString());
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestRisFileParser)
#include "tst_RisFileParser.moc"
