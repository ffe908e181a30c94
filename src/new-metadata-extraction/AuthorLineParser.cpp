#include "AuthorLineParser.h"

#include "FeatureEnum.h"
#include "WordListReader.h"

#include <quillery/AsciiCaseBlind.h>
#include <shared/Locations.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isApostrophe(const QString &text)
{
    return text == "'"_L1 || text == u"\u2019"_s;
}

// Besides commas and "and": the signs that publishers' pages set between names ("Jane Doe |
// John Smith", "J. Doe \u00B7 J. Smith", "Jane Doe \u2014 John Smith").
bool isSeparator(const QString &text)
{
    return text.contains(u',') || text.contains(u';') || text.contains(u'&')
        || text.compare("and"_L1, Qt::CaseInsensitive) == 0 || text == "|"_L1 || text == u"\u00B7"_s
        || text == u"\u2022"_s || text == u"\u2014"_s;
}

// A plain word of a name or an organisation's name: it opens with a letter, is no separator and
// no e-mail address.
bool isPlainWord(const Token &token)
{
    return token.text.front().isLetter() && !isSeparator(token.text) && !token.text.contains(u'@');
}

// Where the run of plain words from token from on ends. The lines of a text share its tokens,
// and a column of names read one after another is one run, which each name's line would walk to
// its end again: the run last walked is kept, with the tokens, which its copy keeps from being
// freed or changed, and a walk from within it ends where it ended.
int plainRunEnd(const QVector<Token> &tokens, int from)
{
    struct Run
    {
        QVector<Token> tokens;
        int from = -1;
        int end = -1;
    };
    thread_local Run last;
    if (last.tokens.constData() == tokens.constData() && last.tokens.size() == tokens.size()
        && from >= last.from && from <= last.end)
        return last.end;
    int end = from;
    while (end < tokens.size() && isPlainWord(tokens.at(end)))
        ++end;
    last = { tokens, from, end };
    return end;
}

// "Texas A&M University", "AT&T Labs": an ampersand with no blank on either side is a word's.
// A footnote's mark between a word and a capitalised one ends a name where names stand side by
// side with no comma ("Radka Park \u2217 Jos\u00E9 Manuel S\u00E1nchez-Vidal \u2020"), also the
// last of the marks after a name ("T. J. Lind \u00A7 \u2217 Nazarbayev University": a margin's
// note of the affiliation that the reading runs on into the names' line).
bool isSeparatorAt(const TokenLine &line, int index)
{
    const bool inWord = line.at(index).text == "&"_L1 && index + 1 < line.count()
        && (line.at(index).layout & Token::Attached)
        && (line.at(index + 1).layout & Token::Attached);
    static const QSet<QString> marks { u"*"_s, u"\u2217"_s, u"\u2020"_s, u"\u2021"_s, u"\u00A7"_s,
        u"\u00B6"_s, u"\u2016"_s };
    int named = index - 1;
    while (named > 0 && marks.contains(line.at(named).text))
        --named;
    const bool markBetween = index > 0 && index + 1 < line.count()
        && marks.contains(line.at(index).text) && line.at(named).text.back().isLetter()
        && line.at(index + 1).text.front().isUpper();
    const QString &word = line.at(index).text;
    // Spanish and Portuguese pages join the last name with "y" or "e" ("Ana Ruiz y Luis Vera"),
    // French ones with "et", German ones with "und", Swedish ones with "och", Norwegian and
    // Danish ones with "og", Dutch ones with "en", Finnish ones with "ja", Hungarian ones with
    // "és", Polish ones with "i" and Czech and Slovak ones with "a".
    const bool conjunction = AuthorLineParser::joinsLastNameAt(line, index, isSeparator);
    return !inWord && (isSeparator(word) || markBetween || conjunction);
}

// The words of a society's membership grades ("Senior Member, IEEE", "Life Fellow", "ASAE
// Member Engineer", "ASABE Associate Member").
const QSet<QString> &membershipWords()
{
    static const QSet<QString> words { u"Member"_s, u"Senior"_s, u"Fellow"_s, u"Life"_s,
        u"Student"_s, u"Associate"_s, u"Graduate"_s, u"IEEE"_s, u"MEMBER"_s, u"SENIOR"_s,
        u"FELLOW"_s, u"LIFE"_s, u"STUDENT"_s, u"ASAE"_s, u"ASABE"_s, u"ASCE"_s, u"ASME"_s,
        u"AIAA"_s, u"Assoc"_s };
    return words;
}

// The words of a person's position, as a footnote gives it between the name and the
// institution ("Extension Engineer", "Graduate Research Assistant", "Associate Professor and
// Head"), case folded.
const QSet<QString> &positionWords()
{
    static const QSet<QString> words { u"professor"_s, u"engineer"_s, u"assistant"_s,
        u"associate"_s, u"research"_s, u"researcher"_s, u"scientist"_s, u"lecturer"_s, u"head"_s,
        u"director"_s, u"specialist"_s, u"technician"_s, u"postdoctoral"_s, u"extension"_s,
        u"visiting"_s, u"adjunct"_s, u"emeritus"_s, u"principal"_s, u"chief"_s, u"manager"_s,
        u"coordinator"_s, u"officer"_s, u"analyst"_s, u"candidate"_s, u"doctoral"_s,
        u"investigator"_s, u"instructor"_s, u"scholar"_s, u"student"_s, u"graduate"_s, u"senior"_s,
        u"agricultural"_s, u"and"_s, u"leader"_s, u"agronomist"_s, u"hydrologist"_s,
        u"physiologist"_s, u"ecologist"_s, u"economist"_s, u"geneticist"_s, u"pathologist"_s,
        u"entomologist"_s, u"chemist"_s, u"physicist"_s, u"statistician"_s, u"lead"_s, u"project"_s,
        u"technical"_s, u"data"_s, u"editor"_s };
    return words;
}

// An editor's role, as an editorial signed by its editors gives it after a name ("Jane Doe,
// Editor-in-Chief", "John Roe (Guest Editor)"): words of roles only, one of them an editor's,
// maybe broken at a line's end ("Edi-tor"). Where the role breaks off at the line's end, its
// first words alone ("(Guest" over "Editor)") are one too.
bool namesEditorialRole(const QVector<Token> &tokens, int first, int last, bool brokenOff = false)
{
    static const QSet<QString> roles { u"co"_s, u"in"_s, u"chief"_s, u"guest"_s, u"managing"_s,
        u"associate"_s, u"deputy"_s, u"senior"_s, u"section"_s, u"executive"_s, u"handling"_s,
        u"consulting"_s, u"contributing"_s, u"founding"_s, u"academic"_s, u"assistant"_s };
    bool editor = false;
    bool word = false;
    for (int t = first; t <= last; ++t) {
        const QString &text = tokens.at(t).text;
        if (!text.front().isLetter()) {
            if (text != "-"_L1)
                return false;
            continue;
        }
        const QString folded = text.toCaseFolded();
        const QString joined = QString(folded).remove(u'-');
        if (joined == "editor"_L1 || joined == "editors"_L1) {
            word = editor = true;
            continue;
        }
        for (const QString &part : folded.split(u'-', Qt::SkipEmptyParts)) {
            word = true;
            if (part == "editor"_L1 || part == "editors"_L1)
                editor = true;
            else if (!roles.contains(part)
                && !(brokenOff && t == last && folded.endsWith(u'-') && part.size() > 2
                    && u"editor"_s.startsWith(part)))
                return false;
        }
    }
    return word && (editor || brokenOff);
}

// Drops the editors' roles from the parts of an editorial's signature: a part that is a role
// alone, and a role that opens a part, the line above having ended with it ("Jane Doe,
// Editor-in-Chief" over "John Roe, Guest Editor" read as one line).
void dropEditorialRoles(QVector<TokenLine> &candidates)
{
    QVector<TokenLine> kept;
    for (TokenLine candidate : std::as_const(candidates)) {
        if (namesEditorialRole(candidate.tokens, candidate.first, candidate.last))
            continue;
        for (int end = std::min(candidate.last - 1, candidate.first + 2); end >= candidate.first; --end) {
            if (namesEditorialRole(candidate.tokens, candidate.first, end)) {
                candidate.first = end + 1;
                break;
            }
        }
        kept.append(candidate);
    }
    candidates = kept;
}

// The parts of a line between the editors' roles in brackets that follow their names ("Jane
// Doe (Managing Editor) and John Roe (Editor-in-Chief)"), without the separators that join
// them; none where the line gives no such role.
QVector<TokenLine> partsBetweenEditorialRoles(const TokenLine &line)
{
    QVector<TokenLine> parts;
    int from = line.first;
    for (int open = line.first + 1; open < line.last; ++open) {
        if (line.tokens.at(open).text != "("_L1)
            continue;
        int close = open + 1;
        while (close <= line.last && line.tokens.at(close).text != ")"_L1)
            ++close;
        if (close > line.last ? !namesEditorialRole(line.tokens, open + 1, line.last, true)
                              : !namesEditorialRole(line.tokens, open + 1, close - 1))
            continue;
        parts.append(TokenLine(line.tokens, from, open - 1));
        from = close + 1;
        open = close;
    }
    if (parts.isEmpty())
        return parts;
    parts.append(TokenLine(line.tokens, from, line.last));
    QVector<TokenLine> trimmed;
    for (TokenLine part : std::as_const(parts)) {
        while (part.first <= part.last
            && (isSeparator(part.tokens.at(part.first).text)
                || part.tokens.at(part.first).text == "and"_L1))
            ++part.first;
        while (part.last >= part.first && isSeparator(part.tokens.at(part.last).text))
            --part.last;
        if (part.first <= part.last)
            trimmed.append(part);
    }
    return trimmed;
}

// "Field" before a position ("Field Engineer"), which a family name is too and so no
// position's word alone.
bool isRoleField(const QString &text)
{
    return text == "Field"_L1 || text == "FIELD"_L1;
}

// A position named by its field ("Soil Scientist", "Plant Pathologist", "Research Hydrologist"):
// a position's word last, the words before it positions' words or the dictionary's, none a
// name's.
bool namesPositionInField(const TokenLine &candidate, const TokenFeatureMap &features)
{
    // Or the position before its field ("Lecturer in Law", "Reader in Intellectual History",
    // "Senior Lecturer in Legal Theory", "Associate Professor of Law"): no name holds "in" or
    // "of" after words that are all positions' words.
    int field = candidate.first;
    while (field < candidate.last) {
        const QString word = candidate.tokens.at(field).text.toCaseFolded();
        if (word == "and"_L1 || (!positionWords().contains(word) && word != "reader"_L1))
            break;
        ++field;
    }
    if (field > candidate.first && field < candidate.last
        && (candidate.tokens.at(field).text == "in"_L1
            || candidate.tokens.at(field).text == "of"_L1))
        return true;
    int last = candidate.last;
    while (last >= candidate.first && !candidate.tokens.at(last).text.front().isLetter())
        --last;
    if (last <= candidate.first
        || !positionWords().contains(candidate.tokens.at(last).text.toCaseFolded()))
        return false;
    for (int t = candidate.first; t < last; ++t) {
        const QString &text = candidate.tokens.at(t).text;
        if (text.front().isLetter() && !positionWords().contains(text.toCaseFolded())
            && !isRoleField(text) && !features.hasFeature(t, FeatureEnum::WordList_Dictionary))
            return false;
    }
    return true;
}

// A word broken at the line's end ("Extension En-", "Khalid Al Mu-"): the rest of the name
// stands on the next line. An identifier broken at its hyphen ("Jane Doe [0000-") breaks no
// word: the name before it is whole.
bool brokenAtEnd(const TokenLine &candidate)
{
    if (candidate.count() == 0)
        return false;
    const QString &text = candidate.tokens.at(candidate.last).text;
    if (!text.endsWith(u'-'))
        return false;
    // The character before the hyphen, in the hyphen's token or the one before it.
    QChar broken;
    if (text.size() > 1)
        broken = text.at(text.size() - 2);
    else if (candidate.last > candidate.first)
        broken = candidate.tokens.at(candidate.last - 1).text.back();
    return !broken.isDigit();
}

// A section's heading that opens a line ("Acknowledgements We thank ...", "Address Hong Kong
// Polytechnic University, ...", "References Cited Thorvaldsen, K."): the words after it belong
// to that section, and none of them is a name. Capitalised or in capitals; "Key", "Index" and
// "Literature" are headings' words only before the second word of the heading.
bool opensWithSectionHeading(const TokenLine &line)
{
    static const QSet<QString> headings { u"references"_s, u"bibliography"_s, u"acknowledgements"_s,
        u"acknowledgments"_s, u"acknowledgement"_s, u"acknowledgment"_s, u"address"_s,
        u"addresses"_s, u"correspondence"_s, u"keywords"_s, u"abstract"_s, u"introduction"_s };
    static const QSet<std::pair<QString, QString>> twoWordHeadings {
        { u"literature"_s, u"cited"_s }, { u"key"_s, u"words"_s }, { u"index"_s, u"terms"_s },
        { u"author"_s, u"note"_s }, { u"author"_s, u"notes"_s }
    };
    if (line.count() == 0 || !line.at(0).text.front().isUpper())
        return false;
    const QString first = line.at(0).text.toCaseFolded();
    return headings.contains(first)
        || (line.count() > 1
            && twoWordHeadings.contains({ first, line.at(1).text.toCaseFolded() }));
}

// A dedication ("Dedicated to Professor Jane Doe on her 60th birthday", "To the memory of John
// Smith", "In honour of ..."): the person it names wrote nothing of the paper.
bool opensDedication(const TokenLine &line)
{
    if (line.count() < 3)
        return false;
    const QString first = line.at(0).text.toCaseFolded();
    const QString second = line.at(1).text.toCaseFolded();
    const QString third = line.at(2).text.toCaseFolded();
    // "To Jane Doe": the word as a dedication prints it, before a capitalised name.
    const bool toPerson = line.at(0).text == "To"_L1 && line.at(1).text.front().isUpper();
    return (first == "dedicated"_L1 && (second == "to"_L1 || second == "in"_L1))
        || (first == "to"_L1 && second == "the"_L1 && third == "memory"_L1) || toPerson
        || (first == "in"_L1
            && (second == "memory"_L1 || second == "memoriam"_L1 || second == "honour"_L1
                || second == "honor"_L1));
}

// A report's sign-off ("Reviewed by: Jane Doe, Senior Scientist", "APPROVED BY: ..."): the
// person it names checked the report and wrote none of it.
bool opensSignOff(const TokenLine &line)
{
    static const QSet<QString> verbs { u"reviewed"_s, u"approved"_s, u"checked"_s, u"verified"_s,
        u"authorised"_s, u"authorized"_s, u"endorsed"_s };
    return line.count() > 1 && verbs.contains(line.at(0).text.toCaseFolded())
        && line.at(1).text.toCaseFolded().startsWith("by"_L1);
}

