/*
 * Checks how the ImportUtilities functions read page ranges, arXiv identifiers and PDF files on
 * disk. Qt Test runs pageRanges() and plainArxivId() once per row of the matching _data() slot, so
 * a new case needs a new row and no new code. A page-range row feeds the same text to
 * extractPageRanges() and convertPageRange(), which must agree on success or failure. The tests
 * share no state, and the file test works in a temporary folder of its own.
 */
#include "ImportTestSupport.h"

#include <importExport/ImportUtilities.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Ranges = QList<QPair<int, int>>;

class TestImportUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageRanges_data();
    void pageRanges();
    void unreadableRangesWithoutFlagReadAsZero();
    void createDocumentFile();
    void plainArxivId_data();
    void plainArxivId();
};

void TestImportUtilities::pageRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("converted");
    // The last page has two digits and the first has three, so the missing leading digit comes
    // from the first: 45 becomes 145.
    QTest::newRow("abbreviated last page")
        << u"123-45"_s << Ranges { { 123, 145 } } << true << u"123-145"_s;
    QTest::newRow("shorter and still smaller")
        << u"100-99"_s << Ranges { { 100, 199 } } << true << u"100-199"_s;
    // Filling up comes before ordering: 01 takes 19 from 1999 and becomes 1901, which is smaller
    // than 1999, so the ends change places.
    QTest::newRow("expanded then swapped")
        << u"1999-01"_s << Ranges { { 1901, 1999 } } << true << u"1901-1999"_s;
    QTest::newRow("same length swapped") << u"5-3"_s << Ranges { { 3, 5 } } << true << u"3-5"_s;
    QTest::newRow("sorted by first page")
        << u"7,3-4,1"_s << Ranges { { 1, 1 }, { 3, 4 }, { 7, 7 } } << true << u"1,3-4,7"_s;
    QTest::newRow("abbreviation and single page")
        << u"12-5, 1"_s << Ranges { { 1, 1 }, { 12, 15 } } << true << u"1,12-15"_s;
    QTest::newRow("blanks around numbers")
        << u" 12 - 15 "_s << Ranges { { 12, 15 } } << true << u"12-15"_s;
    QTest::newRow("middle part ignored") << u"1-2-3"_s << Ranges { { 1, 3 } } << true << u"1-3"_s;
    // On failure the converted text is the input, unchanged.
    QTest::newRow("text between the dashes is no range")
        << u"300-318; 62 (Autumn): 41-56"_s << Ranges {} << false
        << u"300-318; 62 (Autumn): 41-56"_s;
    // The range read before the word is kept; the 20 after it is not.
    QTest::newRow("stops at a word")
        << u"12-15,abc,20"_s << Ranges { { 12, 15 } } << false << u"12-15,abc,20"_s;
    // Sorting belongs to success: 9 stays before 2 here, while 7,3-4,1 above comes out in order.
    QTest::newRow("failure keeps order read")
        << u"9,2,x"_s << Ranges { { 9, 9 }, { 2, 2 } } << false << u"9,2,x"_s;
    QTest::newRow("en dash is no separator")
        << u"12\u201315"_s << Ranges {} << false << u"12\u201315"_s;
    QTest::newRow("letters in numbers") << u"e1-e10"_s << Ranges {} << false << u"e1-e10"_s;
    // The int drops the zero, so the ranges alone are not enough to write the converted text; the
    // digits must come from the input.
    QTest::newRow("article number with a leading zero")
        << u"045123"_s << Ranges { { 45123, 45123 } } << true << u"045123"_s;
    QTest::newRow("range of article numbers with leading zeros")
        << u"044501--044512"_s << Ranges { { 44501, 44512 } } << true << u"044501-044512"_s;
    QTest::newRow("abbreviated range of article numbers")
        << u"044501-12"_s << Ranges { { 44501, 44512 } } << true << u"044501-044512"_s;
    // The blank after the comma survives here, though "12-5, 1" above loses it.
    QTest::newRow("list with an article number kept as printed")
        << u"3, 045123"_s << Ranges { { 3, 3 }, { 45123, 45123 } } << true << u"3, 045123"_s;
    QTest::newRow("empty") << QString() << Ranges {} << true << QString();
    QTest::newRow("only commas") << u",,"_s << Ranges {} << true << QString();
}

