/*
 * Tests a BibTeX reader by giving it bytes held in memory and comparing what it returns with text
 * written out in the test data. The bulk of the rows go through describe(), which flattens the
 * parsed entries into one line each, so that a row is a pair of file bytes and expected lines. The
 * accessors of an entry, such as authors(), month() and pages(), are tested on entries built by
 * hand, without parsing. Qt Test runs a slot that has a _data twin once per row of that twin, and
 * QFETCH takes the columns by name. Other tests look at the debug log, the choice of encoding, the
 * read position, and input that is costly to read, which runs on a thread with a small stack.
 */
#include <importExport/BibtexParser.h>
#include <shared/FileDebugLog.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "type key: name=value; name=value" with the names sorted and several values of one name
// joined by "|", latest first: one line per entry, in file order.
QStringList describe(const QByteArray &bytes)
{
    // The buffer is declared before the parser that gets its address, so it is destroyed after the
    // parser.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QStringList entries;
    // Entries are pulled one at a time, and hasNext() is asked before each next(), so input
    // without entries gives an empty list.
    while (parser.hasNext()) {
        const BibtexParser::Entry entry = parser.next();
        // A name may hold several values. uniqueKeys() gives it once, where keys() would repeat it
        // and its joined values would be printed twice.
        QStringList names = entry.fields.uniqueKeys();
        // The expected lines list the names in sorted order, so the result does not depend on the
        // order in which the container hands them out.
        std::sort(names.begin(), names.end());
        QStringList fields;
        for (const QString &name : std::as_const(names))
            fields.append(name + u'=' + entry.fields.values(name).join(u'|'));
        // The separators are written even around nothing: an entry without fields ends in ": "
        // with its blank, as in "misc lonely: ", and one without a key reads "article :
        // title=...".
        entries.append(entry.type + u' ' + entry.key + u": "_s + fields.join(u"; "_s));
    }
    return entries;
}

// Builds an entry with one field and neither type nor key. The value reaches the accessor under
// test exactly as given, since no parser decodes it first.
BibtexParser::Entry entryWith(const QString &name, const QString &value)
{
    BibtexParser::Entry entry;
    entry.fields.insert(name, value);
    return entry;
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test needs its declaration
// here to be run. A slot whose name ends in _data is not a test itself: it fills the table for the
// slot named before the suffix, and the two names must match.
class TestBibtexParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void emptyFieldNamesAreLogged_data();
    void emptyFieldNamesAreLogged();
    void hostileInput_data();
    void hostileInput();
    void nothingToRead_data();
    void nothingToRead();
    void notUtf8IsReadAsWindows1252();
    void positionReachesTheEnd();
    void containsWord_data();
    void containsWord();
    void splitNames_data();
    void splitNames();
    void month_data();
    void month();
    void entryValues();
    void simplifiedPreservingNewLines();
};

void TestBibtexParser::initTestCase()
{
    // Month names are expected in English, such as "January" for jan. Setting the default locale
    // once, before the first test, keeps the language of the machine from deciding the outcome.
    QLocale::setDefault(QLocale(QLocale::English));
}

