#include <shared/FileDebugLog.h>
#include <shared/NoteFormatter.h>

#include <common/TestUtils.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

class TestNoteFormatter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void richTextToMarkup_data();
    void richTextToMarkup();
    void paragraphsWithOtherMarginsRunTogether();
    void normalise_data();
    void normalise();
    void markupRoundTrip_data();
    void markupRoundTrip();
    void toPlainText_data();
    void toPlainText();
    void plainTextRoundTrip_data();
    void plainTextRoundTrip();
    void worksOnWorkerThreads();
    void malformedMarkupIsLogged();

private:
    QTemporaryDir m_logDir;
};

void TestNoteFormatter::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_logDir.isValid());
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logDir.filePath(u"log"_s));
}

void TestNoteFormatter::richTextToMarkup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty document") << QString() << QString();
    QTest::newRow("two paragraphs")
        << u"<p>a</p><p>b</p>"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("centred then left")
        << u"<p align='center'>a</p><p>b</p>"_s << u"<m:note><m:center>a</m:center>b</m:note>"_s;
    QTest::newRow("two centred paragraphs")
        << u"<p align='center'>a</p><p align='center'>b</p>"_s
        << u"<m:note><m:center>a<m:linebreak/>b</m:center></m:note>"_s;
    QTest::newRow("right") << u"<p align='right'><u>a</u></p>"_s
                           << u"<m:note><m:right><m:underline>a</m:underline></m:right></m:note>"_s;
    QTest::newRow("bold then bold italic")
        << u"<b>a<i>b</i></b>"_s
        << u"<m:note><m:bold>a</m:bold><m:bold><m:italic>b</m:italic></m:bold></m:note>"_s;
    QTest::newRow("all three nested in order")
        << u"<u><i><b>a</b></i></u>"_s
        << u"<m:note><m:bold><m:italic><m:underline>a</m:underline></m:italic></m:bold>"
           "</m:note>"_s;
    QTest::newRow("bold in two colours")
        << u"<b><span style='color:#ff0000'>a</span><span style='color:#0000ff'>b</span></b>"_s
        << u"<m:note><m:bold>a</m:bold><m:bold>b</m:bold></m:note>"_s;
    QTest::newRow("demi-bold is not bold")
        << u"<span style='font-weight:600'>a</span>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("explicitly upright is not italic")
        << u"<span style='font-style:normal'>a</span>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("characters escaped") << u"a &amp; &quot;b&quot; &lt;c&gt;"_s
                                        << u"<m:note>a &amp; &quot;b&quot; &lt;c&gt;</m:note>"_s;
    QTest::newRow("line break") << u"a<br/>b"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
}

void TestNoteFormatter::richTextToMarkup()
{
    QFETCH(QString, html);
    QFETCH(QString, markup);
    QTextDocument document;
    document.setHtml(html);
    QCOMPARE(NoteFormatter::format(&document), markup);
}

void TestNoteFormatter::paragraphsWithOtherMarginsRunTogether()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"a"_s);
    QTextBlockFormat indented;
    indented.setLeftMargin(20);
    cursor.insertBlock(indented);
    cursor.insertText(u"b"_s);
    QCOMPARE(NoteFormatter::format(&document), u"<m:note>ab</m:note>"_s);
}

