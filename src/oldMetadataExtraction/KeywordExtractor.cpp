#include "KeywordExtractor.h"

#include "TextUtil.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

KeywordExtractor::KeywordExtractor(int window, int minLineLength,
    const QVector<QString> &markerWords, const QVector<QString> &nonKeywords)
    : m_window(window)
    , m_minLineLength(minLineLength)
    , m_markerWords(markerWords)
    , m_nonKeywords(nonKeywords)
{
}

namespace {

// A phrase that dates the paper or tells its history: "December 7", "7 December 2020",
// "submitted to ECP on", "final version accepted on"; or a number alone, as a code or a
// reference's volume gives it.
bool isNote(const QString &phrase)
{
    static const QRegularExpression note(
        u"\\b(?:submitted|accepted|received|revised|published|final version|manuscript)\\b"
        u"|\\b(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|"
        u"sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\\.?\\s\\d{1,4}\\b"
        u"|\\b\\d{1,2}\\s(?:january|february|march|april|may|june|july|august|september|"
        u"october|november|december)\\b"
        u"|^[\\d\\s-]*$"
        // A subject classification's code: "60K35", "05Cxx".
        u"|^\\d{2}[A-Z](?:\\d{2}|xx)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return note.match(phrase).hasMatch();
}

// Whether a line's list goes on in the next line: it ends with a separator or a word broken
// at the line's end.
bool listGoesOn(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty()
        && QStringView(u",;|-\u00b7\u2022\u2013\u2014").contains(trimmed.back());
}

// Whether a line ends with a separator between two keywords, not with a broken word or a dash.
bool endsWithListSeparator(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.endsWith(u',') || trimmed.endsWith(u';');
}

bool startsWithSeparator(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty()
        && QStringView(u",;|\u00b7\u2022\u2013\u2014").contains(trimmed.front());
}

// Whether a text ends with a word broken at the line's end ("remote sens-"), not with a hyphen
// standing alone.
bool endsWithBrokenWord(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() > 1 && trimmed.back() == u'-' && trimmed.at(trimmed.size() - 2).isLetter();
}

bool startsWithSmallLetter(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed.front().isLower();
}

qsizetype wordCount(QStringView text)
{
    return text.split(u' ', Qt::SkipEmptyParts).size();
}

const QRegularExpression &listSeparator()
{
    static const QRegularExpression separator(u"[,;|\u00b7\u2022\u2013\u2014]|\\s-+\\s"_s);
    return separator;
}

// Whether a line reads as a piece of a keyword list rather than of running text: no sentence
// ends inside it, and no part between two separators is longer than a phrase. Body text that
// the layout puts below a heading ("measurements were repeated under controlled conditions and",
// "of long standing interest in the field. We describe") has one or the other.
bool looksLikeList(const QString &text, qsizetype mostWords)
{
    static const QRegularExpression sentenceEnd(u"[.?!]\\s+\\p{Lu}"_s);
    if (sentenceEnd.match(text).hasMatch())
        return false;
    QString list = text.trimmed();
    if (list.endsWith(u'.'))
        list.chop(1);
    const QStringList pieces = list.split(listSeparator());
    return std::all_of(pieces.cbegin(), pieces.cend(),
        [mostWords](const QString &piece) { return wordCount(piece) <= mostWords; });
}

// The words of a text's last phrase and of a next line's first one, read as one phrase.
qsizetype joinedPhraseWords(const QString &text, const QString &next)
{
    const QStringList before = text.split(listSeparator());
    const QStringList after = next.split(listSeparator());
    return wordCount(before.last()) + wordCount(after.first());
}

// A heading that opens the body or a block of its own ("1. INTRODUCTION", "I. Introduction",
// "Abstract", "ACM Reference Format:", "REFERENCES AND NOTES") ends the list.
bool isHeadingOfPage(const QString &text)
{
    static const QRegularExpression heading(
        u"^(?:\\d+(?:\\.\\d+)*\\.?|[IVX]+\\.)\\s+\\S"
        u"|^(?:abstract|introduction|background|summary|contents|references(?:\\s+and\\s+notes)?|"
        u"acknowledge?ments?|"
        u"article info)\\.?$"
        u"|:$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return heading.match(text.trimmed()).hasMatch();
}

// A foot note's mark that opens its line ("\u2020 Also with ...", "* Corresponding author").
bool opensWithNoteMark(const QString &text)
{
    static const QString marks = u"*\u2020\u2021\u00A7\u00B6\u2217\u22C6\u2016\u2225"_s;
    return !text.isEmpty() && marks.contains(text.front());
}

// A float's caption, which the page may set right below the list ("Figure 1: Location of the
// setup.", "Fig. 2.", "Table 3."): no line of it.
bool opensCaption(const QString &text)
{
    static const QRegularExpression caption(u"^(?:fig(?:ure)?\\.?|table|scheme)\\s?\\d+[.:]"_s,
        QRegularExpression::CaseInsensitiveOption);
    return caption.match(text.trimmed()).hasMatch();
}

// Where a subject classification's label ends the keyword list in its line ("... law of large
// numbers. AMS MSC 2010: 60K35"), or -1.
qsizetype classificationLabel(const QString &text)
{
    static const QRegularExpression label(
        u"\\b(?:AMS|MSC\\s?\\d{0,4}|(?:\\d{4}\\s)?Mathematics Subject Classifications?|"
        u"(?:MSC\\s?\\d{4}\\s)?subject classifications?|PACS|JEL)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = label.match(text);
    return match.hasMatch() ? match.capturedStart() : -1;
}

// A line that prints the paper's identifier or an address ("doi:10.1371/...", "https://...",
// "arXiv:2101.01234", an e-mail) is no part of the list above it.
bool isIdentifierLine(const QString &text)
{
    static const QRegularExpression identifier(
        u"^(?:doi\\b|https?:|www\\.|arxiv:|issn\\b|e-?mail\\b)|\\b10\\.\\d{4,9}/|\\S@\\S"_s,
        QRegularExpression::CaseInsensitiveOption);
    return identifier.match(text.trimmed()).hasMatch();
}

// A subject classification's code ("71J73", "60K35", "05C80"): no keyword holds one, and its
// line, though it opens in small letters, is no part of the list above it.
bool holdsClassificationCode(const QString &text)
{
    static const QRegularExpression code(u"\\b\\d\\d[A-Z](?:\\d\\d|xx)\\b"_s);
    return code.match(text).hasMatch();
}

// A proceedings' line that a conference paper's first column sets at its foot ("2022
// International Symposium on Computer Vision |", "2019 IEEE Conference on Robotics (ICR)"),
// which the reading may give between two lines of a list that ends that column.
bool isVenueLine(const QString &text)
{
    static const QRegularExpression venue(
        u"^(?:19|20)\\d\\d\\s.*\\b(?:conference|symposium|workshop|congress|proceedings)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return venue.match(text.trimmed()).hasMatch();
}

// Where a float that the next page sets at its top ends: its caption ("Table 1: Summary of the
// runs used in this study.", over lines that run on to its full stop) and the lines of its
// cells (one a line, as the reading may give them) or its graphic's labels, which hold no word
// in small letters ("Case A B C", "42.15"), above or below it. The page's start itself where
// its first lines hold no caption.
qsizetype floatEnd(const QVector<QString> &lines, qsizetype start)
{
    constexpr qsizetype mostFloatLines = 40;
    static const QRegularExpression smallWord(u"\\b\\p{Ll}{2,}"_s);
    bool caption = false;
    qsizetype i = start;
    for (; i < lines.size() && i < start + mostFloatLines; ++i) {
        const QString line = lines.at(i).simplified();
        if (opensCaption(line)) {
            caption = true;
            // The caption's lines up to its full stop.
            while (!lines.at(i).simplified().endsWith(u'.') && i + 1 < lines.size()
                && i + 1 < start + mostFloatLines)
                ++i;
        } else if (!line.isEmpty() && smallWord.match(line).hasMatch()) {
            break;
        }
    }
    return caption ? i : start;
}

enum class Join { None, Word, Phrase, List };

// How a line goes on with the list read so far (empty below a heading alone on its line), the
// last line of which was previousLength characters long.
Join howListGoesOn(const QString &text, const QString &line, qsizetype previousLength,
    bool belowHeading, int minLineLength)
{
    if (endsWithBrokenWord(text))
        return startsWithSmallLetter(line) ? Join::Word : Join::None;
    // A foot note opens with its mark ("\u2217 The authors are ..., Professor, ..."): its short
    // pieces between commas read like a list but are none of it.
    if (line.isEmpty() || text.endsWith(u'.') || isHeadingOfPage(line) || isIdentifierLine(line)
        || holdsClassificationCode(line) || opensCaption(line) || opensWithNoteMark(line)
        || !looksLikeList(line, KeywordExtractor::mostListWords))
        return Join::None;
    if (text.isEmpty() || listGoesOn(text) || startsWithSeparator(line))
        return Join::List;
    // A phrase broken at a blank goes on in small letters ("climate" "change, spectroscopy"),
    // below a line that the list filled, or between two lines that both hold the list's
    // separators, as a narrow column sets them ("spectroscopy, deep" "learning, network").
    const bool listLines = text.contains(listSeparator()) && line.contains(listSeparator());
    if ((previousLength >= minLineLength || listLines) && startsWithSmallLetter(line)
        && joinedPhraseWords(text, line) <= KeywordExtractor::mostPhraseWords)
        return Join::Phrase;
    // Below a heading alone the lines of the list need not end with a separator; a note of
    // the paper's version in the page's foot right below the list ("Author's accepted
    // manuscript") is none of them.
    if (belowHeading && line.size() >= minLineLength && !isNote(line))
        return Join::List;
    return Join::None;
}

// A line of a list that prints one keyword a line, as a box beside the abstract does.
bool isBoxLine(const QString &line)
{
    return !line.isEmpty() && !line.endsWith(u'.') && !isHeadingOfPage(line)
        && !line.contains(listSeparator()) && wordCount(line) <= KeywordExtractor::mostPhraseWords;
}

// Whether a list's last line stands above its first, as the reading takes a line that the
// margin's heading hangs over ("Keywords." "learning" then "control theory, epidemiology,
// machine"): a phrase's rest in small letters alone, above a line of the list that breaks its
// last phrase.
bool isHangingLastLine(const QString &hanging, const QString &first)
{
    if (!startsWithSmallLetter(hanging) || hanging.contains(listSeparator())
        || hanging.endsWith(u'.') || wordCount(hanging) > KeywordExtractor::mostPhraseWords
        || !first.contains(listSeparator()) || (listGoesOn(first) && !endsWithBrokenWord(first))
        || first.endsWith(u'.') || isHeadingOfPage(first)
        || !looksLikeList(first, KeywordExtractor::mostListWords))
        return false;
    return endsWithBrokenWord(first)
        || joinedPhraseWords(first, hanging) <= KeywordExtractor::mostPhraseWords;
}

// The mathematics journals' heading after a full stop, run in after the foot's other notes,
// its list on the next line ("Date: April 8, 1993. 2010 Mathematics Subject Classification.
// 56A17. Key words and phrases." then "epidemiology, ...") or opening after it at the line's
// end ("... Key words and phrases. finite" then "elements, survey methodology, ..."); none
// without markers.
QRegExp runInHeading(const QVector<QString> &markers)
{
    if (markers.isEmpty())
        return {};
    return TextUtil::CompiledRegExp(u"\\.\\s+("_s + TextUtil::JoinEscaped(markers)
        + u")\\s+and\\s+phrases(?:[.:]?\\s*$|[.:]\\s+)"_s);
}

// Where a sentence run on after the list in its line, as a foot's notes run on, ends the
// list: after the full stop before it ("..., microstructure. This work was supported by"), also
// where the line ends with the sentence's first word and the next line goes on with it
// ("..., time series. This" then "work was supported by ..."); -1 where none does.
qsizetype runOnSentenceEnd(const QString &line, const QString &below)
{
    static const QRegularExpression within(u"(?<=\\w)[.?!](?=\\s+\\p{Lu}\\p{Ll}+\\s+\\p{Ll})"_s);
    if (const QRegularExpressionMatch sentence = within.match(line); sentence.hasMatch())
        return sentence.capturedEnd();
    static const QRegularExpression atEnd(u"(?<=\\w)[.?!](?=\\s+\\p{Lu}\\p{Ll}+$)"_s);
    static const QRegularExpression sentenceRest(u"^\\p{Ll}+\\s\\p{Ll}+\\s\\p{Ll}+\\b"_s);
    if (const QRegularExpressionMatch sentence = atEnd.match(line);
        sentence.hasMatch() && sentenceRest.match(below).hasMatch())
        return sentence.capturedEnd();
    return -1;
}

} // namespace

QString KeywordExtractor::InitializePattern() const
{
    // "Key words and phrases." is how mathematics journals head the list, "Additional Key Words
    // and Phrases:" how computing journals head it below their subject concepts.
    return u"^.{0,3}(?:Additional\\s+)?("_s + TextUtil::JoinEscaped(m_markerWords)
        + u")(?:\\s+and\\s+phrases\\b)?\\s*"_s;
}

QVector<QString> KeywordExtractor::Extract(const QString &text)
{
    return Extract(QVector<QString> { text });
}

qsizetype KeywordExtractor::HeadingLine(const QVector<QString> &lines) const
{
    const QRegExp heading = TextUtil::CompiledRegExp(InitializePattern());
    const QRegExp runIn = runInHeading(m_markerWords);
    // A bilingual page lists its keywords in both languages ("Trefwoorden: ..." above
    // "Keywords: ..."): the English list is the record's, wherever it stands.
    static const QSet<QString> english { u"keywords"_s, u"keyword"_s, u"key words"_s,
        u"key-words"_s, u"index terms"_s, u"subject headings"_s };
    // Both headings hold one of the words, case ignored as the patterns ignore it, which folds
    // the case of both: a line whose folded text holds no folded word need not run them.
    // Without words the heading's pattern matches every line.
    // Each word's search is set up once for all the lines.
    std::vector<QStringMatcher> foldedWords;
    foldedWords.reserve(std::size_t(m_markerWords.size()));
    for (const QString &word : m_markerWords)
        foldedWords.emplace_back(word.toCaseFolded());
    // A line of ASCII alone, most of them, folds to its small letters: folded into one buffer
    // for all such lines, which costs a fraction of QString's folding.
    QString folded;
    const auto holdsMarker = [&foldedWords, &folded](const QString &line) {
        if (foldedWords.empty())
            return true;
        if (QtPrivate::isAscii(line)) {
            folded.resize(line.size());
            char16_t *out = reinterpret_cast<char16_t *>(folded.data());
            for (const QChar c : line) {
                const char16_t u = c.unicode();
                *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
            }
        } else {
            folded = line.toCaseFolded();
        }
        return std::any_of(foldedWords.cbegin(), foldedWords.cend(),
            [&folded](const QStringMatcher &word) { return word.indexIn(folded) >= 0; });
    };
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!holdsMarker(line))
            continue;
        const int match = heading.indexIn(line);
        if (match < 0 && !runIn.isEmpty() && line.contains(u'.') && runIn.indexIn(line) >= 0) {
            if (first < 0)
                return i;
            continue;
        }
        if (match < 0)
            continue;
        // A sentence that opens with the word ("Keywords are matched against ...") has no mark
        // after it and no list behind it.
        const qsizetype end = match + heading.matchedLength();
        const QString rest = line.mid(end);
        if (end > 0 && line.at(end - 1).isSpace() && startsWithSmallLetter(rest)
            && !looksLikeList(rest, mostPhraseWords))
            continue;
        const bool inEnglish = english.contains(heading.cap(1).simplified().toLower());
        if (first >= 0 && inEnglish)
            return i;
        if (first < 0) {
            if (inEnglish)
                return i;
            first = i;
        }
    }
    return first;
}

QVector<QString> KeywordExtractor::Extract(const QVector<QString> &lines)
{
    const QSet<QString> keywords = ExtractKeyWords(ListText(lines, nullptr));
    return QVector<QString>(keywords.cbegin(), keywords.cend());
}

QString KeywordExtractor::ListText(
    const QVector<QString> &lines, qsizetype *end, const QVector<qsizetype> &pageStarts) const
{
    const qsizetype at = HeadingLine(lines);
    if (end)
        *end = at;
    if (at < 0)
        return {};
    const QRegExp heading = TextUtil::CompiledRegExp(InitializePattern());
    const QString &line = lines.at(at);
    const int match = heading.indexIn(line);
    QString text = match < 0 ? QString() : line.mid(match + heading.matchedLength()).simplified();
    if (match < 0) {
        const QRegExp runIn = runInHeading(m_markerWords);
        if (const int runInMatch = runIn.isEmpty() ? -1 : runIn.indexIn(line); runInMatch >= 0)
            text = line.mid(runInMatch + runIn.matchedLength()).simplified();
    }
    const qsizetype label = classificationLabel(text);
    if (label >= 0)
        text.truncate(label);
    // A sentence run on after the list in its line ends it at its full stop.
    const QString below = at + 1 < lines.size() ? lines.at(at + 1).simplified() : QString();
    if (const qsizetype sentence = runOnSentenceEnd(text, below); sentence >= 0)
        text.truncate(sentence);
    const bool alone = text.size() <= 3;
    if (alone)
        text.clear();
    qsizetype next = at + 1;
    qsizetype previousLength = line.simplified().size();
    // The next section's number that the reading sets apart from its heading may stand between
    // a heading alone and its list ("Keywords" "1" "public health; ...").
    static const QRegularExpression sectionNumber(u"^\\d{1,2}\\.?$"_s);
    if (alone && next + 1 < lines.size()
        && sectionNumber.match(lines.at(next).simplified()).hasMatch())
        ++next;
    QVector<QString> reordered;
    if (alone && next + 1 < lines.size()
        && isHangingLastLine(lines.at(next).simplified(), lines.at(next + 1).simplified())) {
        reordered = lines;
        reordered.swapItemsAt(next, next + 1);
    }
    const QVector<QString> &listLines = reordered.isEmpty() ? lines : reordered;
    if (alone && next < lines.size() && isBoxLine(listLines.at(next).simplified())) {
        // One keyword a line is read to the box's end, past the window: its lines are short.
        for (; next < lines.size() && next <= at + mostBoxLines; ++next) {
            const QString boxLine = listLines.at(next).simplified();
            if (endsWithBrokenWord(text) && startsWithSmallLetter(boxLine)) {
                text.chop(1);
                text += boxLine;
            } else if (isBoxLine(boxLine)) {
                text += (text.isEmpty() ? u""_s : u"; "_s) + boxLine;
            } else {
                break;
            }
        }
        // An author's block that the reading sets below the heading (an institution's name over
        // lines of a few words, then its place and the author's e-mail): an e-mail address
        // right after the short lines, or after the place's line that ends them, shows the
        // lines were an address.
        constexpr qsizetype mailLines = 2;
        for (qsizetype after = next; after < lines.size() && after < next + mailLines; ++after) {
            if (listLines.at(after).contains(u'@')) {
                text.clear();
                break;
            }
        }
    } else if (label < 0) {
        // The list is read as one text, the lines joined where they go on with it: a word that
        // the line break hyphenated ("remote sens-" "ing") is whole again, a phrase broken at a
        // blank too. A subject classification ends the list in its line.
        // The page's foot notes stand between a list that ends its page's text with a
        // separator and the list's rest at the next page's top; the window does not count them.
        qsizetype footLines = 0;
        // A line of the list as read, up to the subject classification it may hold.
        const auto listLine = [&listLines](qsizetype i, qsizetype *label) {
            QString line = listLines.at(i).simplified();
            *label = classificationLabel(line);
            if (*label >= 0)
                line.truncate(*label);
            return line;
        };
        // A foot note that the reading sets between two lines of the list, after one that ends
        // with a separator ("..., spectroscopy," then "\u2020 Also with ..." then "survey
        // methodology, ..."), is passed over; the window does not count it either. A
        // proceedings' line at the column's foot is passed over in the same way.
        qsizetype noteLines = 0;
        for (; next < lines.size() && next < at + m_window + footLines + noteLines; ++next) {
            qsizetype moreLabel = -1;
            QString more = listLine(next, &moreLabel);
            // A phrase broken at a blank may end the list in the next line's first word, a
            // foot's note of the work's funding or thanks run on after it ("..., time" then
            // "series. This work was supported by").
            static const QRegularExpression lastWordThenSentence(
                u"^\\p{Ll}[\\p{Ll}\\-]*[.](?=\\s+(?:This\\s(?:work|research|study|project)"
                u"|The\\sauthors?|We\\s(?:thank|acknowledge|gratefully)"
                u"|(?:Supported|Funded)\\sby)\\b)"_s);
            if (!text.isEmpty() && !endsWithListSeparator(text)
                && previousLength >= m_minLineLength) {
                if (const QRegularExpressionMatch rest = lastWordThenSentence.match(more);
                    rest.hasMatch())
                    more.truncate(rest.capturedEnd());
            }
            Join join = howListGoesOn(text, more, previousLength, alone, m_minLineLength);
            if (join == Join::None && endsWithListSeparator(text)
                && (opensWithNoteMark(more) || isVenueLine(more)) && next + 1 < lines.size()) {
                qsizetype belowLabel = -1;
                const QString below = listLine(next + 1, &belowLabel);
                // The note's own rest is no such line ("757981.", a grant's number).
                const bool words = !below.isEmpty() && below.front().isLetter()
                    && !below.endsWith(u'.')
                    && std::none_of(
                        below.cbegin(), below.cend(), [](QChar c) { return c.isDigit(); });
                if (words
                    && howListGoesOn(text, below, previousLength, alone, m_minLineLength)
                        == Join::List) {
                    ++noteLines;
                    continue;
                }
            }
            // A list whose page's text ends in a phrase broken at a blank, right above the
            // page's foot notes ("..., survey methodology, control" over "\u22c6 This work was
            // supported by ..."), goes on at the next page's top where that line goes on with
            // the list's separators ("theory, epidemiology").
            const bool brokenPhrase = !text.isEmpty() && !listGoesOn(text)
                && !text.endsWith(u'.') && opensWithNoteMark(more);
            if (join == Join::None && footLines == 0
                && (endsWithListSeparator(text) || brokenPhrase)) {
                const auto page = std::upper_bound(pageStarts.cbegin(), pageStarts.cend(), next);
                // Without the next page's lines the list's end is not known yet.
                if (page != pageStarts.cend() && *page >= lines.size()) {
                    next = lines.size();
                    break;
                }
                if (page != pageStarts.cend()) {
                    // A float at the page's top stands above the list's rest.
                    const qsizetype rest = floatEnd(listLines, *page);
                    qsizetype topLabel = -1;
                    const QString top
                        = rest < lines.size() ? listLine(rest, &topLabel) : QString();
                    const Join topJoin
                        = howListGoesOn(text, top, previousLength, false, m_minLineLength);
                    if (brokenPhrase ? topJoin == Join::Phrase && top.contains(listSeparator())
                                     : topJoin == Join::List) {
                        footLines = rest - next;
                        next = rest;
                        more = top;
                        moreLabel = topLabel;
                        join = topJoin;
                    }
                }
            }
            // A phrase's rest in small letters whose line ends with a word broken at its end,
            // the word going on in running text ("itations remain, and we outline directions
            // for fur-" over "ther research. The measurements ..."), is the text beside the list.
            if (join == Join::Phrase && endsWithBrokenWord(more) && next + 1 < lines.size()
                && !looksLikeList(listLines.at(next + 1).simplified(), mostListWords))
                join = Join::None;
            if (join == Join::None)
                break;
            if (join == Join::Word) {
                text.chop(1);
                text += more;
            } else if (join == Join::Phrase || text.isEmpty() || listGoesOn(text)
                || startsWithSeparator(more)) {
                text += (text.isEmpty() ? u""_s : u" "_s) + more;
            } else {
                text += u"; "_s + more;
            }
            previousLength = more.size();
            if (moreLabel >= 0)
                break;
        }
    }
    if (end)
        *end = next;
    return text;
}

QSet<QString> KeywordExtractor::ExtractKeyWords(const QString &text) const
{
    QRegExp phrase = TextUtil::CompiledRegExp(u"((\\s*[\\w\\-]+\\s*){1,4})([,;\\-\\n\\.\\r])?"_s);
    QSet<QString> phrases;
    int position = 0;
    while (position <= text.size()) {
        const int match = phrase.indexIn(text, position);
        if (match < 0)
            break;
        const QString keyword = phrase.cap(1).simplified();
        if (!m_nonKeywords.contains(keyword) && !isNote(keyword))
            phrases.insert(keyword);
        position = match + qMax(phrase.matchedLength(), 1);
    }
    return phrases;
}
