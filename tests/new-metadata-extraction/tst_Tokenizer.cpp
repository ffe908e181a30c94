/*
 * Runs table-driven checks on how Tokenizer cuts text into tokens, groups them into lines and
 * strips label tags. Most tests pass text to tokenize with a null stream, so styles and sizes come
 * from tags inside the text; stylesFromFormatStream passes a FormatStream instead. The resulting
 * token vector is compared directly, handed to tokenLines, or first reduced by stripTagTokens,
 * which changes it in place and returns the tagged ranges. The tests share no state: each builds
 * its own Tokenizer, and the helpers flatten tokens and lines into plain lists that QCOMPARE can
 * match as a whole.
 */
#include <new-metadata-extraction/TokenLine.h>
#include <new-metadata-extraction/Tokenizer.h>

#include <textExtraction/FormatStream.h>

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One entry per token, in order, so comparing the list also checks the token count and not just
// the wording.
QStringList texts(const QVector<Token> &tokens)
{
    QStringList result;
    for (const Token &token : tokens)
        result.append(token.text);
    return result;
}

// Keeps the whole flag set of a token as one number, so a flag too many fails a comparison just as
// a missing one does.
QList<int> layouts(const QVector<Token> &tokens)
{
    QList<int> result;
    for (const Token &token : tokens)
        result.append(token.layout);
    return result;
}

QStringList lineStrings(const QVector<TokenLine> &lines)
{
    QStringList result;
    for (const TokenLine &line : lines)
        result.append(tokenLineToString(line));
    return result;
}

} // namespace

// Qt Test calls the private slots by name and pairs each one with the slot of the same name plus
// _data, which supplies its rows. Renaming one of a pair without the other cuts the test off from
// its data.
class TestTokenizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
    void layoutFlags_data();
    void layoutFlags();
    void inlineStyles_data();
    void inlineStyles();
    void stylesFromFormatStream_data();
    void stylesFromFormatStream();
    void relativeSizes_data();
    void relativeSizes();
    void lines_data();
    void lines();
    void lineMid();
    void taggedRanges_data();
    void taggedRanges();
    void tagOnItsOwnLineKeepsTheLineBreak();
    void strippedTagsKeepTheSpacing();
    void lineTextFollowsTheRange();
};

void TestTokenizer::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    // The hyphen opens the second initial's token, while the period before it stays separate:
    // J.-P. becomes J, period, -P, period.
    QTest::newRow("initials with hyphen")
        << u"Smith, J.-P."_s << QStringList { u"Smith"_s, u","_s, u"J"_s, u"."_s, u"-P"_s, u"."_s };
    QTest::newRow("web address before a comma")
        << u"see http://example.org/a?b=1, then"_s
        << QStringList { u"see"_s, u"http://example.org/a?b=1"_s, u","_s, u"then"_s };
    QTest::newRow("web address ends before a final period")
        << u"at www.example.org."_s << QStringList { u"at"_s, u"www.example.org"_s, u"."_s };
    // The periods directly after www form one run of two, which shows that a www prefix alone does
    // not make an address.
    QTest::newRow("www followed by a period is no address")
        << u"www..x"_s << QStringList { u"www"_s, u".."_s, u"x"_s };
    QTest::newRow("e-mail address")
        << u"{jane.doe@uni-x.edu}"_s << QStringList { u"{"_s, u"jane.doe@uni-x.edu"_s, u"}"_s };
    QTest::newRow("e-mail with accented letters")
        << u"José.Pérez@uni.es"_s << QStringList { u"José.Pérez@uni.es"_s };
    QTest::newRow("punctuation runs")
        << u"wait... what?!"_s << QStringList { u"wait"_s, u"..."_s, u"what"_s, u"?!"_s };
    QTest::newRow("period and comma form one run")
        << u"J., Doe"_s << QStringList { u"J"_s, u".,"_s, u"Doe"_s };
    QTest::newRow("superscript digit stays with its word")
        << u"Smith¹ and Doe²"_s << QStringList { u"Smith¹"_s, u"and"_s, u"Doe²"_s };
    // A digit that touches the letters stays in the word, so Smith1 is one token. After the comma,
    // 2 starts a token of its own, and the asterisk does not join it.
    QTest::newRow("affiliation marks")
        << u"Smith1,2*"_s << QStringList { u"Smith1"_s, u","_s, u"2"_s, u"*"_s };
    // The expected tokens hold the same combining marks as the input: a mark neither splits its
    // word nor gets composed with its base letter.
    QTest::newRow("accent given as a mark stays in its word")
        << u"Ozolin\u0326s\u030C, Lu\u0131\u0301a"_s
        << QStringList { u"Ozolin\u0326s\u030C"_s, u","_s, u"Lu\u0131\u0301a"_s };
    QTest::newRow("symbol apart from punctuation")
        << u"a∗b"_s << QStringList { u"a"_s, u"∗"_s, u"b"_s };
    QTest::newRow("label tag is one token")
        << u"<title>Title</title>"_s << QStringList { u"<title>"_s, u"Title"_s, u"</title>"_s };
    // The decimal point makes the whole tag fall apart into ordinary tokens, brackets included, so
    // such a tag shows up in the text instead of setting a size.
    QTest::newRow("size tag with a decimal point is no tag")
        << u"<size 10.5>x"_s
        << QStringList { u"<"_s, u"size"_s, u"10"_s, u"."_s, u"5"_s, u">"_s, u"x"_s };
    QTest::newRow("comparison signs") << u"a << b"_s << QStringList { u"a"_s, u"<<"_s, u"b"_s };
    QTest::newRow("blank text") << u" \n\t "_s << QStringList {};
    QTest::newRow("empty text") << QString() << QStringList {};
}