void TestNoteFormatter::normalise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");
    QTest::newRow("empty text") << QString() << u"<m:note></m:note>"_s;
    QTest::newRow("empty note") << u"<m:note></m:note>"_s << QString();
    QTest::newRow("plain text with ampersand")
        << u"Tom & \"Jerry\""_s << u"<m:note>Tom &amp; &quot;Jerry&quot;</m:note>"_s;
    QTest::newRow("plain line ends become line breaks")
        << u"one\ntwo\r\nthree"_s << u"<m:note>one<m:linebreak/>two<m:linebreak/>three</m:note>"_s;
    QTest::newRow("less-than signs in plain text")
        << u"p < 0.05, x <= y"_s << u"<m:note>p &lt; 0.05, x &lt;= y</m:note>"_s;
    QTest::newRow("less-than sign in html")
        << u"<b>p < 0.05</b>"_s << u"<m:note><m:bold>p &lt; 0.05</m:bold></m:note>"_s;
    QTest::newRow("html tags") << u"<strong>a</strong> <em>b</em><br>c"_s
                               << u"<m:note><m:bold>a</m:bold> <m:italic>b</m:italic>"
                                  "<m:linebreak/>c</m:note>"_s;
    QTest::newRow("html paragraphs") << u"<p>a</p><p style='text-align:right'>b</p>"_s
                                     << u"<m:note>a<m:right>b</m:right></m:note>"_s;
    QTest::newRow("left alignment writes nothing")
        << u"<m:note><m:left>a</m:left></m:note>"_s << u"<m:note>a</m:note>"_s;
    QTest::newRow("spaced line break")
        << u"<m:note>a<m:linebreak />b</m:note>"_s << u"<m:note>a<m:linebreak/>b</m:note>"_s;
    QTest::newRow("unknown elements keep their content")
        << u"<m:note><m:frame>a</m:frame></m:note>"_s << u"<m:note>a</m:note>"_s;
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
}

void TestNoteFormatter::markupRoundTrip()
{
    QFETCH(QString, markup);
    QCOMPARE(NoteFormatter::format(markup), markup);
}

void TestNoteFormatter::toPlainText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("markup") << u"<m:note><m:bold>a</m:bold><m:linebreak/>b &amp; c</m:note>"_s
                            << u"a\nb & c"_s;
    QTest::newRow("alignment leaves no separator")
        << u"<m:note><m:center>a</m:center>b</m:note>"_s << u"ab"_s;
    QTest::newRow("plain text unchanged") << u"a &amp; b\nc"_s << u"a &amp; b\nc"_s;
    QTest::newRow("plain text with less-than unchanged") << u"p < 0.05"_s << u"p < 0.05"_s;
    QTest::newRow("malformed keeps the text before the error")
        << u"<m:note><m:bold>x</m:note>y"_s << u"x"_s;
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
    QTest::newRow("tab and non-latin") << u"Größe\tθ"_s;
    QTest::newRow("comparisons") << u"p < 0.05 & x <= y"_s;
}

// Plain text comes back as it went in, also after the markup has been through rich text.
void TestNoteFormatter::plainTextRoundTrip()
{
    QFETCH(QString, plainText);
    const QString markup = NoteFormatter::format(plainText);
    QCOMPARE(NoteFormatter::noteXmlToPlainText(markup), plainText);
    QCOMPARE(NoteFormatter::noteXmlToPlainText(NoteFormatter::format(markup)), plainText);
}

void TestNoteFormatter::worksOnWorkerThreads()
{
    const QString html = u"<p align='center'><b>a</b> <i>b</i></p><p>c<br/>d</p>"_s;
    const QString expected = NoteFormatter::format(html);
    QVERIFY(expected.contains(u"m:center"_s));
    const auto convert = [html] {
        QTextDocument document;
        document.setHtml(html);
        return QStringList { NoteFormatter::format(html), NoteFormatter::format(&document),
            NoteFormatter::noteXmlToPlainText(NoteFormatter::format(html)) };
    };
    const QStringList onGuiThread = convert();
    QList<QFuture<QStringList>> futures;
    for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run(convert));
    for (QFuture<QStringList> &future : futures)
        QCOMPARE(future.result(), onGuiThread);
}

void TestNoteFormatter::malformedMarkupIsLogged()
{
    QCOMPARE(
        NoteFormatter::noteXmlToPlainText(u"<m:note>a<m:bold>b &amp; c</m:note>"_s), u"ab & c"_s);
    applicationDebugLog()->close();
    const QString logged = QString::fromUtf8(
        TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logDir.filePath(u"log"_s))));
    QVERIFY2(logged.contains(u"Unable to convert note to plain text"_s), qPrintable(logged));
}

QTEST_MAIN(TestNoteFormatter)
#include "tst_NoteFormatter.moc"
