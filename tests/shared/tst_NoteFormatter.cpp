/*
 * Checks the conversion of notes between rich text, plain text and the note markup, whose root
 * element is m:note. One overload of format() takes a QTextDocument and the other a string, which
 * may be plain text, HTML or markup; noteXmlToPlainText() goes back to plain text. The tables pin
 * the exact markup, and several tests feed a result in again, because markup once written must not
 * change when it is formatted a second time. The setup sends the debug log to a temporary
 * directory, where the last test looks for the message about malformed markup.
 */
#include <shared/FileDebugLog.h>
#include <shared/NoteFormatter.h>

#include <common/TestUtils.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QXmlStreamReader>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

class TestNoteFormatter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void richTextToMarkup_data();
    void richTextToMarkup();
    void documentToMarkup_data();
    void documentToMarkup();
    void normalise_data();
    void normalise();
    void markupRoundTrip_data();
    void markupRoundTrip();
    void secondPassEqualsFirst_data();
    void secondPassEqualsFirst();
    void toPlainText_data();
    void toPlainText();
    void plainTextRoundTrip_data();
    void plainTextRoundTrip();
    void worksOnWorkerThreads();
    void malformedMarkupIsLogged();

private:
    // Holds the log file, which is removed with the test object.
    QTemporaryDir m_logDir;
};

void TestNoteFormatter::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_logDir.isValid());
    // The log is reached through a general pointer, and the cast fails the setup if it does not
    // write to a file. malformedMarkupIsLogged needs the path set here.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
}

// The markup keeps line breaks, alignment, bold, italic and underline. The rows show that other
// formatting is dropped while its text stays.
void TestNoteFormatter::richTextToMarkup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty document") << QString() << QString();
    // The end of a paragraph becomes a line break, except after the last one.
    QTest::newRow("two paragraphs")
        << u"<p>a</p><p>b</p>"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    // A change of alignment ends the line by itself, so no line break is written between a and b.
    QTest::newRow("centred then left")
        << u"<p align='center'>a</p><p>b</p>"_s << u"<m:note><m:center>a</m:center>b</m:note>"_s;
    // Neighbouring paragraphs of one alignment share a single element, with a line break between
    // them.
    QTest::newRow("two centred paragraphs")
        << u"<p align='center'>a</p><p align='center'>b</p>"_s
        << u"<m:note><m:center>a<m:linebreak/>b</m:center></m:note>"_s;
    QTest::newRow("right") << u"<p align='right'><u>a</u></p>"_s
                           << u"<m:note><m:right><m:underline>a</m:underline></m:right></m:note>"_s;
    // A new combination of formats closes the earlier elements and opens its own, so bold is
    // opened twice instead of italic being nested into the first.
    QTest::newRow("bold then bold italic")
        << u"<b>a<i>b</i></b>"_s
        << u"<m:note><m:bold>a</m:bold><m:bold><m:italic>b</m:italic></m:bold></m:note>"_s;
    // The order is fixed, with bold outside, then italic, then underline, whatever the order in
    // the HTML.
    QTest::newRow("all three nested in order")
        << u"<u><i><b>a</b></i></u>"_s
        << u"<m:note><m:bold><m:italic><m:underline>a</m:underline></m:italic></m:bold>"
           "</m:note>"_s;
    // The colours split the text into two pieces in the document. As the markup has no colours,
    // the pieces look alike and are written as one.
    QTest::newRow("bold in two colours")
        << u"<b><span style='color:#ff0000'>a</span><span style='color:#0000ff'>b</span></b>"_s
        << u"<m:note><m:bold>ab</m:bold></m:note>"_s;
    // Bold is a weight of 700; 600 stays below it.
    QTest::newRow("demi-bold is not bold")
        << u"<span style='font-weight:600'>a</span>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("explicitly upright is not italic")
        << u"<span style='font-style:normal'>a</span>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("characters escaped") << u"a &amp; &quot;b&quot; &lt;c&gt;"_s
                                        << u"<m:note>a &amp; &quot;b&quot; &lt;c&gt;</m:note>"_s;
    QTest::newRow("line break") << u"a<br/>b"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("list items") << u"x<ul><li>one</li><li>two</li></ul>y"_s
                                << u"<m:note>x<m:linebreak/>one<m:linebreak/>two<m:linebreak/>y"
                                   "</m:note>"_s;
    // Every cell becomes a line of its own, and an empty line stands between the last cell and d.
    QTest::newRow("table cells, no frame markers")
        << u"<p>a</p><table><tr><td>b</td><td>c</td></tr></table><p>d</p>"_s
        << u"<m:note>a<m:linebreak/>b<m:linebreak/>c<m:linebreak/><m:linebreak/>d</m:note>"_s;
    QTest::newRow("image left out") << u"a<img src='x.png'/>b"_s << u"<m:note>ab</m:note>"_s;
}

