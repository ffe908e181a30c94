/*
 * Checks how a character position finds its format, how HTML bytes become visible text, how a
 * factory picks an extractor from a file's content, and how cancelling is asked about.
 * Table-driven slots work in pairs: the function ending in _data adds rows, and the slot of the
 * same name without that ending runs once per row and fetches the columns by name. The HTML slots
 * open a buffer over the bytes, pass it to setDevice and then check what extractText writes to a
 * string.
 */
#include <textExtraction/FormatStream.h>
#include <textExtraction/HtmlTextExtractor.h>
#include <textExtraction/TextExtractorFactory.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

class TestTextExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatAt_data();
    void formatAt();
    void htmlVisibleText_data();
    void htmlVisibleText();
    void htmlReadInItsEncoding_data();
    void htmlReadInItsEncoding();
    void htmlServesOnlyTheFirstPage();
    void factoryPicksExtractorByContent_data();
    void factoryPicksExtractorByContent();
    void cancelCallback();
};

void TestTextExtractor::formatAt_data()
{
    QTest::addColumn<bool>("withRuns");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("style");
    // Runs: [0,5) 10pt, [5,9) 12pt bold, gap, [12,20) 8pt italic.
    QTest::newRow("empty stream") << false << 0 << 0 << 0;
    QTest::newRow("first character") << true << 0 << 10 << 0;
    QTest::newRow("last character of a run") << true << 4 << 10 << 0;
    QTest::newRow("start of the next run") << true << 5 << 12 << int(FormatStream::Bold);
    QTest::newRow("gap between runs") << true << 10 << 0 << 0;
    QTest::newRow("last run") << true << 19 << 8 << int(FormatStream::Italic);
    QTest::newRow("past the last run") << true << 20 << 0 << 0;
    QTest::newRow("negative position") << true << -1 << 0 << 0;
}

void TestTextExtractor::formatAt()
{
    QFETCH(bool, withRuns);
    QFETCH(int, position);
    QFETCH(int, fontSize);
    QFETCH(int, style);
    FormatStream formats;
    if (withRuns) {
        // The second argument is a length, not an end: 5 + 4 ends the bold run at 9, and 12 + 8
        // ends the last run at 20, so 19 is its last character and 20 has no format.
        formats.addFormat(0, 5, { 10, 0 });
        formats.addFormat(5, 4, { 12, FormatStream::Bold });
        formats.addFormat(12, 8, { 8, FormatStream::Italic });
    }
    const FormatStream::Format format = formats.formatAt(position);
    QCOMPARE(format.fontSize, fontSize);
    QCOMPARE(format.style, style);
}

void TestTextExtractor::htmlVisibleText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // A tag counts as a blank and a run of blanks is written as one, so the two tags between the
    // words give one space. The opening tag leaves a leading space, while blanks after the last
    // word are not written.
    QTest::newRow("tag between words separates them") << u"<p>one</p><p>two</p>"_s << u" one two"_s;
    QTest::newRow("entity dropped, blanks collapse") << u"fish &amp; chips"_s << u"fish chips"_s;
    QTest::newRow("greater-than outside a tag is text") << u"<b>3 > 2</b>"_s << u" 3 > 2"_s;
    QTest::newRow("less-than before no tag is text")
        << u"<b>2 < 3</b> and a <4 b"_s << u" 2 < 3 and a <4 b"_s;
    QTest::newRow("carriage returns dropped, line feeds kept") << u"a\r\n\r\nb"_s << u"a\nb"_s;
    QTest::newRow("tab kept as the first of a run") << u"a\t  b"_s << u"a\tb"_s;
    QTest::newRow("attributes and nested tags hidden")
        << u"<html><body class=\"x\"><a href=\"u\">link</a></body></html>"_s << u" link"_s;
    QTest::newRow("non-ASCII text") << u"<i>Größe</i> é"_s << u" Größe é"_s;
    QTest::newRow("ampersand in a link's address")
        << u"<a href=\"p?a=1&b=2\">link</a> text"_s << u" link text"_s;
    QTest::newRow("ampersand that starts no entity")
        << u"Tom & Jerry, R&D"_s << u"Tom & Jerry, R&D"_s;
    QTest::newRow("entities of letters")
        << u"caf&eacute; M&Uuml;ller &#233;t&#xE9;"_s << u"café MÜller été"_s;
    // An entity that is no letter becomes a blank, so the escaped ampersand splits R and D, while
    // the bare one in the R&D row above stays as text.
    QTest::newRow("other entities part words") << u"one&mdash;two R&amp;D"_s << u"one two R D"_s;
    // A saved web page holds more program than text: none of it is the page's words.
    QTest::newRow("scripts and style sheets hidden")
        << u"<p>one</p><script>var two = 1 < 2 && x > 0;</script><style>p { color: red }</style>"
           "three"_s
        << u" one three"_s;
    // The closing p tag in the program's string must not end the element. Its own closing tag
    // does, in capitals and with a blank before the bracket, and the skipped element then parts a
    // and b like any tag.
    QTest::newRow("script in capitals with attributes, inside words")
        << u"a<SCRIPT type=\"text/javascript\">if (a<b) call('</p>');</SCRIPT >b"_s << u"a b"_s;
    QTest::newRow("script element's name only at a word's end")
        << u"<scripture>verse</scripture>"_s << u" verse"_s;
    QTest::newRow("empty script element") << u"one<script src=\"x.js\"/>two"_s << u"one two"_s;
    QTest::newRow("comment hidden, its greater-than too") << u"a<!-- b > c -->d"_s << u"a d"_s;
    QTest::newRow("script left open hides the rest") << u"a<script>b"_s << u"a"_s;
    QTest::newRow("soft hyphen is the character, parting nothing")
        << u"Bundes&shy;regierung Haus&#173;halt"_s << u"Bundes\u00adregierung Haus\u00adhalt"_s;
}

