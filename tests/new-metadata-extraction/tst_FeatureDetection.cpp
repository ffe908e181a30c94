/*
 * Checks how text becomes token features and line features, and how word lists are read and
 * ranked. Most feature tests send a string through one helper, which tokenizes it, groups the
 * tokens into lines, finds the token features and then derives the line features, so each stage
 * needs the result of the one before. The remaining tests build feature maps, tokens or word lists
 * by hand to pin behaviour at the edges, such as negative indices, missing values and missing
 * lists. Data functions supply the rows, and the test function of the same name runs once for each
 * row.
 */
#include <new-metadata-extraction/BasicLineFeatureDetector.h>
#include <new-metadata-extraction/CharFeatureDetector.h>
#include <new-metadata-extraction/FeatureEnum.h>
#include <new-metadata-extraction/FeatureFinder.h>
#include <new-metadata-extraction/ListFeatureDetector.h>
#include <new-metadata-extraction/PercentageLineFeatureDetector.h>
#include <new-metadata-extraction/PositionLineFeatureDetector.h>
#include <new-metadata-extraction/Tokenizer.h>
#include <new-metadata-extraction/WordListFeatureDetector.h>
#include <new-metadata-extraction/WordListReader.h>

#include <QBuffer>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives access to the enum's key names, so that tests can compare and print features as words
// instead of numbers.
QMetaEnum featureEnum()
{
    return QMetaEnum::fromType<FeatureEnum::Feature>();
}

// Turns the features of one token into sorted key names. The order in which the map returns
// features thus plays no part, but a row's expected list must itself be sorted by character code:
// Char_2Digits stands before Char_AllDigits because digits sort before letters.
QStringList featureNames(const TokenFeatureMap &features, int token)
{
    QStringList names;
    // A value without a key in the enum gives a null key, which ends up as an empty name in the
    // list and makes the comparison fail.
    for (int feature : features.features(token))
        names.append(QString::fromLatin1(featureEnum().valueToKey(feature)));
    names.sort();
    return names;
}

// A finder like the extractor's, with small word lists of the test's own.
FeatureFinder smallFinder()
{
    FeatureFinder finder;
    finder.addDetector(std::make_unique<CharFeatureDetector>());
    finder.addDetector(std::make_unique<ListFeatureDetector>());
    // The order of the lists below is part of the tests. Smith is in both the first names and the
    // surnames, and it gets WordList_FirstName because that list is added earlier.
    auto wordLists = std::make_unique<WordListFeatureDetector>();
    wordLists->addWordList({ u"van"_s }, FeatureEnum::WordList_VanName);
    wordLists->addWordList({ u"John"_s, u"Jane"_s, u"Smith"_s }, FeatureEnum::WordList_FirstName);
    wordLists->addWordList({ u"Smith"_s, u"Doe"_s }, FeatureEnum::WordList_Surname);
    wordLists->addWordList({ u"Prof"_s }, FeatureEnum::WordList_Title);
    wordLists->addWordList({ u"PhD"_s }, FeatureEnum::WordList_Title_After);
    wordLists->addWordList({ u"University"_s }, FeatureEnum::WordList_Cue_Insitution);
    wordLists->addWordList(
        { u"deep"_s, u"learning"_s, u"for"_s }, FeatureEnum::WordList_Dictionary);
    // The finder takes ownership here and leaves the local pointer null, so every list has to be
    // added before this line.
    finder.addDetector(std::move(wordLists));
    return finder;
}

// Holds the result of each stage for one text. Token features are looked up by index into tokens,
// line features by index into lines.
struct AnnotatedText
{
    QVector<Token> tokens;
    QVector<TokenLine> lines;
    TokenFeatureMap tokenFeatures;
    LineFeatureMap lineFeatures;
};