void TestNoteFormatter::richTextToMarkup()
{
    QFETCH(QString, html);
    QFETCH(QString, markup);
    QTextDocument document;
    document.setHtml(html);
    QCOMPARE(NoteFormatter::format(&document), markup);
    // The HTML the document writes of itself, as older notes were kept, reads the same.
    QCOMPARE(NoteFormatter::format(document.toHtml()), markup);
}

// Paragraphs as "alignment:text", alignment one of "none", "center", "right" and "indented".
void TestNoteFormatter::documentToMarkup_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("markup");
    // A margin is not an alignment, so the indented paragraph counts as an ordinary line.
    QTest::newRow("other margins break lines")
        << QStringList { u"none:a"_s, u"indented:b"_s } << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("margins inside an aligned run") << QStringList { u"center:a"_s, u"center:b"_s,
        u"none:c"_s } << u"<m:note><m:center>a<m:linebreak/>b</m:center>c</m:note>"_s;
    // The blank after the colon is the text of the second paragraph. It must survive although
    // nothing else stands there.
    QTest::newRow("blank paragraph after an aligned one") << QStringList { u"center:a"_s,
        u"none: "_s } << u"<m:note><m:center>a</m:center> </m:note>"_s;
    // Changes of alignment already end the lines here, so an empty paragraph would leave no trace.
    // An empty m:left element stands for it.
    QTest::newRow("empty paragraph between aligned ones")
        << QStringList { u"center:a"_s, u"none:"_s, u"center:b"_s }
        << u"<m:note><m:center>a</m:center><m:left/><m:center>b</m:center></m:note>"_s;
    QTest::newRow("empty paragraph before an aligned one") << QStringList { u"none:"_s,
        u"right:a"_s } << u"<m:note><m:left/><m:right>a</m:right></m:note>"_s;
    // Likewise an empty m:right element stands for a right-aligned paragraph without text, and it
    // replaces the line breaks on both sides.
    QTest::newRow("empty aligned paragraph") << QStringList { u"none:a"_s, u"right:"_s,
        u"none:b"_s } << u"<m:note>a<m:right/>b</m:note>"_s;
    // XML 1.0 does not allow these characters, so keeping them would make the note unreadable to
    // an XML reader.
    QTest::newRow("control character dropped")
        << QStringList { u"none:a\u0001b\u001fc"_s } << u"<m:note>abc</m:note>"_s;
    // 0xd800 is the first half of a surrogate pair. Without its second half it is no character,
    // and U+FFFD takes its place.
    QTest::newRow("lone surrogate replaced")
        << QStringList { u"none:a"_s + QChar(0xd800) + u"b"_s } << u"<m:note>a\ufffdb</m:note>"_s;
    // U+2028 breaks the line inside a paragraph, so a and b keep the alignment in one element.
    QTest::newRow("line separator") << QStringList { u"center:a\u2028b"_s }
                                    << u"<m:note><m:center>a<m:linebreak/>b</m:center></m:note>"_s;
}

