#include "PublicationJournalExtractor2.h"

#include "JournalInfo.h"
#include "TextUtil.h"

#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QHash<unsigned long long, QVector<PublicationJournalExtractor2::TextRecord>>
    PublicationJournalExtractor2::hash;
QSet<unsigned long long> PublicationJournalExtractor2::wordPrefixes;
bool PublicationJournalExtractor2::initialized = false;
qsizetype PublicationJournalExtractor2::longestText = 0;

namespace {

constexpr unsigned long long hashModulus = 1000000000000ULL;
constexpr unsigned long long hashFactor = 1307;

} // namespace

PublicationJournalExtractor2::PublicationJournalExtractor2(const QVector<JournalInfo> &journals)
    : m_pJournals(&journals)
{
    if (!initialized)
        InitHash(journals);
}

unsigned long long PublicationJournalExtractor2::GetHash(const QString &text)
{
    unsigned long long h = 0;
    for (const QChar c : text)
        h = (h * hashFactor + c.unicode()) % hashModulus;
    return h;
}

QString PublicationJournalExtractor2::WithoutAccents(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        while (c.unicode() >= 0xC0 && c.decompositionTag() == QChar::Canonical) {
            // A letter and its marks; a Korean syllable is made of letters and stays whole.
            const QString parts = c.decomposition();
            if (parts.isEmpty() || !parts.front().isLetter()
                || !std::all_of(
                    parts.cbegin() + 1, parts.cend(), [](QChar m) { return m.isMark(); }))
                break;
            c = parts.front();
        }
    }
    return folded;
}

void PublicationJournalExtractor2::InitHash(const QVector<JournalInfo> &journals)
{
    hash.clear();
    wordPrefixes.clear();
    longestText = 0;
    const auto addPrefixes = [](const QString &text) {
        unsigned long long h = 0;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            h = (h * hashFactor + text.at(i).unicode()) % hashModulus;
            if (text.at(i).isLetterOrNumber() && !text.at(i + 1).isLetterOrNumber())
                wordPrefixes.insert(h);
        }
    };
    for (int i = 0; i < journals.size(); ++i) {
        const JournalInfo &journal = journals.at(i);
        const QString name = WithoutAccents(journal.GetLoweredName());
        hash[GetHash(name)].append(TextRecord { name, i, -1, journal.GetLoweredName() });
        addPrefixes(name);
        longestText = qMax(longestText, name.size());
        const QVector<QString> abbreviations = journal.GetAbbreviations();
        // Looked up in lower case like the names; a match must then show the exact case. Two
        // letters ("OA", "JM") are an author's initials as often as a journal; two joined by an
        // ampersand ("A&A") are not.
        for (int k = 0; k < abbreviations.size(); ++k) {
            const QString abbreviation = WithoutAccents(abbreviations.at(k).toLower());
            if (std::count_if(abbreviation.cbegin(), abbreviation.cend(),
                    [](QChar c) { return c.isLetterOrNumber() || c == u'&'; })
                < 3)
                continue;
            hash[GetHash(abbreviation)].append(
                TextRecord { abbreviation, i, k, abbreviations.at(k).toLower() });
            addPrefixes(abbreviation);
            longestText = qMax(longestText, abbreviation.size());
        }
    }
    initialized = true;
}

QVector<QString> PublicationJournalExtractor2::Extract(const QVector<QString> &lines)
{
    Spans lineSpans;
    const QString text = joinLines(lines, &lineSpans);
    return Extract(text, false, lineSpans);
}

QVector<QString> PublicationJournalExtractor2::Extract(const QString &text)
{
    return Extract(text, false);
}

QVector<QString> PublicationJournalExtractor2::ExtractWithPublicationData(
    const QVector<QString> &lines)
{
    Spans lineSpans;
    const QString text = joinLines(lines, &lineSpans);
    return Extract(text, true, lineSpans);
}

QString PublicationJournalExtractor2::joinLines(const QVector<QString> &lines, Spans *lineSpans)
{
    QString text;
    for (const QString &line : lines) {
        // A name broken in a narrow column, "Smart Wa-" "ter 2009", "Science &" "Engineering" or
        // "Economics," "Finance", is whole again; a hyphen before a capital or a digit stays.
        if (text.size() > 1 && text.back() == u'-' && text.at(text.size() - 2).isLetter()
            && !line.isEmpty() && line.front().isLower())
            text.chop(1);
        else if (!text.isEmpty()
            && (text.back().isLetterOrNumber()
                || QStringView(u"&,:;'\u2019").contains(text.back())))
            text += u' ';
        if (lineSpans) {
            const QString trimmed = line.trimmed();
            const qsizetype start = text.size() + (trimmed.isEmpty() ? 0 : line.indexOf(trimmed));
            lineSpans->append({ start, start + trimmed.size() });
        }
        text += line;
    }
    return text;
}

