#include "IssueNumberExtractor.h"

#include "PublicationYearExtractor.h"
#include "TextUtil.h"

#include <QRegExp>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A number in parentheses that opens a line before a word, or ends it after a name, is a
// footnote's mark ("(1) Department of Chemistry, ...", "EVA T. ZU SOLMS (3)"): it is left out.
// A citation broken before its issue goes on with its pages ("(3): 45-67"), or has its volume
// before it ("Ocean Letters 12 (3)").
QString joinLines(const QVector<QString> &lines)
{
    static const QRegularExpression mark(
        u"^\\s*\\(\\d{1,2}\\)\\s?(?=\\p{L})|(?<=\\p{L})\\s?\\(\\d{1,2}\\)\\s*$"_s);
    QString text;
    for (const QString &line : lines)
        text += QString(line).remove(mark) + u' ';
    return text.simplified();
}

// Calls take(expression) for every match from the start, each search from the end of the last,
// for an expression whose every match starts with the character first: each search starts at
// the next such character, so the text in between is not tried.
template <typename Take>
void forEachMatchFrom(QChar first, QRegExp &expression, const QString &text, Take take)
{
    int position = 0;
    while (position <= text.size()) {
        const int candidate = int(text.indexOf(first, position));
        const int match = candidate < 0 ? -1 : expression.indexIn(text, candidate);
        if (match < 0)
            break;
        take(expression);
        position = match + qMax(expression.matchedLength(), 1);
    }
}

// An issue in Roman numerals is printed in capitals of a small number ("II", "IV", "XII"):
// "(c)", "(C)" and "(iv)" are a copyright sign and the marks of a list.
bool isIssueNumeral(const QString &text)
{
    static const QRegularExpression numeral(u"^[IVX]+$"_s);
    return numeral.match(text).hasMatch();
}

// No journal numbers its issues past four digits.
constexpr int longestIssue = 4;

} // namespace

IssueNumberExtractor::IssueNumberExtractor(const QVector<QString> &markerWords)
    : m_markerWords(markerWords)
{
}

QVector<QString> IssueNumberExtractor::Extract(const QVector<QString> &lines)
{
    return Extract(joinLines(lines));
}