// The last token of a list of names before the group that closes it: "for the", "on behalf
// of the" or "and the", then the group's name of up to four words and its word
// ("Investigators", "Group", "Trialists", "Collaboration", a trial's "Writing Committee"), or
// nothing or only the group's name where it goes on at the next line. The line's last token
// where no group closes it.
int closingGroupCut(const TokenLine &line)
{
    constexpr int mostGroupWords = 4;
    static const QRegularExpression groupWord(
        u"^(?:Investigators|Group|Trialists|Collaborations?|Consortium|Committee)\\W*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (line.count() < 3)
        return line.last;
    // Folding keeps a text's length: a token of another length than the word is not folded.
    const auto is = [&line](int i, QLatin1StringView word) {
        const QString &text = line.at(i).text;
        return text.size() == word.size() && text.toCaseFolded() == word;
    };
    for (int i = 1; i + 1 < line.count(); ++i) {
        int the = -1;
        if ((is(i, "for"_L1) || is(i, "and"_L1)) && is(i + 1, "the"_L1))
            the = i + 1;
        else if (i + 3 < line.count() && is(i, "on"_L1) && is(i + 1, "behalf"_L1)
            && is(i + 2, "of"_L1) && is(i + 3, "the"_L1))
            the = i + 3;
        // "on behalf of" may end the line, the group's "the" opening the next.
        else if (i + 3 == line.count() && is(i, "on"_L1) && is(i + 1, "behalf"_L1)
            && is(i + 2, "of"_L1))
            the = i + 2;
        if (the < 0)
            continue;
        // A mark may follow the group's word ("Study Group*").
        int lastWord = line.count() - 1;
        while (lastWord > the && !line.at(lastWord).text.front().isLetter())
            --lastWord;
        const int words = lastWord - the;
        // After a comma or a semicolon, "for the" or "on behalf of the" and the group's name in
        // capitalised words may run to the line's end, its word on the next line ("..., for the
        // Baltic Atrial Fibrillation" over "Investigators").
        const auto capitalisedToEnd = [&]() {
            const QString &before = line.at(i - 1).text;
            if (is(i, "and"_L1) || words > mostGroupWords
                || (before != ","_L1 && before != ";"_L1))
                return false;
            for (int k = the + 1; k <= lastWord; ++k) {
                if (!line.at(k).text.front().isUpper())
                    return false;
            }
            return true;
        };
        const bool closes = words == 0
            || (words <= mostGroupWords + 1 && groupWord.match(line.at(lastWord).text).hasMatch()
                && line.at(the + 1).text.front().isUpper())
            || capitalisedToEnd();
        // "and the" alone at the line's end goes on to the group only after the list's comma
        // ("..., Sarah Xu 3 , and the" over "NORTHSTAR Study Group*").
        const QString &before = line.at(i - 1).text;
        if (closes && (words > 0 || !is(i, "and"_L1) || before == ","_L1 || before == ";"_L1))
            return line.first + i - 1;
    }
    return line.last;
}

// The footnote of an author's further affiliation ("Also with IIT Bombay.", "Also at the
// Institute of ..."): a place, no one.
bool opensFurtherAffiliation(const TokenLine &line)
{
    return line.count() > 2 && line.at(0).text.compare("also"_L1, Qt::CaseInsensitive) == 0
        && (line.at(1).text == "with"_L1 || line.at(1).text == "at"_L1);
}

// A degree or a society's grade printed with dots and no blanks ("Ph.D.", "P.E.", "M.ASCE",
// "S.M.ASCE"), maybe followed by an affiliation mark: no name. Only letters of one or two and
// the acronyms of societies that print such grades, the last maybe cut short, stand between
// the dots, so "J.Smith" stays.
bool isDottedAbbreviation(const TokenLine &candidate)
{
    static const QSet<QString> societies { u"ASCE"_s, u"ASME"_s, u"ASABE"_s, u"ASAE"_s,
        u"AIAA"_s, u"IEEE"_s, u"AIChE"_s };
    // A grade at the page's edge loses its last letters to the margin ("S.M.ASC").
    const auto opensSociety = [](const QString &text) {
        return std::any_of(societies.cbegin(), societies.cend(),
            [&text](const QString &society) { return society.startsWith(text); });
    };
    int lastLetter = candidate.last;
    while (lastLetter >= candidate.first && !candidate.tokens.at(lastLetter).text.front().isLetter()
        && candidate.tokens.at(lastLetter).text != "."_L1)
        --lastLetter;
    bool dot = false;
    for (int t = candidate.first; t <= lastLetter; ++t) {
        const Token &token = candidate.tokens.at(t);
        if (t > candidate.first && !(token.layout & Token::Attached))
            return false;
        if (token.text == "."_L1) {
            dot = true;
            continue;
        }
        if (!std::all_of(
                token.text.cbegin(), token.text.cend(), [](QChar c) { return c.isLetter(); })
            || (token.text.size() > 2 && !societies.contains(token.text)
                && !(t == lastLetter && opensSociety(token.text))))
            return false;
    }
    return dot && lastLetter > candidate.first;
}

// Letters, each possibly followed by marks: an accent that the text gives as a mark of its own
// ("n" U+0326) belongs to the letter before it.
bool isLetterWord(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter())
        return false;
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c.isMark(); });
}

// "S. RAM\u00D3N Y CAJAL": in capitals the "y" that joins a Spanish name's two family names (the
// "e" of a Portuguese one's) reads as an initial between words of the name. It is none where no
// full stop follows it but one follows another of the name's initials, nor where it stands
// between a given name and the family name's two words ("SANTIAGO RAM\u00D3N Y CAJAL") on a line
// that prints no initial but these without its stop.
bool isConjunctionInCapitals(const TokenLine &candidate, int t)
{
    const QVector<Token> &tokens = candidate.tokens;
    const auto capitalsWord = [&tokens](int u) {
        const QString &text = tokens.at(u).text;
        return text.size() > 1 && isLetterWord(text) && text == text.toUpper();
    };
    const auto stopAfter
        = [&](int u) { return u < candidate.last && tokens.at(u + 1).text == "."_L1; };
    const QString &text = tokens.at(t).text;
    if ((text != "Y"_L1 && text != "E"_L1) || t <= candidate.first || t >= candidate.last
        || stopAfter(t) || !capitalsWord(t - 1) || !capitalsWord(t + 1))
        return false;
    for (int u = candidate.first; u < t - 1; ++u) {
        const QString &initial = tokens.at(u).text;
        if (initial.size() == 1 && initial.front().isUpper() && stopAfter(u))
            return true;
    }
    const auto letterWord = [&tokens](int u) {
        return tokens.at(u).text.size() > 0 && tokens.at(u).text.front().isLetter();
    };
    int wordsBefore = 0;
    for (int u = candidate.first; u < t; ++u)
        wordsBefore += letterWord(u) ? 1 : 0;
    for (int u = t + 2; u <= candidate.last; ++u) {
        if (letterWord(u))
            return false;
    }
    int lineStart = candidate.first;
    while (lineStart > 0 && !(tokens.at(lineStart).layout & Token::NewLine))
        --lineStart;
    int lineEnd = candidate.last;
    while (lineEnd + 1 < tokens.size() && !(tokens.at(lineEnd).layout & Token::LineEnd))
        ++lineEnd;
    for (int u = lineStart; u <= lineEnd; ++u) {
        const QString &other = tokens.at(u).text;
        const bool stopped = u + 1 < tokens.size() && tokens.at(u + 1).text == "."_L1;
        if (other.size() == 1 && other.front().isUpper() && !stopped && other != "Y"_L1
            && other != "E"_L1)
            return false;
    }
    return wordsBefore >= 2;
}

// An Irish family name's word after its article, its first letter changed by it: "tSaoir" of
// "Mac an tSaoir", "hUiginn", "bhFlaithearta", "nGabhann". Its letters are a name's.
// Whether a word of the line holds a digit of ASCII, which every number of the patterns below is
// made of.
bool holdsAsciiDigit(const TokenLine &line)
{
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return true;
    }
    return false;
}

bool isGaelicMutated(QStringView text)
{
    static const QStringList prefixes { u"t"_s, u"h"_s, u"n"_s, u"bh"_s, u"mb"_s, u"gc"_s, u"dt"_s,
        u"bp"_s, u"ng"_s };
    for (const QString &prefix : prefixes) {
        if (text.size() > prefix.size() + 1 && text.startsWith(prefix)
            && text.at(prefix.size()).isUpper() && isLetterWord(text))
            return true;
    }
    return false;
}

// The word of a patronymic inside a name, in lower case: Welsh "ap", Malay "binti" ("Dafydd ap
// Gwilym", "Nurul Huda binti Ismail").
bool isPatronymic(const QString &text)
{
    static const QSet<QString> words { u"ap"_s, u"ab"_s, u"ferch"_s, u"verch"_s, u"binti"_s,
        u"binte"_s, u"bte"_s, u"bint"_s };
    return words.contains(text);
}

// The article between "Mac" (or "Nic", "Mhic") and the family name's word ("Mac an tSaoir").
bool isGaelicArticle(const QVector<Token> &tokens, int t)
{
    return t > 0 && t + 1 < tokens.size() && tokens.at(t).text == "an"_L1
        && (tokens.at(t - 1).text == "Mac"_L1 || tokens.at(t - 1).text == "Nic"_L1
            || tokens.at(t - 1).text == "Mhic"_L1)
        && tokens.at(t + 1).text.front().isLetter();
}

// "Adeyemi-Cole", "Dong-hyun": words of letters joined by single hyphens, one of them longer
// than an initial.
// "E le" of "E le ctro", a journal's logo that sets its name's letters round a circle: a name
// whose words after the first are all in lower case (particles) with more letters in lower case
// after it on its line is no name. Broken at the line's end ("A. von" over "Hoff"), it may be.
bool particlesBeforeLetters(const TokenLine &candidate, const QString &name, const TokenLine &line)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // An elided particle joined to a capitalised word ("d\u2019Aubign\u00E9") is a family name.
    const auto capitalised = [](const QString &word) {
        const qsizetype apostrophe = std::max(word.indexOf(u'\''), word.indexOf(u'\u2019'));
        return !word.front().isLower()
            || (apostrophe > 0 && apostrophe + 1 < word.size()
                && word.at(apostrophe + 1).isUpper());
    };
    if (words.size() < 2 || std::any_of(words.cbegin() + 1, words.cend(), capitalised))
        return false;
    for (int t = candidate.first; t <= line.last; ++t) {
        const QString &text = line.tokens.at(t).text;
        if (text.front().isLower() && isLetterWord(text) && text != "iD"_L1
            && !words.contains(text))
            return true;
    }
    return false;
}

// "Isr. J. Math.", a journal's abbreviation in a running head: words of more than one letter
// cut short by a full stop, two or more of them, name no one ("St. Clair" has one).
bool abbreviatesWords(const TokenLine &candidate)
{
    int cut = 0;
    for (int t = candidate.first; t < candidate.last; ++t) {
        const Token &word = candidate.tokens.at(t);
        const Token &next = candidate.tokens.at(t + 1);
        if (word.text.size() > 1 && isLetterWord(word.text) && next.text == "."_L1
            && (next.layout & Token::Attached))
            ++cut;
    }
    return cut >= 2;
}

bool isHyphenatedWord(const QString &text)
{
    if (!text.contains(u'-'))
        return false;
    bool longPart = false;
    for (const QStringView part : QStringView(text).split(u'-')) {
        if (!isLetterWord(part))
            return false;
        longPart = longPart || part.size() > 1;
    }
    return longPart;
}

// The words of a word list of the installation, case folded; empty when it is missing.
QSet<QString> foldedWordList(const QString &name)
{
    QSet<QString> folded;
    const QString path = Locations::findReadOnlyDataFile(u"word-lists/"_s + name);
    if (path.isEmpty())
        return folded;
    const QSet<QString> listed = WordListReader::read(path);
    folded.reserve(listed.size());
    for (const QString &word : listed)
        folded.insert(word.toCaseFolded());
    return folded;
}

// The words of country names, case folded; read once. A token carries the feature of the first
// word list that holds it, so the name lists shadow "Spain", "France" and "Israel".
const QSet<QString> &countryWords()
{
    static const QSet<QString> words = foldedWordList(u"country-names.txt"_s);
    return words;
}

// The words of institutions' names, case folded; read once.
const QSet<QString> &institutionCueWords()
{
    static const QSet<QString> words = foldedWordList(u"hint-institution.txt"_s);
    return words;
}

// The words of countries' names that the dictionary holds, which the country list leaves out
// ("South Africa", "Republic of Korea", "United Arab Emirates").
const QSet<QString> &countryNameWords()
{
    static const QSet<QString> words { u"South"_s, u"North"_s, u"East"_s, u"West"_s, u"New"_s,
        u"United"_s, u"Republic"_s, u"Kingdom"_s, u"States"_s, u"Democratic"_s, u"Arab"_s,
        u"Emirates"_s, u"Islamic"_s, u"Federal"_s, u"Central"_s, u"People's"_s, u"SOUTH"_s,
        u"NORTH"_s, u"EAST"_s, u"WEST"_s, u"NEW"_s, u"UNITED"_s, u"REPUBLIC"_s, u"KINGDOM"_s,
        u"STATES"_s };
    return words;
}

// A company's legal form ("Humana Inc.", "Acme Ltd", "Eli Lilly and Company"), which a name
// list may shadow: the given names' list holds "Inc".
bool isLegalForm(const QString &text)
{
    static const QSet<QString> legalForms { u"Inc"_s, u"Ltd"_s, u"LLC"_s, u"GmbH"_s, u"Corp"_s,
        u"Company"_s };
    return legalForms.contains(text);
}

// Only a part of a line made of nothing else is known as a country by these words: "Jordan",
// "Costa" and "Jan" are also names.
bool isCountryWord(const QVector<Token> &tokens, int token, const TokenFeatureMap &features)
{
    return features.hasFeature(token, FeatureEnum::WordList_Country)
        || countryWords().contains(tokens.at(token).text.toCaseFolded());
}