void TestTokenizer::tokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    Tokenizer tokenizer;
    QCOMPARE(texts(tokenizer.tokenize(text, nullptr)), tokens);
}

void TestTokenizer::layoutFlags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("layouts");

    // SameLine, NewLine and the paragraph pair tell what lies before a token; LineEnd and
    // ParagraphEnd tell what follows it. The first token of a text without leading line feeds
    // counts as being on the same line and in the same paragraph.
    const int same = Token::SameLine | Token::SameParagraph;
    const int newLine = Token::NewLine | Token::SameParagraph;
    const int newParagraph = Token::NewLine | Token::NewParagraph;
    const int end = Token::LineEnd;
    const int paragraphEnd = Token::ParagraphEnd;

    QTest::newRow("one line") << u"a b"_s << QList<int> { same, same | end };
    QTest::newRow("starts with two line feeds")
        << u"\n\nword"_s << QList<int> { newParagraph | end };
    QTest::newRow("line break") << u"a\nb"_s << QList<int> { same | end, newLine | end };
    // Here a is the first token of the text and gets LineEnd without ParagraphEnd. In the next row
    // b is the second token and gets both. Being alone on a line is not what prevents it: in the
    // CR LF row, b is alone on its line and still ends a paragraph.
    QTest::newRow("paragraph break after one token is no paragraph end")
        << u"a\n\nb"_s << QList<int> { same | end, newParagraph | end };
    QTest::newRow("paragraph break")
        << u"a b\n\nc"_s << QList<int> { same, same | end | paragraphEnd, newParagraph | end };
    // The carriage return still counts as white space: b is a separate token and lacks the
    // Attached flag.
    QTest::newRow("carriage return alone is no line break")
        << u"a\rb"_s << QList<int> { same, same | end };
    // A carriage return between two line feeds does not interrupt the count, so the second break
    // is a paragraph break.
    QTest::newRow("CR LF line breaks")
        << u"a\r\nb\r\n\r\nc d"_s
        << QList<int> { same | end, newLine | end | paragraphEnd, newParagraph, same | end };
    QTest::newRow("line feeds before a dropped tag carry over")
        << u"a\n<b>b</b>"_s << QList<int> { same | end, newLine | end };
    const int attached = Token::Attached;
    // Four tokens result, because the closing quote and the question mark form one run. The tab
    // before the last word leaves that word unattached.
    QTest::newRow("tokens without white space between them are attached")
        << u"\u201Cb\u201D?\ta"_s
        << QList<int> { same, same | attached, same | attached, same | end };
    // Attachment depends on white space in the source, not on tags: b touches a once its tag is
    // gone, while c stays apart because of the blank before its tag.
    QTest::newRow("dropped tags neither attach nor part tokens")
        << u"a<b>b</b>. <i>c"_s
        << QList<int> { same, same | attached, same | attached, same | end };
}

void TestTokenizer::layoutFlags()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, layouts);
    Tokenizer tokenizer;
    // The scope operator is needed because QFETCH declares a local variable named layouts, which
    // hides the helper function.
    QCOMPARE(::layouts(tokenizer.tokenize(text, nullptr)), layouts);
}