// Each row holds the bytes of a whole file and the lines describe() must make of it. The _ba
// literals keep their full length, zero bytes included, which the rows with control characters and
// UTF-16 rely on; a QByteArray built from a plain char pointer would stop at the first zero.
void TestBibtexParser::reads_data()
{
    // The names and types of the columns must agree with the QFETCH lines in reads(), or the test
    // fails when it runs.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    // Type and field names come out in lower case, the inner braces of the title go, and a number
    // needs no delimiters.
    QTest::newRow("mixed case, parentheses")
        << "@Article (key, Title = {A {B} C}, year = 1999)"_ba
        << QStringList { u"article key: title=A B C; year=1999"_s };
    // In an entry opened with a brace, a key holds parentheses as bibtex and biber read them.
    QTest::newRow("a key may hold parentheses")
        << "@Misc{CostaJr.(Speaker)1988, title = {T}, year = 1988}\n@misc{(x)\n}"_ba
        << QStringList { u"misc CostaJr.(Speaker)1988: title=T; year=1988"_s, u"misc (x): "_s };
    // The blank at the start of the second part must survive the joining: "Hello" and " world"
    // give "Hello world". Trimming the parts before they are joined would give "Helloworld".
    QTest::newRow("string and concatenation")
        << "@string{x = {Hello}}\n@misc{m, title = x # { world}}"_ba
        << QStringList { u"misc m: title=Hello world"_s };
    // The string is defined as Acm and used as ACM, so names must be compared without regard to
    // case.
    QTest::newRow("string names ignore case")
        << "@STRING{Acm = \"ACM\"}\n@misc{m, publisher = ACM # \" Press\"}"_ba
        << QStringList { u"misc m: publisher=ACM Press"_s };
    // jan is known without an @string and expands to the full name, while a month given as {3}
    // stays a number. The second entry starts directly behind the first, with no line break
    // between them.
    QTest::newRow("month strings and numbers")
        << "@misc{a, month = jan}@misc{b, month = {3}}"_ba
        << QStringList { u"misc a: month=January"_s, u"misc b: month=3"_s };
    // In a name list the inner braces carry meaning: {Acme Corp} is one name that must not be
    // split or turned around, so author keeps that pair. In the other fields grouping braces go,
    // however deep, but the escaped ones of series are text and are printed.
    QTest::newRow("braces only protect, names keep theirs")
        << "@misc{m, title = {{Quoted Title}}, note = {{A} and {B}}, author = {{Acme Corp}},"
           " journal = {{{Nature}}}, series = {\\{x\\}}}"_ba
        << QStringList { u"misc m: author={Acme Corp}; journal=Nature; note=A and B; "
                         "series={x}; title=Quoted Title"_s };
    // The field is still there, with an empty value, and does not count as missing.
    QTest::newRow("empty braces") << "@misc{m, title = {{}}}"_ba
                                  << QStringList { u"misc m: title="_s };
    // A repeated keywords field adds a value, while a repeated title takes the place of the first.
    // The later {c} stands before {a,b} because describe() prints the latest value first.
    QTest::newRow("keywords kept twice, title replaced")
        << "@misc{m, keywords = {a,b}, title = {One}, keywords = {c}, title = {Two}}"_ba
        << QStringList { u"misc m: keywords=c|a,b; title=Two"_s };
    // The comma leaves an empty field name before the closing brace. Neither the title before it
    // nor the entry after it may be lost to that.
    QTest::newRow("trailing comma loses nothing")
        << "@misc{m, title = {T},\n}\n@misc{n, title = {U}}"_ba
        << QStringList { u"misc m: title=T"_s, u"misc n: title=U"_s };
    // Carriage returns, line breaks and tabs count as white space here: a run inside the value
    // becomes one blank, and the blank before the closing brace goes.
    QTest::newRow("white space simplified, CRLF")
        << "@misc{m,\r\n  title = {A\r\n   long\ttitle }\r\n}"_ba
        << QStringList { u"misc m: title=A long title"_s };
    // Blanks before a line break shrink to one and those after it go, so "a  \n  b" becomes "a
    // \nb" where a title would read "a b".
    QTest::newRow("abstract keeps its line breaks")
        << "@misc{m, abstract = {a  \n  b}}"_ba << QStringList { u"misc m: abstract=a \nb"_s };
    // A lone carriage return counts as a line break, so two in a row become two line feeds and the
    // empty line between paragraphs stays.
    QTest::newRow("abstract keeps its line breaks, carriage returns alone as older Macs end lines")
        << "@misc{m,\r  abstract = {One line\r\rand another\ranother},\r  year = 1999\r}\r"_ba
        << QStringList { u"misc m: abstract=One line\n\nand another\nanother; year=1999"_s };
    // Nor is a comment sign behind one ("\0%hand"): written out, it would start a comment.
    QTest::newRow("control characters are no part of a field name")
        << "@misc{m, ti\x01tle\x7f = {T}, \x1fye\0ar = 1999, n\\\tote = {N}, \0%hand = {H},"
           " \x02 = {x}}"_ba
        << QStringList { u"misc m: hand=H; n\\ote=N; title=T; year=1999"_s };
    // Besides the ASCII control characters, U+009B, written here as the UTF-8 bytes C2 9B, must go
    // as well. The literal is split before "C" because a hex escape takes in the hex digits that
    // follow it: \x01C would be one escape.
    QTest::newRow("control characters are no part of a value")
        << "@misc{m, title = {A\0B\x01"
           "C\x1b[D\x7f}, url = {http://x.org/\0a}, "
           "booktitle = \"\xC2\x9Bn\x1f b\"}"_ba
        << QStringList { u"misc m: booktitle=n b; title=ABC[D; url=http://x.org/a"_s };
    // The control character sits in the body of the definition, not in the value, so it arrives
    // only when \acro is expanded. The value must be free of it all the same.
    QTest::newRow("nor of what a preamble's command expands to")
        << "@preamble{\"\\def\\acro#1{{\\sc #1}\x12}\"}\n"
           "@misc{m, title = {\\acro{Real Academia} Espa\\~{n}ola}}"_ba
        << QStringList { u"misc m: title=Real Academia Espa\u00f1ola"_s };
    // The mark at the very start of the file is dropped as a sign of the encoding. The same three
    // bytes inside a value are the character U+FEFF and stay: two before the "a", and one as the
    // whole title.
    QTest::newRow("a value may begin with a byte-order mark")
        << "\xEF\xBB\xBF@misc{m, note = {\xEF\xBB\xBF\xEF\xBB\xBF"
           "a}, title = {{\xEF\xBB\xBF}}}"_ba
        << QStringList { u"misc m: note=\ufeff\ufeffa; title=\ufeff"_s };
    // A quotation mark inside braces does not end a quoted value, so the value runs on to the mark
    // after "Book" and the year behind it is still found.
    QTest::newRow("quoted value may hold braced quotes")
        << "@misc{m, title = \"The {\"}Quote{\"} Book\", year = 2001}"_ba
        << QStringList { u"misc m: title=The \"Quote\" Book; year=2001"_s };
    // The quotation mark after the backslash belongs to the accent command. If it ended the value,
    // the name would be cut off after "Kurt G".
    QTest::newRow("escaped quote inside quotes")
        << "@misc{m, author = \"Kurt G\\\"odel\"}"_ba
        << QStringList { u"misc m: author=Kurt G\u00f6del"_s };
    // In a braced value a quotation mark delimits nothing, so a single one must not start a search
    // for its partner.
    QTest::newRow("braced value with a lone quote")
        << "@misc{m, title = {5\" floppy}}"_ba << QStringList { u"misc m: title=5\" floppy"_s };
    // A bare word that begins with a digit is taken as text, unlike a bare name, which is looked
    // up among the strings.
    QTest::newRow("bare number with letters keeps its digits")
        << "@misc{m, year = 2010a}"_ba << QStringList { u"misc m: year=2010a"_s };
    // A bare value may hold hyphens and slashes. Stopping at the first character that is not a
    // digit would leave "--7" where a comma is expected and put the fields after it at risk.
    QTest::newRow("bare value with other characters loses no field after it")
        << "@misc{m, pages = 5--7, year = 1999/2000, month = 10,\n note = {N}}"_ba
        << QStringList { u"misc m: month=10; note=N; pages=5--7; year=1999/2000"_s };
    // The field is kept with an empty value instead of being dropped, and reading goes on with the
    // title.
    QTest::newRow("undefined string gives an empty value")
        << "@misc{m, journal = nosuch, title = {T}}"_ba
        << QStringList { u"misc m: journal=; title=T"_s };
    // Both blocks hold braces and text of their own, which must be stepped over without making an
    // entry.
    QTest::newRow("preamble and comments read nothing")
        << "@preamble{ \"\\newcommand{\\x}{y}\" }\n@Comment{jabref-meta: databaseType:bibtex;}\n"
           "@misc{m, title = {T}}"_ba
        << QStringList { u"misc m: title=T"_s };
    // The key ends at the closing brace here, since no comma follows it.
    QTest::newRow("entry without fields")
        << "@misc{lonely}"_ba << QStringList { u"misc lonely: "_s };
    // The decoding depends on the field. The title is decoded in full; url and doi lose the escape
    // of the underscore, but the tilde of the url stays a tilde; file keeps its backslashes, which
    // escape the colon and the backslash within its own format.
    QTest::newRow("LaTeX decoded, file links as written")
        << "@misc{m, title = {Caf\\'e \\& Stra{\\ss}e}, url = {http://x.org/a\\_b~c},"
           " doi = {10.1000/a\\_b}, file = {:C\\:\\\\a.pdf:PDF}}"_ba
        << QStringList { u"misc m: doi=10.1000/a_b; file=:C\\:\\\\a.pdf:PDF; "
                         "title=Caf\u00e9 & Stra\u00dfe; url=http://x.org/a_b~c"_s };
    // As programs that write for plain bibtex escape them.
    QTest::newRow("links and identifiers lose the escapes of special characters")
        << "@misc{m, doi = {10.1000/abc{\\_}def\\&x}, url = {http://x.org/a{\\_}b{\\%}20c"
           "{\\~{}}u\\#f \\url}, eprint = {hep\\_th/9901001}}"_ba
        << QStringList { u"misc m: doi=10.1000/abc_def&x; eprint=hep_th/9901001; "
                         "url=http://x.org/a_b%20c~u#f \\url"_s };
    // The dropped brace ends the word of a command kept as written: "\\bibnodot" would be
    // another command, which the next reading drops.
    QTest::newRow("unknown command word ended by a brace")
        << "@misc{m, note = {{\\bibnodo}t {\\foo} b {\\foo}.}}"_ba
        << QStringList { u"misc m: note=\\bibnodo{}t \\foo b \\foo."_s };
    // A letter the writer writes as a command ("\\\"{\\i}") follows the one that prints
    // nothing as another command would: it goes there too.
    QTest::newRow("command that prints nothing before a letter beyond ASCII")
        << "@misc{m, note = {\\protect\xc3\xaf and \\relax\xc3\xa9 \\relax e}}"_ba
        << QStringList { u"misc m: note=\u00ef and \u00e9 \\relax e"_s };
    // Between a word and a blank it parts nothing; after an accent it may be what ends it.
    QTest::newRow("command that prints nothing between two words")
        << "@misc{m, title = {On a question\\relax  of Erd\\H{o}s 2\\relax\tx}, "
           "note = {\\'\\relax e, \\foo\\relax  x}}"_ba
        << QStringList { u"misc m: note=\\'\\relax e, \\foo{}\\relax x; title=On a question of "
                         "Erd\u0151s 2 x"_s };
    // The braces go in six forms: around an accent, a command with its own argument, a letter
    // command, an escaped sign, a font change and plain text. The blank after \em ends the name of
    // the command and is not printed.
    QTest::newRow("special characters lose their braces")
        << "@misc{m, title = {Eccl{\\'e}siastique {\\c{C}}a {\\ss} {\\$} {\\em Word} {Pd-N}}}"_ba
        << QStringList { u"misc m: title=Eccl\u00e9siastique \u00c7a \u00df $ Word Pd-N"_s };
    // The bytes 3D D8 00 DE are the surrogate pair D83D DE00, which is U+1F600, so a character of
    // two code units must come through whole. The last \0 is written out because it is the high
    // byte of the line feed.
    QTest::newRow("UTF-16 little-endian with byte order mark")
        << "\xFF\xFE@\0m\0i\0s\0c\0{\0m\0,\0t\0i\0t\0l\0e\0=\0{\0C\0a\0f\0\xE9\0"
           "\x3D\xD8\0\xDE}\0}\0\r\0\n\0"_ba
        << QStringList { u"misc m: title=Caf\u00e9\U0001F600"_s };
    // The same layout with the high byte first: the zero stands before each ASCII character, and é
    // is 00 E9.
    QTest::newRow("UTF-16 big-endian with byte order mark")
        << "\xFE\xFF\0@\0m\0i\0s\0c\0{\0m\0,\0t\0i\0t\0l\0e\0=\0{\0\xE9\0}\0}"_ba
        << QStringList { u"misc m: title=\u00e9"_s };
    // With no mark, the bytes themselves must tell the order: "@" is 40 00 here and 00 40 in the
    // row that follows.
    QTest::newRow("UTF-16 little-endian without byte order mark")
        << "@\0m\0i\0s\0c\0{\0m\0,\0t\0i\0t\0l\0e\0=\0{\0C\0a\0f\0\xE9\0}\0}\0\r\0\n\0"_ba
        << QStringList { u"misc m: title=Caf\u00e9"_s };
    QTest::newRow("UTF-16 big-endian without byte order mark")
        << "\0@\0m\0i\0s\0c\0{\0m\0,\0t\0i\0t\0l\0e\0=\0{\0\xE9\0}\0}"_ba
        << QStringList { u"misc m: title=\u00e9"_s };
    // CJK's "one" has a zero low byte, on the side of the pair that is not zero for ASCII.
    QTest::newRow("UTF-16 little-endian without byte order mark, a zero byte of a CJK character")
        << "@\0m\0i\0s\0c\0{\0m\0,\0t\0i\0t\0l\0e\0=\0{\0\0N\xcdy}\0}\0\r\0\n\0"_ba
        << QStringList { u"misc m: title=\u4e00\u79cd"_s };
    // The three bytes of the mark are no part of the text, and the entry directly behind them is
    // found.
    QTest::newRow("UTF-8 with byte order mark") << "\xEF\xBB\xBF@misc{m, title = {Caf\xC3\xA9}}"_ba
                                                << QStringList { u"misc m: title=Caf\u00e9"_s };
    // The accent belongs over the letter i, so \'{\i} must become the single character í and not a
    // dotless ı with an accent beside it.
    QTest::newRow("accent on a braced dotless i")
        << "@misc{m, title = {Garc\\'{\\i}a}, author = {Garc\\'{\\i}a, Ana}}"_ba
        << QStringList { u"misc m: author=Garc\u00eda, Ana; title=Garc\u00eda"_s };
    // As above without braces around \i: the argument of the accent is the command itself, and the
    // group around both goes.
    QTest::newRow("accent on a bare dotless i")
        << "@misc{m, title = {V{\\'\\i}t Z{\\'y}ka}}"_ba
        << QStringList { u"misc m: title=V\u00edt Z\u00fdka"_s };
    // \& takes no argument, so {T} after it is an ordinary group that loses its braces. Nor is the
    // bracket after \ss an optional argument: it is printed.
    QTest::newRow("commands without argument take no group")
        << "@misc{m, title = {AT\\&{T} Labs}, note = {Stra\\ss[ and caf\\'e}}"_ba
        << QStringList { u"misc m: note=Stra\u00df[ and caf\u00e9; title=AT&T Labs"_s };
    // The forms of the preambles of TeX Live's own bibliographies.
    QTest::newRow("commands the preamble defines are expanded")
        << "@preamble{\"\\ifx \\undefined \\acro \\def\\acro#1{{\\sc #1}} \\fi \" # "
           "\"\\def \\booktitle #1{{{\\em #1}}}\" # \"\\providecommand{\\emdash}{---}\" # "
           "\"\\newcommand{\\switchargs}[2]{#2#1}\\def\\PiC{{\\sc pic}}\"}\n"
           "@misc{m, title = {\\acro{DVIPDF} and \\booktitle{The \\LaTeX{} Companion}"
           "\\emdash a review of \\PiC tures}, year = {\\switchargs{--90}{1968}},"
           " author = {Smith, \\acro{J}. and {\\acro{Real Academia} Espa\\~{n}ola}}}"_ba
        << QStringList { u"misc m: author=Smith, {{J}}. and {{{Real Academia}} Espa\u00f1ola}; "
                         "title=DVIPDF and The LaTeX Companion\u2014a review of pictures; "
                         "year=1968\u201390"_s };
    // \x and \y are defined by each other, so expanding them would have no end, and \opt has an
    // optional argument; these stay, as does \one, which finds no argument at the end of the
    // value. \toenglish, whose argument runs up to its end command, is expanded. The file's own
    // \ss does not replace the letter ß.
    QTest::newRow("preamble commands beyond plain text stay as written")
        << "@preamble{\"\\def\\x{a}\\def\\y{\\x}\\def\\x{\\y}\\def\\Rule{\\penalty0---}"
           "\\def\\toenglish #1\\endtoenglish{[#1]}\\newcommand{\\opt}[1][a]{#1}"
           "\\def\\ss{s}\\newcommand{\\one}[1]{#1}\"}\n"
           "@misc{m, title = {\\x, \\Rule, \\toenglish a\\endtoenglish, \\opt{b}, Stra\\ss e,"
           " \\one}}"_ba
        << QStringList { u"misc m: title=\\x, \\Rule, [a], \\opt{b}, Stra\u00dfe, \\one"_s };
    // A kept command needs {} when a letter follows, or the two would read as one name: \foo
    // before "x" would become \foox. Before another command, an underscore or a dash the name ends
    // by itself and nothing is added. No single character exists for t with an acute accent, so
    // the combining U+0301 stays.
    QTest::newRow("unknown command kept apart from what a command after it prints")
        << "@misc{m, note = {\\t\\'t, \\foo\\emph{x}, \\bar\\baz, \\y\xc3\xbf, \\z\\_p, "
           "\\a\\^{}, \\enquote\xe2\x80\x93}}"_ba
        << QStringList { u"misc m: note=\\t{}t\u0301, \\foo{}x, \\bar\\baz, \\y{}\u00ff, \\z_p, "
                         "\\a^, \\enquote\u2013"_s };
    // The forms of frankenstein.bib, scrguide.bib and TUGboat's bibliography, whose commands
    // come from the documents' own style files.
    QTest::newRow("a style's own command over a text prints the text")
        << "@misc{m, title = {{\\tla{ACM}} at {\\em Work}: The Annotated \\book{Murphy} and "
           "\\play{Quad I \\& II}, \\Package{eso-pic}-Paket, \\foreign{Piet{\\`a}}, "
           "\\book{Theatre Workbook~1, \\play{Krapp's Last Tape}}}, note = {\\journal{J}"
           "\\file{.dvi}}, author = {Stephan Lindner and \\rlap{Lutz Birkhahn}}}"_ba
        << QStringList { u"misc m: author=Stephan Lindner and {Lutz Birkhahn}; note=J.dvi; "
                         u"title=ACM at Work: The Annotated Murphy and Quad I & II, "
                         u"eso-pic-Paket, Piet\u00e0, Theatre Workbook\u00a01, Krapp's Last "
                         u"Tape"_s };
    // What the command does to its argument cannot be known there: two arguments, an
    // environment, a note printed elsewhere, mathematics, a command the preamble defines beyond
    // what the reader expands, an argument holding a command it does not know.
    QTest::newRow("a style's own command stays as written where its text is not known")
        << "@preamble{\"\\newcommand{\\opt}[1][a]{#1}\"}\n"
           "@misc{m, title = {\\species{Homo}{sapiens}, \\begin{x}, "
           "\\footnote{n}, \\zap{$y$}, \\opt{b}, \\book{\\foo}, \\book{}}}"_ba
        << QStringList { u"misc m: title=\\species{Homo}{sapiens}, \\begin{x}, "
                         u"\\footnote{n}, \\zap{$y$}, \\opt{b}, \\book{\\foo}, \\book{}"_s };
    // The argument of \noop serves sorting and is dropped; printed, it would give "2Second".
    // Quotation commands may hold another command, as \Wrapquotes does here, and the blank that
    // ends \lips is kept before the next word.
    QTest::newRow("titles package's quotations and ellipsis, sort keys")
        << "@misc{m, title = {\\Wrapquotes{\\foreign{Esse est}}: \\poemtitle{The Night}, "
           "\\article{A} and \\storytitle{B}}, note = {This edition \\lips was\\lips}, "
           "series = {{\\noop{2}}Second}}"_ba
        << QStringList { u"misc m: note=This edition \u2026 was\u2026; series=Second; "
                         u"title=\u201cEsse est\u201d: \u201cThe Night\u201d, \u201cA\u201d and "
                         u"\u201cB\u201d"_s };
    // An itemize item gets a bullet, an enumerate item its number counted from 1, and a
    // description item its term. Items go on lines of their own, and text after the list starts a
    // new one. \itemx shows that the whole name must match: it is no \item and stays as written.
    QTest::newRow("lists of a note, a line an item")
        << "@misc{m, note = {Among its features: \\begin{itemize} \\item Detail \\item "
           "Slides\\end{itemize} Contents}, annote = {\\begin{enumerate}\\item a\\item b "
           "\\end{enumerate}\\begin{description}\\item[Term] c\\end{description}}, "
           "title = {\\begin{itemize}\\item A \\itemx\\end{itemize}}}"_ba
        << QStringList { u"misc m: annote=1. a\n2. b\nTerm c; note=Among its features:\n"
                         u"\u2022 Detail\n\u2022 Slides\nContents; title=\u2022 A \\itemx"_s };
    // The number may be octal after an apostrophe, hexadecimal after a quotation mark, or decimal:
    // '27 is 23 and gives the ring, "7F is 127 and gives the two dots. 9 is no octal digit, so '99
    // stays as written. Over a group of letters the accent goes to the first: \'{nsk} gives ńsk.
    QTest::newRow("plain TeX's accents by number, an accent over a group of letters")
        << "@misc{m, title = {Skalsk\\'y Dv\\accent'27ur, \\accent\"7F{a}, \\accent 24 c, "
           "\\accent'99x}, note = {Gda\\'{nsk}, Journ\\'{ees}, Ry\\'{cko}}}"_ba
        << QStringList { u"misc m: note=Gda\u0144sk, Journ\u00e9es, Ry\u0107ko; "
                         u"title=Skalsk\u00fd Dv\u016fr, \u00e4, \u00e7, \\accent'99x"_s };
    // TeX prints an accent over an empty group by itself, before the letters that follow.
    QTest::newRow("an accent over nothing prints alone")
        << "@misc{m, note = {Gda\\'{}nsk, Mara\\={}\\i, x\\\"{}y}, author = {Marek Ry\\'{}cko}}"_ba
        << QStringList { u"misc m: author=Marek Ry\u00b4cko; note=Gda\u00b4nsk, Mara\u00af\u0131, "
                         "x\u00a8y"_s };
    // scrguide.bib parts two authors with the command of a title block.
    QTest::newRow("LaTeX's and between two authors")
        << "@misc{m, author = {Philipp Lehman\\and Tim Enderling and {A\\and B} and C\\andy}}"_ba
        << QStringList { u"misc m: author=Philipp Lehman and Tim Enderling and {A\\and B} and "
                         "C\\andy"_s };
    // bib2gls's examples part a person's name for its sort value; their documents print it.
    QTest::newRow("bib2gls's sort commands over a name's parts")
        << "@entry{e, author = {\\sortmediacreator{Charles}{Dickens} and "
           "\\sortvonname{Ludwig}{van}{Beethoven} and \\sortmediacreator{Philip K.}{Dick}}, "
           "title = {\\sortart{The}{Big Sleep}}}"_ba
        << QStringList { u"entry e: author=Dickens, Charles and van Beethoven, Ludwig and Dick, "
                         "Philip K.; title=The Big Sleep"_s };
    // texbook3.bib's preamble: a translation up to the command that ends it, and a logo drawn
    // in the logo font.
    QTest::newRow("a preamble's command whose argument runs up to another")
        << "@preamble{\"\\ifx \\undefined \\FEATPOST \\def \\FEATPOST {{\\manfnt FEAT}\\-"
           "{\\manfnt POST}\\spacefactor1000 }\\fi\" # \"\\def \\toenglish "
           "#1\\endtoenglish{[{\\em English:} #1\\unskip]} \"}\n"
           "@book{b, title = {Vse pro TeX \\toenglish Everything about {TeX} \\endtoenglish}, "
           "note = {\\FEATPOST\\ and \\toenglish left open}}"_ba
        << QStringList { u"book b: note=FEATPOST and \\toenglish left open; title=Vse pro TeX "
                         "[English: Everything about TeX]"_s };
    // The double-struck Z has a code below U+10000, but F lies beyond it and takes two code units
    // in a QString. Lower-case letters come out plain, and these scripts stay as they were
    // written.
    QTest::newRow("double-struck capitals")
        << "@misc{m, title = {Point sets over \\mathbb{Z}^m_n and $\\mathbb{F}_q$, "
           "\\mathbb{xy}}}"_ba
        << QStringList { u"misc m: title=Point sets over \u2124^m_n and \U0001D53D_q, xy"_s };
    // The mathematical reviews write their titles in AMS-TeX's commands.
    QTest::newRow("AMS-TeX's double-struck, fraktur and script letters")
        << "@misc{m, title = {The {$\\Bbb Z_p$}-rank of {$\\Bbb{Q}$}, $\\mathbb R$, "
           "{$\\frak g$}-modules, {$\\scr F$} on {$\\cal O$}}}"_ba
        << QStringList {
               u"misc m: title=The \u2124_p-rank of \u211a, \u211d, g-modules, F on O"_s
           };
    // The underscore ends the name \bbbz, so _p is left as text. The empty group after \bbbr ends
    // that name and goes, while the blank behind it stays.
    QTest::newRow("llncs's double-struck letters")
        << "@misc{m, title = {Solutions via a \\bbbz_p index over \\bbbr{} and \\bbbone}}"_ba
        << QStringList { u"misc m: title=Solutions via a \u2124_p index over \u211d and "
                         "\U0001D7D9"_s };
    // The forms of apacite's and biblatex-apa's example files.
    QTest::newRow("apacite corporate author stays one braced name")
        << "@book{b, author = {{\\bibcorporate{Real Academia Espa\\~{n}ola}} and "
           "{\\bibcorporate{Task Force}}}}"_ba
        << QStringList { u"book b: author={{Real Academia Espa\u00f1ola}} and {{Task Force}}"_s };
    // \protect and \indexskipbracenodot print nothing. The literal keeps two pairs of braces, so
    // it stays one unit within the name list.
    QTest::newRow("apacite literal and skip commands")
        << "@book{b, author = {Bulatao, E. {\\protect\\bibliteral{(with Winford)}"
           "\\protect\\indexskipbracenodot}}}"_ba
        << QStringList { u"book b: author=Bulatao, E. {{(with Winford)}}"_s };
    // Some commands stand for fixed words, such as "n.d." for \bibnodate. \APACSortNoop drops its
    // argument, and \bibnodot takes the full stop with it, so the note ends at the address.
    QTest::newRow("apacite no date, in press, sort key, no dot")
        << "@misc{m, year = {\\bibnodate}, date = {\\BIP}, title = {{\\APACSortNoop{LaTeX}}"
           "{\\LaTeX} Guide}, note = {\\url{http://x.org}\\bibnodot{.}}}"_ba
        << QStringList { u"misc m: date=in press; note=http://x.org; title=LaTeX Guide; "
                         "year=n.d."_s };
    // The forms of biblatex's style examples (chicago, gost, abnt, sbl) and of users' files.
    QTest::newRow("biblatex punctuation and markup commands")
        << "@misc{m, title = {Extensible Markup Language \\mkbibparens{XML} 1.0, "
           "\\mkbibemph{Ailuropoda melanoleuca} \\mkbibbrackets{sic}}, address = {Palo Alto, "
           "CA\\adddot}, publisher = {\\mkbibacro{IBICT}}, location = {C\\'ordoba, AR.\\isdot},"
           " author = {Wilson, N. G\\adddot{} and {Biblioteca Nacional\\nopunct} and House, "
           "Edward~M\\adddot\\addcomma}, pages = {41\\bibrangedash 56}}"_ba
        << QStringList {
               u"misc m: address=Palo Alto, CA.; author=Wilson, N. G. and {Biblioteca "
               "Nacional} and House, Edward M.; location=C\u00f3rdoba, AR.; pages=41\u201356; "
               "publisher=IBICT; title=Extensible Markup Language (XML) 1.0, Ailuropoda "
               "melanoleuca [sic]"_s
           };
    QTest::newRow("language and letter case commands")
        << "@misc{m, author = {Ryszard \\foreignlanguage{polish}{W\\'ojcicki} and "
           "{\\lowercase{D}}e Ridder, D.}, title = {Arkansas Traveler {\\upshape[\\uppercase{cd}]}"
           " \\MakeLowercase{II}}}"_ba
        << QStringList { u"misc m: author=Ryszard {W\u00f3jcicki} and {{d}}e Ridder, D.; "
                         "title=Arkansas Traveler [CD] ii"_s };
    // The field named type is apart from the type of the entry, which describe() prints first.
    // \bibnotype prints nothing, yet its field is kept with an empty value.
    QTest::newRow("apacite kinds of work and title citation")
        << "@misc{a, type = {\\bibmessage}, title = {Review of \\APACcitebtitle{The Social Life}}}"
           "@misc{b, type = {\\bibcomputersoftware}}@misc{c, type = {\\bibnotype}, title = {C}}"_ba
        << QStringList { u"misc a: title=Review of The Social Life; type=Msg"_s,
               u"misc b: type=Computer software"_s, u"misc c: title=C; type="_s };
    // A note may have several lines, so \par becomes a line break there; in a title it becomes a
    // blank.
    QTest::newRow("paragraph's end in a note and in a title")
        << "@misc{m, annote = {For testing.\\par If it is}, title = {A\\par B}}"_ba
        << QStringList { u"misc m: annote=For testing.\nIf it is; title=A B"_s };
    // The forms of the TeX community's bibliographies, whose journal and archive style files
    // give their names, acronyms and logos.
    QTest::newRow("names and logos of the TeX community's bibliographies")
        << "@string{j-TUB = \"{\\TUB{}}\"}\n"
           "@article{a, journal = j-TUB, title = \"{A {\\TUB} tour}: \\acro{PDF} and \\PS\\ "
           "in {\\AmSTeX{}{\\Dash}a} \\TUG{} report\", author = \"\\Thanh\", note = "
           "\"Fonts {\\ssf dc} of \\CMR, \\pkg{hyperref}, \\tug\\ and \\AllTeX, "
           "(\\La)TeX, \\LyX{}, \\KOMAScript{} and \\smash{\\TeX}; \\TeXLive, \\eTeX{} "
           "on \\MacOSX, {\\SMC \\Xy}-pic, \\slMF\"}"_ba
        << QStringList { u"article a: author={H\u00e0n Th\u1ebf Th\u00e0nh}; "
                         "journal=TUGboat; note=Fonts dc of Computer Modern, hyperref, TUG and "
                         "(La)TeX, (La)TeX, LyX, KOMA-Script and TeX; TeX Live, e-TeX on Mac OS "
                         "X, Xy-pic, METAFONT; title=A TUGboat tour: PDF "
                         "and PostScript "
                         "in AMS-TeX \u2014 a "
                         "TeX Users Group report"_s };
    // A definition the reader cannot expand leaves the name to the reader's own meaning: a
    // file written back without its preamble reads the same again.
    QTest::newRow("a file's own definitions of those names come first")
        << "@preamble{\"\\def\\TUB{{\\sl TUGboat} Journal}\\ifx\\undefined\\acro "
           "\\def\\acro#1{[#1]}\\fi \\def\\Dash{\\nobreak\\thinspace---\\penalty0}\"}\n"
           "@misc{m, title = {\\TUB, \\acro{ACM}\\Dash \\PDF}}"_ba
        << QStringList { u"misc m: title=TUGboat Journal, [ACM] \u2014 PDF"_s };
    // Two quotes side by side make one quotation mark. In mathematics they are primes, so f''(x)
    // keeps them, and the empty groups in `{}` and '{}' part the two signs, which are then printed
    // singly.
    QTest::newRow("quotation marks of TeX, not in math")
        << "@misc{m, title = {Erratum: ``Quoted'' title}, note = {$f''(x)$ and `{}`a'{}'}}"_ba
        << QStringList {
               u"misc m: note=f''(x) and ``a''; title=Erratum: \u201cQuoted\u201d title"_s
           };
    // The blank after \ndash ends the name of the command and is not printed, so the years close
    // up to the dash. \thinspace does print a blank.
    QTest::newRow("dashes and spaces of Beebe's bibliographies")
        << "@misc{m, journal = {Electronic Publishing\\emdash{}Origination}, title = {1968"
           "\\ndash 1972, PC\\thinspace\\TeX}}"_ba
        << QStringList { u"misc m: journal=Electronic Publishing\u2014Origination; "
                         "title=1968\u20131972, PC TeX"_s };
    // The bracket directly behind an initial completes the name: L[eslie] gives Leslie. In "[A]Li"
    // it stands at the start, with no initial before it, and stays as written. The braces of
    // {\"{o}} go even in a name, as they only hold an accented letter.
    QTest::newRow("given name in brackets after its initial")
        << "@misc{m, author = {L[eslie] A. Aamport and J{\\\"{o}}reskog, K[arl] G. and Ng, "
           "[A]Li}}"_ba
        << QStringList { u"misc m: author=Leslie A. Aamport and J\u00f6reskog, Karl G. and Ng, "
                         "[A]Li"_s };
    // In a name the braces around "Ch" keep the two letters together when the name is shortened to
    // initials, so author keeps them while \relax goes. In title and note they have no such use
    // and are dropped.
    QTest::newRow("relax that binds the letters of an initial")
        << "@misc{m, author = {{\\relax Ch}ristensen, A. and {\\relax Th}omas, B.}, "
           "title = {{\\relax Ch}ristensen}, note = {\\relax Ch}}"_ba
        << QStringList {
               u"misc m: author={Ch}ristensen, A. and {Th}omas, B.; note=Ch; title=Christensen"_s
           };
    // The sort key vanishes with its argument, or the title would read "bBeta". In author \relax
    // goes but the braces of the one name stay.
    QTest::newRow("classic sort key and biblatex-apa relax")
        << "@misc{m, title = {{\\noopsort{b}}Beta}, author = {{Epocrates\\relax}}}"_ba
        << QStringList { u"misc m: author={Epocrates}; title=Beta"_s };
    // The letter may stand in a group, directly behind the accent within a group, or bare after
    // another accent. The three forms must give the same single character.
    QTest::newRow("tilde accent in its three forms")
        << "@misc{m, title = {Pe\\~{n}a, Mu{\\~n}oz, Ib\\'a\\~nez}}"_ba
        << QStringList { u"misc m: title=Pe\u00f1a, Mu\u00f1oz, Ib\u00e1\u00f1ez"_s };
    // A command may be parted from its argument by a blank, as in \textbf {X}; that blank is not
    // printed. In author the group around a font change keeps its braces, as other groups in names
    // do.
    QTest::newRow("font commands leave their text")
        << "@misc{m, title = {Birds and \\emph{Prunus mahaleb}, {\\it in vivo} \\textbf {X}"
           "\\emphasis{Y}}, author = {{\\sc Smith}, John}}"_ba
        << QStringList {
               u"misc m: author={Smith}, John; title=Birds and Prunus mahaleb, in vivo XY"_s
           };
    // A size command has no argument: it holds up to the end of its group, so nothing after it may
    // be swallowed. The blank that ends its name goes, which is why "b" and "c" meet.
    QTest::newRow("size declarations leave their text")
        << "@misc{m, title = {{{\\small METAPLOT}: Machine-independent line graphics}}, "
           "note = {{\\Large A} {\\footnotesize b}\\normalsize c}}"_ba
        << QStringList {
               u"misc m: note=A bc; title=METAPLOT: Machine-independent line graphics"_s
           };
    QTest::newRow("links and paths print their text as it stands")
        << "@misc{m, note = {\\url{http://mirrors.ctan.org/~a/b_c--d%20e}, v. 4.33}, "
           "howpublished = {e-mail: \\path|bnb@math.ams.org|, \\verb|amsppt.sty|, \\verb|\\x|, "
           "\\verb||}, "
           "title = {\\href{http://x.org/a\\_b}{The {\\em LaTeX} page}, \\url{a\\_b}}}"_ba
        << QStringList {
               u"misc m: howpublished=e-mail: bnb@math.ams.org, amsppt.sty, \\verb|\\x|, \\verb||; "
               u"note=http://mirrors.ctan.org/~a/b_c--d%20e, v. 4.33; "
               u"title=The LaTeX page, a_b"_s
           };
    // One optional argument is a note printed after the keys; with two, the first goes before
    // them: \citep[see][ch.~2]{a} gives [see a, ch. 2]. \nocite prints nothing, and \cite without
    // a key stays as written.
    QTest::newRow("citations print their keys")
        << "@misc{m, note = {Volume 2 is listed under Knuth \\cite{book-full}; see "
           "\\citeNP[p.~3]{Mei:1981:LAL, Mei_1981}, \\citep[see][ch.~2]{a}.\\nocite{b} \\cite{}}}"_ba
        << QStringList { u"misc m: note=Volume 2 is listed under Knuth [book-full]; see "
                         u"[Mei:1981:LAL, Mei_1981, p.\u00A03], [see a, ch.\u00A02]. \\cite{}"_s };
    // 21 and 2 take "st" and "nd", but 113 takes "th" although it ends in 3. \kern must take its
    // whole length with it, with a blank after the unit or without one: "DVIto\kern-.15em VDU"
    // gives "DVItoVDU". The phantom commands drop their text, and the option of \linebreak goes as
    // well.
    QTest::newRow("ordinals, TUGboat's issues and spacing as they print")
        << "@misc{m, title = {The \\nth{21} and \\nth{2} {\\nth{113}} Annual Conference}, "
           "note = {Solution from \\tubissue 11(4); \\tubissue{\\bf 12}(2), p.\\ 290}, "
           "booktitle = {DVIto\\kern-.15em VDU and \\TeX\\kern.1emLive}, series = {"
           "\\hphantom{Chapter }2 - Intro\\vphantom{X}, \\book/\\linebreak[2]Livre\\allowbreak s "
           "\\quad{}x\\linebreak y}}"_ba
        << QStringList { u"misc m: booktitle=DVItoVDU and TeXLive; note=Solution from "
                         u"TUGboat\u00A011, no.\u00A04; TUGboat\u00A012, no.\u00A02, p. 290; "
                         u"series=2 - Intro, \\book/Livres x y; "
                         u"title=The 21st and 2nd 113th Annual Conference"_s };
    // Here the blank after the command is kept when a word follows: "\SC meeting" gives "Steering
    // Committee meeting". That also holds for "\PiC tures", which reads "PIC tures" here but
    // closes up to "pictures" in the row whose preamble defines \PiC.
    QTest::newRow("more of TUGboat's logos and fonts, a blank before a word kept")
        << "@misc{m, title = {Report on the TUG \\SC meeting: \\mtex, \\plain TeX, \\PiC tures "
           "\\Abstract}, author = {{TUG {\\sltt DVI} Driver Standards Committee}}, note = "
           "{\\CS{}plain, (\\Xe{})LaTeX, \\GNU/Linux, Qur\\ringhalfrighti{\\=a}nic}}"_ba
        << QStringList {
               u"misc m: author={TUG {DVI} Driver Standards Committee}; "
               u"note=CSplain, (Xe)LaTeX, GNU/Linux, Qur'\u0101nic; title=Report on the "
               u"TUG Steering Committee meeting: T\u00caX, plain TeX, PIC tures [Abstract]"_s
           };
    // The braces only end the name of the command, so they go and the letters close up. The
    // backslash that \textbackslash prints is text: with the "n" after it, it must not be read as
    // a command again.
    QTest::newRow("text symbols of textcomp and of exporters")
        << "@misc{m, title = {Alzheimer{\\textquoteright}s {\\textquotedblleft}review"
           "{\\textquotedblright}, {\\textless}a{\\textgreater}, 5{\\textdegree}C, "
           "{\\textcopyright}, {\\guillemotleft}oui{\\guillemotright}, {\\textbackslash}n}}"_ba
        << QStringList { u"misc m: title=Alzheimer\u2019s \u201creview\u201d, <a>, 5\u00b0C, "
                         "\u00a9, \u00aboui\u00bb, \\n"_s };
    // The dollar signs go once the symbols are decoded, and the thin space \, is printed as a
    // blank.
    QTest::newRow("math symbols")
        << "@misc{m, title = {Mass $\\pm$ 5\\,g, $\\leq$ 3, $3 \\times 4$, $x \\to \\infty$}}"_ba
        << QStringList {
               u"misc m: title=Mass \u00b1 5 g, \u2264 3, 3 \u00d7 4, x \u2192 \u221e"_s
           };
    // Functions print their names, and \! prints nothing, so the blanks around it shrink to one:
    // "/ \! \log" gives "/ log". The commands are decoded outside dollar signs too, as \int and
    // \bullet show.
    QTest::newRow("operators, signs and spaces of mathematics")
        << "@misc{m, title = {An O(n \\log n / \\! \\log n) Sorting Algorithm, "
           "$\\sin^2 x\\;+\\:\\cos x$}, note = {The Math \\int pad, LaTeX 2.09 \\hookrightarrow "
           "LaTeX3, UNI\\bullet{}C, $x \\in A \\cup B$}}"_ba
        << QStringList { u"misc m: note=The Math \u222b pad, LaTeX 2.09 \u21aa LaTeX3, UNI\u2022C, "
                         u"x \u2208 A \u222a B; "
                         u"title=An O(n log n / log n) Sorting Algorithm, sin\u00b2 x + cos x"_s };
    // Dropping the braces of {\foo}bar or the dollar sign of $\blob$x would join the name to the
    // letters after it, so {} takes their place. \zap{\y} ends in a brace of its own and needs
    // none.
    QTest::newRow("unknown command word stays apart from the letters after it")
        << "@misc{m, title = {{\\foo}bar, $\\blob$x, {\\zap{\\y}}z}}"_ba
        << QStringList { u"misc m: title=\\foo{}bar, \\blob{}x, \\zap{\\y}z"_s };
    // Neither the group of the accent nor the quoted value is closed, so the value ends at the
    // next entry, at the start of a line. The accent is kept with {} behind it because "u"
    // follows, and entry c is read whole.
    QTest::newRow("accent before a group left open stays apart from the letters after it")
        << "@misc{b, title = \"{\\b{u\xC3\x93 x\n@misc{c, title={T}}"_ba
        << QStringList { u"misc b: title=\\b{}u\u00d3 x"_s, u"misc c: title=T"_s };
    // The accent cannot be put on a letter when its group holds mathematics, so accent and group
    // stay together. The $x_2$ behind it is decoded as usual, so the dollar sign within the group
    // must not upset the pairing.
    QTest::newRow("accent over a group with mathematics kept as written")
        << "@misc{m, title = {$\\'{$_2}}, note = {\\'{$_2} and $x_2$}}"_ba
        << QStringList { u"misc m: note=\\'{$_2} and x\u2082; title=\\'{$_2}"_s };
    // With or without the extra braces the value must read the same: the kept \~\TeX at its end
    // neither holds on to the outer pair nor gains braces.
    QTest::newRow("command kept as written at a braced value's end reads as unbraced")
        << "@misc{m, title = {{Pe\\~\\TeX}}, note = {Pe\\~\\TeX}}"_ba
        << QStringList { u"misc m: note=Pe\\~\\TeX; title=Pe\\~\\TeX"_s };
    // The letter stands behind or inside another command, so there is no plain letter to put the
    // accent on. Keeping the whole group loses neither the accent nor the font.
    QTest::newRow("accent over a styled letter kept as written")
        << "@misc{m, title = {\\'{\\tt x} and \\'{\\emph{a}}}}"_ba
        << QStringList { u"misc m: title=\\'{\\tt x} and \\'{\\emph{a}}"_s };
    // The {} after \TeX ends its name. While the command is kept it has to stay, or the blank
    // behind it would be read as the end of the name and vanish; once \TeX is printed as text the
    // braces are not needed.
    QTest::newRow("accent kept over a command ended by a group keeps the blank after it")
        << "@misc{m, author = {Doe, A Pe\\~\\TeX{} n}, title = {Pe\\~\\TeX{} n, \\TeX{} x}}"_ba
        << QStringList { u"misc m: author=Doe, A Pe\\~\\TeX{} n; title=Pe\\~\\TeX{} n, TeX x"_s };
    // The blank after \i ends the command and disappears in decoding. Decoding first would turn
    // "Asl\i and" into "Aslıand", with no "and" left to split at. The double backslash at the end
    // of the last name prints nothing.
    QTest::newRow("names split before decoding")
        << "@misc{m, author = {Asl\\i and {\\O}rsted, Hans and Smith\\\\}}"_ba
        << QStringList { u"misc m: author=Asl\u0131 and \u00d8rsted, Hans and Smith"_s };

    // The text of a comment may look like a field, with braces, commas and quotes, and must not be
    // read or counted. A comment may fill a line, follow a comma, or stand between the last value
    // and the closing brace.
    QTest::newRow("percent comments between fields keep the fields after them")
        << "@article{k,\n  author = {X},\n%  note = {old, {braced}, \"quoted\"},\n"
           "  title = {T}, % a remark, with = {this}\n  year = 2001 % the year\n}"_ba
        << QStringList { u"article k: author=X; title=T; year=2001"_s };
    // Within a value the percent sign starts no comment, in braces or in quotes; otherwise the
    // closing delimiter would be skipped.
    QTest::newRow("percent inside a value is text")
        << "@misc{m, note = {a % b}, title = \"c % d\"}"_ba
        << QStringList { u"misc m: note=a % b; title=c % d"_s };
    // Two hyphens give an en dash and three an em dash, but an empty group keeps its neighbours
    // apart: -{}- stays two hyphens and ---{}--- gives two em dashes. In pages the hyphens stay,
    // since they mark the range.
    QTest::newRow("dashes of TeX, hyphens of pages as written")
        << "@misc{m, title = {A--B---C -{}- D---{}---E}, pages = {1--5}}"_ba
        << QStringList { u"misc m: pages=1--5; title=A\u2013B\u2014C -- D\u2014\u2014E"_s };
    // \- and \/ print nothing, and the parts around them close up without a blank: "Big\-e\-low"
    // gives "Bigelow".
    QTest::newRow("hyphenation hints, italic corrections and logos")
        << "@misc{m, title = {Big\\-e\\-low {\\em of\\/} \\TeX{} and \\LaTeX}}"_ba
        << QStringList { u"misc m: title=Bigelow of TeX and LaTeX"_s };
    // The quotation marks replace the braces of the argument, and a group within it loses its own.
    QTest::newRow("quotation commands give quotation marks")
        << "@misc{m, title = {On \\mkbibquote{Being {DNA}} and \\enquote{x}}}"_ba
        << QStringList { u"misc m: title=On \u201cBeing DNA\u201d and \u201cx\u201d"_s };
    // The blank after \hyphen and \slash ends the command, so the next word follows at once. The
    // star of \enquote* belongs to the command and asks for single quotation marks.
    QTest::newRow("biblatex's punctuation and quotation commands")
        << "@misc{m, title = {methodology\\hyphen independent, and\\slash or "
           "\\enquote*{C} \\autocap{e}xcerpt}}"_ba
        << QStringList { u"misc m: title=methodology-independent, and/or \u2018C\u2019 excerpt"_s };
    // Digits in scripts become Unicode's small digits, while "th" stays plain letters and x_i
    // stays as written. A raised \circ is the degree sign. The escaped dollar is text and opens no
    // mathematics, so the _2 after it is not lowered.
    QTest::newRow("logos, scripts and degrees")
        << "@misc{m, title = {\\LaTeXe{} and \\XeLaTeX, CO\\textsubscript{2} in the "
           "19\\textsuperscript{th} century, H$_2$O, x$^{2+}$, $^{13}$C at 25$^\\circ$C, "
           "$x_i$, 5\\textdegree, 10\\$_2$}}"_ba
        << QStringList { u"misc m: title=LaTeX2e and XeLaTeX, CO\u2082 in the 19th century, "
                         "H\u2082O, x\u00b2\u207a, \u00b9\u00b3C at 25\u00b0C, x_i, 5\u00b0, "
                         "10$_2"_s };
    // The argument may stand in braces or follow a blank, as in \k e, and the result is one
    // composed character per letter.
    QTest::newRow("accents without a table row")
        << "@misc{m, title = {\\={a}\\u{g}\\k e \\.{Z}}}"_ba
        << QStringList { u"misc m: title=\u0101\u011f\u0119 \u017b"_s };
    // CC 81 is the combining acute accent. Unicode composes it with i, but has no composed form
    // for the dotless ı (C4 B1), so that pair needs a step of its own to become í as well.
    QTest::newRow("combining accents composed, also on a dotless i")
        << "@misc{m, title = {Garci\xCC\x81"
           "a}, author = {Garc\xC4\xB1\xCC\x81"
           "a, Ana}}"_ba
        << QStringList { u"misc m: author=Garc\u00eda, Ana; title=Garc\u00eda"_s };

    // Broken input: each entry that was there is read, nothing is made up.
    QTest::newRow("missing closing brace does not eat the next entry")
        << "@article{a, title = {X}\n@book{b, title = {Y}}"_ba
        << QStringList { u"article a: title=X"_s, u"book b: title=Y"_s };
    // After a comma the reader looks for a field name and meets an at sign at the start of a line;
    // that must end the entry, not become a name.
    QTest::newRow("missing closing brace after a comma")
        << "@article{a, title = {X},\n\n@book{b, title = {Y}}"_ba
        << QStringList { u"article a: title=X"_s, u"book b: title=Y"_s };
    // The brace of the title is never closed, so what follows is text up to the next entry: the
    // year ends up in the title and is not a field.
    QTest::newRow("unclosed value ends at the next entry")
        << "@article{a, title = {X,\n  year = 2000\n@book{b, title = {Y}}"_ba
        << QStringList { u"article a: title=X, year = 2000"_s, u"book b: title=Y"_s };
    // The line break before the next entry is trimmed off the value.
    QTest::newRow("unclosed quote ends at the next entry")
        << "@article{a, title = \"X\n@book{b, title = {Y}}"_ba
        << QStringList { u"article a: title=X"_s, u"book b: title=Y"_s };
    // What follows the equals sign is the next entry, so the title is empty and the "@book" line
    // is left to be read as an entry.
    QTest::newRow("missing value does not eat the next entry")
        << "@article{a, title = \n@book{b, title = {Y}}"_ba
        << QStringList { u"article a: title="_s, u"book b: title=Y"_s };
    // The end of the input closes an entry that is still open, and the bare year before it is
    // complete.
    QTest::newRow("unterminated last entry is kept")
        << "@misc{m, title = {T}}\n@article{a, title = {X}, year = 1999"_ba
        << QStringList { u"misc m: title=T"_s, u"article a: title=X; year=1999"_s };
    // Here the end falls inside the braced value, which keeps the text read so far.
    QTest::newRow("only entry unterminated in its value")
        << "@article{a, title = {X"_ba << QStringList { u"article a: title=X"_s };
    // An entry needs a word and an opening delimiter after the at sign. The address, the lone sign
    // and "@the end" lack one or the other.
    QTest::newRow("at sign in free text creates nothing")
        << "Write to someone@example.org or @ home.\n@misc{m, title = {T}}\n"
           "Trailing words @the end"_ba
        << QStringList { u"misc m: title=T"_s };
    // A percent comment must end at a carriage return as well. If it ran to the next line feed,
    // the first one would take in the whole input and no entry would be found.
    QTest::newRow("lines ended by carriage returns alone")
        << "% Written on an old Mac\r% Encoding: MacRoman\r\r@article{a,\r  title = {One},\r"
           "  % note = {x},\r  year = 2001\r\r@book{b, title = {Two}}\r"_ba
        << QStringList { u"article a: title=One; year=2001"_s, u"book b: title=Two"_s };
    // The percent sign hides the rest of its line, whether blanks stand before it or after it.
    QTest::newRow("commented-out entry creates nothing")
        << "% @misc{old, title = {Old}}\n  %@book{older}\n@misc{m, title = {T}}"_ba
        << QStringList { u"misc m: title=T"_s };
    // The braces inside the comment are counted, so it ends at the brace that matches its first
    // one. Entry c lies within it and does not count.
    QTest::newRow("delimited comment is skipped whole")
        << "@comment{ mail me@example.org\n@article{c, title = {C}} }\n@misc{m, title = {T}}"_ba
        << QStringList { u"misc m: title=T"_s };
    // A backslash before the at sign makes it text, so there is no entry at all.
    QTest::newRow("escaped at sign starts nothing")
        << "\\@misc{x, title = {No}}"_ba << QStringList {};
    // In a closed value an at sign in the middle of a line is text, even where it looks like an
    // entry. An unclosed value, in the rows above, ends at an entry that starts a line.
    QTest::newRow("at sign inside a value stays")
        << "@misc{m, note = {mail a@b.org}, howpublished = \"@misc(y)\"}"_ba
        << QStringList { u"misc m: howpublished=@misc(y); note=mail a@b.org"_s };
    // As people forget it: what stands where the key belongs names the first field.
    QTest::newRow("entry without its key")
        << "@article{title = {No key}, year = 2002}\n@book(\n  Author = \"Doe\")\n"
           "@misc{m, title = {T}}"_ba
        << QStringList { u"article : title=No key; year=2002"_s, u"book : author=Doe"_s,
               u"misc m: title=T"_s };
    // A name followed by an equals sign starts a new field even without a comma: "2001 journal =
    // jj" gives the year 2001 and a journal, which is empty because jj is no known string. A lone
    // word such as "note", with no equals sign, is dropped.
    QTest::newRow("comma left out between two fields")
        << "@article{a, title = {One}\n  year = 2001 journal = jj\n  pages = {1--2}}\n"
           "@misc{m, title = {T} note}"_ba
        << QStringList { u"article a: journal=; pages=1--2; title=One; year=2001"_s,
               u"misc m: title=T"_s };
    // "k1" is followed by a name and an equals sign, so it is the key and the title is kept. Of a
    // key of several words the first remains, and that entry is expected without fields.
    QTest::newRow("key without its comma")
        << "@article{k1\n  title = {One}, year = 2001}\n@misc{m, title = {T}}\n"
           "@misc{Smith et al, title = {U}}"_ba
        << QStringList { u"article k1: title=One; year=2001"_s, u"misc m: title=T"_s,
               u"misc Smith: "_s };
}