void TestImportUtilities::pageRanges()
{
    QFETCH(QString, text);
    // The Ranges alias is needed here: QFETCH is a macro, and the comma inside the written-out
    // pair type would split its arguments.
    QFETCH(Ranges, ranges);
    QFETCH(bool, ok);
    QFETCH(QString, converted);
    // Starts as the opposite of the expected value, so a function that leaves the flag alone fails
    // the comparison.
    bool extracted = !ok;
    QCOMPARE(ImportUtilities::extractPageRanges(text, &extracted), ranges);
    QCOMPARE(extracted, ok);
    bool convertedOk = !ok;
    QCOMPARE(ImportUtilities::convertPageRange(text, &convertedOk), converted);
    QCOMPARE(convertedOk, ok);
}

void TestImportUtilities::unreadableRangesWithoutFlagReadAsZero()
{
    // Without a flag a failure cannot be seen: the empty last page reads as 0 and is expanded.
    QCOMPARE(ImportUtilities::extractPageRanges(u"5-"_s), (Ranges { { 5, 5 } }));
}

void TestImportUtilities::createDocumentFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), u"a.pdf"_s, pdfBytes());
    const DocumentFile file = ImportUtilities::createDocumentFile(path);
    QCOMPARE(file.hash(), sha1Hex(pdfBytes()));
    QCOMPARE(file.localFilePath(), path);

    // A path with no file behind it and a folder that exists must both give a DocumentFile without
    // hash, local file or remote file.
    for (const QString &missing : { dir.filePath(u"gone.pdf"_s), dir.path() }) {
        const DocumentFile none = ImportUtilities::createDocumentFile(missing);
        QVERIFY(none.hash().isEmpty());
        QVERIFY(none.localFile().isEmpty());
        QVERIFY(none.remoteFile().isEmpty());
    }
}

void TestImportUtilities::plainArxivId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::newRow("plain, blanks around") << u" 2103.01234 "_s << u"2103.01234"_s;
    QTest::newRow("label") << u"arXiv:2103.01234v2"_s << u"2103.01234v2"_s;
    QTest::newRow("label in capitals, blank after it") << u"ARXIV: 1706.03762"_s
                                                      << u"1706.03762"_s;
    QTest::newRow("abstract link, version") << u"https://arxiv.org/abs/2103.01234v3"_s
                                            << u"2103.01234v3"_s;
    // The .pdf suffix goes, but the version v7 stays.
    QTest::newRow("PDF link") << u"http://arxiv.org/pdf/1706.03762v7.pdf"_s
                              << u"1706.03762v7"_s;
    QTest::newRow("link without scheme, old form")
        << u"www.arxiv.org/abs/hep-th/9901001"_s << u"hep-th/9901001"_s;
    QTest::newRow("old form with subject class")
        << u"arXiv:math.GT/0309136v1"_s << u"math.GT/0309136v1"_s;
    // The path looks like that of an arXiv link, so the host has to decide. Text that yields no
    // identifier comes back as it was.
    QTest::newRow("another site's link stays")
        << u"https://example.org/abs/2103.01234"_s << u"https://example.org/abs/2103.01234"_s;
    QTest::newRow("label without an identifier stays") << u"arXiv:soon"_s << u"arXiv:soon"_s;
    QTest::newRow("listing link stays") << u"https://arxiv.org/list/cs.CL/recent"_s
                                        << u"https://arxiv.org/list/cs.CL/recent"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestImportUtilities::plainArxivId()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(ImportUtilities::plainArxivId(text), id);
}

QTEST_GUILESS_MAIN(TestImportUtilities)
#include "tst_ImportUtilities.moc"