// Runs the whole chain on one text with the small word lists. The finder is built anew on each
// call, so no state passes from one row to the next.
AnnotatedText annotate(const QString &text)
{
    Tokenizer tokenizer;
    AnnotatedText result;
    result.tokens = tokenizer.tokenize(text, nullptr);
    result.lines = tokenizer.tokenLines(result.tokens);
    // Must come before the line detectors, which receive these token features as input. With an
    // empty map the shares of names, initials or capitals would have nothing to count.
    result.tokenFeatures = smallFinder().findFeatures(result.tokens);
    // The three line detectors add to the same map, so a test can read a line's shares, position,
    // font size and token count from one place.
    PercentageLineFeatureDetector().detect(
        result.lines, result.tokenFeatures, &result.lineFeatures);
    PositionLineFeatureDetector().detect(result.lines, result.tokenFeatures, &result.lineFeatures);
    BasicLineFeatureDetector().detect(result.lines, result.tokenFeatures, &result.lineFeatures);
    return result;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data is not
// run as a test of its own but fills the table for the slot whose name it extends, so the two
// names must be changed together.
class TestFeatureDetection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void vocabularyOrder();
    void tokenFeatures_data();
    void tokenFeatures();
    void firstWordListWins_data();
    void firstWordListWins();
    void lineFeatures_data();
    void lineFeatures();
    void tokenCountThreshold_data();
    void tokenCountThreshold();
    void lineWithoutSizeHasNoFontSizeFeature();
    void featureValues();
    void featureMapByIndex_data();
    void featureMapByIndex();
    void wordListReader_data();
    void wordListReader();
    void missingWordListIsEmpty();
    void installedWordLists_data();
    void installedWordLists();
};

void TestFeatureDetection::vocabularyOrder()
{
    // The classifiers' feature vectors walk these keys in order; a trained model depends on it.
    const QMetaEnum features = featureEnum();
    // Together with the checks by index, the count catches a key that is added, removed or moved.
    // A key inserted at the front, for example, would make 30 keys and push List_Separator from
    // index 13 to 14.
    QCOMPARE(features.keyCount(), 29);
    QCOMPARE(features.key(0), "Char_FirstUpper");
    QCOMPARE(features.value(13), int(FeatureEnum::List_Separator));
    QCOMPARE(features.key(24), "WordList_Cue_Insitution");
    QCOMPARE(features.key(28), "Word_Italic");
    const QMetaEnum lineFeatures = QMetaEnum::fromType<FeatureEnum::LineFeature>();
    QCOMPARE(lineFeatures.keyCount(), 11);
    QCOMPARE(lineFeatures.key(10), "Line_RelativeFontSize");
    const QMetaEnum contextFeatures = QMetaEnum::fromType<FeatureEnum::ContextFeature>();
    QCOMPARE(contextFeatures.keyCount(), 8);
    QCOMPARE(contextFeatures.key(7), "Context_NextLineStartsWithLowerCaseWord");
    // indexOfEnumerator gives -1 for an enum that is not registered with the meta-object system,
    // and lookups by the enum's name would then find nothing.
    QCOMPARE(FeatureEnum::staticMetaObject.indexOfEnumerator("LineFeature") >= 0, true);
}