// Comparing the whole list also catches entries that are missing, made up or out of order, not
// just wrong values.
void TestBibtexParser::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(describe(bytes), entries);
}

// The count is per file, not per comma or entry: a long run of commas, or one at the end of each
// entry, may give no more than one message.
void TestBibtexParser::emptyFieldNamesAreLogged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("logged");
    QTest::newRow("trailing comma") << "@misc{m, title = {T},\n}\n@misc{n, title = {U}}"_ba << 1;
    QTest::newRow("trailing comma, parentheses") << "@misc(m, title = {T},)"_ba << 1;
    QTest::newRow("trailing comma in every entry, logged once")
        << "@misc{m, title = {T},}\n@misc{n, title = {U},}\n@misc{o, title = {V},}"_ba << 1;
    // The counterpart of the other rows: a comma that parts two fields leaves no empty name, so
    // nothing may be logged.
    QTest::newRow("comma between fields") << "@misc{m, title = {T}, year = 1999}"_ba << 0;
    QTest::newRow("run of commas, logged once")
        << "@misc{m, title = {T},,,,, year = 1999,,,}\n@misc{n,,,,}"_ba << 1;
}

// Sends the application's log to a directory of its own, reads the bytes and counts the message in
// the file that results. The log path has to be set before describe() runs, or the message would
// go elsewhere.
void TestBibtexParser::emptyFieldNamesAreLogged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, logged);
    // The directory is new for each row and deleted with its contents at the end of the function,
    // so messages of one row cannot be counted in the next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The log is reached through a general type, and the cast gives null if it is not one that
    // writes to files. QVERIFY then ends the test before the pointer is used.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(dir.filePath(u"log"_s));
    describe(bytes);
    // Closing comes before reading, so that the file is complete when it is opened below.
    log->close();
    // No log file is made while nothing is logged.
    const QString path = FileDebugLog::mostRecentLogPath(dir.filePath(u"log"_s));
    QString text;
    // An empty path leaves the text empty and the count at 0, which is the expected result for the
    // row without a message.
    if (!path.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(file.readAll());
    }
    QCOMPARE(text.count(u"Empty field name"_s), logged);
}