namespace {

// Volume, year or pages right after a name: the journal line of a page head or foot, not a
// word of running text that happens to name a journal.
bool publicationDataFollows(const QString &text, qsizetype end)
{
    // A grant's number that opens with its year ("(2021-67023-34567)") is no year. The
    // journal's short form in capitals may stand before the year ("Applied Biosafety, APB 2019;
    // 29(1)").
    static const QRegularExpression data(
        uR"(^\s*[,.;:\x{00B7}\x{2022}|]?\s*(?:\p{Lu}{2,8}\s+(?=(?:1[89]|20)\d\d\b))?(\(?\s*(1[89]|20)\d\d\b(?![-\x{2010}\x{2011}\x{2013}]\d{5})|vol\b|volume\b|\d+\s*[(:;,]|\d+\s+\(?(1[89]|20)\d\d\b))"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A DOI or web address may stand between the name and its data in a page's foot.
    static const QRegularExpression identifier(
        uR"(^\s*[,.;:|]?\s*((doi\s*:?\s*)?10\.\d{4,9}/\S+|(doi\s*:?\s*)?https?://\S+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A foot's date after the name's bar or its address ("PNAS | March 3, 2020 | vol. 117",
    // "PLOS ONE | https://doi.org/... June 5, 2019").
    static const QRegularExpression dated(
        uR"(^\s*[|,]?\s*(January|February|March|April|May|June|July|August|September|October|November|December)\s+\d{1,2},?\s+(1[89]|20)\d\d\b)"_s);
    static const QRegularExpression bar(uR"(^\s*\|)"_s);
    // A foot's copyright of the year after the name ("Journal of ... Copyright \u00A9 2012 by
    // ASME", "Name \u00A9 2019 The Authors").
    static const QRegularExpression copyright(
        uR"(^\s*[,.;|]?\s*(copyright\s*)?(\x{00A9}|\(c\)|(?<=copyright))\s*(1[89]|20)\d\d\b)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch skipped = identifier.match(QStringView(text).mid(end, 300));
    const qsizetype from = end + (skipped.hasMatch() ? skipped.capturedEnd() : 0);
    const QStringView after = QStringView(text).mid(from, 40);
    return data.match(after).hasMatch() || copyright.match(after).hasMatch()
        || ((skipped.hasMatch() || bar.match(after).hasMatch()) && dated.match(after).hasMatch());
}

// Whether the pattern, anchored at its end, matches the 40 characters before start.
bool endsTheTextBefore(const QRegularExpression &pattern, const QString &text, qsizetype start)
{
    const qsizetype from = qMax<qsizetype>(0, start - 40);
    return pattern.match(QStringView(text).mid(from, start - from)).hasMatch();
}

// A name printed in capitals in title case, the small words of a title in lower case and a
// publisher's acronym as it is written ("IEEE Transactions on Artificial Intelligence"); a name
// in mixed case as printed.
QString inTitleCase(const QString &name)
{
    if (name != name.toUpper())
        return name;
    static const QSet<QString> small { u"of"_s, u"in"_s, u"and"_s, u"for"_s, u"the"_s, u"on"_s,
        u"de"_s, u"its"_s };
    static const QSet<QString> acronyms { u"IEEE"_s, u"ACM"_s, u"SIAM"_s, u"IET"_s, u"IOP"_s,
        u"ASME"_s, u"ASCE"_s, u"AIAA"_s, u"SPIE"_s, u"AMS"_s, u"APS"_s, u"AIP"_s, u"ACS"_s,
        u"RSC"_s, u"IFAC"_s, u"SAE"_s, u"IMA"_s, u"EURASIP"_s, u"BMC"_s, u"PLOS"_s };
    QStringList words = name.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).isEmpty() || acronyms.contains(words.at(i)))
            continue;
        words[i] = words.at(i).toLower();
        if (i == 0 || !small.contains(words.at(i)))
            words[i][0] = words.at(i).at(0).toUpper();
    }
    return words.join(u' ');
}

// "Accepted for publication in", "To appear in", "Published in:": the name of the journal that
// publishes the paper, as surely as a name followed by its volume. Running text's "published in
// Nature" names other work.
bool publicationCuePrecedes(const QString &text, qsizetype start)
{
    static const QRegularExpression cue(
        uR"(\b(accepted\s+(for\s+publication\s+)?in|to\s+appear\s+in|published\s+in\s*:)\s*:?\s*(the\s+)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return endsTheTextBefore(cue, text, start);
}

// "Preprint submitted to", "Manuscript submitted to": where the paper was sent, which need not
// be where it appears; so are the shorter names inside that one ("... to Achievements in the
// Life Sciences" names no "Life Sciences").
bool submissionCuePrecedes(const QString &text, qsizetype start)
{
    static const QRegularExpression cue(
        uR"(\bsubmitted\s+(for\s+publication\s+)?to\s*:?\s*([\p{L}&-]+\s+){0,4}$)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return endsTheTextBefore(cue, text, start);
}

// "PSYC 210: Cognitive Psychology": a course's code before its name, on a student's paper.
bool courseCodePrecedes(const QString &text, qsizetype start)
{
    static const QRegularExpression code(
        uR"((?:^|\s)(?!(?:VOL|NO|ISSUE|ISSN|ISBN)\s)\p{Lu}{2,5}\s\d{3,4}[A-Z]?:\s*$)"_s);
    return endsTheTextBefore(code, text, start);
}

// "Interaction Design and Children Conference (IDC 2002)": a meeting's acronym and year in
// parentheses after its name name the meeting, not a journal that shares the acronym.
bool namesMeeting(const QString &text, qsizetype start, qsizetype end)
{
    static const QRegularExpression year(uR"(^\s(?:1[89]|20)\d\d\))"_s);
    return start > 0 && text.at(start - 1) == u'('
        && year.match(QStringView(text).mid(end, 6)).hasMatch()
        && TextUtil::MeetingNameEndsBefore(text, start - 1);
}

// "Computing methodologies \u2192 Machine learning": a field at the end of a subject concept's
// path, however the line was broken at its arrow.
bool conceptArrowPrecedes(const QString &text, qsizetype start)
{
    qsizetype before = start;
    while (before > 0 && text.at(before - 1).isSpace())
        --before;
    return before > 0 && text.at(before - 1) == QChar(0x2192);
}

// "Mathematics Subject Classification", "Physics and Astronomy Classification Scheme": a field
// that names a classification of subjects, however its words are broken over lines.
bool classificationFollows(const QString &text, qsizetype end)
{
    static const QRegularExpression classification(
        uR"(^\s*(subject\s+)?classification\b)"_s, QRegularExpression::CaseInsensitiveOption);
    return classification.match(QStringView(text).mid(end, 40)).hasMatch();
}

// "Centre for Climate Research", "Laboratory of Molecular Biology": a name after a capitalised
// word and "of" or "for" ends the name of an institution.
bool followsSmallWord(const QString &text, qsizetype start)
{
    static const QRegularExpression smallWord(
        uR"(\b\p{Lu}\p{L}+\s+(of|for|für|de|du|des|der|di|del)\s+$)"_s);
    return endsTheTextBefore(smallWord, text, start);
}

// "Department of Civil and Environmental" then "Engineering": a name that ends the name of an
// institution's unit, maybe on a line of its own where the unit's name broke.
bool endsUnitName(const QString &text, qsizetype start)
{
    static const QRegularExpression unit(
        uR"(\b(?:Department|School|Faculty|Institute|College|Division|Centre|Center|Laboratory)\s+(?:of|for)\s+(?:(?:\p{Lu}[\p{L}\-]*|and|&)\s+){1,5}$)"_s);
    const qsizetype from = qMax<qsizetype>(0, start - 100);
    return unit.match(QStringView(text).mid(from, start - from)).hasMatch();
}

// "Institute of Physics, Physical Chemistry, Rome, Italy": a name followed to its line's end by a
// town and a country parted by commas, with no number among them, is an institution's address.
bool placeFollowsInLine(const QVector<QPair<qsizetype, qsizetype>> &lineSpans, const QString &text,
    qsizetype end)
{
    static const QRegularExpression place(
        uR"(^\s*,\s*\p{Lu}[\p{L}\p{M}'\x{2019}.\- ]*,\s*\p{Lu}[\p{L}\p{M}'\x{2019}.\- ]*$)"_s);
    const auto line = std::find_if(lineSpans.cbegin(), lineSpans.cend(),
        [end](const auto &span) { return span.first < end && end <= span.second; });
    if (line == lineSpans.cend())
        return false;
    return place.match(QStringView(text).mid(end, line->second - end)).hasMatch();
}

// A name that is a line of its own, perhaps with a full stop: a banner or a running head.
bool standsAlone(const QVector<QPair<qsizetype, qsizetype>> &lineSpans, const QString &text,
    qsizetype start, qsizetype end)
{
    const qsizetype stop = end < text.size() && text.at(end) == u'.' ? end + 1 : end;
    return std::any_of(lineSpans.cbegin(), lineSpans.cend(), [start, end, stop](const auto &span) {
        return span.first == start && (span.second == end || span.second == stop);
    });
}

// Whether the name is its line's whole text or is parted from the rest by punctuation ("Neural
// Computation | Letter", "Journal of Physics, 2"): a name that goes on in more words of the
// line is part of a longer name or of a sentence ("Neural Networks Group", "Solar Physics for
// Amateur Observers", "the Neural Computation Journal Club").
bool partedInLine(const QVector<QPair<qsizetype, qsizetype>> &lineSpans, const QString &text,
    qsizetype start, qsizetype end)
{
    static const QString separators = u",;:|()[]/\u00B7\u2022\u2013\u2014-"_s;
    const auto spanOf = [&lineSpans](qsizetype at) {
        return std::find_if(lineSpans.cbegin(), lineSpans.cend(),
            [at](const auto &span) { return span.first <= at && at < span.second; });
    };
    const auto first = spanOf(start);
    const auto last = spanOf(end - 1);
    if (first == lineSpans.cend() || last == lineSpans.cend())
        return true;
    qsizetype before = start;
    while (before > first->first && text.at(before - 1).isSpace())
        --before;
    if (before > first->first && !separators.contains(text.at(before - 1)))
        return false;
    qsizetype after = end;
    while (after < last->second && text.at(after).isSpace())
        ++after;
    return after >= last->second || separators.contains(text.at(after)) || text.at(after) == u'.';
}

// Whether a capitalised word of the name's line goes on before it, right before or across a
// small word: a known name that ends a longer one the list lacks ("Biology Methods and
// Protocols", "Hospitality and Tourism Management, 12(8)") names that other journal. A label in
// capitals ("ORIGINAL ARTICLE Nature ...") goes on with no name.
bool longerNameBefore(const QVector<QPair<qsizetype, qsizetype>> &lineSpans, const QString &text,
    qsizetype start, qsizetype end)
{
    const auto line = std::find_if(lineSpans.cbegin(), lineSpans.cend(),
        [start](const auto &span) { return span.first <= start && start < span.second; });
    if (line == lineSpans.cend())
        return false;
    // The word that ends right before position at, across blanks only.
    const auto wordBefore = [&text, line](qsizetype at) {
        qsizetype end = at;
        while (end > line->first && text.at(end - 1).isSpace())
            --end;
        if (end == at)
            return QStringView();
        qsizetype begin = end;
        while (begin > line->first && (text.at(begin - 1).isLetter() || text.at(begin - 1) == u'&'))
            --begin;
        return QStringView(text).mid(begin, end - begin);
    };
    const auto capitalised = [](QStringView word) {
        return word.size() > 1 && word.front().isUpper()
            && std::any_of(word.cbegin() + 1, word.cend(), [](QChar c) { return c.isLower(); })
            && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
    };
    static const QSet<QString> smallWords { u"and"_s, u"&"_s, u"of"_s, u"for"_s };
    // An article or a cue opens a name or a citation: "The Astrophysical Journal", "In
    // Proceedings of ...", "Published in".
    static const QSet<QString> openers { u"The"_s, u"A"_s, u"An"_s, u"In"_s, u"On"_s, u"At"_s,
        u"See"_s, u"From"_s, u"Accepted"_s, u"Published"_s, u"Appeared"_s, u"Appears"_s,
        u"Forthcoming"_s, u"Reprinted"_s, u"Copyright"_s, u"Cite"_s, u"Citation"_s };
    // A known abbreviation after an abbreviated word that is capitalised ends a longer
    // abbreviation the list lacks ("Can. J. For. Res." names no "J. For. Res.").
    if (QStringView(text).mid(start, end - start).contains(u'.')) {
        qsizetype stop = start;
        while (stop > line->first && text.at(stop - 1).isSpace())
            --stop;
        if (stop < start && stop > line->first && text.at(stop - 1) == u'.') {
            qsizetype begin = stop - 1;
            while (begin > line->first && text.at(begin - 1).isLetter())
                --begin;
            const QStringView abbreviated = QStringView(text).mid(begin, stop - 1 - begin);
            if (capitalised(abbreviated) && !openers.contains(abbreviated.toString()))
                return true;
        }
    }
    const QStringView before = wordBefore(start);
    if (before.isEmpty() || openers.contains(before.toString()))
        return false;
    // A name that opens with its acronym in capitals starts there ("Lind and Berg BMC Biology
    // (2020) 18:45", a running head of the authors' names and the journal's).
    qsizetype firstEnd = start;
    while (firstEnd < end && text.at(firstEnd).isLetter())
        ++firstEnd;
    const QStringView first = QStringView(text).mid(start, firstEnd - start);
    if (first.size() > 1
        && std::none_of(first.cbegin(), first.cend(), [](QChar c) { return c.isLower(); }))
        return false;
    // A banner's name run into the citation that repeats it ("Cell Cell 12 (2020) 1-9").
    qsizetype last = start;
    while (last > line->first && text.at(last - 1).isSpace())
        --last;
    const QStringView name = QStringView(text).mid(start, end - start);
    if (last - line->first >= name.size()
        && QStringView(text).mid(last - name.size(), name.size()).compare(name, Qt::CaseInsensitive)
            == 0)
        return false;
    if (capitalised(before))
        return true;
    const QStringView further = wordBefore(before.data() - text.data());
    return smallWords.contains(before.toString()) && capitalised(further)
        && !openers.contains(further.toString());
}

// Whether the printed text shows the abbreviation in its case: an abbreviation's word in
// capitals, an acronym, may be printed in another ("PLoS Comput Biol" for "PLOS Comput Biol");
// its other words keep their case ("ANN. PHYS." is no "Ann. Phys.", "oa" no "OA").
bool sameAbbreviation(QStringView printed, const QString &abbreviation)
{
    if (printed.size() != abbreviation.size())
        return false;
    qsizetype start = 0;
    while (start < printed.size()) {
        qsizetype end = start;
        while (end < printed.size() && printed.at(end) != u' ')
            ++end;
        const QStringView word = printed.mid(start, end - start);
        const QStringView known = QStringView(abbreviation).mid(start, end - start);
        const bool acronym = known.size() >= 2
            && std::none_of(known.cbegin(), known.cend(), [](QChar c) { return c.isLower(); });
        if (word != known
            && !(acronym && abbreviation.contains(u' ')
                && word.compare(known, Qt::CaseInsensitive) == 0))
            return false;
        start = end + 1;
    }
    return true;
}

QString loweredByCharacter(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        // Most characters are ASCII: those need no look-up in the character tables.
        const char16_t code = c.unicode();
        if (code >= u'A' && code <= u'Z')
            c = QChar(char16_t(code + (u'a' - u'A')));
        // Pages print a typographic apostrophe where the list has a straight one
        // ("Philosophers\u2019 Imprint").
        else if (code == 0x2019 || code == 0x2018)
            c = QChar(u'\'');
        else if (code >= 0x80)
            c = c.toLower();
    }
    return lowered;
}

// A word title case leaves in small letters ("Expert Systems with Applications"), at the head
// of rest, between blanks (not after a colon or a full stop, where it opens a subtitle, nor
// last, where a letter names a section: "Journal of Physics A").
bool isSmallWord(QStringView rest, QChar before)
{
    if (before != u' ')
        return false;
    qsizetype length = 0;
    while (length < rest.size() && rest.at(length).isLetter())
        ++length;
    if (length == rest.size() || rest.at(length) != u' ')
        return false;
    static const QStringList small { u"an"_s, u"and"_s, u"as"_s, u"at"_s, u"by"_s,
        u"for"_s, u"from"_s, u"in"_s, u"into"_s, u"of"_s, u"on"_s, u"or"_s, u"the"_s, u"to"_s,
        u"with"_s };
    return small.contains(rest.first(length).toString());
}

// The list keeps many names without their accents ("Revista Mexicana de Fisica") and some with
// their words in lower case ("Tijdschrift voor economische en sociale geografie"): where the
// page prints the name with the accents ("F\u00EDsica"), its letters are the name's, and so are
// the capitals that open the words of a name the page prints in its usual case, and the small
// letters of a word such as "with" that the list capitalises. Anything else
// of the list's form stays (its punctuation, an accent the page lacks, its capitals, its case
// for a name printed in capitals).
QString withPrintedSpelling(
    const QString &name, const QString &text, const QVector<QPair<qsizetype, qsizetype>> &spans)
{
    for (const auto &[start, end] : spans) {
        if (end - start != name.size())
            continue;
        const QStringView printed = QStringView(text).mid(start, end - start);
        const bool inCapitals = printed.toString() == printed.toString().toUpper();
        QString merged = name;
        bool changed = false;
        bool same = true;
        for (qsizetype i = 0; i < name.size() && same; ++i) {
            const QChar known = name.at(i);
            const QChar shown = printed.at(i);
            if (known == shown || !known.isLetter() || !shown.isLetter())
                continue;
            const QString knownLetter(known.toLower());
            const QString shownLetter(shown.toLower());
            const QString plainKnown = PublicationJournalExtractor2::WithoutAccents(knownLetter);
            const QString plainShown = PublicationJournalExtractor2::WithoutAccents(shownLetter);
            same = plainKnown == plainShown;
            if (!same)
                break;
            const bool accentPrinted = plainKnown == knownLetter && plainShown != shownLetter;
            const bool opensWord = i == 0 || !name.at(i - 1).isLetter();
            const bool capitalPrinted
                = !inCapitals && opensWord && known.isLower() && shown.isUpper();
            const bool smallWordPrinted = !inCapitals && printed.at(0).isUpper() && i > 0
                && opensWord && known.isUpper()
                && shown.isLower() && knownLetter == shownLetter
                && isSmallWord(printed.mid(i), name.at(i - 1));
            if (accentPrinted || (capitalPrinted && knownLetter == shownLetter)
                || smallWordPrinted) {
                const bool upper = (known.isUpper() && !smallWordPrinted) || capitalPrinted;
                merged[i] = upper ? shown.toUpper() : shown.toLower();
                changed = true;
            }
        }
        if (same && changed)
            return merged;
    }
    return name;
}

} // namespace

QVector<QString> PublicationJournalExtractor2::Extract(
    const QString &text, bool onlyWithPublicationData, const Spans &lineSpans)
{
    // Lowered character by character so that positions in both texts agree (QString::toLower
    // makes two characters of a capital I with dot).
    const QString lowered = loweredByCharacter(text);
    const QString folded = WithoutAccents(lowered);
    const qsizetype length = lowered.size();

    QVector<int> found; // journal positions in order of discovery
    QVector<QVector<QString>> matched; // beside found: the texts that matched
    QVector<QVector<QPair<qsizetype, qsizetype>>> spans; // beside found: where they matched
    QHash<int, qsizetype> foundAt; // journal position -> index in found
    QSet<QPair<int, int>> seenVariants; // (journal, variant)
    QSet<int> withPublicationData;

    // A word after a hyphen that joins it to the word before ("Geo-Information") starts no
    // name: it is the end of a longer one.
    auto isStart = [&lowered](qsizetype y) {
        if (y == 0)
            return lowered.at(0).isLetter();
        return lowered.at(y).isLetterOrNumber() && !lowered.at(y - 1).isLetterOrNumber()
            && !(y > 1 && lowered.at(y - 1) == u'-' && lowered.at(y - 2).isLetter());
    };
    auto isEnd = [&lowered, length](qsizetype e) {
        if (e == length)
            return true;
        if (lowered.at(e - 1).isLetterOrNumber())
            return !lowered.at(e).isLetterOrNumber();
        return lowered.at(e - 2).isLetterOrNumber();
    };

    // Lines are given by their spans, or else parted by line breaks.
    const auto opensLine = [&](qsizetype y) {
        return y == 0 || text.at(y - 1) == u'\n'
            || std::any_of(lineSpans.cbegin(), lineSpans.cend(),
                [y](const auto &span) { return span.first == y; });
    };
    const auto endsLine = [&](qsizetype y, qsizetype e) {
        return (opensLine(y) && (e == length || text.at(e) == u'\n'))
            || standsAlone(lineSpans, text, y, e);
    };
    // A foot's or a head's citation of the paper goes on after the name with its volume, then
    // its year or issue in brackets or its pages: "172 (2016) 1667\u20131668", "12(3):45".
    static const QRegularExpression volumeAfterName(
        QStringLiteral(" \\d{1,4}(?: ?\\(\\d{1,4}\\)|[:,] ?\\d)"));
    const auto citesOnItsLine = [&](qsizetype y, qsizetype e) {
        return opensLine(y)
            && volumeAfterName
                   .match(text, e, QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption)
                   .hasMatch();
    };
    for (qsizetype y = 0; y + 1 < length; ++y) {
        // Names are printed capitalised: a lower-case start is a word of running text
        // ("small", "methods").
        // A few names start so themselves ("eLife", "mBio", "iScience", "e-Neuroforum"): a
        // small letter before a capital, or before a hyphen and a capital, is matched on its
        // exact case.
        // A name that the list itself writes in small letters throughout may be printed so in
        // a head, on a line of its own: matched on its exact case, as the whole line.
        const bool lowerStart = text.at(y).isLower();
        const bool lowerThroughout = lowerStart && !(y + 1 < length && text.at(y + 1).isUpper())
            && !(y + 2 < length && text.at(y + 1) == u'-' && text.at(y + 2).isUpper());
        if (!isStart(y) || (lowerThroughout && !opensLine(y)))
            continue;
        // The hash grows with the candidate; a candidate longer than every known text is
        // never looked up, which bounds the work on long or crafted lines.
        unsigned long long h = (folded.at(y).unicode()) % hashModulus;
        for (qsizetype e = y + 2; e <= length && e - y <= longestText; ++e) {
            h = (h * hashFactor + folded.at(e - 1).unicode()) % hashModulus;
            if (!isEnd(e))
                continue;
            // A longer known text would go on with this word's end: none does.
            const bool lastWord
                = e < length && lowered.at(e - 1).isLetterOrNumber() && !wordPrefixes.contains(h);
            const auto records = hash.constFind(h);
            if (records == hash.cend()) {
                if (lastWord)
                    break;
                continue;
            }
            const QStringView candidate = QStringView(folded).mid(y, e - y);
            const QStringView loweredCandidate = QStringView(lowered).mid(y, e - y);
            // Where two journals' texts differ by their accents alone ("Economia Politica",
            // "Econom\u00EDa Pol\u00EDtica"), the one printed so is meant.
            const auto printedSo = [&](const TextRecord &record) {
                return record.text == candidate && record.lowered == loweredCandidate;
            };
            const bool anyPrintedSo = std::any_of(records->cbegin(), records->cend(), printedSo);
            for (const TextRecord &record : *records) {
                if (record.text != candidate || record.journalIndex >= m_pJournals->size()
                    || (anyPrintedSo && !printedSo(record)))
                    continue;
                const QStringView printed = QStringView(text).mid(y, e - y);
                if (lowerThroughout
                    && (!(endsLine(y, e) || citesOnItsLine(y, e)) || printed.count(u' ') < 2))
                    continue;
                if (lowerStart
                    && printed
                        != (record.variantIndex == -1
                                ? m_pJournals->at(record.journalIndex).GetName()
                                : m_pJournals->at(record.journalIndex)
                                      .GetAbbreviations()
                                      .value(record.variantIndex)))
                    continue;
                if (record.variantIndex != -1
                    && !sameAbbreviation(printed,
                        m_pJournals->at(record.journalIndex)
                            .GetAbbreviations()
                            .value(record.variantIndex)))
                    continue;
                if (submissionCuePrecedes(text, y) || classificationFollows(text, e)
                    || conceptArrowPrecedes(text, y) || courseCodePrecedes(text, y)
                    || namesMeeting(text, y, e))
                    continue;
                const bool cited
                    = publicationDataFollows(text, e) || publicationCuePrecedes(text, y);
                if (!cited && !candidate.contains(u' ') && !standsAlone(lineSpans, text, y, e))
                    continue;
                if (!cited && (followsSmallWord(text, y) || endsUnitName(text, y)))
                    continue;
                if (!cited && !lineSpans.isEmpty() && !partedInLine(lineSpans, text, y, e))
                    continue;
                if (!cited && placeFollowsInLine(lineSpans, text, e))
                    continue;
                if (!lineSpans.isEmpty() && longerNameBefore(lineSpans, text, y, e))
                    continue;
                if (cited)
                    withPublicationData.insert(record.journalIndex);
                qsizetype index = foundAt.value(record.journalIndex, -1);
                if (index == -1) {
                    index = found.size();
                    foundAt.insert(record.journalIndex, index);
                    found.append(record.journalIndex);
                    matched.append(QVector<QString>());
                    spans.append(QVector<QPair<qsizetype, qsizetype>>());
                }
                spans[index].append({ y, e });
                if (seenVariants.contains({ record.journalIndex, record.variantIndex }))
                    continue;
                seenVariants.insert({ record.journalIndex, record.variantIndex });
                const JournalInfo &journal = m_pJournals->at(record.journalIndex);
                matched[index].append(record.variantIndex == -1
                        ? journal.GetLoweredName()
                        : journal.GetAbbreviations().value(record.variantIndex));
            }
            if (lastWord)
                break;
        }
    }

    // A name printed only inside a longer one ("Networks" in "Neural Networks 124 (2020)") is a
    // part of that name.
    const auto inside = [&spans](qsizetype i, qsizetype j) {
        return std::all_of(spans.at(i).cbegin(), spans.at(i).cend(), [&](const auto &span) {
            return std::any_of(
                spans.at(j).cbegin(), spans.at(j).cend(), [&span](const auto &other) {
                    return other.first <= span.first && span.second <= other.second
                        && other.second - other.first > span.second - span.first;
                });
        });
    };
    QVector<int> valid;
    for (qsizetype i = 0; i < found.size(); ++i) {
        bool isValid = true;
        for (qsizetype j = 0; j < found.size() && isValid; ++j)
            isValid = j == i || !inside(i, j);
        for (const QString &t : std::as_const(matched.at(i))) {
            for (qsizetype j = 0; j < found.size() && isValid; ++j) {
                if (j == i)
                    continue;
                for (const QString &other : std::as_const(matched.at(j))) {
                    // An abbreviation that two journals share ("APB") leaves standing the one
                    // whose other forms are printed too, its name beside it.
                    if (other == t && matched.at(i).size() > matched.at(j).size())
                        continue;
                    if (other.startsWith(t)) {
                        isValid = false;
                        break;
                    }
                }
            }
            if (!isValid)
                break;
        }
        if (isValid)
            valid.append(found.at(i));
    }

    for (qsizetype a = 0; a < valid.size(); ++a) {
        for (qsizetype i = a + 1; i < valid.size(); ++i) {
            if (m_pJournals->at(valid.at(a)).GetName().size()
                < m_pJournals->at(valid.at(i)).GetName().size())
                valid.swapItemsAt(a, i);
        }
    }

    // A name with its volume or year outranks names met in passing.
    const auto printedAsJournal
        = [&withPublicationData](int journal) { return withPublicationData.contains(journal); };
    if (onlyWithPublicationData)
        valid.erase(
            std::stable_partition(valid.begin(), valid.end(), printedAsJournal), valid.end());
    else
        std::stable_partition(valid.begin(), valid.end(), printedAsJournal);

    QVector<QString> names;
    names.reserve(valid.size());
    for (const int journal : std::as_const(valid))
        names.append(withPrintedSpelling(
            m_pJournals->at(journal).GetName(), text, spans.at(foundAt.value(journal))));
    return names;
}

namespace {

// The name of a law review's running head: the page, the name and the volume with the page
// ("612 Columbia Law Review [Vol. 119:612"), or on the facing page the volume with the page
// first and the page alone last ("[Vol. 119:613 COLUMBIA LAW REVIEW 613"). The text may break
// the head into its three parts, one a line: they are read from line i on, in the page's head.
QString lawReviewHeadName(const QVector<QString> &lines, qsizetype i)
{
    constexpr qsizetype headLines = 3;
    static const QString name
        = u"((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)(?:\\s(?:\\p{Lu}"
          u"[\\p{L}'\\x{2019}\\-]*\\.?|&)|\\s(?:of|in|and|for|the|on|de|du|des"
          u"|la|le|für|und|der|di|y)(?=\\s(?:the\\s)?\\p{Lu})){1,11})"_s;
    static const QString volume = u"\\[(?i:vol\\.)\\s?\\d{1,4}:\\d{1,5}"_s;
    static const QRegularExpression head(u"^(?:\\d{1,5}\\s"_s + name + u"\\s"_s + volume + u"|"_s
        + volume + u"\\s"_s + name + u"\\s\\d{1,5})$"_s);
    if (i >= headLines)
        return {};
    QString text;
    for (qsizetype j = i; j < lines.size() && j < i + 3; ++j) {
        text += (text.isEmpty() ? QString() : u" "_s) + lines.at(j).simplified();
        const QRegularExpressionMatch match = head.match(text);
        if (match.hasMatch())
            return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    }
    return {};
}

} // namespace

QVector<QString> PublicationJournalExtractor2::CitationLineNames(const QVector<QString> &lines)
{
    // Capitalised words, abbreviations and the small words of a title (a Latin name's "et" too);
    // then volume, year and pages in one of the usual orders. A footnote's mark may stand before
    // the name. A name may open with words parted by commas that "and" ends ("City, Culture
    // and Society").
    static const QRegularExpression line(
        u"^\\s*(?:[*\\x{2020}\\x{2021}\\x{2217}\\x{00A7}]\\s?)?"
        u"((?:(?:\\p{Lu}\\p{Ll}+,\\s)+(?=\\p{Lu}\\p{Ll}+\\sand\\s))?"
        u"(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?:?|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?"
        u":?|&)"
        u"|\\s(?:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y|its|en|et)"
        u"(?=\\s(?:the\\s)?\\p{Lu})){1,11})"
        // A template's head may leave the volume as "XX". "Vol. 6 of The ... Edition" is a
        // book's volume of a series. A publisher's foot parts its fields by middle dots or
        // slashes.
        u"(?:[,.]|\\s[\\x{00B7}/])?\\s(?:(?i:vol\\.?|volume)\\s?(?:\\d{1,4}|[xX]{1,4})\\b(?!\\sof\\b)"
        u"|\\d{1,4}\\s?\\((?:1[89]|20)"
        u"\\d\\d\\)"
        // "J. Fluid Mech. (2019), vol. 870", "Journal of Software January 2020, Volume 92".
        u"|\\((?:1[89]|20)\\d\\d\\),?\\s(?i:vol\\.?|volume)\\s?\\d{1,4}\\b"
        u"|(?:January|February|March|April|May|June|July|August|September|October|November|"
        u"December)\\s(?:1[89]|20)\\d\\d,\\s(?i:vol\\.?|volume)\\s?\\d{1,4}\\b"
        u"|\\d{1,4},\\s?[A-Za-z]?\\d+(?:\\s?[-\\x{2010}-\\x{2013}\\x{2212}]\\s?[A-Za-z]?\\d+)?\\s?"
        u"\\((?:1[89]|20)\\d\\d\\)"
        // "... ScandinavicaVol. 59, No. 8": the volume word run into the name's last word, then
        // the volume and the number.
        u"|(?<=\\p{Ll}Vol\\.\\s)\\d{1,4},\\s?No\\.\\s?\\d{1,4}\\b"
        // "Statistica Neerlandica 20(9): 1174\u20131175, 1989": volume(issue): pages.
        u"|\\(?(?:1[89]|20)\\d\\d\\)?[;,]?\\s?\\d{1,4}\\s?[(:,;]|\\d{1,4}:\\s?[A-Za-z]?\\d"
        u"|\\d{1,4}\\(\\d{1,3}\\):\\s?[A-Za-z]?\\d"
        // "Journal of Musicology 46(3) (1998): 2304\u20132305": volume(issue) (year): pages; the
        // pages may follow after a comma or a blank alone.
        u"|(\\d{1,4}\\(\\d{1,3}\\)\\s\\((?:1[89]|20)\\d\\d\\)(?::\\s?|,?\\s)[A-Za-z]?\\d)"
        // "Earth Syst. Dynam., 171, 871\u2013872, 2024": volume, pages, year.
        u"|\\d{1,4},\\s?[A-Za-z]?\\d+\\s?[-\\x{2010}-\\x{2013}\\x{2212}]\\s?[A-Za-z]?\\d+,\\s?"
        u"(?:1[89]|20)\\d\\d\\b"
        // "Journal of ... 80, no. 3 (2019): 345\u2013367": volume, issue by its word, year.
        u"|\\d{1,4},\\s?no\\.\\s?\\d{1,4}\\s?\\((?:1[89]|20)\\d\\d\\)"
        // "Ci\u00EAncia Rural, v.49, n.3, p.612-630, 2019": volume, then issue or pages, each
        // by its letter.
        u"|v\\.\\s?\\d{1,4},\\s?[np]\\.\\s?\\d)"_s);
    // Lines that open with these words are dates, labels and notes, not journal names.
    static const QRegularExpression notName(
        u"^(received|accepted|published|submitted|revised|available|copyright|citation|cite"
        u"|vol|volume|pages?|article|issue|no|number|table|fig|figure|section|chapter|doi|see"
        u"|downloaded|printed|draft|version|please|in|from|issn|online)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A citation of the paper broken over lines ("... Sensor Settings Using Temporal" then
    // "Attribution. PeerJ 17(1): e0291568.") opens a line with its title's last word: a word in
    // full, not an abbreviation's, whose full stop ends the title, the line above going on to it.
    static const QRegularExpression titleEnd(u"^\\p{Lu}\\p{Ll}{4,}\\.\\s(?=[^.]+$)"_s);
    QVector<QString> names;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        const QString head = lawReviewHeadName(lines, i);
        // Every match starts with a capital and holds a digit.
        if (head.isEmpty()
            && (text.size() < 8
                || !std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })))
            continue;
        const QRegularExpressionMatch match
            = head.isEmpty() ? line.match(text) : QRegularExpressionMatch();
        if (head.isEmpty() && !match.hasMatch())
            continue;
        QString name = head.isEmpty() ? match.captured(1) : head;
        if (name.endsWith(u':'))
            name.chop(1);
        // A medical journal's head in the Vancouver form abbreviates the name without full
        // stops ("J Vet Intern Med. 2019;33(3):612\u2013630", "Nurse Educ Pract. 2019;..."): the
        // one after it parts the name from the year. A name of two words, none of them a
        // capital alone, may be an abbreviation's with its full stop ("Plant Biol.").
        static const QRegularExpression vancouverYear(u"^\\s(?:1[89]|20)\\d\\d;"_s);
        static const QRegularExpression capitalAlone(u"(?:^|\\s)\\p{Lu}\\s"_s);
        if (head.isEmpty() && name.endsWith(u'.') && name.count(u'.') == 1
            && (name.count(u' ') >= 2 || capitalAlone.match(name).hasMatch())
            && vancouverYear.match(QStringView(text).mid(match.capturedEnd(1))).hasMatch())
            name.chop(1);
        // A cover page's label before the journal ("Source: Econometrica, Vol. 47").
        static const QRegularExpression label(u"^(?:Source|Journal|Published\\s+in):\\s"_s);
        const QRegularExpressionMatch labelled = label.match(name);
        if (labelled.hasMatch() && labelled.capturedEnd() < name.size())
            name = name.mid(labelled.capturedEnd());
        // A long name may run into the head's volume word with no blank between them
        // ("... Mathematical SocietyVol. 155 (2007)"), and a volume given with its year after
        // the word ("... Society Vol. 82 (2016), No. 3") reads as one more capitalised word:
        // the word is the volume's.
        static const QRegularExpression volumeWordLast(
            u"(?:(?<=\\p{Ll})|\\s)(?:Vol\\.?|Volume)$"_s);
        name.remove(volumeWordLast);
        const QString above = i > 0 ? lines.at(i - 1).trimmed() : QString();
        // A line above that ends with a dash after a blank ("... King Saud University -") broke
        // a name at its dash: this line's name is that name's end.
        static const QRegularExpression dashEnd(u"\\s[-\u2013\u2014]$"_s);
        if (head.isEmpty() && dashEnd.match(above).hasMatch())
            continue;
        if (!above.isEmpty() && above.back().isLetter())
            name.remove(titleEnd);
        if (notName.match(name).hasMatch() || name.count(u' ') < 1 || names.contains(name))
            continue;
        // The head of a journal's page gives its volume and issue so; a meeting's, a
        // publisher's or a university's name before them is none of a journal.
        static const QRegularExpression notJournal(
            u"\\b(?:Universit\\p{L}*|Press|Publish\\p{L}*|Verlag|Conference|Symposium|Workshop"
            u"|Congress|Colloquium|Meeting|Summit)\\b"_s);
        if ((!head.isEmpty() || match.capturedLength(2) > 0) && !name.startsWith(u"Proceedings"_s)
            && notJournal.match(name).hasMatch())
            continue;
        names.append(inTitleCase(name));
    }
    return names;
}