void TestTextExtractor::htmlReadInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("declared in a meta element")
        << QByteArray("<meta charset=\"ISO-8859-1\"><p>Caf\xe9</p>") << u" Café"_s;
    // In windows-1252 the bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign; in
    // ISO-8859-1 they are control characters, which would fail this row.
    QTest::newRow("declared in the content type")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\">\x93Na\xefve\x94 \x80")
        << u" \u201cNaïve\u201d \u20ac"_s;
    // 0xFC before an l is not valid UTF-8, so the text has to be read as 8-bit. The next row
    // spells the same letter as C3 BC, which is valid UTF-8 and must be read as one character.
    QTest::newRow("undeclared 8-bit text") << QByteArray("<p>M\xfcller</p>") << u" Müller"_s;
    QTest::newRow("undeclared UTF-8") << QByteArray("<p>M\xc3\xbcller</p>") << u" Müller"_s;
    // The length is given because the zero bytes would end a C string early: a two-byte mark and
    // four characters of two bytes make 10.
    QTest::newRow("UTF-16 with its byte order mark")
        << QByteArray("\xff\xfe<\0p\0>\0\xfc\0", 10) << u" ü"_s;
}

void TestTextExtractor::htmlReadInItsEncoding()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, text);
    QBuffer buffer(&html);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    HtmlTextExtractor extractor;
    extractor.setDevice(&buffer);
    QString written;
    QTextStream out(&written);
    QVERIFY(extractor.extractText(&out, 0, 1, {}, nullptr));
    out.flush();
    QCOMPARE(written, text);
}

void TestTextExtractor::htmlVisibleText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QByteArray bytes = html.toUtf8();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    HtmlTextExtractor extractor;
    extractor.setDevice(&buffer);
    // The second round reuses the extractor and the buffer, which the first round has already
    // read, so an extraction must start from the beginning again and carry no state over.
    for (int round = 0; round < 2; ++round) {
        QString written;
        QTextStream out(&written);
        QVERIFY(extractor.extractText(&out, 0, 5, {}, nullptr));
        out.flush();
        QCOMPARE(written, text);
    }
}

void TestTextExtractor::htmlServesOnlyTheFirstPage()
{
    QByteArray bytes = "<p>text</p>";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    HtmlTextExtractor extractor;
    extractor.setDevice(&buffer);
    QCOMPARE(extractor.pageCount(), 1);
    QString written;
    QTextStream out(&written);
    // Pages count from 0, so page 1 of a one-page document is refused with false and nothing is
    // written.
    QVERIFY(!extractor.extractText(&out, 1, 1, {}, nullptr));
    out.flush();
    QVERIFY(written.isEmpty());
}

void TestTextExtractor::factoryPicksExtractorByContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QFile pdf(QFINDTESTDATA("data/styled.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QTest::newRow("pdf") << pdf.readAll() << u"pdf"_s;
    QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><p>x</p></html>") << u"html"_s;
    QTest::newRow("plain text") << QByteArray("just words") << QString();
    // Empty content tells the test not to create the file at all. The null name, here and for
    // plain text, means that no extractor is expected.
    QTest::newRow("missing file") << QByteArray() << QString();
}

void TestTextExtractor::factoryPicksExtractorByContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"file"_s);
    if (!content.isEmpty()) {
        // The end of this scope closes the file, so its content is written out before the same
        // path is opened for reading.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QFile device(path);
    (void)device.open(QIODevice::ReadOnly);
    TextExtractorFactory factory;
    const std::unique_ptr<TextExtractor> extractor(factory.createExtractorForFile(&device, path));
    QCOMPARE(extractor ? extractor->extractorName() : QString(), name);
    if (extractor) {
        QCOMPARE(extractor->device(), &device);
        QVERIFY(extractor->pageCount() > 0);
    }
}

void TestTextExtractor::cancelCallback()
{
    HtmlTextExtractor extractor;
    QVERIFY(!extractor.isCanceled());
    bool cancel = false;
    // The flag is captured by reference, so setting it later shows that the callback is asked
    // again on the next call and its first answer is not remembered.
    extractor.setCancelCallback([&cancel] { return cancel; });
    QVERIFY(!extractor.isCanceled());
    cancel = true;
    QVERIFY(extractor.isCanceled());
}

// The moc file has to be included below because the Q_OBJECT class is defined in this source file,
// not in a header.
QTEST_GUILESS_MAIN(TestTextExtractor)
#include "tst_TextExtractor.moc"