void TestFeatureDetection::tokenFeatures_data()
{
    QTest::addColumn<QString>("text"); // tokenized without formats: one token after the tags
    QTest::addColumn<QStringList>("features");

    // Word lists are matched against the whole token: Doe is in the surname list, but Doe1 gets no
    // WordList_Surname. The digit also keeps it from counting as all letters.
    QTest::newRow("surname with affiliation digit")
        << u"Doe1"_s << QStringList { u"Char_FirstUpper"_s, u"Char_LettersThenDigits"_s };
    QTest::newRow("year") << u"2019"_s << QStringList { u"Char_4Digits"_s, u"Char_AllDigits"_s };
    // The features for digit counts come in addition to Char_AllDigits and do not replace it.
    QTest::newRow("two digits") << u"07"_s
                                << QStringList { u"Char_2Digits"_s, u"Char_AllDigits"_s };
    QTest::newRow("superscript digit is a number") << u"²"_s << QStringList { u"Char_AllDigits"_s };
    QTest::newRow("initial") << u"J"_s
                             << QStringList { u"Char_AllLetters"_s, u"Char_AllUpper"_s,
                                    u"Char_FirstUpper"_s, u"Char_SingleInitial"_s };
    QTest::newRow("acronym") << u"NASA"_s
                             << QStringList { u"Char_AllLetters"_s, u"Char_AllUpper"_s,
                                    u"Char_FirstUpper"_s };
    QTest::newRow("accented capital")
        << u"Émile"_s << QStringList { u"Char_AllLetters"_s, u"Char_FirstUpper"_s };
    QTest::newRow("capitals with an accented one")
        << u"ÉCOLE"_s
        << QStringList { u"Char_AllLetters"_s, u"Char_AllUpper"_s, u"Char_FirstUpper"_s };
    // The two combining marks are characters of their own in the string, yet the word still has to
    // count as all letters.
    QTest::newRow("accent given as a mark")
        << u"Ozolin\u0326s\u030C"_s << QStringList { u"Char_AllLetters"_s, u"Char_FirstUpper"_s };
    QTest::newRow("lower-case word")
        << u"deep"_s << QStringList { u"Char_AllLetters"_s, u"WordList_Dictionary"_s };
    // The order matters for Char_LettersThenDigits: digits that come first give no feature at all.
    QTest::newRow("digits then letters") << u"2nd"_s << QStringList {};
    // The hyphen keeps the name in one token but is not a letter, so Char_AllLetters is absent.
    QTest::newRow("hyphenated name") << u"Jean-Paul"_s << QStringList { u"Char_FirstUpper"_s };
    QTest::newRow("e-mail of seven characters") << u"a@b.cde"_s << QStringList { u"Char_Email"_s };
    QTest::newRow("e-mail of six characters") << u"a@b.cd"_s << QStringList {};
    QTest::newRow("web address") << u"www.example.org"_s << QStringList { u"Char_Url"_s };
    QTest::newRow("http address") << u"https://example.org/x"_s << QStringList { u"Char_Url"_s };
    QTest::newRow("question mark") << u"?"_s << QStringList { u"Char_QuestionMark"_s };
    QTest::newRow("colon") << u":"_s << QStringList { u"Char_Colon"_s };
    QTest::newRow("period") << u"."_s << QStringList { u"Char_Period"_s };
    // Three periods form one token, and Char_Period holds for a token that is exactly one period.
    QTest::newRow("ellipsis is no period") << u"..."_s << QStringList {};
    QTest::newRow("separator and")
        << u"and"_s << QStringList { u"Char_AllLetters"_s, u"List_Separator"_s };
    // Separator words are compared with case, in contrast to the word lists, where UNIVERSITY
    // matches University.
    QTest::newRow("And with a capital is no separator")
        << u"And"_s << QStringList { u"Char_AllLetters"_s, u"Char_FirstUpper"_s };
    QTest::newRow("ampersand") << u"&"_s << QStringList { u"List_Separator"_s };
    QTest::newRow("comma") << u","_s << QStringList { u"List_Separator"_s };
    QTest::newRow("semicolon is no list separator") << u";"_s << QStringList {};
    // The tags set the style of the token and are not tokens themselves, so the word list still
    // sees the bare word Jane.
    QTest::newRow("bold name") << u"<b>Jane</b>"_s
                               << QStringList { u"Char_AllLetters"_s, u"Char_FirstUpper"_s,
                                      u"WordList_FirstName"_s, u"Word_Bold"_s };
    QTest::newRow("bold italic title word")
        << u"<b><i>deep</i></b>"_s
        << QStringList { u"Char_AllLetters"_s, u"WordList_Dictionary"_s, u"Word_Bold"_s,
               u"Word_Italic"_s };
    QTest::newRow("word list ignores case")
        << u"UNIVERSITY"_s
        << QStringList { u"Char_AllLetters"_s, u"Char_AllUpper"_s, u"Char_FirstUpper"_s,
               u"WordList_Cue_Insitution"_s };
}