// Inputs that once hung the reader, exhausted its stack or took quadratic time. A hang shows
// as the test's timeout.
void TestBibtexParser::hostileInput_data()
{
    // A null value, written QString(), means that the content is not compared: such a row passes
    // when reading ends and gives one entry. An empty but non-null string would be compared.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Wraps a value in braces as the one field of an entry m. The rows with other surroundings
    // write out their bytes in full.
    const auto entry = [](const QByteArray &field, const QByteArray &value) {
        return "@misc{m, " + field + " = {" + value + "}}";
    };
    // The value ends in the command for a line break, with nothing behind it to read on.
    QTest::newRow("names ending in a line break")
        << "@a{k,author={Smith\\\\}}"_ba << u"author"_s << u"Smith"_s;
    // Each accent applies to the one after it, down to the final "e", which invites one call per
    // accent. The chain is expected back unchanged, all 70,001 characters.
    const QByteArray accents = QByteArray("\\'").repeated(35000) + "e";
    QTest::newRow("35,000 accents")
        << entry("title", accents) << u"title"_s << QString::fromLatin1(accents);
    // Each part before the last is an empty string, so the joined value is just "x". The cost lies
    // in the number of parts.
    QTest::newRow("50,000 concatenations")
        << "@misc{m, title = " + QByteArray("\"\"#").repeated(50000) + "{x}}" << u"title"_s
        << u"x"_s;
    // The outermost pair of braces is dropped, as around other groups, which leaves the first \x
    // bare and 19,999 nested pairs around the rest.
    QTest::newRow("20,000 nested command groups")
        << entry("title", QByteArray("{\\x").repeated(20000) + QByteArray("}").repeated(20000))
        << u"title"_s << u"\\x"_s + u"{\\x"_s.repeated(19999) + u"}"_s.repeated(19999);
    // An unknown command over a text prints its text, but at this depth the nest is expected to
    // stay as written.
    QTest::newRow("20,000 nested commands over a text")
        << entry(
               "title", QByteArray("\\y{").repeated(20000) + "a" + QByteArray("}").repeated(20000))
        << u"title"_s << u"\\y{"_s.repeated(20000) + u"a"_s + u"}"_s.repeated(20000);
    // At 90 levels the commands are still resolved and each nest leaves its "a". Repeating it
    // 2,000 times, 180,000 commands in all, shows whether work is done again for each level or
    // nest.
    QTest::newRow("2,000 times 90 nested commands over a text") << entry("title",
        (QByteArray("\\y{").repeated(90) + "a" + QByteArray("}").repeated(90)).repeated(2000))
                                                                << u"title"_s
                                                                << u"a"_s.repeated(2000);
    // Each command prints one letter, so the time has to grow with the length of the value and not
    // with its square.
    QTest::newRow("300,000 commands") << entry("title", QByteArray("\\o").repeated(300000))
                                      << u"title"_s << u"\u00f8"_s.repeated(300000);
    // A kilobyte that would grow to terabytes: what exceeds the file many times over is left out.
    QTest::newRow("string doubled in 40 definitions") << "@string{a = \"xxxxxxxx\"}\n"
            + QByteArray("@string{a = a # a}\n").repeated(40)
            + "@misc{m, title = a}" << u"title"_s << QString();
    // No value is given, so the row only asks that reading these nested accents ends and gives one
    // entry.
    QTest::newRow("2,000 nested special characters")
        << entry("title", QByteArray("{\\'").repeated(2000) + "e" + QByteArray("}").repeated(2000))
        << u"title"_s << QString();
}

