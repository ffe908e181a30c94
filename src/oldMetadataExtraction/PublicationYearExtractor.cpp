#include "PublicationYearExtractor.h"

#include "TextUtil.h"

#include <quillery/AsciiCaseBlind.h>
#include <quillery/CheckedSubjects.h>

#include <QDate>
#include <QRegExp>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isMonthName(const QString &word)
{
    static const QRegularExpression month(
        u"^(jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\\.?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return month.match(word).hasMatch();
}

// Blanks out the years of citations and the numbers of ranges (below), "(Smith et al., 2015)",
// "(Smith and Jones 2003; Lee, 2001)" or "Smith et al. (2015)": they name other works, not the one
// at hand. Positions are kept so the exclusion prefixes still see the same distances.
QString withoutCitations(const QString &text)
{
    static const QRegularExpression parenthesised(u"\\([^()]{1,300}\\)"_s);
    static const QRegularExpression citing(
        u"\\bet\\s*al\\b|\\p{Lu}[\\p{L}'\u2019\\-]+\\s+(and|&)\\s+\\p{Lu}"_s);
    static const QRegularExpression nameYear(
        u"(\\p{Lu}[\\p{L}'\u2019\\-]+),?\\s+\\d{4}[a-z]?\\b"_s);
    static const QRegularExpression narrative(u"\\bet\\s*al\\.?,?\\s*\\(?\\d{4}[a-z]?\\)?"_s);
    static const QRegularExpression anyYear(u"\\b\\d{4}[a-z]?\\b"_s);

    // Blanks replace whole matches, which never part a surrogate pair: the cleaned text is
    // valid UTF-16 where the text is, and its searches skip the check.
    const QRegularExpression::MatchOptions options = CheckedSubjects::matchOptions(text);
    QString cleaned = text;
    auto blank = [&cleaned](qsizetype from, qsizetype length) {
        for (qsizetype i = from; i < from + length; ++i)
            cleaned[i] = u' ';
    };
    // Blanks every match of the pattern, or of its group; nothing where the text holds not what
    // every match holds (present false).
    const auto blankMatches = [&](const QRegularExpression &pattern, bool present = true,
                                  int group = 0) {
        if (!present)
            return;
        for (auto it = pattern.globalMatch(cleaned, 0, QRegularExpression::NormalMatch, options);
             it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            blank(match.capturedStart(group), match.capturedLength(group));
        }
    };
    for (auto it = parenthesised.globalMatch(text, 0, QRegularExpression::NormalMatch, options);
         it.hasNext();) {
        const QRegularExpressionMatch group = it.next();
        const QString inner = group.captured();
        if (!anyYear.match(inner).hasMatch())
            continue;
        bool citation = citing.match(inner).hasMatch();
        for (auto names = nameYear.globalMatch(inner); !citation && names.hasNext();)
            citation = !isMonthName(names.next().captured(1));
        // A meeting's acronym and year after its name ("Presented at the Conference on Mobile
        // Systems (MobiSys 2012)") dates the meeting, as a conference's paper prints it.
        static const QRegularExpression acronymYear(
            u"^\\s*[\\p{L}\\-]+\\s+(?:1[89]|20)\\d\\d\\s*$"_s);
        if (citation && acronymYear.match(inner.mid(1, inner.size() - 2)).hasMatch())
            citation = !TextUtil::MeetingNameEndsBefore(text, group.capturedStart());
        if (!citation)
            continue;
        blank(group.capturedStart(), group.capturedLength());
        // A column's footnote that dates the manuscript ("Manuscript received December 10, 2005;
        // revised June 1, 2006") stands, as the page is read, where the column breaks off, which
        // may be inside a citation that goes on in the next column ("(Hassan et al.," then the
        // note, then "1989)"): the note's dates are the paper's, and stay.
        static const QRegularExpression historyDate(
            u"\\b(?:received|revised|accepted|submitted)\\b[^()\\d]{0,30}?(?:\\d{1,2}\\s+)?"
            u"(?:January|February|March|April|May|June|July|August|September|October|November"
            u"|December)\\.?(?:\\s+\\d{1,2},?)?\\s+(?:19|20)\\d\\d\\b"_s,
            QRegularExpression::CaseInsensitiveOption);
        for (auto dates = historyDate.globalMatch(inner); dates.hasNext();) {
            const QRegularExpressionMatch date = dates.next();
            const qsizetype from = group.capturedStart() + date.capturedStart();
            for (qsizetype i = from; i < from + date.capturedLength(); ++i)
                cleaned[i] = text.at(i);
        }
    }
    blankMatches(narrative);
    // The edition of a subject classification, "2020 Mathematics Subject Classification",
    // "MSC 2010", "(MSC2020)", "Classification mathématique par sujets (2000)", names no
    // date of the paper.
    static const QRegularExpression classification(
        u"\\b(?:1[89]|20)\\d\\d\\s+(?:mathematics\\s+subject|ams\\s+(?:mathematics\\s+)?subject|"
        u"ams)"
        u"\\s+classification"
        u"|\\bclassification\\s+math\u00e9matique\\s+par\\s+sujets\\s*\\(?(?:1[89]|20)\\d\\d\\)?"
        u"|\\b(?:mathematics|ams)\\s+subject\\s+classifications?\\s*\\(?(?:1[89]|20)\\d\\d\\)?"
        u"|\\bMSC\\s?\\(?(?:1[89]|20)\\d\\d\\)?"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Each of the passes below whose every match holds a word or sign of its own runs only where
    // the text holds it (case ignored where the pattern ignores it): most texts hold none.
    const bool classified = AsciiCaseBlind::holds(cleaned, "classification"_L1)
        || AsciiCaseBlind::holds(cleaned, "msc"_L1);
    blankMatches(classification, classified);
    // An ORCID iD ("0000-0001-1829-8995", set with minus signs in some classes) names no year.
    static const QRegularExpression orcid(
        u"\\b\\d{4}(?:\\s?[-\\x{2010}-\\x{2015}\\x{2212}]\\s?\\d{4}){2}"
        u"\\s?[-\\x{2010}-\\x{2015}\\x{2212}]\\s?\\d{3}[\\dX]\\b"_s);
    blankMatches(orcid);
    // Nor does the number of an arXiv identifier ("arXiv:1911.08864v2"): it opens with the last
    // digits of the year it was posted in and the month, which read as an older year.
    static const QRegularExpression arxiv(
        u"\\barXiv:\\s?(\\d{4}\\.\\d{4,5})(?!\\d)"_s, QRegularExpression::CaseInsensitiveOption);
    blankMatches(arxiv, AsciiCaseBlind::holds(cleaned, "arxiv"_L1), 1);
    // A grant's or a file's number that opens with its year, "2021/04567-8",
    // "2020/37/B/ST8/01234", or holds it between its letters and digits, "IITP-2022-0-00123",
    // dates nothing of the paper; nor does an award's number of hyphenated groups after its
    // letters and digits, "N00014-00-1-1806", "W911NF-19-1-2024", or of digits alone with a
    // group longer than a date's month or day before the last, "80740-492-2021" (a date written
    // with hyphens, "2019-03-12", keeps its year).
    static const QRegularExpression numbered(
        u"\\b(?:1[89]|20)\\d\\d/\\d{5,}\\b|\\b(?:1[89]|20)\\d\\d/\\d{1,4}/\\p{Lu}"
        u"|\\b\\p{Lu}{2,}-(?:1[89]|20)\\d\\d-\\d"
        u"|\\b\\p{Lu}[\\p{Lu}\\d]*\\d[\\p{Lu}\\d]*(?:-\\d+){2,}\\b"
        u"|(?<![\\d.\\-])\\d+(?:-\\d+)*-\\d{3,}-\\d+\\b"_s);
    blankMatches(numbered);
    // Nor does a grant's number that holds its year among groups joined by slashes or points
    // after letters or a longer number, "GOIPG/2019/1234", "UIDB/00123/2020", "312345/2019-0",
    // "ALWGR.2017.005", "101.02-2019.12", or before a group longer than a month's or a day's,
    // "2019-01234". A DOI's year ("10.1109/TPAMI.2019.2913372") is left to the DOI's rules.
    static const QRegularExpression grant(
        u"(?:\\p{Lu}|\\d{3})/(?:1[89]|20)\\d\\d\\b"
        u"|\\b\\p{Lu}{2,}\\.(?:1[89]|20)\\d\\d\\.\\d"
        u"|\\b\\d+\\.\\d+-(?:1[89]|20)\\d\\d\\.\\d+\\b"
        u"|\\b(?:1[89]|20)\\d\\d-\\d{5,}\\b"_s);
    static const QRegularExpression doiPrefix(u"\\b10\\.\\d{4,}/"_s);
    for (auto it = grant.globalMatch(cleaned, 0, QRegularExpression::NormalMatch, options);
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        qsizetype token = match.capturedStart();
        while (token > 0 && !cleaned.at(token - 1).isSpace())
            --token;
        if (!doiPrefix.match(cleaned.mid(token, match.capturedEnd() - token)).hasMatch())
            blank(match.capturedStart(), match.capturedLength());
    }
    // Nor does the date of a quotation's source in an epigraph's attribution, a dash, a name
    // and a work, no digits in either ("Ama Mensah, The Long Road (1973)").
    static const QRegularExpression attribution(
        u"[\\x{2014}\\x{2015}]\\s?\\p{Lu}[^,()\\d\\x{2014}\\x{2015}]{1,60},\\s\\p{Lu}"
        u"[^()\\d\\x{2014}\\x{2015}]{0,100}\\((?:1[89]|20)\\d\\d\\)"_s);
    const bool dashed = cleaned.contains(QChar(0x2014)) || cleaned.contains(QChar(0x2015));
    blankMatches(attribution, dashed);
    // Nor does the page that a law review's head prints after its volume and a colon ("[Vol.
    // 30:1874"), there or wherever else the page prints it (its number above, "Rev. 1874").
    static const QRegularExpression volumePage(u"\\bVol\\.?\\s?\\d{1,4}:(\\d{4})\\b"_s);
    for (auto it = cleaned.contains(u"Vol"_s)
             ? volumePage.globalMatch(cleaned, 0, QRegularExpression::NormalMatch, options)
             : QRegularExpressionMatchIterator();
         it.hasNext();) {
        const QString page = it.next().captured(1);
        const QRegularExpression samePage(u"(?<![\\d.])"_s + page + u"(?![\\d.]\\d)"_s);
        for (auto same = samePage.globalMatch(cleaned, 0, QRegularExpression::NormalMatch, options);
             same.hasNext();) {
            const QRegularExpressionMatch match = same.next();
            blank(match.capturedStart(), match.capturedLength());
        }
    }
    // Nor does a reviewed book's imprint, its count of pages, its ISBN or its price's binding
    // after it ("Cambridge, MA: MIT Press, 2021. Pp. x + 470. $85.00 (cloth)."): the year is the
    // book's, not the review's.
    static const QRegularExpression imprint(
        u",\\s?(?:1[4-9]|20)\\d\\d\\.\\s?(?=Pp\\.|(?:[xvil]+\\s?\\+\\s?)?\\d+\\s?pp\\.(?!\\s?\\d)"
        u"|ISBN\\b|[^.]{0,20}(?:\\.\\d\\d)?[^.]{0,20}\\((?:cloth|paper|paperback|hardback|hardcover)\\))"_s);
    const bool imprinted = cleaned.contains(u"pp."_s) || cleaned.contains(u"Pp."_s)
        || cleaned.contains(u"ISBN"_s) || cleaned.contains(u"(cloth)"_s)
        || cleaned.contains(u"(paper"_s) || cleaned.contains(u"(hard"_s);
    blankMatches(imprint, imprinted);
    // Nor does a funding programme that a year names ("the European Union's Horizon 2020
    // research and innovation programme").
    static const QRegularExpression programme(u"\\bHorizon\\s(?:19|20)\\d\\d\\b"_s);
    blankMatches(programme, cleaned.contains(u"Horizon"_s));
    // Nor does a count of people or cases, as a study's abstract gives it ("29 hospitals with
    // 1907 adults", "1998 patients were enrolled"); a year after its preposition stays one ("in
    // 2005 women were enrolled").
    static const QRegularExpression count(
        u"(?<!\\bin\\s)(?<!\\bsince\\s)(?<!\\bduring\\s)(?<!\\buntil\\s)(?<!\\bby\\s)"
        u"\\b\\d{4}\\s(?:adults|patients|participants|children|women|men|individuals|subjects"
        u"|respondents|households|students|persons|infants|adolescents|residents|volunteers"
        u"|cases|controls)\\b"_s);
    for (auto it = count.globalMatch(cleaned, 0, QRegularExpression::NormalMatch, options);
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        blank(match.capturedStart(), 4);
    }
    // Nor does a sheet's number with the count of the paper's pages or its last page after it,
    // as a class's foot prints them ("Page 1931 of 1933").
    static const QRegularExpression sheet(
        u"\\bPage\\s\\d{1,5}\\sof\\s\\d{1,5}\\b"_s, QRegularExpression::CaseInsensitiveOption);
    blankMatches(sheet, AsciiCaseBlind::holds(cleaned, "page"_L1));
    // The numbers of a range, "129:2015-2016" in a citation line, are pages; a range of
    // years is a period of study. Neither is the year of publication.
    static const QRegularExpression range(
        u"(?<![\\d.])\\d{3,5}\\s?[-\u2013\u2014]\\s?\\d{3,5}\\b"_s);
    blankMatches(range);
    return cleaned;
}

// Where the first number of four digits from `from` on stands that is a word of its own, as
// "\\b(\\d{4})\\b" finds it: no letter, digit, mark or underscore on either side; -1 where none.
// A plain scan: the pattern's search tried every position of the text.
int fourDigitWordFrom(const QString &text, int from)
{
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; };
    const int size = int(text.size());
    for (int i = qMax(from, 0); i + 4 <= size; ++i) {
        if (!text.at(i).isDigit() || (i > 0 && isWord(text.at(i - 1))))
            continue;
        int digits = 1;
        while (digits < 4 && text.at(i + digits).isDigit())
            ++digits;
        if (digits < 4) {
            // None of the digits after the first opens a word, nor does the character after them.
            i += digits;
            continue;
        }
        if (i + 4 < size && isWord(text.at(i + 4)))
            continue;
        return i;
    }
    return -1;
}

} // namespace