// The markup written for a document is also what reading it back writes.
void TestNoteFormatter::documentToMarkup()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, markup);
    QTextDocument document;
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // The part before the first colon is the alignment. The text is everything after it, and
        // may be empty or hold further colons.
        const QString alignment = paragraphs.at(i).section(u':', 0, 0);
        QTextBlockFormat format;
        if (alignment == u"center")
            format.setAlignment(Qt::AlignHCenter);
        else if (alignment == u"right")
            format.setAlignment(Qt::AlignRight);
        else if (alignment == u"indented")
            format.setLeftMargin(20);
        // A new document already has one empty block. The first paragraph takes it over, since
        // inserting another would leave an empty line in front.
        if (i == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(paragraphs.at(i).section(u':', 1));
    }
    QCOMPARE(NoteFormatter::format(&document), markup);
    QCOMPARE(NoteFormatter::format(markup), markup);
}

// The rows mix the kinds of string that format() accepts. The same character can mean different
// things in them: a line end is a line break in plain text, a blank in HTML, and in markup it
// depends on the text around it.
void TestNoteFormatter::normalise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty text") << QString() << QString();
    // A note without content becomes an empty string, not an empty root element.
    QTest::newRow("empty note") << u"<m:note></m:note>"_s << QString();
    QTest::newRow("plain text with ampersand")
        << u"Tom & \"Jerry\""_s << u"<m:note>Tom &amp; &quot;Jerry&quot;</m:note>"_s;
    // The pair \r\n counts as one line end.
    QTest::newRow("plain line ends become line breaks")
        << u"one\ntwo\r\nthree"_s << u"<m:note>one<m:linebreak/>two<m:linebreak/>three</m:note>"_s;
    // A less-than sign that begins no tag does not make the text HTML, so it is escaped as an
    // ordinary character.
    QTest::newRow("less-than signs in plain text")
        << u"p < 0.05, x <= y"_s << u"<m:note>p &lt; 0.05, x &lt;= y</m:note>"_s;
    // The b element makes this HTML, and the sign followed by a blank is still text.
    QTest::newRow("less-than sign in html")
        << u"<b>p < 0.05</b>"_s << u"<m:note><m:bold>p &lt; 0.05</m:bold></m:note>"_s;
    QTest::newRow("html tags") << u"<strong>a</strong> <em>b</em><br>c"_s
                               << u"<m:note><m:bold>a</m:bold> <m:italic>b</m:italic>"
                                  "<m:linebreak/>c</m:note>"_s;
    // In HTML a line end is a blank: the words beside it stay apart.
    QTest::newRow("line end in html text")
        << u"one\ntwo <b>three</b>"_s << u"<m:note>one two <m:bold>three</m:bold></m:note>"_s;
    QTest::newRow("line end after an html element")
        << u"<b>a</b>\r\nb"_s << u"<m:note><m:bold>a</m:bold> b</m:note>"_s;
    // Between paragraphs and after the last one the line ends vanish entirely, leaving neither a
    // blank nor an extra line.
    QTest::newRow("line ends between html paragraphs")
        << u"<p>a</p>\n<p>b</p>\n"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("html paragraphs") << u"<p>a</p><p style='text-align:right'>b</p>"_s
                                     << u"<m:note>a<m:right>b</m:right></m:note>"_s;
    // Left is what text without an alignment element has, so the element is dropped.
    QTest::newRow("left alignment writes nothing")
        << u"<m:note><m:left>a</m:left></m:note>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("spaced line break")
        << u"<m:note>a<m:linebreak />b</m:note>"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("unknown elements keep their content")
        << u"<m:note><m:frame>a</m:frame></m:note>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("control characters dropped") << u"a\u0001b\u000b"_s << u"<m:note>ab</m:note>"_s;
    QTest::newRow("control characters in markup dropped")
        << u"<m:note><m:bold>a\u0001</m:bold>b</m:note>"_s
        << u"<m:note><m:bold>a</m:bold>b</m:note>"_s;
    QTest::newRow("line and paragraph separators")
        << u"a\u2028b\u2029c"_s << u"<m:note>a<m:linebreak/>b<m:linebreak/>c</m:note>"_s;
    QTest::newRow("separators in markup") << u"<m:note>a\u2028b\u2029c</m:note>"_s
                                          << u"<m:note>a<m:linebreak/>b<m:linebreak/>c</m:note>"_s;
    // QTextDocument uses U+FDD0 and U+FDD1 internally for the bounds of a frame, so they are taken
    // out of incoming text.
    QTest::newRow("frame markers dropped") << u"a\ufdd0b\ufdd1c"_s << u"<m:note>abc</m:note>"_s;
    QTest::newRow("frame markers in markup dropped")
        << u"<m:note>a\ufdd0b\ufdd1c</m:note>"_s << u"<m:note>abc</m:note>"_s;
    QTest::newRow("lone surrogate")
        << u"a"_s + QChar(0xd800) + u"b"_s << u"<m:note>a\ufffdb</m:note>"_s;
    // 0xdc00 is the second half of a pair, alone this time inside an element.
    QTest::newRow("lone surrogate in markup") << u"<m:note><m:bold>a"_s + QChar(0xdc00)
            + u"</m:bold></m:note>"_s << u"<m:note><m:bold>a\ufffd</m:bold></m:note>"_s;
    QTest::newRow("declaration of an older note")
        << u"<?xml version=\"1.0\"?><m:note>a</m:note>"_s << u"<m:note>a</m:note>"_s;
    // The line ends go, but the two blanks of the indentation stay as text.
    QTest::newRow("line ends in markup are layout")
        << u"<m:note>\n  <m:bold>a</m:bold>\r\n</m:note>"_s
        << u"<m:note>  <m:bold>a</m:bold></m:note>"_s;
    // A note of two lines, as a note written with line ends in its text holds them.
    QTest::newRow("line end inside the text of markup")
        << u"<m:note>one\ntwo</m:note>"_s << u"<m:note>one<m:linebreak/>two</m:note>"_s;
    // This line end belongs to a stretch of text that holds "one", so it counts. In the row about
    // layout, the stretches between the tags hold nothing but blanks and line ends.
    QTest::newRow("line end between text and an element")
        << u"<m:note>one\r\n<m:bold>two</m:bold></m:note>"_s
        << u"<m:note>one<m:linebreak/><m:bold>two</m:bold></m:note>"_s;
    // Both elements were paragraphs of their own, so a line break marks where one ended.
    QTest::newRow("adjacent aligned runs are one run")
        << u"<m:note><m:center>a</m:center><m:center>b</m:center></m:note>"_s
        << u"<m:note><m:center>a<m:linebreak/>b</m:center></m:note>"_s;
    // XML does not know the entity nbsp by itself. It must become U+00A0 instead of ending the
    // reading with an error.
    QTest::newRow("html entity in markup")
        << u"<m:note>a&nbsp;b</m:note>"_s << u"<m:note>a\u00a0b</m:note>"_s;
    // Imported notes of tags never closed, or nested beyond any formatting: the text stays, and
    // the formatting of the outer elements with it.
    QTest::newRow("html nested thousands deep") << u"<b>"_s + u"<span>"_s.repeated(200000) + u"a"_s
            + u"</span>"_s.repeated(200000)
            + u"</b>b"_s << u"<m:note><m:bold>a</m:bold>b</m:note>"_s;
    // The tags are opened 150000 times, but the text at the bottom carries each format once, in
    // the fixed order. The first a has nothing but the italic opened before it.
    QTest::newRow("html tags never closed")
        << u"<i>a"_s + u"<b><u>"_s.repeated(150000) + u"b"_s
        << u"<m:note><m:italic>a</m:italic><m:bold><m:italic><m:underline>b</m:underline>"
           "</m:italic></m:bold></m:note>"_s;
    // An alignment that is not ended is dropped and its text kept as plain lines would be, without
    // breaks. The centred element is complete and remains.
    QTest::newRow("alignment never ended")
        << u"<m:note>"_s + u"<m:right>a"_s.repeated(200000) + u"<m:center>b</m:center>c</m:note>"_s
        << u"<m:note>"_s + u"a"_s.repeated(200000) + u"<m:center>b</m:center>c</m:note>"_s;
    // One end tag is enough to keep the alignment. It covers the text from the first opening on,
    // as the openings inside it add nothing.
    QTest::newRow("alignment ended once after many openings")
        << u"<m:note>x"_s + u"<m:right>a"_s.repeated(3) + u"</m:right>c</m:note>"_s
        << u"<m:note>x<m:right>"_s + u"a"_s.repeated(3) + u"</m:right>c</m:note>"_s;
}