// Reads the bytes on a second thread, waits for it to end, and only then compares. A stack
// overflow would end the whole test program, not just this row.
void TestBibtexParser::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, field);
    QFETCH(QString, value);
    // On a thread with a small stack, so that reading that recurses per character fails here.
    QList<BibtexParser::Entry> entries;
    // The lambda uses bytes and entries by reference. This thread leaves both alone until wait()
    // returns, so they need no lock, while buffer and parser live and die on the new thread.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BibtexParser parser(&buffer);
        while (parser.hasNext())
            entries.append(parser.next());
    }));
    // 512 KiB. The size has to be set before start(), as it has no effect on a thread that is
    // already running.
    thread->setStackSize(512 * 1024);
    thread->start();
    // There is no time limit here: reading that does not end is stopped by the timeout of the test
    // itself.
    thread->wait();
    QCOMPARE(entries.size(), 1);
    // isNull() and not isEmpty(), so that a row could still ask for an empty value.
    if (!value.isNull())
        QCOMPARE(entries.first().value(field), value);
}

// Input for which hasNext() must be false from the start, so that a caller does not ask for an
// entry that is not there.
void TestBibtexParser::nothingToRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no at sign") << "just some words\n% and a comment\n"_ba;
    // A string definition is read for later use but is no entry, so hasNext() has to look past it.
    QTest::newRow("only strings") << "@string{a = {b}}"_ba;
    // The at sign is the last byte, so the search for a type meets the end of the input.
    QTest::newRow("at sign at the end") << "words @"_ba;
}