PublicationYearExtractor::PublicationYearExtractor()
    : m_exclusionPattern(u"^$"_s)
{
}

PublicationYearExtractor::PublicationYearExtractor(const QVector<QString> &badPrefixes)
    : m_exclusionPattern(BuildPattern(badPrefixes))
{
    // Every match of the pattern opens with one of the prefixes; an empty one would let it open
    // anywhere.
    if (std::none_of(badPrefixes.cbegin(), badPrefixes.cend(),
            [](const QString &prefix) { return prefix.isEmpty(); })) {
        for (const QString &prefix : badPrefixes)
            m_exclusionKeys.append(TextUtil::LoweredUnits(prefix));
    }
}

QString PublicationYearExtractor::BuildPattern(const QVector<QString> &words) const
{
    if (words.isEmpty())
        return u"^"_s;
    return u"(\\b("_s + TextUtil::JoinEscaped(words) + u")\\b.{,65}\\b\\d{4}\\b)"_s;
}

bool PublicationYearExtractor::IsYearCorrect(int year)
{
    return year >= 1800 && year <= QDate::currentDate().year() + 1;
}

QVector<QString> PublicationYearExtractor::PublishedYears(const QString &text)
{
    // A receipt or download date is never taken here, nor a year the body names. The
    // citation-line forms: "2019, 123, 4567", "575, 210-215 (2019)", "12 (2019) 123-145",
    // "2020;15(3):e02", "(2003) 12:45", "101(3), 2020", and a volume followed by its date; the
    // date of an arXiv stamp.
    static const QRegularExpression published(
        u"\\b(?:published|available online|online publication|publication date|epub|issue date"
        u"|version of record|date of publication)"
        u"\\b[^\\d]{0,30}(?:\\d{1,2}(?:st|nd|rd|th)?\\.?\\s?)?[^\\d]{0,12}((?:1[89]|20)\\d\\d)\\b"
        u"|\\b(?:dated|compiled|this version)\\b:?\\s*(?:[A-Za-z]{3,9}\\.?\\s+)?"
        u"(?:\\d{1,2}(?:st|nd|rd|th)?,?\\s+)?(?:[A-Za-z]{3,9}\\.?,?\\s+)?((?:1[89]|20)\\d\\d)\\b"
        u"|(?:\u00a9|\\(c\\)|\\bcopyright\\b)[^\\d\u00a9]{0,40}?((?:1[89]|20)\\d\\d)\\b"
        u"|\\b(?:citation|cite this(?: article)?|to cite this article|how to cite)"
        u"(?: this article)?\\s?:[^\\d]{0,200}?\\(((?:1[89]|20)\\d\\d)[a-z]?\\)"
        u"|\\b((?:1[89]|20)\\d\\d)[;,]\\s?\\d{1,4}\\s?[(:,]"
        u"|(?<![\\d.,])\\d{1,4}\\s?\\(((?:1[89]|20)\\d\\d)\\)\\s?[A-Za-z]?\\d"
        u"|(?<![\\d.,])\\d{1,4},\\s?[A-Za-z]?\\d+(?:\\s?[-\u2010-\u2014\u2212]\\s?[A-Za-z]?\\d+)?"
        u"\\s?\\(((?:1[89]|20)\\d\\d)\\)"
        u"|\\(((?:1[89]|20)\\d\\d)\\)\\s?\\d{1,4}\\s?[:(]"
        // A history journal's foot: "(2004) 38, 1829\u20131830", its volume and page range after
        // the year, and "64(6) (2020): 1057\u20131058", the year after the volume and issue.
        u"|\\(((?:1[89]|20)\\d\\d)\\)\\s?\\d{1,4},\\s?[A-Za-z]?\\d{1,6}"
        u"\\s?[-\u2010-\u2014\u2212]\\s?[A-Za-z]?\\d{1,6}\\b"
        u"|(?<![\\d.,])\\d{1,4}\\s?\\(\\d{1,3}\\)\\s?\\(((?:1[89]|20)\\d\\d)\\):?\\s?[A-Za-z]?\\d"
        // "101(3), 2020", not the first page of "164(2), 1858-1859".
        u"|(?<![\\d.,])\\d{1,4}\\s?\\(\\d{1,3}\\),\\s?((?:1[89]|20)\\d\\d)\\b"
        u"(?!\\s?[-\u2010-\u2014\u2212]\\s?\\d)"
        u"|\\b(?-i:Vol\\.?|Volume|VOL\\.?|VOLUME)\\s?\\d{1,4}\\b"
        u"(?:\\D|\\b\\d{1,3}\\b|\\b\\d{1,6}\\s?[-\u2010-\u2014\u2212]\\s?\\d{1,6}\\b){0,60}?"
        // A year after the pages that opens the subject classification's line below ("2000
        // Mathematics Subject Classification") is that edition's; a page after the volume and
        // a colon ("Vol. 30:1874") is none.
        u"(?<!\\d:)\\b((?:1[89]|20)\\d\\d)\\b(?!\\s?[-\u2010-\u2014\u2212]\\s?\\d)"
        u"(?!\\s+(?:mathematics|ams)\\s+subject)"
        // A meeting's paper numbered with its year ("Paper 4973-2018", "Paper BI5433-2007");
        // running text's "paper" before a period of years is none.
        u"|\\b(?-i:Paper|PAPER)\\s+(?-i:[A-Z]{0,5})\\d{1,6}\\s?"
        u"[-\\x{2010}-\\x{2013}]\\s?((?:1[89]|20)\\d\\d)\\b(?!\\s?[-\\x{2010}-\\x{2013}]?\\d)"
        u"|\\barXiv:\\s?(?:\\d{4}\\.\\d{4,5}|[a-z\\-]+(?:\\.[A-Z]{2})?/\\d{7})(?:v\\d+)?\\s?"
        u"(?:\\[[^\\]]{1,20}\\]\\s?)?\\d{1,2}\\s[A-Za-z]{3,9}\\.?\\s((?:1[89]|20)\\d\\d)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> accepted;
    for (auto it = published.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
            const QString year = match.captured(group);
            if (!year.isEmpty() && IsYearCorrect(year.toInt()))
                accepted.insert(year);
        }
    }
    // A dated note may list the manuscript's history, "(Dated: Submitted 5 November 1991,
    // revised 12 November 1992)": the paper is not older than its last date.
    static const QRegularExpression datedNote(
        u"\\bdated\\b([^()]{0,100})"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression laterDate(
        u"\\b(?:revised|accepted|published)\\b[^\\d]{0,30}(?:\\d{1,2}(?:st|nd|rd|th)?\\.?,?\\s?)?"
        u"[^\\d]{0,12}((?:1[89]|20)\\d\\d)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (auto notes = AsciiCaseBlind::holds(text, "dated"_L1)
             ? datedNote.globalMatch(text)
             : QRegularExpressionMatchIterator();
         notes.hasNext();) {
        const QString note = notes.next().captured(1);
        for (auto it = laterDate.globalMatch(note); it.hasNext();) {
            const QString year = it.next().captured(1);
            if (IsYearCorrect(year.toInt()))
                accepted.insert(year);
        }
    }
    QVector<QString> years(accepted.cbegin(), accepted.cend());
    std::sort(years.begin(), years.end(), std::greater<QString>());
    return years;
}

QVector<QString> PublicationYearExtractor::Extract(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines) {
        if (!text.isEmpty() && text.back().isLetterOrNumber())
            text += u' ';
        text += line;
    }
    return Extract(text);
}