// The word lists hold each word of a country's name of more words: "San" (San Marino), "Costa"
// (Costa Rica), "Sri". Before a capitalised word that is no country's it opens a name
// ("Nicol\u00E1s San Mart\u00EDn", "Paulo Costa Lima").
bool opensOtherName(const QVector<Token> &tokens, int token, const TokenFeatureMap &features)
{
    // The last word of a country's name after "of" ("Republic of Korea") is the country's.
    if (token + 1 >= tokens.size() || (token > 0 && tokens.at(token - 1).text == "of"_L1))
        return false;
    const QString &next = tokens.at(token + 1).text;
    // "India D. Pham", "Georgia K. van Dijk": a given name before a middle initial.
    const int after
        = token + (token + 2 < tokens.size() && tokens.at(token + 2).text == "."_L1 ? 3 : 2);
    if (next.size() == 1 && next.front().isUpper() && after < tokens.size()
        && isLetterWord(tokens.at(after).text) && tokens.at(after).text.size() > 1
        && (tokens.at(after).text.front().isUpper()
            || features.hasFeature(after, FeatureEnum::WordList_VanName)))
        return true;
    // "India van 't Veer", "Georgia van der Berg": a given name before a family name's
    // particles in lower case, the family name's capital after them.
    int rest = token + 1;
    while (rest < tokens.size() && rest <= token + 4
        && (features.hasFeature(rest, FeatureEnum::WordList_VanName)
            || AuthorLineParser::isInnerParticle(tokens.at(rest).text)
            || isApostrophe(tokens.at(rest).text)))
        ++rest;
    if (features.hasFeature(token + 1, FeatureEnum::WordList_VanName) && next.front().isLower()
        && rest < tokens.size() && isLetterWord(tokens.at(rest).text)
        && tokens.at(rest).text.size() > 1 && tokens.at(rest).text.front().isUpper())
        return true;
    return isLetterWord(next) && next.size() > 1 && next.front().isUpper()
        && !features.hasFeature(token + 1, FeatureEnum::WordList_Country)
        && !features.hasFeature(token + 1, FeatureEnum::WordList_Cue_Insitution)
        && !countryWords().contains(next.toCaseFolded());
}

// "United Kingdom", "United States": two words of countries' names together, neither of
// which the country list holds alone, name a country.
bool inCountryOfNameWords(const QVector<Token> &tokens, int token)
{
    const auto nameWord = [&tokens](int t) {
        return t >= 0 && t < tokens.size() && countryNameWords().contains(tokens.at(t).text);
    };
    return nameWord(token) && (nameWord(token - 1) || nameWord(token + 1));
}

bool isPlaceWord(const QVector<Token> &tokens, int token, const TokenFeatureMap &features)
{
    return AuthorLineParser::namesInstitution(tokens, token, features)
        || (features.hasFeature(token, FeatureEnum::WordList_Country)
            && !opensOtherName(tokens, token, features))
        || inCountryOfNameWords(tokens, token);
}

} // namespace

bool AuthorLineParser::namesPlace(
    const QVector<Token> &tokens, int token, const TokenFeatureMap &features)
{
    return isPlaceWord(tokens, token, features);
}

bool AuthorLineParser::isInstitutionWord(const QString &text)
{
    return institutionCueWords().contains(text.toCaseFolded());
}

bool AuthorLineParser::namesInstitution(
    const QVector<Token> &tokens, int token, const TokenFeatureMap &features)
{
    // "Graduate Student Member": a grade's words, though "Graduate" opens a school's name.
    if (membershipWords().contains(tokens.at(token).text) && token + 1 < tokens.size()
        && membershipWords().contains(tokens.at(token + 1).text))
        return false;
    if (features.hasFeature(token, FeatureEnum::WordList_Cue_Insitution))
        return true;
    const QString &text = tokens.at(token).text;
    if (isLegalForm(text))
        return true;
    // Swedish, Norwegian, Danish and German write an institution's word at the end of a
    // compound ("Sveriges lantbruksuniversitet", "Fachhochschule", "Handelsh\u00F6gskolan",
    // "Forschungsinstitut"), the languages' own words only: English ones end words of other
    // kinds ("International", "Undergraduate").
    static const QStringList compoundEnds { u"universitet"_s, u"universitetet"_s,
        u"universit\u00E4t"_s, u"hochschule"_s, u"h\u00F6gskola"_s, u"h\u00F6gskolan"_s,
        u"h\u00F8gskole"_s, u"h\u00F8gskolen"_s, u"h\u00F8jskole"_s, u"institut"_s, u"institutet"_s,
        u"instituttet"_s, u"akademie"_s, u"klinikum"_s };
    constexpr qsizetype shortestEnd = 8;
    if (text.size() > shortestEnd && text.front().isLetter()) {
        const QString folded = text.toCaseFolded();
        for (const QString &end : compoundEnds) {
            if (folded.size() > end.size() && folded.endsWith(end))
                return true;
        }
    }
    if (!text.contains(u'-'))
        return false;
    const QStringList parts = text.split(u'-', Qt::SkipEmptyParts);
    // A short word that opens the compound in mixed case abbreviates a saint's name, as family
    // names and places keep it ("St-Pierre"), not a street's; an acronym opens an institution's
    // ("ETH-Bibliothek"). In capitals only the saint's own abbreviation tells ("ST-PIERRE").
    static const QSet<QString> saints { u"st"_s, u"ste"_s };
    const auto cue = [&parts](qsizetype i) {
        const QString &part = parts.at(i);
        if (i == 0 && parts.size() > 1 && part.size() <= 3
            && (part != part.toUpper() || saints.contains(part.toCaseFolded())))
            return false;
        return institutionCueWords().contains(part.toCaseFolded());
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (cue(i))
            return true;
    }
    return false;
}

bool AuthorLineParser::namesAgency(
    const QVector<Token> &tokens, int first, int last, const TokenFeatureMap &features)
{
    while (last > first && !tokens.at(last).text.front().isLetter())
        --last;
    if (last <= first || !isCountryName(tokens.at(last).text))
        return false;
    // A letter alone is a given name's initial ("B. Holland"), though the dictionary holds it.
    for (int t = first; t < last; ++t) {
        const QString &text = tokens.at(t).text;
        if (text.front().isLetter()
            && (!text.front().isUpper() || text.size() == 1
                || !features.hasFeature(t, FeatureEnum::WordList_Dictionary)))
            return false;
    }
    return true;
}

bool AuthorLineParser::namesCourse(const TokenLine &line)
{
    static const QRegularExpression code(u"^\\p{Lu}{2,5}$"_s);
    static const QRegularExpression number(u"^\\d{3,4}[A-Z]?$"_s);
    if (line.count() > 3 && line.at(2).text.startsWith(u':')
        && code.match(line.at(0).text).hasMatch() && number.match(line.at(1).text).hasMatch())
        return true;
    // The code run together with its number, or followed by the section, before the course's
    // name: "PHIL3461 L02 Ethics and Moral Psychology", "LING 3142 L03 Syntactic Theory".
    static const QRegularExpression withSection(
        u"^\\p{Lu}{2,5}(?:\\d{3,4}[A-Z]?(?:\\s[A-Z]?\\d{1,3})?|\\s\\d{3,4}[A-Z]?\\s[A-Z]?\\d{1,3})"
        u"\\s\\p{Lu}\\p{Ll}+"_s);
    // The course's number is of ASCII digits.
    return line.count() > 2 && holdsAsciiDigit(line)
        && withSection.match(tokenLineText(line)).hasMatch();
}