void TestFeatureDetection::tokenFeatures()
{
    QFETCH(QString, text);
    QFETCH(QStringList, features);
    const AnnotatedText annotated = annotate(text);
    // The features are read from token 0, so a text split into more tokens would otherwise be
    // judged by its first part alone.
    QCOMPARE(annotated.tokens.size(), 1);
    QCOMPARE(featureNames(annotated.tokenFeatures, 0), features);
}

void TestFeatureDetection::firstWordListWins_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("feature");

    QTest::newRow("in the first and the second list")
        << u"Smith"_s << int(FeatureEnum::WordList_FirstName);
    QTest::newRow("second list only") << u"doe"_s << int(FeatureEnum::WordList_Surname);
    // A value of -1 stands for no feature from any list.
    QTest::newRow("in no list") << u"Zyx"_s << -1;
}

void TestFeatureDetection::firstWordListWins()
{
    QFETCH(QString, word);
    QFETCH(int, feature);
    const AnnotatedText annotated = annotate(word);
    QList<int> wordListFeatures;
    for (int f : annotated.tokenFeatures.features(0)) {
        // Keeps the word list features and drops those for characters, such as Char_FirstUpper on
        // Smith. The test relies on the enum placing the features it looks for between these two
        // values, so moving either bound changes what is checked.
        if (f >= FeatureEnum::WordList_FirstName && f <= FeatureEnum::WordList_Cue_Publication)
            wordListFeatures.append(f);
    }
    // Comparing the complete list shows that a word gets one feature and no more: if Smith also
    // got WordList_Surname, the list would have two entries and the test would fail.
    QCOMPARE(wordListFeatures, feature < 0 ? QList<int> {} : QList<int> { feature });
}

void TestFeatureDetection::lineFeatures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("feature");
    QTest::addColumn<double>("value");

    // Five lines, numbered 0 to 4, in three font sizes: 16 for the title, 10 for the three lines
    // in the middle and 8 for the last. The rows below refer to these numbers, so a change to the
    // text means checking each of them.
    const QString paper = u"<size 16>deep learning\n<size 10>John Smith\nJane Doe .\n"
                          "University , Prof\n<size 8>J K"_s;
    QTest::newRow("title: all dictionary words")
        << paper << 0 << int(FeatureEnum::Percentage_Non_WordList) << 0.0;
    QTest::newRow("title: no capitals")
        << paper << 0 << int(FeatureEnum::Percentage_FirstUpper) << 0.0;
    QTest::newRow("authors: all first names")
        << paper << 1 << int(FeatureEnum::Percentage_FirstNames) << 1.0;
    QTest::newRow("authors: all capitalised")
        << paper << 1 << int(FeatureEnum::Percentage_FirstUpper) << 1.0;
    QTest::newRow("authors: not listed counts against the rest")
        << paper << 1 << int(FeatureEnum::Percentage_Non_WordList) << 0.0;
    // Jane and Doe begin with a capital but the period does not. That is 2 of 3 tokens, and the
    // share is expected as 0, not 0.67.
    QTest::newRow("a final period keeps a share below one")
        << paper << 2 << int(FeatureEnum::Percentage_FirstUpper) << 0.0;
    // One token of three is an institution cue here, which also gives 0. In these rows a share
    // reaches 1 when every token in the line has the feature.
    QTest::newRow("shares are whole: half the tokens give 0")
        << paper << 3 << int(FeatureEnum::Percentage_Cue_Institution) << 0.0;
    QTest::newRow("initials") << paper << 4 << int(FeatureEnum::Percentage_Initials) << 1.0;
    QTest::newRow("first line's position")
        << paper << 0 << int(FeatureEnum::Line_RelativePosition) << 0.0;
    QTest::newRow("middle line's position")
        << paper << 2 << int(FeatureEnum::Line_RelativePosition) << 0.5;
    QTest::newRow("last line's position")
        << paper << 4 << int(FeatureEnum::Line_RelativePosition) << 1.0;
    QTest::newRow("largest font") << paper << 0 << int(FeatureEnum::Line_RelativeFontSize) << 1.0;
    // A line set wholly in the smallest size gives 0, although its ratio to the largest size would
    // be 8 / 16 = 0.5.
    QTest::newRow("smallest font reads as 0")
        << paper << 4 << int(FeatureEnum::Line_RelativeFontSize) << 0.0;
    // In the first line x, y, z and a have size 10, half of the largest, so four characters count
    // 0.5 each. Big has size 20, so three characters count 1 each. The result is 5 / 7, about
    // 0.71, while an average per token would give 3 / 5 = 0.6.
    QTest::newRow("font size weighted by text length")
        << u"<size 10>x y z<size 20>Big<size 10> a\nb c"_s << 0
        << int(FeatureEnum::Line_RelativeFontSize) << (0.5 * 4 + 1.0 * 3) / 7;
    // With a single line the last index is 0, so a plain division of index by last index would be
    // 0 / 0. The expected position is 0.
    QTest::newRow("one line stands at the start")
        << u"John Smith"_s << 0 << int(FeatureEnum::Line_RelativePosition) << 0.0;
    QTest::newRow("title after a name")
        << u"PhD"_s << 0 << int(FeatureEnum::Percentage_Titles) << 1.0;
    // Prof and PhD are both titles but come from two lists with a feature each. Each feature
    // covers 1 of 2 tokens, so neither share is whole and the result is 0.
    QTest::newRow("each title list is a share of its own")
        << u"Prof PhD"_s << 0 << int(FeatureEnum::Percentage_Titles) << 0.0;
    QTest::newRow("separators") << u"and and"_s << 0 << int(FeatureEnum::Percentage_ListSeparator)
                                << 1.0;
    QTest::newRow("unlisted capitalised words")
        << u"Zyx Wvu"_s << 0 << int(FeatureEnum::Percentage_Non_WordList) << 1.0;
}

