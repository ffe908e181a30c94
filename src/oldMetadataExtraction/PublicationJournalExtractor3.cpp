#include "PublicationJournalExtractor3.h"

#include "TextUtil.h"

#include "JournalInfo.h"
#include "RecognitionUtil.h"

#include <QHash>
#include <QRegExp>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QHash<unsigned long long, QPair<int, int>> PublicationJournalExtractor3::m_Hash;
bool PublicationJournalExtractor3::m_bInitialized = false;
qsizetype PublicationJournalExtractor3::m_LongestText = 0;

namespace {

QString escapedAlternatives(const QVector<QString> &words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const QString &word : words)
        escaped.append(QRegularExpression::escape(word));
    return escaped.join(u'|');
}

bool matchesAnywhere(const QRegExp &pattern, const QString &text)
{
    return pattern.indexIn(text) != -1;
}

bool matchesAnywhere(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

int wordCount(const Line &line)
{
    return static_cast<int>(line.words.size());
}

const QString trimmedCharacters = u".,*?:| \t\r\n"_s;

// The words of the line as RecognitionUtil::TrimChars leaves them and Line::GetText joins them.
QVector<QString> trimmedWords(const Line &line)
{
    QVector<QString> words;
    words.reserve(line.words.size());
    for (const Word &word : line.words)
        words.append(RecognitionUtil::TrimChars(word.text, trimmedCharacters).simplified());
    return words;
}

// Whether the words after the one at index last begin a citation's data: a volume, year or
// number ("Water 12 (2020)", "Energy, Vol. 3"), not a grant's. A number that ends the line alone
// is a page's number after a running title ("WIRELESS CHANNELS 1347").
bool publicationDataAfter(const QVector<QString> &words, qsizetype last)
{
    static const QRegularExpression data(
        u"^(\\(?\\d|vol\\b|vol\\.|volume\\b|no\\.)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(u"^\\d+$"_s);
    // A grant's number that opens with its year: "(2021-67023-34567)", also broken after it.
    static const QRegularExpression grant(
        u"^\\(?(?:1[89]|20)\\d\\d[-\u2010\u2011\u2013](?:\\d{5}|$)"_s);
    // A range of years is a period ("My Institution, My City, 2010\u20132019."), no citation's.
    static const QRegularExpression period(
        u"^\\(?(?:1[89]|20)\\d\\d\\s?[-\u2010\u2011\u2013]\\s?(?:1[89]|20)\\d\\d\\b"_s);
    // A number before a word in capitals is an address's: a postcode or a street's number
    // ("Institute of Science, 83574 Bangalore", "Complex Systems, 1 Cyclotron Road"), unless
    // the word is one of a citation's ("12 Suppl. 3", "9 Article 77", "12 March 2020").
    static const QRegularExpression citationWord(
        u"^(?:vol|volume|no|nr|issue|iss|suppl|supplement|part|pt|article|art|pp?|pages?|spec"
        u"|special|jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec|january|february|march"
        u"|april|june|july|august|september|october|november|december)\\.?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = last + 1; i < words.size(); ++i) {
        if (words.at(i).isEmpty())
            continue;
        const QChar first = words.at(i).front();
        if (first >= u'0' && first <= u'9' && number.match(words.at(i)).hasMatch()) {
            const auto next = std::find_if(words.cbegin() + i + 1, words.cend(),
                [](const QString &word) { return !word.isEmpty(); });
            if (next == words.cend())
                return false;
            if (next->size() > 1 && next->front().isUpper()
                && !citationWord.match(*next).hasMatch())
                return false;
        }
        return data.match(words.at(i)).hasMatch() && !grant.match(words.at(i)).hasMatch()
            && !period.match(words.at(i)).hasMatch();
    }
    return false;
}

// Whether the run of words from first to last is parted from the rest of its line: the line's
// first or last words, or punctuation between ("Neural Computation | Letter", "A. Smith,
// Neural Computation"). A run that goes on in more words is part of a longer name or a sentence
// ("Neural Networks Group, University of Leeds", "Solar Physics for Amateur Observers").
bool partedRun(const Line &line, const QVector<QString> &words, qsizetype first, qsizetype last)
{
    static const QString separators = u",;:|()[]/\u00B7\u2022\u2013\u2014-"_s;
    const auto parts = [](const QString &text, bool atEnd) {
        return !text.isEmpty() && separators.contains(atEnd ? text.back() : text.front());
    };
    qsizetype before = first - 1;
    while (before >= 0 && words.at(before).isEmpty() && !parts(line.words.at(before).text, true))
        --before;
    if (before >= 0 && !parts(line.words.at(before).text, true))
        return false;
    const QString &end = line.words.at(last).text;
    if (parts(end, true) || end.endsWith(u'.'))
        return true;
    qsizetype after = last + 1;
    while (after < words.size() && words.at(after).isEmpty()
        && !parts(line.words.at(after).text, false))
        ++after;
    return after >= words.size() || parts(line.words.at(after).text, false);
}

// "Institute of Physics, Physical Chemistry, Rome, Italy": a run followed to its line's end by a
// town and a country parted by commas, with no number among them, is an institution's address.
// The reading may run the foot's next note onto the address's line, where it opens with the
// correspondence's label ("..., Rome, Italy Corresponding author: Jane Doe, ..."), or the next
// address ("..., Rome, Italy University of Oxford, Oxford, UK").
bool placeFollows(const Line &line, qsizetype last)
{
    static const QRegularExpression place(
        uR"(^\p{Lu}[\p{L}\p{M}'\x{2019}.\- ]*(?:,\s*\p{Lu}[\p{L}\p{M}'\x{2019}.\- ]*?)+)"
        uR"((?:\s(?i:corresponding authors?|correspondence|e-?mail)\s?:.*)?$)"_s);
    if (last + 1 >= line.words.size() || !line.words.at(last).text.endsWith(u','))
        return false;
    QString rest;
    for (qsizetype i = last + 1; i < line.words.size(); ++i)
        rest += (rest.isEmpty() ? QString() : u" "_s) + line.words.at(i).text;
    return place.match(rest).hasMatch();
}

} // namespace

PublicationJournalExtractor3::PublicationJournalExtractor3(const QVector<QString> &volumeWords,
    const QVector<QString> &pageWords, const QVector<JournalInfo> &journals,
    const QVector<Line> &footerLines)
    : m_FooterLines(footerLines)
{
    if (!m_bInitialized)
        InitHash(journals);

    // The words come from the knowledge base; they are escaped all the same.
    if (!volumeWords.isEmpty())
        m_VolumeRegExp = TextUtil::CompiledExpression(
            u"\\b("_s + escapedAlternatives(volumeWords) + u")\\W"_s);
    if (!pageWords.isEmpty()) {
        m_PagesRegExp = TextUtil::CompiledExpression(u"("_s + escapedAlternatives(pageWords)
            + uR"()\s{0,2}(S|P|R)?\d+\s?(\x{002D}|\x{2010}|\x{2011}|\x{2012}|\x{2013}|\x{2015}|\x{FE58}|\x{FE63}|\x{FF0D}|\-)\s?(S|P|R)?\d+)"_s);
    }
    m_DoiRegExp = TextUtil::CompiledExpression(uR"(doi((:\s?)|\s+))"_s);
}

unsigned long long PublicationJournalExtractor3::GetHash(const QString &text)
{
    unsigned long long h = 0;
    for (const QChar c : text)
        h = (h * 1307 + c.unicode()) % 1000000000000ULL;
    return h;
}

void PublicationJournalExtractor3::InitHash(const QVector<JournalInfo> &journals)
{
    m_Hash.clear();
    m_LongestText = 0;
    for (int i = 0; i < journals.size(); ++i) {
        const QString name = journals.at(i).GetLoweredName().toLower();
        m_Hash.insert(GetHash(name), { i, -1 });
        m_LongestText = qMax(m_LongestText, name.size());
        const QVector<QString> abbreviations = journals.at(i).GetAbbreviations();
        for (int k = 0; k < abbreviations.size(); ++k) {
            const QString abbreviation = abbreviations.at(k).toLower();
            m_Hash.insert(GetHash(abbreviation), { i, k });
            m_LongestText = qMax(m_LongestText, abbreviation.size());
        }
    }
    m_bInitialized = true;
}

bool PublicationJournalExtractor3::IsLineValidJournalName(const QString &text)
{
    return text.size() >= 4 && text.at(0).category() == QChar::Letter_Uppercase;
}

bool PublicationJournalExtractor3::IsIncluded2HeaderFooter(const QString &text) const
{
    // The text was printed in the PDF: escaped, it is matched literally and cannot make an
    // invalid or runaway pattern.
    const QRegExp pattern(
        u"\\b"_s + QRegExp::escape(text) + u"\\b"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    for (const Line &line : m_FooterLines) {
        if (matchesAnywhere(pattern, line.GetText()))
            return true;
    }
    return false;
}

bool PublicationJournalExtractor3::IsBlockHasStopInfo(const QVector<Line> &block) const
{
    for (const Line &line : block) {
        const QString text = line.GetText();
        if (matchesAnywhere(m_PagesRegExp, text) || matchesAnywhere(m_VolumeRegExp, text))
            return true;
    }
    return false;
}

QString PublicationJournalExtractor3::GetCandidateByOccurence(
    const QVector<QPair<QString, bool>> &candidates)
{
    QStringList inFooters;
    for (const auto &candidate : candidates) {
        if (candidate.second)
            inFooters.append(candidate.first);
    }
    std::sort(inFooters.begin(), inFooters.end());
    inFooters.removeDuplicates();

    QString answer;
    for (const QString &text : std::as_const(inFooters)) {
        bool inOther = false;
        for (const QString &other : std::as_const(inFooters)) {
            if (&other != &text && other.indexOf(text) != -1) {
                inOther = true;
                break;
            }
        }
        if (!inOther && text.size() > answer.size())
            answer = text;
    }
    if (answer.isEmpty() && !candidates.isEmpty())
        return candidates.last().first;
    return answer;
}

QVector<QVector<Line>> PublicationJournalExtractor3::RemoveBigBlockLines(
    const QVector<QVector<Line>> &blocks, int maxLines) const
{
    QVector<QVector<Line>> result;
    for (const QVector<Line> &block : blocks) {
        if (block.size() <= maxLines || IsBlockHasStopInfo(block))
            result.append(block);
    }
    return result;
}

QVector<QVector<Line>> PublicationJournalExtractor3::RemoveBlocksWithNoPubInfo(
    const QVector<QVector<Line>> &blocks) const
{
    const int count = static_cast<int>(blocks.size());
    QSet<int> kept;
    auto keep = [&kept, count](int center, int radius) {
        for (int b = qMax(0, center - radius); b <= qMin(count - 1, center + radius); ++b)
            kept.insert(b);
    };
    for (int b = 0; b < count; ++b) {
        for (const Line &line : blocks.at(b)) {
            const QString text = line.GetText();
            if (matchesAnywhere(m_PagesRegExp, text))
                keep(b, 2);
            if (matchesAnywhere(m_VolumeRegExp, text))
                keep(b, 3);
            if (matchesAnywhere(m_DoiRegExp, text))
                keep(b, 3);
        }
    }
    if (kept.isEmpty())
        return blocks;
    QVector<QVector<Line>> result;
    for (int b = 0; b < count; ++b) {
        if (kept.contains(b))
            result.append(blocks.at(b));
    }
    return result;
}

QVector<QVector<Line>> PublicationJournalExtractor3::MergeLines(
    const QVector<QVector<Line>> &blocks, int wordLimit)
{
    QVector<QVector<Line>> result;
    result.reserve(blocks.size());
    for (const QVector<Line> &block : blocks) {
        QVector<Line> merged;
        qsizetype i = 0;
        while (i < block.size()) {
            Line line = block.at(i);
            qsizetype next = i + 1;
            if (IsLineValidJournalName(line.GetText())) {
                int total = wordCount(line);
                while (next < block.size() && total + wordCount(block.at(next)) < wordLimit) {
                    line.words += block.at(next).words;
                    total += wordCount(block.at(next));
                    ++next;
                }
            }
            merged.append(line);
            i = next;
        }
        result.append(merged);
    }
    return result;
}

QVector<QVector<Line>> PublicationJournalExtractor3::RemoveJunkInInvalidLine(
    const QVector<QVector<Line>> &blocks)
{
    // Only a word that starts so is junk: anchored, the search does not try every digit of a
    // long number in turn, which took time of the square of its length.
    QRegExp junk(uR"(^\d+((\|)|(\/)|(\.)|(\,))+[a-zA-Z])"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    QRegExp digits(uR"(\d+)"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    const QString separators = uR"((\s)*(\|)*(\/)*(\.)*)"_s;

    QVector<QVector<Line>> result;
    result.reserve(blocks.size());
    for (const QVector<Line> &block : blocks) {
        QVector<Line> lines;
        lines.reserve(block.size());
        for (const Line &line : block) {
            Line cleaned;
            for (const Word &word : line.words) {
                const int digitsAt = digits.indexIn(word.text);
                if (digitsAt == -1 || junk.indexIn(word.text) != 0) {
                    cleaned.words.append(word);
                    continue;
                }
                const QString number = digits.cap(0);
                cleaned.words.append(Word { number, word.style });
                const QString rest = RecognitionUtil::RemoveBoundedSymbols(
                    word.text.mid(digitsAt + number.size()), separators);
                if (!rest.isEmpty())
                    cleaned.words.append(Word { rest, word.style });
            }
            lines.append(cleaned);
        }
        result.append(lines);
    }
    return result;
}

QVector<QVector<Line>> PublicationJournalExtractor3::SmartSplit(
    const QVector<QVector<Line>> &blocks)
{
    const QString source = uR"((\\)|(\|)|(\/))"_s;
    QRegExp separator(source, Qt::CaseSensitive, QRegExp::RegExp);

    QVector<QVector<Line>> result;
    result.reserve(blocks.size());
    for (const QVector<Line> &block : blocks) {
        QVector<Line> lines;
        for (const Line &line : block) {
            const QString text = line.GetText();
            const int at = separator.indexIn(text);
            if (at <= 0 || !text.at(at - 1).isDigit()) {
                lines.append(line);
                continue;
            }
            const QVector<Line> pieces = RecognitionUtil::SplitBy(line, source);
            for (Line piece : pieces) {
                for (Word &word : piece.words) {
                    if (!word.text.isEmpty())
                        word.text[0] = word.text.at(0).toUpper();
                }
                lines.append(piece);
            }
        }
        result.append(lines);
    }
    return result;
}

QVector<QString> PublicationJournalExtractor3::Extract(const QVector<Line> &lines)
{
    // A one-word name ("Water", "Science", "Methods") is also a word of titles, affiliations
    // and headings: it counts only on a line of its own or before a citation's data. A line
    // that the next one carries on into a subject classification ("Mathematics" then "Subject
    // Classification") is a word of that field.
    static const QRegularExpression classification(
        uR"(^\s*(subject\s+)?classification\b)"_s, QRegularExpression::CaseInsensitiveOption);
    QSet<QString> singleWordLines;
    const QVector<Line> &standing = m_EdgeLines.isEmpty() ? lines : m_EdgeLines;
    for (const QVector<Line> *source : { &standing, &std::as_const(m_FooterLines) }) {
        for (qsizetype i = 0; i < source->size(); ++i) {
            QString only;
            int count = 0;
            for (const QString &word : trimmedWords(source->at(i))) {
                if (!word.isEmpty()) {
                    only = word;
                    ++count;
                }
            }
            if (count == 1
                && !(i + 1 < source->size()
                    && classification.match(source->at(i + 1).GetText()).hasMatch()))
                singleWordLines.insert(only.toLower());
        }
    }
    // An institution's unit before the small word names it even before a year or a number
    // ("U.S. Department of Agriculture (1965) says", "Institute of Physics 12").
    static const QSet<QString> institutionWords { u"Department"_s, u"Dept"_s, u"Ministry"_s,
        u"Institute"_s, u"Institut"_s, u"University"_s, u"School"_s, u"Faculty"_s, u"Centre"_s,
        u"Center"_s, u"College"_s, u"Division"_s, u"Office"_s, u"Bureau"_s, u"Agency"_s,
        u"Laboratory"_s, u"Academy"_s, u"Society"_s, u"Council"_s };
    static const QSet<QString> smallWords { u"of"_s, u"for"_s, u"de"_s, u"du"_s, u"des"_s, u"der"_s,
        u"f\u00fcr"_s, u"di"_s, u"del"_s };
    // A line of subject concepts ("Computing methodologies \u2192 Machine learning") names
    // fields, not journals, however its pieces are split below; one that opens with a course's
    // code ("PSYC 210: Cognitive Psychology") names a course.
    static const QRegularExpression course(
        uR"(^\s*(?!(?:VOL|NO|ISSUE|ISSN|ISBN)\s)\p{Lu}{2,5}\s\d{3,4}[A-Z]?:)"_s);
    QVector<Line> named;
    named.reserve(lines.size());
    for (const Line &line : lines) {
        const QString text = line.GetText();
        if (!text.contains(QChar(0x2192))
            && !(text.contains(u':') && course.match(text).hasMatch()))
            named.append(line);
    }
    QVector<QVector<Line>> blocks = RecognitionUtil::GetPartsByMaskEx(named, 7);
    blocks = RemoveBigBlockLines(blocks, 7);
    blocks = RemoveBlocksWithNoPubInfo(blocks);
    blocks = SmartSplit(blocks);
    blocks = RemoveJunkInInvalidLine(blocks);
    blocks = RecognitionUtil::RemoveEmptyBlocks(blocks);
    blocks = MergeLines(blocks, 15);
    blocks.append(m_FooterLines);
    for (QVector<Line> &block : blocks)
        block = RecognitionUtil::SplitBy(block, uR"(\|)"_s);

    const QRegExp variantsWanted(uR"((\.)|(\,)|(\d))"_s, Qt::CaseSensitive, QRegExp::RegExp);
    QString answer;
    int lastAcceptedWords = 0;
    QVector<QPair<QString, bool>> accepted;
    bool stop = false;

    for (const QVector<Line> &block : std::as_const(blocks)) {
        const bool stopInfo = IsBlockHasStopInfo(block);
        bool acceptedInBlock = false;
        // The last two words of the line before: an institution's name broken after its small
        // word ("Research Unit for" over "Energy Systems, ...").
        QVector<QString> before;
        for (const Line &line : block) {
            bool lineAccepted = false;
            auto tryVariant = [&](const QString &t, int words, bool cited) {
                if (t.size() > m_LongestText || !IsLineValidJournalName(t)
                    || !m_Hash.contains(GetHash(t.toLower())))
                    return;
                if (!t.contains(u' ') && !cited && !singleWordLines.contains(t.toLower()))
                    return;
                if (words < lastAcceptedWords && !(stopInfo && !acceptedInBlock))
                    return;
                if (answer.indexOf(t) != -1)
                    return;
                accepted.append({ t, IsIncluded2HeaderFooter(t) });
                lastAcceptedWords = words;
                answer = t;
                acceptedInBlock = lineAccepted = true;
            };

            const QVector<QString> words = trimmedWords(line);
            if (!matchesAnywhere(variantsWanted, line.GetText())) {
                QStringList kept;
                for (const QString &word : words) {
                    if (!word.isEmpty())
                        kept.append(word);
                }
                tryVariant(kept.join(u' '), wordCount(line), false);
            } else {
                // Every run of consecutive words, by first word and then shortest first. A run
                // longer than every known name cannot be one, which bounds the work on long
                // lines to their length times that of the longest name.
                // "Preprint submitted to": where the paper was sent, the rest of the line, and
                // no shorter name inside it either.
                qsizetype sentTo = words.size();
                for (qsizetype w = 1; w < words.size() && sentTo == words.size(); ++w) {
                    if (words.at(w).compare(u"to"_s, Qt::CaseInsensitive) == 0
                        && words.at(w - 1).compare(u"submitted"_s, Qt::CaseInsensitive) == 0)
                        sentTo = w + 1;
                }
                for (qsizetype first = 0; first < std::min(words.size(), sentTo); ++first) {
                    QString t;
                    for (qsizetype last = first; last < words.size(); ++last) {
                        if (!words.at(last).isEmpty()) {
                            if (!t.isEmpty())
                                t += u' ';
                            t += words.at(last);
                        }
                        if (t.size() > m_LongestText)
                            break;
                        const bool cited = publicationDataAfter(words, last);
                        // "Centre for Climate Research": an institution's name.
                        const QString smallBefore = first > 0 ? words.at(first - 1)
                            : before.size() == 2              ? before.at(1)
                                                              : QString();
                        const QString capitalBefore = first > 1 ? words.at(first - 2)
                            : first == 1 && !before.isEmpty()   ? before.last()
                            : first == 0 && before.size() == 2  ? before.at(0)
                                                                : QString();
                        if (smallWords.contains(smallBefore) && !capitalBefore.isEmpty()
                            && capitalBefore.front().isUpper()
                            && (!cited || institutionWords.contains(capitalBefore)))
                            continue;
                        if (!cited && !partedRun(line, words, first, last))
                            continue;
                        if (!cited && placeFollows(line, last))
                            continue;
                        tryVariant(t, static_cast<int>(last - first + 1), cited);
                    }
                }
            }
            if (lineAccepted)
                stop = stopInfo;
            before.clear();
            for (qsizetype w = words.size() - 1; w >= 0 && before.size() < 2; --w) {
                if (!words.at(w).isEmpty())
                    before.prepend(words.at(w));
            }
        }
        if (stop)
            break;
    }

    if (!stop)
        answer = GetCandidateByOccurence(accepted);
    return { answer };
}
