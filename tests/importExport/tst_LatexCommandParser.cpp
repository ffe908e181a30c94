/*
 * Pins down how LatexCommandParser turns LaTeX into Unicode and back. The rows of decode_data()
 * and encode_data() choose between AlwaysEscape and NeverEscape with their escape column, and
 * parser() builds a new parser from it for each row. The two directions are not mirror images:
 * decode() accepts several spellings of a letter, while encode() settles on one.
 * decodeUndoesEncode() therefore checks only the way from Unicode to LaTeX and back.
 * readArguments(), which finds the end of a bracketed group, is tested directly.
 */
#include <importExport/LatexCommandParser.h>

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLatexCommandParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void decodeUndoesEncode_data();
    void decodeUndoesEncode();
    void readArguments();

private:
    static LatexCommandParser parser(bool escapeSpecialChars)
    {
        LatexCommandParser result;
        result.addStandardMappings(escapeSpecialChars ? LatexCommandParser::AlwaysEscape
                                                      : LatexCommandParser::NeverEscape);
        return result;
    }
};

void TestLatexCommandParser::initTestCase()
{
    // Sends QStandardPaths to test locations, away from the user's own settings and data. Qt Test
    // calls initTestCase() before the other slots, so this holds before the first parser is built.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLatexCommandParser::decode_data()
{
    QTest::addColumn<QString>("latex");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("unicode");

    QTest::newRow("accent on letter") << u"Caf\\'e"_s << true << u"Café"_s;
    QTest::newRow("accent on braced letter") << u"Caf\\'{e}"_s << true << u"Café"_s;
    QTest::newRow("accent, blank, letter") << u"Caf\\' e"_s << true << u"Café"_s;
    // A group around both accent and letter survives decoding; in \'{e} above, the braces hold the
    // accent's argument and vanish with it.
    QTest::newRow("outer braces stay") << u"{\\\"o}ber"_s << true << u"{ö}ber"_s;
    QTest::newRow("cedilla with blank") << u"\\c c"_s << true << u"ç"_s;
    QTest::newRow("cedilla braced") << u"\\c{c}"_s << true << u"ç"_s;
    QTest::newRow("caron with blank") << u"\\v s"_s << true << u"š"_s;
    QTest::newRow("accent on dotless i") << u"\\`\\i"_s << true << u"ì"_s;
    QTest::newRow("accent on braced dotless i") << u"\\'{\\i}"_s << true << u"í"_s;
    QTest::newRow("accent on plain i")
        << u"Garc\\'ia Mart{\\'i}n"_s << true << u"García Mart{í}n"_s;
    QTest::newRow("dotless i alone") << u"Aks{\\i}n"_s << true << u"Aks{ı}n"_s;
    // The blank after a command word only ends the word, so it goes. In the next rows an empty
    // group ends the word instead, and a blank after that group is real text.
    QTest::newRow("blank after command dropped") << u"Stra\\ss e"_s << true << u"Straße"_s;
    QTest::newRow("empty group ends the command") << u"Stra\\ss{}e"_s << true << u"Straße"_s;
    QTest::newRow("empty group keeps the blank") << u"\\ldots{} and"_s << true << u"… and"_s;
    QTest::newRow("unknown command with empty group stays")
        << u"\\relax{} and"_s << true << u"\\relax{} and"_s;
    QTest::newRow("braced command keeps the blank") << u"{\\O} lsen"_s << true << u"{Ø} lsen"_s;
    QTest::newRow("ellipsis") << u"wait\\ldots"_s << true << u"wait…"_s;
    QTest::newRow("math greek") << u"$\\alpha$-helix"_s << true << u"α-helix"_s;
    QTest::newRow("lone dollar dropped") << u"cost $5"_s << true << u"cost 5"_s;
    QTest::newRow("escaped dollar") << u"\\$5"_s << true << u"$5"_s;
    QTest::newRow("escaped percent") << u"50\\%"_s << true << u"50%"_s;
    // Commands made of one sign do not swallow the blank after them as \ss does: a\& b gives a& b.
    QTest::newRow("escaped specials keep blanks") << u"a\\& b\\_c \\#1"_s << true << u"a& b_c #1"_s;
    QTest::newRow("math backslash") << u"$\\backslash$"_s << true << u"\\"_s;
    // The accent inside stays as well: the argument of an unknown command is copied, not decoded.
    QTest::newRow("unknown command stays whole")
        << u"\\textit{caf\\'e}"_s << true << u"\\textit{caf\\'e}"_s;
    QTest::newRow("line break") << u"a\\\\b"_s << true << u"a\nb"_s;
    QTest::newRow("newline command") << u"\\newline x"_s << true << u"\nx"_s;
    QTest::newRow("spacing commands")
        << u"Rede f\\\"ur P.\\ Sestius, J.\\,R.\\,R. Tolkien, NASA\\@."_s << true
        << u"Rede für P. Sestius, J. R. R. Tolkien, NASA."_s;
    QTest::newRow("slash and dashes") << u"Beckett at 80\\slash Beckett: 1906\\textendash 1989"_s
                                      << true << u"Beckett at 80/Beckett: 1906–1989"_s;
    QTest::newRow("capital letters") << u"\\AE\\O \\AA"_s << true << u"ÆØÅ"_s;
    QTest::newRow("Polish, Icelandic and Sami letters")
        << u"Bogus{\\l}aw {\\L}uczak Pawe\\l{} \\DH\\dh\\TH\\th\\DJ\\dj\\NG\\ng"_s << true
        << u"Bogus{ł}aw {Ł}uczak Paweł ÐðÞþĐđŊŋ"_s;
    QTest::newRow("signs of astronomy") << u"$\\odot$ $\\sun$ $\\oplus$ $\\lesssim$ $\\gtrsim$"_s
                                        << true << u"\u2299 \u2609 \u2295 \u2272 \u2273"_s;
    QTest::newRow("trailing backslash stays") << u"end\\"_s << true << u"end\\"_s;
    // The commands that the mathematical reviews define for transliterated names.
    QTest::newRow("soft and hard signs of transliterated names")
        << u"Gel\\cprime fand Ol{\\cprime}shanski{\\u\\i} Ob\\cdprime{}em"_s << true
        << u"Gel\u02B9fand Ol{\u02B9}shanski{\u012D} Ob\u02BAem"_s;
    QTest::newRow("Vietnamese and Lithuanian letters of the reviews")
        << u"Nguy\\cftil{e}n \\Dbar\\cftil o \\dbar{}\\polhk{a}"_s << true
        << u"Nguy\u1EC5n \u0110\u1ED7 \u0111\u0105"_s;
    // The inner accent applies first: \^e gives ê, and \~ over that gives U+1EC5. The result must
    // be one precomposed character, since comparing QStrings does not equate it with a letter
    // followed by combining marks.
    QTest::newRow("two accents over one letter")
        << u"Nguy\\~{\\^e}n Tr\\`{\\^a}n \\d{\\^a} \\'{\\u a} \\~{\\u{a}} \\'{\\^{e}}"_s << true
        << u"Nguy\u1EC5n Tr\u1EA7n \u1EAD \u1EAF \u1EB5 \u1EBF"_s;
    // U+021B and U+0218 carry a comma; the letters with a cedilla are separate characters and
    // would fail here.
    QTest::newRow("Romanian comma below")
        << u"Ionu\\textcommabelow{t} \\textcommabelow{S}tefan"_s << true
        << u"Ionu\u021B \u0218tefan"_s;
    QTest::newRow("unmatched brace takes the rest")
        << u"\\'{e and more"_s << true << u"\\'{e and more"_s;
    // The tie inside the brackets is kept, although a tie in plain text becomes U+00A0, as the
    // next row shows.
    QTest::newRow("optional argument") << u"\\cite[p.~3]{x} y"_s << true << u"\\cite[p.~3]{x} y"_s;
    QTest::newRow("tie is a blank that does not break")
        << u"W.~W. Norton, 4th~ed."_s << true << u"W.\u00A0W. Norton, 4th\u00A0ed."_s;
    QTest::newRow("unescaped: tie") << u"a~b"_s << false << u"a\u00A0b"_s;
    QTest::newRow("unescaped: dollar stays") << u"\\$5"_s << false << u"\\$5"_s;
    QTest::newRow("unescaped: percent stays") << u"50\\%"_s << false << u"50\\%"_s;
    QTest::newRow("unescaped: tilde group stays") << u"\\~{}"_s << false << u"\\~{}"_s;
    // The dollars go in both modes, but only with escaping on does the command become a single
    // backslash.
    QTest::newRow("unescaped: backslash command")
        << u"$\\backslash$"_s << false << u"\\backslash"_s;
    QTest::newRow("unescaped: accents still decode") << u"Caf\\'e"_s << false << u"Café"_s;
}

void TestLatexCommandParser::decode()
{
    QFETCH(QString, latex);
    QFETCH(bool, escape);
    QFETCH(QString, unicode);
    QCOMPARE(parser(escape).decode(latex), unicode);
}

void TestLatexCommandParser::encode_data()
{
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("latex");

    QTest::newRow("accent") << u"Café"_s << true << u"Caf\\'{e}"_s;
    // The accent takes the place of the dot, so the letter is written as \i and not as a plain i.
    QTest::newRow("dieresis on i") << u"naïve"_s << true << u"na\\\"{\\i}ve"_s;
    // decode() reads \slash and \textendash, but encode() does not write them; these characters go
    // out as they are.
    QTest::newRow("blanks, slashes and dashes stay")
        << u"a b/c – d — e"_s << true << u"a b/c – d — e"_s;
    QTest::newRow("no-break space is a tie") << u"W.\u00A0W. Norton"_s << true << u"W.~W. Norton"_s;
    // Without the blank TeX would read \sse, a different command. decode() drops the blank again.
    QTest::newRow("blank before letter") << u"Straße"_s << true << u"Stra\\ss e"_s;
    QTest::newRow("capital before letter") << u"Ølsen"_s << true << u"\\O lsen"_s;
    // The backslash of the next command already ends the word, so no blank is needed.
    QTest::newRow("no blank between commands") << u"ÆØÅ"_s << true << u"\\AE\\O\\AA"_s;
    QTest::newRow("command at the end") << u"Straß"_s << true << u"Stra\\ss"_s;
    QTest::newRow("dotless i") << u"Aksın"_s << true << u"Aks\\i n"_s;
    // TeX swallows a blank after a command word, so braces protect the real one after Ø. α needs
    // none, because its closing dollar ends the command.
    QTest::newRow("blank after command word kept")
        << u"Ø lsen α b"_s << true << u"{\\O} lsen $\\alpha$ b"_s;
    QTest::newRow("math outside math") << u"α-helix"_s << true << u"$\\alpha$-helix"_s;
    QTest::newRow("two math letters") << u"αβ"_s << true << u"$\\alpha$$\\beta$"_s;
    // The empty groups give \~ and \^ an argument of their own, so the accent does not land on the
    // text that follows.
    QTest::newRow("specials") << u"50% & a_b #1 {x} ~ ^ \\"_s << true
                              << u"50\\% \\& a\\_b \\#1 \\{x\\} \\~{} \\^{} $\\backslash$"_s;
    QTest::newRow("newline stays") << u"a\nb"_s << true << u"a\nb"_s;
    // The dollar is written as \$ and still switches to math, so the α after it gets no dollars of
    // its own.
    QTest::newRow("escaped dollars count for math")
        << u"cost $5 and α"_s << true << u"cost \\$5 and \\alpha"_s;
    QTest::newRow("other scripts stay")
        << u"東京 Ünïcode"_s << true << u"東京 \\\"{U}n\\\"{\\i}code"_s;
    // A bare ~ would decode to a no-break space, even without escaping, so the character is
    // written as a math sign.
    QTest::newRow("unescaped: tilde is sim") << u"~"_s << false << u"$\\sim$"_s;
    QTest::newRow("unescaped: specials stay")
        << u"50% & a_b #1 {x} ^ \\"_s << false << u"50% & a_b #1 {x} ^ \\"_s;
    QTest::newRow("unescaped: already in math") << u"$α$"_s << false << u"$\\alpha$"_s;
}

void TestLatexCommandParser::encode()
{
    QFETCH(QString, unicode);
    QFETCH(bool, escape);
    QFETCH(QString, latex);
    QCOMPARE(parser(escape).encode(unicode), latex);
}

void TestLatexCommandParser::decodeUndoesEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("every mapped letter")
        << u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ"
           u"ĆćĈĉČčĚěŒœŚśŠšŹźŽž…ŁłÐðÞþĐđŊŋ"_s;
    QTest::newRow("greek") << u"αβγδεζηθικλμνξπρστυφχψω ΓΔΘΛΞΠΣΥΦΨΩ"_s;
    QTest::newRow("letters after commands") << u"Ærøx Straße Œuvre αx Władysław"_s;
    QTest::newRow("specials") << u"100% {of} a_b & #2 ^ ~ \\ $"_s;
    QTest::newRow("ties") << u"W.\u00A0W. Norton, 5.2\u00A0nm"_s;
}