void TestNoteFormatter::normalise()
{
    QFETCH(QString, text);
    QFETCH(QString, markup);
    QCOMPARE(NoteFormatter::format(text), markup);
}

// Markup as the formatter writes it survives the way into rich text and back unchanged.
void TestNoteFormatter::markupRoundTrip_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("line breaks") << u"<m:note>a<m:linebreak/>b<m:linebreak/>c</m:note>"_s;
    QTest::newRow("inline groups")
        << u"<m:note><m:bold>a</m:bold><m:bold><m:italic>b</m:italic></m:bold> "
           "<m:italic><m:underline>c</m:underline></m:italic></m:note>"_s;
    QTest::newRow("aligned runs around plain text")
        << u"<m:note><m:center>a</m:center>b<m:center>c</m:center></m:note>"_s;
    QTest::newRow("centred run of two paragraphs then right")
        << u"<m:note><m:center>a<m:linebreak/>b</m:center><m:right>c</m:right></m:note>"_s;
    QTest::newRow("escaped characters") << u"<m:note>&lt;b&gt; &amp; &quot;q&quot;</m:note>"_s;
    // The single blank is a paragraph of its own after the centred one, and must not be taken for
    // layout and lost.
    QTest::newRow("blank after an aligned run") << u"<m:note><m:center>a</m:center> </m:note>"_s;
    QTest::newRow("blank between aligned runs")
        << u"<m:note><m:center>a</m:center> <m:center>b</m:center></m:note>"_s;
    // Reading such markup as HTML would swallow blanks at the start of a line, so these rows keep
    // watch over them.
    QTest::newRow("blanks at line starts")
        << u"<m:note><m:right>a</m:right> b<m:linebreak/>  c</m:note>"_s;
    // The line break lies inside the bold element and has to stay there, not split it in two.
    QTest::newRow("line break in a run after an aligned run")
        << u"<m:note><m:center>x</m:center><m:bold>a<m:linebreak/>b</m:bold></m:note>"_s;
    QTest::newRow("aligned line break only")
        << u"<m:note><m:right><m:linebreak/></m:right><m:center>a</m:center></m:note>"_s;
    // The empty m:left elements stand for one empty paragraph each, before, between and after the
    // aligned ones.
    QTest::newRow("empty paragraphs around aligned runs")
        << u"<m:note><m:left/><m:center>a</m:center><m:left/><m:right>b</m:right><m:left/>"
           "</m:note>"_s;
    QTest::newRow("empty aligned paragraph") << u"<m:note>a<m:center/>b</m:note>"_s;
}