bool AuthorLineParser::labelsAdvisors(const TokenLine &line)
{
    static const QRegularExpression labels(
        u"^(?:(?:(?:thesis|research)\\s)?(?:co-?)?(?:advis[eo]r|supervisor)s?\\s?:?\\s*)+$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The line that introduces the examiners, "in front of a Board of Examiners composed by:",
    // "Thesis committee:".
    static const QRegularExpression examiners(
        u"\\b(?:examiners|examination\\s+committee|thesis\\s+committee|jury)\\b[^.]{0,40}:$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The heading of a dissertation's committee: "Doctoral Committee:", "COMMITTEE ON FINAL
    // EXAMINATION*".
    static const QRegularExpression committee(
        u"^(?:(?:doctoral|dissertation|thesis|advisory|examining)\\s)?committee"
        u"(?:\\son\\s(?:final\\s)?(?:oral\\s)?examination)?\\s?[*:]?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (line.count() == 0)
        return false;
    // Each pattern's every match holds one of its words, case ignored: a line without them need
    // not run it.
    const QString text = tokenLineText(line);
    if (text.isEmpty())
        return false;
    const auto holds = [&text](QLatin1StringView word) {
        return AsciiCaseBlind::holds(text, word);
    };
    // The labels' and the committee's patterns hold at the line's start, whose letter, case
    // ignored as they ignore it (the long s as s), is one of their first words'; the examiners'
    // ends in a colon: a line that opens or ends otherwise need not be searched for the words.
    const char16_t opening = [&text] {
        const char16_t c = text.front().unicode();
        if (c >= u'A' && c <= u'Z')
            return char16_t(c + (u'a' - u'A'));
        return c == 0x017F ? u's' : c;
    }();
    const auto opensWith = [opening](QLatin1StringView letters) {
        return letters.contains(QChar(opening));
    };
    const bool mayLabel = opensWith("trcas"_L1);
    const bool mayHeadCommittee = opensWith("dtaec"_L1);
    const bool mayIntroduce = text.endsWith(u':') || text.endsWith(u":\n"_s);
    const bool committees = (mayIntroduce || mayHeadCommittee) && holds("committee"_L1);
    return (mayLabel && (holds("advis"_L1) || holds("supervisor"_L1))
               && labels.match(text).hasMatch())
        || (mayIntroduce && (committees || holds("examin"_L1) || holds("jury"_L1))
            && examiners.match(text).hasMatch())
        || (mayHeadCommittee && committees && committee.match(text).hasMatch());
}

bool AuthorLineParser::labelsSignOff(const TokenLine &line)
{
    return line.count() >= 2 && line.count() <= 3 && opensSignOff(line)
        && (line.count() == 2 || line.at(2).text == ":"_L1);
}

bool AuthorLineParser::labelsSponsor(const TokenLine &line)
{
    static const QRegularExpression label(
        u"^(?:prepared|submitted|performed)\\sfor\\s?:?$|^(?:sponsored|funded)\\sby\\s?:?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (line.count() <= 1)
        return false;
    // Every label holds "for" or "by", case ignored.
    const QString text = tokenLineText(line);
    return (AsciiCaseBlind::holds(text, "for"_L1)
               || AsciiCaseBlind::holds(text, "by"_L1))
        && label.match(text).hasMatch();
}

bool AuthorLineParser::opensWithAcademicTitle(const TokenLine &line)
{
    static const QRegularExpression title(
        u"^(?:Prof\\.|Professor|Dr\\.|Assoc\\.\\s?Prof\\.|Asst\\.\\s?Prof\\.)\\s?\\p{Lu}"_s);
    return line.count() > 1 && title.match(tokenLineText(line)).hasMatch();
}

bool AuthorLineParser::givesStudentNumber(const TokenLine &line)
{
    static const QRegularExpression number(
        u"^(?:student\\s)?(?:id|student|matriculation|registration)\\s?(?:number|no\\.?|nr\\.?)?"
        u"\\s?:?\\s?\\d{5,10}$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The number is of ASCII digits.
    return line.count() > 1 && holdsAsciiDigit(line)
        && number.match(tokenLineText(line)).hasMatch();
}

// "Guo et al.": a running head or a citation names the first author and no list of names. A
// running head in small capitals reads back in capitals ("GUO ET AL.").
bool AuthorLineParser::citesEtAl(const TokenLine &line)
{
    for (int i = 0; i + 1 < line.count(); ++i) {
        const QString &et = line.at(i).text;
        const QString &al = line.at(i + 1).text;
        if ((et == "et"_L1 || et == "ET"_L1) && (al.startsWith("al"_L1) || al.startsWith("AL"_L1))
            && (al.size() == 2 || al.at(2) == u'.'))
            return true;
    }
    return false;
}

// A sentence, as acknowledgements and footnotes print them around names ("We thank Jane Doe
// for ...", "This work was supported by the DFG", "J. Doe is with the"): words in lower case that
// neither particles nor the small words of an institution's name are.
bool AuthorLineParser::readsAsSentence(const TokenLine &line, const TokenFeatureMap &features)
{
    static const QSet<QString> institutionWords { u"of"_s, u"for"_s, u"the"_s, u"and"_s, u"at"_s,
        u"in"_s, u"on"_s, u"und"_s, u"et"_s, u"y"_s, u"e"_s, u"och"_s, u"og"_s, u"en"_s, u"ja"_s, u"fur"_s,
        u"f\u00FCr"_s, u"\u0219i"_s, u"\u015Fi"_s, u"\u00E9s"_s };
    // "We thank Jane Doe and ...": a sentence's subject before its verb.
    static const QSet<QString> subjects { u"We"_s, u"Our"_s, u"This"_s, u"These"_s, u"It"_s };
    if (line.count() > 1 && subjects.contains(line.at(0).text) && line.at(1).text.front().isLower()
        && isLetterWord(line.at(1).text))
        return true;
    // "Acknowledgements We thank ...": the subject after a heading run into the paragraph.
    static const QSet<QString> runInHeadings { u"acknowledgements"_s, u"acknowledgments"_s,
        u"acknowledgement"_s, u"acknowledgment"_s };
    // The subject is looked up before the heading is folded, and the full stop below before the
    // subject: most lines have neither.
    if (line.count() > 2 && subjects.contains(line.at(1).text)
        && runInHeadings.contains(line.at(0).text.toCaseFolded())
        && line.at(2).text.front().isLower() && isLetterWord(line.at(2).text))
        return true;
    // "... for discussions. This work was ...": a sentence's subject after the full stop that
    // ends a word in lower case.
    for (int i = 2; i < line.count(); ++i) {
        if (line.at(i - 1).text == "."_L1 && subjects.contains(line.at(i).text)
            && line.at(i - 2).text.front().isLower() && isLetterWord(line.at(i - 2).text))
            return true;
    }
    constexpr int sentenceWords = 2;
    int words = 0;
    for (int i = 0; i < line.count() && words < sentenceWords; ++i) {
        const QString &text = line.at(i).text;
        // "L\u2019ubom\u00EDr \u0160t\u2019astn\u00FD": letters in lower case joined by an
        // apostrophe to the letters before them go on with that word (a font's caron printed as
        // a quote, "Shin\u2019ichi"); they are no word of a sentence of their own.
        const bool inWord = i > 1 && isApostrophe(line.at(i - 1).text)
            && (line.at(i - 1).layout & Token::Attached) && (line.at(i).layout & Token::Attached)
            && isLetterWord(line.at(i - 2).text);
        // "iD": the ORCID icon as many files give it, after names.
        if (!inWord && text.size() > 1 && text.front().isLower() && isLetterWord(text)
            && text != "iD"_L1
            && !features.hasFeature(line.first + i, FeatureEnum::WordList_VanName)
            && !AuthorLineParser::isInnerParticle(text) && !institutionWords.contains(text)
            && !isIrishNamePart(line, i) && !isGaelicMutated(text)
            && !isGaelicArticle(line.tokens, line.first + i) && !isPatronymic(text)
            && !(i > 0 && isRaisedLetters(line.tokens, line.first + i - 1, line.first + i)))
            ++words;
    }
    return words >= sentenceWords;
}

// "Wiener Linguistische Gazette (WLG)", "... ( W L G )" as a letter-spaced acronym reads back:
// the capitalised words before an acronym in parentheses that spells their initials name a
// journal, a society or a project, not people.
namespace {
bool namesBodyWithItsAcronym(const TokenLine &line)
{
    for (int open = 1; open < line.count(); ++open) {
        if (line.at(open).text != "("_L1)
            continue;
        QString acronym;
        int close = open + 1;
        for (; close < line.count(); ++close) {
            const QString &text = line.at(close).text;
            if (text == ")"_L1)
                break;
            if (!isLetterWord(text) || text.toUpper() != text)
                break;
            acronym += text;
        }
        if (close >= line.count() || line.at(close).text != ")"_L1 || acronym.size() < 2)
            continue;
        QString initials;
        for (int t = open - 1; t >= 0 && initials.size() < acronym.size(); --t) {
            const QString &text = line.at(t).text;
            if (!isLetterWord(text))
                break;
            if (text.front().isUpper())
                initials.prepend(text.front());
        }
        if (initials == acronym)
            return true;
    }
    return false;
}

// Whether the line opens with a street, a piece that ends with its number, before a postcode
// of four to six digits and its town ("Av. Bento Gon\u00E7alves 9500, 45905 San
// Crist\u00F3bal de La Laguna,"), the rest of an address whose street and town read as names.
// The marks after a name have a digit or two. A line that names someone before the address is
// left to the other rules: names may follow its country.
bool opensWithPostalAddress(const TokenLine &line)
{
    constexpr qsizetype fewestDigits = 4;
    constexpr qsizetype mostDigits = 6;
    const auto isNumber = [](const QString &text) {
        return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
    };
    for (int i = 1; i + 1 < line.count(); ++i) {
        const QString &text = line.at(i).text;
        const QString &town = line.at(i + 1).text;
        if (line.at(i - 1).text != ","_L1 || text.size() < fewestDigits || text.size() > mostDigits
            || !isNumber(text) || !isLetterWord(town) || !town.front().isUpper())
            continue;
        if (i < 2 || !isNumber(line.at(i - 2).text))
            return false;
        int street = i - 2;
        while (street > 0 && !isSeparator(line.at(street - 1).text))
            --street;
        return street == 0;
    }
    return false;
}

// "Nordvik Subsea Systems AS", "Ardent Grid Analytics Ltd.", "Baltic Sensor Works O\u00DC": a
// line of capitalised words that ends in a company's legal form names the company. Two capitals
// alone are also a name's initials ("Smith AS"), so such a form follows three words.
bool namesCompany(const TokenLine &line)
{
    static const QSet<QString> forms { u"Inc"_s, u"Ltd"_s, u"LLC"_s, u"GmbH"_s, u"Corp"_s,
        u"Oy"_s, u"Oyj"_s, u"O\u00DC"_s, u"ASA"_s, u"plc"_s, u"Pty"_s };
    static const QSet<QString> capitals { u"AS"_s, u"AB"_s, u"AG"_s, u"BV"_s, u"NV"_s };
    int last = line.count() - 1;
    while (last > 0 && line.at(last).text == "."_L1)
        --last;
    if (last < 2)
        return false;
    const QString &form = line.at(last).text;
    if (!forms.contains(form) && !capitals.contains(form))
        return false;
    int words = 0;
    for (int i = 0; i < last; ++i) {
        const QString &text = line.at(i).text;
        if (text == ","_L1 || text == ";"_L1 || text == "&"_L1 || text == "and"_L1)
            return false;
        if (isLetterWord(text) && text.front().isUpper())
            ++words;
    }
    return words >= (capitals.contains(form) ? 3 : 2);
}

// A course's code before its colon, and the label of an instructor, a supervisor or an examiner
// (also "Co-supervisor", "Supervisors", a doctorate's "Promotor" and "Copromotor"), of a
// thesis' committee, of a sponsor's officer ("Program Officer", "Technical Monitor") or of an
// addressee ("Attn:"), open a line of no authors.
bool opensCourseOrTeacher(const TokenLine &line)
{
    if (AuthorLineParser::namesCourse(line))
        return true;
    static const QSet<QString> teachers { u"instructor"_s, u"supervisor"_s, u"advisor"_s,
        u"adviser"_s, u"teacher"_s, u"lecturer"_s, u"tutor"_s, u"examiner"_s, u"attn"_s,
        u"promotor"_s, u"copromotor"_s };
    static const QSet<QString> officers { u"officer"_s, u"monitor"_s };
    const auto role = [](const QString &text, const QSet<QString> &roles) {
        QString word = text.toCaseFolded();
        if (word.startsWith("co-"_L1))
            word = word.mid(3);
        if (word.endsWith(u's') && !roles.contains(word))
            word.chop(1);
        return roles.contains(word);
    };
    if (line.count() > 2 && role(line.at(0).text, teachers) && line.at(1).text.startsWith(u':'))
        return true;
    // A thesis' committee, maybe after its kind ("Committee:", "Examining committee:").
    static const QSet<QString> committees { u"committee"_s };
    for (int t = 0; t < std::min(2, line.count() - 2); ++t) {
        if (role(line.at(t).text, committees) && line.at(t + 1).text.startsWith(u':'))
            return true;
    }
    return line.count() > 3 && line.at(0).text.front().isUpper()
        && role(line.at(1).text, officers) && line.at(2).text.startsWith(u':');
}
} // namespace

AuthorLineParser::~AuthorLineParser() = default;

bool AuthorLineParser::opensWithRoleLabel(const TokenLine &line)
{
    return !namesCourse(line) && opensCourseOrTeacher(line);
}

int AuthorLineParser::lastBeforeClosingGroup(const TokenLine &line)
{
    return closingGroupCut(line);
}

QStringList AuthorLineParser::parse(const TokenLine &line, const TokenFeatureMap &features) const
{
    // The rules that weigh a paper's lines read many of them for names several times: a line of
    // the same tokens read with features of the same version gives the names read before. Each
    // kept read holds a copy of its tokens, so that tokens with the same data have not changed
    // since (a change would have detached them).
    struct Read
    {
        QVector<Token> tokens;
        int first = -1;
        int last = -1;
        QStringList names;
    };
    constexpr std::size_t mostReads = 256;
    thread_local quint64 readVersion = 0;
    thread_local std::vector<Read> reads;
    const quint64 version = features.version();
    if (version != readVersion || reads.size() >= mostReads) {
        reads.clear();
        readVersion = version;
    }
    for (const Read &read : reads) {
        if (read.first == line.first && read.last == line.last
            && read.tokens.constData() == line.tokens.constData()
            && read.tokens.size() == line.tokens.size())
            return read.names;
    }
    QStringList names = parseLine(line, features);
    // A read of the line's parts may have cleared the reads for features of a newer version.
    if (features.version() == readVersion)
        reads.push_back(Read { line.tokens, line.first, line.last, names });
    return names;
}

QStringList AuthorLineParser::parseLine(const TokenLine &line, const TokenFeatureMap &features) const
{
    QStringList names;
    // A form's field of the names, numbered or not ("4. AUTHOR(S): Doe, Jane; ...", "Authors:
    // ..."), or a group's label of its members who wrote the paper ("Members of the writing
    // group: ..."): the names are those after its label.
    static const QRegularExpression field(
        u"^(?:(?:\\d{1,2}\\s?\\.\\s?)?authors?(?:\\s?\\(\\s?s\\s?\\))?"
        u"|(?:members of the )?writing (?:group|committee))\\s?:$"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (int t = 0; t < std::min(int(line.count()) - 1, 6); ++t) {
        if (!line.at(t).text.endsWith(u':'))
            continue;
        const TokenLine label(line.tokens, line.first, line.first + t);
        if (field.match(tokenLineText(label)).hasMatch())
            return parse(TokenLine(line.tokens, line.first + t + 1, line.last), features);
        break;
    }
    // A code of letters and digits after them in turn ("JP21H01234", a grant's number) is no
    // word of a name nor a mark after one ("Smith1a").
    static const QRegularExpression code(u"^\\p{L}{1,4}\\d{2,}\\p{L}+\\d"_s);
    // So is a funder's acronym in capitals with its grant's number of four digits or more
    // ("TRT0123" after a trust's name).
    static const QRegularExpression acronymGrant(u"^\\p{Lu}{2,6}\\d{4,}$"_s);
    // So is a contract's number of three or more hyphenated groups of capitals and digits
    // ("N00014-16-D-7830", "DE-AC04-94AL85000"). An ORCID identifier whose check character is
    // X ("0000-0849-8324-818X") is no contract: it is the name's before it. Nor is its rest
    // that opens the next line where TeX broke it at a hyphen ("3799-4320-495X]1 , ...").
    static const QRegularExpression contract(
        u"^(?!(?:\\d{4}-){2,3}\\d{3}X$)(?=[^\\d]*\\d[^\\d]*\\d)(?=.*\\p{Lu})"
        u"[\\p{Lu}\\d]+(?:-[\\p{Lu}\\d]+){2,}$"_s);
    const bool holdsCode = std::any_of(line.tokens.cbegin() + std::max(line.first, 0),
        line.tokens.cbegin() + std::max(line.last + 1, 0), [](const Token &token) {
            // All three hold ASCII digits: a word without one need not run them.
            const bool digits = std::any_of(token.text.cbegin(), token.text.cend(),
                [](QChar c) { return c >= u'0' && c <= u'9'; });
            return digits
                && (code.match(token.text).hasMatch() || contract.match(token.text).hasMatch()
                    || acronymGrant.match(token.text).hasMatch());
        });
    if (holdsCode || isCitationLine(line) || citesEtAl(line) || readsAsSentence(line, features)
        || opensWithSectionHeading(line) || opensDedication(line) || opensSignOff(line)
        || opensFurtherAffiliation(line) || namesBodyWithItsAcronym(line) || namesCompany(line)
        || opensCourseOrTeacher(line) || opensWithPostalAddress(line))
        return names;
    // "By Jane Doe and John Smith"
    const bool byline
        = line.count() > 2 && line.at(0).text.compare("by"_L1, Qt::CaseInsensitive) == 0;
    // A line that opens in lower case with no particle nor separator goes on with the sentence
    // of the line before ("the Coordena\u00E7\u00E3o de ...", "na\u00E7\u00E3o de
    // Aperfei\u00E7oamento de ..." after "Coorde-"): an acknowledgement's, not a list of names.
    // The ORCID icon read as "iD" after the last name of the line before may open it ("iD , C.
    // Rautenbach").
    // A name broken before its elided particle may open it ("d\u2019Aubign\u00E9 and ...").
    if (line.count() > 0 && !byline) {
        const QString &first = line.at(0).text;
        const bool elision = line.count() > 2 && isApostrophe(line.at(1).text)
            && (line.at(1).layout & Token::Attached) && (line.at(2).layout & Token::Attached)
            && line.at(2).text.front().isUpper();
        if (first.front().isLower() && isLetterWord(first) && !isSeparator(first)
            && first != "iD"_L1 && !features.hasFeature(line.first, FeatureEnum::WordList_VanName)
            && !isInnerParticle(first) && !elision && !joinsLastNameAt(line, 0, isSeparator))
            return names;
    }
    TokenLine nameTokens = byline ? TokenLine(line.tokens, line.first + 1, line.last) : line;
    if (const QVector<TokenLine> parts = partsBetweenEditorialRoles(nameTokens); !parts.isEmpty()) {
        for (const TokenLine &part : parts)
            names += parse(part, features);
        return names;
    }
    // "Authors' addresses: Jane Doe, ...", "Corresponding author: Jane Doe": a label's words
    // before its colon are no name.
    constexpr int mostLabelTokens = 5;
    for (int i = 1; i < std::min(nameTokens.count() - 1, mostLabelTokens); ++i) {
        if (nameTokens.at(i).text.startsWith(u':')) {
            nameTokens.first += i + 1;
            break;
        }
    }
    // A study group that closes the list ("..., on behalf of the MERIDIAN Investigators", "...,
    // for the HARBOUR Study Group", "..., and the TIDAL Study Group*"), or whose name goes on at
    // the next line ("..., on behalf of the"): the group, no person.
    nameTokens.last = lastBeforeClosingGroup(nameTokens);
    // A note's sentence of the author's position ("Jane Doe is Lecturer in Intellectual History
    // at ..."): the words from the verb on are the position's and its institution's.
    for (int t = nameTokens.first + 1; t + 1 <= nameTokens.last; ++t) {
        const QString &verb = nameTokens.tokens.at(t).text;
        if (verb != "is"_L1 && verb != "was"_L1)
            continue;
        int position = t + 1;
        const QString article = nameTokens.tokens.at(position).text.toCaseFolded();
        if ((article == "a"_L1 || article == "an"_L1 || article == "the"_L1)
            && position < nameTokens.last)
            ++position;
        const QString word = nameTokens.tokens.at(position).text.toCaseFolded();
        if (positionWords().contains(word) || word == "reader"_L1) {
            nameTokens.last = t - 1;
            break;
        }
    }
    const QStringList familyFirst = parseFamilyFirst(nameTokens, features);
    if (!familyFirst.isEmpty())
        return familyFirst;
    QVector<TokenLine> candidates = parseCommaSeparated(nameTokens, features);
    dropEditorialRoles(candidates);
    const QVector<TokenLine> kept = filterCandidates(candidates, features);
    for (const TokenLine &candidate : kept) {
        const QString name = tokensToAuthor(candidate, features);
        if (!name.isEmpty() && !particlesBeforeLetters(candidate, name, nameTokens)
            && !abbreviatesWords(candidate))
            names.append(name);
    }
    return names;
}

QStringList AuthorLineParser::parseFamilyFirst(
    const TokenLine &line, const TokenFeatureMap &features) const
{
    // Each part: a family name of up to four words, a comma, given names or initials.
    constexpr int mostPartWords = 4;
    QStringList names;
    bool semicolon = false;
    for (int start = 0; start < line.count();) {
        int end = start;
        int comma = -1;
        for (; end < line.count() && !line.at(end).text.contains(u';'); ++end) {
            const QString &text = line.at(end).text;
            if (text.contains(u'&') || text.compare("and"_L1, Qt::CaseInsensitive) == 0)
                return {};
            if (text.contains(u',')) {
                if (comma >= 0)
                    return {};
                comma = end;
            }
        }
        semicolon = semicolon || end < line.count();
        if (comma <= start || comma + 1 >= end || comma - start > mostPartWords
            || end - comma - 1 > 2 * mostPartWords)
            return {};
        const TokenLine family(line.tokens, line.first + start, line.first + comma - 1);
        const TokenLine given(line.tokens, line.first + comma + 1, line.first + end - 1);
        for (int t = line.first + start; t < line.first + end; ++t) {
            if (isPlaceWord(line.tokens, t, features))
                return {};
        }
        // A footnote's address and position after the names ("Kowloon, Hong Kong; Jane Doe,
        // Extension Engineer"): a country's words, or a position, after the comma.
        bool country = true;
        bool position = true;
        for (int t = given.first; t <= given.last; ++t) {
            const QString &text = line.tokens.at(t).text;
            country = country && isCountryWord(line.tokens, t, features);
            position = position && positionWords().contains(text.toCaseFolded());
        }
        if (country || position || brokenAtEnd(given))
            return {};
        const QString familyName = tokensToAuthor(family, features);
        const QString givenNames = tokensToAuthor(given, features);
        if (countNamePartTokens(family, features) == 0 || givenNames.isEmpty())
            return {};
        names.append(familyName + u", "_s + givenNames);
        start = end + 1;
    }
    return semicolon ? names : QStringList();
}

QVector<TokenLine> AuthorLineParser::parseCommaSeparated(
    const TokenLine &line, const TokenFeatureMap &features) const
{
    QVector<TokenLine> runs;
    const int count = line.count();
    // The end of the part of the line that starts at a token: at the next separator or the end.
    const auto partEnd = [&line, count](int start) {
        int end = start;
        while (end < count && !isSeparatorAt(line, end))
            ++end;
        return end;
    };
    // A city followed by its country, maybe with a state's code between ("São Paulo, Brazil",
    // "Ann Arbor, MI, USA"): a place of an affiliation, not a name.
    const auto beforeCountry = [&](int separator) {
        int start = separator + 1;
        int end = partEnd(start);
        const auto stateCode = [&line](int token) {
            const QString &text = line.at(token).text;
            return text.size() == 2 && text.front().isUpper() && text.back().isUpper();
        };
        if (end == start + 1 && end < count && stateCode(start)) {
            start = end + 1;
            end = partEnd(start);
        }
        if (start >= end)
            return false;
        for (int t = start; t < end; ++t) {
            if (!isCountryWord(line.tokens, line.first + t, features))
                return false;
        }
        return true;
    };
    // "Graduate Student Member": a membership grade names no institution, though "Graduate"
    // opens a school's name.
    const auto namesGrade = [&](int from, int to) {
        for (int t = from; t < to; ++t) {
            const QString &text = line.at(t).text;
            if (text.front().isLetter() && !membershipWords().contains(text))
                return false;
        }
        return true;
    };
    const auto holdsPlaceWord = [&](int from, int to) {
        if (namesGrade(from, to))
            return false;
        for (int t = from; t < to; ++t) {
            if (isPlaceWord(line.tokens, line.first + t, features))
                return true;
        }
        return false;
    };
    // "Spain", "The Netherlands", "Republic of Korea", "Spain (e-mail: ...)".
    const auto namesCountry = [&](int from, int to) {
        bool country = false;
        for (int t = from; t < to; ++t) {
            const QString &text = line.at(t).text;
            if (isCountryWord(line.tokens, line.first + t, features))
                country = true;
            else if (country && !text.front().isLetterOrNumber())
                break;
            else if (text.compare("the"_L1, Qt::CaseInsensitive) != 0 && text != "of"_L1
                && !countryNameWords().contains(text))
                return false;
        }
        return country;
    };
    QVector<std::pair<int, int>> parts;
    for (int start = 0; start < count;) {
        const int end = partEnd(start);
        parts.append({ start, end });
        start = end + 1;
    }
    // A given name before a family name, both words of countries' names ("Israel Costa"), is a
    // person where another name follows in the list: an address's country ends its line or
    // its affiliation.
    const auto namesPerson = [&](qsizetype i) {
        if (i >= parts.size())
            return false;
        const auto [from, to] = parts.at(i);
        if (to - from != 2 || i + 1 >= parts.size()
            || !features.hasFeature(line.first + from, FeatureEnum::WordList_FirstName)
            || !features.hasFeature(line.first + to - 1, FeatureEnum::WordList_Surname))
            return false;
        // ", and Maria ...": the comma and the "and" part nothing.
        qsizetype next = i + 1;
        while (next + 1 < parts.size() && parts.at(next).first == parts.at(next).second)
            ++next;
        const auto [nextFrom, nextTo] = parts.at(next);
        return nextTo - nextFrom >= 2
            && features.hasFeature(line.first + nextFrom, FeatureEnum::WordList_FirstName)
            && !holdsPlaceWord(nextFrom, nextTo);
    };
    const bool separated = parts.size() > 1 || (!parts.isEmpty() && parts.first().second < count);
    // A given name that is a country's too, alone at the line's end after two names or more
    // that no institution's name precedes ("..., Eero Becker b, Thomas Yanqui c, Jordan" then
    // "Quiroga d, ..."), opens a name that the line breaks: the names before it are no
    // address, and the one right before it no city. Two parts before it hold a given name,
    // which a city's or a street's seldom does.
    bool givenNameAtEnd = parts.size() > 2 && parts.last().second - parts.last().first == 1
        && parts.last().second == count
        && features.hasFeature(line.first + parts.last().first, FeatureEnum::WordList_FirstName);
    int namesBefore = 0;
    for (qsizetype i = 0; i + 1 < parts.size() && givenNameAtEnd; ++i) {
        const auto [from, to] = parts.at(i);
        if (from == to)
            continue;
        bool given = false;
        for (int t = from; t < to && !given; ++t)
            given = features.hasFeature(line.first + t, FeatureEnum::WordList_FirstName);
        givenNameAtEnd = !holdsPlaceWord(from, to);
        namesBefore += given && to - from >= 2 ? 1 : 0;
    }
    givenNameAtEnd = givenNameAtEnd && namesBefore >= 2;
    // The parts after an institution's name up to its country, and those before a country back
    // to an institution's name, are its address: a city of capitalised words ("Instituto de
    // Astrof\u00EDsica, La Laguna, Tenerife, Spain") is no name.
    // An institution's acronym alone in its part ("Jane Doe, KAIST, Daejeon, Republic of
    // Korea") ends the address back from the country as an institution's word does: the name
    // before it is a person's. So does one before its town's name, the town repeated after the
    // next comma ("KU Leuven, Leuven, Belgium"), whatever the name lists hold for the acronym.
    const auto acronymAlone = [&](qsizetype j) {
        const auto [from, to] = parts.at(j);
        const QString &text = line.at(from).text;
        if (!isLetterWord(text) || text != text.toUpper())
            return false;
        if (to - from == 1)
            return text.size() >= 3
                && !features.hasFeature(line.first + from, FeatureEnum::WordList_FirstName)
                && !features.hasFeature(line.first + from, FeatureEnum::WordList_Surname);
        return to - from == 2 && text.size() >= 2 && j + 1 < parts.size()
            && parts.at(j + 1).first < parts.at(j + 1).second
            && line.at(from + 1).text.front().isUpper()
            && line.at(from + 1).text == line.at(parts.at(j + 1).first).text;
    };
    QList<bool> address(parts.size(), false);
    bool inAddress = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto [start, end] = parts.at(i);
        const bool place = holdsPlaceWord(start, end);
        const bool country = namesCountry(start, end) && !namesPerson(i);
        address[i] = country || (inAddress && !place);
        inAddress = !country && (place || inAddress);
        if (country && !(givenNameAtEnd && i + 1 == parts.size())) {
            qsizetype j = i - 1;
            for (; j >= 0 && !holdsPlaceWord(parts.at(j).first, parts.at(j).second)
                 && !(j > 0 && acronymAlone(j));
                 --j)
                address[j] = true;
            if (j > 0 && acronymAlone(j))
                address[j] = true;
        }
    }
    // "Eli Lilly and Company", "Smith & Co.": a legal form right after "and" or "&" names a
    // company with the part before it.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const auto [start, end] = parts.at(i);
        const int separator = parts.at(i - 1).second;
        const QString joint = separator < count ? line.at(separator).text : QString();
        const bool legalForm = start < end
            && (isLegalForm(line.at(start).text) || line.at(start).text == "Co"_L1);
        if (legalForm && (joint == "and"_L1 || joint == "&"_L1))
            address[i - 1] = address[i] = true;
        // "Department of Physics and Astronomy King Fahd University": a capitalised word of
        // the dictionary and of no name's list right after the "and" of an institution's part
        // goes on with that institution's subjects, and the words after it name the next one.
        const int first = line.first + start;
        const QString &word = start < end ? line.at(start).text : QString();
        if (joint == "and"_L1 && holdsPlaceWord(parts.at(i - 1).first, parts.at(i - 1).second)
            && isLetterWord(word) && word.front().isUpper()
            && features.hasFeature(first, FeatureEnum::WordList_Dictionary)
            && !features.hasFeature(first, FeatureEnum::WordList_FirstName)
            && !features.hasFeature(first, FeatureEnum::WordList_Surname))
            address[i] = true;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto [start, end] = parts.at(i);
        // A single word before a separator is no name of its own.
        if (!address.at(i)
            && (end >= count
                || (start < end - 1
                    && (!beforeCountry(end) || namesPerson(i + 1)
                        || (givenNameAtEnd && i + 2 == parts.size())))))
            runs += parseSpaceSeparated(
                TokenLine(line.tokens, line.first + start, line.first + end - 1), features,
                separated);
    }
    return runs;
}

bool AuthorLineParser::isCountryName(const QString &text)
{
    return countryWords().contains(text.toCaseFolded());
}

bool AuthorLineParser::isCountryNameWord(const QString &text)
{
    return isCountryName(text) || countryNameWords().contains(text);
}

bool AuthorLineParser::isMembershipWord(const QString &text)
{
    return membershipWords().contains(text);
}

bool AuthorLineParser::isInnerParticle(const QString &text)
{
    // In capitals the article reads "'T". "y" joins a Spanish name's two family names
    // ("Ram\u00F3n y Cajal"), "e" a Portuguese one's ("Castro e Silva").
    return text == "los"_L1 || text == "las"_L1 || text == "t"_L1 || text == "T"_L1
        || text == "y"_L1 || text == "e"_L1;
}

bool AuthorLineParser::isRoleInBrackets(const QVector<Token> &tokens, int open, int close)
{
    const auto roleWord = [](const Token &token) {
        return token.text.size() > 2 && token.text.front().isUpper() && token.text.at(1).isLower();
    };
    const int words = close - open - 1;
    return open >= 0 && close <= tokens.size() && tokens.at(open).text == "("_L1 && words >= 1
        && words <= 2 && std::all_of(tokens.cbegin() + open + 1, tokens.cbegin() + close, roleWord);
}

bool AuthorLineParser::isIrishPrefix(const QString &text)
{
    static const QSet<QString> prefixes { u"Mac"_s, u"Nic"_s, u"N\u00ED"_s, u"\u00D3"_s,
        u"Mhic"_s, u"U\u00ED"_s, u"Ua"_s };
    return prefixes.contains(text);
}

bool AuthorLineParser::isIrishNamePart(const TokenLine &line, int index)
{
    static const QRegularExpression mutated(
        u"^(?:t|h|n|m|b|bh|d|g|bp|dt|gc|mb|nd|ng)\\p{Lu}[\\p{Ll}\\p{M}]+$"_s);
    const QString &text = line.at(index).text;
    if (text == "an"_L1) {
        static const QSet<QString> before { u"Mac"_s, u"Nic"_s, u"Mhic"_s, u"N\u00ED"_s };
        return index > 0 && index + 1 < line.count() && before.contains(line.at(index - 1).text)
            && !line.at(index + 1).text.isEmpty()
            && (line.at(index + 1).text.front().isUpper()
                || mutated.match(line.at(index + 1).text).hasMatch());
    }
    // A mutation opens with one of these letters: most words need not run the pattern.
    if (text.isEmpty() || !QStringView(u"bdghmnt").contains(text.front()))
        return false;
    return mutated.match(text).hasMatch();
}

QVector<TokenLine> AuthorLineParser::parseSpaceSeparated(
    const TokenLine &segment, const TokenFeatureMap &features, bool separated) const
{
    // An affiliation mark ("Schmidt a"), the inner particles of "van 't Hof" and "de los
    // Santos" and the small words of an institution's name ("Institute of Applied ...") are no
    // words of a name of their own.
    // Nor is a family name's word after its elided particle of more letters than one
    // ("Dell\u2019Orto"), which goes with the particle.
    const auto afterElision = [&segment](int t) {
        const auto apostrophe
            = [](const QString &text) { return text == "'"_L1 || text == u"\u2019"_s; };
        return t - 2 >= segment.first && (segment.tokens.at(t).layout & Token::Attached)
            && (segment.tokens.at(t - 1).layout & Token::Attached)
            && apostrophe(segment.tokens.at(t - 1).text)
            && segment.tokens.at(t - 2).text.size() > 1;
    };
    // "Sir Ana Isabel Mart\u00EDnez Torres": a knight's title, which the name lists hold as a
    // given name too, opening the segment before a capitalised word is none of the name's words.
    const auto knightsTitle = [&segment](int t) {
        return t == segment.first && t < segment.last && segment.tokens.at(t).text == "Sir"_L1
            && segment.tokens.at(t + 1).text.front().isUpper()
            && isLetterWord(QString(segment.tokens.at(t + 1).text).remove(u'-'));
    };
    const auto countsAsPart = [&segment, &features, &afterElision, &knightsTitle, this](int t) {
        const QString &text = segment.tokens.at(t).text;
        return isNamePart(segment, t, features) && !text.front().isLower() && !isInnerParticle(text)
            && !afterElision(t) && !isConjunctionInCapitals(segment, t) && !knightsTitle(t);
    };
    // Initials then a family name close a name: further initials and a family name after it
    // are the next person's ("A. Ito C. de los R\u00EDos", "Gulnara N. Czarnecka H. C.
    // Horv\u00E1th"), with no separator but a mark between them.
    {
        // "L\u2019UDMILA": a letter joined by a quote to the letters after it is one word, a
        // caron that the font printed as a quote or an elided particle ("O\u2019BRIEN"), no
        // initial before a family name.
        const auto afterQuote = [&segment](int t) {
            return t - 2 >= segment.first && t <= segment.last
                && isApostrophe(segment.tokens.at(t - 1).text)
                && (segment.tokens.at(t - 1).layout & Token::Attached)
                && (segment.tokens.at(t).layout & Token::Attached)
                && segment.tokens.at(t).text.front().isLetter()
                && segment.tokens.at(t - 2).text.front().isLetter();
        };
        const auto initial = [&features, &afterQuote](int t) {
            return features.hasFeature(t, FeatureEnum::Char_SingleInitial) && !afterQuote(t + 2);
        };
        // The letter words of the segment, marks and stops left out.
        QVector<int> words;
        for (int t = segment.first; t <= segment.last; ++t) {
            if (segment.tokens.at(t).text.front().isLetter() && !afterQuote(t))
                words.append(t);
        }
        for (qsizetype w = 2; w + 1 < words.size(); ++w) {
            if (!initial(words.at(w)) || isConjunctionInCapitals(segment, words.at(w))
                || !countsAsPart(words.at(w - 1)))
                continue;
            qsizetype before = w - 2;
            while (before >= 0
                && (isInnerParticle(segment.tokens.at(words.at(before)).text)
                    || features.hasFeature(words.at(before), FeatureEnum::WordList_VanName)))
                --before;
            qsizetype after = w + 1;
            while (after < words.size() && initial(words.at(after)))
                ++after;
            while (after < words.size()
                && (isInnerParticle(segment.tokens.at(words.at(after)).text)
                    || features.hasFeature(words.at(after), FeatureEnum::WordList_VanName)))
                ++after;
            if (before < 0 || !initial(words.at(before)) || after >= words.size()
                || !countsAsPart(words.at(after)))
                continue;
            return parseSpaceSeparated(
                       TokenLine(segment.tokens, segment.first, words.at(w) - 1), features,
                       separated)
                + parseSpaceSeparated(
                    TokenLine(segment.tokens, words.at(w), segment.last), features, separated);
        }
    }
    // An affiliation's number after a name's last word closes that name where a capitalised
    // word follows it with no separator ("DAICHI K\u014CNO 4 SIGR\u00DAN
    // \u00D3LAFSD\u00D3TTIR-BERG 3,2", "M. T. FERN\u00C1NDEZ DE C\u00D3RDOBA 1 Q. B. TRAN 4"): a
    // name carries its marks after its last word, so the next word opens the next person's.
    // A given name alone before the mark, or a mark on a line of its own, is a name that TeX
    // broke between lines with its mark between them ("Aroha" over "3" over
    // "Thorsteinsd\u00F3ttir").
    int wordsBefore = 0;
    for (int t = segment.first + 1; t < segment.last; ++t) {
        if (segment.tokens.at(t - 1).text.front().isLetter())
            ++wordsBefore;
        const QString &text = segment.tokens.at(t).text;
        const QString &next = segment.tokens.at(t + 1).text;
        const bool number = text.size() <= 2
            && std::all_of(
                text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const bool oneLine = !(segment.tokens.at(t).layout & Token::NewLine)
            && !(segment.tokens.at(t + 1).layout & Token::NewLine);
        if (!number || wordsBefore < 2 || !oneLine || !countsAsPart(t - 1)
            || !next.front().isUpper())
            continue;
        return parseSpaceSeparated(TokenLine(segment.tokens, segment.first, t), features, separated)
            + parseSpaceSeparated(
                TokenLine(segment.tokens, t + 1, segment.last), features, separated);
    }
    // The words of the author's role in brackets after the name and its marks ("Jos\u00E9 Luis
    // Rodr\u00EDguez Zapatero c (Researcher)") are none of the name's: the name's four words
    // stay one person's. The closing bracket may stand with the comma after it, out of the
    // segment.
    const auto inRole = [&segment](int t) {
        int open = t - 1;
        while (open > segment.first && segment.tokens.at(open).text != "("_L1 && t - open < 3)
            --open;
        int close = t + 1;
        while (close <= segment.last + 1 && close < segment.tokens.size()
            && segment.tokens.at(close).text != ")"_L1 && close - t < 3)
            ++close;
        return open > segment.first && close < segment.tokens.size()
            && segment.tokens.at(open).text == "("_L1 && segment.tokens.at(close).text == ")"_L1
            && isRoleInBrackets(segment.tokens, open, close);
    };
    QVector<int> parts;
    for (int t = segment.first; t <= segment.last; ++t) {
        if (countsAsPart(t) && !inRole(t))
            parts.append(t);
    }
    if (parts.size() <= 3)
        return { segment };
    // An Irish family name runs from its prefix on, of more words than one ("Aoife Nic Giolla
    // Ph\u00E1draig", "Se\u00E1n Mac Giolla Easpaig"): after one to three given names, one person.
    // A family name set in capitals sets its prefix in capitals too ("Aoife B. NIC GIOLLA
    // BHR\u00CDDE").
    const auto inCapitals = [](const QString &text) {
        return text.size() > 1 && text == text.toUpper() && text != text.toLower();
    };
    for (qsizetype p = 1; p <= 3 && p + 1 < parts.size(); ++p) {
        const QString &text = segment.tokens.at(parts.at(p)).text;
        if (isIrishPrefix(text))
            return { segment };
        if (inCapitals(text) && inCapitals(segment.tokens.at(parts.at(p + 1)).text)
            && isIrishPrefix(text.left(1) + text.mid(1).toLower()))
            return { segment };
    }
    // Four words are one person with two given names and a family name of two words ("Jos\u00E9
    // Luis Rodr\u00EDguez Zapatero") or two persons ("Jane Doe John Smith"): the given names tell.
    // Between separators they are one person unless the third word alone is a given name.
    if (parts.size() == 4) {
        const bool secondGiven = features.hasFeature(parts.at(1), FeatureEnum::WordList_FirstName);
        const bool thirdGiven = features.hasFeature(parts.at(2), FeatureEnum::WordList_FirstName);
        const bool placeWord = std::any_of(parts.cbegin(), parts.cend(),
            [&](int t) { return isPlaceWord(segment.tokens, t, features); });
        // A particle before the third word opens the family name ("Jo\u00E3o Paulo da Silva
        // Neto"): "Silva" is a given name too. A line in capitals sets it in capitals ("DA").
        const auto particleBefore = [&](int t) {
            const QString &text = segment.tokens.at(t - 1).text;
            const QString &word = segment.tokens.at(t).text;
            const bool particleCase = text.front().isLower()
                || (text == text.toUpper() && word == word.toUpper());
            return t > segment.first && particleCase
                && (features.hasFeature(t - 1, FeatureEnum::WordList_VanName)
                    || isInnerParticle(text));
        };
        const bool familyAfterParticle = secondGiven && particleBefore(parts.at(2));
        // A line of these four words and nothing else, no mark between them, is one person
        // ("Carlos Alberto Vega Ruiz"): the third word is a given name too, but two given names
        // make no person while the fourth is none.
        // A mark after the name ("Thi Minh Anh Nguyen ∗") leaves the line one name's.
        bool marksAfter = true;
        for (int t = parts.last() + 1; t <= segment.last && marksAfter; ++t)
            marksAfter = std::none_of(segment.tokens.at(t).text.cbegin(),
                segment.tokens.at(t).text.cend(), [](QChar c) { return c.isLetter(); });
        // The family name's particles in lower case before its last word ("Thi Minh Anh van
        // \u2019t Veer") are words of the name, no marks between its words.
        bool particlesBetween = true;
        for (int t = parts.at(2) + 1; t < parts.at(3) && particlesBetween; ++t) {
            const QString &text = segment.tokens.at(t).text;
            particlesBetween = text.front().isLower()
                    && (features.hasFeature(t, FeatureEnum::WordList_VanName)
                        || isInnerParticle(text))
                || text == "'"_L1 || text == u"\u2019"_s;
        }
        const bool wholeLine = !separated && parts.first() == segment.first && marksAfter
            && parts.at(2) - parts.first() == 2 && particlesBetween;
        const bool fourthGiven = features.hasFeature(parts.at(3), FeatureEnum::WordList_FirstName);
        const bool onePerson = secondGiven && (!thirdGiven || (wholeLine && !fourthGiven));
        if (!placeWord
            && (familyAfterParticle || (separated ? secondGiven || !thirdGiven : onePerson)))
            return { segment };
    }
    const auto givenNamesOnly = [&](const TokenLine &run) {
        for (int t = run.first; t <= run.last; ++t) {
            if (countsAsPart(t) && !features.hasFeature(t, FeatureEnum::WordList_FirstName))
                return false;
        }
        return true;
    };
    QVector<TokenLine> runs;
    int runStart = segment.first;
    int namePartsInRun = 0;
    for (int t = segment.first; t <= segment.last; ++t) {
        // The words after an institution's or a country's are the rest of an address
        // ("Research Unit for Energy Systems"), no names; the words right before it name it
        // ("King Abdullah University", "Max Planck Institute").
        if (isPlaceWord(segment.tokens, t, features)) {
            // An English word of no name's between them names it too ("Woods Hole
            // Oceanographic Institution", "Cold Spring Harbour Laboratory"); a given name does
            // not ("Maria Rossi Max Institute").
            bool namingWords = !runs.isEmpty() && runs.last().last < t - 1;
            for (int w = runs.isEmpty() ? t : runs.last().last + 1; w < t && namingWords; ++w) {
                const QString &text = segment.tokens.at(w).text;
                namingWords = isLetterWord(text) && text.front().isUpper()
                    && features.hasFeature(w, FeatureEnum::WordList_Dictionary)
                    && !features.hasFeature(w, FeatureEnum::WordList_FirstName)
                    && !features.hasFeature(w, FeatureEnum::WordList_Surname);
            }
            // An institution named in its own language that ends the part ("Orta Do\u011Fu
            // Teknik \u00DCniversitesi"): the capitalised words before its word name it, unless
            // the first is a given name, which opens a person's name.
            bool ownLanguage = !runs.isEmpty() && t == segment.last
                && features.hasFeature(t, FeatureEnum::WordList_Cue_Insitution)
                && !features.hasFeature(t, FeatureEnum::WordList_Dictionary)
                && !features.hasFeature(segment.first, FeatureEnum::WordList_FirstName);
            for (int w = segment.first; w < t && ownLanguage; ++w) {
                const QString &text = segment.tokens.at(w).text;
                ownLanguage = isLetterWord(text) && text.front().isUpper();
            }
            if (ownLanguage)
                runs.clear();
            // Given names alone and one word right before it, on its line, name it after a
            // person ("Alexandru Ioan Cuza University"): given names alone make no person. A
            // last word that is a family name too closes a name ("Tomas Lind" over "Kyoto
            // University").
            bool namedForPerson = !runs.isEmpty() && namePartsInRun == 1 && runStart == t - 1
                && runs.last().last == t - 2 && givenNamesOnly(runs.last())
                && !features.hasFeature(t - 2, FeatureEnum::WordList_Surname);
            for (int w = runs.isEmpty() ? t : runs.last().first + 1; w <= t && namedForPerson; ++w)
                namedForPerson = !(segment.tokens.at(w).layout & Token::NewLine);
            if (!runs.isEmpty()
                && ((namePartsInRun == 0 && runs.last().last == t - 1) || namingWords
                    || namedForPerson))
                runs.removeLast();
            runs.append(TokenLine(segment.tokens, runStart, segment.last));
            break;
        }
        if (!countsAsPart(t))
            continue;
        if (++namePartsInRun == 2) {
            runs.append(TokenLine(segment.tokens, runStart, t));
            runStart = t + 1;
            namePartsInRun = 0;
        }
    }
    // A family name that opens with its particle right after two given names is theirs ("Jane
    // Doe Jo\u00E3o Pedro de Oliveira Santos", two names of a table's columns run together),
    // also where its one word is the line's last: given names alone make no person.
    const auto opensWithParticle = [&](int t) {
        const QString &text = segment.tokens.at(t).text;
        return text.front().isLower()
            && (features.hasFeature(t, FeatureEnum::WordList_VanName) || isInnerParticle(text));
    };
    if (namePartsInRun == 1 && !runs.isEmpty() && runs.last().last + 1 == runStart
        && opensWithParticle(runStart) && givenNamesOnly(runs.last()))
        runs.last() = TokenLine(segment.tokens, runs.last().first, segment.last);
    for (qsizetype r = 1; r < runs.size(); ++r) {
        const TokenLine previous = runs.at(r - 1);
        const TokenLine run = runs.at(r);
        if (previous.last + 1 != run.first || !opensWithParticle(run.first)
            || !givenNamesOnly(previous))
            continue;
        runs[r - 1] = TokenLine(segment.tokens, previous.first, run.last);
        runs.removeAt(r--);
    }
    return runs;
}

QVector<TokenLine> AuthorLineParser::filterCandidates(
    const QVector<TokenLine> &candidates, const TokenFeatureMap &features) const
{
    QVector<TokenLine> kept;
    // "LIU Zihan, LEE Ji-woo": a line that prints listed family names in capitals before
    // given names prints its other family names so too ("MORIMOTO Yuki"), which no list holds,
    // also before a given name no list holds where the family name is longer than an
    // organisation's acronym mostly is ("ZWIERZCHOWSKI Bartholom\u00E4us"). A listed family
    // name tells such a line before a given name no list holds too ("GUPTA Eyvindur"), and so
    // does an initial after the given name, which no organisation's name holds ("HRAB\u011A
    // Thandeka F."), and a family name of two parts in capitals, which no list holds whole,
    // before a given name that is no word of the dictionary, a place or an institution's
    // ("FERREIRA-LUND Bahram").
    const auto doubleFamilyName = [](const QString &word) {
        const qsizetype hyphen = word.indexOf(u'-');
        return hyphen >= 2 && word.size() - hyphen > 2 && word.count(u'-') == 1
            && isLetterWord(QStringView(word).left(hyphen))
            && isLetterWord(QStringView(word).mid(hyphen + 1)) && word == word.toUpper();
    };
    const auto capitalsBeforeGiven = [&](const TokenLine &c, bool listed) {
        if (c.first >= c.last)
            return false;
        const QString &word = c.tokens.at(c.first).text;
        const QString &next = c.tokens.at(c.first + 1).text;
        if (next.size() <= 1 || !next.front().isUpper() || next == next.toUpper())
            return false;
        if (listed && doubleFamilyName(word)) {
            const int given = c.first + 1;
            return features.hasFeature(given, FeatureEnum::WordList_FirstName)
                || !(features.hasFeature(given, FeatureEnum::WordList_Dictionary)
                    || features.hasFeature(given, FeatureEnum::WordList_Country)
                    || features.hasFeature(given, FeatureEnum::WordList_Cue_Insitution)
                    || features.hasFeature(given, FeatureEnum::WordList_Cue_Publication));
        }
        const bool initialAfter = c.first + 2 <= c.last
            && features.hasFeature(c.first + 2, FeatureEnum::Char_SingleInitial);
        return word.size() >= 2 && isLetterWord(word) && word == word.toUpper()
            && (listed ? features.hasFeature(c.first, FeatureEnum::WordList_Surname)
                       : (features.hasFeature(c.first + 1, FeatureEnum::WordList_FirstName)
                           || word.size() >= 6 || initialAfter));
    };
    // So does a family name of more words in capitals opened by a particle before a given name
    // ("MAC GIOLLA PH\u00C1DRAIG Ruair\u00ED", "VAN DER BERG Anna"): no organisation's name opens so.
    const auto particleFamilyBeforeGiven = [&features](const TokenLine &c) {
        if (c.first + 2 > c.last || !features.hasFeature(c.first, FeatureEnum::WordList_VanName))
            return false;
        int given = c.first;
        while (given <= c.last && isLetterWord(c.tokens.at(given).text)
            && c.tokens.at(given).text == c.tokens.at(given).text.toUpper())
            ++given;
        if (given - c.first < 2 || given > c.last)
            return false;
        const QString &word = c.tokens.at(given).text;
        return word.size() > 1 && word.front().isUpper() && word != word.toUpper()
            && !features.hasFeature(given, FeatureEnum::WordList_Cue_Insitution);
    };
    // A line of one name, a family name in capitals before a given name the lists hold, the
    // family name longer than an organisation's acronym mostly is or holding a letter beyond
    // ASCII, which acronyms seldom do ("KOV\u00C1CS B\u00E1lint", a history article's one author).
    const auto familyBeforeListedGiven = [&features](const TokenLine &c) {
        constexpr int mostWords = 3;
        constexpr qsizetype longestAcronym = 5;
        if (c.first >= c.last || c.last - c.first + 1 > mostWords)
            return false;
        const QString &word = c.tokens.at(c.first).text;
        return isLetterWord(word) && word == word.toUpper()
            && (word.size() > longestAcronym
                || std::any_of(
                    word.cbegin(), word.cend(), [](QChar ch) { return ch.unicode() > 0x7f; }))
            && features.hasFeature(c.first + 1, FeatureEnum::WordList_FirstName);
    };
    const bool familyNamesFirst = candidates.size() > 1
        && std::any_of(candidates.cbegin(), candidates.cend(), [&](const TokenLine &c) {
               return capitalsBeforeGiven(c, true) || particleFamilyBeforeGiven(c);
           });
    for (TokenLine candidate : candidates) {
        // "Hui Li Member": a membership grade whose comma the text lost stays out of the name.
        while (candidate.count() > 2
            && membershipWords().contains(candidate.tokens.at(candidate.last).text))
            --candidate.last;
        // "Sir Kadri M. Fontaine": a knight's title, which the name lists hold as a given name
        // too, opens no name of two words or more after it; the given name may be hyphenated
        // ("Sir Min-ho N. Lee").
        if (candidate.count() > 2 && candidate.tokens.at(candidate.first).text == "Sir"_L1
            && isLetterWord(QString(candidate.tokens.at(candidate.first + 1).text).remove(u'-'))
            && candidate.tokens.at(candidate.first + 1).text.front().isUpper())
            ++candidate.first;
        // "Gintaras Zhao c (Software)": the author's role in brackets after the name and its
        // marks, in words of a capital and small letters ("Co-ordinator"); an acronym in
        // brackets ("(CNPq)") is left to name its organisation. The closing bracket may stand
        // with the comma after it, out of the candidate.
        if (candidate.count() > 3) {
            const int close = candidate.tokens.at(candidate.last).text == ")"_L1
                ? candidate.last
                : candidate.last + 1;
            int open = close - 1;
            while (open > candidate.first && candidate.tokens.at(open).text != "("_L1)
                --open;
            if (open > candidate.first + 1 && isRoleInBrackets(candidate.tokens, open, close))
                candidate.last = open - 1;
        }
        // "Field Engineer Lindiwe Young": a role of two or more words, capitalised, that a list
        // of "Name, Role" lines run together puts before the next name stays out of it. A
        // fellow's grade after a position's word ("Postdoctoral Fellow", "Research Fellow") is
        // such a role too.
        int role = candidate.first;
        while (role <= candidate.last && candidate.tokens.at(role).text.front().isUpper()
            && (positionWords().contains(candidate.tokens.at(role).text.toCaseFolded())
                || (role == candidate.first && isRoleField(candidate.tokens.at(role).text))
                || (role > candidate.first
                    && candidate.tokens.at(role).text.compare("fellow"_L1, Qt::CaseInsensitive)
                        == 0)))
            ++role;
        // A role before "in" or "of" is a position before its field ("Senior Lecturer in Legal
        // Theory"), which no name follows.
        const bool beforeField = role <= candidate.last
            && (candidate.tokens.at(role).text == "in"_L1
                || candidate.tokens.at(role).text == "of"_L1);
        if (role - candidate.first >= 2 && candidate.last - role >= 1 && !beforeField)
            candidate.first = role;
        int accepted = 0;
        int nameParts = 0;
        bool placeWord = false;
        for (int t = candidate.first; t <= candidate.last && !placeWord; ++t) {
            if (acceptNamePart(t, features))
                ++accepted;
            if (isNamePart(candidate, t, features))
                ++nameParts;
            placeWord = isPlaceWord(candidate.tokens, t, features);
        }
        placeWord = placeWord
            || namesAgency(candidate.tokens, candidate.first, candidate.last, features);
        // "M. T. Le", "Y. Du": a particle ends no name, so a capitalised one last is the family
        // name.
        int lastWord = candidate.last;
        while (lastWord > candidate.first && !candidate.tokens.at(lastWord).text.front().isLetter())
            --lastWord;
        if (nameParts == 0 && lastWord > candidate.first
            && features.hasFeature(lastWord, FeatureEnum::WordList_VanName)
            && candidate.tokens.at(lastWord).text.front().isUpper()
            && isLetterWord(candidate.tokens.at(lastWord).text))
            nameParts = 1;
        // "Senior Member, IEEE": a membership grade after a name; "Extension Engineer": a
        // position, which a footnote names after the person; "ASAE Member Engineer": both.
        bool grade = true;
        for (int t = candidate.first; t <= candidate.last && grade; ++t) {
            const QString &text = candidate.tokens.at(t).text;
            grade = !text.front().isLetter() || membershipWords().contains(text)
                || positionWords().contains(text.toCaseFolded());
        }
        grade = grade || namesPositionInField(candidate, features);
        // "The Cryosphere": a journal's name opens with the article, a person's with "The" only
        // before a given name or a family name ("The Anh Nguyen").
        const int next = candidate.first + 1;
        const bool article
            = candidate.tokens.at(candidate.first).text.compare("the"_L1, Qt::CaseInsensitive) == 0
            && (next > candidate.last
                || (!features.hasFeature(next, FeatureEnum::WordList_FirstName)
                    && !features.hasFeature(next, FeatureEnum::WordList_Surname)));
        // "Huawei Noah\u2019s Ark Lab": a name is followed by no possessive's "s".
        const int after = candidate.last + 1;
        const bool possessive = after + 1 < candidate.tokens.size()
            && isApostrophe(candidate.tokens.at(after).text)
            && (candidate.tokens.at(after).layout & Token::Attached)
            && candidate.tokens.at(after + 1).text == "s"_L1
            && (candidate.tokens.at(after + 1).layout & Token::Attached);
        // "Tecnol\u00F3gico (CNPq)": an acronym in brackets names an organisation.
        bool acronym = false;
        for (int t = candidate.first; t + 2 <= candidate.last && !acronym; ++t) {
            const QString &word = candidate.tokens.at(t + 1).text;
            acronym = candidate.tokens.at(t).text == "("_L1
                && candidate.tokens.at(t + 2).text == ")"_L1 && word.size() > 1
                && word.front().isUpper() && word.at(1).isUpper();
        }
        // "Pesquisa do Estado de S\u00E3o Paulo (FAPESP).": the words before an acronym in
        // brackets that ends a sentence, up to a separator, name an organisation,
        // however they split into names; a name alone before one ("Jane Doe (MIT).") stays. An
        // e-mail address is no word of an organisation's name: a signature's lines end there.
        if (!acronym) {
            const QVector<Token> &tokens = candidate.tokens;
            // Whether the run of plain words opens before the candidate: the word before it
            // tells, however far the run goes back (a column of names read one after another).
            const bool runBefore
                = candidate.first > 0 && isPlainWord(tokens.at(candidate.first - 1));
            const int bracket = plainRunEnd(tokens, candidate.last + 1);
            const auto endsSentence = [&tokens](int t) {
                const QString &text = tokens.at(t).text;
                return text == ")."_L1
                    || (text == ")"_L1 && t + 1 < tokens.size() && tokens.at(t + 1).text == "."_L1);
            };
            if (bracket + 2 < tokens.size() && tokens.at(bracket).text == "("_L1
                && endsSentence(bracket + 2)
                && (runBefore || bracket > candidate.last + 1)) {
                const QString &word = tokens.at(bracket + 1).text;
                acronym = word.size() > 1 && word.front().isUpper() && word.at(1).isUpper();
            }
        }
        // "La Sapienza", "De Gruyter": a particle and one word, no given name nor initial before
        // them, are a family name alone or a place's name. Among other names, a particle that
        // is a given name too ("Van Cooper", "VAN COOPER", the Vietnamese "V\u0103n" or "L\u00EA"
        // without its accent) is that name's; the word lists hold it as a particle only. So it
        // is before a word that only the surnames' list holds ("Van Ito" alone in its block): no
        // place's name, whose words stand in the dictionary.
        static const QSet<QString> givenParticles { u"van"_s, u"le"_s };
        const int firstWord = candidate.first;
        int words = 0;
        int secondWord = -1;
        for (int t = candidate.first; t <= candidate.last; ++t) {
            if (!candidate.tokens.at(t).text.front().isLetter())
                continue;
            if (++words == 2)
                secondWord = t;
        }
        const bool givenParticle
            = givenParticles.contains(candidate.tokens.at(firstWord).text.toCaseFolded());
        const bool givenAmongNames = givenParticle
            && (candidates.size() > 1
                || (secondWord > 0
                    && features.hasFeature(secondWord, FeatureEnum::WordList_Surname)));
        const bool particleFirst = words == 2
            && features.hasFeature(firstWord, FeatureEnum::WordList_VanName)
            && candidate.tokens.at(firstWord).text.front().isUpper()
            && candidate.tokens.at(firstWord).text.size() > 1 && !givenAmongNames;
        // "...; 6 Trinity College Dublin, Dublin, Ireland and 7 KU Leuven": after an address's
        // last part, a country between a comma and a semicolon or "and", a part that opens
        // with an affiliation's number is the next address, not a name. The country may be
        // named in up to three words ("Czech Republic", "United Arab Emirates").
        int opening = candidate.first;
        while (opening <= candidate.last && !candidate.tokens.at(opening).text.front().isLetter())
            ++opening;
        const auto isNumber = [](const QString &text) {
            return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
        };
        // A number alone on its line before the name is a page's number at its foot, where a
        // list run over to the next page goes on, no affiliation's.
        const auto aloneOnLine = [](const Token &token) {
            return (token.layout & Token::NewLine) && (token.layout & Token::LineEnd);
        };
        bool numberedAddress = opening > 0 && opening <= candidate.last
            && isNumber(candidate.tokens.at(opening - 1).text)
            && !aloneOnLine(candidate.tokens.at(opening - 1));
        if (numberedAddress) {
            numberedAddress = false;
            const QVector<Token> &tokens = candidate.tokens;
            constexpr int mostCountryWords = 3;
            for (int t = 1; t + 2 < opening && !numberedAddress; ++t) {
                if (tokens.at(t + 1).text != ";"_L1 && tokens.at(t + 1).text != "and"_L1)
                    continue;
                int first = t;
                while (first > 1 && t - first + 1 < mostCountryWords
                    && tokens.at(first - 1).text != ","_L1
                    && isCountryNameWord(tokens.at(first - 1).text))
                    --first;
                bool country = false;
                for (int w = first; w <= t && (w == first || country); ++w)
                    country = isCountryNameWord(tokens.at(w).text);
                numberedAddress = tokens.at(first - 1).text == ","_L1 && country
                    && std::any_of(tokens.cbegin() + first, tokens.cbegin() + t + 1,
                        [](const Token &token) { return isCountryName(token.text); });
            }
        }
        // "IMT Mines Albi", "ETH Zurich": a word of three capitals or more that no name list
        // holds, before a word set in upper and lower case, opens an organisation's name. A
        // family name printed in capitals before the given name ("ZHANG Wei") is in the lists;
        // one that no list holds before a given name and its initials ("ZELENKO Lumi M.", alone
        // on the last line of a list) is no organisation's, whose name ends in no initial.
        if (!acronym && firstWord < candidate.last) {
            const QString &word = candidate.tokens.at(firstWord).text;
            const QString &nextWord = candidate.tokens.at(firstWord + 1).text;
            bool initialsAfter = firstWord + 2 <= candidate.last
                && features.hasFeature(firstWord + 2, FeatureEnum::Char_SingleInitial);
            for (int t = firstWord + 3; t <= candidate.last && initialsAfter; ++t) {
                const QString &text = candidate.tokens.at(t).text;
                initialsAfter = features.hasFeature(t, FeatureEnum::Char_SingleInitial)
                    || text == "."_L1 || text.front().isDigit();
            }
            acronym = word.size() >= 3 && isLetterWord(word) && word == word.toUpper()
                && !features.hasFeature(firstWord, FeatureEnum::WordList_FirstName)
                && !features.hasFeature(firstWord, FeatureEnum::WordList_Surname)
                && nextWord.size() > 1 && nextWord.front().isUpper()
                && nextWord != nextWord.toUpper() && !initialsAfter
                && !(familyNamesFirst && capitalsBeforeGiven(candidate, false))
                && !(candidates.size() == 1 && familyBeforeListedGiven(candidate));
        }
        // "ASME FOR REVIEW": a function word in capitals, which no name holds, makes a heading
        // or a running foot.
        bool functionWord = false;
        for (int t = candidate.first; t <= candidate.last && !functionWord; ++t) {
            const QString &text = candidate.tokens.at(t).text;
            functionWord = text == "FOR"_L1 || text == "OF"_L1;
        }
        if (accepted > 1 && nameParts > 0 && !placeWord && !grade && !article && !possessive
            && !functionWord
            && !acronym && !particleFirst && !numberedAddress && !isDottedAbbreviation(candidate)
            && !brokenAtEnd(candidate))
            kept.append(candidate);
    }
    return kept;
}

QString AuthorLineParser::tokensToAuthor(
    const TokenLine &candidate, const TokenFeatureMap &features) const
{
    QString name;
    int previousKept = -1;
    for (int t = candidate.first; t <= candidate.last; ++t) {
        const QString &text = candidate.tokens.at(t).text;
        const bool afterApostrophe
            = t > candidate.first && isApostrophe(candidate.tokens.at(t - 1).text);
        // A particle inside a surname is kept when a name part came before and one follows.
        const bool innerParticle = previousKept >= 0 && t < candidate.last && isInnerParticle(text)
            && (text.compare("t"_L1, Qt::CaseInsensitive) != 0 || afterApostrophe)
            && acceptNamePart(t + 1, features);
        // "J.-P.": the second letter of a hyphenated initial joins the first, also in lower
        // case as the initials of "Jae-won" are set ("J.-w.").
        const bool initialPart = previousKept >= 0 && t - previousKept <= 2
            && candidate.tokens.at(previousKept).text.size() == 1 && text.size() == 2
            && text.front() == u'-' && text.back().isLetter();
        // "Okonkwo -Bright": small capitals may set a blank before the hyphen of a family name;
        // the word after it is the name's second half.
        const bool hyphenatedPart = previousKept == t - 1 && text.size() > 2 && text.front() == u'-'
            && text.at(1).isUpper() && isLetterWord(QStringView(text).mid(1))
            && candidate.tokens.at(previousKept).text.size() > 1;
        if (initialPart || hyphenatedPart) {
            name.append(text);
            previousKept = t;
            continue;
        }
        // "Shin\u2019ichi": a word in lower case right after an apostrophe right after a name's
        // word goes on with it.
        const bool elidedPart = previousKept == t - 2 && afterApostrophe
            && (candidate.tokens.at(t - 1).layout & Token::Attached)
            && (candidate.tokens.at(t).layout & Token::Attached) && text.front().isLower()
            && isLetterWord(text);
        // "d\u2019Aubign\u00E9", "dell'Acqua": an elided particle in lower case, joined by its
        // apostrophe to the capitalised word after it, opens the family name.
        constexpr qsizetype longestElision = 4;
        const bool elidedParticle = previousKept >= 0 && t + 2 <= candidate.last
            && text.size() <= longestElision && isLetterWord(text)
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); })
            && isApostrophe(candidate.tokens.at(t + 1).text)
            && (candidate.tokens.at(t + 1).layout & Token::Attached)
            && (candidate.tokens.at(t + 2).layout & Token::Attached)
            && candidate.tokens.at(t + 2).text.front().isUpper()
            && acceptNamePart(t + 2, features);
        const bool irishPart = previousKept >= 0 && isIrishNamePart(candidate, t - candidate.first);
        // "Mac an tSaoir", "\u00D3 hUiginn": the article and the changed word are the family
        // name's; so is a patronymic's word before the father's name ("ap Gwilym").
        const bool gaelic = previousKept >= 0
            && (isGaelicArticle(candidate.tokens, t) || isGaelicMutated(text)
                || (isPatronymic(text) && t < candidate.last && acceptNamePart(t + 1, features)));
        if (previousKept >= 0 && isConjunctionInCapitals(candidate, t)) {
            name.append(u' ');
            name.append(text.toLower());
            previousKept = t;
            continue;
        }
        if (!innerParticle && !elidedPart && !elidedParticle && !irishPart && !gaelic
            && !acceptNamePart(t, features))
            continue;
        // Affiliation marks of letters run together, set smaller than the name before them,
        // may spell a particle ("Vaitkevi\u010Di\u016Bt\u0117 da"): no particle ends a name.
        if (previousKept >= 0 && isRaisedLetters(candidate.tokens, previousKept, t)
            && std::none_of(candidate.tokens.cbegin() + t + 1,
                candidate.tokens.cbegin() + candidate.last + 1, [&](const Token &next) {
                    return !next.text.isEmpty() && next.text.front().isUpper()
                        && next.relativeSize > candidate.tokens.at(t).relativeSize;
                }))
            continue;
        // So may the marks set after the comma that ends the name before ("Olawale, de
        // Fenella Fonseca"), smaller than the name after them: they open no name.
        constexpr float smaller = 0.01f;
        if (previousKept < 0 && t > 0 && t < candidate.last
            && isRaisedLetters(candidate.tokens, t - 1, t)
            && candidate.tokens.at(t + 1).relativeSize
                > candidate.tokens.at(t).relativeSize + smaller)
            continue;
        if (innerParticle && text.compare("t"_L1, Qt::CaseInsensitive) == 0) {
            // "van 't Hof": the elided article stands apart from the words around it.
            name.append(u' ');
            name.append(candidate.tokens.at(t - 1).text);
        } else if (previousKept >= 0 && previousKept == t - 2 && afterApostrophe) {
            // The tokenizer splits O'Brien at its apostrophe: join the parts again.
            name.append(candidate.tokens.at(t - 1).text);
        } else if (t != candidate.first) {
            name.append(u' ');
        }
        name.append(candidate.tokens.at(t).text);
        previousKept = t;
    }
    return clean(name);
}

QString &AuthorLineParser::clean(QString &name) const
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c.isLetter() || c.isMark() || c.isSpace() || c == u'-')
            continue;
        const bool apostropheInWord = isApostrophe(QString(c)) && i > 0 && i + 1 < name.size()
            && name.at(i - 1).isLetter() && name.at(i + 1).isLetter();
        // The elided article of "van 't Hof".
        const bool elision = isApostrophe(QString(c)) && i > 0 && name.at(i - 1).isSpace()
            && i + 2 < name.size() && name.at(i + 1).toLower() == u't' && name.at(i + 2).isSpace();
        if (!apostropheInWord && !elision)
            name.remove(i, 1);
    }
    name = name.simplified();
    // The T1 encoding draws the capital D with stroke of Croatian, Serbian and Vietnamese names
    // as the Icelandic eth, which opens no word: "\u00D0or\u0111e" is "\u0110or\u0111e", the
    // initial "\u00D0." is "\u0110.".
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == u'\u00D0' && (i == 0 || !name.at(i - 1).isLetter()))
            name[i] = u'\u0110';
    }
    // So it draws the d with stroke inside a word as the eth, small or in capitals: in a word
    // that holds a d with stroke or a "\u0107", letters no Icelandic or Faroese word has, the eth
    // is the d with stroke ("\u0110or\u00F0evi\u0107" is "\u0110or\u0111evi\u0107",
    // "\u0110OR\u00D0EVI\u0106" is "\u0110OR\u0110EVI\u0106"; "Gu\u00F0mundsson" keeps its eth).
    const auto southSlavic = [](QChar c) {
        return c == u'\u0110' || c == u'\u0111' || c == u'\u0106' || c == u'\u0107';
    };
    for (qsizetype start = 0; start < name.size();) {
        qsizetype end = start;
        while (end < name.size() && !name.at(end).isSpace())
            ++end;
        const QStringView word = QStringView(name).mid(start, end - start);
        if (std::any_of(word.cbegin(), word.cend(), southSlavic)) {
            for (qsizetype i = start; i < end; ++i) {
                if (name.at(i) == u'\u00F0')
                    name[i] = u'\u0111';
                else if (name.at(i) == u'\u00D0')
                    name[i] = u'\u0110';
            }
        }
        start = end + 1;
    }
    // TeX's original encoding lacks the letter and sets "d" with a bar over it, which reads as a
    // macron: "\u0110ord\u0304e" is "\u0110or\u0111e" (no name writes a "d" with a macron).
    for (qsizetype i = name.size() - 1; i > 0; --i) {
        if (name.at(i) == u'\u0304' && (name.at(i - 1) == u'd' || name.at(i - 1) == u'D')) {
            name[i - 1] = name.at(i - 1) == u'd' ? u'\u0111' : u'\u0110';
            name.remove(i, 1);
        }
    }
    return name;
}