void TestTokenizer::inlineStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QList<int>>("formats");

    QTest::newRow("bold word, then plain")
        << u"<b>Deep</b> learning"_s << QStringList { u"Deep"_s, u"learning"_s }
        << QList<int> { Token::Bold, 0 };
    // Closing bold while italic is still open leaves italic in force, so c is italic only. Styles
    // are tracked independently and need not be closed in nesting order.
    QTest::newRow("nested styles")
        << u"<b>a <i>b</b> c</i> d"_s << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }
        << QList<int> { Token::Bold, Token::Bold | Token::Italic, Token::Italic, 0 };
    QTest::newRow("underlined") << u"<u>x</u>"_s << QStringList { u"x"_s }
                                << QList<int> { Token::Underlined };
    QTest::newRow("unknown tag stays a token")
        << u"<em>x"_s << QStringList { u"<em>"_s, u"x"_s } << QList<int> { 0, 0 };
    // Unlike the lower-case unknown tag above, which survives as one token, an upper-case tag is
    // split into bracket, letter and bracket.
    QTest::newRow("tags compare case-sensitively")
        << u"<B>x"_s << QStringList { u"<"_s, u"B"_s, u">"_s, u"x"_s } << QList<int> { 0, 0, 0, 0 };
}

void TestTokenizer::inlineStyles()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(QList<int>, formats);
    Tokenizer tokenizer;
    const QVector<Token> result = tokenizer.tokenize(text, nullptr);
    QCOMPARE(texts(result), tokens);
    QList<int> actualFormats;
    for (const Token &token : result)
        actualFormats.append(token.format.toInt());
    QCOMPARE(actualFormats, formats);
}

void TestTokenizer::stylesFromFormatStream_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("runs"); // start, length, font size, style of each run
    QTest::addColumn<QList<int>>("formats");
    QTest::addColumn<QList<float>>("sizes");

    // Runs as the PDF text extractor writes them: the blank in front of a word that opens a new
    // run belongs to that run; a line's line feed to the line's last run.
    QTest::newRow("bold word inside a line")
        << u"plain Bold end"_s << QList<int> { 0, 5, 10, 0, 5, 5, 10, 1, 10, 4, 10, 0 }
        << QList<int> { 0, Token::Bold, 0 } << QList<float> { 0.5f, 0.5f, 0.5f };
    // The first run covers the nine characters of the title plus its line feed, hence length 10
    // and the next start at 10. Both sizes have two tokens; the smaller one, 10, is taken as the
    // mode and gives 0.5, the larger gives 1.
    QTest::newRow("large title, last word of the text")
        << u"Big Title\nbody text\n"_s << QList<int> { 0, 10, 18, 1, 10, 10, 10, 2 }
        << QList<int> { Token::Bold, Token::Bold, Token::Italic, Token::Italic }
        << QList<float> { 1.0f, 1.0f, 0.5f, 0.5f };
    // Size 8 is both the mode, with two tokens against one, and the smallest. The mode takes
    // precedence, so these tokens get 0.5 and not 0.
    QTest::newRow("text without a final line feed")
        << u"Title\nsmall print"_s << QList<int> { 0, 6, 14, 0, 6, 11, 8, 0 }
        << QList<int> { 0, 0, 0 } << QList<float> { 1.0f, 0.5f, 0.5f };
    QTest::newRow("underline kept, other style bits dropped")
        << u"x"_s << QList<int> { 0, 1, 10, 4 | 8 } << QList<int> { Token::Underlined }
        << QList<float> { 0.5f };
}

void TestTokenizer::stylesFromFormatStream()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, runs);
    QFETCH(QList<int>, formats);
    QFETCH(QList<float>, sizes);

    FormatStream stream;
    // Four numbers make one run; the bound skips an incomplete group at the end instead of reading
    // past the list.
    for (int i = 0; i + 3 < runs.size(); i += 4)
        stream.addFormat(
            runs.at(i), runs.at(i + 1), FormatStream::Format { runs.at(i + 2), runs.at(i + 3) });
    Tokenizer tokenizer;
    const QVector<Token> tokens = tokenizer.tokenize(text, &stream);
    // QCOMPARE leaves the function on failure, so this check keeps the loop from indexing past the
    // shorter list.
    QCOMPARE(tokens.size(), formats.size());
    for (int i = 0; i < tokens.size(); ++i) {
        QCOMPARE(tokens.at(i).format.toInt(), formats.at(i));
        QCOMPARE(tokens.at(i).relativeSize, sizes.at(i));
    }
}