void TestBibtexParser::nothingToRead()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QVERIFY(!parser.hasNext());
}

// Covers three files: one in Windows-1252, one in UTF-8 with stray bytes, and one in plain UTF-8.
// The encoding must be known as soon as the parser is made, before an entry is asked for.
void TestBibtexParser::notUtf8IsReadAsWindows1252()
{
    // E9 followed by a blank is not valid UTF-8. The bytes 93, 94 and 80 tell Windows-1252 from
    // Latin-1: here they are quotation marks and the euro sign, there control characters.
    QByteArray bytes("@misc{m, title = {Caf\xE9 \x93quoted\x94 \x80 5}}");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QVERIFY(parser.readAsWindows1252());
    QVERIFY(parser.hasNext());
    QCOMPARE(parser.next().value(u"title"_s), u"Caf\u00e9 \u201cquoted\u201d \u20ac 5"_s);

    // A file of UTF-8 that one stray byte of another encoding spoils (two files joined, a
    // value pasted): its UTF-8 characters stay what they are.
    QByteArray mixed("@misc{a, title = {M\xC3\xBCller \xE2\x80\x93 Stra\xC3\x9F"
                     "e, Caf\xE9}}\n@misc{b, title = {\xF0\x9F\x98\x80 \xC3}}");
    // In the first entry E9 before the closing brace is the stray byte; in the second C3 starts a
    // UTF-8 sequence that the brace breaks off.
    QBuffer mixedBuffer(&mixed);
    mixedBuffer.open(QIODevice::ReadOnly);
    BibtexParser mixedParser(&mixedBuffer);
    QVERIFY(mixedParser.hasNext());
    QCOMPARE(mixedParser.next().value(u"title"_s), u"M\u00fcller \u2013 Stra\u00dfe, Caf\u00e9"_s);
    QVERIFY(mixedParser.hasNext());
    // The four bytes of the emoji are decoded as UTF-8, and the lone C3 becomes Ã, its character
    // in Windows-1252. The choice is thus made per sequence, not for the whole file.
    QCOMPARE(mixedParser.next().value(u"title"_s), u"\U0001F600 \u00c3"_s);

    QByteArray utf8("@misc{m, title = {Caf\xC3\xA9}}");
    QBuffer utf8Buffer(&utf8);
    utf8Buffer.open(QIODevice::ReadOnly);
    // Valid UTF-8 must not be reported as Windows-1252, although C3 and A9 are characters there
    // too.
    QVERIFY(!BibtexParser(&utf8Buffer).readAsWindows1252());
}

