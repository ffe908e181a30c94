#include "AuthorLineParser.h"

#include "FeatureEnum.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isApostrophe(const QString &text)
{
    return text == "'"_L1 || text == u"\u2019"_s;
}

bool isSeparator(const QString &text)
{
    return text.contains(u',') || text.contains(u';') || text.contains(u'&')
        || text.compare("and"_L1, Qt::CaseInsensitive) == 0;
}

// The words of a society's membership grades ("Senior Member, IEEE", "Life Fellow").
const QSet<QString> &membershipWords()
{
    static const QSet<QString> words { u"Member"_s, u"Senior"_s, u"Fellow"_s, u"Life"_s,
        u"Student"_s, u"Associate"_s, u"Graduate"_s, u"IEEE"_s, u"MEMBER"_s, u"SENIOR"_s,
        u"FELLOW"_s, u"LIFE"_s, u"STUDENT"_s };
    return words;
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

// "Adeyemi-Cole", "Dong-hyun": words of letters joined by single hyphens, one of them longer
// than an initial.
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

} // namespace

AuthorLineParser::~AuthorLineParser() = default;

QStringList AuthorLineParser::parse(const TokenLine &line, const TokenFeatureMap &features) const
{
    QStringList names;
    if (isCitationLine(line))
        return names;
    // "By Jane Doe and John Smith"
    const bool byline
        = line.count() > 2 && line.at(0).text.compare("by"_L1, Qt::CaseInsensitive) == 0;
    const TokenLine nameTokens = byline ? TokenLine(line.tokens, line.first + 1, line.last) : line;
    const QVector<TokenLine> kept
        = filterCandidates(parseCommaSeparated(nameTokens, features), features);
    for (const TokenLine &candidate : kept) {
        const QString name = tokensToAuthor(candidate, features);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QVector<TokenLine> AuthorLineParser::parseCommaSeparated(
    const TokenLine &line, const TokenFeatureMap &features) const
{
    QVector<TokenLine> runs;
    const int count = line.count();
    // The end of the part of the line that starts at a token: at the next separator or the end.
    const auto partEnd = [&line, count](int start) {
        int end = start;
        while (end < count && !isSeparator(line.at(end).text))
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
            if (!features.hasFeature(line.first + t, FeatureEnum::WordList_Country))
                return false;
        }
        return true;
    };
    int start = 0;
    while (start < count) {
        int separator = partEnd(start);
        if (separator < count) {
            // A single word before a separator is no name of its own.
            if (start < separator - 1 && !beforeCountry(separator))
                runs += parseSpaceSeparated(
                    TokenLine(line.tokens, line.first + start, line.first + separator - 1),
                    features);
            start = separator + 1;
        } else {
            runs += parseSpaceSeparated(
                TokenLine(line.tokens, line.first + start, line.first + count - 1), features);
            break;
        }
    }
    return runs;
}

bool AuthorLineParser::isInnerParticle(const QString &text)
{
    // In capitals the article reads "'T".
    return text == "los"_L1 || text == "las"_L1 || text == "t"_L1 || text == "T"_L1;
}

QVector<TokenLine> AuthorLineParser::parseSpaceSeparated(
    const TokenLine &segment, const TokenFeatureMap &features) const
{
    // An affiliation mark ("Schmidt a"), the inner particles of "van 't Hof" and "de los
    // Santos" and the small words of an institution's name ("Institute of Applied ...") are no
    // words of a name of their own.
    const auto countsAsPart = [&segment, &features, this](int t) {
        const QString &text = segment.tokens.at(t).text;
        return isNamePart(segment, t, features) && !text.front().isLower()
            && !isInnerParticle(text);
    };
    QVector<int> parts;
    for (int t = segment.first; t <= segment.last; ++t) {
        if (countsAsPart(t))
            parts.append(t);
    }
    if (parts.size() <= 3)
        return { segment };
    QVector<TokenLine> runs;
    int runStart = segment.first;
    int namePartsInRun = 0;
    for (int t = segment.first; t <= segment.last; ++t) {
        // The words after an institution's or a country's are the rest of an address
        // ("Research Unit for Energy Systems"), no names.
        if (features.hasFeature(t, FeatureEnum::WordList_Cue_Insitution)
            || features.hasFeature(t, FeatureEnum::WordList_Country)) {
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
    return runs;
}

QVector<TokenLine> AuthorLineParser::filterCandidates(
    const QVector<TokenLine> &candidates, const TokenFeatureMap &features) const
{
    QVector<TokenLine> kept;
    for (TokenLine candidate : candidates) {
        // "Hui Li Member": a membership grade whose comma the text lost stays out of the name.
        while (candidate.count() > 2
            && membershipWords().contains(candidate.tokens.at(candidate.last).text))
            --candidate.last;
        int accepted = 0;
        int nameParts = 0;
        bool placeWord = false;
        for (int t = candidate.first; t <= candidate.last && !placeWord; ++t) {
            if (acceptNamePart(t, features))
                ++accepted;
            if (isNamePart(candidate, t, features))
                ++nameParts;
            placeWord = features.hasFeature(t, FeatureEnum::WordList_Cue_Insitution)
                || features.hasFeature(t, FeatureEnum::WordList_Country);
        }
        // "Senior Member, IEEE": a membership grade after a name.
        bool grade = true;
        for (int t = candidate.first; t <= candidate.last && grade; ++t) {
            const QString &text = candidate.tokens.at(t).text;
            grade = !text.front().isLetter() || membershipWords().contains(text);
        }
        if (accepted > 1 && nameParts > 0 && !placeWord && !grade)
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
        if (initialPart) {
            name.append(text);
            previousKept = t;
            continue;
        }
        if (!innerParticle && !acceptNamePart(t, features))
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
    return name;
}

bool AuthorLineParser::isNamePart(
    const TokenLine &line, int token, const TokenFeatureMap &features) const
{
    const QString &text = line.tokens.at(token).text;
    return (features.hasFeature(token, FeatureEnum::Char_AllLetters)
               || features.hasFeature(token, FeatureEnum::Char_LettersThenDigits)
               || isLetterWord(text) || isHyphenatedWord(text))
        && !features.hasFeature(token, FeatureEnum::Char_SingleInitial)
        && !features.hasFeature(token, FeatureEnum::WordList_Title)
        && !features.hasFeature(token, FeatureEnum::WordList_Title_After)
        && !features.hasFeature(token, FeatureEnum::WordList_VanName);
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
    }
    return false;
}