// The reverse trip need not give back the same text: Caf\'e decodes to Café, which encodes to
// Caf\'{e}.
void TestLatexCommandParser::decodeUndoesEncode()
{
    QFETCH(QString, text);
    const LatexCommandParser translator = parser(true);
    QCOMPARE(translator.decode(translator.encode(text)), text);
}

// The result is the index just after the closing bracket. In x{a{b}c}d the group opens at 1, the
// inner pair is counted at 3 and 5, and the match at 7 gives 8. Without a match the result is the
// length of the text, here 7.
void TestLatexCommandParser::readArguments()
{
    const LatexCommandParser translator = parser(true);
    // Starts false, so the first call has to set it; the second call then has to clear it again.
    bool complete = false;
    QCOMPARE(translator.readArguments(u"x{a{b}c}d"_s, 1, u'{', u'}', &complete), 8);
    QVERIFY(complete);
    QCOMPARE(translator.readArguments(u"x{a{b}c"_s, 1, u'{', u'}', &complete), 7);
    QVERIFY(!complete);
    // The character at the start position is x and not the opening bracket, so nothing is read and
    // the position comes back unchanged.
    QCOMPARE(translator.readArguments(u"x[a]"_s, 0, u'[', u']', &complete), 0);
}

QTEST_GUILESS_MAIN(TestLatexCommandParser)
#include "tst_LatexCommandParser.moc"