QVector<QString> IssueNumberExtractor::Extract(const QString &text)
{
    QVector<QString> result;
    // The patterns are slow on a whole page: they run only where one of their words is there,
    // looked for in the text folded once for all the words.
    const QString folded = TextUtil::FoldedUnits(text);
    const auto containsAny = [&](const auto &words) {
        return std::any_of(words.begin(), words.end(), [&](const QString &word) {
            return TextUtil::FoldsByUnits(word) ? folded.contains(TextUtil::FoldedUnits(word))
                                                : text.contains(word, Qt::CaseInsensitive);
        });
    };
    if (containsAny(m_markerWords)) {
        const QString marker
            = u"((\\W|\\b)("_s + TextUtil::JoinEscaped(m_markerWords) + u")(\\W|\\b)"_s;
        // Every match starts on a marker word or on the character before it.
        TextUtil::WordPlaces places(TextUtil::LoweredUnits(text), m_markerWords);
        // A grant agreement's or report's number after its marker ("grant agreement No
        // 101003606") has more digits than any issue. A grant's, a contract's or an award's
        // number right after its word and the marker ("Grant No. 18/CRT/6049") is no issue
        // whatever its digits; so is a paper's in its series ("Working Paper No. 6653",
        // "Discussion Paper Series, No. 12").
        const auto numbersFunding = [&text](int markerStart) {
            static const QRegularExpression funding(
                u"\\b(?:grant|contract|award|agreement|paper|series,?)\\s*$"_s,
                QRegularExpression::CaseInsensitiveOption);
            const int from = qMax(0, markerStart - 12);
            return funding.match(text.mid(from, markerStart - from)).hasMatch();
        };
        const QString arabic = marker + u"(\\d+))"_s;
        TextUtil::ForEachMatchNear(places, arabic, text, [&](const QRegExp &expression) {
            if (expression.cap(5).size() <= longestIssue && !numbersFunding(expression.pos(3)))
                result.append(expression.cap(5));
        });
        places.restart();
        TextUtil::ForEachMatchNear(places, marker + u"([IVXLCDM]+)(\\b|\\W))"_s, text,
            [&result](const QRegExp &expression) {
                if (isIssueNumeral(expression.cap(5)))
                    result.append(expression.cap(5));
            });
    }

    // "Biometrika (2019), 106, 3, pp. 501-515": the year, the volume, the issue, the pages.
    static const QRegularExpression yearVolumeIssue(
        u"\\((?:1[89]|20)\\d\\d\\),\\s?\\d{1,4},\\s?(\\d{1,4}),\\s?pp?\\.\\s?\\d"_s);
    if (text.contains(u'(')) {
        for (auto it = yearVolumeIssue.globalMatch(text); it.hasNext();)
            result.append(it.next().captured(1));
    }

    static const QVector<QString> months { u"January"_s, u"February"_s, u"March"_s, u"April"_s,
        u"May"_s, u"June"_s, u"July"_s, u"August"_s, u"September"_s, u"October"_s, u"November"_s,
        u"December"_s };
    if (result.isEmpty() && containsAny(months)) {
        const QString monthYear = u"(\\b|\\W)((January|February|March|April|May|June|July|"
                                  "August|September|October|November|December)\\s(\\d{4}))"
                                  "(\\b|\\W)"_s;
        TextUtil::WordPlaces places(TextUtil::LoweredUnits(text), months);
        TextUtil::ForEachMatchNear(places, monthYear, text, [&result](const QRegExp &expression) {
            if (PublicationYearExtractor::IsYearCorrect(expression.cap(4).toInt())
                && !result.contains(expression.cap(2)))
                result.append(expression.cap(2));
        });
    }

    QRegExp parenthesised = TextUtil::CompiledRegExp(
        u"(\\((\\d+|[IVXLCDM]+)\\))|(\\((\\w+\\s(\\d+|[IVXLCDM]+))\\))"_s);
    // A meeting's acronym and year, "(NeurIPS 2020)", "(ICML 2019)", name no issue; a
    // supplement's or a season's do ("(Suppl 2)", "(Spring 2004)").
    static const QRegularExpression meeting(u"^\\S*\\p{Lu}\\S*\\p{Lu}\\S*\\s(?:1[89]|20)\\d\\d$"_s);
    static const QRegularExpression furniture(
        u"^(?:Table|Tab|Figure|Fig|Page|Section|Sec|Chapter|Eq|Equation|Step|Appendix|Ref|Box"
        u"|Scheme|Algorithm|Version|Grant)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datingWord(
        u"^(?:Spring|Summer|Fall|Autumn|Winter|Fr\u00fchjahr|Fr\u00fchling|Sommer|Herbst"
        u"|Printemps|\u00c9t\u00e9|Automne|Hiver|Primavera|Verano|Oto\u00f1o|Invierno|Estate"
        u"|Autunno|Inverno|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Sept|Oct|Nov|Dec|January|February"
        u"|March|April|June|July|August|September|October|November|December)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    forEachMatchFrom(u'(', parenthesised, text, [&result, &text](const QRegExp &expression) {
        const QString issue = (expression.cap(2) + expression.cap(4)).trimmed().simplified();
        const QString number = expression.cap(2).isEmpty() ? expression.cap(5) : expression.cap(2);
        if (!(number.size() > 0 && number.front().isDigit()) && !isIssueNumeral(number))
            return;
        // A number in parentheses right after a word's letter, or after a word and before the
        // comma or "and" of a list, is a footnote's mark, as some classes set them after the
        // names ("WEI-TING K. CHANG(2)", "YEWANDE HASSAN (2) , BEREND STRYDOM (3) and"); an issue
        // follows its volume's digits.
        if (!expression.cap(2).isEmpty()) {
            static const QRegularExpression listGoesOn(u"^\\s?(?:,|and\\b)"_s);
            const int at = expression.pos(0);
            const QStringView after = QStringView(text).mid(at + expression.matchedLength());
            if (at > 0 && text.at(at - 1).isLetter())
                return;
            if (at > 1 && text.at(at - 1) == u' ' && text.at(at - 2).isLetter()
                && listGoesOn.match(after).hasMatch())
                return;
        }
        // The word before the number names a supplement, a part or a season, in a capital:
        // "(of 12)", "(see 3)" and "(Figure 2)" are running text.
        const QString word = expression.cap(4).section(u' ', 0, 0);
        if (!word.isEmpty() && (!word.front().isUpper() || furniture.match(word).hasMatch()))
            return;
        // A grant's or project's number in a funding statement ("(CUHK 14301720)") has more
        // digits than any issue; with fewer, its funder's acronym in capitals tells it ("(HFRI
        // 1234)"), where a head in capitals names a supplement or a part ("(SUPPL 2)").
        if (number.front().isDigit() && number.size() > longestIssue)
            return;
        static const QRegularExpression issueWord(
            u"^(?:Suppl|Supp|Sup|Supplement|Pt|Part|Special|Spec|SI)\\.?$"_s,
            QRegularExpression::CaseInsensitiveOption);
        if (word.size() > 1 && word == word.toUpper() && word.front().isLetter()
            && !issueWord.match(word).hasMatch() && !datingWord.match(word).hasMatch())
            return;
        // A year in parentheses dates the volume ("12 (2019) 233-241"): no issue.
        const bool year = number.size() == 4 && number.front().isDigit()
            && PublicationYearExtractor::IsYearCorrect(number.toInt());
        if (year && expression.cap(2) == issue)
            return;
        // Before a year, a season or a month names an issue; any other word is an author cited
        // in the text ("(Westfahl 2000)").
        if (year && !word.isEmpty() && !datingWord.match(word).hasMatch())
            return;
        if (!meeting.match(issue).hasMatch() || (year && datingWord.match(word).hasMatch()))
            result.append(issue);
    });
    return result;
}