void TestFeatureDetection::lineFeatures()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, feature);
    QFETCH(double, value);
    const AnnotatedText annotated = annotate(text);
    // A map returns 0.0 for a line it does not know, so without this check a row that expects 0
    // would pass even if the line did not exist.
    QVERIFY(line < annotated.lines.size());
    const double actual = annotated.lineFeatures.value(line, feature);
    // An absolute tolerance suits the many rows that expect 0, where a relative comparison would
    // accept nothing but an exact 0.
    QVERIFY2(qAbs(actual - value) < 1e-6, qPrintable(u"%1 instead of %2"_s.arg(actual).arg(value)));
}

void TestFeatureDetection::tokenCountThreshold_data()
{
    QTest::addColumn<int>("tokens");
    QTest::addColumn<double>("value");
    QTest::newRow("199 tokens") << 199 << 0.0;
    QTest::newRow("200 tokens") << 200 << 1.0;
    // Shows that the value stays at 1 above the threshold and does not grow with the count.
    QTest::newRow("450 tokens") << 450 << 1.0;
}

void TestFeatureDetection::tokenCountThreshold()
{
    QFETCH(int, tokens);
    QFETCH(double, value);
    QStringList words;
    for (int i = 0; i < tokens; ++i)
        words.append(u"w"_s);
    // Joined by spaces and without a line break, the words form one line with as many tokens as
    // the row asks for.
    const AnnotatedText annotated = annotate(words.join(u' '));
    QCOMPARE(annotated.lines.size(), 1);
    QCOMPARE(annotated.lineFeatures.value(0, FeatureEnum::Line_RelativeTokenCount), value);
}

void TestFeatureDetection::lineWithoutSizeHasNoFontSizeFeature()
{
    // The tokens are made by hand and get a text but no font size, which leaves the detector
    // nothing to compare.
    QVector<Token> tokens(2);
    tokens[0].text = u"a"_s;
    tokens[1].text = u"b"_s;
    LineFeatureMap lineFeatures;
    BasicLineFeatureDetector().detect(
        { TokenLine(tokens, 0, 1) }, TokenFeatureMap(), &lineFeatures);
    // The mark has to be tested as well as the value, because a missing feature and the smallest
    // font both read as 0.0.
    QVERIFY(!lineFeatures.hasFeature(0, FeatureEnum::Line_RelativeFontSize));
    QVERIFY(lineFeatures.hasFeature(0, FeatureEnum::Line_RelativeTokenCount));
    QCOMPARE(lineFeatures.value(0, FeatureEnum::Line_RelativeFontSize), 0.0);
}