bool AuthorLineParser::isRaisedLetters(const QVector<Token> &tokens, int before, int token)
{
    constexpr float smaller = 0.01f;
    constexpr qsizetype mostLetters = 3;
    constexpr qsizetype mostDigits = 2;
    const QString &text = tokens.at(token).text;
    qsizetype letters = 0;
    while (letters < text.size() && text.at(letters).isLower())
        ++letters;
    const qsizetype digits = text.size() - letters;
    if (before < 0 || letters == 0 || letters > mostLetters || digits > mostDigits
        || !std::all_of(text.cbegin() + letters, text.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    // A list of marks ("c,b1", the corresponding author's star before the letters "\u2217ab"):
    // the marks and commas before it are set in its size, the name before them larger.
    constexpr int mostMarks = 6;
    const float size = tokens.at(token).relativeSize;
    for (int k = 0; k < mostMarks && before > 0; ++k) {
        const Token &mark = tokens.at(before);
        const bool markSized = std::abs(mark.relativeSize - size) < smaller;
        const bool markText = mark.text == ","_L1 || mark.text == "*"_L1 || mark.text == u"\u2217"_s
            || (mark.text.size() <= mostLetters + mostDigits
                && std::all_of(mark.text.cbegin(), mark.text.cend(),
                    [](QChar c) { return c.isLower() || c.isDigit(); }));
        if (!markSized || !markText)
            break;
        --before;
    }
    return size < tokens.at(before).relativeSize - smaller;
}

namespace {

// Initials, titles and particles are no name parts, whatever their letters.
bool isInitialTitleOrParticle(int token, const TokenFeatureMap &features)
{
    return features.hasFeature(token, FeatureEnum::Char_SingleInitial)
        || features.hasFeature(token, FeatureEnum::WordList_Title)
        || features.hasFeature(token, FeatureEnum::WordList_Title_After)
        || features.hasFeature(token, FeatureEnum::WordList_VanName);
}

} // namespace

bool AuthorLineParser::isNamePart(int token, const TokenFeatureMap &features) const
{
    return (features.hasFeature(token, FeatureEnum::Char_AllLetters)
               || features.hasFeature(token, FeatureEnum::Char_LettersThenDigits))
        && !isInitialTitleOrParticle(token, features);
}

bool AuthorLineParser::isNamePart(
    const TokenLine &line, int token, const TokenFeatureMap &features) const
{
    const QString &text = line.tokens.at(token).text;
    return isNamePart(token, features)
        || ((isLetterWord(text) || isHyphenatedWord(text))
            && !isInitialTitleOrParticle(token, features));
}

bool AuthorLineParser::acceptNamePart(int token, const TokenFeatureMap &features) const
{
    return !features.hasFeature(token, FeatureEnum::WordList_Title)
        && !features.hasFeature(token, FeatureEnum::WordList_Title_After)
        && (features.hasFeature(token, FeatureEnum::Char_FirstUpper)
            || features.hasFeature(token, FeatureEnum::WordList_VanName));
}

int AuthorLineParser::countNamePartTokens(
    const TokenLine &line, const TokenFeatureMap &features) const
{
    int count = 0;
    for (int t = line.first; t <= line.last; ++t) {
        if (isNamePart(line, t, features))
            ++count;
    }
    return count;
}

bool AuthorLineParser::isCitationLine(const TokenLine &line) const
{
    // A group of four of an identifier's digits ("0000-0002-5493-1920", an ORCID after a name)
    // is no year: a dash joins it to another such group.
    const auto isDigitGroup = [&line](int i) {
        if (i < 0 || i >= line.count() || line.at(i).text.size() != 4)
            return false;
        const QString &text = line.at(i).text;
        return std::all_of(text.cbegin(), text.cend() - 1, [](QChar c) { return c.isDigit(); })
            && (text.back().isDigit() || text.back() == u'X');
    };
    const auto isDash = [&line](int i) {
        if (i < 0 || i >= line.count())
            return false;
        const QString &text = line.at(i).text;
        return text == "-"_L1 || text == u"\u2212"_s || text == u"\u2013"_s;
    };
    const auto inIdentifier = [&](int i) {
        return (isDash(i - 1) && isDigitGroup(i - 2)) || (isDash(i + 1) && isDigitGroup(i + 2));
    };
    // Names carry affiliation marks but no year, and no volume, page or DOI labels.
    for (int i = 0; i < line.count(); ++i) {
        const QString &text = line.at(i).text;
        if (isYearToken(text) && !inIdentifier(i))
            return true;
        if (i + 1 == line.count())
            break;
        // "Doi" and "Vol" are surnames too: a label is known by what follows it.
        const QString &next = line.at(i + 1).text;
        const bool doiLabel = text.compare("doi"_L1, Qt::CaseInsensitive) == 0
            && (next.startsWith(u':') || next.startsWith("10"_L1));
        const bool label = text.compare("vol"_L1, Qt::CaseInsensitive) == 0
            || text.compare("pp"_L1, Qt::CaseInsensitive) == 0;
        if (doiLabel || (label && (next.startsWith(u'.') || next.front().isDigit())))
            return true;
        // A cited work's pages ("Health Association, 110(5), 445\u2013450."): marks are small
        // numbers, a range of pages larger ones.
        if (isDash(i) && i > 0) {
            bool firstOk = false;
            bool lastOk = false;
            const int first = line.at(i - 1).text.toInt(&firstOk);
            const int last = next.toInt(&lastOk);
            constexpr int largestMark = 30;
            if (firstOk && lastOk && first > largestMark && last > first && !inIdentifier(i - 1)
                && !inIdentifier(i + 1))
                return true;
        }
    }
    return false;
}

bool AuthorLineParser::joinsLastNameAt(
    const TokenLine &line, int t, bool (*separates)(const QString &), bool nameGoesOnBelow)
{
    const QString &text = line.at(t).text;
    // "et" and "und" may open the list's next line ("..., Elizabeth P. Ravenscroft 4,2" then "und
    // Fatima Zahra El Amrani 2"), and so may a Swedish list's "och" and a Norwegian or Danish
    // one's "og", a Dutch one's "en", a Finnish one's "ja", a Romanian one's "și" (with the
    // cedilla T1 fonts print, "şi") and a Hungarian one's "és"; a letter alone there may be an
    // affiliation's mark.
    const bool spelledOut = text == "et"_L1 || text == "und"_L1 || text == "och"_L1
        || text == "og"_L1 || text == "en"_L1 || text == "ja"_L1 || text == u"\u0219i"_s
        || text == u"\u015Fi"_s || text == u"\u00E9s"_s;
    // Polish lists join the last name with "i" and Czech ones with "a", as Spanish ones do with "y".
    const bool letter = text == "y"_L1 || text == "e"_L1 || text == "i"_L1 || text == "a"_L1;
    // Polish and Czech lists open their next line with it too ("i L. M. Fern\u00E1ndez"), set
    // in the names' size where a mark is set smaller.
    constexpr float smaller = 0.01f;
    const bool opensLine = t == 0 && (text == "i"_L1 || text == "a"_L1) && line.count() > 1
        && line.at(t).relativeSize >= line.at(t + 1).relativeSize - smaller;
    if ((!letter && !spelledOut) || (t == 0 && !spelledOut && !opensLine)
        || (t > 0 && separates(line.at(t - 1).text)))
        return false;
    // A family name's particles before its capitalised word ("... et P. de Vries", "... y Luis
    // de la Torre"), which may go on below ("... e Ernst zu" then "Solms").
    static const QSet<QString> particles { u"de"_s, u"van"_s, u"von"_s, u"zu"_s, u"da"_s, u"dos"_s,
        u"das"_s, u"del"_s, u"della"_s, u"di"_s, u"du"_s, u"le"_s, u"la"_s, u"ter"_s, u"ten"_s,
        u"bin"_s, u"der"_s, u"den"_s, u"los"_s };
    int words = 0;
    int next = t + 1;
    for (; next < line.count() && words < 2; ++next) {
        const QString &word = line.at(next).text;
        // An initial's full stop, or the hyphenated part of initials ("S.-y. Park").
        if (word == "."_L1 || (word.size() == 2 && word.front() == u'-' && word.back().isLetter()))
            continue;
        bool restFollows = nameGoesOnBelow;
        if (next + 1 < line.count())
            restFollows = line.at(next + 1).text.front().isUpper()
                || particles.contains(line.at(next + 1).text);
        if (words == 1 && particles.contains(word) && restFollows)
            continue;
        // "L\u2019udmila": a font's caron printed as a quote inside a given name; the letters in
        // lower case after it go on with the word before it.
        if (words > 0 && isApostrophe(word) && (line.at(next).layout & Token::Attached)
            && next + 1 < line.count() && (line.at(next + 1).layout & Token::Attached)
            && line.at(next + 1).text.front().isLower()) {
            ++next;
            continue;
        }
        if (!word.front().isUpper() || separates(word))
            break;
        ++words;
    }
    return words == 2 || (nameGoesOnBelow && words == 1 && next == line.count());
}
