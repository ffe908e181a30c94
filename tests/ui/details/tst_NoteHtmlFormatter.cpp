/*
 * Compares the HTML made from plain note text with exact expected strings, and checks which URLs
 * count as openable. The conversion has to escape markup, turn line ends into breaks, gather
 * bullet lines into lists and wrap web addresses in links, and many rows test where two of these
 * meet. The two halves differ on purpose in their input: the first finds addresses within text,
 * the second judges a QUrl that is already parsed.
 */
#include <ui/details/NoteHtmlFormatter.h>

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestNoteHtmlFormatter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void htmlFromPlainText_data();
    void htmlFromPlainText();
    void openableLinks_data();
    void openableLinks();
};

void TestNoteHtmlFormatter::htmlFromPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("line end") << u"a\nb"_s << u"a<br/>b"_s;
    QTest::newRow("escaped") << u"a < b & \"c\""_s << u"a &lt; b &amp; &quot;c&quot;"_s;
    QTest::newRow("markup stays text")
        << u"<script>alert(1)</script>"_s << u"&lt;script&gt;alert(1)&lt;/script&gt;"_s;
    // Text of nothing but blanks gives an empty string, not a break for its line end.
    QTest::newRow("blank text") << u" \n\t "_s << QString();
    QTest::newRow("outer blanks trimmed") << u"\n  a  \n"_s << u"a"_s;

    // Both bullet signs feed one list, and none of the three line ends leaves a break, since the
    // list tags already separate the lines.
    QTest::newRow("list takes the line ends around it")
        << u"Intro\n- one\n* two\nAfter"_s << u"Intro<ul><li>one</li><li>two</li></ul>After"_s;
    // The first line end closes the item and is used up; only the second, the empty line, becomes
    // a break.
    QTest::newRow("empty line after a list") << u"- a\n\nb"_s << u"<ul><li>a</li></ul><br/>b"_s;
    // No blank is needed after the bullet, so a negative number at a line start loses its minus
    // and becomes an item.
    QTest::newRow("minus at line start") << u"x\n-5 degrees"_s << u"x<ul><li>5 degrees</li></ul>"_s;
    QTest::newRow("blanks before the bullet") << u"a\n  *   x"_s << u"a<ul><li>x</li></ul>"_s;
    QTest::newRow("bullet alone") << u"a\n-"_s << u"a<ul><li></li></ul>"_s;
    QTest::newRow("bullet inside a line") << u"a - b * c"_s << u"a - b * c"_s;
    QTest::newRow("two lists") << u"- a\nb\n- c"_s << u"<ul><li>a</li></ul>b<ul><li>c</li></ul>"_s;

    QTest::newRow("link before a full stop")
        << u"See http://example.org/a."_s
        << u"See <a href=\"http://example.org/a\">http://example.org/a</a>."_s;
    QTest::newRow("link before ?!")
        << u"at https://x.org?!"_s << u"at <a href=\"https://x.org\">https://x.org</a>?!"_s;
    // The closing bracket has no partner inside the address, so it stays outside the link.
    QTest::newRow("link in brackets")
        << u"(see https://x.org/a)"_s
        << u"(see <a href=\"https://x.org/a\">https://x.org/a</a>)"_s;
    // Here the bracket is opened within the address and belongs to it; only the full stop is cut
    // off.
    QTest::newRow("brackets of the address stay")
        << u"https://x.org/wiki/Set_(mathematics)."_s
        << u"<a href=\"https://x.org/wiki/Set_(mathematics)\">https://x.org/wiki/Set_(mathematics)</a>."_s;
    QTest::newRow("link before a comma")
        << u"at https://x.org/a, then"_s << u"at <a href=\"https://x.org/a\">https://x.org/a</a>, then"_s;
    // A quote at the end is left out of the address, while quotes in its middle, as in a later
    // row, are kept and escaped.
    QTest::newRow("link in quotes")
        << u"\"https://x.org/a\""_s
        << u"&quot;<a href=\"https://x.org/a\">https://x.org/a</a>&quot;"_s;
    QTest::newRow("link before a colon and a bracket")
        << u"[https://x.org/a]: b"_s << u"[<a href=\"https://x.org/a\">https://x.org/a</a>]: b"_s;
    // Escaped, the text ends in a semicolon. Cutting that off as punctuation would leave a broken
    // "&amp" in the link.
    QTest::newRow("ampersand at the end stays whole")
        << u"https://x.org/?a=1&"_s
        << u"<a href=\"https://x.org/?a=1&amp;\">https://x.org/?a=1&amp;</a>"_s;
    QTest::newRow("query keeps its ampersand")
        << u"https://x.org/?a=1&b=2"_s
        << u"<a href=\"https://x.org/?a=1&amp;b=2\">https://x.org/?a=1&amp;b=2</a>"_s;
    // The scheme goes into href, as a browser would otherwise take the address as relative; the
    // visible text stays as typed.
    QTest::newRow("www gets a scheme in the address only")
        << u"www.example.org"_s << u"<a href=\"http://www.example.org\">www.example.org</a>"_s;
    QTest::newRow("upper-case scheme is no link")
        << u"HTTP://example.org"_s << u"HTTP://example.org"_s;
    QTest::newRow("escaped < does not end an address")
        << u"http://a.org/<b"_s << u"<a href=\"http://a.org/&lt;b\">http://a.org/&lt;b</a>"_s;
    // The quotes become &quot;, so href is not closed early and onclick stays part of the address.
    QTest::newRow("quote cannot leave the attribute")
        << u"http://a.org/\"onclick=\"x"_s
        << u"<a href=\"http://a.org/&quot;onclick=&quot;x\">http://a.org/&quot;onclick=&quot;x</a>"_s;
    QTest::newRow("line break ends an address")
        << u"ftp://a.org\nnext"_s << u"<a href=\"ftp://a.org\">ftp://a.org</a><br/>next"_s;
    QTest::newRow("two links")
        << u"http://a.org and http://b.org"_s
        << u"<a href=\"http://a.org\">http://a.org</a> and <a href=\"http://b.org\">http://b.org</a>"_s;
    QTest::newRow("file scheme is no link") << u"file:///etc/passwd"_s << u"file:///etc/passwd"_s;
    // A refused scheme must not end the search: the address after it still becomes a link.
    QTest::newRow("link after an address that is none")
        << u"file:///a, then http://b.org."_s
        << u"file:///a, then <a href=\"http://b.org\">http://b.org</a>."_s;
    QTest::newRow("script scheme is no link")
        << u"javascript://x%0Aalert(1)"_s << u"javascript://x%0Aalert(1)"_s;
    QTest::newRow("link in a list item")
        << u"- see www.a.org"_s
        << u"<ul><li>see <a href=\"http://www.a.org\">www.a.org</a></li></ul>"_s;
}