void TestFeatureDetection::featureValues()
{
    LineFeatureMap map;
    map.addFeature(3, FeatureEnum::Percentage_Initials, 0.25);
    map.addFeature(3, FeatureEnum::Line_RelativeFontSize);
    QVERIFY(map.hasFeature(3, FeatureEnum::Line_RelativeFontSize));
    QCOMPARE(map.value(3, FeatureEnum::Line_RelativeFontSize), 0.0); // marked, no value
    QCOMPARE(map.value(3, FeatureEnum::Percentage_Initials), 0.25);
    QCOMPARE(map.value(4, FeatureEnum::Percentage_Initials), 0.0);
    QVERIFY(!map.hasFeature(4, FeatureEnum::Percentage_Initials));
    map.addFeature(3, FeatureEnum::Percentage_Initials, 0.25);
    // Adding the same feature again must not list it twice, or code that walks through features()
    // would count it twice.
    QCOMPARE(map.features(3).count(FeatureEnum::Percentage_Initials), 1);
}

void TestFeatureDetection::featureMapByIndex_data()
{
    QTest::addColumn<int>("entity");
    QTest::newRow("first index") << 0;
    // The rows cover index 0, an index well past the start with nothing stored before it, and an
    // index below zero.
    QTest::newRow("later index") << 40;
    QTest::newRow("negative index") << -2;
}

// Marks, values and their removal read back alike whichever index the entity has, next to an
// entity of the other kind, and a value stored twice reads as the one stored last.
void TestFeatureDetection::featureMapByIndex()
{
    QFETCH(int, entity);
    // Picks a second entity on the other side of zero: 3 for a negative entity, -1 otherwise. It
    // never equals the entity, entity + 1 or entity + 2, so the checks on neighbours below stay
    // meaningful.
    const int other = entity < 0 ? 3 : -1;
    TokenFeatureMap map;
    map.addFeature(other, FeatureEnum::Char_AllDigits);
    map.addFeature(entity, FeatureEnum::Char_AllDigits);
    map.addFeature(entity, FeatureEnum::Char_FirstUpper, 1.0);
    map.addFeature(entity, FeatureEnum::Char_FirstUpper, 2.0);
    QVERIFY(map.hasFeature(entity, FeatureEnum::Char_AllDigits));
    QVERIFY(!map.hasFeature(entity + 1, FeatureEnum::Char_AllDigits));
    QCOMPARE(map.entities(FeatureEnum::Char_AllDigits), (QSet<int> { entity, other }));
    QCOMPARE(map.value(entity, FeatureEnum::Char_FirstUpper), 2.0);
    QCOMPARE(map.value(entity, FeatureEnum::Char_AllDigits), 0.0);
    QCOMPARE(map.value(other, FeatureEnum::Char_FirstUpper), 0.0);
    const QList<TokenFeatureMap::FeatureData> values = map.values(entity);
    // Both values stored for Char_FirstUpper are kept, newest first. Char_AllDigits was added
    // without a value and has no entry here, though it is marked.
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.first().value, 2.0);
    QCOMPARE(values.last().value, 1.0);
    // The feature with two values must still appear once in this list. Both lists are sorted
    // because the order of features() is not part of the check.
    QList<int> features = map.features(entity);
    std::sort(features.begin(), features.end());
    QList<int> expected { FeatureEnum::Char_AllDigits, FeatureEnum::Char_FirstUpper };
    std::sort(expected.begin(), expected.end());
    QCOMPARE(features, expected);
    map.removeFeature(entity, FeatureEnum::Char_AllDigits);
    // Removal affects this one entity, so the other entity must keep the same feature.
    QVERIFY(!map.hasFeature(entity, FeatureEnum::Char_AllDigits));
    QCOMPARE(map.entities(FeatureEnum::Char_AllDigits), QSet<int> { other });
    // A mark at the next index leaves every index past it unmarked.
    map.addFeature(entity + 1, FeatureEnum::Char_AllDigits);
    QCOMPARE(map.entities(FeatureEnum::Char_AllDigits), (QSet<int> { entity + 1, other }));
    // For entity -2 the index checked here is 0, so this row also covers the step from negative to
    // non-negative indices.
    QVERIFY(!map.hasFeature(entity + 2, FeatureEnum::Char_AllDigits));
}