void TestNoteFormatter::markupRoundTrip()
{
    QFETCH(QString, markup);
    QCOMPARE(NoteFormatter::format(markup), markup);
}

// Awkward text of every kind: what the first pass writes, the second writes again, and it is
// well-formed markup.
void TestNoteFormatter::secondPassEqualsFirst_data()
{
    QTest::addColumn<QString>("text");
    // The two halves of one surrogate pair. The rows use them alone or in reverse order, where
    // they form no character.
    const QChar high(0xd83d);
    const QChar low(0xde00);
    QTest::newRow("empty") << QString();
    QTest::newRow("empty note") << u"<m:note></m:note>"_s;
    QTest::newRow("line ends only") << u"\r\n\n\r"_s;
    // Of these characters XML 1.0 allows the tab; U+FFFE is excluded like the control characters.
    QTest::newRow("control characters") << u"\u0001a\u0008\u000c\u001f\t\ufffe"_s;
    QTest::newRow("separators and frame markers") << u"\u2029a\u2028\ufdd0b\ufdd1\ufffc"_s;
    QTest::newRow("lone surrogates in plain text") << QString(low) + u"a"_s + high;
    QTest::newRow("lone surrogates in markup")
        << u"<m:note><m:center>"_s + high + u"</m:center>"_s + low + u"</m:note>"_s;
    QTest::newRow("reversed pair in html") << u"<b>"_s + low + high + u"</b>"_s;
    QTest::newRow("blank runs")
        << u"<m:note> <m:center> </m:center> <m:right> </m:right> </m:note>"_s;
    QTest::newRow("line breaks in formatting after aligned runs")
        << u"<m:note><m:right>x</m:right><m:italic><m:linebreak/><m:linebreak/></m:italic>"
           "<m:bold>a<m:linebreak/>a </m:bold><m:center>a </m:center></m:note>"_s;
    // The rows from here on have no fixed expectation for the markup; what counts is that a second
    // pass leaves it alone.
    QTest::newRow("nested alignment")
        << u"<m:note><m:center>a<m:right>b</m:right>c<m:left>d</m:left></m:center></m:note>"_s;
    QTest::newRow("empty elements")
        << u"<m:note><m:bold/><m:center></m:center><m:right/><m:left/><m:linebreak/></m:note>"_s;
    QTest::newRow("formatting across alignment")
        << u"<m:note><m:bold>a<m:center>b</m:center>c</m:bold></m:note>"_s;
    // The bold element is still open when the note ends, so an XML reader stops with an error at
    // that point.
    QTest::newRow("malformed") << u"<m:note><m:bold>x</m:note>y"_s;
    QTest::newRow("text after the note") << u" <m:note><m:center>x</m:center></m:note>y "_s;
    QTest::newRow("html paragraphs and blanks")
        << u"<p align='center'>a</p> <p>  b</p><br/><p align='right'></p>"_s;
    QTest::newRow("html in note markup") << u"<m:note><b>a</b><br/>b</m:note>"_s;
    QTest::newRow("same format, other colour")
        << u"<b><span style='color:red'>a</span></b><b>b</b>"_s;
}