// position() and size() can serve to show progress, so the position must start below the size and
// end exactly at it.
void TestBibtexParser::positionReachesTheEnd()
{
    QByteArray bytes("@misc{a, title = {A}}\n@misc{b, title = {B}}\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(10); // the parser reads from the start whatever the device's position
    BibtexParser parser(&buffer);
    QCOMPARE(parser.size(), bytes.size());
    QVERIFY(parser.position() < parser.size());
    // next() is called without hasNext() before it, so it has to find the entry by itself.
    QCOMPARE(parser.next().key, u"a"_s);
    QCOMPARE(parser.next().key, u"b"_s);
    QVERIFY(!parser.hasNext());
    // The file ends in a line break behind the last entry. The position has to count it too once
    // hasNext() has found nothing more, or progress would stop short of the end.
    QCOMPARE(parser.position(), parser.size());
}

// The word is sought in the bytes of the file as a whole, not among field names: it counts even
// behind the last entry.
void TestBibtexParser::containsWord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("contains");
    QTest::newRow("lower case") << "@misc{a, crossref={b}}"_ba << true;
    QTest::newRow("mixed case") << "@misc{a, CrossRef={b}}"_ba << true;
    QTest::newRow("upper case at the very end") << "@misc{a} CROSSREF"_ba << true;
    // The input ends one letter short of the word, so the comparison must not run past the end or
    // accept a part.
    QTest::newRow("cut off at the end") << "@misc{a} crossre"_ba << false;
    // "Cross references" has a blank where the word has none, so similar text does not count.
    QTest::newRow("absent") << "@misc{a, title={Cross references}}"_ba << false;
}