void TestFeatureDetection::wordListReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("comment, empty line, word")
        << QByteArray("# names\n\nSmith\n") << QStringList { u"Smith"_s };
    QTest::newRow("CR LF line ends")
        << QByteArray("Smith\r\nDoe\r\n\r\n# x\r\n") << QStringList { u"Doe"_s, u"Smith"_s };
    QTest::newRow("no final line feed") << QByteArray("a\nb") << QStringList { u"a"_s, u"b"_s };
    // The mark's three bytes must not stay attached to the first word, which would then match no
    // token.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBFM\xC3\xBCller\n") << QStringList { u"Müller"_s };
    QTest::newRow("blanks around a word") << QByteArray("  van \t\n") << QStringList { u"van"_s };
    // The reader keeps both spellings as separate words. Case is ignored later, when the detector
    // looks a word up.
    QTest::newRow("case kept") << QByteArray("De\nde\n") << QStringList { u"De"_s, u"de"_s };
    QTest::newRow("empty") << QByteArray() << QStringList {};
}

void TestFeatureDetection::wordListReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, words);

    QBuffer buffer(&content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // The words come back as a set without a fixed order, hence the sort. The expected words in
    // the rows have to be in sorted order too, with De before de.
    QStringList read = WordListReader::read(&buffer).values();
    read.sort();
    QCOMPARE(read, words);

    // The same from a file: a CR read from a list written on another system matches no token.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"list.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what is still buffered, so that the reader, which opens the file again by
    // name, finds the whole content.
    file.close();
    WordListFeatureDetector detector;
    detector.addWordList(WordListReader::read(file.fileName()), FeatureEnum::WordList_Surname);
    for (const QString &word : std::as_const(words))
        QCOMPARE(detector.featureOf(word), int(FeatureEnum::WordList_Surname));
}

void TestFeatureDetection::missingWordListIsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(WordListReader::read(dir.filePath(u"missing.txt"_s)).isEmpty());
    // The cast selects the overload that takes a device instead of the one that takes a file name.
    QVERIFY(WordListReader::read(static_cast<QIODevice *>(nullptr)).isEmpty());
}