void TestNoteFormatter::secondPassEqualsFirst()
{
    QFETCH(QString, text);
    const QString first = NoteFormatter::format(text);
    QCOMPARE(NoteFormatter::format(first), first);
    // An empty result is no document, and the reader below would report a premature end for it.
    if (first.isEmpty())
        return;
    QVERIFY2(first.startsWith(u"<m:note>"_s), qPrintable(first));
    QXmlStreamReader reader(first);
    // The markup uses the prefix m without declaring it, which the reader would report as an error
    // with namespaces turned on.
    reader.setNamespaceProcessing(false);
    // atEnd() is also true after an error, so the loop ends on malformed markup too, and the check
    // that follows tells the two apart.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestNoteFormatter::toPlainText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("markup") << u"<m:note><m:bold>a</m:bold><m:linebreak/>b &amp; c</m:note>"_s
                            << u"a\nb & c"_s;
    // Plain text shows a line end for a line break element alone. The change of alignment adds
    // nothing, so a and b run together.
    QTest::newRow("alignment leaves no separator")
        << u"<m:note><m:center>a</m:center>b</m:note>"_s << u"ab"_s;
    // Text that is not markup is returned as it is, so its entity is not decoded, while the first
    // row has the same entity decoded inside markup.
    QTest::newRow("plain text unchanged") << u"a &amp; b\nc"_s << u"a &amp; b\nc"_s;
    QTest::newRow("plain text with less-than unchanged") << u"p < 0.05"_s << u"p < 0.05"_s;
    QTest::newRow("lone surrogate in markup")
        << u"<m:note>a"_s + QChar(0xd800) + u"<m:linebreak/>b</m:note>"_s << u"a\ufffd\nb"_s;
    // The reading fails at the end tag of the note, because bold is still open. The x read until
    // then is returned and the y after it is lost.
    QTest::newRow("malformed keeps the text before the error")
        << u"<m:note><m:bold>x</m:note>y"_s << u"x"_s;
    // Notes taken over from Zotero are stored as markup without the root element.
    QTest::newRow("markup without root")
        << u"<m:linebreak/>Read.<m:linebreak/>* first<m:linebreak/>* second<m:linebreak/>"_s
        << u"\nRead.\n* first\n* second\n"_s;
    // The text starts with a formatting element, so markup has to be recognised by more than its
    // root or a line break in front.
    QTest::newRow("markup without root, bold first")
        << u"<m:bold>notes/a<m:linebreak/></m:bold>text &amp; more"_s << u"notes/a\ntext & more"_s;
    QTest::newRow("declaration before the root")
        << u"<?xml version=\"1.0\"?><m:note>a<m:linebreak/>b</m:note>"_s << u"a\nb"_s;
}

