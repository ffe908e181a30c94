#include "SvmMetadataExtractor.h"

#include "AuthorLineParser.h"
#include "BasicLineFeatureDetector.h"
#include "CharFeatureDetector.h"
#include "FeatureEnum.h"
#include "ListFeatureDetector.h"
#include "PercentageLineFeatureDetector.h"
#include "PositionLineFeatureDetector.h"
#include "Tokenizer.h"
#include "WordListFeatureDetector.h"
#include "WordListReader.h"

#include <quillery/AsciiCaseBlind.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// The relative font size of the text's most frequent size (see Tokenizer).
constexpr double bodySize = 0.5;
// Relative sizes closer than this are one font size.
constexpr double sameSize = 0.01;
// Lines of names differ a little more: their affiliation marks are set smaller.
constexpr double nearlySameSize = 0.05;
// Names read from the lines below a title that the classifiers left unlabelled: a
// collaboration's list may run to thirty names or more.
constexpr int maxNamesBelowTitle = 50;
// Lines of a margin column that the text may put between a title and its names.
constexpr int marginLines = 30;

struct WordList
{
    const char16_t *name;
    FeatureEnum::Feature feature;
};

// A token gets the feature of the first list that holds it: names before the dictionary.
const WordList wordLists[] = {
    { u"word-lists/van-names.txt", FeatureEnum::WordList_VanName },
    { u"word-lists/first-names.txt", FeatureEnum::WordList_FirstName },
    { u"word-lists/surnames.txt", FeatureEnum::WordList_Surname },
    { u"word-lists/chinese-surnames.txt", FeatureEnum::WordList_Surname },
    { u"word-lists/country-names.txt", FeatureEnum::WordList_Country },
    { u"word-lists/person-titles.txt", FeatureEnum::WordList_Title },
    { u"word-lists/person-titles-after.txt", FeatureEnum::WordList_Title_After },
    { u"word-lists/months.txt", FeatureEnum::WordList_Month },
    { u"word-lists/hint-email.txt", FeatureEnum::WordList_Cue_Email },
    { u"word-lists/hint-institution.txt", FeatureEnum::WordList_Cue_Insitution },
    { u"word-lists/hint-keywords.txt", FeatureEnum::WordList_Cue_Keywords },
    { u"word-lists/hint-publication.txt", FeatureEnum::WordList_Cue_Publication },
    { u"word-lists/british-english.txt", FeatureEnum::WordList_Dictionary },
};

bool startsCapitalWord(const TokenFeatureMap &features, int token)
{
    return features.hasFeature(token, FeatureEnum::Char_AllUpper)
        && features.hasFeature(token, FeatureEnum::Char_AllLetters);
}

// Whether a token of the text spells a word whole, whatever its case, maybe with punctuation
// after it ("readmissions?").
bool spelledWhole(const QVector<Token> &tokens, const QString &word)
{
    return std::any_of(tokens.cbegin(), tokens.cend(), [&word](const Token &token) {
        return token.text.startsWith(word, Qt::CaseInsensitive)
            && (token.text.size() == word.size() || !token.text.at(word.size()).isLetter());
    });
}

// Whether a word joined of a prefix and a word the lists know ("re" and "admissions") was broken
// past the prefix ("Read-" "missions"), where only a line break puts a hyphen; one written with
// its hyphen breaks at the prefix's end ("Re-" "admissions") and keeps it.
bool prefixedWordBrokenPastPrefix(
    const QString &broken, const QString &joined, const WordListFeatureDetector *words)
{
    static const QStringList prefixes { u"re"_s, u"un"_s, u"pre"_s, u"non"_s, u"dis"_s, u"mis"_s,
        u"sub"_s, u"over"_s, u"under"_s, u"inter"_s };
    constexpr int shortestWord = 3;
    for (const QString &prefix : prefixes) {
        if (joined.size() - prefix.size() >= shortestWord
            && joined.startsWith(prefix, Qt::CaseInsensitive) && broken.size() > prefix.size()
            && words->featureOf(joined.mid(prefix.size())) >= 0)
            return true;
    }
    return false;
}

// Whether a word that a line break hyphenated, broken before rest, is whole again: when the word
// lists know it ("Consump-" "tion" as "Consumption"), when the page's text spells it whole
// elsewhere (a citation of the paper's "Heat Exchangers" for "Heat Ex-" "changers"), when neither
// of its pieces is a word the lists know ("readmis-" "sions"), when it is a prefix and a known
// word broken past the prefix ("Read-" "missions"), when its rest is none ("Out-" "liers",
// "Ex-" "changers"; a name's particle after a piece the lists do not know, "Groundwa-" "ter"),
// or when a piece the lists do not know goes on with an ending that opens no word of a compound
// ("scal-" "able", "equivari-" "ant", whose ending is a word of its own as well); only a word
// broken in lower case or in a title set in capitals ("SIMULA-" then "TION"). Other hyphens stay
// ("Semi-" "supervised", "Real-" "Time").
bool brokenWordIsWhole(const QString &broken, const QString &rest,
    const WordListFeatureDetector *words, const QVector<Token> &pageTokens)
{
    static const QRegularExpression ending(
        u"^(?:[ai]bl[ey]|[ai]bility|ments?|[ae]nts?|ness|[st]ions?|ities|ity)$"_s);
    const QString joined = broken + rest;
    const bool capitals = joined == joined.toUpper() && joined != joined.toLower();
    if (!words || rest.isEmpty() || !(rest.front().isLower() || capitals))
        return false;
    // The lists spell British: "regularized" is known as "regularised".
    static const QRegularExpression americanEnding(u"(?<=\\p{L}[iy])z(?=e|ing|ation)"_s);
    const bool brokenKnown = words->featureOf(broken) >= 0;
    const auto knownRest = [&](const QString &word) {
        const int feature = words->featureOf(word);
        return feature >= 0 && (feature != FeatureEnum::WordList_VanName || brokenKnown);
    };
    const bool restKnown
        = knownRest(rest) || knownRest(QString(rest).replace(americanEnding, u"s"_s));
    return words->featureOf(joined) >= 0 || !restKnown
        || (!brokenKnown && ending.match(rest).hasMatch()) || spelledWhole(pageTokens, joined)
        || prefixedWordBrokenPastPrefix(broken, joined, words);
}

// Adds a title line to the lines before it. A word that the line break hyphenated is whole again
// where brokenWordIsWhole says so; other hyphens stay, without a blank after them. A hyphen after
// a digit ("SO2-", "\u21131 -", the symbol's blank set by its mathematics) joins a compound whose
// rest opens the next line, without blanks.
void appendTitleLine(QString *block, const QString &line, const WordListFeatureDetector *words,
    const QVector<Token> &pageTokens)
{
    static const QRegularExpression brokenWord(u"(\\p{L}+)-$"_s);
    static const QRegularExpression hyphenAfterDigit(u"(?<=\\d) ?-$"_s);
    static const QRegularExpression nextWord(u"^\\p{L}+"_s);
    const QRegularExpressionMatch broken = brokenWord.match(*block);
    const QRegularExpressionMatch next = nextWord.match(line);
    const QRegularExpressionMatch afterDigit = hyphenAfterDigit.match(*block);
    if (afterDigit.hasMatch() && next.hasMatch()) {
        block->truncate(afterDigit.capturedStart());
        *block += u'-' + line;
        return;
    }
    if (!broken.hasMatch() || !next.hasMatch()) {
        *block += u'\n' + line;
        return;
    }
    block->chop(1);
    if (!brokenWordIsWhole(broken.captured(1), next.captured(0), words, pageTokens))
        *block += u'-';
    *block += line;
}

// Whether a name's rest after a hyphen at a line's end is in the broken word's case: lower
// case ("Jae-" then "won"), or capitals after capitals ("SEO-" then "YEON").
bool restInWordsCase(const QString &word, const QString &rest)
{
    const auto capitals
        = [](const QString &text) { return text == text.toUpper() && text != text.toLower(); };
    return rest.front().isLower() || (capitals(word) && capitals(rest));
}

// Whether a name's word broken at a hyphen ("Jae-", "Hall-", "SEO-") goes on with the next
// token, the rest of the word in its case ("won", "gr\u00EDmur", "YEON"): no separator, no
// particle, but where the rest ends the name (restEndsName: "Thad-" then "den [0000-...]").
bool breaksNameAtHyphen(const QString &word, const Token &next, bool restEndsName = false)
{
    const auto letters = [](QStringView text) {
        return std::all_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c.isMark(); });
    };
    constexpr int shortestPart = 2;
    const QString &rest = next.text;
    return word.size() > shortestPart && word.endsWith(u'-') && word.front().isUpper()
        && letters(QStringView(word).chopped(1)) && !(next.layout & Token::Attached)
        && rest.size() >= shortestPart && restInWordsCase(word, rest) && letters(rest)
        && (restEndsName
            || (rest.compare("and"_L1, Qt::CaseInsensitive) != 0
                && !AuthorLineParser::isInnerParticle(rest)));
}

// Whether a pair of initials broken after its hyphen at a line's end ("W.-" then "L. Chang",
// "J.-" then "h. Park"), the hyphen at index hyphen of tokens, goes on with the next token, the
// second initial.
bool breaksInitialsAtHyphen(const QVector<Token> &tokens, int hyphen, const Token &next)
{
    return hyphen >= 2 && tokens.at(hyphen).text == "-"_L1 && tokens.at(hyphen - 1).text == "."_L1
        && tokens.at(hyphen - 2).text.size() == 1 && tokens.at(hyphen - 2).text.front().isUpper()
        && (next.layout & Token::NewLine) && next.text.size() == 1 && next.text.front().isLetter();
}

// Whether a family name of two broken at its own hyphen at a line's end ("Pacheco-" then
// "Quispe") goes on with the next token: the hyphen stays, without a blank after it.
bool breaksCompoundAtLineEnd(const QString &word, const Token &next)
{
    const auto letters = [](QStringView text) {
        return std::all_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c.isMark(); });
    };
    constexpr int shortestPart = 2;
    const QString &rest = next.text;
    return (next.layout & Token::NewLine) && word.size() > shortestPart && word.endsWith(u'-')
        && word.front().isUpper() && letters(QStringView(word).chopped(1))
        && rest.size() >= shortestPart && rest.front().isUpper() && letters(rest);
}

// A journal's name in a banner set as large as the title: a citation line of the page names it,
// followed by its volume or year ("Journal of Things 12 (2019) 1-9", "Journal of Things ·
// Volume 12"). A title cited in a footer is followed by the journal instead.
// The citation may give the name abbreviated, word by word ("COLLOID AND POLYMER SCIENCE" as
// "Colloid Polym Sci 2019; 69(6)").
bool isNamedByCitation(const QString &block, const QStringList &lines)
{
    if (block.isEmpty())
        return false;
    const QRegularExpression citation(
        QRegularExpression::escape(block) + u"\\s*[\u00B7,;:.|]?\\s*(\\(?\\d|vol)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wordPattern(u"\\p{L}+"_s);
    static const QSet<QString> linkWords { u"and"_s, u"of"_s, u"the"_s, u"in"_s, u"for"_s,
        u"on"_s };
    QStringList words;
    QRegularExpressionMatchIterator found = wordPattern.globalMatch(block);
    while (found.hasNext()) {
        const QString word = found.next().captured(0).toLower();
        if (!linkWords.contains(word))
            words.append(word);
    }
    const auto abbreviates = [&words](const QString &line) {
        if (words.size() < 2)
            return false;
        static const QRegularExpression leadingWord(u"\\s*(\\p{L}+)\\s*\\.?"_s);
        static const QRegularExpression next(u"\\s*[,;:]?\\s*\\(?\\d"_s);
        constexpr auto anchored = QRegularExpression::AnchorAtOffsetMatchOption;
        // A name of three words or more may end in an acronym that the abbreviation leaves
        // out ("... Applications NoDEA" as "... Appl.").
        qsizetype offset = 0;
        qsizetype matched = 0;
        for (const QString &word : std::as_const(words)) {
            const QRegularExpressionMatch match
                = leadingWord.match(line, offset, QRegularExpression::NormalMatch, anchored);
            const QString part = match.captured(1).toLower();
            if (!match.hasMatch() || part.size() < 2 || !word.startsWith(part))
                break;
            offset = match.capturedEnd(0);
            ++matched;
        }
        const bool acronymLeftOut = matched >= 3 && matched == words.size() - 1;
        return (matched == words.size() || acronymLeftOut)
            && next.match(line, offset, QRegularExpression::NormalMatch, anchored).hasMatch();
    };
    return std::any_of(lines.cbegin(), lines.cend(),
        [&](const QString &line) { return citation.match(line).hasMatch() || abbreviates(line); });
}

bool holdsDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// "Jun Li", "May Chen", "August Weber": a month's name that opens a name, before a capitalised
// word of no other list nor the dictionary and after no number ("12 Jun 2019"), is a given
// name. The word lists give a word one list's feature; the month list holds these words and the
// name lists leave them out.
void readMonthsAsGivenNames(const QVector<Token> &tokens, TokenFeatureMap *features)
{
    for (const int t : features->entities(FeatureEnum::WordList_Month)) {
        if (t + 1 >= tokens.size() || (tokens.at(t + 1).layout & Token::NewLine)
            || (t > 0 && !(tokens.at(t).layout & Token::NewLine)
                && holdsDigit(tokens.at(t - 1).text)))
            continue;
        const QString &next = tokens.at(t + 1).text;
        const bool nameWord = next.size() > 1 && next.front().isUpper()
            && std::all_of(next.cbegin(), next.cend(), [](QChar c) { return c.isLetter(); })
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Month)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Dictionary)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Cue_Insitution)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Cue_Publication)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Cue_Keywords)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Cue_Email)
            && !features->hasFeature(t + 1, FeatureEnum::WordList_Country);
        if (!nameWord)
            continue;
        features->removeFeature(t, FeatureEnum::WordList_Month);
        features->addFeature(t, FeatureEnum::WordList_FirstName);
    }
}

// Whether the text holds one of the words (ASCII, none empty), case as they stand, in one pass
// over the text instead of a search for each: only a character that opens one is looked at.
bool holdsAnyOf(QStringView text, std::initializer_list<QLatin1StringView> words)
{
    quint64 openers[2] = { 0, 0 };
    for (const QLatin1StringView word : words) {
        const auto c = static_cast<unsigned char>(word.front().toLatin1());
        openers[c / 64] |= quint64(1) << (c % 64);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128 || !(openers[c / 64] & (quint64(1) << (c % 64))))
            continue;
        const QStringView rest = text.sliced(i);
        for (const QLatin1StringView word : words) {
            if (rest.startsWith(word))
                return true;
        }
    }
    return false;
}

// A line of affiliation marks ("b", "a, b *"): no token of two letters.
bool holdsNoWord(const TokenLine &line)
{
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1)
            return false;
    }
    return true;
}

// The size of a line's words of two letters or more: a list of names in the size of its names,
// the affiliation marks set smaller among them aside (a line's mean size falls with its marks).
float wordSize(const TokenLine &line)
{
    float size = -1.0f;
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1)
            size = std::max(size, line.at(i).relativeSize);
    }
    return size;
}

bool isNumberToken(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

bool isRomanNumeral(const QString &text)
{
    static const QRegularExpression roman(u"^(X{0,3})(IX|IV|V?I{0,3})$"_s);
    return !text.isEmpty() && roman.match(text).hasMatch();
}

// A float's caption: "Table 1. Summary of ...", "TABLE I", "Fig. 2:", "Figure 3".
bool opensCaption(const TokenLine &line)
{
    if (line.count() < 2)
        return false;
    static const QSet<QString> labels { u"table"_s, u"fig"_s, u"figure"_s };
    if (!labels.contains(line.at(0).text.toLower()))
        return false;
    const int number = line.count() > 2 && line.at(1).text == "."_L1 ? 2 : 1;
    return isNumberToken(line.at(number).text) || isRomanNumeral(line.at(number).text);
}

// A row or column of a table: figures with no more words than figures, or a single word
// ("Case", "A B C"). A name's initials before a word are words ("M. J. Fern\u00E1ndez-Pe\u00F1a"),
// also without their full stops before the name's words alone ("N Costa", "SR Mac Carthy").
bool isTableCellLine(const TokenLine &line)
{
    const auto inCapitals = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); });
    };
    const auto capitalised = [](const QString &text) {
        return text.size() > 1 && text.front().isUpper()
            && std::all_of(text.cbegin() + 1, text.cend(),
                [](QChar c) { return c.isLower() || c == u'-' || c == u'\''; })
            && std::any_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c.isLower(); });
    };
    if (line.count() >= 2 && line.at(0).text.size() <= 2 && inCapitals(line.at(0).text)) {
        bool name = true;
        for (int i = 1; i < line.count() && name; ++i)
            name = capitalised(line.at(i).text);
        if (name)
            return false;
    }
    int words = 0;
    int numbers = 0;
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        const bool initial = text.size() == 1 && text.front().isUpper() && i + 2 < line.count()
            && line.at(i + 1).text == "."_L1;
        if (initial
            || std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1)
            ++words;
        else if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
            ++numbers;
    }
    return words <= 1 || numbers >= words;
}

// The lines of the page's floats: a caption, the caption's text when its label stands on a line
// of its own, and the table cells that follow it. A float set at the top of the page comes
// before the title in the text's order, often in the title's size.
QList<bool> floatLines(const SvmMetadataExtractor::AnnotatedLines &annotated, int lineCount)
{
    QList<bool> floats(lineCount, false);
    for (int i = 0; i < lineCount; ++i) {
        if (!opensCaption(annotated.lines.at(i)))
            continue;
        floats[i] = true;
        int line = i + 1;
        // A caption's label alone ("Fig. 1") over its text in about its size; the reading may
        // give the title after it, set much larger ("Fig. 1" then "A nonlinear regression
        // approach").
        const auto fontSize = [&annotated](int at) {
            return annotated.lineFeatures.value(at, FeatureEnum::Line_RelativeFontSize);
        };
        if (annotated.lines.at(i).count() <= 3 && line < lineCount
            && fontSize(line) < fontSize(i) + 2 * nearlySameSize)
            floats[line++] = true;
        for (; line < lineCount && isTableCellLine(annotated.lines.at(line)); ++line)
            floats[line] = true;
        i = line - 1;
    }
    return floats;
}

// A section heading ("1. Introduction", "I. INTRODUCTION", "2 Related Work", "Abstract"): the
// text after the front matter, set as large as a title by some classes, never part of it.
bool isSectionHeading(const TokenLine &line)
{
    static const QSet<QString> headings { u"abstract"_s, u"introduction"_s };
    if (line.count() == 1 && headings.contains(line.at(0).text.toLower()))
        return true;
    if (line.count() < 2 || line.count() > 6)
        return false;
    const QString &number = line.at(0).text;
    if (!(isNumberToken(number) && number.size() <= 2) && !isRomanNumeral(number))
        return false;
    const int first = line.at(1).text == "."_L1 ? 2 : 1;
    if (first >= line.count())
        return false;
    for (int i = first; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (!text.front().isUpper()
            || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
            return false;
    }
    return true;
}

// The notice that some classes print above the title: how the paper was typeset ("Typeset
// using LaTeX twocolumn style in AASTeX631") or which draft it is ("Draft version May 20,
// 2024"); a thesis' title page its defence ("Thesis not yet defended", "Thesis defended on 24
// October 2019"); a manuscript's running head, its short title in capitals ("Running head:
// HOW FAST IS").
bool isClassNotice(const TokenLine &line)
{
    if (line.count() < 3)
        return false;
    const QString first = line.at(0).text.toLower();
    const QString second = line.at(1).text.toLower();
    const QString third = line.at(2).text.toLower();
    return (first == "typeset"_L1 && second == "using"_L1)
        || (first == "running"_L1
            && (second == "head:"_L1 || (second == "head"_L1 && third == ":"_L1)))
        || (first == "draft"_L1 && second == "version"_L1)
        || (first == "thesis"_L1
            && (second == "defended"_L1
                || (second == "not"_L1 && third == "yet"_L1 && line.count() > 3
                    && line.at(3).text.toLower() == "defended"_L1)));
}

// A class's head that says where the paper appears ("To appear in Journal of Things, 12, 3",
// "Accepted for publication in ...", "Published in ..."): the journal's notice, no title.
bool isPublicationNotice(const TokenLine &line)
{
    const auto word = [&line](int t, QLatin1StringView text) {
        return t < line.count() && line.at(t).text.compare(text, Qt::CaseInsensitive) == 0;
    };
    int name = -1;
    if (word(0, "to"_L1) && word(1, "appear"_L1) && word(2, "in"_L1))
        name = 3;
    else if (word(0, "accepted"_L1) && word(1, "for"_L1) && word(2, "publication"_L1)
        && word(3, "in"_L1))
        name = 4;
    else if (word(0, "published"_L1) && word(1, "in"_L1))
        name = 2;
    return name > 0 && name < line.count() && line.at(name).text.front().isUpper();
}

// A date of the paper's history in a margin beside the names ("Received: 7 November 1998",
// "Accepted: May 28, 1999"), which the reading may put between their lines.
bool datesHistory(const TokenLine &line)
{
    static const QRegularExpression dated(
        u"^(?:Received|Revised|Accepted|Published)(?:\\s+online)?\\s?:\\s"
        u".*\\b(?:1[89]|20)\\d\\d\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return line.count() > 2 && dated.match(tokenLineText(line)).hasMatch();
}

// A report's handling mark on its title page ("Company Confidential", "Internal use only",
// "Approved for public release"), or a preprint's draft label ("Working draft"): the line as a
// whole, no title.
bool isHandlingMark(const TokenLine &line)
{
    // No mark is of more than four words.
    constexpr int mostWords = 4;
    int letterWords = 0;
    for (int i = 0; i < line.count() && letterWords <= mostWords; ++i) {
        if (line.at(i).text.front().isLetter())
            ++letterWords;
    }
    if (letterWords > mostWords)
        return false;
    QStringList words;
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (text.front().isLetter())
            words.append(text.toLower());
    }
    static const QSet<QString> marks { u"confidential"_s, u"company confidential"_s,
        u"strictly confidential"_s, u"internal use only"_s, u"for internal use only"_s,
        u"public release"_s, u"approved for public release"_s, u"proprietary"_s,
        u"unclassified"_s, u"for official use only"_s, u"restricted"_s, u"draft"_s,
        u"working draft"_s, u"preliminary draft"_s, u"first draft"_s };
    return marks.contains(words.join(u' '));
}

// The label of a group's members who wrote the paper that opens the line ("Writing group:",
// "Members of the writing group:").
bool opensWithWritingGroup(const TokenLine &line)
{
    static const QRegularExpression label(
        u"^(?:members of the )?writing (?:group|committee)\\s?:"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr int mostLabelTokens = 6;
    const TokenLine start(
        line.tokens, line.first, std::min(line.last, line.first + mostLabelTokens - 1));
    if (line.count() < 2)
        return false;
    // Every label opens with "members" or "writing", case ignored: a line that opens with
    // another letter need not be joined nor searched.
    const QString &opening = line.at(0).text;
    if (!opening.isEmpty() && (opening.front().unicode() | 0x20) != u'm'
        && (opening.front().unicode() | 0x20) != u'w')
        return false;
    // Every label holds the word: a line without it need not run the pattern.
    const QString text = tokenLineText(start);
    return AsciiCaseBlind::holds(text, "writing"_L1) && label.match(text).hasMatch();
}

// Whether the lines right above the line spell a writing group's label alone, a word or two on
// each ("Members", "of", "the", "writing", "group:"): a narrow panel's justified line spaces its
// words so wide apart that the reading sets each on a line of its own.
bool writingGroupLabelAbove(const QVector<TokenLine> &lines, int line)
{
    static const QRegularExpression label(
        u"^(?:members of the )?writing (?:group|committee)\\s?:$"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr int mostLabelLines = 5;
    constexpr int mostWordsALine = 2;
    QStringList words;
    for (int above = line - 1; above >= 0 && line - above <= mostLabelLines; --above) {
        const TokenLine &tokens = lines.at(above);
        if (tokens.count() == 0 || tokens.count() > mostWordsALine)
            return false;
        words.prepend(tokenLineText(tokens));
        const QString &opening = tokens.at(0).text;
        if (opening.compare("members"_L1, Qt::CaseInsensitive) != 0
            && opening.compare("writing"_L1, Qt::CaseInsensitive) != 0)
            continue;
        if (label.match(words.join(u' ')).hasMatch())
            return line - above > 1;
    }
    return false;
}

// A lone "by" or the French "par" on its line below a title: the word that opens its names.
// A report's label of its authors alone ("Prepared by", "Written by:", "Authors") is one too,
// as is a group's label of its members who wrote the paper ("Writing group:").
bool isLoneByline(const TokenLine &line)
{
    if (line.count() >= 1 && line.count() <= 2) {
        // The colon attached or set apart.
        const QString label = tokenLineText(line).toLower().remove(u' ');
        if (label == "authors"_L1 || label == "authors:"_L1 || label == "author"_L1
            || label == "author:"_L1)
            return true;
    }
    if (line.count() >= 2 && line.count() <= 6 && opensWithWritingGroup(line)
        && line.at(line.count() - 1).text.endsWith(u':'))
        return true;
    static const QSet<QString> verbs { u"prepared"_s, u"written"_s, u"compiled"_s, u"authored"_s };
    if ((line.count() == 2 || (line.count() == 3 && line.at(2).text == ":"_L1))
        && verbs.contains(line.at(0).text.toCaseFolded())
        && line.at(1).text.compare("by"_L1, Qt::CaseInsensitive) == 0)
        return true;
    return line.count() == 1
        && (line.at(0).text.compare("by"_L1, Qt::CaseInsensitive) == 0
            || line.at(0).text.compare("par"_L1, Qt::CaseInsensitive) == 0);
}

// A section heading that no name reads like: numbered with digits ("2. Methods"), or naming
// a section that papers open with, its small capitals maybe split from their first letter
// ("I. I NTRODUCTION").
bool isNamedSectionHeading(const TokenLine &line)
{
    if (!isSectionHeading(line))
        return false;
    if (isNumberToken(line.at(0).text))
        return true;
    static const QSet<QString> names { u"introduction"_s, u"background"_s, u"methods"_s,
        u"results"_s, u"discussion"_s, u"conclusion"_s, u"conclusions"_s, u"relatedwork"_s,
        u"preliminaries"_s, u"motivation"_s, u"overview"_s };
    QString words;
    for (int i = line.at(1).text == "."_L1 ? 2 : 1; i < line.count(); ++i)
        words += line.at(i).text.toLower();
    return names.contains(words);
}

// The heading of a part of the back matter, maybe numbered or followed by a colon
// ("References", "7. Bibliography", "ACKNOWLEDGMENTS:", "Table of Contents"), or a line that
// opens with the acknowledgements' heading ("Acknowledgements We thank ..."): a document that
// opens with them sets them where a title would stand.
bool isBackMatterHeading(const TokenLine &line)
{
    static const QSet<QString> names { u"references"_s, u"bibliography"_s, u"literaturecited"_s,
        u"referencescited"_s, u"workscited"_s, u"contents"_s, u"tableofcontents"_s,
        u"referencesandnotes"_s };
    constexpr qsizetype longestName = 18;
    QString words;
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        // A number or a star before the heading ("7.", the star some letters' classes set
        // before their run-in headings: "* Acknowledgements We thank ...").
        if (words.isEmpty()
            && (isNumberToken(text) || text == "."_L1 || text == "*"_L1 || text == u"\u2217"_s))
            continue;
        if (text == ":"_L1 || text == "."_L1) {
            if (i + 1 == line.count())
                break;
            return false;
        }
        // A word of ASCII, most of them, lowered in place as toLower() lowers it: its capitals
        // A to Z alone change.
        if (QtPrivate::isAscii(text)) {
            const qsizetype at = words.size();
            words.resize(at + text.size());
            char16_t *out = reinterpret_cast<char16_t *>(words.data()) + at;
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
            }
        } else {
            words += text.toLower();
        }
        if (words.startsWith("acknowledg"_L1))
            return true;
        // The words only grow: past the longest name they open no acknowledgements either, and
        // the rest of a long line need not be lowered.
        if (words.size() > longestName)
            return false;
    }
    return names.contains(words);
}

// The heading of the authors' contributions, alone on its line, maybe broken before its last
// word ("CRediT authorship contribution" then "statement", "Author contributions:").
bool headsContributions(const TokenLine &line)
{
    static const QRegularExpression heading(
        u"^(?:credit authorship contributions?(?: statement)?|authors?[\u2019']? contributions?)"
        u"\\s?:?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return line.count() > 1 && line.count() <= 5 && heading.match(tokenLineText(line)).hasMatch();
}

// Whether a text ends two sentences or more before its end ("... in the field. We describe
// ... earlier studies. Our findings ..."), as a paragraph does and a title does not.
bool endsSentencesInside(const QString &text)
{
    static const QRegularExpression sentenceEnd(u"\\p{Ll}{2}[.!?]\\s+\\p{Lu}"_s);
    constexpr int fewestSentenceEnds = 2;
    int ends = 0;
    for (QRegularExpressionMatchIterator it = sentenceEnd.globalMatch(text); it.hasNext();
         it.next())
        ++ends;
    return ends >= fewestSentenceEnds;
}

// Whether the line holds nothing but a span of years ("1760-1820", "1914\u201318,"), with
// which a history's title may end on a line of its own.
bool isYearSpan(const TokenLine &line)
{
    static const QRegularExpression span(
        u"^\\(?\\s?(?:1\\d|20)\\d\\d\\s?[-\u2010-\u2014\u2212]\\s?(?:(?:1\\d|20)\\d\\d|\\d\\d)\\s?\\)?"
        "\\s?[.,;:]?$"_s);
    return span.match(tokenLineText(line).trimmed()).hasMatch();
}

// The first run of lines in the largest size among the lines that hold words and are not
// excluded, or -1, -1. A span of years in the run's size goes on with it: the title's last line.
std::pair<int, int> largestLines(const SvmMetadataExtractor::AnnotatedLines &annotated,
    int lineCount, const QList<bool> &excluded)
{
    const auto fontSize = [&annotated](int line) {
        return annotated.lineFeatures.value(line, FeatureEnum::Line_RelativeFontSize);
    };
    const auto candidate
        = [&](int line) { return !excluded.at(line) && !holdsNoWord(annotated.lines.at(line)); };
    const auto continues = [&](int line) {
        return candidate(line) || (!excluded.at(line) && isYearSpan(annotated.lines.at(line)));
    };
    double largest = -1.0;
    for (int i = 0; i < lineCount; ++i) {
        if (candidate(i))
            largest = std::max(largest, fontSize(i));
    }
    for (int i = 0; i < lineCount; ++i) {
        if (!candidate(i) || std::abs(fontSize(i) - largest) >= sameSize)
            continue;
        // A footnote mark set smaller may end the run's last line ("exchangers \u22C6").
        int last = i;
        while (last + 1 < lineCount
            && (std::abs(fontSize(last + 1) - largest) < sameSize
                || std::abs(wordSize(annotated.lines.at(last + 1)) - largest) < sameSize)
            && continues(last + 1))
            ++last;
        return { i, last };
    }
    return { -1, -1 };
}

// Footnote marks that a title carries at its end ("... Networks⋆", "... Networks*†").
QString withoutFootnoteMarks(const QString &title)
{
    static const QRegularExpression marks(
        u"[\\s\\x{22C6}\\x{2217}*\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}\\x{2605}\\x{2606}]+$"_s);
    QString text = title;
    return text.remove(marks);
}

// A line that names the paper's editor or reviewers, as a megajournal's margin does ("Editor:
// Jane Doe, University of ...", "Academic Editor: ...", "Edited by: ...", "Reviewed by").
bool namesEditors(const TokenLine &line)
{
    static const QSet<QString> roles { u"editor"_s, u"editors"_s, u"reviewer"_s, u"reviewers"_s };
    static const QSet<QString> verbs { u"edited"_s, u"reviewed"_s };
    for (int i = 0; i + 1 < std::min(line.count(), 3); ++i) {
        const QString word = line.at(i).text.toLower();
        const QString &next = line.at(i + 1).text;
        if (roles.contains(word) && next.startsWith(u':'))
            return true;
        if (verbs.contains(word) && next.compare("by"_L1, Qt::CaseInsensitive) == 0)
            return true;
        // "Academic Editor:", "Handling Editor:": one word of the role before it.
        if (i > 0 || !word.front().isLetter())
            return false;
    }
    return false;
}

// A chapter's note of the edited volume it stands in ("In: Anna Berg and Els Van" then "den
// Abeele (eds.), Book, pp. 659\u2013662."): the last of its lines that name the book's
// editors, up to their word, or -1.
int editedVolumeNoteEnd(const QVector<TokenLine> &lines, int first)
{
    constexpr int noteLines = 3;
    const TokenLine &opening = lines.at(first);
    if (opening.count() < 3 || opening.at(0).text != "In"_L1
        || !opening.at(1).text.startsWith(u':'))
        return -1;
    static const QSet<QString> editorsWords { u"ed"_s, u"eds"_s, u"Hrsg"_s };
    for (int i = first; i < std::min<int>(lines.size(), first + noteLines); ++i) {
        const TokenLine &line = lines.at(i);
        for (int t = 1; t < line.count(); ++t) {
            if (line.at(t - 1).text == "("_L1 && editorsWords.contains(line.at(t).text))
                return i;
        }
    }
    return -1;
}

// A line that opens a suggested citation of the paper ("Citation: Doe J, Smith A (2019) ...").
bool opensCitation(const TokenLine &line)
{
    if (line.count() < 2)
        return false;
    const QString &first = line.at(0).text;
    const QString &second = line.at(1).text;
    if (first.compare("citation"_L1, Qt::CaseInsensitive) == 0)
        return second.startsWith(u':');
    // "Cite this article:", "How to cite this article:", "Please cite this article as:",
    // "Reference Format:"
    for (int i = 0; i < std::min(line.count(), 3); ++i) {
        const QString &text = line.at(i).text;
        if (text.compare("cite"_L1, Qt::CaseInsensitive) == 0)
            return true;
        if (i + 1 < line.count() && text.compare("reference"_L1, Qt::CaseInsensitive) == 0
            && line.at(i + 1).text.compare("format"_L1, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool holdsYear(const TokenLine &line)
{
    for (int i = 0; i < line.count(); ++i) {
        if (isYearToken(line.at(i).text))
            return true;
    }
    return false;
}

// The last line of a suggested citation: its volume, issue and pages ("72(11): 2180\u20132181.",
// "Journal 12: e1004.") or its DOI.
bool endsCitation(const TokenLine &line)
{
    static const QRegularExpression pages(
        u"\\d+(\\(\\w+\\))?:\\w+([\\x{2013}\\x{2014}-]\\w+)?\\.?$"_s);
    QString text;
    for (int i = 0; i < line.count(); ++i)
        text += line.at(i).text;
    return pages.match(text).hasMatch() || text.contains("doi"_L1, Qt::CaseInsensitive)
        || (text.contains(u"10."_s) && text.contains(u'/'));
}

// A footnote of the authors' ORCID identifiers ("ORCID(s): 0000-0002-1604-3073 (B.v. Dijk);"
// and its next line "0000-0001-6096-2009 (A. Tsernova)"): it names authors found above,
// abridged, after their identifiers. (An identifier after a name, "[0000-...]", is a mark.)
bool listsOrcids(const TokenLine &line)
{
    static const QRegularExpression orcid(u"^\\d{4}-\\d{4}-\\d{4}-\\d{3}[\\dX]\\("_s);
    if (line.count() > 0 && line.at(0).text.startsWith("orcid"_L1, Qt::CaseInsensitive))
        return true;
    // The identifier opens with an ASCII digit: the first character of the first token that
    // holds one.
    int opening = 0;
    while (opening < line.count() && line.at(opening).text.isEmpty())
        ++opening;
    if (opening == line.count() || line.at(opening).text.front() < u'0'
        || line.at(opening).text.front() > u'9')
        return false;
    // The pattern reads the identifier and its parenthesis, twenty characters from the start:
    // the tokens are joined only that far.
    constexpr qsizetype identifierLength = 20;
    QString text;
    for (int i = 0; i < line.count() && text.size() < identifierLength; ++i)
        text += line.at(i).text;
    // The identifier opens with an ASCII digit.
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9'
        && orcid.match(text).hasMatch();
}

// An entry of a reference list: numbered ("2.", "[2]") or with a year, its authors inverted
// with their initials ("Tupa, E., Strydom, P., ..."), as no paper prints its own authors.
bool readsAsReferenceEntry(const TokenLine &line)
{
    int inverted = 0;
    int firstInverted = -1;
    for (int t = 0; t + 3 < line.count(); ++t) {
        const QString &word = line.at(t).text;
        const QString &initial = line.at(t + 2).text;
        if (word.size() > 1 && word.front().isUpper() && line.at(t + 1).text.startsWith(u',')
            && initial.size() == 1 && initial.front().isUpper()
            && line.at(t + 3).text.startsWith(u'.')) {
            ++inverted;
            if (firstInverted < 0)
                firstInverted = t;
        }
    }
    // A work of one author opens with its number in brackets ("[2] Y\u0131lmaz, B. Urban ...").
    const auto isNumber = [](const QString &text) {
        return !text.isEmpty()
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    if (inverted == 1 && firstInverted == 3 && line.at(0).text == "["_L1
        && isNumber(line.at(1).text) && line.at(2).text == "]"_L1)
        return true;
    if (inverted < 2)
        return false;
    const QString &first = line.at(0).text;
    const bool numbered = line.count() > 1
        && ((std::all_of(first.cbegin(), first.cend(), [](QChar c) { return c.isDigit(); })
                && line.at(1).text.startsWith(u'.'))
            || first == "["_L1);
    return numbered || holdsYear(line);
}

// The kind of article that journals print above the title ("Research Article", "ORIGINAL
// PAPER", "Open Access"), also beside the journal's or meeting's short name after a bar
// ("IDCC19 | Data Paper", "Research Article | Open Access"): never the title itself.
bool isArticleTypeLabel(const TokenLine &line)
{
    static const QSet<QString> labels { u"article"_s, u"articles"_s, u"research article"_s,
        u"original article"_s, u"research paper"_s, u"paper"_s, u"original paper"_s,
        u"original research"_s, u"original research article"_s, u"regular article"_s,
        u"regular paper"_s, u"full length article"_s, u"full paper"_s, u"review"_s,
        u"review article"_s, u"mini review"_s, u"letter"_s, u"research letter"_s,
        u"communication"_s, u"short communication"_s, u"brief communication"_s,
        u"rapid communication"_s, u"technical note"_s, u"case report"_s, u"open access"_s,
        u"perspective"_s, u"commentary"_s, u"editorial"_s, u"data paper"_s, u"practice paper"_s,
        u"extended abstract"_s, u"general article"_s,
        u"conference paper"_s };
    // A label is of three words at most, and so is a short name beside it: a line with more
    // than three words to each of its parts is none.
    constexpr int mostWords = 3;
    int bars = 0;
    for (int i = 0; i < line.count(); ++i) {
        if (line.at(i).text == "|"_L1)
            ++bars;
    }
    if (line.count() - bars > mostWords * (bars + 1))
        return false;
    QStringList parts { QString() };
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (text == "|"_L1)
            parts.append(QString());
        else
            parts.last() += (parts.last().isEmpty() ? QString() : u" "_s) + text.toLower();
    }
    if (parts.size() == 1)
        return labels.contains(parts.first());
    // A part beside the label is a short name of one or two words: a title that holds a bar
    // has more.
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return labels.contains(part);
    }) && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return !part.isEmpty() && (labels.contains(part) || part.count(u' ') < 2);
    });
}

// A line of a state's or province's code and its country ("IN, USA", "NSW, Australia"): the
// last of an address that a block sets over lines of its own.
bool readsAsStateAndCountry(const TokenLine &line)
{
    constexpr qsizetype longestCode = 3;
    if (line.count() < 3 || line.at(1).text != ","_L1)
        return false;
    const QString &code = line.at(0).text;
    if (code.size() < 2 || code.size() > longestCode
        || !std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.isUpper(); }))
        return false;
    for (int t = 2; t < line.count(); ++t) {
        if (!AuthorLineParser::isCountryNameWord(line.at(t).text))
            return false;
    }
    return AuthorLineParser::isCountryName(line.at(line.count() - 1).text);
}

// A conference paper's number alone on its line above the title ("PRTEC-11228",
// "IMECE2021-69876", "GT2020-14567"): the meeting's acronym, maybe its year, and the number.
bool isPaperNumber(const TokenLine &line)
{
    static const QRegularExpression number(
        u"^\\p{Lu}{2,}\\d{0,4}\\s?[-\u2010\u2013]\\s?\\d{3,}$"_s);
    return line.count() > 0 && line.count() <= 3 && number.match(tokenLineText(line)).hasMatch();
}

// The archive's stamp that a preprint carries in its left margin, read as a line of its own
// ("arXiv:1310.14258v3 [econ.EM] 16 Oct 2013", "arXiv:cs/0205511v3 [cs.CV] 11 May 2002"),
// set larger than the title.
bool isArchiveStamp(const TokenLine &line)
{
    static const QRegularExpression stamp(
        u"^arxiv:(?:\\d{4}\\.\\d{4,5}|[a-z\\-]+(?:\\.[a-z]{2})?/\\d{7})(?:v\\d+)?"
        u"(?:\\[[^\\]]{1,20}\\])?(?:\\d{1,2}[a-z]{3,9}\\.?(?:19|20)\\d\\d)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr int mostTokens = 16;
    if (line.count() == 0 || line.count() > mostTokens
        || !AsciiCaseBlind::holds(line.at(0).text, "arxiv"_L1))
        return false;
    return stamp.match(tokenLineText(line).remove(u' ')).hasMatch();
}

// A report's number alone on its line above the title ("Technical Note 21-02-55", "Report
// 13-01-43", "Internal Report No. DESY-19-042", "TR-2019-05").
bool isReportNumber(const TokenLine &line)
{
    static const QRegularExpression number(
        u"^(?:(?:Technical|Internal|Research|Working|Project)\\s)?(?:Note|Report|Memo|Memorandum)"
        u"\\s(?:No\\.\\s?)?(?:\\p{Lu}{2,}\\s?-\\s?)?\\d+(?:\\s?[-/]\\s?\\d+)+$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A technical report's, note's or memorandum's short form, maybe one token.
    static const QRegularExpression shortNumber(u"^T[RNM]\\s?-\\s?\\d+(?:\\s?[-/]\\s?\\d+)+$"_s);
    const QString text = line.count() > 0 && line.count() <= 12 ? tokenLineText(line) : QString();
    // Each label holds one of the words, case ignored, and the short form opens with its T: a
    // line without them need not run the patterns.
    const bool labelled = AsciiCaseBlind::holds(text, "note"_L1)
        || AsciiCaseBlind::holds(text, "report"_L1)
        || AsciiCaseBlind::holds(text, "memo"_L1);
    return (line.count() > 1 && labelled && number.match(text).hasMatch())
        || (text.startsWith(u'T') && shortNumber.match(text).hasMatch());
}

// A collaboration's, consortium's or team's name over its members' names ("IceFlux
// Collaboration", "for the ATLAS Collaboration", "Southern Sky Survey Team"), or in parentheses
// below them ("(The KALYX Collaboration)"): a group, no person.
bool namesCollaboration(const TokenLine &line)
{
    static const QRegularExpression group(
        u"^\\(?(?:on behalf of |for )?(?:the )?(?:[\\p{L}\\d][\\p{L}\\d-]*\\s){1,4}"
        u"(?:Collaborations?|Consortium|Team)\\)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return line.count() > 1 && line.count() <= 9 && group.match(tokenLineText(line)).hasMatch();
}

// A working group's or a network's name in capitals after "The" ("The Mountain Permafrost
// Working Group", "The Andean Glacier Monitoring Network") names a group too, unless the line
// above breaks off before it ("Lessons from", "Soil Carbon:"), where the title goes on with it.
bool namesGroupAt(const SvmMetadataExtractor::AnnotatedLines &annotated, int i)
{
    const TokenLine &line = annotated.lines.at(i);
    if (namesCollaboration(line))
        return true;
    static const QRegularExpression network(
        u"^The (?:\\p{Lu}[\\p{L}\\d-]*\\s){1,4}(?:Network|Group)$"_s);
    if (line.count() <= 2 || line.count() > 7 || !network.match(tokenLineText(line)).hasMatch())
        return false;
    static const QSet<QString> goesOn { u"from"_s, u"of"_s, u"in"_s, u"on"_s, u"for"_s, u"with"_s,
        u"to"_s, u"at"_s, u"by"_s, u"and"_s, u"or"_s, u"across"_s, u"within"_s, u"through"_s,
        u"into"_s, u"over"_s, u"under"_s, u"about"_s, u"towards"_s, u"toward"_s, u"via"_s,
        u"versus"_s, u"between"_s, u"among"_s, u"inside"_s, u"beyond"_s, u":"_s, u"-"_s };
    if (i == 0 || annotated.lines.at(i - 1).count() == 0)
        return true;
    const TokenLine &above = annotated.lines.at(i - 1);
    return !goesOn.contains(above.at(above.count() - 1).text.toCaseFolded());
}

// Whether a word of the line, from token from on, names an institution.
bool namesInstitutionFrom(const TokenLine &line, int from, const TokenFeatureMap &features)
{
    for (int t = from; t <= line.last; ++t) {
        if (AuthorLineParser::namesInstitution(line.tokens, t, features))
            return true;
    }
    return false;
}

bool separatesNames(const QString &text);

// Lower-case words other than separators and particles are no part of a list of names: a
// subtitle or a sentence read as names ("Evidence from Panel Data") has them. A French list's
// "et" and a German list's "und" before its last name are separators.
bool holdsOnlyNameWords(const TokenLine &line, const TokenFeatureMap &features)
{
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        // "Shin\u2019ichi": a word's part after its apostrophe.
        const bool elided = i > 1 && (line.at(i).layout & Token::Attached)
            && (line.at(i - 1).layout & Token::Attached)
            && (line.at(i - 1).text == "'"_L1 || line.at(i - 1).text == u"\u2019"_s);
        // "dell\u2019Acqua": a particle elided before its apostrophe and the family name.
        constexpr qsizetype longestElision = 4;
        const bool elidedParticle = i + 2 < line.count() && text.size() <= longestElision
            && (line.at(i + 1).layout & Token::Attached) && (line.at(i + 2).layout & Token::Attached)
            && (line.at(i + 1).text == "'"_L1 || line.at(i + 1).text == u"\u2019"_s)
            && line.at(i + 2).text.front().isUpper();
        // "iD": the ORCID icon as many files give it; an e-mail address after the name ("Jane
        // Doe (j.doe@uni.edu)").
        if (text.size() < 2 || !text.front().isLower() || text == "and"_L1 || text == "iD"_L1
            || text.contains(u'@')
            || features.hasFeature(line.first + i, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(text) || elided || elidedParticle
            || AuthorLineParser::isIrishNamePart(line, i)
            || AuthorLineParser::joinsLastNameAt(line, i, separatesNames)
            || (i > 0
                && AuthorLineParser::isRaisedLetters(
                    line.tokens, line.first + i - 1, line.first + i)))
            continue;
        return false;
    }
    return true;
}

// A line in capitals with words of a title that no list of names holds ("JOURNAL OF ...", "THE
// ..."): a journal's name or a heading, not names.
bool holdsTitleWordInCapitals(const TokenLine &line)
{
    static const QSet<QString> words { u"OF"_s, u"THE"_s, u"FOR"_s, u"ON"_s };
    for (int i = 0; i < line.count(); ++i) {
        if (words.contains(line.at(i).text))
            return true;
    }
    return false;
}

// A colon between a title's parts ("TURBULENT FLOWS: A SYSTEMATIC REVIEW"): a line of names
// holds one only after its label ("Authors:").
bool holdsTitleColon(const TokenLine &line)
{
    constexpr int labelTokens = 2;
    for (int i = labelTokens; i + 1 < line.count(); ++i) {
        if (line.at(i).text == ":"_L1)
            return true;
    }
    return false;
}

// A line of names in mixed case: one set in capitals may be a journal's banner.
bool readsAsNames(const TokenLine &whole, const TokenFeatureMap &features)
{
    // The study group that closes the names is none of them.
    const TokenLine line(
        whole.tokens, whole.first, AuthorLineParser::lastBeforeClosingGroup(whole));
    bool lowerCase = false;
    // A journal's name in its head ("Philosophy & Public Affairs") holds words of the dictionary
    // alone, none of them a name's.
    bool onlyPlainWords = true;
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        lowerCase = lowerCase
            || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
        if (text.front().isLetter() && text != "and"_L1)
            onlyPlainWords = onlyPlainWords
                && features.hasFeature(line.first + i, FeatureEnum::WordList_Dictionary)
                && !features.hasFeature(line.first + i, FeatureEnum::WordList_FirstName)
                && !features.hasFeature(line.first + i, FeatureEnum::WordList_Surname);
    }
    return lowerCase && !onlyPlainWords && holdsOnlyNameWords(line, features)
        && !AuthorLineParser().parse(line, features).isEmpty();
}

// A line that opens with "by" and goes on with names alone ("by Jane Doe and John Roe"), as
// some classes set the names below the title on one line with the word.
bool opensWithByAndNames(const TokenLine &line, const TokenFeatureMap &features)
{
    if (line.count() < 3 || line.at(0).text.compare("by"_L1, Qt::CaseInsensitive) != 0)
        return false;
    // A number of four digits or more is no name's mark but a grant's, after the funder that
    // an acknowledgement's "supported by" names ("by ANID FONDECYT Iniciaci\u00F3n 11220456").
    constexpr qsizetype fewestGrantDigits = 4;
    for (int t = 1; t < line.count(); ++t) {
        const QString &text = line.at(t).text;
        if (text.size() >= fewestGrantDigits
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
            return false;
    }
    return readsAsNames(TokenLine(line.tokens, line.first + 1, line.last), features);
}

// The signs that publishers' pages set between names besides commas: "Jane Doe \u2014 John
// Smith", "Jane Doe a | John Smith b", "Jane Doe 1 \u00B7 John Smith 2".
bool isNameSign(const QString &text)
{
    return text == u"\u2014"_s || text == "|"_L1 || text == u"\u00B7"_s || text == u"\u2022"_s;
}

bool separatesNames(const QString &text)
{
    // A closing parenthesis run together with the comma after it, as a membership's ends
    // ("(Member, IEEE), Ottokar"), separates too, and so does a suffix's full stop run together
    // with it ("WHITAKER SR., CARLOS").
    const bool closedThenComma = text.size() == 2 && (text.front() == u')' || text.front() == u'.')
        && (text.back() == u',' || text.back() == u';');
    return text.startsWith(u',') || text.startsWith(u';') || text == "&"_L1 || isNameSign(text)
        || text.compare("and"_L1, Qt::CaseInsensitive) == 0 || closedThenComma;
}

// A Spanish or Portuguese list's "y" or "e" before its last name ("Petra Sharma 4,1 y Wiremu
// Kahananui"), a French list's "et", a German list's "und", set in the words' size, a raised
// mark before it being no separator here.
bool joinsLastNameAt(const TokenLine &line, int t, bool nameGoesOnBelow = false)
{
    return t + 1 < line.count()
        && line.at(t).relativeSize >= line.at(t + 1).relativeSize - nearlySameSize
        && AuthorLineParser::joinsLastNameAt(line, t, separatesNames, nameGoesOnBelow);
}

// A name's initial without its full stop ("N").
bool isNameInitial(const QString &text)
{
    return text.size() == 1 && text.front().isUpper();
}

// A section heading that no name reads like: an initial and a family name that neither the
// dictionary nor a list of cue words holds ("I. Wr\u00F3blewska", "V. Luk\u00E1\u010D", also
// in capitals, "V. CHOI") is no heading numbered in Roman numerals ("I. Introduction", "V.
// RESULTS"), as blocks stacked one a line set a name alone; so is one whose initial has no full
// stop ("I Zielinski").
bool isHeadingNotName(const TokenLine &tokens, const TokenFeatureMap &features)
{
    if (!isSectionHeading(tokens))
        return false;
    const bool fullStop = tokens.count() == 3 && tokens.at(1).text == "."_L1;
    if ((!fullStop && tokens.count() != 2) || !isNameInitial(tokens.at(0).text)
        || isNamedSectionHeading(tokens))
        return true;
    for (const FeatureEnum::Feature word : { FeatureEnum::WordList_Dictionary,
             FeatureEnum::WordList_Cue_Email, FeatureEnum::WordList_Cue_Insitution,
             FeatureEnum::WordList_Cue_Keywords, FeatureEnum::WordList_Cue_Publication }) {
        if (features.hasFeature(tokens.last, word))
            return true;
    }
    return false;
}

// An apostrophe, straight or typographic.
bool isApostropheText(const QString &text)
{
    return text == "'"_L1 || text == u"\u2019"_s;
}

// A Portuguese family name's last word, which says whose namesake one is ("Martins Neto",
// "dos Santos Filho"): it goes on with the name before it.
bool isNamesakeWord(const QString &text)
{
    static const QSet<QString> words { u"Neto"_s, u"Filho"_s, u"J\u00FAnior"_s, u"Junior"_s,
        u"Sobrinho"_s };
    return words.contains(text);
}

// A word of a name, maybe with its affiliation mark ("Berg3").
bool isNameWordText(const QString &text)
{
    QStringView word(text);
    while (!word.isEmpty() && word.back().isDigit())
        word.chop(1);
    return word.size() > 1 && word.front().isUpper()
        && std::all_of(word.cbegin(), word.cend(),
            [](QChar c) { return c.isLetter() || c.isMark() || c == u'-'; });
}

// A list that prints every name family name first, the family name in capitals ("REDDY V. R.
// 1,2 , KOWALCZYK N. R. 3 , ..."), may break a name after its family name ("BEN AMMAR" then "Y.
// 1 , ...", "AL-HARBI Khalid" then "E. 2,4") or after the particle that opens it ("VON" then
// "ARNIM Hans-Peter B. 1,5 , ..."): the next line opens with the rest, its given names or
// initials up to its marks or a separator.
bool breaksFamilyNameFirst(
    const TokenLine &line, const TokenLine &next, const TokenFeatureMap &features)
{
    const auto inCapitals = [](const QString &text) {
        return text.size() > 1 && text == text.toUpper() && text != text.toLower()
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                   return c.isLetter() || c.isMark() || c == u'-' || c == u'\'' || c == u'\u2019';
               });
    };
    const auto initialPart = [](const QString &text) {
        return isNameInitial(text) || text == "."_L1
            || (text.size() == 2 && text.front() == u'-' && text.back().isLetter());
    };
    const auto givenPart = [&](const QString &text) {
        return initialPart(text) || (isNameWordText(text) && !inCapitals(text));
    };
    const auto elidesArticle = [](const TokenLine &tokens, int t) {
        return t >= 0 && t + 1 < tokens.count() && isApostropheText(tokens.at(t).text)
            && AuthorLineParser::isInnerParticle(tokens.at(t + 1).text);
    };
    // The rest is in the size of the name before the break, whatever the size of its marks.
    if (line.count() < 3 || next.count() == 0 || separatesNames(line.at(line.count() - 1).text)
        || std::abs(next.at(0).relativeSize - line.at(line.count() - 1).relativeSize)
            >= nearlySameSize)
        return false;
    // The line's first name reads so: its family name in capitals, maybe with an elided
    // article ("VAN \u2019T HOF"), then a given name. A letter before an apostrophe is an
    // elided particle that opens a family name ("GIOVANNI D\u2019ALESSANDRO"), no initial.
    // A line that opens with the rest of a name broken before it ("Youssef G. 3 , JONES E. D.
    // 4,5 , ...") reads so from its next name on.
    int firstName = 0;
    if (!inCapitals(line.at(0).text)) {
        while (firstName < line.count() && !separatesNames(line.at(firstName).text))
            ++firstName;
        ++firstName;
    }
    int firstGiven = firstName;
    while (firstGiven < line.count()
        && (inCapitals(line.at(firstGiven).text) || elidesArticle(line, firstGiven)
            || elidesArticle(line, firstGiven - 1)))
        ++firstGiven;
    if (firstGiven == firstName || firstGiven >= line.count()
        || !givenPart(line.at(firstGiven).text)
        || (firstGiven + 1 < line.count() && isApostropheText(line.at(firstGiven + 1).text)))
        return false;
    // The part after the line's last separator: a family name in capitals, maybe with its
    // given names.
    int part = line.count() - 1;
    while (part > 0 && !separatesNames(line.at(part - 1).text))
        --part;
    if (part == 0)
        return false;
    int family = part;
    while (family < line.count() && inCapitals(line.at(family).text))
        ++family;
    int given = family;
    while (given < line.count() && givenPart(line.at(given).text))
        ++given;
    if (family == part || given < line.count())
        return false;
    bool particlesOnly = given == family;
    for (int t = part; t < family && particlesOnly; ++t) {
        particlesOnly = features.hasFeature(line.first + t, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(line.at(t).text);
    }
    // After particles alone the family name's words come first.
    int rest = 0;
    if (particlesOnly) {
        while (rest < next.count() && inCapitals(next.at(rest).text))
            ++rest;
        if (rest == 0)
            return false;
    }
    int restGiven = rest;
    while (restGiven < next.count() && givenPart(next.at(restGiven).text)) {
        // After a given name before the break only initials are left.
        if (given > family && !initialPart(next.at(restGiven).text))
            return false;
        ++restGiven;
    }
    // Marks have no more than one letter ("1", "\u2217", "a").
    const auto mark = [](const QString &text) {
        return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) <= 1;
    };
    return restGiven > rest
        && (restGiven == next.count() || separatesNames(next.at(restGiven).text)
            || mark(next.at(restGiven).text));
}

// Whether a token closes a bracket, alone or with the list's separator after it ("),").
bool closesBracket(const QString &text)
{
    return text == ")"_L1 || text == "),"_L1 || text == ");"_L1;
}

// The end of an author's role in brackets that opens at token t of the line ("(Software)"),
// past its closing bracket, which may hold the comma after it; t where none opens there.
int roleInBracketsEnd(const TokenLine &tokens, int t)
{
    for (int close = t + 2; close <= t + 3 && close < tokens.count(); ++close) {
        if (closesBracket(tokens.at(close).text)
            && AuthorLineParser::isRoleInBrackets(
                tokens.tokens, tokens.first + t, tokens.first + close))
            return close + 1;
    }
    return t;
}

// A list of names that breaks a line inside a name: the part after the line's last separator
// is the name's first word or its initials alone ("..., and Andreas", "..., E. W."), and the
// next line opens with nothing but the rest of that name, its initials, particles and surname,
// then marks, up to its first separator ("N. Schneider c", "Brynj\u00F3lfsson a, c, ...").
bool breaksInsideName(
    const TokenLine &line, const TokenLine &next, const TokenFeatureMap &features)
{
    if (line.count() < 2 || next.count() == 0 || separatesNames(line.at(line.count() - 1).text))
        return false;
    if (breaksFamilyNameFirst(line, next, features))
        return true;
    // A raised mark set smaller than the name after it ends the name before it where no
    // separator is printed ("Hoang \u00A7 Deniz").
    const auto raisedMark = [&line](int t) {
        const QString &text = line.at(t).text;
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })
            && line.at(t).relativeSize < line.at(t + 1).relativeSize - nearlySameSize;
    };
    // A list's "und", "et", "og" or "y" before its last name parts names as "and" does ("... 3
    // und Makana" then "Kamau 1,2").
    int part = line.count() - 1;
    while (part > 0 && !separatesNames(line.at(part - 1).text) && !raisedMark(part - 1)
        && !joinsLastNameAt(line, part - 1, true))
        --part;
    if (part == 0)
        return false;
    // The raised marks of the name before the separator may follow it ("H\u00E4m\u00E4l\u00E4inen,
    // 3,1 Am\u00E9lie", "Baek, b Hartmut"): they are no part of the broken name.
    constexpr qsizetype mostMarkLetters = 3;
    while (part + 1 < line.count()
        && (std::none_of(line.at(part).text.cbegin(), line.at(part).text.cend(),
                [](QChar c) { return c.isLetter(); })
            || (line.at(part).text.size() <= mostMarkLetters
                && std::none_of(line.at(part).text.cbegin(), line.at(part).text.cend(),
                    [](QChar c) { return c.isUpper(); })))
        && line.at(part).relativeSize < line.at(part + 1).relativeSize - nearlySameSize)
        ++part;
    // A next line that holds a name and its affiliation after its comma ("S. von Hoff,
    // Statistics Canada") is a whole name; the line before ends in an affiliation of its own.
    int comma = 0;
    while (comma < next.count() && !separatesNames(next.at(comma).text))
        ++comma;
    if (comma > 0 && comma + 1 < next.count() && next.at(comma).text.startsWith(u',')) {
        bool affiliation = AuthorLineParser::namesAgency(
            next.tokens, next.first + comma + 1, next.last, features);
        for (int t = next.first + comma + 1; t <= next.last && !affiliation; ++t)
            affiliation = AuthorLineParser::namesPlace(next.tokens, t, features);
        if (affiliation)
            return false;
    }
    // The particles of a family name: the lists' and the inner ones ("de los"), and the prefix
    // of an Irish one ("Siobh\u00E1n N\u00ED" then "Dhomhnaill").
    const auto particle = [&](int t) {
        return features.hasFeature(line.first + t, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(line.at(t).text)
            || AuthorLineParser::isIrishPrefix(line.at(t).text);
    };
    int words = 0;
    bool initials = true;
    for (int t = part; t < line.count(); ++t) {
        const QString &text = line.at(t).text;
        // The apostrophe of an elided article among the particles ("van \u2019t" then "Hof").
        const bool elision = isApostropheText(text) && t + 1 < line.count()
            && AuthorLineParser::isInnerParticle(line.at(t + 1).text);
        // The second of hyphenated initials ("M.-j.") is an initial too.
        const bool hyphenInitial
            = text.size() == 2 && text.front() == u'-' && text.back().isLetter();
        // T1 sets the caron of a capital L, T or D as an apostrophe after it: "L\u2019." is
        // the initial "\u013D.", its apostrophe read with the full stop.
        const bool caronInitial = t > part && isNameInitial(line.at(t - 1).text)
            && text.size() == 2 && isApostropheText(text.first(1)) && text.back() == u'.';
        if (isNameWordText(text))
            ++words;
        else if (!isNameInitial(text) && !hyphenInitial && text != "."_L1 && !particle(t)
            && !elision && !caronInitial)
            initials = false;
    }
    // Whether the next line holds no more words from token from to its first separator, only
    // marks (raised letters, single letters, signs).
    const auto restIsMarksFrom = [&next](int from) {
        for (int t = from; t < next.count() && !separatesNames(next.at(t).text); ++t) {
            const QString &text = next.at(t).text;
            if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1
                && !AuthorLineParser::isRaisedLetters(
                    next.tokens, next.first + t - 1, next.first + t))
                return false;
        }
        return true;
    };
    // A Portuguese family name's last word ("Carlos Eduardo Martins" then "Neto a, ...").
    constexpr int mostWordsBeforeNamesake = 3;
    if (initials && words >= 1 && words <= mostWordsBeforeNamesake
        && isNamesakeWord(next.at(0).text))
        return restIsMarksFrom(1);
    // "Sergei N." or "G.", not "K. N. Ferrari", a whole name; two given names alone ("Jos\u00E9
    // Manuel") before a family name of one or two words, maybe with the particles that open it
    // ("Yassine Abd El" then "Kader and ...").
    int particlesAfter = 0;
    while (
        line.count() - particlesAfter > part + 1 && particle(line.count() - 1 - particlesAfter)) {
        if (isNameWordText(line.at(line.count() - 1 - particlesAfter).text))
            --words;
        ++particlesAfter;
    }
    // Also with a particle between them ("Mar\u00EDa del Pilar" then "S\u00E1nchez-Vizca\u00EDno,
    // ...").
    const int givenEnd = line.count() - particlesAfter;
    const bool particleBetween = givenEnd - part == 3 && particle(part + 1)
        && line.at(part + 1).text.front().isLower();
    // The list's last name after its "and" may hold its article capitalised between two given
    // names ("..., and Nour El Houda" then "Benali bc").
    const bool capitalParticleBetween = givenEnd - part == 3 && particle(part + 1)
        && line.at(part + 1).text.front().isUpper()
        && (line.at(part - 1).text == "and"_L1 || line.at(part - 1).text == "&"_L1);
    const int givenWords = capitalParticleBetween && isNameWordText(line.at(part + 1).text) ? 3 : 2;
    const bool givenNames = words == givenWords
        && (givenEnd - part == 2 || particleBetween || capitalParticleBetween)
        && features.hasFeature(line.first + part, FeatureEnum::WordList_FirstName)
        && features.hasFeature(line.first + givenEnd - 1, FeatureEnum::WordList_FirstName);
    // A given name alone before a second one that opens the next line ("Mehmet" then "Ali
    // \u00D6zt\u00FCrk e"): the family name follows them there.
    const bool givenThenGiven = words == 1 && line.count() - part == 1
        && features.hasFeature(line.first + part, FeatureEnum::WordList_FirstName)
        && features.hasFeature(next.first, FeatureEnum::WordList_FirstName);
    // So does a given name alone before a family name with particles inside it ("Joana" then
    // "Pereira dos Reis, ...").
    const bool givenThenParticles = words == 1 && line.count() - part == 1
        && features.hasFeature(line.first + part, FeatureEnum::WordList_FirstName)
        && next.count() > 2 && isNameWordText(next.at(0).text)
        && features.hasFeature(next.first + 1, FeatureEnum::WordList_VanName)
        && isNameWordText(next.at(2).text);
    // The list's last given name alone after its "and", a family name of two words alone on
    // the next line, maybe with its marks ("..., and Zhen-Yu" then "Ou Yang" or "Ou Yang a,b").
    const auto onlyMarksFrom = [&next](int from) {
        for (int t = from; t < next.count(); ++t) {
            const QString &text = next.at(t).text;
            if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1
                && text != "iD"_L1
                && !AuthorLineParser::isRaisedLetters(
                    next.tokens, next.first + t - 1, next.first + t))
                return false;
        }
        return true;
    };
    const bool lastGivenName = words == 1 && line.count() - part == 1
        && (line.at(part - 1).text == "and"_L1 || line.at(part - 1).text == "&"_L1)
        && next.count() >= 2 && isNameWordText(next.at(0).text) && isNameWordText(next.at(1).text)
        && onlyMarksFrom(2);
    // A given name and a family name's first word before the break, its second word alone
    // before the next line's first separator ("..., Ngozi Okonjo" then "Iweala, ..."): no
    // name of a list is one word. So are two given names, the lists knowing one of them
    // ("..., THU TRANG" then "NGUYEN (3) , ..."); the word's marks may stand before the
    // separator. A date below the names ("November 16, 2003") is none: its day reads as a mark.
    int familySeparator = 1;
    while (familySeparator < next.count() && !separatesNames(next.at(familySeparator).text)
        && std::count_if(next.at(familySeparator).text.cbegin(),
               next.at(familySeparator).text.cend(), [](QChar c) { return c.isLetter(); })
            <= 1)
        ++familySeparator;
    const bool familyWordAlone = initials && words == 2 && particlesAfter == 0
        && line.count() - part == 2
        && features.hasFeature(line.first + part, FeatureEnum::WordList_FirstName)
            != features.hasFeature(line.first + part + 1, FeatureEnum::WordList_FirstName)
        && familySeparator + 1 < next.count() && isNameWordText(next.at(0).text)
        && separatesNames(next.at(familySeparator).text)
        && !AuthorLineParser::namesInstitution(next.tokens, next.first, features)
        && !holdsYear(next);
    if (familyWordAlone)
        return true;
    // Two words without marks before the break, where the name before them carries its raised
    // marks, and one word alone with its own before the next line's first separator or end
    // ("..., Huong Iyengar 1,4 , Thu H\u00E0" then "Phan 2 , ..."): the lists need know
    // neither word as a given name, the marks tell where the name ends.
    const auto raisedAfter = [](const TokenLine &tokens, int t, int word) {
        const QString &text = tokens.at(t).text;
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })
            && tokens.at(t).relativeSize < tokens.at(word).relativeSize - nearlySameSize;
    };
    int before = part - 1;
    if (before > 0 && separatesNames(line.at(before).text))
        --before;
    bool marksAlone = familySeparator > 1
        && (familySeparator == next.count() || separatesNames(next.at(familySeparator).text));
    for (int t = 1; t < familySeparator && marksAlone; ++t)
        marksAlone = raisedAfter(next, t, 0);
    if (initials && words == 2 && particlesAfter == 0 && line.count() - part == 2 && before > 0
        && raisedAfter(line, before, part) && marksAlone && isNameWordText(next.at(0).text)
        && !AuthorLineParser::namesInstitution(next.tokens, next.first, features)
        && !holdsYear(next))
        return true;
    // Initials, a family name's particles and its first word before the break, its last word
    // and its marks alone before the next line's first separator or end ("B. N. DOS SANTOS"
    // then "LIMA (4)"), the names in capitals: a word without marks may be a line of its own
    // (a country's), and one in its usual case a name of one word.
    const auto capitals = [](const QString &text) { return text == text.toUpper(); };
    int particles = line.count() - 1;
    while (particles > part && particle(particles - 1))
        --particles;
    const bool initialsOnlyBefore = std::all_of(line.tokens.cbegin() + line.first + part,
        line.tokens.cbegin() + line.first + particles,
        [](const Token &token) { return isNameInitial(token.text) || token.text == "."_L1; });
    if (particles > part && particles < line.count() - 1 && initialsOnlyBefore
        && isNameWordText(line.at(line.count() - 1).text) && isNameWordText(next.at(0).text)
        && capitals(line.at(line.count() - 1).text) && capitals(next.at(0).text)
        && familySeparator > 1
        && (familySeparator == next.count() || separatesNames(next.at(familySeparator).text))
        && !AuthorLineParser::namesInstitution(next.tokens, next.first, features))
        return true;
    // A family name's particle in lower case opening the next line goes on with the name
    // before it, which may hold three words ("Juan Carlos P\u00E9rez" then "de Lema c,e"): no
    // name of a list of whole names opens with it.
    constexpr int mostWordsBeforeParticle = 3;
    const bool particleOpensNext = !next.at(0).text.front().isUpper()
        && (features.hasFeature(next.first, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(next.at(0).text))
        && words <= mostWordsBeforeParticle;
    // So does one capitalised before the family name's last word alone up to the next line's
    // first separator ("Giovanni Battista" then "De Luca 4,2 \u00B7 ..."): without a given name
    // that rest names no one of its own.
    const bool capitalParticleOpensNext = !particleOpensNext && next.count() > 1
        && next.at(0).text.front().isUpper()
        && (features.hasFeature(next.first, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(next.at(0).text))
        && isNameWordText(next.at(1).text) && restIsMarksFrom(2) && words >= 1
        && words <= mostWordsBeforeParticle && isNameWordText(line.at(line.count() - 1).text);
    // No name ends in its particles ("Maria Luisa Fern\u00E1ndez de la" then "Vega c, d").
    const bool particlesEnd = particlesAfter > 0 && words <= mostWordsBeforeParticle;
    // A given name alone before a family name of two words and a separator ("Ngozi" then
    // "Okonjo Iweala, H. ...").
    const bool givenThenTwoWords = words == 1 && line.count() - part == 1
        && features.hasFeature(line.first + part, FeatureEnum::WordList_FirstName)
        && next.count() > 2 && isNameWordText(next.at(0).text) && isNameWordText(next.at(1).text)
        && separatesNames(next.at(2).text);
    // Initials may open a family name that ends in its particles ("M. L. Fern\u00E1ndez de la"
    // then "Vega and ...") or goes on at the next line's particle ("J. C. L\u00F3pez" then "de
    // Haro c, d").
    if ((words > 1 && !givenNames && !particleOpensNext && !capitalParticleOpensNext
            && !particlesEnd)
        || !initials
        || (words == 1 && !isNameWordText(line.at(part).text)
            && !((particlesEnd || particleOpensNext || capitalParticleOpensNext)
                && isNameInitial(line.at(part).text))))
        return false;
    // The apostrophe of an elided article ("van \u2019t Hof") stands among the particles.
    const auto elides = [&next](int token) {
        const QString &text = next.at(token).text;
        return (text == "'"_L1 || text == u"\u2019"_s) && token + 1 < next.count()
            && AuthorLineParser::isInnerParticle(next.at(token + 1).text);
    };
    // "O\u2019Brien" comes as its initial, the apostrophe and the rest of the word, which is
    // the family name's first word, no initial of a given name.
    const auto elidedFamilyName = [&next](int t) {
        return t + 2 < next.count() && isNameInitial(next.at(t).text)
            && isApostropheText(next.at(t + 1).text) && (next.at(t + 1).layout & Token::Attached)
            && (next.at(t + 2).layout & Token::Attached) && isNameWordText(next.at(t + 2).text);
    };
    int surname = 0;
    while (surname < next.count() && !elidedFamilyName(surname)
        && (isNameInitial(next.at(surname).text) || next.at(surname).text == "."_L1
            || AuthorLineParser::isInnerParticle(next.at(surname).text) || elides(surname)
            || features.hasFeature(next.first + surname, FeatureEnum::WordList_VanName)))
        ++surname;
    // The family name's first word then ends after the apostrophe's rest.
    if (elidedFamilyName(surname))
        surname += 2;
    // A capitalised particle that no name word follows is the family name itself ("... and
    // Xiadani" then "Van 4").
    if (surname > 0 && (surname >= next.count() || !isNameWordText(next.at(surname).text))
        && next.at(surname - 1).text.front().isUpper() && isNameWordText(next.at(surname - 1).text))
        --surname;
    if (surname >= next.count() || !isNameWordText(next.at(surname).text))
        return false;
    constexpr int mostNameWords = 4;
    int familyWords = 1;
    int innerParticles = 0;
    for (int t = surname + 1; t < next.count() && !separatesNames(next.at(t).text); ++t) {
        const QString &text = next.at(t).text;
        // The author's role in brackets after the marks ("b (Software)") ends the name, and so
        // does the list's "e" or "und" before its last name ("Petrovi\u0107 3 e Eszter ...").
        if (roleInBracketsEnd(next, t) > t || joinsLastNameAt(next, t))
            break;
        // Marks, also letters run together ("Mamani ab"), and the ORCID icon read as "iD".
        if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) <= 1
            || text == "iD"_L1
            || AuthorLineParser::isRaisedLetters(next.tokens, next.first + t - 1, next.first + t))
            continue;
        // "Eduarda dos Reis": the particles inside a family name are no words of their own,
        // also after two given names ("Juan Carlos" then "L\u00F3pez de Haro"), nor two of them
        // in a row ("Maria" then "Luisa Fern\u00E1ndez de la Vega").
        const auto lowerParticle = [&](int at) {
            return at < next.count() && next.at(at).text.front().isLower()
                && (features.hasFeature(next.first + at, FeatureEnum::WordList_VanName)
                    || AuthorLineParser::isInnerParticle(next.at(at).text));
        };
        const int afterParticles = lowerParticle(t + 1) ? t + 2 : t + 1;
        if ((givenThenGiven || givenThenParticles || givenNames)
            && features.hasFeature(next.first + t, FeatureEnum::WordList_VanName)
            && afterParticles < next.count() && isNameWordText(next.at(afterParticles).text)) {
            ++familyWords;
            ++innerParticles;
            continue;
        }
        // "N." then "Okonjo Iweala c": a family name of two words after initials alone, or
        // after the particles that end the line ("BEATRIZ M. DOS" then "SANTOS LIMA (3) ,").
        constexpr int mostFamilyWordsAfterInitials = 2;
        if ((words == 0 || particlesEnd) && isNameWordText(text) && t == surname + familyWords
            && familyWords < mostFamilyWordsAfterInitials
            && !AuthorLineParser::namesInstitution(next.tokens, next.first + t, features)) {
            ++familyWords;
            continue;
        }
        // "Fern\u00E1ndez Rubio c": the second word of a family name after given names, also
        // after the particle that opens the next line ("Rui" then "de Sousa Ferreira, ...").
        if (!(givenNames
                || ((givenThenGiven || givenThenParticles || lastGivenName || givenThenTwoWords)
                    && surname == 0)
                || (particleOpensNext && words >= 1 && surname > 0))
            || !isNameWordText(text) || t != surname + familyWords
            || words + ++familyWords - innerParticles > mostNameWords)
            return false;
    }
    return true;
}

// The words of a line and how many of them are the dictionary's. Letters alone, the particles
// of a surname ("de los Santos") and the "and" before a last name are no words here.
std::pair<int, int> wordsOfTheDictionary(const TokenLine &tokens, const TokenFeatureMap &features)
{
    int words = 0;
    int dictionaryWords = 0;
    for (int t = tokens.first; t <= tokens.last; ++t) {
        const QString &text = tokens.tokens.at(t).text;
        if (text.size() < 2 || !text.front().isLetter()
            || features.hasFeature(t, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(text) || text == "and"_L1)
            continue;
        ++words;
        if (features.hasFeature(t, FeatureEnum::WordList_Dictionary))
            ++dictionaryWords;
    }
    return { words, dictionaryWords };
}

// A phrase that most of its words and two of them at least the dictionary has, which no list of
// names holds ("Gene Expression Data"): a title's line, though a given name may open it.
bool readsAsDictionaryPhrase(const TokenLine &tokens, const TokenFeatureMap &features)
{
    constexpr int fewestDictionaryWords = 2;
    const auto [words, dictionaryWords] = wordsOfTheDictionary(tokens, features);
    return dictionaryWords >= fewestDictionaryWords && 2 * dictionaryWords > words;
}

// A part of a family name in capitals in its usual case, its first letter as it is. A word
// that holds a letter only Turkish capitals print (the dotted capital I, G with breve, S with
// cedilla) is Turkish throughout: its plain I is a dotless \u0131 ("TA\u015EKIN" as
// "Ta\u015Fk\u0131n"). A letter elided before an apostrophe keeps the capital after it
// ("O\u2019BRIEN" as "O\u2019Brien", "D'ANGELO" as "D'Angelo").
QString inUsualCase(const QString &part)
{
    QString rest = part.mid(1);
    if (part.contains(QChar(0x0130)) || part.contains(QChar(0x011E))
        || part.contains(QChar(0x015E)))
        rest.replace(u'I', QChar(0x0131)).replace(QChar(0x0130), u'i');
    rest = rest.toLower();
    if (rest.size() > 2 && (rest.front() == u'\'' || rest.front() == u'\u2019')
        && part.front().isLetter() && rest.at(1).isLetter())
        rest[1] = part.at(2);
    return part.left(1) + rest;
}

// Whether a name's word is a particle that stands in lower case inside a family name ("van
// \u2019t Riet", "bin Hamad", "zu L\u00F6wenstein", "Ruiz de Alda"), whatever its case here.
bool isLowerCaseParticle(const QString &word)
{
    static const QSet<QString> particles { u"van"_s, u"von"_s, u"der"_s, u"den"_s, u"ten"_s,
        u"ter"_s, u"zu"_s, u"zur"_s, u"\u2019t"_s, u"'t"_s, u"bin"_s, u"ibn"_s, u"de"_s, u"del"_s,
        u"della"_s, u"di"_s, u"da"_s, u"dos"_s, u"das"_s, u"du"_s, u"des"_s };
    return particles.contains(word.toLower());
}

// Whether a family name's word w, set in capitals, is given in lower case: a particle, or the
// article after a particle already so ("DE LA CRUZ" as "de la Cruz", "DE LOS SANTOS").
bool isLowerCaseParticleAt(const QStringList &words, qsizetype w)
{
    if (isLowerCaseParticle(words.at(w)))
        return true;
    const QString article = words.at(w).toLower();
    return w > 0 && (words.at(w - 1) == "de"_L1 || words.at(w - 1) == "del"_L1)
        && (article == "la"_L1 || article == "las"_L1 || article == "los"_L1);
}

// Whether a line of a few words is, whole, what the pattern reads: a label or a heading.
bool shortLineReads(const TokenLine &line, const QRegularExpression &pattern)
{
    constexpr int mostTokens = 6;
    return line.count() > 0 && line.count() <= mostTokens
        && pattern.match(tokenLineText(line)).hasMatch();
}

// The label or salutation that marks a letter to the editor ("Letter to the Editor",
// "CORRESPONDENCE", "Dear Editor,", "To the Editor:").
bool marksLetterToEditor(const TokenLine &line)
{
    static const QRegularExpression mark(
        u"^(?:letters? to the editors?|correspondence"
        u"|(?:dear|to the) (?:editors?|sirs?|madam)\\s?[,:]?)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return shortLineReads(line, mark);
}

// The heading of an answer printed below a letter ("Reply", "Authors' Reply", "Response"):
// its signature is the answer's, not the letter's.
bool headsReply(const TokenLine &line)
{
    static const QRegularExpression heading(
        u"^(?:(?:the )?authors?\\s?['\u2019]?\\s?s?\\s?['\u2019]?\\s)?(?:in )?(?:reply|response)"
        u"(?: to .*)?\\s?:?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return shortLineReads(line, heading);
}

// Names set in rows of two or more, each with a note of its own marked in the notes' order
// ("*", "\u2020", "\u2021", "\u00A7", "\u00B6", "\u2016"), may be read a column at a time
// ("A *", "C \u2021" over "B \u2020", "D \u00A7"): the marks give the rows' order back. Only a
// reading down the columns of such rows is undone; marks in any other order are the page's.
QStringList namesInOrderOfTheirMarks(
    const QStringList &names, const QVector<TokenLine> &lines, int lineCount)
{
    constexpr qsizetype fewestNames = 3;
    static const QString markOrder = u"*\u2020\u2021\u00A7\u00B6\u2016"_s;
    if (names.size() < fewestNames || names.size() > markOrder.size())
        return names;
    QList<qsizetype> places;
    for (const QString &name : names) {
        const QString family = name.section(u' ', -1);
        if (family.isEmpty())
            return names;
        // The family name followed by one mark alone, not by a second one ("Doe * \u2020").
        const QRegularExpression marked(u"(?<!\\p{L})"_s + QRegularExpression::escape(family)
                + u"\\s?([*\\x{2217}\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}\\x{2016}])"
                  u"(?!\\s?[,*\\x{2217}\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}\\x{2016}])"_s,
            QRegularExpression::CaseInsensitiveOption);
        qsizetype place = -1;
        for (int i = 0; i < lineCount && place < 0; ++i) {
            const QRegularExpressionMatch match = marked.match(tokenLineText(lines.at(i)));
            if (match.hasMatch()) {
                const QChar mark = match.captured(1).front();
                place = markOrder.indexOf(mark == u'\u2217' ? u'*' : mark);
            }
        }
        if (place < 0 || place >= names.size() || places.contains(place))
            return names;
        places.append(place);
    }
    for (qsizetype columns = 2; columns < names.size(); ++columns) {
        QList<qsizetype> downTheColumns;
        for (qsizetype column = 0; column < columns; ++column) {
            for (qsizetype at = column; at < names.size(); at += columns)
                downTheColumns.append(at);
        }
        if (downTheColumns != places)
            continue;
        QStringList inRows(names.size());
        for (qsizetype n = 0; n < names.size(); ++n)
            inRows[places.at(n)] = names.at(n);
        return inRows;
    }
    return names;
}

} // namespace

SvmMetadataExtractor::SvmMetadataExtractor(
    const LibSvmModelInfo &independentModel, const LibSvmModelInfo &contextModel)
    : m_independentModel(independentModel)
    , m_contextModel(contextModel)
{
    setupBasicFeatures();
    setupWordListFeatures();
    setupLineFeatures();
}

SvmMetadataExtractor::~SvmMetadataExtractor() = default;

void SvmMetadataExtractor::setupBasicFeatures()
{
    m_featureFinder.addDetector(std::make_unique<CharFeatureDetector>());
    m_featureFinder.addDetector(std::make_unique<ListFeatureDetector>());
}

void SvmMetadataExtractor::setupWordListFeatures()
{
    auto detector = std::make_unique<WordListFeatureDetector>();
    for (const WordList &list : wordLists) {
        const QString name = QString::fromUtf16(list.name);
        const QString path = Locations::findReadOnlyDataFile(name);
        if (path.isEmpty()) {
            LOG_STANDARD << "Could not read word list" << name;
            detector->addWordList({}, list.feature);
            continue;
        }
        detector->addWordList(WordListReader::read(path), list.feature);
    }
    detector->addWordList({ u"a"_s, u"an"_s, u"the"_s }, FeatureEnum::WordList_Article);
    m_wordLists = detector.get();
    m_featureFinder.addDetector(std::move(detector));
}

void SvmMetadataExtractor::setupLineFeatures()
{
    m_lineDetectors.push_back(std::make_unique<PercentageLineFeatureDetector>());
    m_lineDetectors.push_back(std::make_unique<PositionLineFeatureDetector>());
    m_lineDetectors.push_back(std::make_unique<BasicLineFeatureDetector>());
}

SvmMetadataExtractor::AnnotatedLines SvmMetadataExtractor::tokenize(
    const QString &text, bool training, FormatStream *formats) const
{
    const Tokenizer tokenizer;
    QVector<Token> tokens = tokenizer.tokenize(text, formats);
    QVector<TaggedTokenRange> ranges;
    if (training)
        ranges = tokenizer.stripTagTokens(&tokens);

    AnnotatedLines annotated;
    annotated.lines = tokenizer.tokenLines(tokens);
    if (training)
        annotated.labels = taggedTokensToLineLabels(annotated.lines, ranges);
    annotated.tokenFeatures = m_featureFinder.findFeatures(tokens);
    readMonthsAsGivenNames(tokens, &annotated.tokenFeatures);
    for (const auto &detector : m_lineDetectors)
        detector->detect(annotated.lines, annotated.tokenFeatures, &annotated.lineFeatures);
    return annotated;
}

namespace {

// Whether a word reads as one syllable of a given name romanised from Korean or Chinese ("jae",
// "won", "hyun", "yeon", "wei", "keung"): such names hold a hyphen before a syllable in small
// letters ("Hyun-woo"), which a Western name broken by the typesetter does not ("Wolf-gang").
bool isEastAsianSyllable(const QString &word)
{
    static const QRegularExpression syllable(
        u"^(?:ch|sh|zh|kk|tt|pp|ss|jj|[bcdfghjklmnpqrstwxyz])?(?:[aeiou]|y[aeiou])[aeiou]{0,2}"
        u"(?:ng|n|m|k|l|p|t|h)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return syllable.match(word).hasMatch();
}

// Whether the lists know a name's word broken at a hyphen at the line's end as one name, its
// rest a particle the lists hold ("Cor-" then "mac Huang" is "Cormac", "Car-" then "los" is
// "Carlos"): the rest goes on the word. A particle after a family name's hyphen makes no name
// of the two ("Lopez-" then "de la Cruz").
bool listsKnowNameWhole(
    const WordListFeatureDetector *lists, const QString &broken, const QString &rest)
{
    if (!lists || !broken.endsWith(u'-'))
        return false;
    const int feature = lists->featureOf(broken.chopped(1) + rest);
    return feature == FeatureEnum::WordList_FirstName || feature == FeatureEnum::WordList_Surname;
}

// Whether the text prints the word as a token of its own, outside the run or inside it (the
// two halves of a broken word are tokens of their own, so neither is the whole).
bool printedWhole(const TokenLine &run, const QString &word)
{
    return std::any_of(run.tokens.cbegin(), run.tokens.cend(),
        [&word](const Token &token) { return token.text == word; });
}

} // namespace

// Whether a name's word broken at a hyphen at the line's end holds that hyphen. A page that
// prints the word whole elsewhere, in a running head, a correspondence note ("Hartmut") or
// the list itself for another author ("Tuuli" on the list's next line),
// shows a break the typesetter made. Otherwise the hyphen stays where the piece before it is a
// name of its own ("Jae-" then "won"), or the word lists know the whole with its hyphen. A break
// the typesetter made inside a name leaves a piece that names no one ("Dhomh-" then "naill"), or
// one that does but whose whole the lists know ("Wolf-" then "gang", "Gae-" then "tano"), but
// for two syllables of a Korean or Chinese given name ("Hyun-" then "woo"), whose rest the lists
// hold as a name of its own. Without the lists every hyphen stays, and so does one in capitals
// ("SEO-" then "YEON"), whose pieces the lists hold in their usual case only.
bool SvmMetadataExtractor::holdsNameHyphen(
    const QString &broken, const QString &rest, const TokenLine &run) const
{
    if (!m_wordLists || (broken == broken.toUpper() && rest == rest.toUpper()))
        return true;
    const QString piece = broken.chopped(1);
    const QString joined = piece + rest;
    const QString hyphenated = broken + rest;
    if (printedWhole(run, joined))
        return false;
    const auto isName = [this](const QString &word) {
        const int feature = m_wordLists->featureOf(word);
        return feature == FeatureEnum::WordList_FirstName
            || feature == FeatureEnum::WordList_Surname;
    };
    if (isName(joined) && !isName(hyphenated)
        && (!isName(rest) || !isEastAsianSyllable(piece) || !isEastAsianSyllable(rest)))
        return false;
    // A rest that is neither a name nor such a syllable ("Raven-" then "scroft") is no word
    // that a name's hyphen joins.
    if (!isName(hyphenated) && !isName(rest) && !isEastAsianSyllable(rest))
        return false;
    return isName(piece) || isName(hyphenated);
}

// "Jae-" at a line's end then "won" is "Jae-won": a given name may hold the hyphen. A piece
// before it that names no one shows a break the typesetter made. Inside a line, a blank after the
// hyphen ("Hall- gr\u00EDmur") shows a break at a line's end that the reading kept on one
// line: a hyphen of the name is never followed by a blank, so the word goes on without it.
// The rules that tell raised marks from names compare the words' sizes, which stay.
SvmMetadataExtractor::AnnotatedLines SvmMetadataExtractor::withBrokenNamesWhole(
    const TokenLine &run, const QList<TokenLine> &leftOut) const
{
    QVector<Token> tokens;
    tokens.reserve(run.count());
    for (int t = run.first; t <= run.last; ++t) {
        if (std::any_of(leftOut.cbegin(), leftOut.cend(),
                [t](const TokenLine &line) { return line.first <= t && t <= line.last; }))
            continue;
        Token token = run.tokens.at(t);
        const bool newLine = token.layout & Token::NewLine;
        // The word before a name's bracketed identifier is its family name, which a
        // typesetter's break leaves in lower case after the hyphen ("Hoek-" then "stra
        // [0000-...]", "Thad-" then "den [...]"), where a hyphen of the name opens a capital
        // ("Ndlovu-" then "Smit").
        const bool identifierFollows = newLine && t < run.last
            && run.tokens.at(t + 1).text == "["_L1 && !token.text.isEmpty()
            && token.text.front().isLower();
        const bool particleEndsWord = newLine && !tokens.isEmpty()
            && listsKnowNameWhole(m_wordLists, tokens.last().text, token.text);
        if (!tokens.isEmpty()
            && breaksNameAtHyphen(
                tokens.last().text, token, identifierFollows || particleEndsWord)) {
            Token &broken = tokens.last();
            if (!newLine || identifierFollows || !holdsNameHyphen(broken.text, token.text, run))
                broken.text.chop(1);
            broken.text += token.text;
            continue;
        }
        if (!tokens.isEmpty() && breaksCompoundAtLineEnd(tokens.last().text, token)) {
            tokens.last().text += token.text;
            continue;
        }
        if (breaksInitialsAtHyphen(tokens, int(tokens.size()) - 1, token)) {
            tokens.last().text += token.text;
            continue;
        }
        const bool attached = !tokens.isEmpty() && (token.layout & Token::Attached);
        token.layout = Token::SameLine | Token::SameParagraph | (attached ? Token::Attached : 0);
        tokens.append(token);
    }
    AnnotatedLines whole;
    if (tokens.isEmpty())
        return whole;
    tokens.last().layout |= Token::LineEnd;
    whole.lines.append(TokenLine(tokens, 0, int(tokens.size()) - 1));
    whole.tokenFeatures = m_featureFinder.findFeatures(tokens);
    readMonthsAsGivenNames(tokens, &whole.tokenFeatures);
    return whole;
}

const SvmMetadataExtractor::LoadedModels &SvmMetadataExtractor::models() const
{
    const QMutexLocker locker(&m_modelsMutex);
    if (m_models)
        return *m_models;
    auto models = std::make_unique<LoadedModels>();
    models->independent = std::make_unique<LineClassifier>(m_independentModel.modelFile,
        m_independentModel.rangeFile, LineClassifier::IndependentModel);
    if (!models->independent->isValid()) {
        LOG_STANDARD << "Could not load independent line model file"
                     << m_independentModel.modelFile;
    }
    models->context = std::make_unique<LineClassifier>(
        m_contextModel.modelFile, m_contextModel.rangeFile, LineClassifier::ContextModel);
    if (!models->context->isValid() && !m_contextModel.modelFile.isEmpty())
        LOG_STANDARD << "Could not load context line model file" << m_contextModel.modelFile;
    m_models = std::move(models);
    return *m_models;
}

QList<LineClassifier::LineType> SvmMetadataExtractor::classifyLines(
    const AnnotatedLines &annotated) const
{
    const LineClassifier &independent = *models().independent;
    if (!independent.isValid())
        return {};
    const LineClassifier &context = *models().context;

    // The lines' own features are the first part of both models' vectors: made once.
    const QVector<QVector<double>> vectors = independent.featureVectors(
        annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, nullptr);
    QList<LineClassifier::LineType> labels = independent.classifyVectors(vectors);
    if (context.isValid()) {
        LineContextFeatureMap contextFeatures;
        extractContextFeatures(&contextFeatures, annotated.lineFeatures, annotated.tokenFeatures,
            annotated.lines, labels);
        labels = context.classifyVectors(
            LineClassifier::withContextFeatures(vectors, contextFeatures));
    }
    return labels;
}

SvmMetadataExtractor::Result SvmMetadataExtractor::extract(
    const QString &text, FormatStream *formats) const
{
    const AnnotatedLines annotated = tokenize(text, false, formats);
    return resultFromLabels(annotated, classifyLines(annotated));
}

SvmMetadataExtractor::Result SvmMetadataExtractor::resultFromLabels(
    const AnnotatedLines &annotated, const QList<LineClassifier::LineType> &labels) const
{
    Result result;
    const AuthorLineParser parser;
    const int lineCount = int(std::min(labels.size(), annotated.lines.size()));
    const auto fontSize = [&annotated](int line) {
        return annotated.lineFeatures.value(line, FeatureEnum::Line_RelativeFontSize);
    };
    QList<LineClassifier::LineType> lineLabels = labels.mid(0, lineCount);
    // A title's translation right below it, set smaller (a bilingual journal's "Un enfoque
    // estad\u00EDstico para ..." under the English title), that the classifiers took for names
    // though it names no one: its lines, in its size, are neither names nor the title's, and a
    // line of names right below them is the authors'. The title above it is the line labelled
    // so or, where the classifiers left the title or its last line out, the page's largest:
    // where they took a line of the translation for the title and none of the largest, the
    // largest is the title.
    constexpr int mostTranslationLines = 3;
    const auto [largestFirst, largestLast]
        = largestLines(annotated, lineCount, QList<bool>(lineCount, false));
    for (int i = 1; i + 1 < lineCount; ++i) {
        const TokenLine &line = annotated.lines.at(i);
        const bool belowTitle = lineLabels.at(i - 1) == LineClassifier::TitleLine
            || (i - 1 >= largestFirst && i - 1 <= largestLast);
        if (!belowTitle || lineLabels.at(i) != LineClassifier::AuthorLine || line.count() == 0
            || fontSize(i) > fontSize(i - 1) - sameSize
            || holdsOnlyNameWords(line, annotated.tokenFeatures)
            || !parser.parse(line, annotated.tokenFeatures).isEmpty())
            continue;
        int end = i + 1;
        while (end < lineCount && end <= i + mostTranslationLines
            && annotated.lines.at(end).count() > 0
            && std::abs(fontSize(end) - fontSize(i)) < sameSize
            && !readsAsNames(annotated.lines.at(end), annotated.tokenFeatures))
            ++end;
        const auto labelledTitle = [&lineLabels](int first, int last) {
            for (int k = first; k <= last; ++k) {
                if (lineLabels.at(k) == LineClassifier::TitleLine)
                    return true;
            }
            return false;
        };
        if (lineLabels.at(i - 1) != LineClassifier::TitleLine && labelledTitle(i, end - 1)
            && !labelledTitle(largestFirst, largestLast)) {
            for (int k = largestFirst; k <= largestLast; ++k)
                lineLabels[k] = LineClassifier::TitleLine;
        }
        for (int k = i; k < end; ++k)
            lineLabels[k] = LineClassifier::OtherLine;
        if (end < lineCount && lineLabels.at(end) == LineClassifier::OtherLine
            && readsAsNames(annotated.lines.at(end), annotated.tokenFeatures))
            lineLabels[end] = LineClassifier::AuthorLine;
        i = end;
    }
    // So is a translation that the classifiers took for the title, leaving the page's largest
    // lines right above it out ("How resilient is deconvolution of sensor networks?" over "Um
    // estudo sobre solos tropicais e modelos t\u00E9rmicos"): lines labelled title, set smaller,
    // few of their words the dictionary's where most of the largest lines' are. The largest
    // lines are the title.
    if (largestFirst >= 0 && largestLast + 1 < lineCount
        && lineLabels.at(largestLast + 1) == LineClassifier::TitleLine) {
        bool labelled = false;
        int titleWords = 0;
        int titleDictionaryWords = 0;
        for (int k = largestFirst; k <= largestLast; ++k) {
            labelled = labelled || lineLabels.at(k) == LineClassifier::TitleLine;
            const auto [words, dictionaryWords]
                = wordsOfTheDictionary(annotated.lines.at(k), annotated.tokenFeatures);
            titleWords += words;
            titleDictionaryWords += dictionaryWords;
        }
        int words = 0;
        int dictionaryWords = 0;
        int end = largestLast + 1;
        while (end < lineCount && end <= largestLast + mostTranslationLines
            && lineLabels.at(end) == LineClassifier::TitleLine
            && fontSize(end) < fontSize(largestLast) - sameSize) {
            const auto [lineWords, lineDictionaryWords]
                = wordsOfTheDictionary(annotated.lines.at(end), annotated.tokenFeatures);
            words += lineWords;
            dictionaryWords += lineDictionaryWords;
            ++end;
        }
        constexpr int fewestWords = 3;
        if (!labelled && words >= fewestWords && 2 * dictionaryWords < words
            && titleWords >= fewestWords && 4 * titleDictionaryWords >= 3 * titleWords) {
            for (int k = largestFirst; k <= largestLast; ++k)
                lineLabels[k] = LineClassifier::TitleLine;
            for (int k = largestLast + 1; k < end; ++k)
                lineLabels[k] = LineClassifier::OtherLine;
        }
    }
    // The end of a line set below the title in a size other than the title's, which the
    // classifiers took for the title's ("templados" below "Efectos del uso ... en bosques"),
    // opens in lower case: it goes on from the line above it, not from the title. A title that
    // ends in its colon goes on in its subtitle, whatever its size; a label of the article's
    // kind above the title ("IDCC19 | Data Paper") is no title. With no line labelled title
    // above it, such an end of a line set right below a larger one (a translation below a title
    // the classifiers left out) starts no title: the larger line is the title.
    for (int i = 1; i < lineCount; ++i) {
        const TokenLine &line = annotated.lines.at(i);
        if (lineLabels.at(i) != LineClassifier::TitleLine
            || lineLabels.at(i - 1) == LineClassifier::TitleLine || line.count() == 0
            || !line.at(0).text.front().isLower() || annotated.lines.at(i - 1).count() == 0
            || std::abs(fontSize(i) - fontSize(i - 1)) >= sameSize)
            continue;
        int title = i - 2;
        while (title >= 0 && lineLabels.at(title) != LineClassifier::TitleLine)
            --title;
        const TokenLine *titleLine = title >= 0 ? &annotated.lines.at(title) : nullptr;
        const TokenLine &above = annotated.lines.at(i - 1);
        const QString &aboveEnd = above.at(above.count() - 1).text;
        if (!titleLine) {
            if (aboveEnd == "."_L1 || aboveEnd == "?"_L1 || aboveEnd == "!"_L1)
                continue;
            int larger = i - 1;
            while (larger >= 0 && !holdsNoWord(annotated.lines.at(larger))
                && std::abs(fontSize(larger) - fontSize(i)) < sameSize)
                --larger;
            if (larger >= 0 && i - larger <= 3 && fontSize(larger) > fontSize(i) + sameSize
                && !holdsNoWord(annotated.lines.at(larger))
                && !readsAsNames(annotated.lines.at(larger), annotated.tokenFeatures)) {
                lineLabels[i] = LineClassifier::OtherLine;
                lineLabels[larger] = LineClassifier::TitleLine;
            }
            continue;
        }
        if (titleLine->count() > 0 && !isArticleTypeLabel(*titleLine)
            && std::abs(fontSize(title) - fontSize(i)) >= sameSize
            && !titleLine->at(titleLine->count() - 1).text.endsWith(u':'))
            lineLabels[i] = LineClassifier::OtherLine;
    }
    // A line in the names' size right below the first name under the title, which the
    // classifiers took for the title's (a block's institution, "Institute of Applied
    // Mechanics" below "Astrid Stepanek" below the title), is no title: the title ends above
    // the name, set larger.
    for (int i = 2; i < lineCount; ++i) {
        const int title = i - 2;
        if (lineLabels.at(i) == LineClassifier::TitleLine
            && lineLabels.at(i - 1) == LineClassifier::AuthorLine
            && lineLabels.at(title) == LineClassifier::TitleLine
            && std::abs(fontSize(i) - fontSize(i - 1)) < nearlySameSize
            && fontSize(i) < fontSize(title) - nearlySameSize)
            lineLabels[i] = LineClassifier::OtherLine;
    }
    // Lines that name a thesis' advisors, or label them: no authors, whatever the classifiers say.
    QList<bool> teaches(lineCount, false);
    // A thesis' title page labels its advisors ("Advisor", "Co-Advisor" side by side, then
    // "Prof. Jane Doe" and "Dr. John Smith" below them): the labels and the titled names right
    // below them name teachers, no authors. A title alone on its line ("Prof." over "Mar\u00EDa
    // del Pilar S\u00E1nchez-" over "Vizca\u00EDno", the columns read one after the other) has
    // its name wrapped on the lines below it.
    static const QRegularExpression titleAlone(u"^(?:Prof\\.|Professor|Dr\\.)$"_s);
    for (int i = 0; i < lineCount; ++i) {
        if (!AuthorLineParser::labelsAdvisors(annotated.lines.at(i)))
            continue;
        teaches[i] = true;
        lineLabels[i] = LineClassifier::OtherLine;
        const auto holdsDigit = [](const TokenLine &line) {
            for (int t = 0; t < line.count(); ++t) {
                if (std::any_of(line.at(t).text.cbegin(), line.at(t).text.cend(),
                        [](QChar c) { return c.isDigit(); }))
                    return true;
            }
            return false;
        };
        constexpr int mostWrappedLines = 3;
        int wrapped = mostWrappedLines;
        for (int j = i + 1; j < lineCount; ++j) {
            const TokenLine &line = annotated.lines.at(j);
            if (AuthorLineParser::labelsAdvisors(line)
                || AuthorLineParser::opensWithAcademicTitle(line))
                wrapped = mostWrappedLines;
            else if (line.count() > 0 && titleAlone.match(tokenLineText(line)).hasMatch())
                wrapped = 0;
            else if (wrapped < mostWrappedLines && line.count() > 0
                && line.at(0).text.front().isUpper() && !holdsDigit(line)
                && holdsOnlyNameWords(line, annotated.tokenFeatures))
                ++wrapped;
            else
                break;
            teaches[j] = true;
            lineLabels[j] = LineClassifier::OtherLine;
        }
    }
    // A role's label before its names on the same line ("Examiners: Professor Jane Doe (...),
    // Prof. Thorsten"): a name cut at the line's end, its title alone or with one word after
    // it, or a particle last, goes on at the next line ("von Oettingen"), which names no author
    // either.
    static const QSet<QString> nameTitles { u"Prof"_s, u"Professor"_s, u"Dr"_s, u"Mr"_s, u"Mrs"_s,
        u"Ms"_s };
    const auto endsInCutName = [](const TokenLine &line) {
        const QString &last = line.at(line.count() - 1).text;
        if (AuthorLineParser::isInnerParticle(last))
            return true;
        int words = 0;
        for (int t = line.count() - 1; t >= 0; --t) {
            const QString &text = line.at(t).text;
            if (nameTitles.contains(text))
                return words <= 1;
            if (text == "."_L1)
                continue;
            if (!text.front().isLetter() || text == "and"_L1)
                return false;
            ++words;
        }
        return false;
    };
    for (int i = 0; i + 1 < lineCount; ++i) {
        const TokenLine &line = annotated.lines.at(i);
        if (line.count() == 0 || !AuthorLineParser::opensWithRoleLabel(line)
            || !endsInCutName(line))
            continue;
        const TokenLine &next = annotated.lines.at(i + 1);
        constexpr int mostRestWords = 4;
        if (next.count() == 0 || next.count() > mostRestWords
            || !holdsOnlyNameWords(next, annotated.tokenFeatures))
            continue;
        teaches[i] = teaches[i + 1] = true;
        lineLabels[i] = lineLabels[i + 1] = LineClassifier::OtherLine;
    }
    // A report's cover labels its sponsor ("Prepared for", then the sponsor's name, as a thesis'
    // advisors are labelled): the label and the sponsor's line below it name no authors.
    for (int i = 0; i < lineCount; ++i) {
        if (!AuthorLineParser::labelsSponsor(annotated.lines.at(i)))
            continue;
        for (int j = i; j < std::min(i + 2, lineCount); ++j) {
            teaches[j] = true;
            lineLabels[j] = LineClassifier::OtherLine;
        }
    }
    // The authors' contributions below their heading give each name with its roles ("Jane
    // Doe: Writing - Review & Editing, Funding acquisition. John Roe: ..."): the byline's names
    // again, whose roles read as no names. The statement's lines, set smaller than the heading,
    // go on to the next heading.
    for (int i = 0; i < lineCount; ++i) {
        if (!headsContributions(annotated.lines.at(i)))
            continue;
        const auto endsStatement = [&](int line) {
            return isNamedSectionHeading(annotated.lines.at(line))
                || isBackMatterHeading(annotated.lines.at(line))
                || fontSize(line) > fontSize(i) - sameSize;
        };
        const auto noNames = [&](int line) {
            teaches[line] = true;
            lineLabels[line] = LineClassifier::OtherLine;
        };
        int k = i;
        noNames(k);
        // The heading's last word on a line of its own.
        if (k + 1 < lineCount && annotated.lines.at(k + 1).count() == 1
            && std::abs(fontSize(k + 1) - fontSize(i)) < sameSize)
            noNames(++k);
        for (++k; k < lineCount && !endsStatement(k); ++k)
            noNames(k);
        i = k - 1;
    }
    // A report's title page labels its sign-offs ("Reviewed by:", "Approved by:" one over the
    // other, read a column at a time), then gives the names below them, one for each label,
    // maybe after the rest of a table's column ("Technical Editor, Lund University"): those
    // who checked the report, no authors.
    for (int i = 0; i < lineCount;) {
        int j = i;
        while (j < lineCount && AuthorLineParser::labelsSignOff(annotated.lines.at(j)))
            ++j;
        if (j == i) {
            ++i;
            continue;
        }
        for (int k = i; k < j; ++k) {
            teaches[k] = true;
            lineLabels[k] = LineClassifier::OtherLine;
        }
        // The authors' column ends right above the labels: its last line, below a line of
        // names, is one too, which the classifiers may leave out.
        if (i >= 2 && lineLabels.at(i - 2) == LineClassifier::AuthorLine
            && lineLabels.at(i - 1) != LineClassifier::AuthorLine
            && readsAsNames(annotated.lines.at(i - 1), annotated.tokenFeatures))
            lineLabels[i - 1] = LineClassifier::AuthorLine;
        // No table's column runs longer than the longest list of names.
        constexpr int mostSkipped = 20;
        int signed_ = 0;
        int k = j;
        for (; k < std::min(lineCount, j + (j - i) + mostSkipped) && signed_ < j - i; ++k) {
            if (parser.parse(annotated.lines.at(k), annotated.tokenFeatures).isEmpty())
                continue;
            ++signed_;
            teaches[k] = true;
            lineLabels[k] = LineClassifier::OtherLine;
        }
        i = k;
    }
    // A thesis gives its student's name right above the student's number ("ID number
    // 1770305"), which the classifiers may leave out.
    for (int i = 0; i + 1 < lineCount; ++i) {
        if (!teaches.at(i) && AuthorLineParser::givesStudentNumber(annotated.lines.at(i + 1))
            && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures)
            && !parser.parse(annotated.lines.at(i), annotated.tokenFeatures).isEmpty())
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // Names with the numbers of their affiliations over the numbered list of them ("Jane Doe 1 ,
    // Wei Zhang 23 , ..." over "1 Aarhus Universitet, Aarhus, Denmark, 2 ..."), in one line or
    // more, are the authors where the classifiers found none above the list. The corresponding
    // author's star may stand between the name and its numbers ("Eero G. Singh *,23").
    {
        const auto marked = [](const TokenLine &line) {
            for (int t = 1; t < line.count(); ++t) {
                const QString &text = line.at(t).text;
                if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
                    continue;
                int before = t - 1;
                while (before > 0 && line.at(before).text.contains(u'*')
                    && std::all_of(line.at(before).text.cbegin(), line.at(before).text.cend(),
                        [](QChar c) { return c == u'*' || c == u','; }))
                    --before;
                if (line.at(before).text.front().isLetter())
                    return true;
            }
            return false;
        };
        const auto opensNumberedAffiliation = [&annotated](const TokenLine &line) {
            if (line.count() < 3 || line.at(0).text != "1"_L1 || !line.at(1).text.front().isUpper())
                return false;
            for (int t = line.first; t <= line.last; ++t) {
                if (AuthorLineParser::namesInstitution(line.tokens, t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        const auto names = [&](int i) {
            return readsAsNames(annotated.lines.at(i), annotated.tokenFeatures)
                && marked(annotated.lines.at(i));
        };
        for (int i = 0; i + 1 < lineCount; ++i) {
            if (lineLabels.at(i) == LineClassifier::AuthorLine)
                break;
            if (lineLabels.at(i) != LineClassifier::OtherLine || teaches.at(i) || !names(i))
                continue;
            int below = i + 1;
            while (below + 1 < lineCount && names(below)
                   && !opensNumberedAffiliation(annotated.lines.at(below)))
                ++below;
            // The list's last line may hold no more than a name's last word and its mark.
            const TokenLine &last = annotated.lines.at(below);
            if (below + 1 < lineCount && !opensNumberedAffiliation(last) && marked(last)
                && holdsOnlyNameWords(last, annotated.tokenFeatures))
                ++below;
            if (!opensNumberedAffiliation(annotated.lines.at(below)))
                continue;
            if (std::any_of(lineLabels.cbegin() + i, lineLabels.cbegin() + below,
                    [](LineClassifier::LineType label) { return label == LineClassifier::AuthorLine; }))
                break;
            for (int k = i; k < below; ++k)
                lineLabels[k] = LineClassifier::AuthorLine;
            break;
        }
    }
    // An author's e-mail address alone on its line below the name, as small capitals break it
    // ("O. MULLER@ LAKESIDE. AC. UK"), names no one; the line above it that reads as a name
    // which the address's own part spells ("Ottokar M\u00FCller", "o.muller") is the author's.
    // Blocks stacked one a line may set the address, after its label ("e-mail:"), below the
    // name's institution and place: the nearest line above that reads as that name is it.
    {
        static const QRegularExpression address(
            u"^(?:(?i:e-?mail):?)?([\\w.+-]+)@[\\w-]+(?:\\.[\\w-]+)+$"_s);
        const auto folded = [](const QString &text) {
            QString letters;
            for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
                if (c.isLetter())
                    letters += c.toLower();
            }
            return letters;
        };
        for (int i = 0; i < lineCount; ++i) {
            const TokenLine &line = annotated.lines.at(i);
            QString text;
            for (int t = 0; t < line.count(); ++t)
                text += line.at(t).text;
            if (!text.contains(u'@'))
                continue;
            const QRegularExpressionMatch match = address.match(text);
            if (!match.hasMatch())
                continue;
            if (lineLabels.at(i) == LineClassifier::AuthorLine)
                lineLabels[i] = LineClassifier::OtherLine;
            if (i == 0 || lineLabels.at(i - 1) == LineClassifier::AuthorLine)
                continue;
            const bool labelled = match.capturedStart(1) > 0;
            // The address's longest run of letters ("muller", or "emaityt" for
            // "\u017Demaityt\u0117") stands in the name's last word.
            static const QRegularExpression nonWord(u"[^\\w]+"_s);
            QString run;
            for (const QString &part : match.captured(1).split(nonWord))
                run = folded(part).size() > run.size() ? folded(part) : run;
            constexpr int shortestRun = 4;
            constexpr int shortestFamily = 2;
            if (run.size() < shortestFamily)
                continue;
            // A labelled address may stand below the name's institution, department and place.
            constexpr int mostBlockLines = 4;
            const int highest = labelled ? std::max(0, i - mostBlockLines) : i - 1;
            for (int j = i - 1; j >= highest; --j) {
                const QStringList names
                    = parser.parse(annotated.lines.at(j), annotated.tokenFeatures);
                if (names.isEmpty()) {
                    if (!labelled)
                        break;
                    continue;
                }
                const auto spells = [&](const QString &name) {
                    const QString lastWord = name.section(u' ', -1);
                    const QString family = folded(lastWord);
                    // Many addresses leave out the letters with accents ("Wr\u00F3blewska" as
                    // "wrblewska"); a short family name must be the whole run ("v.liu" for
                    // "V. Liu").
                    QString plain;
                    for (const QChar c : lastWord) {
                        if (c.isLetter() && c.unicode() < 0x80)
                            plain += c.toLower();
                    }
                    return run.size() >= shortestRun
                        ? family.contains(run) || run.contains(family) || plain.contains(run)
                            || (plain.size() >= shortestRun && run.contains(plain))
                        : run == family;
                };
                const bool spelled = std::any_of(names.cbegin(), names.cend(), spells);
                // Several names above are another block's, whose address it is, unless it is
                // labelled and spells one of them: two names of one block over one address
                // ("Sulev Becker and Kadri Beauch\u00EAne", "e-mail: s.becker@...").
                if (names.size() > 1 && (!labelled || !spelled))
                    break;
                // Below its address, the name is one of blocks whose other names the
                // classifiers labelled in its size: an address list at the end of a paper
                // repeats names already read.
                bool amongNames = !labelled;
                for (int k = 0; k < lineCount && !amongNames; ++k) {
                    amongNames = k != j && lineLabels.at(k) == LineClassifier::AuthorLine
                        && std::abs(fontSize(k) - fontSize(j)) < nearlySameSize;
                }
                if (spelled && amongNames) {
                    // The lines between them are the name's address, no names of their own.
                    lineLabels[j] = LineClassifier::AuthorLine;
                    for (int k = j + 1; k < i; ++k)
                        lineLabels[k] = LineClassifier::OtherLine;
                }
                if (spelled || lineLabels.at(j) == LineClassifier::AuthorLine || !labelled)
                    break;
            }
        }
    }
    // A lone "BY" below the title, in a face of its own, opens the names: the line after it
    // that reads as names is the first author's. So does the French "par" (smfart), set in the
    // title's capitals and size; neither word alone on its line is the title's.
    for (int i = 0; i + 1 < lineCount; ++i) {
        if (!isLoneByline(annotated.lines.at(i)))
            continue;
        if (lineLabels.at(i) == LineClassifier::TitleLine)
            lineLabels[i] = LineClassifier::OtherLine;
        // A title page sets the title right above it, the page's first lines: where the
        // classifiers labelled none of them, they are the title's.
        constexpr int mostTitleLines = 3;
        if (i > 0 && i <= mostTitleLines
            && std::none_of(lineLabels.cbegin(), lineLabels.cbegin() + i,
                [](LineClassifier::LineType label) { return label != LineClassifier::OtherLine; })
            && std::none_of(annotated.lines.cbegin(), annotated.lines.cbegin() + i,
                [](const TokenLine &line) { return line.count() == 0 || holdsNoWord(line); })) {
            for (int k = 0; k < i; ++k)
                lineLabels[k] = LineClassifier::TitleLine;
        }
        // The title's last line right above it, in the title's size, that the classifiers left
        // out ("HOW EQUIVARIANT IS LEARNING OF MICROBIAL" then "COMMUNITIES?") is the title's.
        if (i >= 2 && lineLabels.at(i - 1) == LineClassifier::OtherLine
            && lineLabels.at(i - 2) == LineClassifier::TitleLine
            && std::abs(fontSize(i - 1) - fontSize(i - 2)) < sameSize
            && annotated.lines.at(i - 1).count() > 0 && !holdsNoWord(annotated.lines.at(i - 1))
            && !readsAsNames(annotated.lines.at(i - 1), annotated.tokenFeatures))
            lineLabels[i - 1] = LineClassifier::TitleLine;
        // So is the line above the title's last one, in its size, that ends in a word its
        // phrase goes on from ("HOW SPARSE IS SAMPLING OF THIN FILMS? IN" over "TIO2").
        static const QSet<QString> goesOnFrom { u"in"_s, u"of"_s, u"the"_s, u"for"_s, u"on"_s,
            u"to"_s, u"from"_s, u"with"_s, u"at"_s, u"and"_s };
        if (i >= 2 && lineLabels.at(i - 2) == LineClassifier::OtherLine
            && lineLabels.at(i - 1) == LineClassifier::TitleLine
            && std::abs(fontSize(i - 2) - fontSize(i - 1)) < sameSize
            && annotated.lines.at(i - 2).count() > 1
            && goesOnFrom.contains(
                annotated.lines.at(i - 2).at(annotated.lines.at(i - 2).count() - 1).text.toLower()))
            lineLabels[i - 2] = LineClassifier::TitleLine;
        if (lineLabels.at(i + 1) != LineClassifier::OtherLine
            && lineLabels.at(i + 1) != LineClassifier::TitleLine)
            continue;
        const TokenLine &next = annotated.lines.at(i + 1);
        // A title page in capitals sets the name below its "BY" in them too ("JANE DOE").
        const bool inCapitals = annotated.lines.at(i).at(0).text == "BY"_L1 && next.count() <= 8
            && tokenLineText(next).isUpper() && !holdsTitleWordInCapitals(next);
        if ((inCapitals || readsAsNames(next, annotated.tokenFeatures))
            && !parser.parse(next, annotated.tokenFeatures).isEmpty())
            lineLabels[i + 1] = LineClassifier::AuthorLine;
    }
    // A line of names after "by" right below the title, that the classifiers left out, is the
    // authors'; the lines above it in a larger size that they took for names are the title's
    // ("Urban Traffic Networks" over "by Jane Doe").
    for (int i = 1; i < lineCount; ++i) {
        if (lineLabels.at(i) != LineClassifier::OtherLine
            || !opensWithByAndNames(annotated.lines.at(i), annotated.tokenFeatures)
            || holdsNoWord(annotated.lines.at(i - 1))
            || (lineLabels.at(i - 1) == LineClassifier::OtherLine
                && fontSize(i - 1) <= fontSize(i) + sameSize))
            continue;
        lineLabels[i] = LineClassifier::AuthorLine;
        for (int k = i - 1; k >= 0 && lineLabels.at(k) == LineClassifier::AuthorLine
             && annotated.lines.at(k).count() > 0 && fontSize(k) > fontSize(i) + sameSize;
             --k)
            lineLabels[k] = LineClassifier::TitleLine;
    }
    // The first line of a list of names that breaks its last name into the author lines below
    // it ("..., Maarten" over "Gunnlaugsson 1,2, ..."), set in their size, is one of them. So
    // is a name's start that ends in its particles over the family name that opens the author
    // line below ("Bartholom\u00E4us van \u2019t" over "Riet 1"): no name ends in them.
    const auto endsInParticles = [&](const TokenLine &line, const TokenLine &next) {
        const int last = line.count() - 1;
        if (last < 1 || !isNameWordText(line.at(0).text) || !isNameWordText(next.at(0).text)
            || !line.at(last).text.front().isLower()
            || !(annotated.tokenFeatures.hasFeature(line.last, FeatureEnum::WordList_VanName)
                || AuthorLineParser::isInnerParticle(line.at(last).text)))
            return false;
        for (int t = 1; t < last; ++t) {
            const QString &text = line.at(t).text;
            if (!isNameWordText(text) && !isApostropheText(text)
                && !AuthorLineParser::isInnerParticle(text)
                && !annotated.tokenFeatures.hasFeature(
                    line.first + t, FeatureEnum::WordList_VanName))
                return false;
        }
        return true;
    };
    // The paragraph below the acknowledgements' heading on its own line, or run in with it, in
    // one size, up to the next heading ("This work was supported by the ..." set in the text's
    // size), names no author: the classifiers may label its funder's line names ("... Superior
    // \u2013 Brasil (CAPES),"), and the line it runs on to ("Finance Code 001.") would be read
    // as a name.
    QList<bool> acknowledgement(lineCount, false);
    for (int i = 0; i + 1 < lineCount; ++i) {
        const TokenLine &heading = annotated.lines.at(i);
        if (!isBackMatterHeading(heading)
            || !tokenLineText(heading).contains("acknowledg"_L1, Qt::CaseInsensitive))
            continue;
        const bool alone = std::none_of(heading.tokens.cbegin() + heading.first,
            heading.tokens.cbegin() + heading.last + 1,
            [](const Token &token) { return token.text.front().isLower(); });
        // A heading run in with the paragraph ("* Acknowledgements We thank Prof. Aoife" over
        // "N\u00ED Bhriain and ...") opens it on its own line.
        const int first = alone ? i + 1 : i;
        for (int k = first; k < lineCount && annotated.lines.at(k).count() > 0
             && std::abs(fontSize(k) - fontSize(first)) < sameSize
             && (k == i || !isSectionHeading(annotated.lines.at(k)));
             ++k) {
            acknowledgement[k] = true;
            if (lineLabels.at(k) == LineClassifier::AuthorLine)
                lineLabels[k] = LineClassifier::OtherLine;
        }
    }
    // Whether a name broken at the end of line i goes on at the start of the next line, also
    // inside a word that the break hyphenated ("..., Javier W\u00F3jcikiewicz 1 och Xiaom-" over
    // "ing J\u00E4rvinen-Lahti 2").
    const auto nameRunsOn = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        const TokenLine &next = annotated.lines.at(i + 1);
        // The line's mean size falls with the raised marks after a name ("H. Tesfaye 1,3"):
        // the names' own size tells as well.
        const auto sameSizes = [&] {
            return std::abs(fontSize(i) - fontSize(i + 1)) < nearlySameSize
                || std::abs(wordSize(line) - wordSize(next)) < nearlySameSize;
        };
        if (line.count() == 0 || next.count() == 0)
            return false;
        // The rest of the hyphenated word reads as no name's word of its own: the two lines
        // read as names once the word is whole.
        if (sameSizes() && line.count() >= 2
            && breaksNameAtHyphen(line.at(line.count() - 1).text, next.at(0))) {
            const AnnotatedLines whole
                = withBrokenNamesWhole(TokenLine(line.tokens, line.first, next.last), {});
            return !whole.lines.isEmpty() && readsAsNames(whole.lines.first(), whole.tokenFeatures);
        }
        return ((sameSizes() && breaksInsideName(line, next, annotated.tokenFeatures))
                   || (std::abs(wordSize(line) - wordSize(next)) < nearlySameSize
                       && endsInParticles(line, next)))
            && readsAsNames(TokenLine(line.tokens, line.first, next.last), annotated.tokenFeatures);
    };
    for (int i = lineCount - 2; i >= 0; --i) {
        if (lineLabels.at(i) != LineClassifier::AuthorLine
            && lineLabels.at(i + 1) == LineClassifier::AuthorLine && nameRunsOn(i))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // So does the rest of a list's last name broken at the line's end ("..., Youssef D." then
    // "Ben Ammar, MD, MSc", "..., J\u00FCrgen van der" then "Berg, MD"): the line below holds
    // it, whatever the classifiers say of it.
    for (int i = 0; i + 1 < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::AuthorLine
            && lineLabels.at(i + 1) != LineClassifier::AuthorLine
            && lineLabels.at(i + 1) != LineClassifier::TitleLine && nameRunsOn(i))
            lineLabels[i + 1] = LineClassifier::AuthorLine;
    }
    // A suggested citation of the paper in its margin names the authors as a reference list
    // does ("Doe J, Smith A,"): no author line, up to the year that follows the names.
    QList<bool> citation(lineCount, false);
    for (int i = 0; i < lineCount; ++i) {
        // Nor does the article's kind ("Article", "Research Article") below the journal's name,
        // which reads as a name's rest after a one-word journal ("Macromolecules").
        if (namesEditors(annotated.lines.at(i)) || isArticleTypeLabel(annotated.lines.at(i)))
            citation[i] = true;
        // Nor does a chapter's note of its book, which names the book's editors.
        for (int k = i, end = editedVolumeNoteEnd(annotated.lines, i); k <= end; ++k)
            citation[k] = true;
        if (!opensCitation(annotated.lines.at(i)))
            continue;
        int j = i;
        for (; j < lineCount && std::abs(fontSize(j) - fontSize(i)) < sameSize; ++j) {
            citation[j] = true;
            if (holdsYear(annotated.lines.at(j)))
                break;
        }
        // The year in a narrow margin comes before the cited title and journal ("Otieno A
        // (2021) A Hierarchical", "Forecasting Approach to", "Plumes. American Journal of
        // Primatology", "72(11): 2180-2181."): up to the line of its pages, in its size.
        constexpr int citedLines = 6;
        // Its pages may stand alone on the line after the volume's ("36(6):" then "868-870").
        static const QRegularExpression pagesAlone(u"^\\w+[\\x{2013}\\x{2014}-]\\w+\\.?$"_s);
        const auto endsVolumeLine = [&annotated](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            return tokens.count() > 0 && tokens.at(tokens.count() - 1).text.endsWith(u':');
        };
        // A margin that the reading interleaves with the text's lines ("Citation: Doe J (1996)",
        // then a line of the abstract, then "Towards Clustering of Heat", then one of the
        // abstract, ...) sets a line of another size between two of the citation's: it is passed
        // over, no line of the citation.
        const auto citationSize = [&](int line) {
            return std::abs(fontSize(line) - fontSize(i)) < sameSize;
        };
        int cited = 0;
        int previous = -1;
        for (int k = j + 1; k < lineCount && cited < citedLines; ++k) {
            if (!citationSize(k)) {
                if (citationSize(k - 1) && k + 1 < lineCount && citationSize(k + 1))
                    continue;
                break;
            }
            ++cited;
            const bool ends = endsCitation(annotated.lines.at(k))
                || (previous >= 0 && endsVolumeLine(previous)
                    && pagesAlone.match(tokenLineText(annotated.lines.at(k))).hasMatch());
            previous = k;
            if (!ends)
                continue;
            for (int m = j + 1; m <= k; ++m) {
                if (citationSize(m))
                    citation[m] = true;
            }
            break;
        }
    }
    // A review's entry of the book it reviews ("Coastal Erosion and the Tidal Energy,
    // 1746\u20131930. Edited by Jane Doe. Chicago:" over "University of Chicago Press, 2005.
    // Pp. xii + 266. $42.00" over "(cloth)."): its title's words and its authors' and editors'
    // names are no names of the review's authors. The entry ends at its count of pages, its
    // price's binding or its ISBN, and opens after the line above it that is set otherwise or
    // ends an entry of its own.
    {
        // Its count of pages may break after "Pp." or after the front matter's numerals ("Pp.
        // viii +" then "415. $46.00 (cloth).").
        static const QRegularExpression entryEnd(
            u"\\bPp\\.(?:\\s|$)|\\bISBN\\b"
            u"|^\\(?(?:cloth|paper|paperback|hardback|hardcover)\\)\\.?$"
            u"|[$\\x{00A3}\\x{20AC}]\\d+(?:\\.\\d\\d)?\\s?"
            u"\\((?:cloth|paper|paperback|hardback|hardcover)\\)"_s);
        // Every match holds one of these words.
        const auto endsEntry = [&](int line) {
            const QString text = tokenLineText(annotated.lines.at(line));
            const bool worded
                = holdsAnyOf(text, { "Pp."_L1, "ISBN"_L1, "cloth"_L1, "paper"_L1, "hard"_L1 });
            return worded && entryEnd.match(text).hasMatch();
        };
        constexpr int mostEntryLines = 4;
        int lastEntry = -1;
        for (int i = 0; i < lineCount; ++i) {
            if (!endsEntry(i))
                continue;
            citation[i] = true;
            lastEntry = i;
            for (int k = i - 1; k >= 0 && k >= i - mostEntryLines + 1
                 && std::abs(fontSize(k) - fontSize(i)) < sameSize && !endsEntry(k);
                 --k)
                citation[k] = true;
        }
        // The review is signed below its text: a line of names, in capitals or not, right over
        // an institution's line, which the classifiers may leave out, is its authors'.
        for (int i = lastEntry + 1; lastEntry >= 0 && i + 1 < lineCount; ++i) {
            const TokenLine &below = annotated.lines.at(i + 1);
            if (lineLabels.at(i) != LineClassifier::AuthorLine && !teaches.at(i)
                && namesInstitutionFrom(below, below.first, annotated.tokenFeatures)
                && holdsOnlyNameWords(annotated.lines.at(i), annotated.tokenFeatures)
                && !parser.parse(annotated.lines.at(i), annotated.tokenFeatures).isEmpty())
                lineLabels[i] = LineClassifier::AuthorLine;
        }
    }
    // A class's notice ("Draft version June 24, 2021") names no one, and neither does a line
    // that a draft's "Submitted to ..." spells in its words: the journal's name in the head.
    {
        const auto letters = [](const TokenLine &line, int from) {
            QString key;
            for (int t = from; t < line.count(); ++t) {
                for (const QChar c : line.at(t).text) {
                    if (c.isLetter())
                        key.append(c.toCaseFolded());
                }
            }
            return key;
        };
        QStringList submittedTo;
        for (int i = 0; i < lineCount; ++i) {
            const TokenLine &line = annotated.lines.at(i);
            if (isClassNotice(line))
                citation[i] = true;
            for (int t = 0; t + 2 < line.count() && t < 2; ++t) {
                if (line.at(t).text.compare("submitted"_L1, Qt::CaseInsensitive) == 0
                    && line.at(t + 1).text == "to"_L1)
                    submittedTo.append(letters(line, t + 2));
            }
        }
        constexpr int shortestJournal = 6;
        for (int i = 0; i < lineCount && !submittedTo.isEmpty(); ++i) {
            const QString key = letters(annotated.lines.at(i), 0);
            if (key.size() >= shortestJournal
                && std::any_of(submittedTo.cbegin(), submittedTo.cend(),
                    [&key](const QString &journal) { return journal.contains(key); }))
                citation[i] = true;
        }
    }
    // The journal's name in the head above the title, labelled as names ("Revista Chilena de
    // Historia Natural"), is one that the page names before a volume or year, a citation's
    // line end between them aside ("... Revista" then "Chilena de Historia Natural 155(8):").
    // The title is the first line labelled so, or the first of the largest if that comes first.
    {
        int firstTitle = 0;
        while (firstTitle < lineCount && lineLabels.at(firstTitle) != LineClassifier::TitleLine)
            ++firstTitle;
        const int largest = largestLines(annotated, lineCount, QList<bool>(lineCount, false)).first;
        if (largest >= 0)
            firstTitle = std::min(firstTitle, largest);
        for (int i = 0; i < firstTitle && firstTitle < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::AuthorLine || citation.at(i))
                continue;
            QStringList others;
            for (int j = 0; j < lineCount; ++j) {
                if (j != i)
                    others.append(tokenLineText(annotated.lines.at(j)));
            }
            if (isNamedByCitation(tokenLineText(annotated.lines.at(i)), { others.join(u' ') }))
                citation[i] = true;
        }
    }
    // So is a margin's line set smaller than the text that opens the journal's name, its last
    // word on the next line before a comma ("Set-Valued and Variational" over "Analysis,
    // Set-Valued and Vari-" and "ational Analysis, Volume 96,"): the page cites it before its
    // volume, the words that a line's end broke joined again.
    {
        static const QRegularExpression brokenWord(u"(\\p{Ll})- (\\p{Ll})"_s);
        static const QRegularExpression nameOpening(u"^\\p{Lu}[\\p{L}\\s-]*(?=,)"_s);
        for (int i = 0; i + 1 < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::AuthorLine || citation.at(i)
                || fontSize(i) >= bodySize - sameSize)
                continue;
            const QRegularExpressionMatch opening
                = nameOpening.match(tokenLineText(annotated.lines.at(i + 1)));
            if (!opening.hasMatch())
                continue;
            // The line itself is left out, so that its words over the next line's comma and a
            // number ("Jane Doe" over "Smith, 12 Main Street") cite nothing.
            QStringList lines;
            for (int j = 0; j < lineCount; ++j) {
                if (j != i)
                    lines.append(tokenLineText(annotated.lines.at(j)));
            }
            const QString others = lines.join(u' ').replace(brokenWord, u"\\1\\2"_s);
            const QString block
                = tokenLineText(annotated.lines.at(i)) + u' ' + opening.captured(0).trimmed();
            if (!isNamedByCitation(block, { others }))
                continue;
            // The lines in its size that go on to the volume cite the paper too, whatever a
            // name run on made of their labels.
            for (int j = i; j < lineCount && std::abs(fontSize(j) - fontSize(i)) < sameSize
                 && (j == i || lineLabels.at(j) == LineClassifier::AuthorLine);
                 ++j) {
                citation[j] = true;
                if (holdsDigit(tokenLineText(annotated.lines.at(j))))
                    break;
            }
        }
    }
    // The footnote of the authors' addresses ("Authors' addresses: Jane Doe, ..., Germany;
    // John Smith, ...") names them again among their places, up to its full stop at the end of
    // a line, in its size: none of its lines holds a name of its own.
    for (int i = 0; i < lineCount; ++i) {
        const TokenLine &line = annotated.lines.at(i);
        if (line.count() < 3 || !line.at(0).text.startsWith("author"_L1, Qt::CaseInsensitive)
            || !isApostropheText(line.at(1).text)
            || !line.at(2).text.startsWith("address"_L1, Qt::CaseInsensitive))
            continue;
        constexpr int mostAddressLines = 30;
        for (int j = i; j < lineCount && j - i < mostAddressLines
             && std::abs(fontSize(j) - fontSize(i)) < sameSize;
             ++j) {
            citation[j] = true;
            const TokenLine &tokens = annotated.lines.at(j);
            if (tokens.count() > 0 && tokens.at(tokens.count() - 1).text.endsWith(u'.'))
                break;
        }
    }
    // A running head's "Guo et al." comes with the journal's name or the paper's short title
    // on the line before or after it, in its size, set smaller than the text: no names either.
    for (int i = 0; i < lineCount; ++i) {
        if (fontSize(i) >= bodySize - sameSize
            || !AuthorLineParser::citesEtAl(annotated.lines.at(i)))
            continue;
        for (const int beside : { i - 1, i + 1 }) {
            if (beside >= 0 && beside < lineCount
                && lineLabels.at(beside) != LineClassifier::TitleLine
                && std::abs(fontSize(beside) - fontSize(i)) < sameSize)
                citation[beside] = true;
        }
    }
    // A class that sets each name over its address, a lone "AND" between the blocks, may end a
    // page after an "AND": the next block's name follows the page's number and the next page's
    // running head ("JANE DOE, JOHN SMITH AND ...", the journal's short name). Those lines name
    // no one; the first line after them in the face and size of the block's name, over a line
    // in those of its address, is the next author's.
    {
        constexpr int blockLinesAbove = 4;
        constexpr int furnitureLines = 8;
        const auto alike = [&annotated](int a, int b) {
            const TokenLine &x = annotated.lines.at(a);
            const TokenLine &y = annotated.lines.at(b);
            return x.count() > 0 && y.count() > 0 && x.at(0).format == y.at(0).format
                && std::abs(x.at(0).relativeSize - y.at(0).relativeSize) < 0.01f;
        };
        const auto pageNumber = [&annotated](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            return tokens.count() == 1 && isNumberToken(tokens.at(0).text);
        };
        for (int i = 1; i + 2 < lineCount; ++i) {
            const TokenLine &joining = annotated.lines.at(i);
            if (joining.count() != 1
                || joining.at(0).text.compare("and"_L1, Qt::CaseInsensitive) != 0)
                continue;
            int name = i - 1;
            while (name > 0 && i - name < blockLinesAbove
                && lineLabels.at(name) != LineClassifier::AuthorLine)
                --name;
            if (lineLabels.at(name) != LineClassifier::AuthorLine || name + 1 >= i
                || alike(name, name + 1) || !pageNumber(i + 1))
                continue;
            for (int j = i + 2; j + 1 < lineCount && j <= i + furnitureLines; ++j) {
                if (!alike(j, name) || !readsAsNames(annotated.lines.at(j), annotated.tokenFeatures)
                    || !alike(j + 1, name + 1))
                    continue;
                for (int k = i + 1; k < j; ++k)
                    citation[k] = true;
                lineLabels[j] = LineClassifier::AuthorLine;
                break;
            }
        }
    }
    // A line that goes on with the sentence of the line before, in its size, names no author:
    // an acknowledgement's funders and thanked people ("... and by the Universit\u00E9" then
    // "Cadi Ayyad."). The rules below keep away from it as from a citation.
    // A paragraph's line is long: a title's or a notice's is not measured so.
    constexpr int paragraphTokens = 10;
    // A sentence's line that ends in its article, a preposition ("... was supported by" then
    // "JST CREST Grant Number ...") or inside an institution's name after its article ("... and
    // by the \u00C9cole", "... by the Universidad Nacional") goes on too, however short; no
    // line of names ends in these words.
    const auto endsInsideInstitution = [&](const TokenLine &line) {
        bool institution = false;
        for (int t = line.count() - 1; t > 0; --t) {
            const QString &text = line.at(t).text;
            if (text == "the"_L1)
                return institution;
            if (!text.front().isUpper()
                && !annotated.tokenFeatures.hasFeature(
                    line.first + t, FeatureEnum::WordList_VanName))
                return false;
            institution = institution
                || AuthorLineParser::namesInstitution(
                    line.tokens, line.first + t, annotated.tokenFeatures);
        }
        return false;
    };
    // So does a list of affiliations that ends inside an institution's name after its number
    // or the separator before it ("...; 9 Laboratoire de" then "Physique Th\u00E9orique, ...").
    const auto endsInsideNumberedInstitution = [&](const TokenLine &line) {
        bool institution = false;
        for (int t = line.count() - 1; t >= 0; --t) {
            const QString &text = line.at(t).text;
            if (isNumberToken(text) || text == ";"_L1)
                return institution;
            if (!text.front().isUpper()
                && !annotated.tokenFeatures.hasFeature(
                    line.first + t, FeatureEnum::WordList_VanName))
                return false;
            institution = institution
                || AuthorLineParser::namesInstitution(
                    line.tokens, line.first + t, annotated.tokenFeatures);
        }
        return false;
    };
    // A line that ends in a country's name: an address's last.
    const auto endsInCountry = [&annotated](const TokenLine &line) {
        int last = line.count() - 1;
        while (last >= 0 && !line.at(last).text.front().isLetter())
            --last;
        // The country list holds the small words of "Trinidad and Tobago" too.
        return last >= 0 && line.at(last).text.front().isUpper()
            && (annotated.tokenFeatures.hasFeature(line.first + last, FeatureEnum::WordList_Country)
                || AuthorLineParser::isCountryName(line.at(last).text));
    };
    // A manuscript's line numbers stand between its lines of text: the line before is the one
    // above its number.
    const auto isLineNumber = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        return tokens.count() == 1 && isNumberToken(tokens.at(0).text)
            && tokens.at(0).text.size() <= 4;
    };
    // The page's running head or foot, set smaller, and a figure's caption may stand between
    // them too ("... supported by the Funda\u00E7\u00E3o", "Zhou et al.", "Figure 1: ...", "de
    // Amparo \u00E0 Pesquisa ..."): the line before is the one above them in the line's size.
    constexpr int mostLinesBetween = 3;
    QList<bool> goesOnWithSentence(lineCount, false);
    // The lines that a sentence of the text runs on to, one cut at its article or a preposition
    // on a line where another sentence ended before it (as no title's or institution's name
    // is): the sentence goes on below them until a line ends it ("... for discussions. This
    // work was supported by the" then "Funda\u00E7\u00E3o de Amparo \u00E0 Pesquisa do Estado
    // de S\u00E3o Paulo" then "(FAPESP) and by the IIT Bombay.").
    QList<bool> sentenceRunsOn(lineCount, false);
    const auto setApart = [&](int line, int of) {
        return fontSize(line) < fontSize(of) - sameSize || opensCaption(annotated.lines.at(line));
    };
    for (int i = 1; i < lineCount; ++i) {
        int b = i - 1;
        while (b > 0 && isLineNumber(b))
            --b;
        int apart = b;
        while (apart > 0 && b - apart < mostLinesBetween && setApart(apart, i))
            --apart;
        if (apart < b && std::abs(fontSize(apart) - fontSize(i)) < sameSize && !setApart(apart, i))
            b = apart;
        const TokenLine &before = annotated.lines.at(b);
        const TokenLine &current = annotated.lines.at(i);
        // A line that opens with a particle in lower case after a line that ends in an
        // institution's word goes on with the institution's name ("Laboratoire" then "de
        // Physique Th\u00E9orique, ..."), in any size, also where the line ends in the
        // name's first particles ("Universidad de" then "la Rep\u00FAblica, ...").
        // So does a line after one that breaks the name after its particle ("... are with the
        // Laboratoire de" then "Physique Th\u00E9orique, ...", "...; 9 Laboratoire de" then
        // "Physique Th\u00E9orique, ...").
        const auto particleAt = [&annotated](const TokenLine &line, int t) {
            return line.at(t).text.front().isLower()
                && (annotated.tokenFeatures.hasFeature(
                        line.first + t, FeatureEnum::WordList_VanName)
                    || AuthorLineParser::isInnerParticle(line.at(t).text));
        };
        int beforeWord = before.count() - 1;
        while (beforeWord > 0 && particleAt(before, beforeWord))
            --beforeWord;
        if ((before.count() > 0 && current.count() > 1 && particleAt(current, 0)
                && AuthorLineParser::namesInstitution(
                    before.tokens, before.first + beforeWord, annotated.tokenFeatures))
            || (before.count() > 2 && current.count() > 0 && particleAt(before, before.count() - 1)
                && (endsInsideInstitution(before) || endsInsideNumberedInstitution(before)))) {
            citation[i] = true;
            goesOnWithSentence[i] = true;
            continue;
        }
        // The label of a writing group's members before their names opens no sentence
        // ("Members of the writing group: Takashi P. Hussein 1,2 , Nuria").
        const auto readsAsSentence = [&](int line) {
            return lineLabels.at(line) == LineClassifier::OtherLine
                && !opensWithWritingGroup(annotated.lines.at(line))
                && AuthorLineParser::readsAsSentence(
                    annotated.lines.at(line), annotated.tokenFeatures);
        };
        // A short line of a narrow column is a paragraph's too where a sentence's line in its
        // size stands above it.
        int above = b - 1;
        while (above > 0 && isLineNumber(above))
            --above;
        const bool sentenceAbove = above >= 0 && std::abs(fontSize(above) - fontSize(b)) < sameSize
            && readsAsSentence(above);
        // The classifiers may label a line of the sentence as title or names ("This work was
        // supported by the Funda\u00E7\u00E3o de Amparo \u00E0"), also one that goes on with
        // the sentence already, which may be cut after its article in turn.
        // The line above ends a sentence of its own, as no title does ("... for discussions.").
        const auto endsSentenceInside = [&annotated](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            for (int t = 1; t < tokens.count(); ++t) {
                const QString &word = tokens.at(t - 1).text;
                if (tokens.at(t).text == "."_L1 && word.size() > 1 && word.front().isLower())
                    return true;
            }
            return false;
        };
        const bool mislabelled = before.count() > 0 && sentenceAbove && endsSentenceInside(above)
            && AuthorLineParser::readsAsSentence(before, annotated.tokenFeatures);
        // A sentence goes on in its face: a title set in bold in the text's size ends above
        // the names in roman.
        const bool otherFace = before.count() > 0 && current.count() > 0
            && (before.at(before.count() - 1).format & Token::Bold)
                != (current.at(0).format & Token::Bold);
        if (before.count() == 0
            || (lineLabels.at(b) == LineClassifier::AuthorLine && !mislabelled
                && !goesOnWithSentence.at(b))
            || std::abs(fontSize(i) - fontSize(b)) >= sameSize || otherFace)
            continue;
        const QString &last = before.at(before.count() - 1).text;
        const bool endsSentence = last.endsWith(u'.') || last.endsWith(u':') || last.endsWith(u';');
        static const QSet<QString> openingWords { u"the"_s, u"of"_s, u"by"_s, u"from"_s, u"with"_s,
            u"under"_s, u"to"_s };
        // An affiliation's last line set smaller below its first ("... American University of"
        // then "Beirut, Lebanon") ends it: the next name's line does not go on with it.
        bool addressEndBetween = false;
        for (int k = b + 1; k < i && !addressEndBetween; ++k)
            addressEndBetween = endsInCountry(annotated.lines.at(k));
        const bool cut = before.count() > 2 && !addressEndBetween
            && (openingWords.contains(last) || endsInsideInstitution(before));
        // A line that opens with a preposition or an article in lower case below a line that
        // ends in a word in lower case, neither title nor names, is inside the sentence ("...
        // This work was supported" then "by the Fonds de la Recherche" then "Scientifique
        // \u2013 FNRS (grant"): the funder's name that it breaks goes on below it, however its
        // words are set.
        const auto endsInWord = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            if (tokens.count() == 0)
                return false;
            const QString &word = tokens.at(tokens.count() - 1).text;
            return word.front().isLower()
                && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
        };
        const bool insideSentence = before.count() > 2
            && lineLabels.at(b) == LineClassifier::OtherLine
            && openingWords.contains(before.at(0).text) && above >= 0
            && std::abs(fontSize(above) - fontSize(b)) < sameSize && endsInWord(above);
        const bool sentence = readsAsSentence(b) || mislabelled;
        const bool paragraph = before.count() >= paragraphTokens || sentenceAbove;
        // "We thank Jane Doe and" then "Prof. John Smith for discussions.": a sentence's list
        // of names runs on, however short its line.
        if (cut || insideSentence || (sentence && paragraph && !endsSentence)
            || (sentence && last == "and"_L1) || (sentenceRunsOn.at(b) && !endsSentence)) {
            citation[i] = true;
            goesOnWithSentence[i] = true;
            sentenceRunsOn[i]
                = sentenceRunsOn.at(b) || (cut && readsAsSentence(b) && endsSentenceInside(b));
        }
    }
    // Captions, table cells, section headings, a class's notices, a journal's notice of the
    // paper, the label of a list of names, a conference paper's or a report's number, an
    // archive's stamp and a collaboration's name are neither title nor names.
    const QList<bool> floats = floatLines(annotated, lineCount);
    QList<bool> neverTitle(lineCount, false);
    for (int i = 0; i < lineCount; ++i)
        neverTitle[i] = floats.at(i)
            || isHeadingNotName(annotated.lines.at(i), annotated.tokenFeatures)
            || isBackMatterHeading(annotated.lines.at(i)) || isClassNotice(annotated.lines.at(i))
            || isPublicationNotice(annotated.lines.at(i)) || isLoneByline(annotated.lines.at(i))
            || isPaperNumber(annotated.lines.at(i)) || isReportNumber(annotated.lines.at(i))
            || isHandlingMark(annotated.lines.at(i)) || isArchiveStamp(annotated.lines.at(i))
            || namesGroupAt(annotated, i);
    // So is the paragraph below the acknowledgements' heading on its own line.
    for (int i = 0; i < lineCount; ++i) {
        if (acknowledgement.at(i))
            neverTitle[i] = true;
    }
    // Headings whose numbers the layout sets on lines of their own, in the headings' size ("1"
    // then "Introduction", "2" then "Related work"): two of them or more, as a page number
    // above a title is one. The reading may put a heading's number above the title: a line
    // that names follow stays a title's, as does the first of a title's lines in its size
    // ("An Interpretable Inference Approach to" below the page's number "93") where a line of
    // names follows the title's last.
    {
        const auto opensTitle = [&](int line) {
            int end = line;
            while (end + 1 < lineCount && lineLabels.at(end + 1) == LineClassifier::TitleLine
                && std::abs(fontSize(end + 1) - fontSize(line)) < sameSize)
                ++end;
            return end > line && end + 1 < lineCount
                && lineLabels.at(end + 1) == LineClassifier::AuthorLine;
        };
        QList<int> numbered;
        for (int i = 1; i < lineCount; ++i) {
            const TokenLine &number = annotated.lines.at(i - 1);
            const TokenLine &line = annotated.lines.at(i);
            constexpr int mostHeadingWords = 5;
            if (number.count() == 1 && isNumberToken(number.at(0).text)
                && number.at(0).text.size() <= 2 && line.count() > 0
                && line.count() <= mostHeadingWords && line.at(0).text.front().isUpper()
                && std::abs(fontSize(i) - fontSize(i - 1)) < sameSize)
                numbered.append(i);
        }
        for (int i : std::as_const(numbered)) {
            if (std::count_if(numbered.cbegin(), numbered.cend(),
                    [&](int other) { return std::abs(fontSize(other) - fontSize(i)) < sameSize; })
                    > 1
                && namesBelowTitle(annotated, i, citation).isEmpty() && !opensTitle(i))
                neverTitle[i] = true;
        }
    }
    // A footnote of ORCID identifiers is kept away from the names as a citation is, with the
    // line that holds the abridged name of an identifier that ends the line before
    // ("... 0000-0002-6217-6240" over "(W.z. L\u00F6wenstein)").
    static const QRegularExpression endsInOrcid(u"\\d{4}-\\d{4}-\\d{4}-\\d{3}[\\dX]$"_s);
    for (int i = 0; i < lineCount; ++i) {
        if (!listsOrcids(annotated.lines.at(i)))
            continue;
        citation[i] = true;
        if (i + 1 < lineCount && annotated.lines.at(i + 1).count() > 0
            && annotated.lines.at(i + 1).at(0).text.startsWith(u'(')
            && endsInOrcid.match(tokenLineText(annotated.lines.at(i)).trimmed()).hasMatch())
            citation[i + 1] = true;
    }
    // A conference paper's number between the meeting's head and the title (the proceedings'
    // name, "IMECE2019", "August 4\u201326, 2019, Pittsburgh, PA", then "IMECE2019-128140", then
    // the title in a larger size): the lines above it are the head, neither title nor names
    // ("Pressure Vessels and Piping Conference").
    constexpr int mostHeadLines = 8;
    for (int i = 1; i + 1 < lineCount; ++i) {
        if (!isPaperNumber(annotated.lines.at(i)))
            continue;
        int title = i + 1;
        while (title < lineCount && holdsNoWord(annotated.lines.at(title)))
            ++title;
        if (title >= lineCount || lineLabels.at(title) != LineClassifier::TitleLine)
            continue;
        bool head = true;
        for (int k = std::max(0, i - mostHeadLines); k < i && head; ++k)
            head = fontSize(k) < fontSize(title) - sameSize
                && lineLabels.at(k) != LineClassifier::AuthorLine;
        for (int k = std::max(0, i - mostHeadLines); k < i && head; ++k) {
            neverTitle[k] = true;
            citation[k] = true;
        }
    }
    // A journal's head in capitals above its volume's line ("PHYSIKALISCHE MEDIZIN, ..." then
    // "Volume 42, Number 8, Pages 543-545"), in its size, names no one.
    const auto holdsVolume = [&](const TokenLine &line) {
        for (int t = 0; t + 1 < line.count(); ++t) {
            const QString &text = line.at(t).text;
            const QString &next = line.at(t + 1).text;
            if ((text.compare("volume"_L1, Qt::CaseInsensitive) == 0
                    || text.compare("vol"_L1, Qt::CaseInsensitive) == 0)
                && (next.front().isDigit() || next.startsWith(u'.')))
                return true;
        }
        return parser.isCitationLine(line);
    };
    for (int i = 0; i + 1 < lineCount; ++i) {
        const TokenLine &line = annotated.lines.at(i);
        const QString text = tokenLineText(line);
        if (lineLabels.at(i) != LineClassifier::AuthorLine || text != text.toUpper()
            || std::abs(fontSize(i + 1) - fontSize(i)) >= nearlySameSize
            || !holdsVolume(annotated.lines.at(i + 1)))
            continue;
        citation[i] = true;
    }
    // The names of a reference list's entry, and the entry's next line, are no authors; nor is
    // a running head's "Guo et al.", which the lines of names around it are not measured by.
    for (int i = 0; i < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::AuthorLine
            && (readsAsReferenceEntry(annotated.lines.at(i))
                || AuthorLineParser::citesEtAl(annotated.lines.at(i))
                || (i > 0 && readsAsReferenceEntry(annotated.lines.at(i - 1))
                    && std::abs(fontSize(i) - fontSize(i - 1)) < sameSize)))
            lineLabels[i] = LineClassifier::OtherLine;
    }
    // An address broken before its state and country ("Universidad de La Laguna", "San
    // Crist\u00F3bal de La Laguna", "Canarias, Spain"), as blocks side by side set it, leaves
    // the city alone on its line between the institution's or street's line and the country's,
    // all in one size: the city is no name. A name stands between two whole affiliations
    // ("Delft University of Technology, Delft, The Netherlands"), each naming its institution.
    const auto namesAffiliation = [&annotated](const TokenLine &line, bool street) {
        for (int t = line.first; t <= line.last; ++t) {
            if (AuthorLineParser::namesInstitution(line.tokens, t, annotated.tokenFeatures)
                || (street && holdsDigit(line.tokens.at(t).text)))
                return true;
        }
        return false;
    };
    for (int i = 1; i + 1 < lineCount; ++i) {
        const TokenLine &city = annotated.lines.at(i);
        if (lineLabels.at(i) != LineClassifier::AuthorLine || city.count() == 0
            || std::abs(fontSize(i - 1) - fontSize(i)) >= nearlySameSize
            || std::abs(fontSize(i + 1) - fontSize(i)) >= nearlySameSize
            || !namesAffiliation(annotated.lines.at(i - 1), true)
            || endsInCountry(annotated.lines.at(i - 1)) || !endsInCountry(annotated.lines.at(i + 1))
            || namesAffiliation(annotated.lines.at(i + 1), false) || namesAffiliation(city, true)
            || std::any_of(city.tokens.cbegin() + city.first, city.tokens.cbegin() + city.last + 1,
                [](const Token &token) { return separatesNames(token.text); }))
            continue;
        citation[i] = true;
    }
    // Blocks side by side, their lines read one of each block in turn, leave a city over the
    // country or the state and country of the block beside it ("Bologna", "West Lafayette",
    // "Italy", "IN, USA"), below the blocks' institutions and no name between: no name stands
    // right over an address's last line.
    constexpr int mostAddressLinesAbove = 12;
    const auto endsAddressAlone = [&](const TokenLine &line) {
        if (readsAsStateAndCountry(line))
            return true;
        bool named = false;
        for (int t = 0; t < line.count(); ++t) {
            if (!AuthorLineParser::isCountryNameWord(line.at(t).text))
                return false;
            named = named || AuthorLineParser::isCountryName(line.at(t).text);
        }
        return named && endsInCountry(line);
    };
    for (int i = 1; i + 1 < lineCount; ++i) {
        const TokenLine &city = annotated.lines.at(i);
        if (lineLabels.at(i) != LineClassifier::AuthorLine || citation.at(i) || city.count() == 0
            || std::abs(fontSize(i + 1) - fontSize(i)) >= nearlySameSize
            || !endsAddressAlone(annotated.lines.at(i + 1)) || namesAffiliation(city, true)
            || std::any_of(city.tokens.cbegin() + city.first, city.tokens.cbegin() + city.last + 1,
                [](const Token &token) { return separatesNames(token.text); }))
            continue;
        bool belowInstitution = false;
        for (int above = i - 1; above >= 0 && i - above <= mostAddressLinesAbove; --above) {
            const TokenLine &line = annotated.lines.at(above);
            if (std::abs(fontSize(above) - fontSize(i)) >= nearlySameSize)
                break;
            if (namesAffiliation(line, false)) {
                belowInstitution = true;
                break;
            }
            if (lineLabels.at(above) == LineClassifier::AuthorLine
                && !parser.parse(line, annotated.tokenFeatures).isEmpty())
                break;
        }
        if (belowInstitution)
            citation[i] = true;
    }
    // Blocks stacked one a line set the town and its country alone on the line below the
    // institution's, in its size ("Universidad de La Laguna" over "San Crist\u00F3bal de La
    // Laguna, Spain"): a town whose words read as a name's is no name, though the classifiers
    // may label both lines a name's. A line of names ends in no country after its only comma,
    // but in a given name that is also a country's ("..., Jordan"), which is kept. The line
    // above that goes on after its comma ("..., Universiti Malaya," over "Kuala Lumpur,
    // Malaysia") is a group's of names, whose address ends below; one whose comma follows a
    // street's number ("Universidad de La Laguna, N\u00F6thnitzer Str. 38,") is the address's.
    for (int i = 1; i < lineCount; ++i) {
        const TokenLine &place = annotated.lines.at(i);
        int comma = place.count() - 1;
        while (comma >= 0 && place.at(comma).text != ","_L1)
            --comma;
        const TokenLine &above = annotated.lines.at(i - 1);
        const int aboveLast = above.count() - 1;
        const bool aboveGoesOn = aboveLast >= 0 && above.at(aboveLast).text == ","_L1;
        const bool streetNumberBefore = aboveLast >= 1
            && std::all_of(above.at(aboveLast - 1).text.cbegin(), above.at(aboveLast - 1).text.cend(),
                [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (lineLabels.at(i) != LineClassifier::AuthorLine || comma < 2
            || comma + 1 >= place.count()
            || annotated.tokenFeatures.hasFeature(place.last, FeatureEnum::WordList_FirstName)
            || std::abs(fontSize(i - 1) - fontSize(i)) >= nearlySameSize
            || !namesAffiliation(above, false) || !endsInCountry(place)
            || (aboveGoesOn && !streetNumberBefore))
            continue;
        bool townThenCountry = true;
        for (int t = 0; townThenCountry && t < comma; ++t)
            townThenCountry = !separatesNames(place.at(t).text);
        for (int t = comma + 1; townThenCountry && t < place.count(); ++t)
            townThenCountry = AuthorLineParser::isCountryNameWord(place.at(t).text);
        if (townThenCountry)
            citation[i] = true;
    }
    // So is the rest of an institution's name broken before its country's ("Pontificia
    // Universidad Cat\u00F3lica" then "de Chile"): a lower-case particle and the country's words
    // alone on the line below the institution's, in its size.
    for (int i = 1; i < lineCount; ++i) {
        const TokenLine &rest = annotated.lines.at(i);
        if (lineLabels.at(i) != LineClassifier::AuthorLine || rest.count() < 2
            || std::abs(fontSize(i - 1) - fontSize(i)) >= nearlySameSize
            || !namesAffiliation(annotated.lines.at(i - 1), false) || !endsInCountry(rest))
            continue;
        const QString &particle = rest.at(0).text;
        bool countryOnly = particle == particle.toLower() && particle.front().isLetter();
        for (int t = 1; countryOnly && t < rest.count(); ++t)
            countryOnly = AuthorLineParser::isCountryNameWord(rest.at(t).text);
        if (countryOnly)
            citation[i] = true;
    }
    // Blocks of names over their affiliations or grades with the names set larger than the text
    // and the lines below them (acmart's conference formats, asaetr's names over "Member" and
    // "ASAE"): among the lines of names, a line set smaller is an affiliation's, an address's or
    // a grade's, also one that the classifiers read as names ("IIT Bombay", "Huawei Noah's Ark
    // Lab", "Yorktown Heights, NY"), and a line in the names' size that reads as names is one
    // more of them, also one that the classifiers left out ("Zo\u00EB Bront\u00EB \u2020"). The
    // lines of names are those in the size of the largest author line, each within a few lines
    // for each block of the row before; an institution's or a country's name, or a grade, on
    // the smaller lines among them tells the blocks. A block sets one name a line.
    QList<bool> blockNames(lineCount, false);
    {
        QList<bool> inBlocks(lineCount, false);
        QList<double> affiliationSizes;
        constexpr int blockLines = 10;
        double namesSize = 0;
        // A title the classifiers labelled as names gives no names' size: the names below it,
        // set smaller, would read as affiliations.
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) == LineClassifier::AuthorLine && !citation.at(i)
                && fontSize(i) > namesSize && !holdsTitleColon(annotated.lines.at(i))
                && !holdsTitleWordInCapitals(annotated.lines.at(i))
                && !parser.parse(annotated.lines.at(i), annotated.tokenFeatures).isEmpty())
                namesSize = fontSize(i);
        }
        // A line's words may be set in the names' size while its marks, set smaller, bring its
        // mean down ("S. Xie \u2217\u2020").
        const auto wordsSize = [&](int i) {
            const float size = wordSize(annotated.lines.at(i));
            return size >= 0 ? std::max(double(size), fontSize(i)) : fontSize(i);
        };
        const auto namesSized = [&](int i) {
            return std::abs(fontSize(i) - namesSize) < nearlySameSize
                || std::abs(wordsSize(i) - namesSize) < nearlySameSize;
        };
        const auto unlabelledNames = [&](int i) {
            return lineLabels.at(i) == LineClassifier::OtherLine && !citation.at(i) && !floats.at(i)
                && namesSized(i) && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures);
        };
        const auto namesLine = [&](int i) {
            return (lineLabels.at(i) == LineClassifier::AuthorLine && namesSized(i))
                || unlabelledNames(i);
        };
        // The front matter ends at a section's heading ("Abstract"); "X. Quispe" is none. So do
        // the blocks at a date of the paper's history in the names' size ("Received: 19 November
        // 1988 / Accepted: ..."), the journal's name below it: a margin's dates that the reading
        // puts between the names' lines are set smaller.
        const auto endsFrontMatter = [&](int i) {
            const TokenLine &tokens = annotated.lines.at(i);
            return (tokens.count() == 1 ? isSectionHeading(tokens) : isNamedSectionHeading(tokens))
                || (namesSized(i) && datesHistory(tokens));
        };
        const auto namesGrade = [&](const TokenLine &line) {
            bool grade = false;
            for (int t = 0; t < line.count(); ++t) {
                const QString &text = line.at(t).text;
                if (!text.front().isLetter())
                    continue;
                if (!AuthorLineParser::isMembershipWord(text))
                    return false;
                grade = true;
            }
            return grade;
        };
        // A later row of blocks may stand apart, after a column's text: each run of rows is
        // measured on its own, and a row's first names that the classifiers left out open it.
        int firstWordLine = 0;
        while (firstWordLine < lineCount && holdsNoWord(annotated.lines.at(firstWordLine)))
            ++firstWordLine;
        for (int first = 0; namesSize > bodySize + nearlySameSize;) {
            while (first < lineCount
                && !(lineLabels.at(first) == LineClassifier::AuthorLine && namesSized(first)))
                ++first;
            if (first >= lineCount)
                break;
            // The page's first line, a phrase of the dictionary's words ("Gene Expression Data"
            // over "Aroha Long"), is the title in the names' size and opens no row, though its
            // words may read as a name.
            int start = first;
            while (start > 0 && unlabelledNames(start - 1)
                && !(start - 1 == firstWordLine
                    && readsAsDictionaryPhrase(
                        annotated.lines.at(start - 1), annotated.tokenFeatures)))
                --start;
            // The reading may give the first block whole before the others' names: its name,
            // which the classifiers left out, right below the title, its lines set smaller.
            int firstBlock = start - 1;
            while (firstBlock > 0 && start - firstBlock <= blockLines
                && fontSize(firstBlock) < namesSize - nearlySameSize
                && lineLabels.at(firstBlock) == LineClassifier::OtherLine)
                --firstBlock;
            if (firstBlock > 0 && firstBlock < start - 1 && unlabelledNames(firstBlock)
                && lineLabels.at(firstBlock - 1) == LineClassifier::TitleLine)
                start = firstBlock;
            int last = first;
            int row = first - start + 1;
            for (int i = first + 1;
                 i < lineCount && i - last <= blockLines * row && !endsFrontMatter(i); ++i) {
                if (!namesLine(i))
                    continue;
                row = i - last <= 2 ? row + 1 : 1;
                last = i;
            }
            // The last row's affiliations follow its names, set larger than the text after them;
            // its grades may be set smaller ("Member" "ASAE").
            int end = last + 1;
            while (end < lineCount && end - last <= blockLines * row
                && fontSize(end) < namesSize - nearlySameSize
                && (fontSize(end) > bodySize + sameSize || namesGrade(annotated.lines.at(end)))
                && !endsFrontMatter(end))
                ++end;
            bool affiliations = false;
            for (int i = start + 1; i < end && !affiliations; ++i) {
                affiliations = fontSize(i) < namesSize - nearlySameSize
                    && (namesAffiliation(annotated.lines.at(i), false)
                        || endsInCountry(annotated.lines.at(i))
                        || namesGrade(annotated.lines.at(i)));
            }
            for (int i = start; affiliations && i < end; ++i) {
                if (lineLabels.at(i) == LineClassifier::AuthorLine
                    && wordsSize(i) < namesSize - nearlySameSize)
                    lineLabels[i] = LineClassifier::OtherLine;
                else if (unlabelledNames(i))
                    lineLabels[i] = LineClassifier::AuthorLine;
                blockNames[i] = namesLine(i);
                inBlocks[i] = true;
                if (!blockNames.at(i) && fontSize(i) < namesSize - nearlySameSize)
                    affiliationSizes.append(fontSize(i));
            }
            first = end;
        }
        // The reading may put the last blocks' affiliations after the column's text: there a
        // line in the size of the blocks' affiliations, next to one in that size that names an
        // institution or ends in a country ("Google Research", "Mountain View, CA", "USA"), is
        // an affiliation's too.
        const auto inAffiliationSize = [&](int i) {
            return std::any_of(affiliationSizes.cbegin(), affiliationSizes.cend(),
                [&](double size) { return std::abs(fontSize(i) - size) < sameSize; });
        };
        const auto besideAffiliation = [&](int i) {
            for (const int beside : { i - 1, i + 1 }) {
                if (beside >= 0 && beside < lineCount
                    && std::abs(fontSize(beside) - fontSize(i)) < sameSize
                    && (namesAffiliation(annotated.lines.at(beside), false)
                        || endsInCountry(annotated.lines.at(beside))))
                    return true;
            }
            return false;
        };
        for (int i = 0; i < lineCount; ++i) {
            if (!inBlocks.at(i) && lineLabels.at(i) == LineClassifier::AuthorLine
                && inAffiliationSize(i) && besideAffiliation(i))
                lineLabels[i] = LineClassifier::OtherLine;
        }
    }
    // An article type's words in lower case right below a title line in its size end that title
    // ("... A systematic" then "review"): the labels above a title are capitalised.
    const auto endsTitle = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        return line > 0 && lineLabels.at(line - 1) == LineClassifier::TitleLine
            && tokens.count() > 0 && tokens.at(0).text.front().isLower()
            && std::abs(fontSize(line) - fontSize(line - 1)) < sameSize;
    };
    for (int i = 0; i < lineCount; ++i) {
        if ((citation.at(i) && lineLabels.at(i) == LineClassifier::AuthorLine)
            || (lineLabels.at(i) == LineClassifier::TitleLine
                && isArticleTypeLabel(annotated.lines.at(i)) && !endsTitle(i))
            || (neverTitle.at(i) && lineLabels.at(i) == LineClassifier::TitleLine)
            || (lineLabels.at(i) == LineClassifier::AuthorLine
                && (floats.at(i) || isNamedSectionHeading(annotated.lines.at(i)))))
            lineLabels[i] = LineClassifier::OtherLine;
    }
    // A megajournal's margin may hold the only lines labelled title, set smaller than the text
    // ("Data Availability Statement: All relevant"), while the page's largest lines, larger than
    // the text, go unlabelled: where names follow those as they follow a title, they are the
    // title, as where no line is labelled title.
    {
        double largestLabelled = -1.0;
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) == LineClassifier::TitleLine)
                largestLabelled = std::max(largestLabelled, fontSize(i));
        }
        if (largestLabelled >= 0 && largestLabelled < bodySize - sameSize) {
            const auto [first, last] = largestLines(annotated, lineCount, neverTitle);
            if (first >= 0 && fontSize(first) > bodySize + sameSize
                && !isArticleTypeLabel(annotated.lines.at(first))
                && !namesBelowTitle(annotated, last, citation).isEmpty()) {
                for (int i = 0; i < lineCount; ++i) {
                    if (lineLabels.at(i) == LineClassifier::TitleLine)
                        lineLabels[i] = LineClassifier::OtherLine;
                }
            }
        }
    }
    // Its words' letters: a formula's symbols and digits come from fonts of their own ("in
    // \u21131-Regularized" in a bold title).
    const auto inLineFace = [](const QString &text) {
        // A letterlike symbol ("\u2113") belongs to no script of words.
        const bool formula = std::any_of(text.cbegin(), text.cend(),
            [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Common; });
        return text.size() >= 2 && !formula
            && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    };
    const auto allBold = [&annotated, &inLineFace](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        bool bold = false;
        for (int t = 0; t < tokens.count(); ++t) {
            if (!inLineFace(tokens.at(t).text))
                continue;
            if (!tokens.at(t).format.testFlag(Token::Bold))
                return false;
            bold = true;
        }
        return bold;
    };
    // A line of a formula and marks alone ("\u21131-Regularized \u22C6") tells no face.
    const auto tellsFace = [&annotated, &inLineFace](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        for (int t = 0; t < tokens.count(); ++t) {
            if (inLineFace(tokens.at(t).text))
                return true;
        }
        return false;
    };
    // A title set larger than the text around it leaves out the lines labelled with it that are
    // set much smaller: a journal name in the margin, a keyword line below it. A bold one in the
    // text's size leaves out those set smaller than the text: a draft's notice above it.
    // No title is set smaller than its names: lines labelled title that are, while a line as
    // large as the names holds words, are text (a float's or an abstract's line).
    // Nor is one set in the text's size and face while much larger lines hold words.
    double largestLabelledTitle = -1.0;
    bool boldLabelledTitle = false;
    double largestAuthorSize = -1.0;
    double largestWordsSize = -1.0;
    for (int i = 0; i < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::TitleLine) {
            largestLabelledTitle = std::max(largestLabelledTitle, fontSize(i));
            boldLabelledTitle = boldLabelledTitle || allBold(i);
        } else if (lineLabels.at(i) == LineClassifier::AuthorLine) {
            largestAuthorSize = std::max(largestAuthorSize, fontSize(i));
        }
        if (lineLabels.at(i) != LineClassifier::AuthorLine && !holdsNoWord(annotated.lines.at(i)))
            largestWordsSize = std::max(largestWordsSize, fontSize(i));
    }
    constexpr double muchLarger = 0.3;
    const bool inTextsSize = largestLabelledTitle >= 0
        && largestLabelledTitle < bodySize + nearlySameSize && !boldLabelledTitle
        && largestWordsSize > bodySize + muchLarger;
    if (inTextsSize
        || (largestLabelledTitle >= 0 && largestAuthorSize > largestLabelledTitle + nearlySameSize
            && largestWordsSize > largestAuthorSize + nearlySameSize)) {
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) == LineClassifier::TitleLine)
                lineLabels[i] = LineClassifier::OtherLine;
        }
    }
    // A title set in its names' size, where the classifiers labelled no line of it: the page's
    // first line that holds words, in the page's largest size right over an author line in
    // nearly its size, is the title where it reads as no names or as a phrase of the
    // dictionary's words ("Gene Expression Data", "Gene" a given name); so is it over names one a
    // line in its size that the classifiers left out above the first they labelled ("J\u00FCrgen
    // Strzelecki" over "Dong-hyun Lindqvist"), which are names too.
    if (std::none_of(lineLabels.cbegin(), lineLabels.cend(),
            [](LineClassifier::LineType label) { return label == LineClassifier::TitleLine; })) {
        int first = 0;
        while (first < lineCount && holdsNoWord(annotated.lines.at(first)))
            ++first;
        constexpr int mostUnlabelledNames = 3;
        int names = first + 1;
        while (names < lineCount && names <= first + mostUnlabelledNames
            && lineLabels.at(names) == LineClassifier::OtherLine && !citation.at(names)
            && std::abs(fontSize(names) - fontSize(first)) < nearlySameSize
            && readsAsNames(annotated.lines.at(names), annotated.tokenFeatures))
            ++names;
        if (names < lineCount && lineLabels.at(first) == LineClassifier::OtherLine
            && !citation.at(first) && !floats.at(first) && !neverTitle.at(first)
            && fontSize(first) >= 1.0 - sameSize
            && lineLabels.at(names) == LineClassifier::AuthorLine
            && std::abs(fontSize(names) - fontSize(first)) < nearlySameSize
            && (!holdsOnlyNameWords(annotated.lines.at(first), annotated.tokenFeatures)
                || readsAsDictionaryPhrase(annotated.lines.at(first), annotated.tokenFeatures))) {
            lineLabels[first] = LineClassifier::TitleLine;
            for (int k = first + 1; k < names; ++k)
                lineLabels[k] = LineClassifier::AuthorLine;
        }
    }
    double largestTitleSize = 0;
    bool boldInTextSize = false;
    for (int i = 0; i < lineCount; ++i) {
        if (lineLabels.at(i) != LineClassifier::TitleLine)
            continue;
        largestTitleSize = std::max(largestTitleSize, fontSize(i));
        boldInTextSize
            = boldInTextSize || (std::abs(fontSize(i) - bodySize) < sameSize && allBold(i));
    }
    double smallestTitleSize = 0.0;
    if (largestTitleSize > bodySize)
        smallestTitleSize = bodySize + (largestTitleSize - bodySize) * 0.2;
    else if (boldInTextSize && largestTitleSize > bodySize - sameSize)
        smallestTitleSize = bodySize - sameSize;
    // A line of a large title that the classifiers missed, at the start or end of the title,
    // is known by its size: the same as the title line next to it.
    // A page number or a line of marks stands between a title and a running head.
    // A title set in the text's size is known by its bold face, the same on both lines.
    // An article type's word below a title's line that the word completes ("...: A SYSTEMATIC"
    // then "REVIEW") is the title's last line.
    const auto completedBy = [&](int titleLine, int line) {
        static const QSet<QString> unfinished { u"a"_s, u"an"_s, u"the"_s, u"of"_s, u"for"_s,
            u"and"_s, u"systematic"_s, u"critical"_s, u"narrative"_s, u"scoping"_s, u"literature"_s,
            u"comprehensive"_s, u"brief"_s };
        const TokenLine &before = annotated.lines.at(titleLine);
        return line == titleLine + 1 && before.count() > 0
            && unfinished.contains(before.at(before.count() - 1).text.toLower());
    };
    // A list's last line labelled title ("Siddharth Strzelecki c") below its line of names
    // that ends in "and" or a comma, right below a line in a larger size that holds words (the
    // title the classifiers missed): both lines are names.
    for (int i = 2; i < lineCount; ++i) {
        const TokenLine &before = annotated.lines.at(i - 1);
        if (lineLabels.at(i) != LineClassifier::TitleLine
            || lineLabels.at(i - 1) != LineClassifier::OtherLine || before.count() < 2
            || citation.at(i) || citation.at(i - 1))
            continue;
        const QString &last = before.at(before.count() - 1).text;
        const int above = i - 2;
        if ((last == ","_L1 || last.compare("and"_L1, Qt::CaseInsensitive) == 0)
            && fontSize(above) > std::max(fontSize(i), fontSize(i - 1)) + sameSize
            && lineLabels.at(above) != LineClassifier::AuthorLine
            && !holdsNoWord(annotated.lines.at(above))
            && readsAsNames(before, annotated.tokenFeatures)
            && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures)) {
            lineLabels[i - 1] = LineClassifier::AuthorLine;
            lineLabels[i] = LineClassifier::AuthorLine;
        }
    }
    // The words after which a line's phrase goes on on the next line.
    static const QSet<QString> phraseGoesOn { u"in"_s, u"of"_s, u"the"_s, u"for"_s, u"on"_s,
        u"to"_s, u"from"_s, u"with"_s, u"at"_s, u"an"_s, u"using"_s, u"Using"_s };
    // A symbol that ends the title's phrase on a line of its own ("... adaptive approach in"
    // over "R2", "... AT SCALE IN" over "L2" in a title in capitals), which holds no word.
    const auto endsPhraseWithSymbol = [&](int line, int titleLine) {
        const TokenLine &above = annotated.lines.at(titleLine);
        const TokenLine &tokens = annotated.lines.at(line);
        constexpr int mostSymbolTokens = 2;
        return titleLine == line - 1 && above.count() > 1
            && phraseGoesOn.contains(above.at(above.count() - 1).text.toLower())
            && tokens.count() > 0 && tokens.count() <= mostSymbolTokens
            && tokens.at(0).text.front().isLetter();
    };
    // A line labelled title right below a large title's line and set clearly smaller (not below
    // the text's size) that reads as names: the first name of the blocks below the title, which
    // the title does not go on past ("On the Clustering of Seismic Waves" over "Sigr\u00FAn
    // Iva\u0161kevi\u010Dius" over "EPFL").
    const auto namesBelowLargerTitle = [&](int i) {
        return i >= 1 && lineLabels.at(i) == LineClassifier::TitleLine
            && lineLabels.at(i - 1) == LineClassifier::TitleLine
            && fontSize(i - 1) > bodySize + sameSize && fontSize(i) >= bodySize - sameSize
            && fontSize(i) < fontSize(i - 1) - nearlySameSize && !neverTitle.at(i)
            && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures);
    };
    const auto continuesTitle = [&](int line, int titleLine) {
        return lineLabels.at(line) == LineClassifier::OtherLine && !neverTitle.at(line)
            && !namesBelowLargerTitle(titleLine)
            && (!holdsNoWord(annotated.lines.at(line)) || endsPhraseWithSymbol(line, titleLine))
            && (!isArticleTypeLabel(annotated.lines.at(line)) || completedBy(titleLine, line))
            && lineLabels.at(titleLine) == LineClassifier::TitleLine
            && (allBold(line) || !allBold(titleLine) || !tellsFace(line))
            && (std::abs(fontSize(titleLine) - bodySize) >= sameSize || allBold(titleLine))
            && (std::abs(fontSize(line) - fontSize(titleLine)) < sameSize
                || (fontSize(titleLine) > bodySize + sameSize
                    && (allBold(titleLine) == allBold(line) || !tellsFace(titleLine)
                        || !tellsFace(line))
                    && wordSize(annotated.lines.at(line)) >= 0
                    && std::abs(wordSize(annotated.lines.at(line))
                           - wordSize(annotated.lines.at(titleLine)))
                        < sameSize));
    };
    // A title's line that opens in lower case ("sites using genetic synthesis") goes on from the
    // line above it in its size and face, which the classifiers may have left out: a title page
    // set in one size, its title in a bold face that the font's name does not tell.
    const auto goesOnInLowerCase = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (tokens.count() == 0)
            return false;
        const QString &first = tokens.at(0).text;
        return first.size() > 1 && first.front().isLower()
            && std::all_of(first.cbegin(), first.cend(), [](QChar c) { return c.isLetter(); })
            && !annotated.tokenFeatures.hasFeature(tokens.first, FeatureEnum::WordList_VanName);
    };
    for (int i = lineCount - 2; i >= 0; --i) {
        if (lineLabels.at(i) == LineClassifier::OtherLine
            && lineLabels.at(i + 1) == LineClassifier::TitleLine && goesOnInLowerCase(i + 1)
            && !neverTitle.at(i) && !citation.at(i) && !holdsNoWord(annotated.lines.at(i))
            && allBold(i) == allBold(i + 1) && std::abs(fontSize(i) - fontSize(i + 1)) < sameSize
            && annotated.lines.at(i).count() > 1
            && !annotated.lines.at(i).at(annotated.lines.at(i).count() - 1).text.endsWith(u'.'))
            lineLabels[i] = LineClassifier::TitleLine;
    }
    for (int i = lineCount - 2; i >= 0; --i) {
        if (continuesTitle(i, i + 1))
            lineLabels[i] = LineClassifier::TitleLine;
    }
    for (int i = 1; i < lineCount; ++i) {
        if (continuesTitle(i, i - 1))
            lineLabels[i] = LineClassifier::TitleLine;
    }
    // A line of the margin, one address or number set smaller than the text, may stand between
    // two lines of a title, in one size: the line before it ends in a word in lower case
    // ("... Deconvolution of"), which the title's next line goes on from, or in a word broken at
    // its hyphen that the next line ends in lower case ("... Graph Neu-", "ARTICLE", "ral
    // Networks ..."). After such a broken word the margin's line may be a journal's banner of
    // several words ("... Sparse Sen-", "JOURNAL OF HYDROLOGY AND WATER", "sor Settings").
    const auto titleGoesOnPast = [&](int line) {
        if (line < 1 || line + 1 >= lineCount)
            return false;
        const TokenLine &before = annotated.lines.at(line - 1);
        const TokenLine &after = annotated.lines.at(line + 1);
        const int marginTokens = annotated.lines.at(line).count();
        if (marginTokens == 0 || fontSize(line) >= bodySize - sameSize
            || lineLabels.at(line) != LineClassifier::OtherLine || before.count() == 0
            || std::abs(fontSize(line - 1) - fontSize(line + 1)) >= sameSize)
            return false;
        const QString &end = before.at(before.count() - 1).text;
        return (marginTokens == 1 && end.front().isLower())
            || (end.size() > 1 && end.endsWith(u'-') && end.at(end.size() - 2).isLetter()
                && after.count() > 0 && after.at(0).text.front().isLower());
    };
    for (int i = lineCount - 3; i >= 0; --i) {
        if (titleGoesOnPast(i + 1) && continuesTitle(i, i + 2))
            lineLabels[i] = LineClassifier::TitleLine;
    }
    for (int i = 2; i < lineCount; ++i) {
        if (titleGoesOnPast(i - 1) && continuesTitle(i, i - 2))
            lineLabels[i] = LineClassifier::TitleLine;
    }
    // The last line of a title, labelled as names, in nearly the title's size (a footnote mark
    // set smaller at its end) but holding no name: "READMISSIONS *" below "ON THE DETECTION OF".
    for (int i = 1; i < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::AuthorLine
            && lineLabels.at(i - 1) == LineClassifier::TitleLine && fontSize(i - 1) > bodySize
            && std::abs(fontSize(i) - fontSize(i - 1)) < nearlySameSize && !neverTitle.at(i)
            && parser.parse(annotated.lines.at(i), annotated.tokenFeatures).isEmpty())
            lineLabels[i] = LineClassifier::TitleLine;
    }
    // The last line labelled title, below a large title's line and set clearly smaller (not
    // below the text's size), that reads as names, no names' line after it, is the names' line:
    // a class that sets title, names and institution in bold, each smaller ("... coral
    // bleaching: A" "benchmark" then "Jean Pierre Oyelaran").
    for (int i = lineCount - 1; i >= 1; --i) {
        const bool lastTitleLine = i + 1 >= lineCount
            || (lineLabels.at(i + 1) != LineClassifier::TitleLine
                && lineLabels.at(i + 1) != LineClassifier::AuthorLine);
        if (lastTitleLine && namesBelowLargerTitle(i))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // A list of names runs on over lines: a line in the size of the author line next to it
    // that hands on to it with a separator ("Jane Doe," then "John Smith") is part of it.
    const auto endsWithSeparator = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (tokens.count() == 0)
            return false;
        const QString &last = tokens.at(tokens.count() - 1).text;
        return last.endsWith(u',') || last.endsWith(u';') || last == "&"_L1 || isNameSign(last)
            || last.compare("and"_L1, Qt::CaseInsensitive) == 0;
    };
    // So does one that breaks a name's ORCID identifier at a hyphen, its rest opening the next
    // line ("..., Omar Ku\u017Aniarz [0002-" then "8202-8233-7812] 2,1 , Tamati ..."): the
    // pieces' groups of digits make the identifier's four.
    const auto breaksIdentifier = [&annotated](int line, int next) {
        static const QRegularExpression head(u"^(?:\\d{4}-){1,3}$"_s);
        static const QRegularExpression rest(u"^(?:\\d{4}-){0,2}\\d{3}[\\dX]$"_s);
        constexpr int identifierGroups = 4;
        const TokenLine &above = annotated.lines.at(line);
        const TokenLine &below = annotated.lines.at(next);
        if (above.count() < 2 || below.count() < 2 || above.at(above.count() - 2).text != "["_L1
            || below.at(1).text != "]"_L1)
            return false;
        const QString &broken = above.at(above.count() - 1).text;
        const QString &goesOn = below.at(0).text;
        return head.match(broken).hasMatch() && rest.match(goesOn).hasMatch()
            && broken.count(u'-') + goesOn.count(u'-') + 1 == identifierGroups;
    };
    // So does one broken after a name, before its identifier, which opens the next line
    // ("..., Dong-hyun A. Walker" then "[0000-2702-5088-1251] 3 , Marie-Claire ...").
    const auto opensWithIdentifier = [&annotated](int line) {
        static const QRegularExpression identifier(u"^\\d{4}-\\d{4}-\\d{4}-\\d{3}[\\dX]$"_s);
        const TokenLine &tokens = annotated.lines.at(line);
        return tokens.count() > 2 && tokens.at(0).text == "["_L1
            && identifier.match(tokens.at(1).text).hasMatch() && tokens.at(2).text == "]"_L1;
    };
    // A line broken inside a name hands on without a separator; its own names are separated.
    const auto holdsSeparator = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        for (int i = 0; i < tokens.count(); ++i) {
            // A role's closing bracket may hold the comma after it ("(Software),").
            if (separatesNames(tokens.at(i).text) || joinsLastNameAt(tokens, i))
                return true;
        }
        return false;
    };
    // A line of names beside an author line that names no one ("KDD '19, August 4, 2019,
    // Anchorage, AK, USA" between a running head's lines) goes on with nothing.
    // "Jane Doe" then "and John Smith": the list's last name broken before its "and".
    // So is the list's "and" with the last given name alone, its family name and marks on the
    // next line in its size ("and Ingvild" then "Nakamura-Lindt 3"), a given name that no word
    // list may hold.
    const auto givenAloneAfterAnd = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (tokens.count() != 2 || !separatesNames(tokens.at(0).text)
            || tokens.at(0).text.startsWith(u',') || !isNameWordText(tokens.at(1).text)
            || holdsDigit(tokens.at(1).text) || line + 1 >= lineCount || citation.at(line + 1)
            || floats.at(line + 1))
            return false;
        const TokenLine &below = annotated.lines.at(line + 1);
        if (below.count() == 0 || !isNameWordText(below.at(0).text)
            || std::abs(wordSize(below) - wordSize(tokens)) >= nearlySameSize)
            return false;
        return std::all_of(below.tokens.cbegin() + below.first + 1,
            below.tokens.cbegin() + below.last + 1, [](const Token &token) {
                return std::all_of(token.text.cbegin(), token.text.cend(),
                    [](QChar c) { return c.isDigit() || c == u','; });
            });
    };
    const auto opensWithAnd = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        return (tokens.count() > 2 && tokens.at(0).text.compare("and"_L1, Qt::CaseInsensitive) == 0
                   && readsAsNames(tokens, annotated.tokenFeatures))
            || givenAloneAfterAnd(line);
    };
    // A list set in capitals, its author line in capitals too ("PETRA QUISPE, ANA SOF\u00CDA"
    // over "RAM\u00CDREZ DE ARELLANO, AND ANNELIES DE WIT"), reads as names as mixed case would.
    const auto inCapitalsAlike = [&annotated](int line, int authorLine) {
        const auto capitals = [](const TokenLine &tokens) {
            const QString text = tokenLineText(tokens);
            return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); })
                && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
        };
        const TokenLine &tokens = annotated.lines.at(line);
        return capitals(tokens) && capitals(annotated.lines.at(authorLine))
            && !holdsTitleWordInCapitals(tokens)
            && holdsOnlyNameWords(tokens, annotated.tokenFeatures);
    };
    const auto continuesAuthors = [&](int line, int authorLine) {
        return lineLabels.at(line) == LineClassifier::OtherLine && !citation.at(line)
            && !floats.at(line) && lineLabels.at(authorLine) == LineClassifier::AuthorLine
            && (endsWithSeparator(std::min(line, authorLine))
                || breaksIdentifier(std::min(line, authorLine), std::max(line, authorLine))
                || (line == authorLine + 1 && opensWithIdentifier(line))
                || (line > authorLine && opensWithAnd(line))
                || (holdsSeparator(line)
                    && (readsAsNames(annotated.lines.at(line), annotated.tokenFeatures)
                        || inCapitalsAlike(line, authorLine))
                    && parser.parse(annotated.lines.at(line), annotated.tokenFeatures).size() > 1
                    && !parser.parse(annotated.lines.at(authorLine), annotated.tokenFeatures)
                            .isEmpty()))
            && (std::abs(fontSize(line) - fontSize(authorLine)) < nearlySameSize
                || std::abs(wordSize(annotated.lines.at(line))
                       - wordSize(annotated.lines.at(authorLine)))
                    < sameSize);
    };
    // A line of affiliation marks set apart ("1, 2") may stand between them.
    const auto wordLine = [&](int line, int step) {
        for (line += step; line >= 0 && line < lineCount; line += step) {
            if (!holdsNoWord(annotated.lines.at(line)))
                return line;
        }
        return -1;
    };
    // A list of names right below the title, set smaller than its lines and labelled title,
    // is the names' line; the lines in its size below it labelled title with it are read as
    // the rest of the front matter, to go on with its names ("... and Ida von" then
    // "Schlippenbach"). So is one below a larger line the classifiers left out that reads as
    // no names: the title that the largest lines give.
    for (int i = 1; i < lineCount; ++i) {
        const bool titleAbove = lineLabels.at(i - 1) == LineClassifier::TitleLine
            || (lineLabels.at(i - 1) == LineClassifier::OtherLine && !neverTitle.at(i - 1)
                && !citation.at(i - 1) && !holdsNoWord(annotated.lines.at(i - 1))
                && !readsAsNames(annotated.lines.at(i - 1), annotated.tokenFeatures));
        if (lineLabels.at(i) != LineClassifier::TitleLine || !titleAbove
            || fontSize(i) >= fontSize(i - 1) - nearlySameSize || neverTitle.at(i) || citation.at(i)
            || !holdsSeparator(i) || !readsAsNames(annotated.lines.at(i), annotated.tokenFeatures))
            continue;
        // A subtitle of the dictionary's words ("A Footnotes-and-Bibliography Style, Following
        // Turabian/Chicago") is none: names hold few of them.
        const TokenLine &tokens = annotated.lines.at(i);
        const auto [words, dictionaryWords] = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
        if (3 * dictionaryWords > words)
            continue;
        lineLabels[i] = LineClassifier::AuthorLine;
        for (int k = i + 1; k < lineCount && lineLabels.at(k) == LineClassifier::TitleLine
             && std::abs(fontSize(k) - fontSize(i)) < nearlySameSize;
             ++k)
            lineLabels[k] = LineClassifier::OtherLine;
    }
    // Author boxes set a name a line, smaller than the title, and the classifiers may label one
    // of those names title: below the title, a line of names with another of its size beside
    // it or above it is a name. Its words' size counts, not an ORCID mark set small after it.
    {
        // The title's first lines in one size; a name below them in its own is no title line.
        int titleEnd = -1;
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::TitleLine) {
                if (titleEnd >= 0)
                    break;
                continue;
            }
            if (titleEnd >= 0
                && std::abs(
                       wordSize(annotated.lines.at(i)) - wordSize(annotated.lines.at(titleEnd)))
                    >= nearlySameSize)
                break;
            titleEnd = i;
        }
        // Where the classifiers left the title out and labelled a box's name title in its
        // place, the page's largest lines above that name are the title.
        int labelled = -1;
        const int labelledEnd = titleEnd;
        if (titleEnd >= 0) {
            labelled = titleEnd;
            while (labelled > 0 && lineLabels.at(labelled - 1) == LineClassifier::TitleLine)
                --labelled;
            const auto [first, last] = largestLines(annotated, lineCount, neverTitle);
            if (first >= 0 && last < labelled && fontSize(first) > bodySize + nearlySameSize
                && wordSize(annotated.lines.at(labelled)) < fontSize(first) - nearlySameSize)
                titleEnd = last;
        }
        // A subtitle of the dictionary's words is none: names hold few of them.
        const auto nameLine = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            const auto [words, dictionaryWords]
                = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
            return !neverTitle.at(line) && !citation.at(line) && !floats.at(line)
                && 3 * dictionaryWords <= words && readsAsNames(tokens, annotated.tokenFeatures)
                && holdsOnlyNameWords(tokens, annotated.tokenFeatures)
                && !parser.parse(tokens, annotated.tokenFeatures).isEmpty();
        };
        const auto sized = [&](int a, int b) {
            return std::abs(wordSize(annotated.lines.at(a)) - wordSize(annotated.lines.at(b)))
                < sameSize;
        };
        // A name wrapped inside its box ("Hans-Peter" over "M\u00FCller-L\u00FCdenscheidt"): the
        // line above in its size that reads as one name with it, or -1.
        const auto wrappedFrom = [&](int line) {
            const int above = wordLine(line, -1);
            if (above <= titleEnd || !sized(above, line) || neverTitle.at(above)
                || citation.at(above) || floats.at(above)
                || !parser.parse(annotated.lines.at(above), annotated.tokenFeatures).isEmpty())
                return -1;
            const TokenLine joined(annotated.lines.at(line).tokens, annotated.lines.at(above).first,
                annotated.lines.at(line).last);
            return readsAsNames(joined, annotated.tokenFeatures)
                    && holdsOnlyNameWords(joined, annotated.tokenFeatures)
                    && parser.parse(joined, annotated.tokenFeatures).size() == 1
                ? above
                : -1;
        };
        for (int i = titleEnd + 1; titleEnd >= 0 && i < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::TitleLine
                || wordSize(annotated.lines.at(i))
                    >= wordSize(annotated.lines.at(titleEnd)) - nearlySameSize)
                continue;
            const int wrapped = nameLine(i) || neverTitle.at(i) || citation.at(i) || floats.at(i)
                ? -1
                : wrappedFrom(i);
            if (!nameLine(i) && wrapped < 0)
                continue;
            bool beside = false;
            int besideAt = -1;
            for (const int k : { wordLine(i, -1), wordLine(i, 1) }) {
                if (!beside && k > titleEnd && sized(k, i) && nameLine(k)) {
                    beside = true;
                    besideAt = k;
                }
            }
            for (int k = titleEnd + 1; k < i && !beside; ++k)
                beside = sized(k, i) && nameLine(k);
            // So is the first box set alone in its row: the next row's first name follows its
            // affiliation and e-mail, set smaller, or in the name's size where the affiliation
            // names its institution (a cover's groups, each name over its address).
            constexpr int mostBoxLines = 5;
            for (int k = i + 1, smaller = 0; k < lineCount && smaller <= mostBoxLines && !beside;
                 ++k) {
                const TokenLine &box = annotated.lines.at(k);
                if (holdsNoWord(box)
                    || wordSize(box) < wordSize(annotated.lines.at(i)) - nearlySameSize
                    || (sized(k, i)
                        && namesInstitutionFrom(box, box.first, annotated.tokenFeatures))) {
                    ++smaller;
                    continue;
                }
                beside = sized(k, i) && nameLine(k);
                break;
            }
            if (beside)
                lineLabels[i] = LineClassifier::AuthorLine;
            // The wrapped name's lines, and the name beside them, which reads as no name's
            // neighbour of its own where the wrapped name's rest alone stands next to it.
            if (beside && wrapped >= 0) {
                lineLabels[wrapped] = LineClassifier::AuthorLine;
                if (besideAt >= 0)
                    lineLabels[besideAt] = LineClassifier::AuthorLine;
            }
        }
        // The lines labelled title in those names' size around them (a cover's date and
        // addresses, each group a name over its address) are no title's either.
        if (titleEnd >= 0 && titleEnd < labelled) {
            bool names = false;
            for (int k = labelled; k <= labelledEnd; ++k)
                names = names || lineLabels.at(k) == LineClassifier::AuthorLine;
            for (int k = labelled; names && k <= labelledEnd; ++k) {
                if (lineLabels.at(k) == LineClassifier::TitleLine)
                    lineLabels[k] = LineClassifier::OtherLine;
            }
        }
    }
    // A student's paper gives the names right above the course's code and title ("PHIL 240:
    // Philosophy of Mind"), one or two names alone on a title page, which the classifiers may
    // leave out.
    for (int i = 1; i + 1 < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::OtherLine
            && AuthorLineParser::namesCourse(annotated.lines.at(i + 1)) && !neverTitle.at(i)
            && !citation.at(i) && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures)
            && !parser.parse(annotated.lines.at(i), annotated.tokenFeatures).isEmpty())
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    for (int i = lineCount - 2; i >= 0; --i) {
        const int after = wordLine(i, 1);
        if (after >= 0 && continuesAuthors(i, after))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    for (int i = 1; i < lineCount; ++i) {
        const int before = wordLine(i, -1);
        if (before >= 0 && continuesAuthors(i, before))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // Whether two lines open in one face and size.
    const auto opensAlike = [&annotated](int a, int b) {
        const TokenLine &x = annotated.lines.at(a);
        const TokenLine &y = annotated.lines.at(b);
        return x.count() > 0 && y.count() > 0 && x.at(0).format == y.at(0).format
            && std::abs(x.at(0).relativeSize - y.at(0).relativeSize) < 0.01f;
    };
    // A name between two author lines, one a line, that the classifiers left out: the lines of
    // marks between them aside, the author lines before and after it in nearly its size, or
    // the first name of the list, right below the title or handed on from by the author line
    // after it.
    for (int i = 1; i + 1 < lineCount; ++i) {
        if (lineLabels.at(i) != LineClassifier::OtherLine || citation.at(i) || floats.at(i)
            || holdsNoWord(annotated.lines.at(i)))
            continue;
        const int before = wordLine(i, -1);
        const int after = wordLine(i, 1);
        // A line right over an address's last line is its city, also between an institution's
        // and a state's lines that the classifiers took for names ("Purdue University", "West
        // Lafayette", "IN, USA").
        if (after == i + 1 && std::abs(fontSize(after) - fontSize(i)) < nearlySameSize
            && endsAddressAlone(annotated.lines.at(after)))
            continue;
        const auto authorNearby = [&](int line) {
            return line >= 0 && lineLabels.at(line) == LineClassifier::AuthorLine
                && std::abs(fontSize(line) - fontSize(i)) < nearlySameSize;
        };
        // "Jane Doe" then ", John Smith": the line after hands on from it.
        const auto handsOn = [&](int line) {
            if (line < 0 || annotated.lines.at(line).count() == 0)
                return false;
            const QString &first = annotated.lines.at(line).at(0).text;
            return first.startsWith(u',') || first.startsWith(u';') || first == "&"_L1
                || first.compare("and"_L1, Qt::CaseInsensitive) == 0;
        };
        const bool belowTitle = before >= 0 && lineLabels.at(before) == LineClassifier::TitleLine;
        // Names set each over its affiliation, in a smaller size: the first name's next one
        // stands below that affiliation's line. The title above it may be known by its size
        // alone, the largest of the page (revtex's grouped addresses).
        const bool belowTitleSize = before >= 0 && fontSize(before) >= 1.0 - sameSize
            && lineLabels.at(before) == LineClassifier::OtherLine;
        const int nextName = after >= 0 ? wordLine(after, 1) : -1;
        const bool overAffiliation = (belowTitle || belowTitleSize) && after >= 0
            && fontSize(after) <= fontSize(i) - sameSize && authorNearby(nextName);
        // The last of two names or more set one a line, in one face and size, over their
        // addresses set smaller.
        const auto oneName = [&](int line) {
            return parser.parse(annotated.lines.at(line), annotated.tokenFeatures).size() == 1;
        };
        const int aboveBefore = before >= 0 ? wordLine(before, -1) : -1;
        const bool lastOfNames = authorNearby(before) && aboveBefore >= 0
            && lineLabels.at(aboveBefore) == LineClassifier::AuthorLine && after >= 0
            && fontSize(after) <= fontSize(i) - nearlySameSize && opensAlike(before, i)
            && opensAlike(aboveBefore, i) && oneName(before) && oneName(aboveBefore)
            && oneName(i);
        if ((((authorNearby(before) || handsOn(after) || belowTitle || overAffiliation)
                 && (authorNearby(after) || overAffiliation))
                || lastOfNames)
            && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // A narrow block of names wraps its first name after the given name ("Shirin" over
    // "Nakamura-Lindt and", then "Ana Sof\u00EDa"): the given name alone, which the lists know,
    // over a line in its face and size of one word, maybe its marks ("Kowalczyk 1 and"), and
    // the separator before the next name.
    for (int i = 0; i + 1 < lineCount; ++i) {
        const TokenLine &given = annotated.lines.at(i);
        const int after = wordLine(i, 1);
        if (lineLabels.at(i) != LineClassifier::OtherLine || citation.at(i) || floats.at(i)
            || given.count() != 1 || !isNameWordText(given.at(0).text) || after < 0
            || lineLabels.at(after) != LineClassifier::AuthorLine || !opensAlike(i, after))
            continue;
        // A given name the lists lack opens its block: the line above it, if any, is set
        // smaller (the block above's address), and it names no place.
        const bool opensBlock
            = (i == 0 || wordSize(annotated.lines.at(i - 1)) < wordSize(given) - nearlySameSize)
            && !AuthorLineParser::namesPlace(given.tokens, given.first, annotated.tokenFeatures);
        if (!annotated.tokenFeatures.hasFeature(given.first, FeatureEnum::WordList_FirstName)
            && !opensBlock)
            continue;
        const TokenLine &family = annotated.lines.at(after);
        const int separator = family.count() - 1;
        bool marksOnly = true;
        for (int t = 1; t < separator && marksOnly; ++t)
            marksOnly = std::none_of(family.at(t).text.cbegin(), family.at(t).text.cend(),
                [](QChar c) { return c.isLetter(); });
        if (separator >= 1 && marksOnly && isNameWordText(family.at(0).text)
            && separatesNames(family.at(separator).text))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // Names set one a line, each over its affiliation in the names' size ("Hartmut R. Kamau",
    // "Tel Aviv University, Tel Aviv, Israel", "Kerem Thompson", "Universidad Nacional de
    // Colombia, ..."): a line that reads as names between two affiliations, the name over the
    // affiliation above it or below the one after it read as names, is one more of them. Read
    // from the bottom, so that a run of them hands the label on up to the first. Two or three
    // names over one affiliation may stand on lines of their own: the name over the
    // affiliation above is known by the first of them.
    {
        const auto namesPlace = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            for (int t = tokens.first; t <= tokens.last; ++t) {
                if (AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        // A whole address a line, its parts set apart by commas: the lines of one set a part
        // a line ("Vietnam National University", "Ho Chi Minh City", "Vietnam") hold no name.
        const auto affiliationAt = [&](int line, int i) {
            if (line < 0 || citation.at(line) || floats.at(line)
                || std::abs(fontSize(line) - fontSize(i)) >= nearlySameSize || !namesPlace(line)
                || readsAsNames(annotated.lines.at(line), annotated.tokenFeatures))
                return false;
            const TokenLine &tokens = annotated.lines.at(line);
            for (int t = 1; t + 1 < tokens.count(); ++t) {
                if (tokens.at(t).text == ","_L1)
                    return true;
            }
            return false;
        };
        // The first name may be known by its place alone, right below the title, set smaller.
        const auto belowTitle = [&](int line) {
            const int above = wordLine(line, -1);
            return above >= 0
                && (lineLabels.at(above) == LineClassifier::TitleLine
                    || fontSize(above) >= 1.0 - sameSize)
                && fontSize(line) <= fontSize(above) - sameSize;
        };
        constexpr int mostNamesOverAffiliation = 3;
        const auto nameAt = [&](int line, int i) {
            const auto readsAsNameLine = [&](int at) {
                return at >= 0 && !citation.at(at)
                    && std::abs(fontSize(at) - fontSize(i)) < nearlySameSize
                    && readsAsNames(annotated.lines.at(at), annotated.tokenFeatures);
            };
            for (int k = 0; k < mostNamesOverAffiliation && readsAsNameLine(line);
                 ++k, line = wordLine(line, -1)) {
                if (lineLabels.at(line) == LineClassifier::AuthorLine || belowTitle(line))
                    return true;
            }
            return false;
        };
        for (int i = lineCount - 2; i >= 1; --i) {
            if (lineLabels.at(i) != LineClassifier::OtherLine || citation.at(i) || floats.at(i)
                || holdsNoWord(annotated.lines.at(i)))
                continue;
            const int before = wordLine(i, -1);
            const int after = wordLine(i, 1);
            // A line that names a place itself is an address's rest ("Ho Chi" over "Minh
            // City, Vietnam 404948"), no name; so is one that names an institution, one more
            // of the affiliations, a paragraph of them broken inside a name ("Laboratoire de"
            // over "Physique Th\u00E9orique, EPFL, ...; d Physical Science and Engineering
            // Division, ...").
            const TokenLine &tokens = annotated.lines.at(i);
            if (!affiliationAt(after, i) || namesPlace(i)
                || !readsAsNames(tokens, annotated.tokenFeatures)
                || namesInstitutionFrom(tokens, tokens.first, annotated.tokenFeatures))
                continue;
            if (affiliationAt(before, i)) {
                if (nameAt(wordLine(before, -1), i) || nameAt(wordLine(after, 1), i))
                    lineLabels[i] = LineClassifier::AuthorLine;
                continue;
            }
            // The last of two or three names on lines of their own over one affiliation
            // ("Ikechukwu van der Berg" then "Kelechi T\u0161ernova" over "Tel Aviv University, Tel
            // Aviv, Israel"): the names above it labelled, their run opening below the
            // affiliation before or the title.
            const auto labelledName = [&](int line) {
                return line >= 0 && lineLabels.at(line) == LineClassifier::AuthorLine
                    && !citation.at(line) && std::abs(fontSize(line) - fontSize(i)) < nearlySameSize
                    && !namesPlace(line)
                    && readsAsNames(annotated.lines.at(line), annotated.tokenFeatures);
            };
            int names = 1;
            int opening = i;
            while (names < mostNamesOverAffiliation && labelledName(wordLine(opening, -1))) {
                opening = wordLine(opening, -1);
                ++names;
            }
            const int above = wordLine(opening, -1);
            if (names > 1 && above >= 0 && !labelledName(above)
                && (affiliationAt(above, i) || lineLabels.at(above) == LineClassifier::TitleLine))
                lineLabels[i] = LineClassifier::AuthorLine;
        }
    }
    // Names set one a line, each followed by a comma and its affiliation ("JANE DOE, Institute
    // of ..."): a line below two author lines that opens as they do, capitalised words in their
    // style and size before the first comma, is one more of them.
    // The initials' full stops and hyphens ("J.-W. DOE") and particles go with the words.
    const auto nameBeforeComma = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        constexpr int mostNameTokens = 8;
        int words = 0;
        bool joined = false;
        for (int t = 0; t < tokens.count() && t <= mostNameTokens; ++t) {
            const QString &text = tokens.at(t).text;
            if (text.startsWith(u','))
                return words > 1 ? t : -1;
            // "O ' BRIEN": the apostrophe of a name stands apart.
            const bool initialPart = text == "."_L1 || text == "'"_L1 || text == u"\u2019"_s
                || (text.size() == 2 && text.front() == u'-');
            // So is the elided article after its apostrophe ("van \u2019t Hof").
            const bool particle = annotated.tokenFeatures.hasFeature(
                                      tokens.first + t, FeatureEnum::WordList_VanName)
                || ((text == "t"_L1 || text == "T"_L1) && t > 0
                    && (tokens.at(t - 1).text == "'"_L1 || tokens.at(t - 1).text == u"\u2019"_s));
            // A mark after the name ("Jane Doe \u2217 , ...") is no word of it either.
            const bool mark = words > 0 && !text.isEmpty()
                && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
            if (mark)
                continue;
            // Two names of a group before its institution ("Jane Doe and John Roe, University
            // of ...") count as one.
            if ((text == "and"_L1 || text == "&"_L1) && words > 1 && !joined) {
                joined = true;
                words = 0;
                continue;
            }
            // A family name's particles are no words of their own ("ROSA MAR\u00CDA ORTIZ DE
            // Z\u00C1RATE").
            if (text.isEmpty() || (!text.front().isUpper() && !initialPart && !particle)
                || (words >= 4 && !initialPart && !particle))
                return -1;
            words += initialPart || particle ? 0 : 1;
        }
        return -1;
    };
    const auto namesBeforeComma = [&](int line) { return nameBeforeComma(line) > 0; };
    for (int i = 2; i < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::OtherLine && !citation.at(i) && !floats.at(i)
            && lineLabels.at(i - 1) == LineClassifier::AuthorLine
            && lineLabels.at(i - 2) == LineClassifier::AuthorLine && namesBeforeComma(i)
            && namesBeforeComma(i - 1) && namesBeforeComma(i - 2) && opensAlike(i, i - 1)
            && opensAlike(i - 1, i - 2))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // The same lines when what follows the name's comma is an affiliation: next to one author
    // line, above or below it, in its style, one line of an affiliation run over aside.
    const auto namedWithAffiliation = [&](int line) {
        const int comma = nameBeforeComma(line);
        if (comma <= 0)
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        // The study group that closes the names after their separator ("T. Kuusela 2 ; on
        // behalf of the EuroCardio Registry Group") is no affiliation.
        const int end = AuthorLineParser::lastBeforeClosingGroup(tokens);
        for (int t = tokens.first + comma + 1; t <= end; ++t) {
            if (AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return tokens.first + comma < end
            && AuthorLineParser::namesAgency(
                tokens.tokens, tokens.first + comma + 1, end, annotated.tokenFeatures);
    };
    // An affiliation runs over onto the next line after a comma, or in its own size, smaller
    // than the name's before it ("JANE DOE, ... and Karlsruhe Institute of" then "Technology,
    // Germany").
    // So does an institution's name left open after its names' comma ("Jane Doe, University
    // of Science and" then "Technology, Hanoi, Vietnam"), or a word of it broken at the line's
    // end ("..., University of Science and Technol-" then "ogy, Hanoi, Vietnam").
    static const QSet<QString> leavesNameOpen { u"and"_s, u"of"_s, u"for"_s, u"&"_s, u"de"_s,
        u"di"_s, u"der"_s, u"des"_s, u"du"_s, u"la"_s, u"the"_s };
    const auto runsOver = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const TokenLine &previous = annotated.lines.at(line - 1);
        if (tokens.count() == 0 || previous.count() == 0)
            return false;
        const Token &last = previous.at(previous.count() - 1);
        // The rest of a word broken at the hyphen may be followed by the whole address.
        if (last.text.endsWith(u'-') && !tokens.at(0).text.isEmpty()
            && tokens.at(0).text.front().isLower() && namedWithAffiliation(line - 1))
            return true;
        if (tokens.count() > 6)
            return false;
        if (namedWithAffiliation(line - 1)
            && (leavesNameOpen.contains(last.text) || last.text.endsWith(u'-')))
            return true;
        const float size = tokens.at(0).relativeSize;
        const bool inOwnSize = std::abs(size - last.relativeSize) < float(sameSize)
            && size < previous.at(0).relativeSize - float(sameSize);
        // In its own size, an institution's name that reads as one before its comma
        // ("Universit\u00E9" then "Mohammed V, Morocco") runs over too.
        if (namesBeforeComma(line) && !inOwnSize)
            return false;
        // An address broken before its city or its country ("..., Universiti Sains" then
        // "Malaysia, Penang, Malaysia"): the rest ends in the country, the line before in none.
        if (namedWithAffiliation(line - 1) && !endsInCountry(previous) && endsInCountry(tokens))
            return true;
        return last.text.startsWith(u',') || inOwnSize;
    };
    const auto joinsNamedLines = [&](int line, int author) {
        return lineLabels.at(line) == LineClassifier::OtherLine && !citation.at(line)
            && !floats.at(line) && namedWithAffiliation(line) && opensAlike(line, author);
    };
    // A group's line of names may break a word at its end, of the last name or of the
    // institution, the affiliation after the word's rest below ("..., Hemi Wang and Jae-won
    // T\u0161er-" then "nova, Kyoto University, ...", "..., Masaryk Uni-" then "versity, Brno,
    // ...").
    const auto affiliatedBelow = [&](int line) {
        if (line + 1 >= lineCount)
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        const TokenLine &next = annotated.lines.at(line + 1);
        // The group's last name may follow the one broken after its particles ("... Garc\u00EDa
        // de la" then "Torre and Lena Vogel, American University of Beirut, ...").
        const bool endsInParticle = tokens.count() > 0
            && (AuthorLineParser::isInnerParticle(tokens.at(tokens.count() - 1).text)
                || annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_VanName));
        if (tokens.count() < 2 || next.count() < 3 || !holdsSeparator(line)
            || next.at(0).text.isEmpty()
            || !(next.at(1).text.startsWith(u',')
                || (next.at(1).text == "and"_L1 && endsInParticle)))
            return false;
        // Or after its initials or particles ("..., and Makana B." then "Tamm, ...").
        const QString &last = tokens.at(tokens.count() - 1).text;
        const bool brokenWord = last.endsWith(u'-') && next.at(0).text.front().isLower();
        // Or after the given name of the list's last name ("..., and Kerem" then "Ferrari,
        // Department of ...").
        const bool brokenName = next.at(0).text.front().isUpper()
            && (last == "."_L1 || endsInParticle
                || (isNameWordText(last) && tokens.at(tokens.count() - 2).text == "and"_L1));
        if (!brokenWord && !brokenName)
            return false;
        for (int t = 2; t < next.count(); ++t) {
            if (AuthorLineParser::namesPlace(next.tokens, next.first + t, annotated.tokenFeatures)
                || AuthorLineParser::namesInstitution(
                    next.tokens, next.first + t, annotated.tokenFeatures))
                return true;
        }
        // A country's name of words the dictionary holds too ("Brno, Czech Republic").
        return endsInCountry(next)
            || (AuthorLineParser::isCountryNameWord(next.at(next.count() - 1).text)
                && AuthorLineParser::isCountryNameWord(next.at(next.count() - 2).text));
    };
    // Or its institution runs over onto the next line, which ends in the country ("..., and
    // Ottilie Pereira, Institute of Applied" then "Mechanics, University of Nairobi, ...,
    // Kenya").
    const auto affiliationRunsOn = [&](int line) {
        if (line + 1 >= lineCount || endsWithSeparator(line)
            || endsInCountry(annotated.lines.at(line))
            || !endsInCountry(annotated.lines.at(line + 1)) || nameBeforeComma(line + 1) > 0)
            return false;
        // The names before the line's last comma, an institution's word after it.
        const TokenLine &tokens = annotated.lines.at(line);
        int comma = tokens.count() - 1;
        while (comma > 0 && !tokens.at(comma).text.startsWith(u','))
            --comma;
        if (comma <= 0
            || parser
                   .parse(TokenLine(tokens.tokens, tokens.first, tokens.first + comma - 1),
                       annotated.tokenFeatures)
                   .isEmpty()
            || !readsAsNames(TokenLine(tokens.tokens, tokens.first, tokens.first + comma - 1),
                annotated.tokenFeatures))
            return false;
        for (int t = tokens.first + comma + 1; t <= tokens.last; ++t) {
            if (AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    // Or its names fill the line up to a comma after the last, its affiliation whole on the
    // next line ("..., Hallgr\u00EDmur Featherstonehaugh," then "National Institute of Marine
    // Sciences, Leiden, The Netherlands").
    const auto affiliationAlone = [&](int line) {
        if (line + 1 >= lineCount)
            return false;
        const TokenLine &names = annotated.lines.at(line);
        const TokenLine &next = annotated.lines.at(line + 1);
        // An institution's name before the next line's comma reads as a name too ("University
        // College Cork, Cork, Ireland").
        const int comma = nameBeforeComma(line + 1);
        const bool institutionFirst = comma > 0
            && std::any_of(next.tokens.cbegin() + next.first,
                next.tokens.cbegin() + next.first + comma,
                [](const Token &token) { return AuthorLineParser::isInstitutionWord(token.text); });
        if (names.count() < 2 || !names.at(names.count() - 1).text.startsWith(u',')
            || citation.at(line + 1) || (comma > 0 && !institutionFirst) || !endsInCountry(next))
            return false;
        for (int t = next.first; t <= next.last; ++t) {
            if (AuthorLineParser::namesInstitution(next.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    // Or the row breaks after a comma inside its affiliation, the rest on the next line, which
    // ends in the country and may open with an institution's name ("..., Radka Lahti,
    // Laboratory of Molecular Biology," then "Hillcrest University, Sendai, Japan"): the names
    // end before the first stretch between commas that names an institution.
    const auto affiliationBrokenAtComma = [&](int line) {
        if (line + 1 >= lineCount || citation.at(line + 1))
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        const TokenLine &next = annotated.lines.at(line + 1);
        if (tokens.count() < 4 || tokens.at(tokens.count() - 1).text != ","_L1
            || endsInCountry(tokens) || !endsInCountry(next))
            return false;
        const auto namesInstitutionBetween = [&annotated](const TokenLine &in, int from, int to) {
            for (int t = in.first + from; t <= in.first + to; ++t) {
                if (AuthorLineParser::namesInstitution(in.tokens, t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        const int nextComma = nameBeforeComma(line + 1);
        if (nextComma > 0 && !namesInstitutionBetween(next, 0, nextComma - 1))
            return false;
        int comma = -1;
        for (int t = 1; t < tokens.count(); ++t) {
            if (!tokens.at(t).text.startsWith(u','))
                continue;
            if (comma > 0 && namesInstitutionBetween(tokens, comma + 1, t - 1)) {
                const TokenLine names(tokens.tokens, tokens.first, tokens.first + comma - 1);
                return readsAsNames(names, annotated.tokenFeatures)
                    && !parser.parse(names, annotated.tokenFeatures).isEmpty();
            }
            comma = t;
        }
        return false;
    };
    // Or its country's name breaks after its "of", the rest alone on the next line ("...,
    // KAIST, Daejeon, Republic of" then "Korea").
    const auto countryRunsOn = [&](int line) {
        if (line + 1 >= lineCount || nameBeforeComma(line) <= 0)
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        const TokenLine &next = annotated.lines.at(line + 1);
        if (tokens.count() < 4 || tokens.at(tokens.count() - 1).text != "of"_L1
            || !AuthorLineParser::isCountryNameWord(tokens.at(tokens.count() - 2).text)
            || !tokens.at(tokens.count() - 3).text.startsWith(u',') || !endsInCountry(next))
            return false;
        for (int t = 0; t < next.count(); ++t) {
            if (!AuthorLineParser::isCountryNameWord(next.at(t).text))
                return false;
        }
        return true;
    };
    // The institution's name that closes a line runs over onto the next, which ends in the
    // country ("..., Universit\u00E9 Cheikh" then "Anta Diop, Dakar, Senegal").
    const auto institutionRunsOn = [&](int line) {
        if (line + 1 >= lineCount || citation.at(line + 1) || endsWithSeparator(line)
            || endsInCountry(annotated.lines.at(line))
            || !endsInCountry(annotated.lines.at(line + 1)))
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        int comma = tokens.count() - 1;
        while (comma > 0 && !tokens.at(comma).text.startsWith(u','))
            --comma;
        for (int t = tokens.first + comma + 1; comma > 0 && t <= tokens.last; ++t) {
            if (AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    // The lines a group's names and affiliation take, or 0 for a line of no such group.
    // A row broken inside its affiliation takes two lines, also where a place stands before
    // the break; one whose last name breaks before its affiliation takes a third where the
    // institution runs on in turn.
    const auto groupLines = [&](int line) {
        if (affiliationBrokenAtComma(line))
            return 2;
        if (namedWithAffiliation(line))
            return 1;
        if (affiliatedBelow(line))
            return institutionRunsOn(line + 1) ? 3 : 2;
        return affiliationRunsOn(line) || affiliationAlone(line) || countryRunsOn(line) ? 2 : 0;
    };
    // A group's names may fill their line up to a comma after the last and run on onto the
    // next, which opens with the group's last names before its affiliation ("..., Abebe
    // Bekele," then "Maria Ashworth-Pennington, Department of Economics, ...").
    const auto namesRunOn = [&](int line) {
        const int next = line + 1;
        if (next >= lineCount || citation.at(next) || floats.at(next) || !opensAlike(next, line))
            return false;
        const TokenLine &tokens = annotated.lines.at(line);
        if (tokens.count() < 3 || tokens.at(tokens.count() - 1).text != ","_L1)
            return false;
        const TokenLine names(tokens.tokens, tokens.first, tokens.last - 1);
        return holdsOnlyNameWords(names, annotated.tokenFeatures)
            && readsAsNames(names, annotated.tokenFeatures)
            && !parser.parse(names, annotated.tokenFeatures).isEmpty() && groupLines(next) > 0;
    };
    // Each line so joined joins its own neighbours in turn, above as below.
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < lineCount; ++i) {
            const int lines = lineLabels.at(i) == LineClassifier::AuthorLine ? groupLines(i) : 0;
            if (lines == 0 && lineLabels.at(i) == LineClassifier::AuthorLine && namesRunOn(i)
                && lineLabels.at(i + 1) == LineClassifier::OtherLine) {
                lineLabels[i + 1] = LineClassifier::AuthorLine;
                joined = true;
            }
            if (lines == 0)
                continue;
            for (int j = i + lines; j < lineCount; ++j) {
                if (runsOver(j))
                    continue;
                // A group's line whose last name breaks before the affiliation follows any
                // group ("..., Miguel \u00C1ngel Garc\u00EDa de la" then "Torre and ...").
                if (joinsNamedLines(j, i)
                    || ((lines > 1 || affiliatedBelow(j))
                        && lineLabels.at(j) == LineClassifier::OtherLine && !citation.at(j)
                        && !floats.at(j) && (groupLines(j) > 1 || namesRunOn(j))
                        && opensAlike(j, i))) {
                    lineLabels[j] = LineClassifier::AuthorLine;
                    joined = true;
                }
                break;
            }
            for (int j = i - 1; j >= 0; --j) {
                if (j > 0 && runsOver(j))
                    continue;
                if (joinsNamedLines(j, i)) {
                    lineLabels[j] = LineClassifier::AuthorLine;
                    joined = true;
                }
                break;
            }
        }
    }
    // Names set one a line where some carry their affiliation after a comma and others none
    // ("Jane Doe" then "John Smith, University of ..."): beside an author line of names, in its
    // style, a line that holds a name and its affiliation, or nothing but names where the
    // author lines around it hold an affiliation, is one more of them.
    const auto nameAndAffiliation = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int comma = nameBeforeComma(line);
        return namedWithAffiliation(line)
            && !parser
                    .parse(TokenLine(tokens.tokens, tokens.first, tokens.first + comma - 1),
                        annotated.tokenFeatures)
                    .isEmpty();
    };
    const auto namesAlone = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        return nameBeforeComma(line) < 0 && readsAsNames(tokens, annotated.tokenFeatures)
            && holdsOnlyNameWords(tokens, annotated.tokenFeatures)
            && !parser.parse(tokens, annotated.tokenFeatures).isEmpty();
    };
    const auto amongAffiliatedNames = [&](int line) {
        for (int k = line; k >= 0 && lineLabels.at(k) == LineClassifier::AuthorLine; --k) {
            if (nameAndAffiliation(k))
                return true;
        }
        for (int k = line + 1; k < lineCount && lineLabels.at(k) == LineClassifier::AuthorLine;
             ++k) {
            if (nameAndAffiliation(k))
                return true;
        }
        return false;
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::AuthorLine
                || !(namesAlone(i) || nameAndAffiliation(i)))
                continue;
            for (const int j : { i - 1, i + 1 }) {
                if (j < 0 || j >= lineCount || lineLabels.at(j) != LineClassifier::OtherLine
                    || citation.at(j) || floats.at(j) || !opensAlike(j, i))
                    continue;
                if (nameAndAffiliation(j) || (namesAlone(j) && amongAffiliatedNames(i))) {
                    lineLabels[j] = LineClassifier::AuthorLine;
                    joined = true;
                }
            }
        }
    }
    // The plain article sets each block, its name over its address, in one size below the
    // title. The classifiers may leave every line of the blocks out: the first block's name is
    // then known by the address line in its size below it (an institution's or a place's
    // words, an e-mail address), and labelled it leads to the next blocks' names below.
    const auto givesAddress = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        for (int t = tokens.first; t <= tokens.last; ++t) {
            if (tokens.tokens.at(t).text.contains(u'@')
                || AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures)
                || AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    for (int i = 1; i + 1 < lineCount; ++i) {
        if (lineLabels.at(i - 1) != LineClassifier::TitleLine
            || lineLabels.at(i) != LineClassifier::OtherLine
            || lineLabels.at(i + 1) != LineClassifier::OtherLine || citation.at(i)
            || citation.at(i + 1) || neverTitle.at(i) || floats.at(i)
            || fontSize(i) > fontSize(i - 1) - sameSize || !opensAlike(i, i + 1)
            || !givesAddress(i + 1))
            continue;
        const TokenLine &tokens = annotated.lines.at(i);
        const auto [words, dictionaryWords] = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
        if (2 * dictionaryWords <= words && readsAsNames(tokens, annotated.tokenFeatures))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // Names set in columns, each over its own affiliation, put a later row's names below the
    // first row's affiliations ("Jane Doe" "John Smith" "University of ..." "Anna Berg"): a
    // line of nothing but names a few lines below an author line, in its style and its size,
    // which is not the text's.
    // Classes that set names and affiliations in the text's size group the names by their
    // affiliations, each group's lines after its names ("Jane Doe and John Smith" "University
    // of ..." "Anna Berg" "Institute of ..."): there a line right below an affiliation's is one.
    // The affiliation's last line may name only its place ("USA", "Brazil and"): the lines of
    // its run above it, in its style, count too.
    // A lone "AND" between the blocks, in a face of its own, stands between them too.
    constexpr int mostAffiliationRunLines = 4;
    const auto isLoneAnd = [&](int line) {
        const TokenLine &joining = annotated.lines.at(line);
        return joining.count() == 1
            && joining.at(0).text.compare("and"_L1, Qt::CaseInsensitive) == 0;
    };
    const auto belowAffiliation = [&](int line) {
        if (line > 1 && isLoneAnd(line - 1))
            --line;
        // A list run over to the next page goes on below page 1's number at its foot, and below
        // the numbers of its lines in the margin where lineno numbers them; below a float set
        // at the next page's top too, and the note in the page's head above the float, set
        // smaller than the names ("Accepted at the Workshop on ...").
        const double namesSize = fontSize(line);
        bool belowFloat = false;
        while (line > 1
            && (holdsNoWord(annotated.lines.at(line - 1)) || floats.at(line - 1)
                || (belowFloat && fontSize(line - 1) < namesSize - nearlySameSize))) {
            belowFloat = belowFloat || floats.at(line - 1);
            --line;
        }
        const TokenLine &last = annotated.lines.at(line - 1);
        for (int above = line - 1; above >= 0 && line - above <= mostAffiliationRunLines; --above) {
            const TokenLine &before = annotated.lines.at(above);
            if (before.count() == 0 || last.count() == 0
                || before.at(0).format != last.at(0).format)
                break;
            for (int t = before.first; t <= before.last; ++t) {
                if (AuthorLineParser::namesInstitution(before.tokens, t, annotated.tokenFeatures))
                    return true;
            }
        }
        return false;
    };
    // Each block of the row above sets its affiliation's lines before the next row's names.
    constexpr int affiliationLines = 10;
    constexpr int mostBlocksInRow = 4;
    const auto namesAuthors = [&](int line) {
        return lineLabels.at(line) == LineClassifier::AuthorLine
            && !parser.parse(annotated.lines.at(line), annotated.tokenFeatures).isEmpty();
    };
    // The next row's names may come one right below the other, the row read across before its
    // boxes' addresses ("V. Dubois" then "Adaeze N. Erdo\u011Fan", each over its address).
    QList<bool> nextRowName(lineCount, false);
    // A line of one name and its ORCID mark, nothing else (no address run on from a name).
    const auto nameAlone = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        for (int t = 0; t < tokens.count(); ++t) {
            const QString &text = tokens.at(t).text;
            if (!isNameWordText(text) && !isNameInitial(text) && text != "."_L1 && text != "iD"_L1
                && !AuthorLineParser::isInnerParticle(text)
                && !annotated.tokenFeatures.hasFeature(
                    tokens.first + t, FeatureEnum::WordList_VanName))
                return false;
        }
        return parser.parse(tokens, annotated.tokenFeatures).size() == 1;
    };
    for (int i = 1; i < lineCount; ++i) {
        if (lineLabels.at(i) != LineClassifier::OtherLine || citation.at(i) || neverTitle.at(i)
            || (std::abs(fontSize(i) - bodySize) < sameSize && !belowAffiliation(i))
            || annotated.lines.at(i).count() == 0)
            continue;
        if (nextRowName.at(i - 1) && opensAlike(i - 1, i) && nameAlone(i - 1) && nameAlone(i)) {
            const auto [words, dictionaryWords]
                = wordsOfTheDictionary(annotated.lines.at(i), annotated.tokenFeatures);
            if (2 * dictionaryWords <= words
                && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures)
                && parser.parse(annotated.lines.at(i), annotated.tokenFeatures).size() == 1) {
                lineLabels[i] = LineClassifier::AuthorLine;
                nextRowName[i] = true;
                continue;
            }
        }
        // The author line of names above it: an affiliation or a place that the classifiers
        // labelled as names, set in its own style, is passed over, and so is the lone "AND"
        // between the blocks, which they may label as a title line.
        int author = i - 1;
        while (author >= 0 && i - author <= affiliationLines * mostBlocksInRow
            && !namesAuthors(author)
            && (lineLabels.at(author) != LineClassifier::TitleLine || isLoneAnd(author)))
            --author;
        // Affiliation lines stand between them: the line right below a running head's name is
        // the journal's ("van der Berg" then "Systematic Parasitology").
        if (author < 0 || i - author < 2 || lineLabels.at(author) != LineClassifier::AuthorLine
            || !opensAlike(author, i))
            continue;
        // A row of blocks sets its names one a line in the text, each block's lines after them.
        int blocks = 1;
        while (blocks < mostBlocksInRow && author - blocks >= 0 && namesAuthors(author - blocks)
            && opensAlike(author - blocks, author))
            ++blocks;
        // The paper's dates in the names' size below the blocks end them: the journal's name
        // may follow ("Published online: 6 July 1989" then "Set-Valued and Variational
        // Analysis").
        int wordLines = 0;
        bool dated = false;
        for (int between = author + 1; between < i; ++between) {
            wordLines += holdsNoWord(annotated.lines.at(between)) ? 0 : 1;
            dated = dated
                || (datesHistory(annotated.lines.at(between))
                    && std::abs(fontSize(between) - fontSize(author)) < nearlySameSize);
        }
        if (wordLines >= affiliationLines * blocks || dated)
            continue;
        // A heading in capitalised words is made of the dictionary's words, names are not; a
        // name's initial and the elided article of "van 't Hof", letters alone, are words of
        // the dictionary but none of a heading. More than half of a heading's words are the
        // dictionary's; a name may hold one ("Dirk ter Horst").
        const TokenLine &tokens = annotated.lines.at(i);
        const auto [words, dictionaryWords] = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
        // An affiliation set one part to a line ends in its city over its country alone ("Hillcrest
        // University", "Porto Alegre", "Brazil"): the city names no one.
        const auto countryAlone = [&](int line) {
            const TokenLine &country = annotated.lines.at(line);
            bool named = false;
            for (int t = 0; t < country.count(); ++t) {
                if (!AuthorLineParser::isCountryNameWord(country.at(t).text))
                    return false;
                named = named || AuthorLineParser::isCountryName(country.at(t).text);
            }
            return named && endsInCountry(country);
        };
        // So does one over its state's code and country ("West Lafayette" then "IN, USA").
        if (i + 1 < lineCount && opensAlike(i, i + 1)
            && (countryAlone(i + 1) || readsAsStateAndCountry(annotated.lines.at(i + 1))))
            continue;
        if (2 * dictionaryWords <= words && readsAsNames(tokens, annotated.tokenFeatures)) {
            lineLabels[i] = LineClassifier::AuthorLine;
            nextRowName[i] = true;
            continue;
        }
        // A narrow block wraps a long name after its given name, one word a line ("Nguyen"
        // then "Featherstonehaugh"), over its address set smaller: the two lines are the name.
        const int rest = i + 1;
        if (tokens.count() == 1 && rest + 1 < lineCount && opensAlike(i, rest)
            && lineLabels.at(rest) == LineClassifier::OtherLine && !citation.at(rest)
            && annotated.lines.at(rest).count() == 1 && isNameWordText(tokens.at(0).text)
            && isNameWordText(annotated.lines.at(rest).at(0).text)
            && wordSize(annotated.lines.at(rest + 1))
                < wordSize(annotated.lines.at(rest)) - nearlySameSize) {
            const TokenLine name(tokens.tokens, tokens.first, annotated.lines.at(rest).last);
            const auto [nameWords, nameDictionaryWords]
                = wordsOfTheDictionary(name, annotated.tokenFeatures);
            if (2 * nameDictionaryWords <= nameWords && readsAsNames(name, annotated.tokenFeatures)
                && parser.parse(name, annotated.tokenFeatures).size() == 1) {
                lineLabels[i] = LineClassifier::AuthorLine;
                lineLabels[rest] = LineClassifier::AuthorLine;
            }
        }
    }
    // A narrow block of two names wraps the second after the separator that opens the next
    // line ("Yewande Schneider" then "and Robert" then "Karimzadeh"), over its address set
    // smaller: those lines are names too.
    for (int i = 0; i + 3 < lineCount; ++i) {
        const int joined = i + 1;
        const int rest = i + 2;
        if (lineLabels.at(i) != LineClassifier::AuthorLine || citation.at(i)
            || !opensAlike(i, joined) || !opensAlike(i, rest)
            || lineLabels.at(joined) != LineClassifier::OtherLine
            || lineLabels.at(rest) != LineClassifier::OtherLine || citation.at(joined)
            || citation.at(rest) || annotated.lines.at(joined).count() < 2
            || !separatesNames(annotated.lines.at(joined).at(0).text)
            || annotated.lines.at(rest + 1).count() == 0
            || wordSize(annotated.lines.at(rest + 1))
                >= wordSize(annotated.lines.at(rest)) - nearlySameSize)
            continue;
        const TokenLine name(annotated.lines.at(joined).tokens,
            annotated.lines.at(joined).first + 1, annotated.lines.at(rest).last);
        if (readsAsNames(name, annotated.tokenFeatures)
            && parser.parse(name, annotated.tokenFeatures).size() == 1) {
            lineLabels[joined] = LineClassifier::AuthorLine;
            lineLabels[rest] = LineClassifier::AuthorLine;
        }
    }
    // So do the names above the first that the classifiers found, each over its affiliation's
    // one line ("Amaru Moreau", "National University of Singapore", "Jane Doe", "University of
    // Ghana", then the labelled "E. Thorvaldsen"), the first right below the title. Read from
    // the bottom, so that the block below hands the label on up to the first.
    const auto namesInstitutionAt = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        for (int t = tokens.first; t <= tokens.last; ++t) {
            if (AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    for (int i = lineCount - 3; i >= 1; --i) {
        if (lineLabels.at(i) != LineClassifier::OtherLine || citation.at(i) || neverTitle.at(i)
            || floats.at(i) || annotated.lines.at(i).count() == 0
            || lineLabels.at(i + 1) != LineClassifier::OtherLine || citation.at(i + 1)
            || !namesInstitutionAt(i + 1) || !opensAlike(i, i + 1) || !namesAuthors(i + 2)
            || !opensAlike(i, i + 2)
            || !(lineLabels.at(i - 1) == LineClassifier::TitleLine
                || (lineLabels.at(i - 1) == LineClassifier::OtherLine && opensAlike(i - 1, i)
                    && namesInstitutionAt(i - 1))))
            continue;
        const TokenLine &tokens = annotated.lines.at(i);
        const auto [words, dictionaryWords] = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
        if (2 * dictionaryWords <= words && readsAsNames(tokens, annotated.tokenFeatures))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // Blocks stacked at the page's top (the title beside or below them): the first block's
    // name, above its address lines set smaller, may be the one the classifiers left out. It
    // stands in the style and size of the next block's name, first on the page or below lines
    // set otherwise. So may each block above it be, read from the bottom up.
    // The next block's name may be wrapped in it ("Katrin" then "Villeneuve-Aubert 1").
    {
        const auto wrappedName = [&](int line) {
            return line + 1 < lineCount && lineLabels.at(line) == LineClassifier::AuthorLine
                && lineLabels.at(line + 1) == LineClassifier::AuthorLine && !holdsSeparator(line)
                && holdsOnlyNameWords(annotated.lines.at(line), annotated.tokenFeatures)
                && parser
                       .parse(TokenLine(annotated.lines.at(line).tokens,
                                  annotated.lines.at(line).first, annotated.lines.at(line + 1).last),
                           annotated.tokenFeatures)
                       .size()
                == 1;
        };
        int author = 0;
        while (author < lineCount && !namesAuthors(author) && !wrappedName(author))
            ++author;
        const float namesSize = author < lineCount ? wordSize(annotated.lines.at(author)) : -1.0f;
        // The plain article sets each block in one size: its address lines, in the name's size,
        // name an institution or a place or give an e-mail address. The classifiers may label
        // a place's line a name's ("Dresden, Germany"), though it gives none. A town that no
        // list holds is a place's before its country after a comma ("San Crist\u00F3bal de La
        // Laguna, Spain"), also a country that a name list shadows.
        const auto addressInNamesSize = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            if ((lineLabels.at(line) != LineClassifier::OtherLine
                    && !parser.parse(tokens, annotated.tokenFeatures).isEmpty())
                || std::abs(wordSize(tokens) - namesSize) >= nearlySameSize)
                return false;
            if (tokens.count() > 2 && tokens.at(tokens.count() - 2).text == ","_L1
                && AuthorLineParser::isCountryName(tokens.at(tokens.count() - 1).text))
                return true;
            for (int t = tokens.first; t <= tokens.last; ++t) {
                if (tokens.tokens.at(t).text.contains(u'@')
                    || AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        constexpr int mostBlocksAbove = 8;
        for (int block = 0; block < mostBlocksAbove && author > 0; ++block) {
            int name = author - 1;
            bool institution = false;
            while (name >= 0 && author - name <= affiliationLines
                && (wordSize(annotated.lines.at(name)) < namesSize - nearlySameSize
                    || addressInNamesSize(name))) {
                for (int t = annotated.lines.at(name).first;
                     t <= annotated.lines.at(name).last && !institution; ++t)
                    institution = AuthorLineParser::namesPlace(
                        annotated.lines.at(name).tokens, t, annotated.tokenFeatures);
                --name;
            }
            // Its names may take two lines, the second opening with its separator ("Reinhild van
            // 't Veer" then "and Oluwatobi M\u00FCller").
            const auto opensWithSeparator = [&annotated](int line) {
                return annotated.lines.at(line).count() > 1
                    && separatesNames(annotated.lines.at(line).at(0).text);
            };
            int top = name;
            if (name > 0 && opensWithSeparator(name) && opensAlike(name - 1, name))
                top = name - 1;
            const auto unlabelledNames = [&](int line) {
                const TokenLine &tokens = annotated.lines.at(line);
                const auto [words, dictionaryWords]
                    = wordsOfTheDictionary(tokens, annotated.tokenFeatures);
                return lineLabels.at(line) == LineClassifier::OtherLine && !citation.at(line)
                    && !neverTitle.at(line) && !floats.at(line) && 2 * dictionaryWords <= words
                    && readsAsNames(tokens, annotated.tokenFeatures)
                    && !parser.parse(tokens, annotated.tokenFeatures).isEmpty();
            };
            // A narrow block wraps its names over up to three lines ("Ljubomir" then
            // "Vaitkevi\u010Di\u016Bt\u0117 and" then "Hartmut Yoon"): read together, they are
            // names.
            constexpr int mostWrappedLines = 3;
            bool wrapped = false;
            if (top == name) {
                int above = name;
                while (above > 0 && name - above + 1 < mostWrappedLines
                    && opensAlike(above - 1, name)
                    && lineLabels.at(above - 1) == LineClassifier::OtherLine)
                    --above;
                wrapped = above < name && (above == 0 || !opensAlike(above - 1, above));
                for (int line = above; line <= name && wrapped; ++line)
                    wrapped = !citation.at(line) && !neverTitle.at(line) && !floats.at(line)
                        && holdsOnlyNameWords(annotated.lines.at(line), annotated.tokenFeatures);
                wrapped = wrapped
                    && !parser
                            .parse(
                                TokenLine(annotated.lines.at(name).tokens,
                                    annotated.lines.at(above).first, annotated.lines.at(name).last),
                                annotated.tokenFeatures)
                            .isEmpty();
                if (wrapped)
                    top = above;
            }
            if (name < 0 || name >= author - 1 || !institution || !opensAlike(name, author)
                || (top > 0 && opensAlike(top - 1, top)))
                break;
            bool names = true;
            for (int line = top; line <= name && names; ++line)
                names = wrapped ? lineLabels.at(line) == LineClassifier::OtherLine
                                : unlabelledNames(line);
            if (!names)
                break;
            for (int line = top; line <= name; ++line)
                lineLabels[line] = LineClassifier::AuthorLine;
            // The block above this one may be left out too: it is read the same way, from here.
            author = top;
        }
    }
    // A list of names separated by commas that breaks a line inside a name ("..., Kwame" then
    // "Williams 2, 3, and ...") is read as one line: a single word after the last separator of
    // one line, a single word before the first separator of the next.
    const auto isSeparatorToken = [](const QString &text) { return separatesNames(text); };
    // A word of a name, maybe with its affiliation mark ("Berg3").
    const auto isNameWord = [](const QString &text) { return isNameWordText(text); };
    // A name's initial, maybe with its full stop ("N" "."), on either side of the break:
    // "Teodora N." then "Raghunathan", "Ngaio" then "B. L\u00F3pez".
    const auto isInitial
        = [](const QString &text) { return text.size() == 1 && text.front().isUpper(); };
    // The second letter of a hyphenated initial, "-w" of "J.-w.", as the initials of "Jae-won"
    // are set.
    const auto isInitialPart = [&isInitial](const QString &text) {
        return isInitial(text)
            || (text.size() == 2 && text.front() == u'-' && text.back().isLetter());
    };
    // An affiliation's country ends a line as a name's first word would, also one that the
    // name lists shadow ("France") after an institution's name.
    // An Irish family name's word whose first letter its article changes ("tSaoi", "hUiginn"),
    // and the article after "Mac" at a line's end ("O. T. Mac an" then "tSaoi, ...").
    const auto isMutatedNameWord = [](const TokenLine &tokens, int t) {
        return tokens.at(t).text != "an"_L1 && AuthorLineParser::isIrishNamePart(tokens, t);
    };
    const auto isIrishArticleAt = [](const TokenLine &tokens, int t) {
        static const QSet<QString> before { u"Mac"_s, u"Nic"_s, u"Mhic"_s, u"N\u00ED"_s };
        return t > 0 && tokens.at(t).text == "an"_L1 && before.contains(tokens.at(t - 1).text);
    };
    const auto endsWithNamePart = [&](const TokenLine &tokens) {
        int last = tokens.count() - 1;
        if (annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_Country))
            return false;
        if (AuthorLineParser::isCountryName(tokens.at(last).text)) {
            for (int t = tokens.first; t < tokens.last; ++t) {
                if (AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures))
                    return false;
            }
        }
        if (last > 0 && tokens.at(last).text == "."_L1 && isInitialPart(tokens.at(last - 1).text))
            return true;
        if (isIrishArticleAt(tokens, last))
            return true;
        return isNameWord(tokens.at(last).text) || isInitial(tokens.at(last).text)
            || annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(tokens.at(last).text);
    };
    // The apostrophe of an elided article opens the particle it elides ("\u2019t Hof").
    const auto elidesArticle = [](const TokenLine &tokens, int t) {
        return (tokens.at(t).text == "'"_L1 || tokens.at(t).text == u"\u2019"_s)
            && t + 1 < tokens.count() && AuthorLineParser::isInnerParticle(tokens.at(t + 1).text);
    };
    // An elided particle in lower case before its apostrophe and the family name's word
    // ("d\u2019Aubign\u00E9", "dell'Acqua"), or capitalised as the family name's first word
    // ("Dell\u2019Orto", in a line of capitals "DELL\u2019ORTO").
    const auto elidedParticle = [&](const TokenLine &tokens, int t) {
        constexpr qsizetype longestElision = 4;
        const QString &text = tokens.at(t).text;
        const auto rest = [&text](bool (QChar::*inCase)() const) {
            return std::all_of(
                text.cbegin() + 1, text.cend(), [inCase](QChar c) { return (c.*inCase)(); });
        };
        return t + 2 < tokens.count() && !text.isEmpty() && text.size() <= longestElision
            && (text.front().isLower() || text.front().isUpper())
            && (rest(&QChar::isLower) || (text.front().isUpper() && rest(&QChar::isUpper)))
            && (tokens.at(t + 1).text == "'"_L1 || tokens.at(t + 1).text == u"\u2019"_s)
            && isNameWord(tokens.at(t + 2).text);
    };
    const auto opensWithNamePart = [&](const TokenLine &tokens) {
        return isNameWord(tokens.at(0).text) || isInitial(tokens.at(0).text)
            || isMutatedNameWord(tokens, 0)
            || AuthorLineParser::isInnerParticle(tokens.at(0).text) || elidesArticle(tokens, 0)
            || elidedParticle(tokens, 0)
            || annotated.tokenFeatures.hasFeature(tokens.first, FeatureEnum::WordList_VanName);
    };
    // A knight's title, which the name lists hold as a given name too, or an academic one
    // with its full stop or without ("Prof. Meenakshi", "Dr Dmitri"), before a name's word: t
    // is the title's word or its full stop.
    const auto opensWithKnight = [](const TokenLine &tokens, int t) {
        static const QSet<QString> titles { u"Sir"_s, u"Dr"_s, u"Prof"_s, u"Professor"_s };
        int name = t + 1;
        if (tokens.at(t).text == "."_L1) {
            if (t == 0 || tokens.at(t - 1).text == "Sir"_L1
                || !titles.contains(tokens.at(t - 1).text))
                return false;
        } else if (!titles.contains(tokens.at(t).text)) {
            return false;
        } else if (name < tokens.count() && tokens.at(name).text == "."_L1) {
            ++name;
        }
        return name < tokens.count() && tokens.at(name).text.front().isUpper();
    };
    // A surname's particles in capitals ("A. VAN" then "DEN BOSCH") are no words of their own.
    const auto wordsInPart = [&](const TokenLine &tokens, int from, int step) {
        int words = 0;
        // Walking back from the line's end, "et" or "und" before a given name alone parts it:
        // its family name goes on below. So does a knight's title, no word of the name ("Sir
        // Kadri" then "M. Fontaine").
        for (int t = from; t >= 0 && t < tokens.count() && !isSeparatorToken(tokens.at(t).text)
             && !joinsLastNameAt(tokens, t, true)
             && !(step < 0 && t < from && opensWithKnight(tokens, t));
             t += step)
            words += (isNameWord(tokens.at(t).text) || isMutatedNameWord(tokens, t))
                    && !annotated.tokenFeatures.hasFeature(
                        tokens.first + t, FeatureEnum::WordList_VanName)
                ? 1
                : 0;
        return words;
    };
    // The list's last name may be the one broken: then the next line holds its last word alone
    // ("..., Wojs\u0142aw" then "W\u00F3jcikiewicz"), maybe with its marks, in the list's size.
    const auto isParticle = [&](const TokenLine &tokens, int t) {
        return AuthorLineParser::isInnerParticle(tokens.at(t).text) || elidesArticle(tokens, t)
            || elidedParticle(tokens, t)
            || annotated.tokenFeatures.hasFeature(tokens.first + t, FeatureEnum::WordList_VanName);
    };
    // A year is no mark: "October 2004" below the names is a date, no name's rest. The ORCID
    // icon read as "iD" is one.
    const auto isMark = [](const QString &text) {
        static const QRegularExpression year(u"^(?:1[89]|20)\\d\\d$"_s);
        return text == "iD"_L1 || (std::count_if(text.cbegin(), text.cend(), [](QChar c) {
            return c.isLetter();
        }) <= 1 && !year.match(text).hasMatch());
    };
    // An ORCID identifier after a name's marks, its groups read apart at their dashes
    // ("[", "0000", "\u2212", "0003", "\u2212", "1968", ...): a group may read as a year, yet
    // the identifier is a mark. The token after it, or t where none starts at t.
    const auto orcidEnd = [](const TokenLine &tokens, int t) {
        static const QRegularExpression group(u"^\\d{4}$"_s);
        static const QRegularExpression lastGroup(u"^\\d{3}[\\dX]$"_s);
        static const QSet<QString> dashes { u"-"_s, u"\u2010"_s, u"\u2011"_s, u"\u2013"_s,
            u"\u2212"_s };
        constexpr int groups = 4;
        int at = t < tokens.count() && tokens.at(t).text == "["_L1 ? t + 1 : t;
        for (int g = 0; g < groups; ++g) {
            if (g > 0 && !(at < tokens.count() && dashes.contains(tokens.at(at).text)))
                return t;
            at += g > 0 ? 1 : 0;
            if (at >= tokens.count()
                || !(g + 1 < groups ? group : lastGroup).match(tokens.at(at).text).hasMatch())
                return t;
            ++at;
        }
        return at < tokens.count() && tokens.at(at).text == "]"_L1 ? at + 1 : at;
    };
    // "O\u2019Brien" comes as the initial, the apostrophe and the rest of the word.
    const auto elidedAt = [&](const TokenLine &tokens, int t) {
        const auto apostrophe
            = [](const QString &text) { return text == "'"_L1 || text == u"\u2019"_s; };
        return t + 2 < tokens.count() && (isInitial(tokens.at(t).text) || elidedParticle(tokens, t))
            && apostrophe(tokens.at(t + 1).text) && isNameWord(tokens.at(t + 2).text);
    };
    // The rest of a name broken at a line's end opens the next line: its words, initials and
    // particles, up to the line's first separator or to nothing but marks, an identifier set
    // smaller among them ("Moreno", "den Broek b", "Abd El Aziz b, ...", "Mac an tSaoi"). The
    // end of its part.
    const auto restOfNameEnd = [&](const TokenLine &tokens) {
        int t = 0;
        while (t < tokens.count()
            && (isNameWord(tokens.at(t).text) || isInitial(tokens.at(t).text)
                || tokens.at(t).text == "."_L1 || isParticle(tokens, t)
                || AuthorLineParser::isIrishNamePart(tokens, t)
                || (t > 0 && elidedAt(tokens, t - 1))))
            ++t;
        if (t == 0 || (t < tokens.count() && separatesNames(tokens.at(t).text)))
            return t;
        // Marks of several letters are set raised ("Vega cb"); the author's role in brackets
        // may follow them ("b (Software)").
        for (int m = t; m < tokens.count(); ++m) {
            if (separatesNames(tokens.at(m).text) || joinsLastNameAt(tokens, m))
                return t;
            const int role = roleInBracketsEnd(tokens, m);
            // A closing bracket that holds the comma ends the name ("Tuan Le c (Software),").
            if (role > m && tokens.at(role - 1).text != ")"_L1)
                return t;
            if (role > m) {
                m = role - 1;
                continue;
            }
            if (const int orcid = orcidEnd(tokens, m); orcid > m) {
                m = orcid - 1;
                continue;
            }
            if (!isMark(tokens.at(m).text)
                && !AuthorLineParser::isRaisedLetters(
                    tokens.tokens, tokens.first + m - 1, tokens.first + m))
                return -1;
        }
        return t;
    };
    const auto endsList = [&](int line, int next) {
        const TokenLine &tokens = annotated.lines.at(next);
        // The surname, maybe after initials and particles ("L. Y\u0131lmaz", "van den Bosch",
        // "Abd El Aziz"), then nothing but marks, an identifier set smaller among them, or
        // letters set raised ("Lopez-Garcia ad").
        int surname = 0;
        while (surname < tokens.count() && !elidedAt(tokens, surname)
            && (isInitial(tokens.at(surname).text) || tokens.at(surname).text == "."_L1
                || isParticle(tokens, surname)))
            ++surname;
        // A capitalised particle that no name word follows is the family name itself ("... and
        // Maria" then "Van 4"), as a Vietnamese "Van" or "Le" is.
        if (surname > 0 && (surname >= tokens.count() || !isNameWord(tokens.at(surname).text))
            && tokens.at(surname - 1).text.front().isUpper()
            && isNameWord(tokens.at(surname - 1).text))
            --surname;
        if (surname >= tokens.count()
            || !(isNameWord(tokens.at(surname).text) || elidedAt(tokens, surname)
                || AuthorLineParser::isIrishNamePart(tokens, surname)))
            return false;
        const int rest = restOfNameEnd(tokens);
        if (rest <= surname)
            return false;
        // The name's degrees may follow it ("Kowalczyk, MBBS 1,3"), or its group's affiliation
        // after a comma ("... and Willemijn van der" then "Meulen, Institute of ..."), maybe
        // after the group's last name ("... Garc\u00EDa de la" then "Torre and Lena Vogel,
        // American University of Beirut, ...").
        bool affiliationAfter = false;
        if (rest + 1 < tokens.count()
            && (tokens.at(rest).text.startsWith(u',') || tokens.at(rest).text == "and"_L1)) {
            for (int t = rest + 1; t < tokens.count() && !affiliationAfter; ++t)
                affiliationAfter = AuthorLineParser::namesPlace(
                    tokens.tokens, tokens.first + t, annotated.tokenFeatures);
        }
        for (int t = rest; t < tokens.count() && !affiliationAfter; ++t) {
            const int role = roleInBracketsEnd(tokens, t);
            if (role > t) {
                t = role - 1;
                continue;
            }
            if (const int orcid = orcidEnd(tokens, t); orcid > t) {
                t = orcid - 1;
                continue;
            }
            if (!isMark(tokens.at(t).text)
                && !annotated.tokenFeatures.hasFeature(
                    tokens.first + t, FeatureEnum::WordList_Title_After)
                && !AuthorLineParser::isRaisedLetters(
                    tokens.tokens, tokens.first + t - 1, tokens.first + t))
                return false;
        }
        // The part before it opens with the name's first word or its initials: "Sergei N.",
        // "Wojs\u0142aw", "G." or "P. Mart\u00EDn" before the last word of its family name.
        const TokenLine &before = annotated.lines.at(line);
        int part = before.count() - 1;
        while (part > 0 && !isSeparatorToken(before.at(part - 1).text)
            && !joinsLastNameAt(before, part - 1, true))
            --part;
        const bool initialsAlone
            = isInitial(before.at(part).text) && wordsInPart(before, before.count() - 1, -1) == 0;
        const bool givenBefore = isInitial(before.at(part).text)
            && annotated.tokenFeatures.hasFeature(before.last, FeatureEnum::WordList_FirstName);
        // So does a family name of two words after initials ("C.-K. Au" then "Yeung") where
        // the list ends with its second word, the affiliations set smaller below it: no name of
        // the list is one word alone.
        const bool familyWordAfterInitials = isInitial(before.at(part).text)
            && wordsInPart(before, before.count() - 1, -1) == 1
            && isNameWord(before.at(before.count() - 1).text) && surname == 0 && rest == 1
            && next + 1 < lineCount && fontSize(next + 1) < fontSize(next) - nearlySameSize;
        // A particle ending the part after its initials ("K. L. Ruiz de" then "Alarc\u00F3n")
        // leaves the family name unfinished.
        const bool particleAfterInitials
            = isInitial(before.at(part).text) && isParticle(before, before.count() - 1);
        return (isNameWord(before.at(part).text) || initialsAlone || givenBefore
                   || familyWordAfterInitials || particleAfterInitials)
            && !isSectionHeading(tokens) && !citation.at(next) && !floats.at(next)
            && lineLabels.at(next) != LineClassifier::TitleLine
            && std::abs(tokens.at(surname).relativeSize - before.at(part).relativeSize)
            < nearlySameSize;
    };
    // The line that goes on with a name broken at the end of this one, a line of marks between
    // them aside, or -1.
    // An address ends in its country after an institution's word or a postcode ("N\u00F6thnitzer
    // Str. 38, 01187 Dresden, Germany"), or after words that name no one ("Grenoble, France",
    // the country a given name too): no name is broken at its end. A conference's line with
    // its year and place ("CHI '19, May 4, 2019, Glasgow, UK") is none.
    const auto endsAddress = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (parser.isCitationLine(tokens))
            return false;
        int part = tokens.count();
        while (part > 0 && !isSeparatorToken(tokens.at(part - 1).text))
            --part;
        if (part == 0 || part == tokens.count())
            return false;
        bool country = false;
        for (int t = part; t < tokens.count(); ++t) {
            if (!AuthorLineParser::isCountryNameWord(tokens.at(t).text))
                return false;
            country = country || AuthorLineParser::isCountryName(tokens.at(t).text);
        }
        constexpr int postcodeDigits = 4;
        for (int t = 0; t < part; ++t) {
            const QString &text = tokens.at(t).text;
            const qsizetype digits
                = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
            if (country
                && (digits >= postcodeDigits
                    || AuthorLineParser::namesInstitution(
                        tokens.tokens, tokens.first + t, annotated.tokenFeatures)))
                return true;
        }
        return country
            && parser.parse(TokenLine(tokens.tokens, tokens.first, tokens.first + part - 1),
                        annotated.tokenFeatures)
                   .isEmpty();
    };
    // A line set smaller than a list's line, between two of its lines, that prints a DOI or a
    // citation's numbers, no word, or a date of the margin's history beside the names: the foot
    // note of a column or the margin that the list goes on past.
    const auto footNoteBetween = [&](int note, int list) {
        return fontSize(note) < fontSize(list) - nearlySameSize
            && lineLabels.at(note) != LineClassifier::AuthorLine
            && (holdsNoWord(annotated.lines.at(note)) || endsCitation(annotated.lines.at(note))
                || datesHistory(annotated.lines.at(note)));
    };
    const auto nameGoesOnAt = [&](int line) {
        // A writing group's label before its names ("Members of the writing group: Jean
        // Pierre Dalla" then "Torre 1,2 , ...") is no part of the name it breaks.
        const TokenLine &wholeLine = annotated.lines.at(line);
        const bool labelled = opensWithWritingGroup(wholeLine);
        const bool labelAbove = writingGroupLabelAbove(annotated.lines, line);
        int labelEnd = -1;
        for (int t = 0; labelled && labelEnd < 0 && t + 1 < wholeLine.count(); ++t)
            labelEnd = wholeLine.at(t).text.endsWith(u':') ? t : -1;
        const TokenLine tokens = labelEnd >= 0
            ? TokenLine(wholeLine.tokens, wholeLine.first + labelEnd + 1, wholeLine.last)
            : wholeLine;
        int next = wordLine(line, 1);
        // Past a line of marks, or two: the marks of the name's rest and of the next name
        // ("Fatima Zahra" then "2,1,3", "4" and "El Idrissi").
        constexpr int mostLinesApart = 3;
        // Past the column's foot note of the paper's DOI, set smaller, to the next column's
        // top ("..., Emre E." then "doi:10.3390/..." then "Kuusela, ...").
        while (next >= 0 && next - line <= mostLinesApart && footNoteBetween(next, line))
            next = wordLine(next, 1);
        // A given name alone after the list's "and" goes on below, also where that line gives
        // the name's affiliation after it ("..., and Jelena" then "F. Ekstr\u00F6m, Department
        // of ..."). A writing group's label opens its run of names as a separator would.
        const bool givenAfterAnd = tokens.count() >= 2
            && (tokens.at(tokens.count() - 2).text == "and"_L1
                || tokens.at(tokens.count() - 2).text == "&"_L1)
            && annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_FirstName);
        if (next < 0 || next - line > mostLinesApart || tokens.count() == 0
            || !(holdsSeparator(line) || labelEnd >= 0 || labelAbove) || endsWithSeparator(line)
            || namedWithAffiliation(line) || (namedWithAffiliation(next) && !givenAfterAnd)
            || endsAddress(line))
            return -1;
        // The next line goes on with names the classifiers left unlabelled ("Park b, Leila
        // Pham b"), or ends the list with a last word. Its words tell the names' size where
        // more marks than above pull its mean size down ("..., Nuria" then "Sahin 1,3 ,
        // Katarzyna Walker 3,4").
        const bool namesGoOn = holdsSeparator(next)
            && (lineLabels.at(next) == LineClassifier::AuthorLine
                || (lineLabels.at(next) == LineClassifier::OtherLine && !citation.at(next)
                    && !floats.at(next)
                    && (std::abs(fontSize(next) - fontSize(line)) < nearlySameSize
                        || std::abs(wordSize(annotated.lines.at(next)) - wordSize(wholeLine))
                            < nearlySameSize)
                    && readsAsNames(annotated.lines.at(next), annotated.tokenFeatures)));
        if (!namesGoOn && !endsList(line, next))
            return -1;
        const TokenLine &following = annotated.lines.at(next);
        // The part before the break holds the name's first word, or only its initials
        // ("A." then "Clark a, b", "G." then "T. Nagy c").
        // The initials may stand before the particles of the surname ("A. von" then "Hoff"), or
        // before the prefix of an Irish one, no word of it alone ("A. Nic" then "Giolla
        // Bhr\u00EDde"), whose article may open the next line ("O. Mac" then "an tSaoi, MD").
        const bool prefixLast = tokens.count() > 1
            && AuthorLineParser::isIrishPrefix(tokens.at(tokens.count() - 1).text);
        // The article of an Irish family name opens the line after its prefix ("Se\u00E1n Mac"
        // then "an tSaoir 5, ...").
        const bool articleAfterPrefix = prefixLast && following.count() > 1
            && AuthorLineParser::isIrishNamePart(
                TokenLine(tokens.tokens, tokens.last, following.last), 1);
        const int wordsBefore = wordsInPart(tokens, tokens.count() - (prefixLast ? 2 : 1), -1);
        int initials = tokens.count() - 1;
        while (initials > 0
            && (AuthorLineParser::isInnerParticle(tokens.at(initials).text)
                || isIrishArticleAt(tokens, initials)
                || (prefixLast && initials == tokens.count() - 1)
                || annotated.tokenFeatures.hasFeature(
                    tokens.first + initials, FeatureEnum::WordList_VanName)))
            --initials;
        const bool initialsBefore = wordsBefore == 0
            && (isNameWord(following.at(0).text) || isInitial(following.at(0).text)
                || isParticle(following, 0) || isMutatedNameWord(following, 0)
                || articleAfterPrefix)
            && (isInitialPart(tokens.at(initials).text)
                || (initials > 0 && tokens.at(initials).text == "."_L1
                    && isInitialPart(tokens.at(initials - 1).text)));
        // Two or three words of a longer name may stand before the break ("..., and Jos\u00E9
        // Luis" then "Rodr\u00EDguez Zapatero, Life Fellow, IEEE") when the next line's first
        // words are all that is left of it: a separator follows them.
        constexpr int mostNameWords = 4;
        const int wordsAfter = wordsInPart(following, 0, 1);
        const int restEnd = restOfNameEnd(following);
        // Or the list ends with them, when the words before the break are two given names
        // ("..., Carlos Eduardo" then "Martins Neto"). A word after a particle is a family
        // name's ("... and Margaret de los Santos"), and a hyphenated given name opens the next
        // person's name, not a family name's rest ("... and Joost Chen" then "Marie-Claire
        // Oyelaran", the next block's name beside it).
        const QString &restFirst = following.at(0).text;
        const bool givenNameHyphenatedBelow = restFirst.contains(u'-') && !restFirst.endsWith(u'-')
            && annotated.tokenFeatures.hasFeature(following.first, FeatureEnum::WordList_FirstName);
        const bool givenNamesBefore = wordsBefore == 2 && tokens.count() >= 2
            && annotated.tokenFeatures.hasFeature(tokens.last - 1, FeatureEnum::WordList_FirstName)
            && annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_FirstName)
            && !isSeparatorToken(tokens.at(tokens.count() - 2).text)
            && !isParticle(tokens, tokens.count() - 2) && !givenNameHyphenatedBelow;
        // No word of that rest names an institution: a group's last name ends its line, its
        // affiliation below ("..., and Hemi Zhao" then "Tsinghua University, Beijing, China").
        bool restNamesInstitution = false;
        for (int t = 0; t < restEnd && !restNamesInstitution; ++t) {
            restNamesInstitution = AuthorLineParser::namesInstitution(
                following.tokens, following.first + t, annotated.tokenFeatures);
        }
        const bool longerName = wordsBefore >= 2 && wordsBefore + wordsAfter <= mostNameWords
            && restEnd > 0 && (restEnd < following.count() || givenNamesBefore)
            && !restNamesInstitution;
        // A given name alone before the break, or initials, may be followed by a family name
        // of more words ("Karim" then "Abd El Aziz b"); a family name's last word alone after
        // it ends a name broken later ("P. Mart\u00EDn" then "Moreno").
        // Neither part names an institution ("Instituto de Astrof\u00EDsica de Canarias" then
        // "La Laguna, Spain").
        int partStart = tokens.count() - 1;
        while (partStart > 0 && !isSeparatorToken(tokens.at(partStart - 1).text)
            && !joinsLastNameAt(tokens, partStart - 1, true)
            && !opensWithKnight(tokens, partStart - 1))
            --partStart;
        // The marks of the name before, which some classes set after its comma ("Mary Zhao,
        // \u2020,\u00B6 Mehmet" then "Ali \u00D6zt\u00FCrk"), are no part of the broken name.
        const auto holdsNoLetter = [](const QString &text) {
            return text != "."_L1
                && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
        };
        while (partStart < tokens.count() - 1 && holdsNoLetter(tokens.at(partStart).text))
            ++partStart;
        // The last word before the break, particles after it aside ("Beatriz dos"), and an
        // Irish family name's prefix, no word of it alone ("Ciar\u00E1n M. Mac" then "Giolla
        // Ph\u00E1draig, ...").
        const int beforePrefix = tokens.count() - (prefixLast ? 1 : 0);
        int lastWord = beforePrefix - 1;
        while (lastWord > partStart && isParticle(tokens, lastWord))
            --lastWord;
        const auto namesPlace = [&](const TokenLine &line, int from, int to) {
            for (int t = from; t < to; ++t) {
                if (AuthorLineParser::namesInstitution(
                        line.tokens, line.first + t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        // The word before the break is a given name, or the classifiers read the next line as
        // names too: a whole name ends in a family name ("K. N. Ferrari" then "Lakeside",
        // "Smith, Jones and Brown" then "John Smith").
        const bool givenBefore = annotated.tokenFeatures.hasFeature(
            tokens.first + lastWord, FeatureEnum::WordList_FirstName);
        // A list of whole names, not of family names alone ("Smith, Jones and Brown"): the
        // line's names before the break are read as names.
        // A line that opens with the rest of a name broken at its hyphen above ("yeon Schneider
        // 5,3 , ..." below "Seo-") holds whole names after its first separator.
        const auto namesBetween = [&](int from, int to) {
            return from <= to
                && !parser
                        .parse(TokenLine(tokens.tokens, tokens.first + from, tokens.first + to),
                            annotated.tokenFeatures)
                        .isEmpty();
        };
        int firstSeparator = 0;
        while (firstSeparator < partStart && !isSeparatorToken(tokens.at(firstSeparator).text))
            ++firstSeparator;
        // So does a line that opens with the rest of a name the line above wraps, no separator
        // on that line ("Luiz Carlos dos Santos" over "Filho and In\u00E9s" over "Fern\u00E1ndez
        // de C\u00F3rdoba"), whose names up to the separator the two lines give together.
        const auto endsNameAbove = [&]() {
            if (line == 0 || labelEnd >= 0 || firstSeparator == 0 || firstSeparator >= partStart
                || lineLabels.at(line - 1) != LineClassifier::AuthorLine || holdsSeparator(line - 1)
                || annotated.lines.at(line - 1).count() == 0
                || std::abs(fontSize(line - 1) - fontSize(line)) >= nearlySameSize)
                return false;
            return parser
                       .parse(TokenLine(tokens.tokens, annotated.lines.at(line - 1).first,
                                  tokens.first + firstSeparator - 1),
                           annotated.tokenFeatures)
                       .size()
                == 1;
        };
        const bool wholeNamesBefore = partStart == 0 || namesBetween(0, partStart - 1)
            || (tokens.at(0).text.front().isLower()
                && namesBetween(firstSeparator + 1, partStart - 1))
            || (endsNameAbove()
                && (firstSeparator + 1 == partStart
                    || namesBetween(firstSeparator + 1, partStart - 1)));
        const bool givenNameAlone
            = givenBefore && wholeNamesBefore && wordsBefore == 1 && partStart == lastWord;
        // A given name and its middle initials ("Youssef H." then "Ait Ouahmane d"), also before
        // the particles that open the family name ("BEATRIZ M. DOS" then "SANTOS LIMA (3) ,").
        bool givenAndInitials = wholeNamesBefore && wordsBefore == 1 && partStart < lastWord
            && annotated.tokenFeatures.hasFeature(
                tokens.first + partStart, FeatureEnum::WordList_FirstName);
        for (int t = partStart + 1; t <= lastWord && givenAndInitials; ++t)
            givenAndInitials = isInitialPart(tokens.at(t).text) || tokens.at(t).text == "."_L1;
        // A word alone before the break, which names no one by itself, goes on with the one or
        // two words of a family name on a line the classifiers read as names ("Ngoc" then "Lan
        // Pham e"), as a given name of the lists does.
        constexpr int mostWordsAfterWordAlone = 2;
        // So does a particle alone, capitalised, which no name is by itself (a Vietnamese given
        // name "Van" then "Long \u0110\u00E0o 2,3").
        const bool wordAloneBefore = wholeNamesBefore && partStart == tokens.count() - 1
            && ((wordsBefore == 1 && partStart == lastWord)
                || (wordsBefore == 0 && isParticle(tokens, partStart)
                    && isNameWord(tokens.at(partStart).text)));
        const bool restOfName = restEnd > 0 && !namesPlace(tokens, partStart, tokens.count())
            && !namesPlace(following, 0, restEnd)
            && ((wordsAfter == 1 && wordsBefore + wordsAfter <= mostNameWords
                    && (givenBefore || lineLabels.at(next) == LineClassifier::AuthorLine))
                || (wordAloneBefore && wordsAfter <= mostWordsAfterWordAlone
                    && lineLabels.at(next) == LineClassifier::AuthorLine)
                || ((givenNameAlone || givenAndInitials || initialsBefore)
                    && wordsAfter <= mostNameWords - 1));
        // A word of a country's name after a given name ("Nicol\u00E1s San" then "Mart\u00EDn,
        // ...") opens a family name that goes on past the break, as it does inside a line.
        const bool countryWordOpensName = tokens.count() >= 2
            && annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_Country)
            && annotated.tokenFeatures.hasFeature(tokens.last - 1, FeatureEnum::WordList_FirstName)
            && restEnd == 1 && restEnd < following.count() && isNameWord(following.at(0).text)
            && !annotated.tokenFeatures.hasFeature(following.first, FeatureEnum::WordList_Country)
            && !AuthorLineParser::isCountryNameWord(following.at(0).text);
        // An institution's acronym alone below names set in upper and lower case ("Dagnija
        // Tupa, Ngaio van Dijk" then "KAIST"): a list that sets its family names in capitals
        // sets them so before the break too, a family name of two among them
        // ("NAKASHIMA-OYELOWO 1 ; Hallgr\u00EDmur" then "F. WEBER 2").
        const auto inCapitals = [](const QString &text) {
            return text.size() > 1 && text.front().isLetter() && text.back().isLetter()
                && std::all_of(
                    text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c == u'-'; })
                && text == text.toUpper();
        };
        bool capitalsBefore = false;
        for (int t = 0; t < tokens.count() && !capitalsBefore; ++t)
            capitalsBefore = inCapitals(tokens.at(t).text);
        // Two words or more before the break are a whole name when the next line opens with
        // initials ("Ysolde Choi" then "Z. K. Ozoli\u0146\u0161", the next block's name
        // beside it): a name's rest after its given names is its family name. In capitals the
        // "e" or "y" that joins two family names reads as an initial: without a full stop,
        // between two words in capitals, it is none ("MARIA DO CARMO SOUSA" then "E CASTRO 2").
        const bool joinsFamilyNamesBelow = following.count() > 1
            && (following.at(0).text == "E"_L1 || following.at(0).text == "Y"_L1)
            && inCapitals(tokens.at(tokens.count() - 1).text) && inCapitals(following.at(1).text);
        // So is a name whose family name follows its middle initials before the break
        // ("Teodora F. Tamm"), where the rest below holds initials of its own ("Xiulan K.
        // Raghunathan, ...", the next block's list): a name's initials come before its family
        // name, never after it.
        bool familyAfterInitials = false;
        for (int t = partStart + 1; t < tokens.count() && !familyAfterInitials; ++t) {
            familyAfterInitials = isNameWord(tokens.at(t).text)
                && (isInitialPart(tokens.at(t - 1).text)
                    || (t - 2 >= partStart && tokens.at(t - 1).text == "."_L1
                        && isInitialPart(tokens.at(t - 2).text)));
        }
        // The rest's own initials, before any word that joins the list's last name ("CRUZ AND
        // A. JOVANOVI\u0106" below "H. DE LA" is the family name's rest, then the next name).
        bool initialsInRest = false;
        for (int t = 1; t < restEnd && familyAfterInitials && !initialsInRest
             && following.at(t).text.compare("and"_L1, Qt::CaseInsensitive) != 0
             && following.at(t).text != "&"_L1 && !joinsLastNameAt(following, t, true);
             ++t)
            initialsInRest = isInitialPart(following.at(t).text);
        const bool wholeNameBefore
            = (wordsBefore >= 2 && !givenNamesBefore && isInitialPart(following.at(0).text)
                  && !joinsFamilyNamesBelow)
            || initialsInRest;
        bool restInCapitals = restEnd > 0;
        for (int t = 0; t < restEnd && restInCapitals; ++t)
            restInCapitals = !isNameWord(following.at(t).text) || inCapitals(following.at(t).text);
        const bool acronymBelow = restInCapitals && !capitalsBefore && wordsBefore >= 1;
        // An affiliation's line, whose parts before the last read as no names ("Department of
        // ..., University of Tampere, Tampere" over "\u00D3. Wi\u015Bniewska"), breaks no name.
        const bool affiliationBefore = !wholeNamesBefore && namesPlace(tokens, 0, partStart);
        // An academic or a knight's title alone after the line's last separator, maybe with
        // its full stop, titles the whole name that opens the next line ("..., Bogdan
        // Ni\u0163\u0103 b,e and Dr." then "Jun Han b, MSc (Researcher)").
        const int titleEnd = tokens.at(tokens.count() - 1).text == "."_L1 ? 2 : 1;
        const bool titleAloneLast = partStart > 0 && partStart == tokens.count() - titleEnd
            && restEnd > 0 && wordsAfter >= 1 && wordsAfter <= mostNameWords
            && opensWithKnight(
                TokenLine(tokens.tokens, tokens.first + partStart, following.last), 0)
            && !namesPlace(following, 0, restEnd);
        if (titleAloneLast)
            return next;
        return (endsWithNamePart(tokens) || countryWordOpensName)
                && (opensWithNamePart(following) || articleAfterPrefix) && !wholeNameBefore
                && !acronymBelow && !affiliationBefore
                && ((wordsAfter == 1 && (wordsBefore == 1 || initialsBefore)) || longerName
                    || restOfName)
            ? next
            : -1;
    };
    // A name broken at a hyphen at the line's end ("..., Jae-" then "won J\u00F3nsson and
    // ...") goes on at the next line that opens with the word's rest in its case, in the
    // word's size: the lines' own sizes differ when the rest's line is short and holds the
    // name's smaller marks ("naill, DrPH 1,3").
    const auto hyphenatedNameGoesOnAt = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int next = wordLine(line, 1);
        constexpr int mostLinesApart = 2;
        if (tokens.count() == 0 || next < 0 || next - line > mostLinesApart
            || std::abs(annotated.lines.at(next).at(0).relativeSize
                   - tokens.at(tokens.count() - 1).relativeSize)
                >= nearlySameSize
            || citation.at(next) || floats.at(next))
            return -1;
        const QString &word = tokens.at(tokens.count() - 1).text;
        const QString &rest = annotated.lines.at(next).at(0).text;
        const auto letters = [](QStringView text) {
            return std::all_of(
                text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c.isMark(); });
        };
        constexpr int shortestPart = 2;
        // A particle's word that the name's bracketed identifier follows ends the family name
        // ("..., L. von Thad-" then "den [0000-...]").
        const bool restEndsName
            = annotated.lines.at(next).count() > 1 && annotated.lines.at(next).at(1).text == "["_L1;
        return word.size() > shortestPart && word.endsWith(u'-') && word.front().isUpper()
                && letters(QStringView(word).chopped(1)) && rest.size() >= shortestPart
                && restInWordsCase(word, rest) && letters(rest)
                && (restEndsName
                    || (!annotated.tokenFeatures.hasFeature(
                            annotated.lines.at(next).first, FeatureEnum::WordList_VanName)
                        && !AuthorLineParser::isInnerParticle(rest))
                    || listsKnowNameWhole(m_wordLists, word, rest))
                // An institution's word broken there breaks no name ("..., Masaryk Uni-" then
                // "versity, Brno, ...").
                && !AuthorLineParser::isInstitutionWord(word.chopped(1) + rest)
            ? next
            : -1;
    };
    // A group's last name, a family name of two broken at its own hyphen, goes on at the next
    // line, which gives its second word and then the group's affiliation ("... and Y. M.
    // Villeneuve-" then "Aubert, School of Physics, ...").
    const auto compoundGoesOnBeforeAffiliation = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int next = line + 1;
        if (tokens.count() < 2 || next >= lineCount || citation.at(next) || floats.at(next)
            || !holdsSeparator(line))
            return -1;
        const TokenLine &below = annotated.lines.at(next);
        if (below.count() < 3 || !below.at(1).text.startsWith(u',')
            || std::abs(below.at(0).relativeSize - tokens.at(tokens.count() - 1).relativeSize)
                >= nearlySameSize
            || !breaksCompoundAtLineEnd(tokens.at(tokens.count() - 1).text, below.at(0)))
            return -1;
        for (int t = below.first + 2; t <= below.last; ++t) {
            if (AuthorLineParser::namesPlace(below.tokens, t, annotated.tokenFeatures)
                || AuthorLineParser::namesInstitution(below.tokens, t, annotated.tokenFeatures))
                return next;
        }
        return -1;
    };
    // A pair of initials broken after its hyphen ("..., W.-" then "L. Chang 2 , ...") goes on
    // at the next line, which opens with the second initial in the first one's size.
    const auto hyphenatedInitialsGoOnAt = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int next = line + 1;
        if (tokens.count() < 3 || next >= lineCount)
            return -1;
        const TokenLine &below = annotated.lines.at(next);
        return below.count() >= 2 && below.at(1).text == "."_L1 && !citation.at(next)
                && !floats.at(next)
                && std::abs(below.at(0).relativeSize - tokens.at(tokens.count() - 3).relativeSize)
                    < nearlySameSize
                && breaksInitialsAtHyphen(tokens.tokens, tokens.last, below.at(0))
            ? next
            : -1;
    };
    // A family name of two broken at its own hyphen at the line's end ("..., John Smith-" then
    // "Wolowitz and ..."), the next line opening with its second word in the first's size.
    const auto compoundBreaksBelow = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int next = wordLine(line, 1);
        return next == line + 1 && tokens.count() > 0 && !citation.at(next) && !floats.at(next)
            && std::abs(annotated.lines.at(next).at(0).relativeSize
                   - tokens.at(tokens.count() - 1).relativeSize)
            < nearlySameSize
            && breaksCompoundAtLineEnd(
                tokens.at(tokens.count() - 1).text, annotated.lines.at(next).at(0));
    };
    // The line that opens with a writing group's label ends with the first words of a family
    // name of two broken at its own hyphen ("..., group: Wiremu Nakamura-" then "Lindt 1 ,").
    const auto writingGroupCompoundBreaks = [&](int line) {
        return opensWithWritingGroup(annotated.lines.at(line)) && compoundBreaksBelow(line);
    };
    // After the last word of a name broken at a line's end ("..., Jae-won S. dos" then
    // "Reis"), the list goes on when the next line opens with its separator and names follow
    // (", and Hemi Lef\u00E8vre 1"), a line of marks between them aside.
    const auto listGoesOnAt = [&](int line) {
        const int next = wordLine(line, 1);
        constexpr int mostLinesApart = 2;
        if (next < 0 || next - line > mostLinesApart)
            return -1;
        const TokenLine &tokens = annotated.lines.at(next);
        return tokens.count() > 1 && separatesNames(tokens.at(0).text)
                && lineLabels.at(next) != LineClassifier::TitleLine && !citation.at(next)
                && !floats.at(next) && std::abs(fontSize(next) - fontSize(line)) < nearlySameSize
                && readsAsNames(tokens, annotated.tokenFeatures)
            ? next
            : -1;
    };
    // A run of several lines that ends with the list's "and" or comma goes on at the next line
    // in its size that reads as names ("..., Nikos Ferreira-Lund [0000-...] 1 and" then "Wei
    // Zwierzchowski [0001-...] 2,3"), which the classifiers left out. Raised marks pull a
    // line's size down as they fill it ("Lindiwe Weber 2 , Gintaras O'Brien 1,2" below a line
    // of one name): the last name's word above and the first word below tell the size too.
    const auto listEndsBelowAt = [&](int line) {
        const int next = wordLine(line, 1);
        constexpr int mostLinesApart = 2;
        if (next < 0 || next - line > mostLinesApart || !endsWithSeparator(line))
            return -1;
        const TokenLine &tokens = annotated.lines.at(next);
        const TokenLine &above = annotated.lines.at(line);
        int lastWord = above.count() - 1;
        while (lastWord >= 0 && !above.at(lastWord).text.front().isLetter())
            --lastWord;
        const bool inSize = std::abs(fontSize(next) - fontSize(line)) < nearlySameSize
            || (lastWord >= 0
                && std::abs(tokens.at(0).relativeSize - above.at(lastWord).relativeSize)
                    < nearlySameSize);
        return lineLabels.at(next) == LineClassifier::OtherLine && !citation.at(next)
                && !floats.at(next) && inSize && readsAsNames(tokens, annotated.tokenFeatures)
                && !parser.parse(tokens, annotated.tokenFeatures).isEmpty()
            ? next
            : -1;
    };
    // A long name alone on its line, as blocks side by side set them, runs on to the next
    // line ("Maria Fernanda Rodrigues de" then "Albuquerque", "Juan Sebasti\u00E1n Villanueva"
    // then "Echeverr\u00EDa"): the line ends in a particle, or three words stand before a last
    // word alone that the classifiers read as names too, in the line's size.
    // A block of several names wraps its first one too ("Camila" then "Gunnlaugsson 1 and",
    // then "Bahram \u00C7elik"): the rest of the name may end its line with the separator
    // before the next name, the line's only one.
    const auto separatorLast = [&](const TokenLine &tokens) {
        const int count = tokens.count();
        if (count < 2 || !isSeparatorToken(tokens.at(count - 1).text))
            return false;
        for (int t = 0; t + 1 < count; ++t) {
            if (isSeparatorToken(tokens.at(t).text))
                return false;
        }
        return true;
    };
    // A list's line that ends in a particle in lower case breaks its last name ("...,
    // S. P\u00E9rez de" then "Arce"): that name's part is read as a line of its own.
    const auto wrapsName = [&](int line) {
        const TokenLine &whole = annotated.lines.at(line);
        int partFirst = whole.count();
        while (partFirst > 0 && !isSeparatorToken(whole.at(partFirst - 1).text))
            --partFirst;
        // An Irish family name's "Mac" or "Nic" is never a name's last word, in capitals too
        // ("CIAR\u00C1N F. MAC" then "GIOLLA PH\u00C1DRAIG").
        const auto irishPrefix = [](const QString &text) {
            return text.compare("Mac"_L1, Qt::CaseInsensitive) == 0
                || text.compare("Nic"_L1, Qt::CaseInsensitive) == 0;
        };
        const bool particleLast = whole.count() > 0
            && ((isParticle(whole, whole.count() - 1)
                    && whole.at(whole.count() - 1).text.front().isLower())
                || irishPrefix(whole.at(whole.count() - 1).text));
        const bool brokenLastName = holdsSeparator(line) && particleLast && partFirst > 0
            && partFirst < whole.count() - 1;
        const TokenLine tokens
            = brokenLastName ? TokenLine(whole.tokens, whole.first + partFirst, whole.last) : whole;
        const int next = line + 1;
        if (next >= lineCount || tokens.count() == 0 || (holdsSeparator(line) && !brokenLastName)
            || (holdsSeparator(next) && !separatorLast(annotated.lines.at(next)))
            || citation.at(next) || floats.at(next)
            || lineLabels.at(next) == LineClassifier::TitleLine)
            return -1;
        const TokenLine &following = annotated.lines.at(next);
        // Sized by their words, a mark set smaller after the rest aside ("M.-j." then "Young
        // \u2021"); a line of initials alone by its mean.
        const auto namesSize = [&](int at) {
            const float size = wordSize(annotated.lines.at(at));
            return size >= 0 ? double(size) : fontSize(at);
        };
        if (std::abs(fontSize(next) - fontSize(line)) >= nearlySameSize
            && std::abs(namesSize(next) - namesSize(line)) >= sameSize)
            return -1;
        // An affiliation's last line may hold its country alone ("Spain", "Czech Republic"),
        // which the name lists hold too: no name runs on from it.
        bool countryWords = true;
        bool country = false;
        bool initialsOnly = true;
        for (int t = 0; t < tokens.count(); ++t) {
            const QString &text = tokens.at(t).text;
            if (!isNameWord(text) && !isInitialPart(text) && text != "."_L1
                && !isParticle(tokens, t))
                return -1;
            initialsOnly = initialsOnly && (isInitialPart(text) || text == "."_L1);
            countryWords = countryWords && AuthorLineParser::isCountryNameWord(text);
            country = country || AuthorLineParser::isCountryName(text);
        }
        if (countryWords && country)
            return -1;
        // A generational suffix last on the line, maybe with its full stop, ends the name before
        // it: the next line opens a name of its own ("Robert E. Lawson Jr." then "Birgit K."
        // then "Featherstonehaugh").
        static const QSet<QString> suffixes { u"jr"_s, u"jnr"_s, u"sr"_s, u"snr"_s, u"ii"_s,
            u"iii"_s, u"iv"_s };
        const int suffix = tokens.count() - (tokens.at(tokens.count() - 1).text == "."_L1 ? 2 : 1);
        if (suffix > 0 && suffixes.contains(tokens.at(suffix).text.toLower()))
            return -1;
        // So may the next line, whose country the name lists shadow ("Villeurbanne" then
        // "France"): below a word that is no given name it ends the address.
        const TokenLine &nextLine = annotated.lines.at(next);
        bool nextCountryWords = nextLine.count() > 0;
        bool nextCountry = false;
        for (int t = 0; t < nextLine.count() && nextCountryWords; ++t) {
            nextCountryWords = AuthorLineParser::isCountryNameWord(nextLine.at(t).text);
            nextCountry = nextCountry || AuthorLineParser::isCountryName(nextLine.at(t).text);
        }
        bool givenBefore = false;
        for (int t = 0; t < tokens.count() && !givenBefore; ++t)
            givenBefore = annotated.tokenFeatures.hasFeature(
                tokens.first + t, FeatureEnum::WordList_FirstName);
        if (nextCountryWords && nextCountry && !givenBefore)
            return -1;
        // An address set one word a line, a footnote's in a narrow column, goes on after a
        // comma to its country ("S\u00E3o" then "Paulo," then "Brazil."): its words name a
        // place, no one.
        const int afterNext = wordLine(next, 1);
        if (!givenBefore && nextLine.count() > 0
            && nextLine.at(nextLine.count() - 1).text == ","_L1 && afterNext == next + 1) {
            const TokenLine &below = annotated.lines.at(afterNext);
            bool belowCountryWords = true;
            bool belowCountry = false;
            for (int t = 0; t < below.count() && belowCountryWords; ++t) {
                const QString &text = below.at(t).text;
                if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
                    continue;
                belowCountryWords = AuthorLineParser::isCountryNameWord(text);
                belowCountry = belowCountry || AuthorLineParser::isCountryName(text);
            }
            if (belowCountryWords && belowCountry)
                return -1;
        }
        const auto namesInstitution = [&](const TokenLine &part) {
            for (int t = part.first; t <= part.last; ++t) {
                if (AuthorLineParser::namesPlace(part.tokens, t, annotated.tokenFeatures))
                    return true;
            }
            return false;
        };
        // A next line that opens with initials holds a name of its own ("M. Johnson").
        if (following.count() == 0 || isInitial(following.at(0).text)
            || restOfNameEnd(following) <= 0 || namesInstitution(tokens)
            || namesInstitution(following))
            return -1;
        constexpr int mostWrappedWords = 5;
        const int wordsBefore = wordsInPart(tokens, tokens.count() - 1, -1);
        const int wordsAfter = wordsInPart(following, 0, 1);
        // Below a whole name, a word alone over another word alone, both read as names, in one
        // size, is the next name wrapped ("Ji-Hoon Lee" then "Jae-won" then "Papadopoulos"), not
        // the rest of this one, whatever its last word's lists say; a name that ends in a
        // particle or an initial is no whole one ("Ana Clara Ferreira da" then "Silva").
        const int below = next + 1;
        const int lastToken = tokens.count() - 1;
        const bool endsWhole = !isParticle(tokens, lastToken)
            && !isInitialPart(tokens.at(lastToken).text) && tokens.at(lastToken).text != "."_L1;
        if (wordsBefore >= 2 && endsWhole && following.count() == 1 && below < lineCount
            && lineLabels.at(next) == LineClassifier::AuthorLine
            && lineLabels.at(below) == LineClassifier::AuthorLine && !citation.at(below)
            && annotated.lines.at(below).count() == 1
            && isNameWord(annotated.lines.at(below).at(0).text)
            && !isParticle(annotated.lines.at(below), 0)
            && std::abs(fontSize(below) - fontSize(next)) < nearlySameSize)
            return -1;
        // The particles may follow initials alone ("J.-W. H. van de" then "Meent"). A
        // capitalised particle last over a whole name of its own is a family name ("Cec\u00EDlia
        // Le" then "Mei-Ling Chen"), as a particle last in a name is ("M. T. Le").
        const QString &lastText = tokens.at(lastToken).text;
        const bool familyNameLast = lastText.size() > 1 && lastText.front().isUpper()
            && wordsAfter >= 2 && !isParticle(following, 0) && !irishPrefix(lastText);
        const bool afterParticle = (isParticle(tokens, lastToken) || irishPrefix(lastText))
            && !familyNameLast && (wordsBefore >= 1 || isInitialPart(tokens.at(0).text))
            && wordsAfter >= 1 && wordsBefore + wordsAfter <= mostWrappedWords;
        // A narrow block wraps shorter names too: a word alone is no name ("Petra" then
        // "Delacroix-Marchal"), nor are given names that end in an initial ("Kater\u0159ina C."
        // then "Chaudhary"). Two words may be a whole name ("Jane Doe" then "Google"): the rest
        // of one, which the classifiers read as names too, is known by a given name before it
        // ("Mohammad Reza" then "Hosseini"), by a mark after it, or by what follows it, a whole
        // name or a line set in another size than the names' (a block's affiliation).
        // The rest: one word, or a family name of more after initials, then marks.
        const int restEnd = restOfNameEnd(following);
        bool marksOnly = !isParticle(following, restEnd - 1);
        const int marksEnd = following.count() - (separatorLast(following) ? 1 : 0);
        for (int t = restEnd; t < marksEnd; ++t)
            marksOnly = marksOnly && isMark(following.at(t).text);
        const int last = tokens.count() - 1;
        const bool endsInInitial = isInitialPart(tokens.at(last).text)
            || (last > 0 && tokens.at(last).text == "."_L1
                && isInitialPart(tokens.at(last - 1).text));
        const int after = next + 1;
        const bool restEnds = restEnd < following.count()
            || annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_FirstName)
            || after >= lineCount || std::abs(fontSize(after) - fontSize(next)) >= nearlySameSize
            || (lineLabels.at(after) == LineClassifier::AuthorLine
                && wordsInPart(annotated.lines.at(after), 0, 1) >= 2);
        // Three words before a last word alone that the classifiers read as names too, or that
        // carries a mark ("Thi Minh Anh" then "Nguyen \u2020"), no year ("May 1992").
        bool markedAlone = restEnd == 1 && restEnd < following.count() && marksOnly;
        for (int t = restEnd; t < following.count() && markedAlone; ++t)
            markedAlone = following.at(t).text.size() <= 2;
        // An acronym alone below a name that already ends in a family name of the lists, no
        // given name, is the block's institution ("Thi Thu Nguyen" then "KAIST"), as it is below
        // a family name opened by a particle, whatever the lists say of its word ("Ana Sof\u00EDa
        // bin Abdullah" then "KAIST"); a family name in capitals below given names still goes on
        // with them ("Thi Minh Anh" then "NGUYEN").
        const auto inCapitals = [](const QString &text) {
            return text.size() > 1
                && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })
                && text == text.toUpper();
        };
        const bool familyNameOfListsLast
            = annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_Surname)
            && !annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_FirstName);
        const bool familyNameAfterParticle = lastToken > 0 && isParticle(tokens, lastToken - 1);
        const bool acronymBelowWholeName = wordsAfter == 1 && restEnd == 1
            && inCapitals(following.at(0).text) && !inCapitals(tokens.at(lastToken).text)
            && (familyNameOfListsLast || familyNameAfterParticle);
        const bool lastWordAlone = wordsBefore >= 3 && wordsAfter == 1
            && wordsBefore + wordsAfter <= mostWrappedWords
            && (lineLabels.at(next) == LineClassifier::AuthorLine || markedAlone)
            && !acronymBelowWholeName;
        const bool restAlone = marksOnly && wordsAfter >= 1
            && wordsBefore + wordsAfter <= mostWrappedWords
            && ((wordsBefore == 1 && tokens.count() == 1) || (wordsBefore >= 1 && endsInInitial)
                || (initialsOnly && endsInInitial)
                || (wordsBefore == 2 && wordsAfter == 1 && restEnd == 1 && restEnds
                    && (lineLabels.at(next) == LineClassifier::AuthorLine || markedAlone)));
        // Two given names of the lists alone before the break, a block's name wrapped at its
        // measure, go on with the two words below them where the page spells the four in a row
        // elsewhere, not broken there, as a reference format or a running head gives the name
        // ("Carlos Eduardo" then "Oliveira Santos", which the classifiers may leave out): two
        // whole names one a line ("Petra Santos" then "Bahram Tamm", maybe listed so twice) are
        // never printed so.
        const auto spelledInRow = [&]() {
            const QVector<Token> &all = tokens.tokens;
            const QString words[] = { tokens.at(0).text, tokens.at(1).text, following.at(0).text,
                following.at(1).text };
            for (int t = 0; t + 3 < all.size(); ++t) {
                if (t == tokens.first || (all.at(t + 2).layout & Token::NewLine))
                    continue;
                bool same = true;
                for (int w = 0; w < 4 && same; ++w)
                    same = all.at(t + w).text == words[w];
                if (same)
                    return true;
            }
            return false;
        };
        const bool givenNamesAlone = wordsBefore == 2 && tokens.count() == 2
            && annotated.tokenFeatures.hasFeature(tokens.first, FeatureEnum::WordList_FirstName)
            && annotated.tokenFeatures.hasFeature(tokens.last, FeatureEnum::WordList_FirstName)
            && wordsAfter == 2 && restEnd == 2 && marksOnly && spelledInRow();
        // A namesake word alone with its marks ends the name above it ("L. C. dos Santos" then
        // "Filho 1"): it names no one by itself.
        const bool namesakeAlone
            = restEnd == 1 && marksOnly && isNamesakeWord(following.at(0).text) && wordsBefore >= 1;
        return afterParticle || lastWordAlone || restAlone || givenNamesAlone || namesakeAlone
            ? next
            : -1;
    };
    // A block of several names wraps its first one before the list goes on ("Nurul Huda
    // binti" then "Ismail and Ottokar" then "Fontaine"): after a line that ends in a particle
    // in lower case, the next line in its size opens with the name's rest, maybe its marks,
    // then a separator. A capitalised one last may be a family name ("Khanh Linh Do"). So
    // does a name whose namesake word alone opens the next line ("Luiz Carlos dos Santos"
    // then "Filho 1 and Ilse Eriksen").
    const auto wrapsBeforeSeparator = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int next = line + 1;
        if (next >= lineCount || tokens.count() == 0 || holdsSeparator(line)
            || !holdsSeparator(next) || separatorLast(annotated.lines.at(next)) || citation.at(next)
            || floats.at(next) || lineLabels.at(next) == LineClassifier::TitleLine
            || std::abs(fontSize(next) - fontSize(line)) >= nearlySameSize)
            return -1;
        const TokenLine &following = annotated.lines.at(next);
        const int restEnd = restOfNameEnd(following);
        int separator = std::max(restEnd, 0);
        while (separator < following.count() && isMark(following.at(separator).text)
            && !isSeparatorToken(following.at(separator).text))
            ++separator;
        if (restEnd <= 0 || separator >= following.count()
            || !isSeparatorToken(following.at(separator).text))
            return -1;
        // The name may open with initials ("I. Fern\u00E1ndez de" then "C\u00F3rdoba and T. T.")
        // or carry them after its given name ("Karl-Heinz A. zu" then "Wied and Gunnhild").
        bool nameWord = false;
        for (int t = 0; t < tokens.count(); ++t) {
            const QString &text = tokens.at(t).text;
            nameWord = nameWord || isNameWord(text);
            if (!isNameWord(text) && !isParticle(tokens, t) && !isInitialPart(text)
                && text != "."_L1)
                return -1;
        }
        if (!nameWord)
            return -1;
        const int last = tokens.count() - 1;
        const bool namesakeNext = restEnd == 1 && isNamesakeWord(following.at(0).text);
        // Two particles last, capitalised too, are no whole family name ("Joost Van Den" then
        // "Berg 1 and Chinedu").
        const bool particlesLast = last >= 2 && !isParticle(tokens, 0) && isParticle(tokens, last)
            && isParticle(tokens, last - 1);
        if (last == 0
            || (!namesakeNext && !particlesLast
                && (!isParticle(tokens, last) || !tokens.at(last).text.front().isLower())))
            return -1;
        for (int t = 0; t < restEnd; ++t) {
            if (AuthorLineParser::namesPlace(
                    following.tokens, following.first + t, annotated.tokenFeatures))
                return -1;
        }
        return next;
    };
    // A list that prints every name family name first may break a name at a line's end (see
    // breaksFamilyNameFirst): the next line opens with the rest.
    const auto familyFirstGoesOnAt = [&](int line) {
        // The rest may be initials alone ("E. 2,4"), a line of no word.
        const int next = line + 1 < lineCount && annotated.lines.at(line + 1).count() > 0
            ? line + 1
            : wordLine(line, 1);
        constexpr int mostLinesApart = 2;
        if (next < 0 || next - line > mostLinesApart || citation.at(next) || floats.at(next)
            || (lineLabels.at(next) != LineClassifier::AuthorLine
                && !readsAsNames(annotated.lines.at(next), annotated.tokenFeatures)))
            return -1;
        return breaksFamilyNameFirst(
                   annotated.lines.at(line), annotated.lines.at(next), annotated.tokenFeatures)
            ? next
            : -1;
    };
    // A name wrapped in its block makes the block taller than the others of its row: the
    // reading gives their lines between the name's parts ("Pedro R." "Alibaba Group"
    // "Garc\u00EDa-P\u00E9rez", "Mohammad Reza" ... "Hosseini"). A block's line of given names
    // alone, or of a given name and its initials, goes on at the next line in its size past
    // those set smaller, when that holds a family name's one word alone, maybe with its marks;
    // a heading in that size ("Abstract" below the last row of blocks) is none.
    const auto wrapsAcross = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (!blockNames.at(line) || tokens.count() == 0 || holdsSeparator(line))
            return -1;
        int words = 0;
        bool givenOnly = true;
        for (int t = 0; t < tokens.count(); ++t) {
            const QString &text = tokens.at(t).text;
            if (isNameWord(text)) {
                ++words;
                givenOnly = givenOnly
                    && annotated.tokenFeatures.hasFeature(
                        tokens.first + t, FeatureEnum::WordList_FirstName);
            } else if (!isInitialPart(text) && text != "."_L1) {
                return -1;
            }
        }
        const int last = tokens.count() - 1;
        const bool endsInInitial = isInitialPart(tokens.at(last).text)
            || (last > 0 && tokens.at(last).text == "."_L1
                && isInitialPart(tokens.at(last - 1).text));
        constexpr int mostGivenWords = 3;
        if (words == 0 || words > mostGivenWords || !(endsInInitial || givenOnly))
            return -1;
        constexpr int mostLinesBetween = 10;
        for (int m = line + 1; m < lineCount && m - line <= mostLinesBetween; ++m) {
            if (fontSize(m) < fontSize(line) - nearlySameSize)
                continue;
            const TokenLine &rest = annotated.lines.at(m);
            if (std::abs(fontSize(m) - fontSize(line)) >= nearlySameSize || citation.at(m)
                || floats.at(m) || neverTitle.at(m) || lineLabels.at(m) == LineClassifier::TitleLine
                || holdsSeparator(m) || restOfNameEnd(rest) != 1 || !isNameWord(rest.at(0).text)
                || isParticle(rest, 0)
                || annotated.tokenFeatures.hasFeature(rest.first, FeatureEnum::WordList_FirstName))
                return -1;
            for (int t = 1; t < rest.count(); ++t) {
                if (!isMark(rest.at(t).text))
                    return -1;
            }
            // A word alone over another word alone, maybe with its marks, is a name of its own,
            // wrapped ("Kazimiera" then "Featherstonehaugh \u2020").
            const int below = m + 1;
            if (below < lineCount && std::abs(fontSize(below) - fontSize(m)) < nearlySameSize
                && !holdsSeparator(below) && restOfNameEnd(annotated.lines.at(below)) == 1
                && isNameWord(annotated.lines.at(below).at(0).text))
                return -1;
            return m;
        }
        return -1;
    };
    // A row of names side by side whose last name wraps below its given name ("Olga" then
    // "Hashimoto \u00B6") may be read with the row's other names between them ("Olga" over
    // "Xiulan Hashimoto \u2021 Gintaras Hashimoto \u00A7" over "Hashimoto \u00B6"): a given name
    // alone, a line of whole names each closed by its mark, then a family name alone with its
    // marks, all in the names' size. The line of the family name, or -1.
    const auto wrapsPastNames = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const int between = line + 1;
        const int rest = line + 2;
        if (tokens.count() != 1 || rest >= lineCount || !isNameWord(tokens.at(0).text)
            || !annotated.tokenFeatures.hasFeature(tokens.first, FeatureEnum::WordList_FirstName))
            return -1;
        const TokenLine &names = annotated.lines.at(between);
        const TokenLine &family = annotated.lines.at(rest);
        for (const int k : { between, rest }) {
            if (annotated.lines.at(k).count() < 2 || citation.at(k) || floats.at(k)
                || neverTitle.at(k) || lineLabels.at(k) == LineClassifier::TitleLine
                || std::abs(wordSize(annotated.lines.at(k)) - wordSize(tokens)) >= nearlySameSize)
                return -1;
        }
        if (names.at(names.count() - 1).text.front().isLetterOrNumber()
            || !holdsOnlyNameWords(names, annotated.tokenFeatures)
            || parser.parse(names, annotated.tokenFeatures).isEmpty())
            return -1;
        if (!isNameWord(family.at(0).text) || isParticle(family, 0)
            || annotated.tokenFeatures.hasFeature(family.first, FeatureEnum::WordList_FirstName))
            return -1;
        for (int t = 1; t < family.count(); ++t) {
            if (!isMark(family.at(t).text) || family.at(t).text.front().isLetter())
                return -1;
        }
        return rest;
    };
    // A page's running head names the authors in its small size beside the conference's or
    // journal's line ("Conference acronym 'XX, June 03-05, 2018" and the list of names); where
    // the reading puts it above the title (the page before held a float alone), its lines name
    // no one of their own when names follow the title in a larger size.
    {
        int firstTitle = 0;
        while (firstTitle < lineCount
            && (lineLabels.at(firstTitle) != LineClassifier::TitleLine
                || fontSize(firstTitle) < smallestTitleSize || neverTitle.at(firstTitle)))
            ++firstTitle;
        int firstBelow = firstTitle + 1;
        while (firstBelow < lineCount && lineLabels.at(firstBelow) != LineClassifier::AuthorLine)
            ++firstBelow;
        for (int i = 0; firstBelow < lineCount && i < firstTitle; ++i) {
            if (lineLabels.at(i) == LineClassifier::AuthorLine && fontSize(i) < bodySize - sameSize
                && fontSize(i) < fontSize(firstBelow) - nearlySameSize)
                citation[i] = true;
        }
    }
    // A monograph's title page sets the names one a line below the title in its size, which the
    // classifiers read as the title's last lines ("Missing Data", "Wiremu Nkosi", "Hartmut
    // Vainio" over "Waltraud Oyelaran"): from the title's last line up, a line of one name that
    // holds a word no dictionary has is a name, where an e-mail address on the page spells the
    // family name of one of them or of a name labelled so right below. The title keeps its
    // first line, and a line that the line above goes on to.
    {
        QStringList mailboxes;
        static const QRegularExpression mailbox(u"([\\w.\\-]+)\\s?@"_s);
        for (int i = 0; i < lineCount; ++i) {
            const QString text = tokenLineText(annotated.lines.at(i));
            for (auto it = mailbox.globalMatch(text); it.hasNext();)
                mailboxes.append(it.next().captured(1).toLower());
        }
        const auto folded = [](const QString &word) {
            QString letters;
            for (QChar c : word.normalized(QString::NormalizationForm_KD)) {
                if (c.isLetter() && c.unicode() < 128)
                    letters += c.toLower();
            }
            return letters;
        };
        const auto spelled = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            const QString family = folded(tokens.at(tokens.count() - 1).text);
            return family.size() >= 3
                && std::any_of(mailboxes.cbegin(), mailboxes.cend(),
                    [&family](const QString &box) { return box.contains(family); });
        };
        const auto oneName = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            return tokens.count() <= 6 && readsAsNames(tokens, annotated.tokenFeatures)
                && parser.parse(tokens, annotated.tokenFeatures).size() == 1;
        };
        // A title's line that ends in an article, a preposition or a hyphen goes on below
        // ("...: A" then "Field Study").
        const auto goesOn = [&](int line) {
            static const QSet<QString> smallWords { u"a"_s, u"an"_s, u"the"_s, u"of"_s, u"on"_s,
                u"and"_s, u"for"_s, u"in"_s, u"with"_s, u"to"_s, u"at"_s, u"by"_s, u"from"_s };
            const TokenLine &tokens = annotated.lines.at(line);
            if (tokens.count() == 0)
                return false;
            const QString &end = tokens.at(tokens.count() - 1).text;
            return smallWords.contains(end.toLower()) || end.endsWith(u'-');
        };
        int first = 0;
        while (first < lineCount && lineLabels.at(first) != LineClassifier::TitleLine)
            ++first;
        int last = first;
        while (last + 1 < lineCount && lineLabels.at(last + 1) == LineClassifier::TitleLine)
            ++last;
        const bool namedBelow = last + 1 < lineCount
            && lineLabels.at(last + 1) == LineClassifier::AuthorLine
            && std::abs(fontSize(last + 1) - fontSize(last)) < sameSize && oneName(last + 1);
        if (!mailboxes.isEmpty() && first < lineCount && last > first) {
            bool confirmed = namedBelow && spelled(last + 1);
            int top = last + 1;
            while (top - 1 > first && oneName(top - 1) && !goesOn(top - 2)
                && std::abs(fontSize(top - 1) - fontSize(last)) < sameSize) {
                const auto [words, dictionaryWords]
                    = wordsOfTheDictionary(annotated.lines.at(top - 1), annotated.tokenFeatures);
                const bool spells = spelled(top - 1);
                if (!spells && dictionaryWords >= words)
                    break;
                confirmed = confirmed || spells;
                --top;
            }
            if (confirmed) {
                for (int k = top; k <= last; ++k)
                    lineLabels[k] = LineClassifier::AuthorLine;
            }
        }
        // In such a list of names one a line, a line of one name in their size that the
        // classifiers left out between two of them ("Ursula Engström", "Gudrun Domańska",
        // "Dong-hyun Ashworth-Pennington"), or below the last of two or more of them and over
        // the smaller addresses, is a name too; a line of the dictionary's words ends the list.
        const auto nameInSize = [&](int line, double size) {
            return line >= 0 && line < lineCount && lineLabels.at(line) == LineClassifier::AuthorLine
                && std::abs(fontSize(line) - size) < sameSize && oneName(line);
        };
        for (int i = 1; i < lineCount; ++i) {
            if (lineLabels.at(i) != LineClassifier::OtherLine || !nameInSize(i - 1, fontSize(i))
                || !oneName(i))
                continue;
            const bool between = nameInSize(i + 1, fontSize(i));
            const bool lastOfList = !between && nameInSize(i - 2, fontSize(i))
                && (i + 1 == lineCount || fontSize(i + 1) < fontSize(i) - sameSize);
            const auto [words, dictionaryWords]
                = wordsOfTheDictionary(annotated.lines.at(i), annotated.tokenFeatures);
            if ((between || lastOfList) && dictionaryWords < words)
                lineLabels[i] = LineClassifier::AuthorLine;
        }
    }
    // A collaboration's name above its members' names is no name; the line that opens with the
    // label of the members who wrote the paper ("Members of the writing group: Jane Doe 1,2")
    // holds names, whatever the classifiers labelled it, also where its only name is broken at
    // a hyphen at its end ("..., group: Wiremu Nakamura-" then "Lindt 1 , ...").
    const auto namesAfterWritingGroup = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        if (!parser.parse(line, annotated.tokenFeatures).isEmpty())
            return true;
        const int next = wordLine(i, 1);
        if (next < 0 || !(hyphenatedNameGoesOnAt(i) == next || writingGroupCompoundBreaks(i)))
            return false;
        const AnnotatedLines whole = withBrokenNamesWhole(
            TokenLine(line.tokens, line.first, annotated.lines.at(next).last));
        return whole.lines.size() == 1
            && !parser.parse(whole.lines.first(), whole.tokenFeatures).isEmpty();
    };
    for (int i = 0; i < lineCount; ++i) {
        if (lineLabels.at(i) == LineClassifier::AuthorLine && namesGroupAt(annotated, i))
            lineLabels[i] = LineClassifier::OtherLine;
        else if (lineLabels.at(i) == LineClassifier::OtherLine
            && opensWithWritingGroup(annotated.lines.at(i)) && namesAfterWritingGroup(i))
            lineLabels[i] = LineClassifier::AuthorLine;
    }
    // A subtitle set right below the title's largest lines in a smaller size of its own, over
    // the names set smaller still ("Longitudinal Simulation for Supply Chains" over "Empire,
    // Memory and the Politics of the Archive after 1945"), is the title's part after a colon,
    // whatever the classifiers labelled its lines.
    int subtitleStart = -1;
    {
        const auto [first, last] = largestLines(annotated, lineCount, neverTitle);
        constexpr int mostSubtitleLines = 3;
        int end = last + 1;
        while (first >= 0 && end < lineCount && end - last <= mostSubtitleLines
            && std::abs(fontSize(end) - fontSize(last + 1)) < sameSize && !neverTitle.at(end)
            && !(end == last + 1 && citation.at(end)) && !holdsNoWord(annotated.lines.at(end)))
            ++end;
        // The largest lines are the title (one of them labelled title, or none of the page's
        // lines where the classifiers took a line of the subtitle for names), no label of the
        // article's kind over it ("General Article"); the subtitle opens with no name, nor in
        // lower case as the title's words going on do, and mostly in the dictionary's words, no
        // translation of the title. Names that the classifiers left out below it are read where
        // they took the whole subtitle for the title; and, in their usual case or in capitals
        // ("MIHAI ABERNETHY"), where they took one of its lines for the title's or for names,
        // or the line below the names (their institution) for names. A subtitle over a line of
        // names and the body, none of them labelled, is no sign of names.
        const auto namesInCapitalsOrNot = [&](const TokenLine &tokens) {
            return holdsOnlyNameWords(tokens, annotated.tokenFeatures)
                && !holdsTitleWordInCapitals(tokens)
                && !parser.parse(tokens, annotated.tokenFeatures).isEmpty();
        };
        bool labelledTitle = false;
        bool subtitleLabelledTitle = true;
        bool typeLabel = false;
        bool subtitleLabelledNames = false;
        bool subtitleLineLabelledTitle = false;
        for (int k = std::max(first, 0); k < end; ++k) {
            labelledTitle = labelledTitle || lineLabels.at(k) == LineClassifier::TitleLine;
            subtitleLabelledTitle = subtitleLabelledTitle
                && (k <= last || lineLabels.at(k) == LineClassifier::TitleLine);
            typeLabel = typeLabel || (k <= last && isArticleTypeLabel(annotated.lines.at(k)));
            subtitleLabelledNames
                = subtitleLabelledNames || (k > last && labels.at(k) == LineClassifier::AuthorLine);
            subtitleLineLabelledTitle = subtitleLineLabelledTitle
                || (k > last && labels.at(k) == LineClassifier::TitleLine);
        }
        // A title's last line that ends in its colon goes on below: the smaller line is its
        // subtitle whatever the lines below it. So it does where the classifiers labelled none
        // of the page's lines title ("N2O FOREST FIRES:" over "A SIMULATION STUDY").
        const bool endsInColon = first >= 0
            && (labelledTitle || !lineLabels.contains(LineClassifier::TitleLine))
            && annotated.lines.at(last).count() > 1
            && annotated.lines.at(last).at(annotated.lines.at(last).count() - 1).text == ":"_L1;
        const auto [subtitleWords, subtitleDictionaryWords] = end > last + 1
            ? wordsOfTheDictionary(annotated.lines.at(last + 1), annotated.tokenFeatures)
            : std::pair<int, int> { 0, 0 };
        if (first >= 0 && end > last + 1 && end - last <= mostSubtitleLines && end < lineCount
            && (labelledTitle || endsInColon
                || (subtitleLabelledNames && !lineLabels.contains(LineClassifier::TitleLine)))
            && !typeLabel && fontSize(first) > bodySize + sameSize
            && lineLabels.at(last + 1) != LineClassifier::AuthorLine
            && 2 * subtitleDictionaryWords >= subtitleWords
            && fontSize(last + 1) < fontSize(last) - nearlySameSize
            && fontSize(last + 1) > bodySize + nearlySameSize
            && fontSize(end) < fontSize(last + 1) - nearlySameSize
            && (endsInColon || lineLabels.at(end) == LineClassifier::AuthorLine
                || (subtitleLabelledTitle
                    && readsAsNames(annotated.lines.at(end), annotated.tokenFeatures))
                || ((subtitleLabelledNames || subtitleLineLabelledTitle
                        || (end + 1 < lineCount
                            && labels.at(end + 1) == LineClassifier::AuthorLine))
                    && lineLabels.at(end) == LineClassifier::OtherLine
                    && namesInCapitalsOrNot(annotated.lines.at(end))))
            && !readsAsNames(annotated.lines.at(last + 1), annotated.tokenFeatures)
            && annotated.lines.at(last + 1).count() > 0
            && !annotated.lines.at(last + 1).at(0).text.front().isLower()) {
            for (int k = first; k < end; ++k)
                lineLabels[k] = LineClassifier::TitleLine;
            subtitleStart = last + 1;
        }
    }
    QList<bool> joinedAcross(lineCount, false);
    // A line of names labelled title, set in the size of an author line, is one more of them;
    // a suggested citation's is not.
    const auto inAuthorSize = [&](int line) {
        for (int i = 0; i < lineCount; ++i) {
            if (lineLabels.at(i) == LineClassifier::AuthorLine
                && std::abs(fontSize(i) - fontSize(line)) < nearlySameSize)
                return true;
        }
        return false;
    };
    // Names grouped by institution, a group a line, its institution after the line's one comma
    // ("Jane Doe and John Roe, Purdue University"): where half of a run of such author lines or
    // more say what follows their comma is an affiliation, it is every one's, also where it
    // reads as a name ("Kaiser Permanente"), and the names are those before the comma. A line
    // of the run in its face and size that the classifiers left out counts where it names its
    // affiliation.
    constexpr int fewestGroupLines = 2;
    QList<int> groupComma(lineCount, -1);
    const auto oneComma = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        int commas = 0;
        for (int t = 0; t < tokens.count(); ++t)
            commas += tokens.at(t).text.startsWith(u',') ? 1 : 0;
        return commas == 1;
    };
    for (int i = 0; i < lineCount;) {
        int end = i;
        int affiliated = 0;
        while (end < lineCount
            && (lineLabels.at(end) == LineClassifier::AuthorLine
                || (end > i && lineLabels.at(end) == LineClassifier::OtherLine
                    && namedWithAffiliation(end)))
            && !citation.at(end) && nameBeforeComma(end) > 0 && oneComma(end)
            && (end == i || opensAlike(end, i))) {
            affiliated += namedWithAffiliation(end) ? 1 : 0;
            ++end;
        }
        if (end - i >= fewestGroupLines && 2 * affiliated >= end - i) {
            for (int k = i; k < end; ++k)
                groupComma[k] = nameBeforeComma(k);
        }
        i = std::max(end, i + 1);
    }
    QStringList titleBlocks;
    // The line of the first name found.
    int firstFoundLine = -1;
    int lastFoundLine = -1;
    QList<int> titleBlockEnds;
    QList<int> titleBlockStarts;
    QList<int> otherLines;
    bool inTitleBlock = false;
    // Lines labelled title that begin after the names below a title are the text that follows
    // the front matter, set in the title's size, not a title of their own.
    bool namesBelowFirstTitle = false;
    // A span of years on a line of its own below a title's line, in its size and face, is the
    // title's last line ("... in a Danubian Town," then "1760-1820"), whatever the classifiers
    // say.
    for (int i = 1; i < lineCount; ++i) {
        const TokenLine &above = annotated.lines.at(i - 1);
        const TokenLine &line = annotated.lines.at(i);
        if (lineLabels.at(i - 1) != LineClassifier::TitleLine
            || lineLabels.at(i) == LineClassifier::TitleLine || neverTitle.at(i) || citation.at(i)
            || above.count() == 0 || !isYearSpan(line)
            || std::abs(fontSize(i) - fontSize(i - 1)) >= sameSize)
            continue;
        const bool bold = above.at(above.count() - 1).format.testFlag(Token::Bold);
        bool sameFace = true;
        for (int t = 0; t < line.count(); ++t)
            sameFace = sameFace && line.at(t).format.testFlag(Token::Bold) == bold;
        if (sameFace)
            lineLabels[i] = LineClassifier::TitleLine;
    }
    // A line of the title's words labelled a name's, right above the title's lines in their
    // size and larger than the text, with no separator of a list on it, is the title's where
    // the names follow those lines, set smaller; so are the lines above it in that size that
    // the classifiers left out ("Towards Multiscale" then "Optimization of Lithium-Ion" over
    // "Batteries and Social", ..., then the names).
    for (int i = 0; i + 1 < lineCount; ++i) {
        if (lineLabels.at(i) != LineClassifier::AuthorLine
            || lineLabels.at(i + 1) != LineClassifier::TitleLine || citation.at(i)
            || joinedAcross.at(i) || std::abs(fontSize(i) - fontSize(i + 1)) >= sameSize
            || fontSize(i) <= bodySize + sameSize || holdsSeparator(i))
            continue;
        int titleEnd = i + 1;
        while (titleEnd + 1 < lineCount && lineLabels.at(titleEnd + 1) == LineClassifier::TitleLine
            && std::abs(fontSize(titleEnd + 1) - fontSize(i)) < sameSize)
            ++titleEnd;
        // Where its phrase goes on into the title's lines ("... Deconvolution Approach to" over
        // "Groundwater Flow"), any line set smaller may follow them ("Prepared by").
        const TokenLine &own = annotated.lines.at(i);
        const bool goesOn = own.count() > 1 && phraseGoesOn.contains(own.at(own.count() - 1).text);
        if (titleEnd + 1 >= lineCount
            || (lineLabels.at(titleEnd + 1) != LineClassifier::AuthorLine && !goesOn)
            || fontSize(titleEnd + 1) >= fontSize(i) - nearlySameSize)
            continue;
        lineLabels[i] = LineClassifier::TitleLine;
        for (int k = i - 1;
             k >= 0 && lineLabels.at(k) == LineClassifier::OtherLine && !citation.at(k)
             && !joinedAcross.at(k) && std::abs(fontSize(k) - fontSize(i)) < sameSize
             && !holdsNoWord(annotated.lines.at(k)) && !isArticleTypeLabel(annotated.lines.at(k));
             --k)
            lineLabels[k] = LineClassifier::TitleLine;
    }
    // So is one right below the title's last line where that line's phrase goes on, in its
    // size, over the names set smaller ("... Environments Using" then "Multiscale Clustering"
    // over "Jos\u00E9 Luis Adeyemi \u2217 , ..."), or where its colon leads to the subtitle,
    // over any line set smaller ("... Flow in Water:" then "A Field Study"): a title ends in no
    // colon.
    for (int i = 1; i + 1 < lineCount; ++i) {
        const TokenLine &above = annotated.lines.at(i - 1);
        if (lineLabels.at(i) != LineClassifier::AuthorLine
            || lineLabels.at(i - 1) != LineClassifier::TitleLine || above.count() < 2)
            continue;
        const QString &last = above.at(above.count() - 1).text;
        const bool subtitle = last == ":"_L1;
        if ((subtitle || phraseGoesOn.contains(last)) && !citation.at(i) && !joinedAcross.at(i)
            && std::abs(fontSize(i) - fontSize(i - 1)) < sameSize
            && fontSize(i) > bodySize + sameSize && !holdsSeparator(i)
            && (subtitle || lineLabels.at(i + 1) == LineClassifier::AuthorLine)
            && fontSize(i + 1) < fontSize(i) - nearlySameSize)
            lineLabels[i] = LineClassifier::TitleLine;
    }
    // A name read across a line of other names, given after them.
    QString wrappedPastNames;
    int wrappedAfter = -1;
    const auto appendWrappedPastNames = [&]() {
        if (!wrappedPastNames.isEmpty() && !result.authors.contains(wrappedPastNames))
            result.authors.append(wrappedPastNames);
        wrappedPastNames.clear();
        wrappedAfter = -1;
    };
    // An affiliation's note that the reading gives a word or a phrase a line, as it does a note
    // set justified with wide blanks ("(1) School" over "of Physics and Astronomy," over
    // "Politechnika Wroc\u0142awska," over "Wroc\u0142aw,"): from its mark's line, which holds
    // the mark and an institution's word alone, its lines in that size go on with the address
    // while the line above ends in a comma or in a word after which the phrase goes on, or
    // holds one word alone ("Orta" over "Do\u011Fu" over "Teknik" over "\u00DCniversitesi,").
    // No line of it names anyone.
    QList<bool> restOfAddress(lineCount, false);
    for (int i = 1; i < lineCount; ++i) {
        const TokenLine &above = annotated.lines.at(i - 1);
        // The mark set smaller lowers its line's mean size: the words' sizes tell.
        if (above.count() == 0 || annotated.lines.at(i).count() == 0
            || (std::abs(fontSize(i) - fontSize(i - 1)) >= nearlySameSize
                && std::abs(wordSize(annotated.lines.at(i)) - wordSize(above)) >= nearlySameSize))
            continue;
        const QString &end = above.at(above.count() - 1).text;
        bool opensNote = above.count() > 1 && lineLabels.at(i - 1) != LineClassifier::AuthorLine;
        for (int t = 0; t + 1 < above.count() && opensNote; ++t) {
            opensNote = std::none_of(above.at(t).text.cbegin(), above.at(t).text.cend(),
                [](QChar c) { return c.isLetter(); });
        }
        opensNote = opensNote
            && AuthorLineParser::namesInstitution(
                above.tokens, above.last, annotated.tokenFeatures);
        const bool goesOn = restOfAddress.at(i - 1)
            && (end == ","_L1 || phraseGoesOn.contains(end)
                || (above.count() == 1 && isNameWordText(end)));
        restOfAddress[i] = opensNote || goesOn;
    }
    // A title of two lines in one size right over the names, as a manuscript sets it in the
    // text's size, one of them labelled title and the other not, where the first ends in a word
    // after which its phrase goes on ("... from Noisy Observations Using" over "Quantitative
    // Learning"): both are the title's.
    {
        // So does a first line that ends in a word broken at its hyphen, the next opening in
        // lower case ("... in Heteroge-" over "neous Environments").
        const auto phraseGoesOnBelow = [&](int line) {
            const TokenLine &tokens = annotated.lines.at(line);
            if (tokens.count() <= 1)
                return false;
            const QString &end = tokens.at(tokens.count() - 1).text;
            const TokenLine &next = annotated.lines.at(line + 1);
            const bool brokenWord = end.size() > 1 && end.endsWith(u'-')
                && end.at(end.size() - 2).isLetter() && next.count() > 0
                && next.at(0).text.front().isLower();
            return phraseGoesOn.contains(end) || brokenWord;
        };
        const auto mayJoin = [&](int line) {
            return lineLabels.at(line) == LineClassifier::OtherLine && !citation.at(line)
                && !joinedAcross.at(line) && !neverTitle.at(line)
                && !holdsNoWord(annotated.lines.at(line));
        };
        // Or where the first opens with the words of the running head above it ("Running head:
        // TOWARDS BAYESIAN ATTRIBUTION" over "Towards Bayesian Attribution of ... Uncertainty"
        // over "Using Thermal Detection").
        const auto letters = [&annotated](int line, int from) {
            QString key;
            const TokenLine &tokens = annotated.lines.at(line);
            for (int t = from; t < tokens.count(); ++t) {
                for (const QChar c : tokens.at(t).text) {
                    if (c.isLetterOrNumber())
                        key.append(c.toCaseFolded());
                }
            }
            return key;
        };
        const auto opensWithRunningHead = [&](int line) {
            constexpr int fewestHeadLetters = 12;
            for (int k = 0; k < line; ++k) {
                const TokenLine &head = annotated.lines.at(k);
                if (head.count() < 4 || head.at(0).text != "Running"_L1
                    || head.at(1).text.compare("head"_L1, Qt::CaseInsensitive) != 0
                    || head.at(2).text != ":"_L1)
                    continue;
                const QString shortTitle = letters(k, 3);
                return shortTitle.size() >= fewestHeadLetters
                    && letters(line, 0).startsWith(shortTitle);
            }
            return false;
        };
        // Or where the first is the page's and the fuller of the two, ending in a word: a title
        // page's title broken where its line is full ("... Heat Exchangers in Developing" over
        // "Countries Using Accurate Mapping"), which reads as a line of the text.
        const auto brokenWhereFull = [&](int line) {
            constexpr qsizetype fullLineLetters = 60;
            const TokenLine &tokens = annotated.lines.at(line);
            if (line != 0 || tokens.count() < 2)
                return false;
            const QString &last = tokens.at(tokens.count() - 1).text;
            const QString text = tokenLineText(tokens);
            return std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c.isLetter(); })
                && text.size() >= fullLineLetters
                && text.size() > tokenLineText(annotated.lines.at(line + 1)).size();
        };
        for (int i = 0; i + 2 < lineCount; ++i) {
            if (!(phraseGoesOnBelow(i)
                    || (lineLabels.at(i + 1) == LineClassifier::TitleLine
                        && (opensWithRunningHead(i) || brokenWhereFull(i))))
                || std::abs(fontSize(i) - fontSize(i + 1)) >= sameSize
                || lineLabels.at(i + 2) != LineClassifier::AuthorLine
                || (i > 0 && lineLabels.at(i - 1) == LineClassifier::TitleLine))
                continue;
            if (lineLabels.at(i) == LineClassifier::TitleLine && mayJoin(i + 1))
                lineLabels[i + 1] = LineClassifier::TitleLine;
            else if (lineLabels.at(i + 1) == LineClassifier::TitleLine && mayJoin(i))
                lineLabels[i] = LineClassifier::TitleLine;
        }
    }
    // A running head right above the title that gives its first words, maybe cut inside a word
    // ("A REAL-TIME FORECASTING APPROACH TO SOLA" over "A Real-Time Forecasting Approach to
    // Solar Cells"), is no line of it: a title never repeats its own opening below it.
    {
        const auto letters = [&annotated](int line) {
            QString key;
            for (const QChar c : tokenLineText(annotated.lines.at(line))) {
                if (c.isLetterOrNumber())
                    key.append(c.toCaseFolded());
            }
            return key;
        };
        constexpr int fewestOpeningWords = 4;
        for (int i = 0; i + 1 < lineCount; ++i) {
            const TokenLine &line = annotated.lines.at(i);
            if (lineLabels.at(i) != LineClassifier::TitleLine
                || lineLabels.at(i + 1) != LineClassifier::TitleLine
                || std::count_if(line.tokens.cbegin() + line.first,
                       line.tokens.cbegin() + line.last + 1,
                       [](const Token &token) { return token.text.front().isLetter(); })
                    < fewestOpeningWords)
                continue;
            const QString head = letters(i);
            QString below;
            for (int k = i + 1; k < lineCount && lineLabels.at(k) == LineClassifier::TitleLine
                 && below.size() < head.size();
                 ++k)
                below += letters(k);
            if (below.startsWith(head))
                lineLabels[i] = LineClassifier::OtherLine;
        }
    }
    // The page's largest lines, the title where the classifiers labelled none of its lines,
    // which a running head set smaller may shorten.
    QString largestText;
    double largestSize = 0;
    {
        const auto [first, last] = largestLines(annotated, lineCount, neverTitle);
        for (int k = first; first >= 0 && k <= last; ++k)
            largestText += tokenLineText(annotated.lines.at(k)) + u' ';
        largestSize = first >= 0 ? fontSize(first) : 0;
    }
    for (int i = 0; i < lineCount; ++i) {
        if (joinedAcross.at(i)) {
            appendWrappedPastNames();
            otherLines.append(i);
            inTitleBlock = false;
            continue;
        }
        // A list of names right below the title, set smaller than its lines, is no line of
        // it, whatever the classifiers say.
        if (inTitleBlock && lineLabels.at(i) == LineClassifier::TitleLine
            && fontSize(i) < fontSize(titleBlockEnds.last()) - nearlySameSize && holdsSeparator(i)
            && !citation.at(i) && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures))
            lineLabels[i] = LineClassifier::AuthorLine;
        // A bilingual title page sets the title's translation below it, smaller ("Nonlinear
        // Learning for Coral Bleaching" then "Um estudo sobre dados experimentais"): a line
        // set smaller than the title's, few of its words the dictionary's where most of the
        // title's are, is no line of the title.
        if (inTitleBlock && lineLabels.at(i) == LineClassifier::TitleLine
            && fontSize(i) < fontSize(titleBlockEnds.last()) - nearlySameSize && !citation.at(i)) {
            int titleWords = 0;
            int titleDictionaryWords = 0;
            for (int k = titleBlockStarts.last(); k <= titleBlockEnds.last(); ++k) {
                const auto [words, dictionaryWords]
                    = wordsOfTheDictionary(annotated.lines.at(k), annotated.tokenFeatures);
                titleWords += words;
                titleDictionaryWords += dictionaryWords;
            }
            const auto [words, dictionaryWords]
                = wordsOfTheDictionary(annotated.lines.at(i), annotated.tokenFeatures);
            if (words >= 3 && 2 * dictionaryWords < words && titleWords >= 3
                && 4 * titleDictionaryWords >= 3 * titleWords)
                lineLabels[i] = LineClassifier::OtherLine;
        }
        // An institution's line set much smaller than the title, below the title's block and
        // past it ("Departamento de F\u00EDsica" under the title and its author's name), adds
        // nothing to the title; a subtitle is set nearer the title's size.
        constexpr double institutionSize = 0.7;
        if (!inTitleBlock && !titleBlocks.isEmpty() && lineLabels.at(i) == LineClassifier::TitleLine
            && fontSize(i) < institutionSize * fontSize(titleBlockEnds.last())
            && namesAffiliation(annotated.lines.at(i), false))
            lineLabels[i] = LineClassifier::OtherLine;
        const bool titleLine = lineLabels.at(i) == LineClassifier::TitleLine
            && fontSize(i) >= smallestTitleSize
            && !(fontSize(i) < largestTitleSize && holdsNoWord(annotated.lines.at(i)))
            && (inTitleBlock || !namesBelowFirstTitle);
        if (!titleLine)
            otherLines.append(i);
        if (titleLine) {
            if (!inTitleBlock) {
                titleBlocks.append(QString());
                titleBlockEnds.append(i);
                titleBlockStarts.append(i);
            }
            if (i == subtitleStart && i > titleBlockStarts.last()
                && !titleBlocks.last().endsWith(u':'))
                titleBlocks.last() += u':';
            appendTitleLine(&titleBlocks.last(), tokenLineText(annotated.lines.at(i)), m_wordLists,
                annotated.lines.at(i).tokens);
            titleBlockEnds.last() = i;
        } else if ((lineLabels.at(i) == LineClassifier::AuthorLine && !citation.at(i))
            || (lineLabels.at(i) == LineClassifier::TitleLine
                && (fontSize(i) < smallestTitleSize || (namesBelowFirstTitle && !inTitleBlock))
                && inAuthorSize(i) && !citation.at(i)
                && readsAsNames(annotated.lines.at(i), annotated.tokenFeatures))) {
            int last = i;
            bool wrapped = false;
            bool hyphenated = false;
            for (;;) {
                // A line of the list that the classifiers left out may break a name in turn
                // ("..., and Eero" then "Walker").
                const bool listLine = lineLabels.at(last) == LineClassifier::AuthorLine || last > i;
                int next = listLine ? nameGoesOnAt(last) : -1;
                // The next line may go on with the name broken at the hyphen whichever rule
                // finds it ("AND SEO-" then "YEON PARK").
                if (listLine) {
                    int broken = hyphenatedNameGoesOnAt(last);
                    if (broken < 0)
                        broken = compoundGoesOnBeforeAffiliation(last);
                    const int initials = hyphenatedInitialsGoOnAt(last);
                    if (next < 0)
                        next = broken >= 0 ? broken : initials;
                    hyphenated = hyphenated || (broken >= 0 && next == broken)
                        || (initials >= 0 && next == initials)
                        || (next == last + 1 && compoundBreaksBelow(last));
                }
                // A list of names goes on too on a line that opens with its separator ("J. Ma,
                // ..., N. Mwangi" then "& Y. H. Fujita").
                if (next < 0 && (last > i || holdsSeparator(last)))
                    next = listGoesOnAt(last);
                // A writing group's label opens a list of its own: its line alone ends with
                // the separator before the next member ("Members of the writing group: Jane
                // Doe 1 ," then "John Roe 2 , ...").
                if (next < 0 && (last > i || opensWithWritingGroup(annotated.lines.at(i))))
                    next = listEndsBelowAt(last);
                // So does a list's last name that a line of the run breaks after its particle
                // ("YERLAN" then "A. \u010CERM\u00C1KOV\u00C1, ... AND CIAR\u00C1N F. MAC" then
                // "GIOLLA PH\u00C1DRAIG").
                if (next < 0 && (last == i || holdsSeparator(last))
                    && lineLabels.at(last) == LineClassifier::AuthorLine) {
                    next = wrapsName(last);
                    // A list's last name broken after its particle leaves the list's names apart.
                    wrapped = next >= 0 && !holdsSeparator(last);
                }
                if (next < 0 && last == i && lineLabels.at(last) == LineClassifier::AuthorLine)
                    next = wrapsBeforeSeparator(last);
                if (next < 0 && listLine)
                    next = familyFirstGoesOnAt(last);
                if (next < 0)
                    break;
                last = next;
            }
            const TokenLine run = last == i
                ? (groupComma.at(i) > 0 ? TokenLine(annotated.lines.at(i).tokens,
                                              annotated.lines.at(i).first,
                                              annotated.lines.at(i).first + groupComma.at(i) - 1)
                                        : annotated.lines.at(i))
                : TokenLine(annotated.lines.at(i).tokens, annotated.lines.at(i).first,
                      annotated.lines.at(last).last);
            // A running head that repeats the title ("Hospital Readmissions: A Field Study")
            // names no one, whatever its words.
            const auto letters = [](const QString &text) {
                QString key;
                for (const QChar c : text) {
                    if (c.isLetterOrNumber())
                        key.append(c.toCaseFolded());
                }
                return key;
            };
            // So does one that shortens it to its part before the colon ("Sensor Networks:"),
            // or to its first words, maybe cut inside a word ("A Robust Deconvolution Approach
            // to Senso").
            const bool endsInColon = run.count() > 1 && run.at(run.count() - 1).text == ":"_L1;
            constexpr int fewestOpeningWords = 4;
            const bool opensTitle
                = std::count_if(run.tokens.cbegin() + run.first, run.tokens.cbegin() + run.last + 1,
                      [](const Token &token) { return token.text.front().isLetter(); })
                >= fewestOpeningWords;
            const QString runLetters = letters(tokenLineText(run));
            const auto shortens = [&](const QString &title) {
                return letters(title) == runLetters
                    || ((endsInColon || opensTitle) && !runLetters.isEmpty()
                        && letters(title).startsWith(runLetters));
            };
            // So does the second line of such a head broken in two ("Semi-Supervised Forecasting
            // ... Sparse" over "Deconvolution Under Uncertainty"): the line above and this one
            // together give the title's opening or the whole of it.
            const QString aboveLetters
                = i > 0 ? letters(tokenLineText(annotated.lines.at(i - 1))) : QString();
            const bool endsTitleHead = !aboveLetters.isEmpty() && !runLetters.isEmpty()
                && std::any_of(titleBlocks.cbegin(), titleBlocks.cend(), [&](const QString &title) {
                       return letters(title).startsWith(aboveLetters + runLetters);
                   });
            const bool repeatsTitle
                = std::any_of(titleBlocks.cbegin(), titleBlocks.cend(), shortens) || endsTitleHead
                || (titleBlocks.isEmpty() && opensTitle && fontSize(i) < largestSize - sameSize
                    && shortens(largestText));
            // So does a line of the paper's own citation that gives the title's last words
            // before the journal's after a full stop ("Causal Calibration in H2O. Royal").
            bool citesTitle = false;
            {
                int stop = 0;
                while (stop < run.count() && run.at(stop).text != "."_L1)
                    ++stop;
                int words = 0;
                for (int t = 0; t < stop; ++t)
                    words += run.at(t).text.front().isLetter() ? 1 : 0;
                constexpr int fewestTitleWords = 3;
                if (stop + 1 < run.count() && words >= fewestTitleWords) {
                    const QString part = letters(
                        tokenLineText(TokenLine(run.tokens, run.first, run.first + stop - 1)));
                    citesTitle = std::any_of(titleBlocks.cbegin(), titleBlocks.cend(),
                        [&](const QString &block) { return letters(block).contains(part); });
                }
            }
            // A line that ends in a comma over its address's town and country, one a line ("KU
            // Leuven," then "Leuven," then "Belgium."), gives an institution's name.
            bool opensAddress = false;
            if (last == i && run.count() > 1 && run.at(run.count() - 1).text == ","_L1
                && std::count_if(run.tokens.cbegin() + run.first, run.tokens.cbegin() + run.last,
                       [](const Token &token) { return token.text == ","_L1; })
                    == 0) {
                constexpr int mostTownLines = 2;
                for (int l = i + 1; l < lineCount && l <= i + 1 + mostTownLines; ++l) {
                    const TokenLine &next = annotated.lines.at(l);
                    if (next.count() == 0)
                        break;
                    opensAddress = annotated.tokenFeatures.hasFeature(
                        next.first, FeatureEnum::WordList_Country);
                    if (opensAddress || next.at(next.count() - 1).text != ","_L1)
                        break;
                }
            }
            // A reference entry's names, a full stop and the cited work's quoted title ("Arnold
            // Angenendt. \u201cIn Honore ...") name no author of the paper.
            bool citesWork = false;
            for (int t = 1; t < run.count() && !citesWork; ++t) {
                citesWork = run.at(t - 1).text == "."_L1
                    && (run.at(t).text.startsWith(u'\u201c') || run.at(t).text.startsWith(u'"'));
            }
            // A student's paper gives its instructor below the course ("PHIL 240: Philosophy of
            // Mind" over "Professor Jane Doe"): a teacher, no author.
            const bool teachesCourse
                = (i > 0 && AuthorLineParser::namesCourse(annotated.lines.at(i - 1)))
                || teaches.at(i);
            // A line whose line above ends in a preposition or an article is the rest of that
            // line's phrase (a subtitle's "... the Confessional in" over "Seventeenth-Century
            // Spain", an address's "University of" over its place), no one's name. So is one
            // below a title's line that ends in its participle ("... Environments Using" over
            // "Multiscale Clustering").
            // So is one below a line that no name is on and whose last part, after a comma or
            // an affiliation's number alone, is an institution's word alone, which opens the
            // name (an affiliation's "..., Istituto" over "Nazionale di Fisica Nucleare,
            // Sezione di Pisa,", "1 Universidad" over "Nacional Aut\u00F3noma de M\u00E9xico").
            // So is one below an institution's word alone on its line, as the reading gives a
            // note set justified with wide blanks a word a line ("Universit\u00E9" over
            // "Cheikh").
            // An acronym in capitals after the comma of a line in its usual case is a whole name
            // ("Universit\u00E9 Paris-Saclay, CNRS" over the next block's name).
            const auto opensInstitution = [](const TokenLine &above) {
                const QString end
                    = above.count() > 0 ? above.at(above.count() - 1).text : QString();
                const bool acronym = end.size() > 1
                    && std::all_of(end.cbegin(), end.cend(), [](QChar c) { return c.isUpper(); })
                    && std::any_of(above.tokens.cbegin() + above.first,
                        above.tokens.cbegin() + above.last, [](const Token &token) {
                            return std::any_of(token.text.cbegin(), token.text.cend(),
                                [](QChar c) { return c.isLower(); });
                        });
                return (above.count() > 2 && above.at(above.count() - 2).text.startsWith(u',')
                           && !acronym)
                    || (above.count() == 2 && isNumberToken(above.at(0).text))
                    || above.count() == 1;
            };
            // So is one below a line whose last part, after a comma, is an institution's name
            // cut after its small word ("..., Universidade Federal do" over "Rio Grande do
            // Sul."), as an author's note runs its addresses on.
            const auto institutionGoesOn = [&](const TokenLine &above) {
                int comma = above.count() - 1;
                while (comma >= 0 && above.at(comma).text != ","_L1)
                    --comma;
                const int opening = comma + 1;
                const QString &end = above.count() > 0 ? above.at(above.count() - 1).text : u""_s;
                return comma >= 0 && above.count() - opening >= 2 && !end.isEmpty()
                    && end.front().isLower()
                    && std::all_of(end.cbegin(), end.cend(), [](QChar c) { return c.isLetter(); })
                    && AuthorLineParser::namesInstitution(
                        above.tokens, above.first + opening, annotated.tokenFeatures);
            };
            const bool continuesInstitution = i > 0
                && lineLabels.at(i - 1) != LineClassifier::AuthorLine
                && ((opensInstitution(annotated.lines.at(i - 1))
                        && AuthorLineParser::namesInstitution(annotated.lines.at(i - 1).tokens,
                            annotated.lines.at(i - 1).last, annotated.tokenFeatures))
                    || institutionGoesOn(annotated.lines.at(i - 1)));
            const bool continuesPhrase = continuesInstitution || restOfAddress.at(i)
                || (i > 0 && annotated.lines.at(i - 1).count() > 1
                    && phraseGoesOn.contains(
                        annotated.lines.at(i - 1).at(annotated.lines.at(i - 1).count() - 1).text));
            QStringList names = repeatsTitle || citesTitle || opensAddress || citesWork
                    || teachesCourse || continuesPhrase
                ? QStringList()
                : parser.parse(run, annotated.tokenFeatures);
            bool brokenInLine = false;
            for (int t = run.first + 1; t <= run.last && !brokenInLine; ++t) {
                brokenInLine = !(run.tokens.at(t).layout & Token::NewLine)
                    && breaksNameAtHyphen(run.tokens.at(t - 1).text, run.tokens.at(t));
            }
            // The reading may set a name's raised marks on a line of their own between its
            // words ("Richard", "1,2[0000-0003-1523-2734]", "Petrovi\u0107", ", Vaidotas ..."):
            // the name is read without them.
            QList<TokenLine> marksBetween;
            for (int l = i + 1; l < last; ++l) {
                if ((holdsNoWord(annotated.lines.at(l))
                        && fontSize(l) < fontSize(i) - nearlySameSize)
                    || footNoteBetween(l, i))
                    marksBetween.append(annotated.lines.at(l));
            }
            if ((hyphenated || brokenInLine || !marksBetween.isEmpty()) && !repeatsTitle
                && !citesTitle && !opensAddress && !citesWork && !teachesCourse
                && !continuesPhrase) {
                const AnnotatedLines whole = withBrokenNamesWhole(run, marksBetween);
                if (whole.lines.size() == 1)
                    names = parser.parse(whole.lines.first(), whole.tokenFeatures);
            }
            // A name wrapped in its block, or alone on a line of a block, is one person,
            // whatever its words' lists say ("Thi Minh Anh" then "Nguyen", "Thi Minh Anh Nguyen
            // \u2020").
            // A raised mark after a word with more words after it ends one person's name
            // ("A. Ito 1 T. M. Nguyen 2"): the names stay apart.
            bool markInside = false;
            for (int t = run.first + 1; t < run.last && !markInside; ++t) {
                const QString &text = run.tokens.at(t).text;
                markInside = std::none_of(text.cbegin(), text.cend(),
                                 [](QChar c) { return c.isLetter() || c == u'.' || c == u'-'; })
                    && run.tokens.at(t - 1).text.front().isLetter()
                    && run.tokens.at(t + 1).text.front().isLetter();
            }
            if ((wrapped || (last == i && blockNames.at(i) && !holdsSeparator(i) && !markInside))
                && names.size() > 1)
                names = QStringList { names.join(u' ') };
            if (const int across
                = last == i && lineLabels.at(i) == LineClassifier::AuthorLine && !repeatsTitle
                    && !continuesPhrase
                    ? wrapsAcross(i)
                    : -1;
                across >= 0) {
                const TokenLine &rest = annotated.lines.at(across);
                names = QStringList { parser.tokensToAuthor(run, annotated.tokenFeatures) + u' '
                    + parser.tokensToAuthor(
                        TokenLine(rest.tokens, rest.first, rest.first), annotated.tokenFeatures) };
                joinedAcross[across] = true;
            } else if (const int past = last == i && lineLabels.at(i) == LineClassifier::AuthorLine
                               && !repeatsTitle && !continuesPhrase && wrappedPastNames.isEmpty()
                           ? wrapsPastNames(i)
                           : -1;
                       past >= 0) {
                const TokenLine &rest = annotated.lines.at(past);
                wrappedPastNames = parser.tokensToAuthor(run, annotated.tokenFeatures) + u' '
                    + parser.tokensToAuthor(
                        TokenLine(rest.tokens, rest.first, rest.first), annotated.tokenFeatures);
                wrappedAfter = past - 1;
                names.clear();
                joinedAcross[past] = true;
            }
            // A list that repeats a name found before, in any case, and holds no more names
            // than found so far repeats the names (a running head, a citation of the paper):
            // its other names are pieces of them. A longer one goes on from a cover page that
            // named fewer.
            // A name given family name first ("Doe, Jane", a report's form) is the person named
            // in full before ("Jane Doe").
            const auto givenFirst = [](const QString &name) {
                const qsizetype comma = name.indexOf(", "_L1);
                return comma < 0 ? name : name.mid(comma + 2) + u' ' + name.left(comma);
            };
            const auto named = [&givenFirst](const QStringList &authors, const QString &name) {
                return std::any_of(authors.cbegin(), authors.cend(), [&](const QString &author) {
                    return givenFirst(author).compare(givenFirst(name), Qt::CaseInsensitive) == 0;
                });
            };
            const bool repeats = names.size() <= result.authors.size()
                && std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
                       return named(result.authors, name);
                   });
            // A name of a later line that is the end of one found before, in any case, is that
            // author again: a note's "Lars" then "J. Takahashi, Professor", "Anne-" then "Sophie
            // de Villiers", a running head in capitals. So is one that opens with a whole name
            // found before, the words of a line printed over it run into it ("Yaroslava
            // Suominen" then "Yaroslava Suominen versit\u00E4t Wien.").
            const QStringList before = result.authors;
            const auto foundBefore = [&before](const QString &name) {
                return std::any_of(before.cbegin(), before.cend(), [&name](const QString &author) {
                    return author.compare(name, Qt::CaseInsensitive) == 0
                        || (author.size() > name.size()
                            && author.endsWith(name, Qt::CaseInsensitive)
                            && (author.at(author.size() - name.size() - 1) == u' '
                                || author.at(author.size() - name.size() - 1) == u'-'))
                        || (name.size() > author.size() && author.contains(u' ')
                            && name.startsWith(author, Qt::CaseInsensitive)
                            && name.at(author.size()) == u' ');
                });
            };
            // A contact note before its address gives an author found before by initials and
            // family name ("\u2709 C. \u00D3 S\u00FAilleabh\u00E1in: c.osuilleabhain@...", the
            // envelope maybe read as a letter "B"): no one new. A whole given name there ("Jane
            // Smith: ...") may be a relative's of the author found.
            bool beforeAddress = false;
            for (int t = 1; t + 1 < run.count() && !beforeAddress; ++t)
                beforeAddress = run.at(t).text == ":"_L1 && run.at(t + 1).text.contains(u'@');
            const bool contactNote = beforeAddress && !names.isEmpty()
                && std::all_of(names.cbegin(), names.cend(), [&before](const QString &name) {
                       if (name.section(u' ', 0, 0).size() != 1)
                           return false;
                       const QString family = u' ' + name.section(u' ', -1);
                       return std::any_of(
                           before.cbegin(), before.cend(), [&family](const QString &author) {
                               return author.endsWith(family, Qt::CaseInsensitive);
                           });
                   });
            for (const QString &name : names) {
                if (!repeats && !contactNote && !foundBefore(name)
                    && !named(result.authors, name)) {
                    result.authors.append(name);
                    if (firstFoundLine < 0)
                        firstFoundLine = i;
                    lastFoundLine = i;
                }
            }
            if (wrappedAfter >= i && wrappedAfter <= last)
                appendWrappedPastNames();
            namesBelowFirstTitle
                = namesBelowFirstTitle || (!names.isEmpty() && !titleBlocks.isEmpty());
            for (int joined = i + 1; joined <= last; ++joined)
                otherLines.append(joined);
            i = last;
        }
        inTitleBlock = titleLine
            || (inTitleBlock && titleGoesOnPast(i)
                && lineLabels.at(i + 1) == LineClassifier::TitleLine);
    }
    if (titleBlocks.size() > 1) {
        QStringList others;
        others.reserve(otherLines.size());
        for (int line : std::as_const(otherLines))
            others.append(tokenLineText(annotated.lines.at(line)));
        const auto namedByCitation = [&others](const QString &block) {
            return isNamedByCitation(block.simplified(), others);
        };
        // Keep a title when every block is a journal's name.
        if (!std::all_of(titleBlocks.cbegin(), titleBlocks.cend(), namedByCitation)) {
            for (qsizetype b = titleBlocks.size() - 1; b >= 0; --b) {
                if (namedByCitation(titleBlocks.at(b))) {
                    titleBlocks.removeAt(b);
                    titleBlockEnds.removeAt(b);
                    titleBlockStarts.removeAt(b);
                }
            }
        }
    }
    // A report's title page names the body that issues it over the report's number, the title
    // below the number: the lines above the number are the body's, no title's.
    for (qsizetype b = titleBlocks.size() - 2; b >= 0; --b) {
        bool numberBetween = false;
        for (int k = titleBlockEnds.at(b) + 1; k < titleBlockStarts.at(b + 1) && !numberBetween;
             ++k)
            numberBetween = isReportNumber(annotated.lines.at(k));
        if (numberBetween) {
            titleBlocks.removeAt(b);
            titleBlockEnds.removeAt(b);
            titleBlockStarts.removeAt(b);
        }
    }
    // So is the body's name alone right over the number where the classifiers left out the
    // title, set larger, below it: that title is found as the page's largest lines are.
    if (titleBlocks.size() == 1 && titleBlockEnds.first() + 1 < lineCount
        && isReportNumber(annotated.lines.at(titleBlockEnds.first() + 1))) {
        const int largest = largestLines(annotated, lineCount, neverTitle).first;
        if (largest > titleBlockEnds.first()
            && fontSize(largest) > fontSize(titleBlockEnds.first()) + nearlySameSize) {
            titleBlocks.clear();
            titleBlockEnds.clear();
            titleBlockStarts.clear();
        }
    }
    // The names below the title, also where lines further down named some of them (a
    // corresponding author's note, an affiliation's group of names): a list that holds every
    // name found and more is the paper's. Names found only further down in the size of the
    // line below the title, none of them in the list, are a later row of blocks of names over
    // their addresses, which the classifiers read as names while leaving the first row
    // unlabelled: they follow the list.
    const auto takeNamesBelow = [&](const QStringList &below, int titleEnd) {
        // A name found cut after its given names may stand whole below ("Agnieszka C." over
        // "Vermeulen-Botha").
        const bool holdsFound = below.size() > result.authors.size()
            && std::all_of(
                result.authors.cbegin(), result.authors.cend(), [&below](const QString &name) {
                    return below.contains(name, Qt::CaseInsensitive)
                        || std::any_of(below.cbegin(), below.cend(), [&name](const QString &whole) {
                               return whole.startsWith(name + u' ', Qt::CaseInsensitive);
                           });
                });
        const bool laterRow = !below.isEmpty() && !result.authors.isEmpty() && titleEnd >= 0
            && titleEnd + 1 < firstFoundLine
            && std::abs(fontSize(firstFoundLine) - fontSize(titleEnd + 1)) < sameSize
            && std::none_of(
                result.authors.cbegin(), result.authors.cend(), [&below](const QString &name) {
                    return below.contains(name, Qt::CaseInsensitive);
                });
        // Names found only above the title (a journal's name in the page's head read as one),
        // none of them in a list below it at least as long, are no authors.
        const bool onlyAbove = !below.isEmpty() && lastFoundLine >= 0 && !titleBlockStarts.isEmpty()
            && lastFoundLine < titleBlockStarts.first() && below.size() >= result.authors.size()
            && std::none_of(
                result.authors.cbegin(), result.authors.cend(), [&below](const QString &name) {
                    return below.contains(name, Qt::CaseInsensitive);
                });
        // The names found are the names below by their initials, as a running head on a later
        // page gives them ("L. M. Kask-Sepp" for "Luis Miguel Kask-Sepp"), which the
        // classifiers took while leaving the line below the title unlabelled.
        const bool initialsOfBelow = below.size() == result.authors.size()
            && std::equal(result.authors.cbegin(), result.authors.cend(), below.cbegin(),
                [](const QString &found, const QString &whole) {
                    const QStringList shortWords = found.split(u' ', Qt::SkipEmptyParts);
                    const QStringList full = whole.split(u' ', Qt::SkipEmptyParts);
                    if (shortWords.size() != full.size() || shortWords.size() < 2
                        || shortWords.last().compare(full.last(), Qt::CaseInsensitive) != 0)
                        return false;
                    bool shortened = false;
                    for (qsizetype w = 0; w + 1 < shortWords.size(); ++w) {
                        QString initial = shortWords.at(w);
                        initial.remove(u'.');
                        if (initial.size() != 1 || !full.at(w).startsWith(initial))
                            return false;
                        shortened = shortened || full.at(w).size() > 2;
                    }
                    return shortened;
                });
        // The names found are the names below in another order: the classifiers took some of
        // them below the title and the rest from a later page's head that repeats them, so the
        // names come in the order of the lines they took. The list below the title is in the
        // page's order.
        const bool reorderedBelow = below.size() == result.authors.size() && below != result.authors
            && std::all_of(
                result.authors.cbegin(), result.authors.cend(), [&below](const QString &name) {
                    return below.contains(name, Qt::CaseInsensitive);
                });
        if (result.authors.isEmpty() || holdsFound || onlyAbove || initialsOfBelow
            || reorderedBelow)
            result.authors = below;
        else if (laterRow)
            result.authors = below + result.authors;
    };
    // A float or a note that the reading puts inside the title ("... GLACIER RETREAT IN", then
    // the note's DOI, then "HETEROGENEOUS ENVIRONMENTS") parts it in blocks of one size: the
    // names follow its last part.
    const auto namesBelowTitleBlocks = [&]() {
        QStringList names = namesBelowTitle(annotated, titleBlockEnds.first(), citation);
        for (qsizetype b = 1; b < titleBlockEnds.size() && names.isEmpty(); ++b) {
            if (std::abs(fontSize(titleBlockStarts.at(b)) - fontSize(titleBlockEnds.first()))
                    >= sameSize
                || titleBlockStarts.at(b) - titleBlockEnds.at(b - 1) > marginLines)
                break;
            names = namesBelowTitle(annotated, titleBlockEnds.at(b), citation);
        }
        return names;
    };
    // The classifiers' title set in about the text's size, below the page's largest lines,
    // which they left out and which names follow (an acknowledgement's sentence, an
    // affiliation's line labelled title): those lines are the title.
    const auto [first, last] = largestLines(annotated, lineCount, neverTitle);
    bool smallerTitleBelow = false;
    if (!titleBlocks.isEmpty()) {
        smallerTitleBelow = first >= 0 && last < titleBlockStarts.first()
            && lineLabels.at(first) != LineClassifier::TitleLine;
        for (qsizetype b = 0; b < titleBlocks.size() && smallerTitleBelow; ++b) {
            for (int l = titleBlockStarts.at(b); l <= titleBlockEnds.at(b) && smallerTitleBelow;
                 ++l)
                smallerTitleBelow = fontSize(l) < fontSize(first) - nearlySameSize
                    && fontSize(l) <= bodySize + 2 * nearlySameSize;
        }
    }
    if (titleBlocks.isEmpty() || smallerTitleBelow) {
        // A title that the classifiers missed: the first lines in the largest size that hold
        // words, when names set smaller follow them as they follow a title (a section heading
        // may be the largest text of a page too). A title page may set its title in the text's
        // size, under a float's smaller lines.
        const bool largestIsTitle = first >= 0 && fontSize(first) > bodySize - nearlySameSize
            && !isArticleTypeLabel(annotated.lines.at(first));
        QStringList names
            = largestIsTitle ? namesBelowTitle(annotated, last, citation) : QStringList();
        int namesAfter = last;
        // A magazine's standfirst, sentences in about the text's size right below the title,
        // which the classifiers took for the title: the names follow the standfirst.
        if (names.isEmpty() && largestIsTitle && smallerTitleBelow && titleBlocks.size() == 1
            && titleBlockStarts.first() == last + 1
            && titleBlockEnds.first() - titleBlockStarts.first() >= 2
            && titleBlocks.first().trimmed().endsWith(u'.')) {
            names = namesBelowTitleBlocks();
            namesAfter = titleBlockEnds.first();
        }
        // The names are none of the classifiers' title (a subtitle below the title).
        const bool namesInTitle = smallerTitleBelow
            && std::any_of(names.cbegin(), names.cend(), [&titleBlocks](const QString &name) {
                   return std::any_of(
                       titleBlocks.cbegin(), titleBlocks.cend(), [&name](const QString &block) {
                           return block.simplified().contains(name, Qt::CaseInsensitive);
                       });
               });
        if (namesInTitle || (names.isEmpty() && smallerTitleBelow)) {
            takeNamesBelow(namesBelowTitleBlocks(), titleBlockEnds.first());
        } else if (!names.isEmpty()) {
            if (smallerTitleBelow) {
                titleBlocks.clear();
                titleBlockStarts = { first };
                titleBlockEnds = { last };
            }
            QString block;
            for (int i = first; i <= last; ++i) {
                appendTitleLine(&block, tokenLineText(annotated.lines.at(i)), m_wordLists,
                    annotated.lines.at(i).tokens);
                // The title's lines, labelled names ("Gene Expression Data"), name no one.
                for (const QString &name :
                    parser.parse(annotated.lines.at(i), annotated.tokenFeatures))
                    result.authors.removeAll(name);
                }
                titleBlocks.append(block);
                takeNamesBelow(names, namesAfter);
        }
    } else {
        takeNamesBelow(namesBelowTitleBlocks(), titleBlockEnds.first());
    }
    // A margin's line that runs past its column may make the reading give the names above the
    // title, among the margin's lines set smaller ("Jane Doe 1, John" "Journal of Things 12(3):"
    // "Smith 2" then the title): where no names were found, the lines right above the title in
    // one size and face that hold nothing but names, past the smaller lines between them, are
    // one list, read across its breaks.
    if (result.authors.isEmpty() && !titleBlockStarts.isEmpty()) {
        const int title = titleBlockStarts.first();
        const auto alike = [&annotated](int a, int b) {
            const TokenLine &x = annotated.lines.at(a);
            const TokenLine &y = annotated.lines.at(b);
            return x.count() > 0 && y.count() > 0 && x.at(0).format == y.at(0).format
                && std::abs(x.at(0).relativeSize - y.at(0).relativeSize) < 0.01f;
        };
        const auto candidate = [&](int line) {
            return !citation.at(line) && !floats.at(line)
                && lineLabels.at(line) != LineClassifier::TitleLine
                && fontSize(line) < fontSize(title) - sameSize
                && !holdsNoWord(annotated.lines.at(line))
                && holdsOnlyNameWords(annotated.lines.at(line), annotated.tokenFeatures);
        };
        // The names are the largest of those lines, measured by their words (marks set smaller
        // aside); the margin's are set smaller.
        const auto wordsSize = [&](int i) {
            const float size = wordSize(annotated.lines.at(i));
            return size >= 0 ? std::max(double(size), fontSize(i)) : fontSize(i);
        };
        constexpr int mostLinesAbove = 12;
        double namesSize = -1.0;
        for (int i = title - 1; i >= 0 && title - i <= mostLinesAbove; --i) {
            if (candidate(i))
                namesSize = std::max(namesSize, wordsSize(i));
        }
        QList<int> run;
        int skipped = 0;
        for (int i = title - 1; i >= 0 && title - i <= mostLinesAbove; --i) {
            if (candidate(i) && std::abs(wordsSize(i) - namesSize) < sameSize
                && (run.isEmpty() || alike(i, run.first()))) {
                run.prepend(i);
                continue;
            }
            if (wordsSize(i) >= namesSize - nearlySameSize)
                break;
            ++skipped;
        }
        // The margin's lines between them show the reading's fault; a line set smaller right
        // above the title only may be the journal's head.
        bool between = false;
        for (int k = 1; k < run.size() && !between; ++k)
            between = run.at(k) - run.at(k - 1) > 1;
        if (run.size() > 1 && between && skipped > 0) {
            QStringList texts;
            for (int line : std::as_const(run))
                texts.append(tokenLineText(annotated.lines.at(line)));
            const AnnotatedLines joined = tokenize(texts.join(u' '), false, nullptr);
            if (joined.lines.size() == 1)
                result.authors = parser.parse(joined.lines.first(), joined.tokenFeatures);
        }
    }
    // A humanities article signs below its abstract: where no names stand above it, the lines
    // right below the key words that give a name before its institution ("Jane Doe, University
    // of ...", or "Jane Doe" over "University of ...") name the authors. Where the classifiers
    // took all but the first of those lines for names, the signed lines name them all.
    {
        QStringList signedNames;
        const auto namesInstitution = [&annotated](const TokenLine &line, int from) {
            return namesInstitutionFrom(line, from, annotated.tokenFeatures);
        };
        const auto opensKeywords = [](const TokenLine &line) {
            return line.count() > 1
                && (line.at(0).text.compare("keywords"_L1, Qt::CaseInsensitive) == 0
                    || (line.at(0).text.compare("key"_L1, Qt::CaseInsensitive) == 0
                        && line.at(1).text.compare("words"_L1, Qt::CaseInsensitive) == 0));
        };
        constexpr int mostSignedLines = 8;
        for (int i = 0; i < lineCount && signedNames.isEmpty(); ++i) {
            if (!opensKeywords(annotated.lines.at(i)))
                continue;
            // A line after one that ends in its comma goes on with it (the key words' list over
            // two lines, an address broken before its place), so does a line that opens in lower
            // case (the key words' list broken after a word, an address broken inside a name,
            // "Seoul, Republic" over "of Korea"): it signs no name and ends none. The lines that
            // sign a name do not count towards the lines looked at, so a long list whose
            // addresses run over two lines is read to its end.
            int last = std::min(lineCount, i + 1 + mostSignedLines);
            for (int j = i + 1; j < last; ++j) {
                const TokenLine &line = annotated.lines.at(j);
                if (floats.at(j) || line.count() == 0)
                    break;
                const TokenLine &over = annotated.lines.at(j - 1);
                const bool goesOn = (over.count() > 0 && over.at(over.count() - 1).text == ","_L1)
                    || line.at(0).text.front().isLower();
                int comma = 0;
                while (comma < line.count() && line.at(comma).text != ","_L1)
                    ++comma;
                const TokenLine before(line.tokens, line.first, line.first + comma - 1);
                QStringList names;
                if (comma > 0 && comma + 1 < line.count()
                    && namesInstitution(line, line.first + comma + 1)
                    && holdsOnlyNameWords(before, annotated.tokenFeatures))
                    names = parser.parse(before, annotated.tokenFeatures);
                else if (j + 1 < lineCount
                    && namesInstitution(annotated.lines.at(j + 1), annotated.lines.at(j + 1).first)
                    && holdsOnlyNameWords(line, annotated.tokenFeatures))
                    names = parser.parse(line, annotated.tokenFeatures);
                else if (goesOn) {
                    last = std::min(lineCount, last + 1);
                    continue;
                } else if (!namesInstitution(line, line.first) && !line.at(0).text.contains(u'@'))
                    break;
                if (!names.isEmpty())
                    last = std::min(lineCount, last + 1);
                signedNames += names;
            }
        }
        const bool amongSigned = std::all_of(
            result.authors.cbegin(), result.authors.cend(), [&signedNames](const QString &name) {
                return signedNames.contains(name, Qt::CaseInsensitive);
            });
        if (signedNames.size() > result.authors.size() && amongSigned)
            result.authors = signedNames;
    }
    // A running head of a single author's paper names the family name alone ("de la Cruz"
    // above "Juan de la Cruz"): it is no author of its own. A name with its initial is a whole
    // name ("S dos Reis" beside "L S dos Reis").
    const auto familyNameOf = [](const QString &part, const QString &name) {
        const QStringList words = part.split(u' ');
        const bool initial = std::any_of(
            words.cbegin(), words.cend(), [](const QString &word) { return word.size() == 1; });
        return !initial && name.size() > part.size() + 1 && name.endsWith(part, Qt::CaseInsensitive)
            && name.at(name.size() - part.size() - 1) == u' ';
    };
    result.authors.removeIf([&](const QString &name) {
        return std::any_of(result.authors.cbegin(), result.authors.cend(),
            [&](const QString &other) { return familyNameOf(name, other); });
    });
    // A footnote that names the authors again breaks a name at its line's end ("...; Nuria
    // S\u00E1ez" then "de Ibarra, Graduate Student"): a name whose words open one found before
    // it is a piece of that one.
    // Its given name and initial before the break may read as a family name and initial
    // ("...; Tariku S." then "Yoon, Professor": "S Tariku" of "Tariku S Yoon").
    const auto sortedWords = [](const QString &name, qsizetype count) {
        QStringList words = name.toCaseFolded().split(u' ').mid(0, count);
        words.sort();
        return words;
    };
    // The names line in capitals loses the dot of an i that the footnote keeps ("AYDIN",
    // "Ayd\u0131n"): the two spell one name in two cases.
    const auto caseFolded = [](const QString &name) {
        QString folded = name.toCaseFolded();
        folded.replace(u"i\u0307"_s, u"i"_s).replace(u'\u0131', u'i');
        return folded;
    };
    for (qsizetype i = result.authors.size() - 1; i > 0; --i) {
        const QString piece = result.authors.at(i) + u' ';
        const QStringList pieceWords = sortedWords(result.authors.at(i), -1);
        const bool initial = std::any_of(pieceWords.cbegin(), pieceWords.cend(),
            [](const QString &word) { return word.size() == 1; });
        if (std::any_of(
                result.authors.cbegin(), result.authors.cbegin() + i, [&](const QString &name) {
                    return name.startsWith(piece, Qt::CaseInsensitive)
                        || (name != result.authors.at(i)
                            && caseFolded(name) == caseFolded(result.authors.at(i)))
                        || (initial && pieceWords.size() > 1
                            && name.count(u' ') >= pieceWords.size()
                            && sortedWords(name, pieceWords.size()) == pieceWords);
                }))
            result.authors.removeAt(i);
    }
    // A footnote names the authors again by their initials ("C. Featherstonehaugh and S. Jansen
    // are with the ..."): a name of initials and a family name that a name found before it
    // spells out repeats that one.
    const auto spelledOutBefore = [&result](qsizetype i) {
        const QStringList words = result.authors.at(i).split(u' ');
        const auto isInitials = [](const QString &word) {
            const QStringList parts = word.split(u'-');
            return std::all_of(parts.cbegin(), parts.cend(),
                [](const QString &part) { return part.size() == 1 && part.front().isLetter(); });
        };
        qsizetype initials = 0;
        while (initials + 1 < words.size() && isInitials(words.at(initials)))
            ++initials;
        if (initials == 0)
            return false;
        const QString family = u' ' + words.mid(initials).join(u' ');
        return std::any_of(
            result.authors.cbegin(), result.authors.cbegin() + i, [&](const QString &name) {
                if (!name.endsWith(family) || name.size() == family.size())
                    return false;
                const QStringList given = name.left(name.size() - family.size()).split(u' ');
                if (given.size() < initials)
                    return false;
                bool spelledOut = false;
                for (qsizetype w = 0; w < initials; ++w) {
                    if (given.at(w).front().toUpper() != words.at(w).front().toUpper())
                        return false;
                    spelledOut = spelledOut || !isInitials(given.at(w));
                }
                return spelledOut;
            });
    };
    // The footnote follows the list: a name that names after it repeat no one of stands inside
    // the list, a namesake's ("Eszter Tupa, ..., E. Tupa, K. G. Vermeulen-Botha").
    bool listGoesOnAfter = false;
    for (qsizetype i = result.authors.size() - 1; i > 0; --i) {
        if (!listGoesOnAfter && spelledOutBefore(i))
            result.authors.removeAt(i);
        else
            listGoesOnAfter = true;
    }
    // A citation of the paper names its authors again family name first with their initials run
    // together ("Citation: Choi H-J, Dziedzic BW, ..."): a name whose last word is such initials
    // and whose words before it end a name found before with those initials repeats that one.
    const auto initialsRunTogether = [](const QString &word) {
        const QStringList parts = word.split(u'-');
        return word.size() <= 5 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
            return !part.isEmpty() && part.size() <= 3
                && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isLetter(); })
                && part.front().isUpper() && (part.size() == 1 || part == part.toUpper());
        });
    };
    const auto citedBefore = [&](qsizetype i) {
        const QStringList words = result.authors.at(i).split(u' ');
        if (words.size() < 2 || !initialsRunTogether(words.last())
            || std::none_of(words.cbegin(), words.cend() - 1,
                [](const QString &word) { return word.size() > 1 && word != word.toUpper(); }))
            return false;
        QString initials = words.last();
        initials.remove(u'-');
        const QString family = u' ' + words.mid(0, words.size() - 1).join(u' ');
        return std::any_of(
            result.authors.cbegin(), result.authors.cbegin() + i, [&](const QString &name) {
                if (!name.endsWith(family, Qt::CaseInsensitive) || name.size() == family.size())
                    return false;
                // A citation may give a hyphenated given name by its first initial alone
                // ("S.-y. J. MacDonald" as "MacDonald SJ").
                // A citation broken after the family name's first word ("..., El" then "Idrissi
                // FZ" for "F. Z. El Idrissi") gives the initials of the words before that word.
                QString first;
                QString ofWords;
                QString beforeLastWord;
                const QStringList given = name.left(name.size() - family.size()).split(u' ');
                for (qsizetype w = 0; w < given.size(); ++w) {
                    const QString &word = given.at(w);
                    for (const QString &part : word.split(u'-', Qt::SkipEmptyParts)) {
                        first.append(part.front());
                        if (w + 1 < given.size())
                            beforeLastWord.append(part.front());
                    }
                    if (!word.isEmpty())
                        ofWords.append(word.front());
                }
                const bool brokenFamily = given.size() > 1 && given.last().size() > 1
                    && given.last().front().isUpper()
                    && beforeLastWord.compare(initials, Qt::CaseInsensitive) == 0;
                return first.compare(initials, Qt::CaseInsensitive) == 0
                    || ofWords.compare(initials, Qt::CaseInsensitive) == 0
                    || first.left(1).compare(initials, Qt::CaseInsensitive) == 0 || brokenFamily;
            });
    };
    for (qsizetype i = result.authors.size() - 1; i > 0; --i) {
        if (citedBefore(i))
            result.authors.removeAt(i);
    }
    // Some journals print every name family name first, the family name in capitals ("WANG
    // Xiaoming, LIN Mei"), also one of more words ("VAN \u2019T RIET Huda", "BIN HAMAD Ibrahim")
    // and before initials ("REDDY V. R."): such a list is read given name first. Initials run
    // together before a family name ("JM Smith") are no family name, so the list is read so
    // only when one of its words in capitals is longer than initials are (or stands before such
    // a given name of two syllables), and one of its given
    // names is a word or one of its family names has more words than one ("LE ROUX B. K.").
    const auto capitalsWord = [](const QString &word) {
        return word.size() >= 2 && word == word.toUpper() && word != word.toLower()
            && std::all_of(word.cbegin(), word.cend(),
                [](QChar c) { return c.isLetter() || c == u'-' || c == u'\'' || c == u'\u2019'; });
    };
    const auto givenWord = [](const QString &word) {
        return !word.isEmpty() && word.front().isUpper() && word != word.toUpper();
    };
    const auto givenInitial = [](const QString &word) {
        const QStringList parts = word.split(u'-');
        return std::all_of(parts.cbegin(), parts.cend(),
            [](const QString &part) { return part.size() == 1 && part.front().isUpper(); });
    };
    // An East Asian given name of two syllables joined by a hyphen, the second in lower case
    // ("Ji-woo", "Wen-jie"), is no family name: the capitals before it ("LEE Ji-woo") are one,
    // however short, not initials.
    const auto hyphenatedGivenName = [](const QString &word) {
        const QStringList parts = word.split(u'-');
        return parts.size() == 2 && parts.at(0).size() > 1 && parts.at(0).front().isUpper()
            && parts.at(1).size() > 1
            && std::all_of(
                parts.at(1).cbegin(), parts.at(1).cend(), [](QChar c) { return c.isLower(); });
    };
    // A family name as short as initials run together, which the lists hold as a family name,
    // before a given name they hold ("LIU Zihan", "LIN Mei" beside it): no initials read so.
    const auto listedFamilyBeforeGiven = [this](const QStringList &words) {
        return m_wordLists && words.size() == 2
            && m_wordLists->featureOf(words.at(0)) == FeatureEnum::WordList_Surname
            && words.at(1) != words.at(1).toUpper()
            && m_wordLists->featureOf(words.at(1)) == FeatureEnum::WordList_FirstName;
    };
    // The number of words of a name's family name in capitals before its given names, or 0.
    // Hyphenated initials ("NDIAYE J.-B.") are the given name's, though in capitals; an "E" or
    // "Y" between two words in capitals joins two family names ("COSTA E SILVA Ana").
    const auto joinsFamilyNames = [&](const QStringList &words, qsizetype w) {
        return w > 0 && w + 1 < words.size() && (words.at(w) == "E"_L1 || words.at(w) == "Y"_L1)
            && capitalsWord(words.at(w + 1)) && !givenInitial(words.at(w + 1));
    };
    const auto capitalsFirst = [&](const QString &name) -> qsizetype {
        const QStringList words = name.split(u' ');
        qsizetype family = 0;
        while (family < words.size()
            && ((capitalsWord(words.at(family)) && !(family > 0 && givenInitial(words.at(family))))
                || joinsFamilyNames(words, family)))
            ++family;
        const bool given = family > 0 && family < words.size()
            && std::all_of(words.cbegin() + family, words.cend(),
                [&](const QString &word) { return givenWord(word) || givenInitial(word); });
        return given ? family : 0;
    };
    if (!result.authors.isEmpty()
        && std::all_of(result.authors.cbegin(), result.authors.cend(),
            [&](const QString &name) { return capitalsFirst(name) > 0; })
        && std::any_of(result.authors.cbegin(), result.authors.cend(),
            [&](const QString &name) {
                const QStringList words = name.split(u' ');
                return name.indexOf(u' ') >= 4
                    || std::any_of(
                        words.cbegin() + capitalsFirst(name), words.cend(), hyphenatedGivenName)
                    || listedFamilyBeforeGiven(words);
            })
        && std::any_of(result.authors.cbegin(), result.authors.cend(), [&](const QString &name) {
               const QStringList words = name.split(u' ');
               return capitalsFirst(name) >= 2
                   || std::any_of(words.cbegin() + capitalsFirst(name), words.cend(), givenWord);
           })) {
        for (QString &name : result.authors) {
            // The family name in its usual case: capitals after a given name read as initials
            // run together ("Mei LIN" as "L I N").
            QStringList words = name.split(u' ');
            const qsizetype family = capitalsFirst(name);
            for (qsizetype w = 0; w < family; ++w) {
                QStringList parts = words.at(w).split(u'-');
                for (QString &part : parts)
                    part = inUsualCase(part);
                words[w] = parts.join(u'-');
                if (w + 1 < family
                    && (isLowerCaseParticleAt(words, w) || joinsFamilyNames(words, w)))
                    words[w] = words.at(w).toLower();
            }
            name = (words.mid(family) + words.mid(0, family)).join(u' ');
        }
    }
    // A workshop's list sets the family name in capitals after the given name and its initial
    // ("Luca J. DAL MONTE", "Tuuli P. TAN"): a short one reads as initials run together, so
    // the words in capitals after the initial are given in their usual case, the particles
    // inside the family name in lower case ("Koen D. DE SMET" as "Koen D de Smet").
    const auto inCapitals = [](const QString &word) {
        return word.size() >= 2 && word == word.toUpper()
            && std::all_of(
                word.cbegin(), word.cend(), [](QChar c) { return c.isLetter() || c == u'-'; });
    };
    // The family name's first word in capitals after given names in their usual case, or -1.
    const auto capitalsAfterGiven = [&](const QStringList &words) -> qsizetype {
        qsizetype family = words.size();
        while (family > 0 && inCapitals(words.at(family - 1)))
            --family;
        const bool given = family > 0 && family < words.size()
            && std::all_of(words.cbegin(), words.cbegin() + family, [](const QString &word) {
                   return word.size() > 1 && word.front().isUpper() && word != word.toUpper();
               });
        return given ? family : -1;
    };
    // A list that sets every family name so, one of them longer than initials run together
    // are ("Svetoslava MENSAH", "Wim VAN DER AUWERA"), sets a short one so too ("James KIM"):
    // no initials after a family name. The short one is given in its usual case here.
    constexpr qsizetype longestInitials = 3;
    const bool capitalsLastList = result.authors.size() > 1
        && std::all_of(result.authors.cbegin(), result.authors.cend(),
            [&](const QString &name) { return capitalsAfterGiven(name.split(u' ')) > 0; })
        && std::any_of(result.authors.cbegin(), result.authors.cend(), [&](const QString &name) {
               const QStringList words = name.split(u' ');
               return std::any_of(words.cbegin() + capitalsAfterGiven(words), words.cend(),
                   [](const QString &word) { return word.size() > longestInitials; });
           });
    for (QString &name : result.authors) {
        QStringList words = name.split(u' ');
        qsizetype initial = -1;
        for (qsizetype i = 1; i + 1 < words.size(); ++i) {
            if (words.at(i).size() == 1 && words.at(i).front().isUpper()
                && words.at(i - 1).size() > 1 && words.at(i - 1) != words.at(i - 1).toUpper()) {
                initial = i;
                break;
            }
        }
        // So is a family name in capitals right after given names in their usual case that
        // holds a word of two letters, a particle's or a short name's ("Huda AL ZAABI", "Juan
        // Carlos RUIZ DE ALDA", "Minh T\u00FA DO"), the particles inside it in lower case.
        const auto elided = [](const QString &word) {
            return word.size() == 2 && (word.front() == u'\'' || word.front() == u'\u2019')
                && word.at(1).isUpper();
        };
        qsizetype family = words.size();
        while (family > 0 && (inCapitals(words.at(family - 1)) || elided(words.at(family - 1))))
            --family;
        const bool afterGivenNames = initial < 0 && family > 0 && family < words.size()
            && std::all_of(words.cbegin(), words.cbegin() + family,
                [](const QString &word) {
                    return word.size() > 1 && word.front().isUpper() && word != word.toUpper();
                })
            && ((capitalsLastList
                    && std::all_of(words.cbegin() + family, words.cend(),
                        [](const QString &word) { return word.size() <= longestInitials; }))
                || std::any_of(words.cbegin() + family, words.cend(),
                    [](const QString &word) { return word.size() == 2; }));
        if (afterGivenNames)
            initial = family - 1;
        else if (initial < 0
            || !std::all_of(words.cbegin() + initial + 1, words.cend(), inCapitals))
            continue;
        for (qsizetype i = initial + 1; i < words.size(); ++i) {
            QStringList parts = words.at(i).split(u'-');
            for (QString &part : parts)
                part = inUsualCase(part);
            words[i] = parts.join(u'-');
            if (i + 1 < words.size() && isLowerCaseParticleAt(words, i))
                words[i] = words.at(i).toLower();
        }
        name = words.join(u' ');
    }
    // A letter to the editor signs its text below it: where the names above the text are none,
    // or only those of the signature that the classifiers read, the signature gives them all.
    const QStringList signers = namesSigningLetter(annotated, lineCount);
    // So may an article of the humanities at its first page's foot, where no names stand above.
    if (signers.isEmpty() && result.authors.isEmpty())
        result.authors = namesSigningLetter(annotated, lineCount, true);
    if (!signers.isEmpty()) {
        const auto key = [](const QString &name) {
            QString letters;
            for (const QChar c : name) {
                if (c.isLetter())
                    letters.append(c.toCaseFolded());
            }
            return letters;
        };
        QSet<QString> signedKeys;
        for (const QString &name : signers)
            signedKeys.insert(key(name));
        if (std::all_of(result.authors.cbegin(), result.authors.cend(),
                [&](const QString &name) { return signedKeys.contains(key(name)); }))
            result.authors = signers;
    }
    for (const QString &block : std::as_const(titleBlocks)) {
        // A paragraph of the text that the classifiers' title took in, its lines in the text's
        // size up from its short last line ("in the field. We describe ... Our findings suggest
        // ...", then "compared with the effects reported here."), is no title: it ends
        // sentences inside.
        constexpr int fewestParagraphLines = 3;
        if (block.count(u'\n') + 1 >= fewestParagraphLines && endsSentencesInside(block))
            continue;
        const QString text = withoutFootnoteMarks(block.simplified());
        if (!result.title.contains(text, Qt::CaseInsensitive))
            result.title += (result.title.isEmpty() ? QString() : u" "_s) + text;
    }
    // A running head above the title that shortens it to its part before the colon ("Forest
    // Fires" over "Forest Fires: A Systematic Review") names no one.
    const qsizetype colon = result.title.indexOf(u':');
    if (colon > 0) {
        const auto letters = [](QStringView text) {
            QString key;
            for (const QChar c : text) {
                if (c.isLetterOrNumber())
                    key.append(c.toCaseFolded());
            }
            return key;
        };
        const QString head = letters(QStringView(result.title).left(colon));
        result.authors.removeIf([&](const QString &name) { return letters(name) == head; });
    }
    result.authors = namesInOrderOfTheirMarks(result.authors, annotated.lines, lineCount);
    return result;
}

QStringList SvmMetadataExtractor::namesSigningLetter(
    const AnnotatedLines &annotated, int lineCount, bool unmarked) const
{
    const AuthorLineParser parser;
    const auto isBackMatter = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        return isBackMatterHeading(line) || readsAsReferenceEntry(line);
    };
    // The mark stands in the page's head, above the text and its back matter.
    int mark = -1;
    for (int i = 0; i < lineCount && mark < 0 && !unmarked; ++i) {
        if (isBackMatter(i))
            return {};
        if (marksLetterToEditor(annotated.lines.at(i)))
            mark = i;
    }
    if (mark < 0 && !unmarked)
        return {};
    // A line that signs one name alone: no reference entry's part, which inverts its names
    // after commas, nor a sentence.
    const auto signsName = [&](int i) -> QString {
        const TokenLine &line = annotated.lines.at(i);
        constexpr int mostTokens = 8;
        if (line.count() < 2 || line.count() > mostTokens || readsAsReferenceEntry(line))
            return {};
        for (int t = 0; t < line.count(); ++t) {
            const QString &text = line.at(t).text;
            if (text == ","_L1 || text == ";"_L1 || text == ":"_L1 || holdsDigit(text))
                return {};
        }
        if (!readsAsNames(line, annotated.tokenFeatures)
            || namesInstitutionFrom(line, line.first, annotated.tokenFeatures))
            return {};
        const QStringList names = parser.parse(line, annotated.tokenFeatures);
        return names.size() == 1 ? names.first() : QString();
    };
    // The institution's line: a word of an institution's, or a name that holds none ("KAIST",
    // "Inria", "KU Leuven") before its town and country after commas.
    const auto institutionLine = [&](const TokenLine &line) {
        if (namesInstitutionFrom(line, line.first, annotated.tokenFeatures))
            return true;
        const int last = line.count() - 1;
        bool comma = false;
        for (int t = 1; t < last && !comma; ++t)
            comma = line.at(t).text == ","_L1;
        return comma && line.at(0).text.front().isUpper()
            && AuthorLineParser::isCountryName(line.at(last).text);
    };
    // The address below the names: an institution's line or the e-mail's.
    const auto addresses = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        if (line.count() == 0)
            return false;
        for (int t = 0; t < line.count(); ++t) {
            if (line.at(t).text.contains(u'@'))
                return true;
        }
        static const QRegularExpression email(u"^e-?mail\\b"_s,
            QRegularExpression::CaseInsensitiveOption);
        return email.match(tokenLineText(line)).hasMatch() || institutionLine(line);
    };
    // A page's number alone on its line: the foot of the page the signature starts on and the
    // head of the next one stand between its lines where the letter runs over.
    const auto numbersPage = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        constexpr qsizetype mostDigits = 5;
        if (line.count() != 1 || line.at(0).text.size() > mostDigits)
            return false;
        const QString &text = line.at(0).text;
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    // The page's foot that prints the paper's DOI, its number beside it or not, stands there
    // too ("DOI: 10.1103/PhysRevE.106.081864 390").
    const auto printsDoi = [&](int i) {
        const TokenLine &line = annotated.lines.at(i);
        constexpr int mostTokens = 16;
        static const QRegularExpression doi(
            u"^(?:doi\\s?:?|https?\\s?:\\s?//\\s?(?:dx\\.)?doi\\.org\\s?/)"
            u"\\s?10\\.\\d{4,9}\\s?/\\S+(?:\\s\\d{1,5})?$"_s,
            QRegularExpression::CaseInsensitiveOption);
        return line.count() > 0 && line.count() <= mostTokens
            && doi.match(tokenLineText(line)).hasMatch();
    };
    constexpr int mostSigners = 8;
    if (unmarked) {
        // An article signed at its page's foot: right below the text's last sentence, each
        // name over its own institution's line, the e-mail below it now and then, above the
        // back matter; names stacked over their addresses in the head are no signature. A
        // letter's page, and a reply's, sign as a letter does or not at all.
        // A line of the text's paragraph: long, most of its words in lower case. Its last line
        // may be short, the line above it the paragraph's.
        const auto paragraphLine = [&](int i) {
            const TokenLine &line = annotated.lines.at(i);
            constexpr int fewestTokens = 8;
            int words = 0;
            int lower = 0;
            for (int t = 0; t < line.count(); ++t) {
                const QString &text = line.at(t).text;
                if (!text.front().isLetter())
                    continue;
                ++words;
                lower += text.front().isLower() ? 1 : 0;
            }
            return line.count() >= fewestTokens && 2 * lower > words;
        };
        const auto endsSentence = [&](int i) {
            return paragraphLine(i)
                || (i > 0 && paragraphLine(i - 1) && !holdsDigit(tokenLineText(annotated.lines.at(i))));
        };
        QStringList names;
        for (int i = 1; i + 1 < lineCount && !isBackMatter(i); ++i) {
            if (marksLetterToEditor(annotated.lines.at(i)) || headsReply(annotated.lines.at(i)))
                return {};
            const TokenLine &below = annotated.lines.at(i + 1);
            const QString name = signsName(i);
            if (name.isEmpty() || below.count() == 0 || (names.isEmpty() && !endsSentence(i - 1))
                || !institutionLine(below)) {
                if (!names.isEmpty())
                    break;
                continue;
            }
            names.append(name);
            i += 1;
            while (i + 1 < lineCount && signsName(i + 1).isEmpty() && addresses(i + 1))
                ++i;
        }
        return names.size() <= mostSigners / 2 ? names : QStringList();
    }
    for (int i = mark + 1; i < lineCount; ++i) {
        if (headsReply(annotated.lines.at(i)))
            return {};
        QStringList names;
        int end = i;
        for (; end < lineCount && names.size() <= mostSigners; ++end) {
            if (!names.isEmpty() && (numbersPage(end) || printsDoi(end)))
                continue;
            const QString name = signsName(end);
            if (name.isEmpty())
                break;
            names.append(name);
        }
        if (!names.isEmpty() && names.size() <= mostSigners && end < lineCount && addresses(end))
            return names;
        i = std::max(i, end - 1);
    }
    return {};
}

QStringList SvmMetadataExtractor::namesBelowTitle(
    const AnnotatedLines &annotated, int titleEnd, const QList<bool> &citation) const
{
    const int lineCount = int(std::min(annotated.lines.size(), citation.size()));
    const auto fontSize = [&annotated](int line) {
        return annotated.lineFeatures.value(line, FeatureEnum::Line_RelativeFontSize);
    };
    if (titleEnd < 0)
        return {};
    // Most journals print the names right below the title: lines of nothing but names, set
    // smaller than the title. The text may put marks, a page number or the lines of a margin
    // column set smaller than the names between them. The abstract's heading below them, in
    // their size, is none ("..., PPD" then "ABSTRACT").
    const AuthorLineParser parser;
    const auto isHeading = [&annotated](const TokenLine &tokens) {
        return isHeadingNotName(tokens, annotated.tokenFeatures);
    };
    const auto readsAsNameLine = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        const bool labelled = tokens.count() > 1 && tokens.at(1).text.startsWith(u':');
        return !citation.at(line) && !labelled && fontSize(line) <= fontSize(titleEnd) - sameSize
            && !isArticleTypeLabel(tokens) && !holdsTitleWordInCapitals(tokens)
            && !isHeading(tokens) && !namesGroupAt(annotated, line)
            && holdsOnlyNameWords(tokens, annotated.tokenFeatures);
    };
    // Names set one a line, each with its affiliation after a comma ("Thi Thu Nguyen,
    // University of Glasgow", "Jane Doe and John Smith, Kyushu University"): the names before
    // the comma, when the words after it name an institution or a place.
    const auto namesBeforeAffiliation = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        if (citation.at(line) || fontSize(line) > fontSize(titleEnd) - sameSize)
            return QStringList();
        int comma = 1;
        while (comma < tokens.count() && tokens.at(comma).text != ","_L1)
            ++comma;
        if (comma + 1 >= tokens.count())
            return QStringList();
        bool place = false;
        for (int t = tokens.first + comma + 1; t <= tokens.last && !place; ++t)
            place = AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures);
        // A group's names may be parted by commas too ("Jane Doe, John Roe, and Ann Lee,
        // University of ..."): they end before the first stretch between commas that names no one.
        for (;;) {
            int next = comma + 1;
            while (next < tokens.count() && tokens.at(next).text != ","_L1)
                ++next;
            if (next + 1 >= tokens.count())
                break;
            const TokenLine stretch(tokens.tokens, tokens.first + comma + 1, tokens.first + next - 1);
            bool affiliation = false;
            for (int t = stretch.first; t <= stretch.last && !affiliation; ++t) {
                affiliation
                    = AuthorLineParser::namesPlace(tokens.tokens, t, annotated.tokenFeatures)
                    || AuthorLineParser::namesInstitution(
                        tokens.tokens, t, annotated.tokenFeatures);
            }
            if (affiliation || !holdsOnlyNameWords(stretch, annotated.tokenFeatures)
                || parser.parse(stretch, annotated.tokenFeatures).isEmpty())
                break;
            comma = next;
        }
        const TokenLine before(tokens.tokens, tokens.first, tokens.first + comma - 1);
        if (!place || !holdsOnlyNameWords(before, annotated.tokenFeatures))
            return QStringList();
        return parser.parse(before, annotated.tokenFeatures);
    };
    // A line that ends in a country's name: an address's last.
    const auto endsInCountry = [&annotated](const TokenLine &tokens) {
        int last = tokens.count() - 1;
        while (last >= 0 && !tokens.at(last).text.front().isLetter())
            --last;
        return last >= 0 && tokens.at(last).text.front().isUpper()
            && (annotated.tokenFeatures.hasFeature(
                    tokens.first + last, FeatureEnum::WordList_Country)
                || AuthorLineParser::isCountryName(tokens.at(last).text));
    };
    // A line whose part after its last comma names an institution: an affiliation's end.
    const auto endsInInstitution = [&annotated](const TokenLine &tokens) {
        int comma = tokens.count() - 1;
        while (comma > 0 && tokens.at(comma).text != ","_L1)
            --comma;
        for (int t = tokens.first + comma + 1; comma > 0 && t <= tokens.last; ++t) {
            if (AuthorLineParser::namesInstitution(tokens.tokens, t, annotated.tokenFeatures))
                return true;
        }
        return false;
    };
    // Where half of a run of such lines or more, each of one comma, give an affiliation after
    // it, what follows the comma is every one's, also where it reads as a name ("Kaiser
    // Permanente").
    const auto oneComma = [&annotated](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        int commas = 0;
        for (int t = 1; t < tokens.count(); ++t)
            commas += tokens.at(t).text == ","_L1 ? 1 : 0;
        return commas == 1 && tokens.at(tokens.count() - 1).text != ","_L1;
    };
    // The lines of the run last found, which every line of the run in the same size shares;
    // each run is judged once (a tall page's column may be one run).
    struct Run
    {
        int from = -1;
        int to = -1;
        double size = 0;
    };
    Run lastRun;
    QHash<std::pair<int, int>, bool> groupVerdicts;
    const auto inAffiliatedGroup = [&](int line) {
        constexpr int fewestGroupLines = 2;
        if (!oneComma(line))
            return false;
        int from = line;
        int to = line;
        if (lastRun.from <= line && line <= lastRun.to && fontSize(line) == lastRun.size) {
            from = lastRun.from;
            to = lastRun.to;
        } else {
            while (from > titleEnd + 1 && oneComma(from - 1)
                && std::abs(fontSize(from - 1) - fontSize(line)) < nearlySameSize)
                --from;
            while (to + 1 < lineCount && oneComma(to + 1)
                && std::abs(fontSize(to + 1) - fontSize(line)) < nearlySameSize)
                ++to;
            lastRun = { from, to, fontSize(line) };
        }
        // The same words after the comma on two lines of the run are a shared company, no
        // name: no two authors are one person.
        const auto afterComma = [&annotated](int l) {
            const TokenLine &tokens = annotated.lines.at(l);
            int comma = 1;
            while (tokens.at(comma).text != ","_L1)
                ++comma;
            QStringList words;
            bool word = false;
            for (int t = comma + 1; t < tokens.count(); ++t) {
                words.append(tokens.at(t).text);
                word = word || (tokens.at(t).text.size() > 1 && isNameWordText(tokens.at(t).text));
            }
            // Marks, numbers or lower-case words alone are no company.
            return word ? words : QStringList();
        };
        const auto judged = groupVerdicts.constFind({ from, to });
        if (judged != groupVerdicts.cend())
            return judged.value();
        QHash<QStringList, int> companies;
        for (int l = from; l <= to; ++l) {
            if (const QStringList words = afterComma(l); !words.isEmpty())
                ++companies[words];
        }
        // A company's or an institution's acronym alone after the comma of a name not in
        // capitals ("Anna Maria van 't Hof, PPD") is an affiliation too.
        const auto acronymAfterComma = [&annotated](int l) {
            const TokenLine &tokens = annotated.lines.at(l);
            constexpr qsizetype longestAcronym = 6;
            if (tokens.count() < 3 || tokens.at(tokens.count() - 2).text != ","_L1)
                return false;
            const QString &last = tokens.at(tokens.count() - 1).text;
            if (last.size() < 2 || last.size() > longestAcronym
                || !std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c.isUpper(); }))
                return false;
            for (int t = 0; t + 2 < tokens.count(); ++t) {
                const QString &text = tokens.at(t).text;
                if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); }))
                    return true;
            }
            return false;
        };
        int affiliated = 0;
        for (int l = from; l <= to; ++l) {
            const bool shared = companies.value(afterComma(l)) >= 2;
            affiliated
                += shared || acronymAfterComma(l) || !namesBeforeAffiliation(l).isEmpty() ? 1 : 0;
        }
        const bool group = to - from + 1 >= fewestGroupLines && 2 * affiliated >= to - from + 1;
        groupVerdicts.insert({ from, to }, group);
        return group;
    };
    const auto namesOf = [&](int line) {
        if (!readsAsNameLine(line))
            return namesBeforeAffiliation(line);
        if (inAffiliatedGroup(line)) {
            const TokenLine &tokens = annotated.lines.at(line);
            int comma = 1;
            while (tokens.at(comma).text != ","_L1)
                ++comma;
            return parser.parse(TokenLine(tokens.tokens, tokens.first, tokens.first + comma - 1),
                annotated.tokenFeatures);
        }
        return parser.parse(annotated.lines.at(line), annotated.tokenFeatures);
    };
    int first = -1;
    QStringList names;
    double largestBetween = -1.0;
    for (int line = titleEnd + 1; line < std::min(lineCount, titleEnd + 1 + marginLines); ++line) {
        // A single name set centred may break after its initials ("J.-w." then "Ku\u017Aniarz
        // \u2217"): the two lines are read as one. The initials carry their full stops; a
        // table's row labels ("A", "B") do not.
        const TokenLine &tokens = annotated.lines.at(line);
        const bool initialsAlone = tokens.count() > 1 && fontSize(line) > largestBetween + sameSize
            && tokens.at(tokens.count() - 1).text == "."_L1
            && std::all_of(tokens.tokens.cbegin() + tokens.first,
                tokens.tokens.cbegin() + tokens.last + 1, [](const Token &token) {
                    return isNameInitial(token.text) || token.text == "."_L1
                        || (token.text.size() == 2 && token.text.front() == u'-'
                            && token.text.back().isLetter());
                });
        if (initialsAlone && line + 1 < lineCount && readsAsNameLine(line + 1)
            && isNameWordText(annotated.lines.at(line + 1).at(0).text)) {
            names = parser.parse(
                TokenLine(tokens.tokens, tokens.first, annotated.lines.at(line + 1).last),
                annotated.tokenFeatures);
            if (!names.isEmpty()) {
                first = line + 1;
                break;
            }
        }
        // A collaboration's name over its members' names may be set larger than they are, as
        // may their label; a label of the names ("By", "Authors") opens them.
        if (holdsNoWord(annotated.lines.at(line)) || namesGroupAt(annotated, line)
            || isLoneByline(annotated.lines.at(line)))
            continue;
        if (fontSize(line) > largestBetween + sameSize)
            names = namesOf(line);
        if (!names.isEmpty()) {
            first = line;
            break;
        }
        // A label of the article's type ("Review") may stand between them in the title's size.
        if (fontSize(line) < fontSize(titleEnd) - sameSize
            || !isArticleTypeLabel(annotated.lines.at(line)))
            largestBetween = std::max(largestBetween, fontSize(line));
    }
    if (first < 0)
        return {};
    // A name broken at a line's end is read across the break: the lines of the list are
    // parsed as one where that happens.
    int from = first;
    const auto sizedAlike = [&](int line) {
        return std::abs(fontSize(line) - fontSize(first)) < nearlySameSize
            || std::abs(wordSize(annotated.lines.at(line)) - wordSize(annotated.lines.at(first)))
            < sameSize;
    };
    const auto alike = [&annotated](int a, int b) {
        const TokenLine &x = annotated.lines.at(a);
        const TokenLine &y = annotated.lines.at(b);
        return x.count() > 0 && y.count() > 0 && x.at(0).format == y.at(0).format
            && std::abs(x.at(0).relativeSize - y.at(0).relativeSize) < 0.01f;
    };
    // Author boxes set in rows, each name over its affiliation and e-mail in a smaller size:
    // the next row's names follow those lines in the first names' face and size. Returns the
    // next row's first line, or -1.
    // A float set at the top of the next page stands between a list's parts there too: its
    // lines are passed over uncounted.
    const QList<bool> floats = floatLines(annotated, lineCount);
    const auto nextRowOfBoxes = [&](int line) {
        // Two boxes, each affiliation on up to four lines over its e-mail, an ORCID mark apart.
        constexpr int mostBoxLines = 12;
        const float namesSize = wordSize(annotated.lines.at(first));
        for (int next = line, counted = 0; next < lineCount && counted < mostBoxLines; ++next) {
            if (floats.at(next))
                continue;
            ++counted;
            // The abstract's heading ends the front matter: no row of names follows it.
            if (isHeading(annotated.lines.at(next)))
                return -1;
            // A list run over to the next page goes on below its page number and running head
            // ("Doe et al.").
            if (holdsNoWord(annotated.lines.at(next)) || citation.at(next)
                || AuthorLineParser::citesEtAl(annotated.lines.at(next)))
                continue;
            // An ORCID mark set small makes a name's line smaller than its words.
            if (wordSize(annotated.lines.at(next)) < namesSize - nearlySameSize)
                continue;
            return next > line && alike(next, first) && !namesOf(next).isEmpty() ? next : -1;
        }
        return -1;
    };
    // A name wrapped inside its box: its given names or initials alone over its family name's
    // one word, maybe with marks ("Maria Teresa" then "Delacroix-Marchal", "Chiamaka N." then
    // "Nakashima-Oyelowo"), then the box's affiliation set smaller. A word alone with more
    // names of its size below it opens the next wrapped name instead.
    const auto wrapsInsideBox = [&](const TokenLine &given, int line) {
        const TokenLine &rest = annotated.lines.at(line);
        if (!readsAsNameLine(line) || rest.count() == 0 || !isNameWordText(rest.at(0).text)
            || annotated.tokenFeatures.hasFeature(rest.first, FeatureEnum::WordList_VanName))
            return false;
        for (int t = 1; t < rest.count(); ++t) {
            if (!holdsNoWord(TokenLine(rest.tokens, rest.first + t, rest.first + t))
                && rest.at(t).text != "iD"_L1)
                return false;
        }
        // Given names that end in an initial or in the family name's particles in lower case
        // ("Pierre-Olivier de" then "Saint-Exup\u00E9ry") name no one whole; other given names
        // only when the lists know them all ("Jane Doe" may be a whole name).
        constexpr int mostGivenWords = 3;
        int words = 0;
        bool listedGiven = true;
        bool endsInInitial = false;
        bool endsInParticle = false;
        for (int t = 0; t < given.count(); ++t) {
            const QString &text = given.at(t).text;
            if (text == "."_L1)
                continue;
            if (endsInParticle && !text.front().isLower())
                return false;
            endsInParticle = words > 0 && text.front().isLower()
                && (annotated.tokenFeatures.hasFeature(
                        given.first + t, FeatureEnum::WordList_VanName)
                    || AuthorLineParser::isInnerParticle(text));
            if (endsInParticle)
                continue;
            endsInInitial = isNameInitial(text);
            if (endsInInitial)
                continue;
            if (!isNameWordText(text))
                return false;
            listedGiven = listedGiven
                && annotated.tokenFeatures.hasFeature(
                    given.first + t, FeatureEnum::WordList_FirstName);
            ++words;
        }
        if (given.count() == 0 || words > mostGivenWords
            || !(endsInInitial || endsInParticle || listedGiven))
            return false;
        int next = line + 1;
        while (next < lineCount && holdsNoWord(annotated.lines.at(next)))
            ++next;
        return next >= lineCount
            || wordSize(annotated.lines.at(next))
            < wordSize(annotated.lines.at(first)) - nearlySameSize;
    };
    // The line of given names that a family name's word alone at line completes: the line
    // above, or one a few lines up where the reading gives the whole names of the boxes beside
    // it between them ("Agnieszka C." "T. Wi\u015Bniewski" "Vermeulen-Botha"); -1 if none.
    int rowFirst = first;
    const auto givenNamesAbove = [&](int line) {
        constexpr int mostNamesBetween = 3;
        for (int g = line - 1; g >= rowFirst && line - g <= mostNamesBetween + 1; --g) {
            if (holdsNoWord(annotated.lines.at(g)))
                continue;
            const QStringList above = namesOf(g);
            if (above.size() != 1)
                return -1;
            if (wrapsInsideBox(annotated.lines.at(g), line))
                return g;
            if (!sizedAlike(g))
                return -1;
        }
        return -1;
    };
    // The names of the list's lines from the run's first to the given one, read as one; joined,
    // with the words broken at a line's end whole again and the lines of raised marks set
    // smaller between them left out ("In-", "2,3", "gvild Nowak"). Once a run is read joined,
    // every later reading of it is.
    bool hyphenJoined = false;
    bool givenNamesEndedLine = false;
    const auto namesOfRun = [&](int to, bool join) {
        const TokenLine run(annotated.lines.at(to).tokens, annotated.lines.at(from).first,
            annotated.lines.at(to).last);
        // A margin's dates between the lines are left out as the marks are.
        bool datesBetween = false;
        for (int l = from + 1; l < to && !datesBetween; ++l)
            datesBetween = datesHistory(annotated.lines.at(l))
                && fontSize(l) < fontSize(from) - nearlySameSize;
        if (!join && !datesBetween)
            return parser.parse(run, annotated.tokenFeatures);
        QList<TokenLine> marks;
        for (int l = from + 1; l < to; ++l) {
            if ((holdsNoWord(annotated.lines.at(l)) || datesHistory(annotated.lines.at(l)))
                && fontSize(l) < fontSize(from) - nearlySameSize)
                marks.append(annotated.lines.at(l));
        }
        const AnnotatedLines whole = withBrokenNamesWhole(run, marks);
        return whole.lines.size() == 1 ? parser.parse(whole.lines.first(), whole.tokenFeatures)
                                       : QStringList();
    };
    // A name's initials alone on a line in the names' size ("I." then "Kumar 2,3") are no
    // raised marks.
    const auto initialsAlone = [&](int line) {
        const TokenLine &tokens = annotated.lines.at(line);
        bool initial = false;
        for (int t = 0; t < tokens.count(); ++t) {
            if (isNameInitial(tokens.at(t).text) && t + 1 < tokens.count()
                && tokens.at(t + 1).text == "."_L1)
                initial = true;
            else if (tokens.at(t).text != "."_L1)
                return false;
        }
        return initial
            && std::abs(tokens.at(0).relativeSize - wordSize(annotated.lines.at(first)))
            < nearlySameSize;
    };
    // A line of raised marks that the reading sets apart may stand between the list's lines.
    int previousLine = first;
    for (int line = first + 1; line < lineCount && names.size() < maxNamesBelowTitle; ++line) {
        if (holdsNoWord(annotated.lines.at(line)) && line + 1 < lineCount
            && !holdsNoWord(annotated.lines.at(line + 1)) && !initialsAlone(line)
            && !breaksFamilyNameFirst(annotated.lines.at(previousLine), annotated.lines.at(line),
                annotated.tokenFeatures))
            continue;
        // So may a margin's dates, set smaller.
        if (datesHistory(annotated.lines.at(line))
            && fontSize(line) < fontSize(first) - nearlySameSize)
            continue;
        // An ORCID mark set small may make the first name's line as small as its box's
        // affiliation: the words' sizes tell them apart.
        const bool smallerWords = wordSize(annotated.lines.at(line))
            < wordSize(annotated.lines.at(first)) - nearlySameSize;
        // The rest of a name broken in a list family name first may be initials and marks
        // alone ("E. 2,4"), a line whose size its marks make.
        const bool familyNameRest = breaksFamilyNameFirst(annotated.lines.at(previousLine),
            annotated.lines.at(line), annotated.tokenFeatures);
        if (!familyNameRest && !initialsAlone(line) && (!sizedAlike(line) || smallerWords)) {
            const int row = smallerWords ? nextRowOfBoxes(line) : -1;
            if (row >= 0) {
                rowFirst = row;
                for (const QString &name : namesOf(row)) {
                    if (!names.contains(name))
                        names.append(name);
                }
                from = row;
                hyphenJoined = false;
                line = row;
                previousLine = row;
                continue;
            }
            if (!sizedAlike(line))
                break;
        }
        const TokenLine &previous = annotated.lines.at(previousLine);
        const int previousIndex = previousLine;
        previousLine = line;
        // The list's last name may leave its family name alone on the next line ("..., and
        // Deepa" then "Kobayashi"), which names no one of its own.
        // So may a name in capitals broken at its hyphen ("..., AND SEO-" then "YEON PARK").
        const auto inCapitals
            = [](const QString &text) { return text == text.toUpper() && text != text.toLower(); };
        // A group's line ends in its affiliation, which no name runs on from ("Mar\u00EDa Jos\u00E9
        // Zhao, PPD" then "D. Okonkwo, ...", "..., Cork, Ireland" then "A. Rimsky-Golubev ...",
        // "Saoirse Tamm, Hanoi University of Science and Technology" then "Mateo Hansen").
        const bool brokenInside = readsAsNameLine(line) && !inAffiliatedGroup(previousIndex)
            && !((endsInCountry(previous) || endsInInstitution(previous))
                && !namesBeforeAffiliation(previousIndex).isEmpty())
            && breaksInsideName(previous, annotated.lines.at(line), annotated.tokenFeatures);
        // So may a family name of two broken at its own hyphen ("... and N. Adebayo-" then
        // "Hughes \u2217a").
        const bool brokenAtHyphen = !brokenInside && readsAsNameLine(line) && previous.count() > 0
            && annotated.lines.at(line).count() > 0
            && ((inCapitals(previous.at(previous.count() - 1).text)
                    && inCapitals(annotated.lines.at(line).at(0).text)
                    && breaksNameAtHyphen(
                        previous.at(previous.count() - 1).text, annotated.lines.at(line).at(0)))
                || breaksCompoundAtLineEnd(
                    previous.at(previous.count() - 1).text, annotated.lines.at(line).at(0)));
        const QStringList found = namesOf(line);
        // A name TeX broke at a hyphen of its own or at the family name's hyphen before the
        // degrees ("Kaito Venkate-" then "san, DDS 4", "Amara G. Lopez-" then "Garcia, BVSc,
        // MRCVS 4"): the line names no one alone, and is read across the break.
        const bool restAfterHyphen = !brokenInside && !brokenAtHyphen && found.isEmpty()
            && !citation.at(line) && previous.count() > 0 && annotated.lines.at(line).count() > 0
            && (breaksNameAtHyphen(
                    previous.at(previous.count() - 1).text, annotated.lines.at(line).at(0))
                || breaksCompoundAtLineEnd(
                    previous.at(previous.count() - 1).text, annotated.lines.at(line).at(0)));
        const bool broken = brokenInside || brokenAtHyphen || givenNamesEndedLine;
        givenNamesEndedLine = false;
        const int given = found.isEmpty() && !broken ? givenNamesAbove(line) : -1;
        if (given >= 0) {
            QList<TokenLine> between;
            for (int b = given + 1; b < line; ++b)
                between.append(annotated.lines.at(b));
            const AnnotatedLines whole = withBrokenNamesWhole(
                TokenLine(annotated.lines.at(line).tokens, annotated.lines.at(given).first,
                    annotated.lines.at(line).last),
                between);
            const QStringList joined = whole.lines.isEmpty()
                ? QStringList()
                : parser.parse(whole.lines.first(), whole.tokenFeatures);
            const qsizetype at = names.indexOf(namesOf(given).value(0));
            if (joined.size() == 1 && at >= 0 && !names.contains(joined.first())) {
                names[at] = joined.first();
                continue;
            }
        }
        if (restAfterHyphen) {
            const QStringList before = namesOfRun(previousIndex, hyphenJoined);
            const QStringList joined = namesOfRun(line, true);
            if (joined.size() > before.size()) {
                for (const QString &name : before)
                    names.removeOne(name);
                for (const QString &name : joined) {
                    if (!names.contains(name))
                        names.append(name);
                }
                hyphenJoined = true;
                continue;
            }
        }
        // A group's line of names before their affiliation may run over onto the next line
        // with the address's end ("..., Indian Institute of Technology Madras, Chen-" then
        // "nai, India"): that line names no one, and the next group's line follows it.
        if (found.isEmpty() && !broken && !namesBeforeAffiliation(previousIndex).isEmpty()
            && !endsInCountry(previous) && endsInCountry(annotated.lines.at(line)))
            continue;
        // A narrow column may leave a name's given names alone on the line after a separator
        // ("Ludmi\u0142a Cholmondeley 1 ," then "Aroha" then "Thorsteinsd\u00F3ttir , ..."):
        // the name goes on on the next line of words, which is read across the break.
        if (found.isEmpty() && !broken && (readsAsNameLine(line) || initialsAlone(line))) {
            const TokenLine &tokens = annotated.lines.at(line);
            constexpr int mostGivenWords = 3;
            bool givenOnly = true;
            int words = 0;
            for (int t = 0; t < tokens.count() && givenOnly; ++t) {
                const QString &text = tokens.at(t).text;
                givenOnly = isNameWordText(text) || isNameInitial(text) || text == "."_L1;
                words += text == "."_L1 ? 0 : 1;
            }
            givenOnly = givenOnly && words <= mostGivenWords;
            int next = line + 1;
            while (next < lineCount && holdsNoWord(annotated.lines.at(next)))
                ++next;
            // So may a row of boxes read a box to a line, each name closed by its note's symbol
            // ("Amara da Silva \u00A7" then "Abebe" then "Jovanovi\u0107 \u00B6"): the next
            // line holds the family name alone before its symbols.
            const auto symbolsFrom = [](const TokenLine &l, int t) {
                for (; t < l.count(); ++t) {
                    const QString &text = l.at(t).text;
                    if (text.front().isLetterOrNumber() || separatesNames(text))
                        return false;
                }
                return true;
            };
            const auto familyNameAlone = [&](int l) {
                const TokenLine &family = annotated.lines.at(l);
                return family.count() >= 2 && isNameWordText(family.at(0).text)
                    && !annotated.tokenFeatures.hasFeature(
                        family.first, FeatureEnum::WordList_FirstName)
                    && symbolsFrom(family, 1);
            };
            const bool closedBySymbol = givenOnly && previous.count() >= 2
                && symbolsFrom(previous, previous.count() - 1) && next == line + 1
                && next < lineCount && sizedAlike(next) && familyNameAlone(next)
                && !namesOf(previousIndex).isEmpty();
            if (givenOnly && previous.count() > 0
                && (separatesNames(previous.at(previous.count() - 1).text) || closedBySymbol)
                && next < lineCount && sizedAlike(next) && annotated.lines.at(next).count() > 0
                && isNameWordText(annotated.lines.at(next).at(0).text)) {
                givenNamesEndedLine = true;
                continue;
            }
        }
        if (found.isEmpty() && !broken) {
            // Boxes set one below the other in one face and size, each name over its
            // affiliation's lines and its e-mail set smaller: the next box's name follows the
            // e-mail.
            constexpr int mostAddressLines = 4;
            const auto holdsMail = [&annotated](int l) {
                const TokenLine &tokens = annotated.lines.at(l);
                for (int t = 0; t < tokens.count(); ++t) {
                    if (tokens.at(t).text.contains(u'@'))
                        return true;
                }
                return false;
            };
            int mail = line;
            while (mail < lineCount && mail - line < mostAddressLines && !holdsMail(mail)
                && namesOf(mail).isEmpty())
                ++mail;
            if (mail + 1 < lineCount && holdsMail(mail)
                && wordSize(annotated.lines.at(mail))
                    < wordSize(annotated.lines.at(first)) - nearlySameSize
                && alike(mail + 1, first)) {
                const QStringList box = namesOf(mail + 1);
                if (!box.isEmpty()) {
                    for (const QString &name : box) {
                        if (!names.contains(name))
                            names.append(name);
                    }
                    from = mail + 1;
                    hyphenJoined = false;
                    line = mail + 1;
                    previousLine = mail + 1;
                    continue;
                }
            }
            // Classes that group the names by their affiliations set each group's affiliation
            // below its names in a face of its own (revtex's italics): the next group's names
            // follow in the first names' face and size. A group may have two or three
            // affiliations, each broken over two lines.
            constexpr int mostAffiliationLines = 6;
            int next = line;
            while (next < lineCount && next - line < mostAffiliationLines
                && annotated.lines.at(next).count() > 0
                && annotated.lines.at(next).at(0).format != annotated.lines.at(first).at(0).format
                && namesOf(next).isEmpty())
                ++next;
            if (next == line || next >= lineCount || !alike(next, first))
                break;
            const QStringList group = namesOf(next);
            if (group.isEmpty())
                break;
            for (const QString &name : group) {
                if (!names.contains(name))
                    names.append(name);
            }
            from = next;
            hyphenJoined = false;
            line = next;
            previousLine = next;
            continue;
        }
        if (broken) {
            const QStringList before = namesOfRun(previousIndex, hyphenJoined);
            // A run that a hyphen's break joined is read whole again as it grows.
            hyphenJoined = hyphenJoined || brokenAtHyphen;
            const QStringList joined = namesOfRun(line, hyphenJoined);
            for (const QString &name : before)
                names.removeOne(name);
            for (const QString &name : joined) {
                if (!names.contains(name))
                    names.append(name);
            }
            continue;
        }
        from = line;
        hyphenJoined = false;
        // A line of its own names its own people: one who has the name of another above is
        // another author ("BEREND NG, ..., USA" and "BEREND NG, ..., Spain"). A line that
        // repeats the one right above it word for word is that line's text given twice.
        const bool repeatsLineAbove
            = tokenLineText(annotated.lines.at(line)) == tokenLineText(previous);
        for (const QString &name : found) {
            if (!repeatsLineAbove || !names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QStringList SvmMetadataExtractor::filter(const QStringList &authors) const
{
    const AnnotatedLines annotated = tokenize(authors.join(u'\n'), false, nullptr);
    const AuthorLineParser parser;
    QList<QStringList> found;
    for (const TokenLine &line : annotated.lines)
        found.append(parser.parse(line, annotated.tokenFeatures));
    // The items are one list's: an item that reads as a name only among others ("Le
    // Pietil\u00e4inen", its given name a particle's word) is read beside the next item found,
    // where no word after its first is the dictionary's (a town, "Le Mans").
    const auto dictionaryWordAfterFirst = [&annotated](const TokenLine &line) {
        for (int t = line.firstToken() + 1; t <= line.lastToken(); ++t) {
            if (annotated.tokenFeatures.hasFeature(t, FeatureEnum::WordList_Dictionary))
                return true;
        }
        return false;
    };
    QStringList names;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const qsizetype other = i + 1 < found.size() ? i + 1 : i - 1;
        if (found.at(i).isEmpty() && other >= 0 && !found.at(other).isEmpty()
            && annotated.lines.size() == found.size()
            && !dictionaryWordAfterFirst(annotated.lines.at(i))) {
            const QString item = tokenLineText(annotated.lines.at(i));
            const AnnotatedLines pair
                = tokenize(other > i ? item + u", "_s + tokenLineText(annotated.lines.at(other))
                                     : tokenLineText(annotated.lines.at(other)) + u", "_s + item,
                    false, nullptr);
            const QStringList both = pair.lines.size() == 1
                ? parser.parse(pair.lines.first(), pair.tokenFeatures)
                : QStringList();
            if (both.size() == found.at(other).size() + 1) {
                const QStringList own = other > i ? both.mid(0, 1) : both.mid(both.size() - 1);
                const QStringList rest = other > i ? both.mid(1) : both.mid(0, both.size() - 1);
                if (rest == found.at(other))
                    names += own;
                continue;
            }
        }
        names += found.at(i);
    }
    return names;
}

QString SvmMetadataExtractor::filterTitle(const QString &title) const
{
    return title.simplified();
}

QString SvmMetadataExtractor::joinBrokenWords(const QString &title) const
{
    static const QRegularExpression brokenWord(u"(\\p{L}+)- (\\p{L}+)"_s);
    QString joined;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = brokenWord.globalMatch(title); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!brokenWordIsWhole(match.captured(1), match.captured(2), m_wordLists, {}))
            continue;
        joined += QStringView(title).mid(from, match.capturedStart() - from);
        joined += match.captured(1) + match.captured(2);
        from = match.capturedEnd();
    }
    joined += QStringView(title).mid(from);
    return joined;
}

void SvmMetadataExtractor::extractContextFeatures(LineContextFeatureMap *contextFeatures,
    const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
    const QVector<TokenLine> &lines, const QList<LineClassifier::LineType> &labels) const
{
    const int n = int(labels.size());
    const auto fontSize = [&lineFeatures](int line) {
        return lineFeatures.value(line, FeatureEnum::Line_RelativeFontSize);
    };
    for (int i = 0; i < n; ++i) {
        const bool hasPrevious = i > 0;
        const bool hasNext = i < n - 1;
        if (hasPrevious && labels.at(i - 1) == LineClassifier::AuthorLine)
            contextFeatures->addFeature(i, FeatureEnum::Context_PreviousIsAuthor, true);
        if (hasPrevious && labels.at(i - 1) == LineClassifier::TitleLine)
            contextFeatures->addFeature(i, FeatureEnum::Context_PreviousIsTitle, true);
        if (hasNext && labels.at(i + 1) == LineClassifier::AuthorLine)
            contextFeatures->addFeature(i, FeatureEnum::Context_NextIsAuthor, true);
        if (hasNext && labels.at(i + 1) == LineClassifier::TitleLine)
            contextFeatures->addFeature(i, FeatureEnum::Context_NextIsTitle, true);
        contextFeatures->addFeature(i, FeatureEnum::Context_FontSizeRelativeToPreviousLine,
            hasPrevious ? fontSize(i) - fontSize(i - 1) : 0.0);
        contextFeatures->addFeature(i, FeatureEnum::Context_FontSizeRelativeToNextLine,
            hasNext ? fontSize(i) - fontSize(i + 1) : 0.0);
        if (hasPrevious && i - 1 < lines.size() && lines.at(i - 1).count() > 0
            && startsCapitalWord(tokenFeatures, lines.at(i - 1).lastToken())) {
            contextFeatures->addFeature(
                i, FeatureEnum::Context_PreviousLineEndedWithLowerCaseWord, true);
        }
        if (hasNext && i + 1 < lines.size() && lines.at(i + 1).count() > 0
            && startsCapitalWord(tokenFeatures, lines.at(i + 1).firstToken())) {
            contextFeatures->addFeature(
                i, FeatureEnum::Context_NextLineStartsWithLowerCaseWord, true);
        }
    }
}

bool SvmMetadataExtractor::generateTrainingData(
    const QString &taggedText, const QString &outputPath) const
{
    const AnnotatedLines annotated = tokenize(taggedText, true, nullptr);
    if (m_independentModel.modelFile.isEmpty()) {
        const LineClassifier layout(QString(), QString(), LineClassifier::IndependentModel);
        return layout.generateDataFile(annotated.lines, annotated.lineFeatures,
            annotated.tokenFeatures, nullptr, annotated.labels, outputPath);
    }

    // Context features rest on the independent model's predictions; without them the
    // instances would teach the context model nothing true, so nothing is written.
    const LineClassifier independent(m_independentModel.modelFile, m_independentModel.rangeFile,
        LineClassifier::IndependentModel);
    if (!independent.isValid()) {
        LOG_STANDARD << "Could not load independent line model file"
                     << m_independentModel.modelFile;
        return false;
    }
    const QList<LineClassifier::LineType> predicted = independent.classify(
        annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, nullptr);
    LineContextFeatureMap contextFeatures;
    extractContextFeatures(&contextFeatures, annotated.lineFeatures, annotated.tokenFeatures,
        annotated.lines, predicted);
    const LineClassifier layout(QString(), QString(), LineClassifier::ContextModel);
    return layout.generateDataFile(annotated.lines, annotated.lineFeatures, annotated.tokenFeatures,
        &contextFeatures, annotated.labels, outputPath);
}

QList<LineClassifier::LineType> SvmMetadataExtractor::taggedTokensToLineLabels(
    const QVector<TokenLine> &lines, const QVector<TaggedTokenRange> &ranges) const
{
    const int n = int(lines.size());
    QList<LineClassifier::LineType> labels(n, LineClassifier::OtherLine);
    int cursor = 0;
    for (const TaggedTokenRange &range : ranges) {
        LineClassifier::LineType label;
        if (range.tag == u"author"_s)
            label = LineClassifier::AuthorLine;
        else if (range.tag == u"title"_s)
            label = LineClassifier::TitleLine;
        else
            continue;

        int line = cursor;
        while (line < n && lines.at(line).lastToken() < range.begin)
            ++line;
        if (line >= n)
            continue;
        labels[line] = label;
        while (line < n && lines.at(line).firstToken() < range.end) {
            labels[line] = label;
            if (lines.at(line).lastToken() >= range.end)
                break;
            ++line;
        }
        cursor = line;
    }
    return labels;
}