void TestTokenizer::relativeSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<float>>("sizes");

    // Size 10 covers three tokens and is the mode at 0.5; 12 is the largest at 1 and 8 the
    // smallest at 0. The size may follow a blank or an equals sign.
    QTest::newRow("mode, largest and smallest")
        << u"<size 10>a b c</size><size 12>d</size><size=8>e"_s
        << QList<float> { 0.5f, 0.5f, 0.5f, 1.0f, 0.0f };
    QTest::newRow("no size tags") << u"a b"_s << QList<float> { 0.5f, 0.5f };
    QTest::newRow("one size") << u"<size 9>a b"_s << QList<float> { 0.5f, 0.5f };
    // The second size tag replaces the first without a closing tag between them. With two tokens
    // each, 10 becomes the mode and 20 rates as the largest.
    QTest::newRow("equal counts: the smaller size is the mode")
        << u"<size 10>a b<size 20>c d"_s << QList<float> { 0.5f, 0.5f, 1.0f, 1.0f };
    // Token b still has size 14, which makes 14 the mode with two tokens. It is the largest size
    // too, yet rates 0.5, while 7 rates 0.
    QTest::newRow("size tag without digits keeps the size")
        << u"<size 14>a<size>b<size 7>c"_s << QList<float> { 0.5f, 0.5f, 0.0f };
}

void TestTokenizer::relativeSizes()
{
    QFETCH(QString, text);
    QFETCH(QList<float>, sizes);
    Tokenizer tokenizer;
    const QVector<Token> tokens = tokenizer.tokenize(text, nullptr);
    QCOMPARE(tokens.size(), sizes.size());
    for (int i = 0; i < tokens.size(); ++i)
        QCOMPARE(tokens.at(i).relativeSize, sizes.at(i));
}

void TestTokenizer::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // The paragraph break yields no empty line between title and authors. Tokens are separated by
    // white space throughout these rows, so they do not show how attached tokens are joined.
    QTest::newRow("title and authors")
        << u"<b>Deep learning</b>\n\nJohn Smith , Jane Doe\nUniversity"_s
        << QStringList { u"Deep learning"_s, u"John Smith , Jane Doe"_s, u"University"_s };
    QTest::newRow("CR LF") << u"a b\r\nc\r\n"_s << QStringList { u"a b"_s, u"c"_s };
    QTest::newRow("no tokens") << u"\n\n"_s << QStringList {};
}

void TestTokenizer::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    Tokenizer tokenizer;
    QCOMPARE(lineStrings(tokenizer.tokenLines(tokenizer.tokenize(text, nullptr))), lines);
}

void TestTokenizer::lineMid()
{
    Tokenizer tokenizer;
    // The vector returned by tokenize is a temporary that ends with this statement, so the lines
    // must keep their tokens alive themselves for the checks below.
    const QVector<TokenLine> lines
        = tokenizer.tokenLines(tokenizer.tokenize(u"x\na b c d"_s, nullptr));
    const TokenLine &line = lines.at(1);
    QCOMPARE(line.count(), 4);
    // Positions count from the start of the line, not of the sequence, where position 1 would be
    // a. The second argument is not the number of tokens returned: a value of 1 yields two.
    QCOMPARE(tokenLineToString(line.mid(1, 1)), u"b c"_s);
    // A reach beyond the last token is cut off at the end of the line.
    QCOMPARE(tokenLineToString(line.mid(2, 5)), u"c d"_s);
    // A negative start gives a line whose first index is -1, which callers have to test before
    // reading tokens through it.
    QCOMPARE(line.mid(-1, 1).first, -1);
}

void TestTokenizer::taggedRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QStringList>("tags");
    // Indexes refer to the sequence after stripping, and the end is exclusive: 0, 2 covers the
    // tokens 0 and 1.
    QTest::addColumn<QList<int>>("bounds"); // begin, end of each range

    QTest::newRow("title") << u"<title>Deep learning</title> for all"_s
                           << QStringList { u"Deep"_s, u"learning"_s, u"for"_s, u"all"_s }
                           << QStringList { u"title"_s } << QList<int> { 0, 2 };
    // The title's end and the author's begin are both 3, as no token lies between the two ranges.
    // The line break inside the title does not split its range.
    QTest::newRow("title over two lines, then authors")
        << u"x <title>Deep\nlearning</title>\n<author>Jane Doe</author>"_s
        << QStringList { u"x"_s, u"Deep"_s, u"learning"_s, u"Jane"_s, u"Doe"_s }
        << QStringList { u"title"_s, u"author"_s } << QList<int> { 1, 3, 3, 5 };
    // Ranges come in the order in which their tags close, not by begin, so the title at 1 to 2
    // precedes the author at 0 to 3.
    QTest::newRow("nested tags close innermost first")
        << u"<author>a <title>b</title> c</author>"_s << QStringList { u"a"_s, u"b"_s, u"c"_s }
        << QStringList { u"title"_s, u"author"_s } << QList<int> { 1, 2, 0, 3 };
    QTest::newRow("unclosed tag is dropped, stray closing tag ignored")
        << u"</title>a <author>b"_s << QStringList { u"a"_s, u"b"_s } << QStringList {}
        << QList<int> {};
    QTest::newRow("formatting tags are removed too")
        << u"<b><title>T</title></b>"_s << QStringList { u"T"_s } << QStringList { u"title"_s }
        << QList<int> { 0, 1 };
    QTest::newRow("tag name keeps only letters")
        << u"<author 2>A B</author 2>"_s << QStringList { u"A"_s, u"B"_s }
        << QStringList { u"author"_s } << QList<int> { 0, 2 };
}