void TestNoteFormatter::toPlainText()
{
    QFETCH(QString, markup);
    QFETCH(QString, plainText);
    QCOMPARE(NoteFormatter::noteXmlToPlainText(markup), plainText);
}

void TestNoteFormatter::plainTextRoundTrip_data()
{
    QTest::addColumn<QString>("plainText");
    QTest::newRow("ampersand and quotes") << u"Tom & \"Jerry\" > 'Spike'"_s;
    QTest::newRow("lines") << u"first\nsecond\n\nfourth"_s;
    // The tab and the letters outside ASCII pass through unchanged.
    QTest::newRow("tab and non-latin") << u"Größe\tθ"_s;
    QTest::newRow("comparisons") << u"p < 0.05 & x <= y"_s;
}

// Plain text comes back as it went in, also after the markup has been through rich text.
void TestNoteFormatter::plainTextRoundTrip()
{
    QFETCH(QString, plainText);
    const QString markup = NoteFormatter::format(plainText);
    // First straight from the markup, then from markup formatted once more.
    QCOMPARE(NoteFormatter::noteXmlToPlainText(markup), plainText);
    QCOMPARE(NoteFormatter::noteXmlToPlainText(NoteFormatter::format(markup)), plainText);
}

void TestNoteFormatter::worksOnWorkerThreads()
{
    const QString html = u"<p align='center'><b>a</b> <i>b</i></p><p>c<br/>d</p>"_s;
    const QString expected = NoteFormatter::format(html);
    // Makes sure that the alignment was recognised, so that the threads are not compared on a
    // trivial result.
    QVERIFY(expected.contains(u"m:center"_s));
    // The text is captured by copy and the document is created inside, so no call shares a
    // document with another thread.
    const auto convert = [html] {
        QTextDocument document;
        document.setHtml(html);
        return QStringList { NoteFormatter::format(html), NoteFormatter::format(&document),
            NoteFormatter::noteXmlToPlainText(NoteFormatter::format(html)) };
    };
    // The same work done on the main thread is the reference for the others.
    const QStringList onGuiThread = convert();
    QList<QFuture<QStringList>> futures;
    // Eight runs are started before the first result is asked for, so that they can overlap.
    for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run(convert));
    // result() waits until its run has finished.
    for (QFuture<QStringList> &future : futures)
        QCOMPARE(future.result(), onGuiThread);
}

void TestNoteFormatter::malformedMarkupIsLogged()
{
    // The bold element is not closed, so the text up to the error comes back, with its entity
    // decoded. The call also writes the message looked for below.
    QCOMPARE(
        NoteFormatter::noteXmlToPlainText(u"<m:note>a<m:bold>b &amp; c</m:note>"_s), u"ab & c"_s);
    // The log is closed before it is read back. QTest runs the slots in the order of their
    // declaration and this one is the last, so no later test needs the log.
    applicationDebugLog()->close();
    // The lookup starts from the same path that initTestCase gave to the log.
    const QString logged = QString::fromUtf8(
        TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logDir.filePath(u"log"_s))));
    QVERIFY2(logged.contains(u"Unable to convert note to plain text"_s), qPrintable(logged));
}

// Starts a GUI application, unlike the guiless main of the other tests here, because QTextDocument
// needs fonts for its layout.
QTEST_MAIN(TestNoteFormatter)
#include "tst_NoteFormatter.moc"