QVector<QString> PublicationYearExtractor::Extract(const QString &source)
{
    const QString text = withoutCitations(source);
    QRegExp exclusion = TextUtil::CompiledRegExp(
        m_exclusionKeys.isEmpty() ? m_exclusionPattern : u"^(?:"_s + m_exclusionPattern + u')');
    exclusion.setMinimal(true);
    // Where the exclusion matches first from the position on, as its search from there finds it:
    // with the prefixes known, the pattern is tried, held by a caret, only where one of them
    // stands, not at every place of the text.
    TextUtil::WordPlaces prefixes(
        m_exclusionKeys.isEmpty() ? QString() : TextUtil::LoweredUnits(text), m_exclusionKeys);
    auto exclusionIndex = [&](int position) {
        if (m_exclusionKeys.isEmpty())
            return exclusion.indexIn(text, position);
        for (int place = prefixes.next(position); place >= 0; place = prefixes.next(place + 1)) {
            if (exclusion.indexIn(text, place, QRegExp::CaretAtOffset) == place)
                return place;
        }
        return -1;
    };

    QSet<QString> accepted;
    // Takes the years found from position on, up to (not including) end, or to the text's end.
    auto takeYears = [&](int position, int end) {
        for (int match = fourDigitWordFrom(text, position); match >= 0 && (end < 0 || match < end);
             match = fourDigitWordFrom(text, match + 1)) {
            const QString found = text.mid(match, 4);
            if (IsYearCorrect(found.toInt()))
                accepted.insert(found);
        }
    };

    int exclusionFrom = 0;
    int yearFrom = 0;
    while (yearFrom <= text.size()) {
        const int excluded
            = exclusionFrom <= text.size() ? exclusionIndex(exclusionFrom) : -1;
        const int firstYear = fourDigitWordFrom(text, yearFrom);
        if (firstYear < 0)
            break;
        if (excluded < 0) {
            takeYears(firstYear, -1);
            break;
        }
        const int length = exclusion.matchedLength();
        takeYears(firstYear, excluded);
        if (fourDigitWordFrom(text, excluded) < 0)
            break;
        if (length == 0) {
            // An empty exclusion match excludes nothing; search on past it so the scan ends.
            exclusionFrom = excluded + 1;
            yearFrom = excluded;
            continue;
        }
        exclusionFrom = excluded + length;
        yearFrom = exclusionFrom;
    }

    QVector<QString> years(accepted.cbegin(), accepted.cend());
    std::sort(years.begin(), years.end(), std::greater<QString>());
    return years;
}