void TestTokenizer::taggedRanges()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(QStringList, tags);
    QFETCH(QList<int>, bounds);

    // Training texts are tokenized with their tags, then stripped.
    Tokenizer tokenizer;
    QVector<Token> sequence = tokenizer.tokenize(text, nullptr);
    // Stripping shortens the sequence itself, so the token texts are compared after this call.
    const QVector<TaggedTokenRange> ranges = tokenizer.stripTagTokens(&sequence);
    QCOMPARE(texts(sequence), tokens);
    QStringList actualTags;
    QList<int> actualBounds;
    for (const TaggedTokenRange &range : ranges) {
        actualTags.append(range.tag);
        actualBounds << range.begin << range.end;
    }
    QCOMPARE(actualTags, tags);
    QCOMPARE(actualBounds, bounds);
}

void TestTokenizer::tagOnItsOwnLineKeepsTheLineBreak()
{
    Tokenizer tokenizer;
    QVector<Token> sequence
        = tokenizer.tokenize(u"a b\n<author>\nJane Doe\n</author>\nc"_s, nullptr);
    tokenizer.stripTagTokens(&sequence);
    QCOMPARE(lineStrings(tokenizer.tokenLines(sequence)),
        (QStringList { u"a b"_s, u"Jane Doe"_s, u"c"_s }));
    // After stripping, the sequence is a, b, Jane, Doe, c. Tokens 1 and 3 stood directly before a
    // line that held just a tag, and must still end their lines.
    QVERIFY(sequence.at(1).layout & Token::LineEnd);
    QVERIFY(sequence.at(3).layout & Token::LineEnd);
}

// The text of a stripped training text reads as it did with its tags.
void TestTokenizer::strippedTagsKeepTheSpacing()
{
    Tokenizer tokenizer;
    QVector<Token> sequence = tokenizer.tokenize(
        u"<title>a <b>\u201Cb\u201D</b></title>, c<author>d</author>"_s, nullptr);
    tokenizer.stripTagTokens(&sequence);
    const QVector<TokenLine> lines = tokenizer.tokenLines(sequence);
    QCOMPARE(lines.size(), 1);
    // The comma stays attached to the quote across the removed closing tag, the blank after it is
    // kept, and c and d join because just a tag stood between them. The bold tags were already
    // dropped by tokenize.
    QCOMPARE(tokenLineText(lines.first()), u"a \u201Cb\u201D, cd"_s);
}

// A line's text read again after the rules move its ends, or in a copy given other tokens,
// is the text of what the line now holds, not of what it held when first read.
void TestTokenizer::lineTextFollowsTheRange()
{
    Tokenizer tokenizer;
    const QVector<Token> sequence = tokenizer.tokenize(u"Jane Doe and John Roe"_s, nullptr);
    // The last index is inclusive, hence the size minus one.
    TokenLine line(sequence, 0, int(sequence.size()) - 1);
    QCOMPARE(tokenLineText(line), u"Jane Doe and John Roe"_s);
    // Moves the start from Jane, index 0, to John, index 3. The line was read just before, so a
    // text left over from that reading would show up here.
    line.first += 3;
    QCOMPARE(tokenLineText(line), u"John Roe"_s);
    line.last = line.first;
    QCOMPARE(tokenLineText(line), u"John"_s);
    TokenLine other = line;
    // The copy keeps first and last at 3, which is Bob in the new tokens. The final check makes
    // sure that the change did not reach the line it was copied from.
    other.tokens = tokenizer.tokenize(u"Alice Moe and Bob Zoe"_s, nullptr);
    QCOMPARE(tokenLineText(other), u"Bob"_s);
    QCOMPARE(tokenLineText(line), u"John"_s);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// afterwards because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTokenizer)
#include "tst_Tokenizer.moc"