void TestNoteHtmlFormatter::htmlFromPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    // A new formatter for each row, so no result can depend on an earlier text.
    QCOMPARE(NoteHtmlFormatter().htmlFromPlainText(text), html);
}

void TestNoteHtmlFormatter::openableLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("openable");
    QTest::newRow("http") << u"http://example.org"_s << true;
    // QUrl turns the scheme into lower case, so this one is openable although the text conversion
    // leaves upper-case schemes alone.
    QTest::newRow("https") << u"HTTPS://example.org"_s << true;
    QTest::newRow("ftp") << u"ftp://example.org/f"_s << true;
    QTest::newRow("mailto") << u"mailto:a@example.org"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("data") << u"data:text/html,x"_s << false;
    QTest::newRow("own scheme") << u"quillery://open"_s << false;
    // Without a scheme there is nothing to allow, so the answer is no.
    QTest::newRow("relative") << u"note.html"_s << false;
}

void TestNoteHtmlFormatter::openableLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, openable);
    QCOMPARE(NoteHtmlFormatter::isOpenableLink(QUrl(url)), openable);
}

// Runs without a GUI application, so the formatter must work without fonts, widgets or a display.
QTEST_GUILESS_MAIN(TestNoteHtmlFormatter)
#include "tst_NoteHtmlFormatter.moc"