void TestFeatureDetection::installedWordLists_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("feature");

    QTest::newRow("particle") << u"van"_s << int(FeatureEnum::WordList_VanName);
    QTest::newRow("first name") << u"John"_s << int(FeatureEnum::WordList_FirstName);
    QTest::newRow("Indian first name") << u"Priya"_s << int(FeatureEnum::WordList_FirstName);
    QTest::newRow("surname") << u"Smith"_s << int(FeatureEnum::WordList_Surname);
    // Many rows use words that could belong to several lists. They depend on the content of the
    // lists as well as on their order, so moving a list or adding a word to an earlier one can
    // change the expected feature.
    QTest::newRow("common surname that is a word")
        << u"Young"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("Chinese surname") << u"Zhang"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("German surname") << u"Müller"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("feminine surname") << u"Kowalska"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("name printed without accents")
        << u"Jurgen"_s << int(FeatureEnum::WordList_FirstName);
    QTest::newRow("country") << u"Germany"_s << int(FeatureEnum::WordList_Country);
    QTest::newRow("country that is also a word")
        << u"China"_s << int(FeatureEnum::WordList_Country);
    QTest::newRow("country short form") << u"USA"_s << int(FeatureEnum::WordList_Country);
    QTest::newRow("title") << u"Prof"_s << int(FeatureEnum::WordList_Title);
    QTest::newRow("title after") << u"PhD"_s << int(FeatureEnum::WordList_Title_After);
    QTest::newRow("month that is a name too") << u"May"_s << int(FeatureEnum::WordList_Month);
    QTest::newRow("e-mail cue") << u"E-mail"_s << int(FeatureEnum::WordList_Cue_Email);
    QTest::newRow("institution") << u"University"_s << int(FeatureEnum::WordList_Cue_Insitution);
    QTest::newRow("keywords") << u"Keywords"_s << int(FeatureEnum::WordList_Cue_Keywords);
    QTest::newRow("publication") << u"Proceedings"_s << int(FeatureEnum::WordList_Cue_Publication);
    QTest::newRow("title word in capitals")
        << u"Learning"_s << int(FeatureEnum::WordList_Dictionary);
    QTest::newRow("title word that is a rare name")
        << u"Network"_s << int(FeatureEnum::WordList_Dictionary);
    QTest::newRow("article") << u"The"_s << int(FeatureEnum::WordList_Article);
    // Guards against country names being split into single words: with New from a name like New
    // Zealand in the country list, the word would be found there before the dictionary is reached.
    QTest::newRow("new is no country word") << u"New"_s << int(FeatureEnum::WordList_Dictionary);
    QTest::newRow("surname in capitals") << u"SMITH"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("accented surname in capitals")
        << u"MÜLLER"_s << int(FeatureEnum::WordList_Surname);
    QTest::newRow("article in capitals") << u"THE"_s << int(FeatureEnum::WordList_Article);
    QTest::newRow("unknown word") << u"Xqzv"_s << -1;
}

void TestFeatureDetection::installedWordLists()
{
    QFETCH(QString, word);
    QFETCH(int, feature);

    // The lists in the extractor's order: the first list that holds a word decides.
    static const std::unique_ptr<WordListFeatureDetector> detector = [] {
        const QList<QPair<QString, int>> lists {
            { u"van-names"_s, FeatureEnum::WordList_VanName },
            { u"first-names"_s, FeatureEnum::WordList_FirstName },
            { u"surnames"_s, FeatureEnum::WordList_Surname },
            { u"chinese-surnames"_s, FeatureEnum::WordList_Surname },
            { u"country-names"_s, FeatureEnum::WordList_Country },
            { u"person-titles"_s, FeatureEnum::WordList_Title },
            { u"person-titles-after"_s, FeatureEnum::WordList_Title_After },
            { u"months"_s, FeatureEnum::WordList_Month },
            { u"hint-email"_s, FeatureEnum::WordList_Cue_Email },
            { u"hint-institution"_s, FeatureEnum::WordList_Cue_Insitution },
            { u"hint-keywords"_s, FeatureEnum::WordList_Cue_Keywords },
            { u"hint-publication"_s, FeatureEnum::WordList_Cue_Publication },
            { u"british-english"_s, FeatureEnum::WordList_Dictionary },
        };
        auto result = std::make_unique<WordListFeatureDetector>();
        for (const auto &list : lists) {
            const QString path
                = QFINDTESTDATA(u"../../data/word-lists/"_s + list.first + u".txt"_s);
            const QSet<QString> words = WordListReader::read(path);
            // The reader returns an empty set for a missing file, which would show up later as
            // puzzling failures in single rows. Stopping here names the list at fault. QVERIFY
            // cannot be used in its place, since it returns without a value and this lambda has to
            // return one.
            if (words.isEmpty())
                qFatal("word list %s is missing or empty", qPrintable(list.first));
            result->addWordList(words, list.second);
        }
        // Articles are added last, so The and THE get WordList_Article on condition that no
        // earlier list, the dictionary included, contains the word.
        result->addWordList({ u"a"_s, u"an"_s, u"the"_s }, FeatureEnum::WordList_Article);
        return result;
    }();
    QCOMPARE(detector->featureOf(word), feature);
}

// Creates a main function with a core application, so the tests run without a display. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestFeatureDetection)
#include "tst_FeatureDetection.moc"