void TestBibtexParser::containsWord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, contains);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The word is passed in lower case, and the rows in mixed and upper case must still match it.
    QCOMPARE(BibtexParser(&buffer).containsWord("crossref"_L1), contains);
}

// The rules by which a list of names is split at "and", tested through authors() on values that
// are already decoded.
void TestBibtexParser::splitNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("names");
    // An "and" inside braces belongs to the name, so the company stays whole, with its braces
    // kept. Between names the case of the word does not matter.
    QTest::newRow("braced and, any case")
        << u"Smith, John and {Acme and Partners} AND Doe, Jane"_s
        << QStringList { u"Smith, John"_s, u"{Acme and Partners}"_s, u"Doe, Jane"_s };
    // The "and" must be a word of its own: "Anderson", "Sandy" and "Band" hold the letters but are
    // not split.
    QTest::newRow("and inside a word")
        << u"Anderson, Sandy and Band, Ed"_s << QStringList { u"Anderson, Sandy"_s, u"Band, Ed"_s };
    // An "and" at the start, or two in a row, would leave empty names, which are left out.
    QTest::newRow("empty names dropped")
        << u"and Smith and  and Doe"_s << QStringList { u"Smith"_s, u"Doe"_s };
    // The brace is not closed, so the "and" behind it does not split and the rest up to the end is
    // one broken name, which goes. The name before it stays.
    QTest::newRow("unbalanced to the end dropped")
        << u"Smith and {Open and Doe"_s << QStringList { u"Smith"_s };
    // A line break parts words as a blank does, before "and" and at the end of the value.
    QTest::newRow("line break before the end")
        << u"Smith\nand Doe\n"_s << QStringList { u"Smith"_s, u"Doe"_s };
    // A control space is a blank: an "and" after it parts two names, as in bibtex.
    QTest::newRow("control space before and")
        << u"Lehman\\ and Enderling"_s << QStringList { u"Lehman"_s, u"Enderling"_s };
    // No names means an empty list, not a list with one empty name.
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestBibtexParser::splitNames()
{
    QFETCH(QString, value);
    QFETCH(QStringList, names);
    QCOMPARE(entryWith(u"author"_s, value).authors(), names);
}

// A month or day of 0 means that none was found. The day is expected only beside the name of a
// month, before it or after it.
void TestBibtexParser::month_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("long name") << u"January"_s << 1 << 0;
    QTest::newRow("abbreviation, any case") << u"sep"_s << 9 << 0;
    QTest::newRow("day after a blank") << u"March 5"_s << 3 << 5;
    QTest::newRow("day after a tie") << u"June\u00a06"_s << 6 << 6;
    QTest::newRow("day after a tie as written") << u"June~16"_s << 6 << 16;
    QTest::newRow("first day of a range") << u"June 5--7"_s << 6 << 5;
    QTest::newRow("day before the name") << u"5~June"_s << 6 << 5;
    // "Sept." is longer than the usual three letters and ends in a full stop, and neither may hide
    // the day.
    QTest::newRow("abbreviation with a full stop and a day") << u"Sept. 30"_s << 9 << 30;
    // June has 30 days, so the day is refused while the month stays.
    QTest::newRow("no such day in the month") << u"June 31"_s << 6 << 0;
    // The entry has no year, so the last day of a leap year's February has to be accepted.
    QTest::newRow("29th of February") << u"Feb 29"_s << 2 << 29;
    // The number is refused as a whole: taking its first two digits would give March 20.
    QTest::newRow("a year is no day") << u"March 2005"_s << 3 << 0;
    QTest::newRow("range of months") << u"Jan/Feb"_s << 1 << 0;
    QTest::newRow("number") << u"3"_s << 3 << 0;
    QTest::newRow("number with zero") << u"09"_s << 9 << 0;
    // Without the name of a month the second number is not taken for a day: "3/5" gives month 3
    // and day 0.
    QTest::newRow("two numbers") << u"3/5"_s << 3 << 0;
    QTest::newRow("number out of range") << u"13"_s << 0 << 0;
    QTest::newRow("zero") << u"0"_s << 0 << 0;
    // The day does not count either when the word beside it is no month.
    QTest::newRow("nonsense") << u"Brumaire 5"_s << 0 << 0;
    QTest::newRow("empty") << QString() << 0 << 0;
}

// month() and day() both read the field "month", so one value has to satisfy both columns.
void TestBibtexParser::month()
{
    QFETCH(QString, value);
    QFETCH(int, month);
    QFETCH(int, day);
    const BibtexParser::Entry entry = entryWith(u"month"_s, value);
    QCOMPARE(entry.month(), month);
    QCOMPARE(entry.day(), day);
}

// Tests the accessors that turn fields into numbers, dates and joined text, and then the taking
// over of fields from a parent entry.
void TestBibtexParser::entryValues()
{
    BibtexParser::Entry entry;
    entry.fields.insert(u"year"_s, u"2004"_s);
    entry.fields.insert(u"month"_s, u"feb"_s);
    entry.fields.insert(u"pages"_s, u"123-45"_s);
    entry.fields.insert(u"note"_s, u"second"_s);
    entry.fields.insert(u"annote"_s, u"first"_s);
    QCOMPARE(entry.year(), 2004);
    // The month name is turned into a number, and without a day the date falls on the first of the
    // month.
    QCOMPARE(entry.dateTime().date(), QDate(2004, 2, 1));
    // A last page with fewer digits than the first takes the missing ones from it: 45 after 123
    // lacks one digit, gets the leading 1 and becomes 145.
    QCOMPARE(entry.pages(), u"123-145"_s);
    // The notes were inserted the other way round, so the order comes from note() itself: annote
    // first, then note, with a line break between them.
    QCOMPARE(entry.note(), u"first\nsecond"_s);
    // Page numbers with letters are left as they are.
    QCOMPARE(entryWith(u"pages"_s, u"e1-e10"_s).pages(), u"e1-e10"_s);
    // The year has to stand at the start of the value. What follows it may be a letter or a slash,
    // as in the next two checks.
    QCOMPARE(entryWith(u"year"_s, u"circa 1900"_s).year(), 0);
    QCOMPARE(entryWith(u"year"_s, u"2010a"_s).year(), 2010);
    QCOMPARE(entryWith(u"year"_s, u"1999/2000"_s).year(), 1999);
    // More than four digits in a row are no year, so the first four must not be cut out of them.
    QCOMPARE(entryWith(u"year"_s, u"123456a"_s).year(), 0);
    QVERIFY(!entryWith(u"year"_s, u"1900"_s).dateTime().isValid());

    // The parent has one field that the entry already has and one that it lacks, to tell the two
    // cases apart.
    BibtexParser::Entry parent;
    parent.fields.insert(u"year"_s, u"1999"_s);
    parent.fields.insert(u"booktitle"_s, u"Proceedings"_s);
    entry.importFields(parent);
    // The entry's own year wins over the parent's 1999, and only the missing booktitle is taken
    // over.
    QCOMPARE(entry.year(), 2004);
    QCOMPARE(entry.value(u"booktitle"_s), u"Proceedings"_s);
}

// CRLF becomes a line feed, an empty line stays, and blanks after a break go. A run of blanks
// elsewhere shrinks to one but is not removed, so the blank before the first break and the one at
// the very end are still there, unlike with QString::simplified().
void TestBibtexParser::simplifiedPreservingNewLines()
{
    QCOMPARE(BibtexParser::simplifiedPreservingNewLines(u"a  \n  b\r\n\r\nc "_s), u"a \nb\n\nc "_s);
}

// Makes a main() with a QCoreApplication, so the tests need no display. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBibtexParser)
#include "tst_BibtexParser.moc"