QString PublicationJournalExtractor2::RunningHeadName(const QString &line)
{
    // A page number, a cue, the name; then "Volume" and a number, or volume, pages and year (a
    // dash that the font maps to no character leaves a blank), or after the cue a date. A
    // publisher's foot may give the name and, after a bar, the paper's DOI ("Name | DOI
    // 10.1/x May 2007", "Name | https://doi.org/10.1/x").
    static const QRegularExpression head(
        u"^(?:\\d{1,4}\\s+)?((?i:accepted|published)\\s+in\\s+)?"
        u"((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)"
        u"|\\s(?:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y)"
        u"(?=\\s(?:the\\s)?\\p{Lu})){0,11})"
        u"[,.]?\\s(?:(?i:vol\\.?|volume)\\s?\\d{1,4}\\b"
        u"|\\|\\s(?:(?i:doi)\\s?:?\\s?|https?://(?:dx\\.)?doi\\.org/)10\\.\\d{4,9}/"
        u"|\\d{1,4}\\s?,\\s?[A-Za-z]?\\d+(?:\\s?[-\\x{2010}-\\x{2013}\\x{2212}]?\\s?[A-Za-z]?\\d+)?"
        u"\\s?"
        u"\\((?:1[89]|20)\\d\\d\\)"
        u"|((?:1[89]|20)\\d\\d-\\d\\d-\\d\\d)\\b)"_s);
    static const QRegularExpression notName(
        u"^(received|accepted|published|submitted|revised|available|copyright|citation|cite"
        u"|vol|volume|pages?|article|issue|no|number|table|fig|figure|section|chapter|doi|see"
        u"|downloaded|printed|draft|version|please|in|from|issn|online|preprint)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // A foot set in small capitals reads in small letters: its name is parted from the volume
    // by a bullet or a middle dot ("ingenier\u00eda \u2022 vol. 24 \u2022 no. 3 \u2022 issn ...").
    static const QRegularExpression smallLetters(
        u"^(?:\\d{1,4}\\s+)?(\\p{Ll}[\\p{Ll}'\\x{2019}\\-]*(?:\\s\\p{Ll}[\\p{Ll}'\\x{2019}\\-]*){0,7})"
        u"\\s[\\x{2022}\\x{00b7}]\\s(?:vol\\.?|volume)\\s?\\d{1,4}\\b"_s);
    const QString simplified = line.simplified();
    // The small letters' name needs its bullet or dot, the head its digits: a line without them
    // need not run the patterns.
    const bool dotted = simplified.contains(QChar(0x2022)) || simplified.contains(QChar(0x00b7));
    const QRegularExpressionMatch lowered
        = dotted ? smallLetters.match(simplified) : QRegularExpressionMatch();
    if (lowered.hasMatch()) {
        const QString name = lowered.captured(1);
        if (name.size() < 3 || notName.match(name).hasMatch())
            return {};
        return inTitleCase(name.toUpper());
    }
    if (std::none_of(simplified.cbegin(), simplified.cend(),
            [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    const QRegularExpressionMatch match = head.match(simplified);
    if (!match.hasMatch() || (match.capturedLength(3) > 0 && match.capturedLength(1) == 0))
        return {};
    QString name = match.captured(2);
    if (name.endsWith(u'.') && !name.contains(u' '))
        name.chop(1);
    if (name.size() < 3 || notName.match(name).hasMatch())
        return {};
    return name;
}

QString PublicationJournalExtractor2::NameOverVolumeLine(const QVector<QString> &lines)
{
    // The name may follow the journal's acronym and a dash ("L&PS \u2013 Logic & Philosophy of
    // Science"); a Latin name joins its words with "et" ("Acta Obstetricia et Gynecologica
    // Scandinavica").
    static const QRegularExpression name(
        u"^(?:[\\p{Lu}&]{2,10}\\s[-\\x{2013}\\x{2014}]\\s)?"
        u"((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)"
        u"|\\s(?i:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y|et)"
        u"(?=\\s(?:the\\s)?\\p{Lu}))"
        u"{1,11})$"_s);
    // The line may open with the year ("2015, Vol. 1, No. 2, 1500-1501") or give it after the
    // volume ("Vol. 39 (1985), No. 2").
    static const QRegularExpression volumeLine(
        u"^(?:(?:19|20)\\d\\d,\\s?)?(?:volume|vol\\.)\\s?\\d{1,4}(?:\\s\\((?:19|20)\\d\\d\\))?,"
        u"\\s?(?:number|no\\.)\\s?"
        u"\\d{1,4}\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notName(
        u"^(received|accepted|published|submitted|revised|available|copyright|citation|draft"
        u"|version|preprint|abstract|contents)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr qsizetype headLines = 3;
    for (qsizetype i = 0; i + 1 < lines.size() && i < headLines; ++i) {
        const QString text = lines.at(i).simplified();
        const QRegularExpressionMatch match = name.match(text);
        if (!match.hasMatch() || notName.match(text).hasMatch()
            || !volumeLine.match(lines.at(i + 1).simplified()).hasMatch())
            continue;
        return inTitleCase(match.captured(1));
    }
    return {};
}

QString PublicationJournalExtractor2::NameBeforeYearAndPages(const QVector<QString> &lines)
{
    static const QRegularExpression head(
        u"^((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)"
        u"|\\s(?i:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y)(?=\\s(?:the\\s)?\\p{Lu}))"
        u"{1,11}),\\s(?:19|20)\\d\\d,\\s(?:pp\\.\\s?)?[A-Za-z]?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]"
        u"\\s?"
        u"[A-Za-z]?\\d{1,6}$"_s);
    static const QRegularExpression notName(
        u"^(received|accepted|published|submitted|revised|available|copyright|citation|cite"
        u"|draft|version|preprint|downloaded|printed|online)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr qsizetype headLines = 3;
    for (qsizetype i = 0; i < lines.size() && i < headLines; ++i) {
        const QRegularExpressionMatch match = head.match(lines.at(i).simplified());
        if (match.hasMatch() && !notName.match(match.captured(1)).hasMatch())
            return inTitleCase(match.captured(1));
    }
    return {};
}

QString PublicationJournalExtractor2::NameWithAcronymOverIssueLine(const QVector<QString> &lines)
{
    // The acronym may be letter-spaced ("( W L G )").
    static const QRegularExpression named(
        u"^((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*|&)"
        u"|\\s(?i:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y)(?=\\s(?:the\\s)?\\p{Lu}))"
        u"{1,11})\\s?\\(\\s?((?:\\p{Lu}\\s?){2,8})\\)$"_s);
    static const QRegularExpression issueLine(
        u"^(?:issue|no\\.|number|volume|vol\\.)\\s?\\d{1,4}\\b.{0,20}\\b(?:19|20)\\d\\d\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr qsizetype firstLines = 15;
    constexpr qsizetype mostBetween = 2;
    for (qsizetype i = 0; i + 1 < lines.size() && i < firstLines; ++i) {
        const QRegularExpressionMatch match = named.match(lines.at(i).simplified());
        if (!match.hasMatch())
            continue;
        QString acronym = match.captured(2);
        acronym.remove(u' ');
        QString initials;
        for (const QString &word : match.captured(1).split(u' ')) {
            if (word.front().isUpper())
                initials.append(word.front());
        }
        if (initials != acronym)
            continue;
        for (qsizetype j = i + 1; j < lines.size() && j <= i + 1 + mostBetween; ++j) {
            if (issueLine.match(lines.at(j).simplified()).hasMatch())
                return match.captured(1);
        }
    }
    return {};
}

QString PublicationJournalExtractor2::ProceedingsName(const QVector<QString> &lines)
{
    // Capitalised words, numbers ("2023", "12th", the short name's "'23") and the small words of
    // a name ("Machine Learning at the Edge", "Learning from Limited Labels"); it ends at a
    // separator or a comma.
    static const QString words
        = u"(?:\\s+(?:\\p{Lu}|\\d|\\(|['\\x{2019}](?=\\d))[\\p{L}\\d&'\\x{2019}\\-/.()]*"
                                 u"|\\s+(?:of|on|and|for|the|in|at(?=\\s+the\\s)|from(?=\\s+\\p{Lu}))\\b){0,20}"_s;
    static const QRegularExpression proceedings(
        u"\\b(Proceedings\\s+of(?:\\s+the)?"_s + words + u")"_s);
    // After the year, a society's acronym in small capitals may come in lower case ("2021 ieee").
    static const QRegularExpression meeting(
        u"^((?:(?:19|20)\\d\\d\\s+\\p{Ll}{2,5}\\s+)?(?:(?:\\p{Lu}|\\d)[\\p{L}\\d&'\\x{2019}\\-/"
        u".]*\\s+"
        u"|(?:of|on|and|for|the|in|de|et|und|für)\\s+){0,12}?"
        u"(?:Conference|Symposium|Workshop|Congress|Colloquium|Meeting|Assembly)\\b"_s
        + words + u")"_s);
    // A title or heading may name a meeting too, and a stamp cut short keeps only the end of
    // the name: a head opens with the meeting's year or number.
    static const QRegularExpression dated(
        u"^(?:The\\s+)?(?:(?:19|20)\\d\\d|\\d{1,3}(?:st|nd|rd|th))\\s"_s);
    static const QRegularExpression smallWordEnd(u"\\s+(?:of|on|and|for|the|in)$"_s);
    // A head may name the meeting before its dates ("International Symposium on ..., September
    // 5-8, 2006"): the dates tell it from a title's words.
    static const QRegularExpression datesAfter(
        u"^,\\s+(?:January|February|March|April|May|June|July|August|September|October|November"
        u"|December)\\s+\\d{1,2}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,2})?,\\s+(?:19|20)\\d\\d\\b"_s);
    // The meeting's short name with its year ("GT2024", "IDETC/CIE2023") and its dates ("August
    // 17-27, 2024") follow the name, on lines of their own in a head: the name ends before them.
    static const QRegularExpression meetingTail(
        u"\\s+(?:\\p{Lu}[\\p{Lu}/&\\-]*\\p{Lu}(?:19|20)\\d\\d\\b"
        u"|(?:January|February|March|April|May|June|July|August|September|October|November"
        u"|December)\\s+\\d{1,2}\\b).*$"_s);
    // The year alone in parentheses after the name dates the meeting; it is none of the name.
    static const QRegularExpression yearAfter(u"\\s+\\((?:19|20)\\d\\d\\)$"_s);
    const auto cleaned = [](QString name) {
        name.remove(meetingTail);
        name.remove(yearAfter);
        name = name.trimmed();
        while (!name.isEmpty() && QStringView(u".,;:").contains(name.back()))
            name.chop(1);
        name.remove(smallWordEnd);
        return name.count(u' ') >= 3 ? name : QString();
    };
    // The meeting's place and year on a line of their own below the name, the paper's pages
    // after them ("Alushta, 1988  P. 853-854"): the name ends before the place. After a small
    // word the name goes on ("Conference on" then "Robotics, 2019").
    static const QRegularExpression placeAndYear(
        u"^\\p{Lu}\\p{Ll}+(?:[\\s\\-]\\p{Lu}\\p{Ll}+)?,\\s(?:19|20)\\d\\d"
        u"(?:\\s+(?:P|pp?)\\.\\s?\\d{1,5}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,5})?)?$"_s);
    static const QRegularExpression nameGoesOn(u"(?:\\s(?:of|on|and|for|the|in)|[-,])$"_s);
    static const QRegularExpression opensCaption(u"^(?:Table|Figure|Fig\\.)\\s?\\d{1,2}[.:]\\s"_s);
    QStringList texts;
    texts.reserve(lines.size());
    QString joined;
    for (const QString &line : lines) {
        // A symbol that the text puts on a line of its own ("\u00A9") parts no words.
        if (std::none_of(line.cbegin(), line.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        // An ordinal set with a raised ending ("37" "th") is one word.
        static const QRegularExpression ordinal(u"\\b(\\d{1,3}) (st|nd|rd|th)\\b"_s);
        texts.append(line.simplified().replace(ordinal, u"\\1\\2"_s));
        // "Conference on In-" "formation Security": a word broken at the line's end is whole.
        if (joined.size() > 1 && joined.back() == u'-' && joined.at(joined.size() - 2).isLetter()
            && !texts.last().isEmpty() && texts.last().front().isLower())
            joined.chop(1);
        else if (!joined.isEmpty() && placeAndYear.match(texts.last()).hasMatch()
            && !nameGoesOn.match(joined).hasMatch())
            joined += u" | "_s;
        // A float's caption that the reading puts right below the head ("Table 1. Parameters
        // of ...") is none of the name's.
        else if (!joined.isEmpty() && opensCaption.match(texts.last()).hasMatch())
            joined += u" | "_s;
        else if (!joined.isEmpty())
            joined += u' ';
        joined += texts.last();
    }
    // A meeting's name with commas of its own ("... on Power Electronics, Electrical Drives,
    // Automation and Motion (SPEEDAM 2016)") runs on to its short name and year in parentheses.
    static const QString nameWord
        = u"(?:\\p{Lu}[\\p{L}\\d&'\\x{2019}\\-/.]*|\\d{1,4}(?:st|nd|rd|th)?|of|on|and|for|the|in)"_s;
    static const QRegularExpression withCommas(u"\\b(Proceedings\\s+of(?:\\s+the)?\\s+"_s + nameWord
        + u"(?:,?\\s+"_s + nameWord
        + u"){1,25}\\s\\(\\p{Lu}[\\p{Lu}\\d&\\-/]*\\s?['\\x{2019}]?(?:19|20)?\\d\\d\\))"_s);
    // Both patterns need the word: a head without it need not run them.
    const bool namesProceedings = joined.contains(u"Proceedings"_s);
    const QString named
        = namesProceedings ? cleaned(proceedings.match(joined).captured(1)) : QString();
    const QString whole = namesProceedings ? withCommas.match(joined).captured(1) : QString();
    if (!named.isEmpty() && whole.contains(u',') && whole.startsWith(named))
        return whole;
    if (!named.isEmpty())
        return named;
    // A name that a sentence goes on after ("The 14th ... Conference takes place on ...") is
    // the sentence's subject: its "The" is the sentence's article, not the name's.
    static const QRegularExpression sentenceGoesOn(u"^\\s+\\p{Ll}{2,}"_s);
    static const QRegularExpression article(u"^The\\s+"_s);
    // A class's note names its meeting before its dates are known ("The ... Conference takes
    // place on [TBC]"): where it takes place tells the name from a title's words.
    static const QRegularExpression heldAfter(
        u"^\\s+(?:takes\\s+place|will\\s+take\\s+place|is\\s+held|will\\s+be\\s+held)\\b"_s);
    // A book of abstracts' head gives the meeting, its place and its year and nothing more
    // ("International Symposium on ..., Krak\u00F3w, Poland, 2019").
    static const QRegularExpression placeAndYearAfter(
        u"^,\\s+(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*(?:\\s+(?:of\\s+)?\\p{Lu}[\\p{L}'\\x{2019}\\-]*){0,3},\\s+){1,3}"
        u"(?:19|20)\\d\\d$"_s);
    // A line gives a name only where the meeting's pattern matches, which needs one of the words.
    static const QStringList meetingWords { u"Conference"_s, u"Symposium"_s, u"Workshop"_s,
        u"Congress"_s, u"Colloquium"_s, u"Meeting"_s, u"Assembly"_s };
    // A preprint's note names the meeting that took it, then its year ("Accepted at the Workshop
    // on ..., 2021", "Published at the ... Conference on ... 2021"): the cue and the year tell
    // the name from a title's words, and the year is none of the name. A meeting it was only
    // presented at ("Presented at the ...") holds no paper of it.
    static const QRegularExpression cue(
        u"^(?:Accepted|Published|Appeared|To\\s+appear)\\s+(?:at|in)\\s+(?:the\\s+)?"_s);
    static const QRegularExpression yearWord(u"\\s(?:19|20)\\d\\d\\b"_s);
    static const QRegularExpression yearNext(u"^(?:,\\s?|\\s)(?:19|20)\\d\\d\\b"_s);
    // So does a head's line that gives the meeting with its short name and year alone
    // ("Workshop on ... (WRML 2021)").
    static const QRegularExpression shortNameEnd(
        u"\\s\\(\\p{Lu}[\\p{Lu}\\d&\\-/]*\\s?['\\x{2019}]?(?:19|20)?\\d\\d\\)$"_s);
    static const QRegularExpression abstractsAfter(
        u"^\\s*[-\\x{2013}\\x{2014}:|]\\s*(?:Book\\s+of\\s+)?Abstracts\\b"_s);
    for (const QString &text : std::as_const(texts)) {
        if (std::none_of(meetingWords.cbegin(), meetingWords.cend(),
                [&text](const QString &word) { return text.contains(word); }))
            continue;
        const QRegularExpressionMatch cued = cue.match(text);
        if (cued.hasMatch()) {
            const QString rest = text.mid(cued.capturedEnd());
            const QRegularExpressionMatch named = meeting.match(rest);
            // The name's words may take in the year and a sentence after it.
            QString name = named.captured(1);
            const qsizetype year = name.indexOf(yearWord);
            const bool yearInName = year > 0;
            if (yearInName)
                name.truncate(year);
            if (named.hasMatch()
                && (yearInName || yearNext.match(rest.mid(named.capturedEnd(1))).hasMatch())) {
                name = cleaned(name);
                if (!name.isEmpty())
                    return name;
            }
        }
        const QRegularExpressionMatch match = meeting.match(text);
        if (match.hasMatch() && shortNameEnd.match(match.captured(1)).hasMatch()
            && QStringView(text).mid(match.capturedEnd(1)).trimmed().isEmpty()) {
            const QString name = cleaned(match.captured(1));
            if (!name.isEmpty())
                return name;
        }
        const QStringView rest
            = match.hasMatch() ? QStringView(text).mid(match.capturedEnd(1)) : QStringView();
        // A book of abstracts' head ("22nd Annual Meeting of ... \u2013 Abstracts") names the
        // meeting the abstracts were given at, as "Abstracts of the ..." does: no proceedings.
        if (match.hasMatch() && abstractsAfter.match(rest).hasMatch())
            continue;
        if (!dated.match(text).hasMatch()
            && !(match.hasMatch()
                && (datesAfter.match(rest).hasMatch() || heldAfter.match(rest).hasMatch()
                    || placeAndYearAfter.match(rest).hasMatch())))
            continue;
        QString name = cleaned(match.captured(1));
        if (!name.isEmpty() && sentenceGoesOn.match(text.mid(match.capturedEnd(1))).hasMatch())
            name.remove(article);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QString PublicationJournalExtractor2::OwnCitationProceedings(
    const QVector<QString> &lines, QString *year)
{
    // The names, the year in parentheses and a colon, then the title and the rest.
    static const QRegularExpression cited(
        u"(?:^|\\s)\\p{Lu}[^()]{0,150}?\\(((?:19|20)\\d\\d)\\):\\s?([^()]{1,300})"_s);
    // A name of capitalised words and the small words between them, after the title's full
    // stop (which the text may glue to it), ending in the same year and a full stop or comma.
    static const QRegularExpression named(
        u"(?:^|[.?!]\\s?)(\\p{Lu}[\\p{L}\\-]*(?:\\s(?:\\p{Lu}[\\p{L}\\-]*|\\p{Ll}{2,4})){1,12})"
        u"\\s((?:19|20)\\d\\d)(?:[.,]|$)"_s);
    static const QRegularExpression bookWord(u"^Tagungsband\\s(?:(?:der|des|zur|zum)\\s)?"_s);
    QString text;
    for (const QString &line : lines) {
        if (!text.isEmpty())
            text += u' ';
        text += line.simplified();
    }
    for (auto it = cited.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch citation = it.next();
        const QString rest = citation.captured(2);
        for (auto names = named.globalMatch(rest); names.hasNext();) {
            const QRegularExpressionMatch match = names.next();
            if (match.captured(2) != citation.captured(1) || match.capturedStart() == 0)
                continue;
            QString name = match.captured(1);
            name.remove(bookWord);
            if (!name.contains(u' '))
                continue;
            if (year)
                *year = match.captured(2);
            return name + u' ' + match.captured(2);
        }
    }
    return {};
}

QString PublicationJournalExtractor2::EditedVolumeName(const QVector<QString> &lines, QString *year)
{
    static const QRegularExpression opens(u"^(?:(?:Published|Reprinted)\\s+in|In:?)\\s"_s);
    // The editors and their word, then the book and its pages.
    static const QRegularExpression editorsFirst(
        u"^(?:(?:Published|Reprinted)\\s+in|In:?)\\s+[^()]{1,200}?"
        u"\\s\\((?:eds?\\.|Hrsg\\.)\\),?\\s+(\\p{Lu}.{2,200}?),"
        u"\\s+(?:pp\\.|pages)\\s?\\d{1,5}\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,5}\\b"_s);
    // The book, its editors, maybe the place, publisher and year in parentheses, the pages.
    static const QRegularExpression bookFirst(
        u"^(?:(?:Published|Reprinted)\\s+in|In:?)\\s+(\\p{Lu}.{2,200}?),"
        u"\\s+(?:edited|ed\\.)\\s+by\\s+[^()]{1,200}?(?:\\s\\(([^()]{1,150})\\))?,?"
        u"\\s+(?:pp\\.\\s?)?\\d{1,5}\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,5}\\b"_s);
    // Three editors with the place and the publisher fill two lines between the book's and
    // the pages'.
    constexpr qsizetype noteLines = 4;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!opens.match(lines.at(i).trimmed()).hasMatch())
            continue;
        QString text;
        for (qsizetype k = i; k < qMin(i + noteLines, lines.size()); ++k) {
            const QString line = lines.at(k).simplified();
            // A word that the line's end broke is whole again.
            if (text.size() > 1 && text.back() == u'-' && text.at(text.size() - 2).isLetter()
                && !line.isEmpty() && line.front().isLower())
                text.chop(1);
            else if (!text.isEmpty())
                text += u' ';
            text += line;
        }
        // The publisher's year: after the pages ("... Leiden: Brill, 2019."), or in the
        // parentheses before them ("(Leiden: Brill, 2019), 123-145").
        static const QRegularExpression published(u",\\s((?:1[89]|20)\\d\\d)\\b"_s);
        for (const QRegularExpression *form : { &editorsFirst, &bookFirst }) {
            const QRegularExpressionMatch match = form->match(text);
            if (!match.hasMatch())
                continue;
            if (year) {
                const QString where = form == &bookFirst ? match.captured(2) + u')'
                                                         : text.mid(match.capturedEnd());
                *year = published.match(where).captured(1);
            }
            return match.captured(1);
        }
    }
    return {};
}

QString PublicationJournalExtractor2::CiteThisArticleName(const QVector<QString> &lines)
{
    static const QRegularExpression note(
        u"^\\W{0,2}please\\s+cite\\s+this\\s+article(?:\\s+in\\s+press)?\\s+as\\s?:?\\s"_s,
        QRegularExpression::CaseInsensitiveOption);
    // After the title's comma, the name; then the volume word, or volume and year, or year and
    // volume.
    static const QRegularExpression journal(
        u",\\s((?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)(?:\\s(?:\\p{Lu}[\\p{L}'\\x{2019}\\-]*\\.?|&)"
        u"|\\s(?:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y)"
        u"(?=\\s(?:the\\s)?\\p{Lu})){0,11})"
        u"[,.]?\\s(?:(?i:vol\\.?|volume)\\s?\\d{1,4}\\b|\\d{1,4}\\s?\\((?:1[89]|20)\\d\\d\\)"
        u"|\\(?(?:1[89]|20)\\d\\d\\)?[;,]?\\s?\\d{1,4}\\s?[(:,;]|\\d{1,4}:\\s?[A-Za-z]?\\d)"_s);
    static const QRegularExpression notName(
        u"^(?:vol|volume|pages?|article|issue|no|number|doi|in\\s+press)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch cue = note.match(lines.at(i));
        if (!cue.hasMatch())
            continue;
        QString text = lines.at(i).simplified();
        if (i + 1 < lines.size())
            text += u' ' + lines.at(i + 1).simplified();
        for (auto it = journal.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!notName.match(name).hasMatch())
                return name;
        }
    }
    return {};
}

QString PublicationJournalExtractor2::CopyrightFootName(const QVector<QString> &lines)
{
    static const QRegularExpression foot(
        u"^this\\s+journal\\s+is\\s?(?:\\x{00a9}|\\(c\\))\\s?"
        u"((?-i:\\p{Lu})[\\p{L}'\\x{2019}\\-]*\\.?(?:\\s(?:(?-i:\\p{Lu})[\\p{L}'\\x{2019}\\-]*\\.?|&)"
        u"|\\s(?:of|in|and|for|the|on|de|du|des|la|le|für|und|der|di|y)"
        u"(?=\\s(?:the\\s)?(?-i:\\p{Lu}))){0,11})"
        u",?\\s(?:1[89]|20)\\d\\d\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression publisher(
        u"^the\\s|\\b(?:society|societies|publishing|press|publishers?)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : lines) {
        const QString name = foot.match(line.simplified()).captured(1);
        if (!name.isEmpty() && !publisher.match(name).hasMatch())
            return name;
    }
    return {};
}

QString PublicationJournalExtractor2::CitationStampAcronym(const QString &line)
{
    static const QRegularExpression stamp(
        u"(?:^|\\s)(\\p{Lu}{3,8})\\d{1,3}\\((?:19|20)\\d\\d\\)\\d{1,6}(?:$|\\s)"_s);
    return stamp.match(line).captured(1);
}
