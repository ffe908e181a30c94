#include "StyledAuthorExtractor3.h"

#include "JournalInfo.h"
#include "RecognitionUtil.h"
#include "TextUtil.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const int SizeBoldItalic = 7;

// Words of names; a combining diaeresis may follow any letter but the first.
const QString MixedCaseWord = u"[A-Z][a-z-'\\x0308][A-Za-z-'\\x0308]*"_s;
// A particle elided in capitals is a word too ("VAN 'T HOF").
const QString UpperCaseWord = u"(?:[A-Z][A-Z-'\\x0308]+|'[A-Z])"_s;
const QString UpperCaseWordOrInitial = u"[A-Z][A-Z-'\\x0308]*"_s;
// An initial of a hyphenated given name keeps its hyphen ("A.-L.", "J.-W.", "M.-j." for
// "Min-jun").
const QString Initials = u"([A-Z](\\.-[A-Za-z])?(\\.|\\s))?([A-Z](\\.-[A-Za-z])?((\\.\\s)|\\s))*"_s;
const QString TrailingInitials = u"([A-Z](\\.|\\s))?([A-Z]((\\.)|\\s))*"_s;
const QString Particles
    = u"((van\\s+der\\s+)|(van\\s+den\\s+)|(van\\s+de\\s+)|(van\\s+'t\\s+)|(van\\s+)|"
      "(von\\s+der\\s+)|(von\\s+dem\\s+)|(von\\s+)|(der\\s+)|(de\\s+la\\s+)|(de\\s+las\\s+)|"
      "(de\\s+los\\s+)|(de\\s+)|(del\\s+)|(della\\s+)|(di\\s+)|(da\\s+)|(dos\\s+)|(das\\s+)|"
      "(do\\s+)|(ter\\s+)|(ten\\s+)|(den\\s+)|(des\\s+)|(du\\s+)|(le\\s+)|(la\\s+)|(zu\\s+)|"
      "('t\\s+)|(bin\\s+)|(binti\\s+)|(ibn\\s+)|(al-)|(el-)|(d')|(dell')|(af\\s+)|(zur\\s+)|"
      "(zum\\s+))"_s;

// The piece as the name patterns, written for plain Latin letters, read it: any other capital
// stands for "A" and any other small letter for "a" ("Çelik", "João", "Żółw"), a combining mark
// for the diaeresis the patterns allow and a typographic apostrophe for the plain one ("van
// ’t Hof"). Only the letters of the particles are matched as they are.
QString letterShape(const QString &text)
{
    QString shape = text;
    for (QChar &c : shape) {
        if (c.unicode() < 0x80)
            continue;
        if (c.isUpper())
            c = u'A';
        else if (c.isLower())
            c = u'a';
        else if (c.isMark())
            c = QChar(0x0308);
        else if (c == QChar(0x2019))
            c = u'\'';
    }
    return shape;
}

// Leading words, the surname and following words, all of one kind of word.
QString surnameAndAfter(const QString &word)
{
    return u"("_s + word + u"){1}(\\s"_s + word + u")*"_s;
}

QString leadingWords(const QString &word, QChar repeat)
{
    return u"("_s + word + u"\\s)"_s + repeat;
}

// In order: mixed case, capitals, each ending in initials, each with a particle, each with
// initials and a particle; initials before a family name with a particle inside ("M. J.
// Fern\u00e1ndez de C\u00f3rdoba").
QStringList namePatterns()
{
    const QString M = MixedCaseWord;
    const QString U = UpperCaseWord;
    const QString U0 = UpperCaseWordOrInitial;
    return {
        leadingWords(M, u'*') + Initials + surnameAndAfter(M),
        leadingWords(U, u'*') + Initials + surnameAndAfter(U),
        leadingWords(M, u'*') + TrailingInitials,
        leadingWords(U, u'*') + TrailingInitials,
        leadingWords(M, u'+') + Particles + surnameAndAfter(M),
        leadingWords(U, u'+') + Particles + surnameAndAfter(U),
        leadingWords(M, u'*') + Initials + Particles + surnameAndAfter(M),
        leadingWords(U0, u'*') + Initials + Particles + surnameAndAfter(U0),
        Initials + leadingWords(M, u'+') + Particles + surnameAndAfter(M),
    };
}

QRegExp wordListExpression(const QString &words)
{
    const QString pattern = words.isEmpty() ? u"^$"_s : u"\\b("_s + words + u")\\b"_s;
    return QRegExp(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
}

// A word in capitals, also one whose letters a hyphen joins ("MIN-JUN").
bool isUpperCaseWord(const QString &text)
{
    bool letter = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool joins = c == u'-' && letter && i + 1 < text.size() && text.at(i + 1).isLetter();
        if (c.category() != QChar::Letter_Uppercase && !joins)
            return false;
        letter = true;
    }
    return true;
}

QVector<QVector<Line>> splitBlocks(const QVector<QVector<Line>> &blocks, const QString &pattern)
{
    QVector<QVector<Line>> result;
    result.reserve(blocks.size());
    for (const QVector<Line> &block : blocks)
        result.append(RecognitionUtil::SplitBy(block, pattern));
    return result;
}

// Whether a word names an institution or a part of one ("University", "Universidade",
// "Uniwersytet", "\u00dcniversitesi", "Department", "Departamento", "Institution").
bool isInstitutionWord(const QString &word)
{
    static const QSet<QString> words { u"Department"_s, u"Departamento"_s, u"D\u00e9partement"_s,
        u"Dipartimento"_s, u"Dept."_s, u"Institute"_s, u"Institution"_s, u"Institut"_s,
        u"Instituto"_s, u"Istituto"_s, u"School"_s, u"Faculty"_s, u"Faculdade"_s, u"Facultad"_s,
        u"College"_s, u"Laboratory"_s, u"Laboratories"_s, u"Laboratoire"_s, u"Laboratorio"_s,
        u"Centre"_s, u"Center"_s, u"Division"_s };
    return words.contains(word) || word.startsWith(u"Univers"_s) || word.startsWith(u"Uniwersyt"_s)
        || word.startsWith(u"\u00dcniversite"_s);
}

bool endsPiece(const QString &text)
{
    return text.endsWith(u',') || text.endsWith(u';');
}

// Whether the line's last piece names an institution and goes on at the next line, no
// separator after it ("..., Universidad Na-", "..., Universidad Nacional").
bool endsInsideInstitution(const Line &line)
{
    for (qsizetype w = line.words.size() - 1; w >= 0; --w) {
        const QString &text = line.words.at(w).text;
        if (endsPiece(text))
            return false;
        if (isInstitutionWord(text))
            return true;
    }
    return false;
}

// Whether the line holds the rest of an institution's name that the line before broke off,
// and the rest of its address up to the country, with no institution's word of its own: the
// rest of a word broken at its hyphen ("Universidad Na-" then "cional Aut\u00f3noma de
// M\u00e9xico, Ciudad de M\u00e9xico, Mexico"), or the name's last words, the town and the
// country ("Universidad Nacional" then "Aut\u00f3noma de M\u00e9xico, Ciudad de M\u00e9xico,
// Mexico").
bool goesOnWithInstitution(const Line &before, const Line &line, const QSet<QString> &countries)
{
    if (line.words.isEmpty() || !endsInsideInstitution(before))
        return false;
    const QString &last = before.words.last().text;
    const QString &first = line.words.first().text;
    const bool brokenWord = last.size() > 1 && last.back() == u'-'
        && last.at(last.size() - 2).isLetter() && first.front().isLower();
    qsizetype piece = 0; // the first word of the line's last piece
    int separators = 0;
    for (qsizetype w = 0; w < line.words.size(); ++w) {
        if (endsPiece(line.words.at(w).text)) {
            ++separators;
            piece = w + 1;
        }
    }
    if (separators < (brokenWord ? 1 : 2) || piece >= line.words.size())
        return false;
    QStringList words;
    for (qsizetype w = 0; w < line.words.size(); ++w) {
        QString text = line.words.at(w).text;
        if (endsPiece(text))
            text.chop(1);
        if (isInstitutionWord(text))
            return false;
        if (w >= piece)
            words.append(text);
    }
    QString country = words.join(u' ');
    if (country.endsWith(u'.'))
        country.chop(1);
    return countries.contains(country.toLower());
}

// Whether the line holds the rest of the address that the line before leaves open after a
// comma, past its institution: the town and the country, or the country alone ("..., University
// of Cape Town," then "Cape Town, South Africa"; "..., Pohang," then "Republic of Korea"), with
// no institution's word of its own.
bool endsAddressLeftOpen(const Line &before, const Line &line, const QSet<QString> &countries)
{
    if (line.words.isEmpty() || before.words.isEmpty() || !before.words.last().text.endsWith(u',')
        || std::none_of(before.words.cbegin(), before.words.cend(), [](const Word &word) {
               return isInstitutionWord(endsPiece(word.text) ? word.text.chopped(1) : word.text);
           }))
        return false;
    constexpr int mostFields = 3; // the town, its region, the country
    int fields = 1;
    qsizetype lastField = 0; // the first word of the line's last field
    for (qsizetype w = 0; w < line.words.size(); ++w) {
        QString text = line.words.at(w).text;
        if (endsPiece(text)) {
            text.chop(1);
            ++fields;
            lastField = w + 1;
        }
        if (isInstitutionWord(text))
            return false;
    }
    if (fields > mostFields || lastField >= line.words.size())
        return false;
    QStringList words;
    for (qsizetype w = lastField; w < line.words.size(); ++w)
        words.append(line.words.at(w).text);
    QString country = words.join(u' ');
    if (country.endsWith(u'.'))
        country.chop(1);
    return countries.contains(country.toLower());
}

// The pieces of a line after the one that names an institution are the rest of its address
// ("Woods Hole Oceanographic Institution, Woods Hole, MA"), no names, though a town's name
// reads as one: the line ends with that piece. So is a line that goes on with the name of
// the institution that ends the line before, or with the address it leaves open.
QVector<QVector<Line>> withoutAddressesAfterInstitutions(
    const QVector<QVector<Line>> &blocks, const QSet<QString> &countries)
{
    QVector<QVector<Line>> result = blocks;
    for (QVector<Line> &block : result) {
        for (qsizetype l = block.size() - 1; l > 0; --l) {
            if (goesOnWithInstitution(block.at(l - 1), block.at(l), countries)
                || endsAddressLeftOpen(block.at(l - 1), block.at(l), countries))
                block.remove(l);
        }
        for (Line &line : block) {
            bool institution = false;
            for (qsizetype w = 0; w < line.words.size(); ++w) {
                QString text = line.words.at(w).text;
                const bool pieceEnds = endsPiece(text);
                if (pieceEnds)
                    text.chop(1);
                institution = institution || isInstitutionWord(text);
                if (institution && pieceEnds) {
                    line.words.resize(w + 1);
                    break;
                }
            }
        }
    }
    return result;
}

// Whether one of the line's words names an institution.
bool holdsInstitutionWord(const Line &line)
{
    for (const Word &word : line.words) {
        QString text = word.text;
        if (endsPiece(text))
            text.chop(1);
        if (isInstitutionWord(text))
            return true;
    }
    return false;
}

// A list of names that breaks its last name of the line after the given name or the initials
// ("..., Anne-Marie" then "Saint-Jacques and ...", "..., and G." then "Smith-Jones") goes on at
// the next line in its style: the next line's first word, with the particles before it, joins
// the name. A country that ends an address, on the institution's line or the one after it
// ("..., University of Oslo," then "Oslo, Norway"), is no given name.
QVector<QVector<Line>> withNamesWholeAcrossLines(
    const QVector<QVector<Line>> &blocks, const QSet<QString> &countries)
{
    const auto separates = [](const QString &text) {
        return text.endsWith(u',') || text.endsWith(u';') || text == "and"_L1 || text == "AND"_L1
            || text == "&"_L1;
    };
    // A given name or an initial: capitalised letters, maybe with a hyphen or a full stop; two
    // words only as initials ("H. C."), since two words may be a whole name.
    static const QRegularExpression given(u"^\\p{Lu}[\\p{L}-]*\\.?$"_s);
    static const QRegularExpression initial(u"^\\p{Lu}\\.(?:-\\p{Lu}\\.)?$"_s);
    static const QSet<QString> particles { u"van"_s, u"von"_s, u"der"_s, u"den"_s, u"dem"_s,
        u"de"_s, u"la"_s, u"las"_s, u"los"_s, u"del"_s, u"della"_s, u"di"_s, u"da"_s, u"dos"_s,
        u"das"_s, u"do"_s, u"ter"_s, u"ten"_s, u"des"_s, u"du"_s, u"le"_s, u"zu"_s, u"zur"_s,
        u"zum"_s, u"af"_s, u"'t"_s, u"\u2019t"_s };
    QVector<QVector<Line>> result = blocks;
    for (QVector<Line> &block : result) {
        for (qsizetype l = 0; l + 1 < block.size(); ++l) {
            Line &line = block[l];
            Line &next = block[l + 1];
            if (line.words.isEmpty() || next.words.isEmpty()
                || line.words.last().style.fontSize != next.words.first().style.fontSize)
                continue;
            // A family name broken at its hyphen ("..., Mehmet Vermeulen-" then "Botha and
            // ...") goes on with the next line's first word, the hyphen kept.
            // An institution's name broken so ("..., Victoria University of Welling-", its
            // rest gone with the address below) breaks no name.
            static const QRegularExpression brokenAtHyphen(u"^\\p{Lu}\\p{Ll}+-$"_s);
            static const QRegularExpression nameWord(u"^\\p{Lu}\\p{Ll}+"_s);
            qsizetype itemStart = line.words.size() - 1;
            while (itemStart > 0 && !separates(line.words.at(itemStart - 1).text))
                --itemStart;
            bool inInstitution = false;
            for (qsizetype w = itemStart; w + 1 < line.words.size() && !inInstitution; ++w)
                inInstitution = isInstitutionWord(line.words.at(w).text);
            if (line.words.size() >= 2 && !inInstitution
                && brokenAtHyphen.match(line.words.last().text).hasMatch()
                && nameWord.match(next.words.first().text).hasMatch()) {
                line.words.last().text += next.words.takeFirst().text;
                continue;
            }
            // A list broken inside its last family name of two words ("..., and Alessandra H.
            // Lo" then "Bianco") leaves the name's last word alone on the next line.
            constexpr qsizetype mostNameWords = 4;
            const QString &lone = next.words.first().text;
            const qsizetype itemWords = line.words.size() - itemStart;
            if (next.words.size() == 1 && itemStart > 0 && !inInstitution
                && !isInstitutionWord(line.words.last().text) && itemWords >= 2
                && itemWords < mostNameWords && !endsPiece(line.words.last().text)
                && nameWord.match(lone).hasMatch() && !isInstitutionWord(lone)
                && !countries.contains(lone.toLower())) {
                line.words.append(next.words.takeFirst());
                continue;
            }
            qsizetype start = line.words.size();
            while (start > 0 && !separates(line.words.at(start - 1).text))
                --start;
            // The family name's particles may stand before the break ("..., Karl-Heinz von"
            // then "Stein, ...") or after it ("..., and Willem" then "van den Bosch"); a name in
            // capitals sets them in capitals ("..., AND SUSAN W. VAN \u2019T" then "HOF").
            const auto inCapitals = [](const QString &text) { return text == text.toUpper(); };
            const auto particleAt = [&](qsizetype w) {
                const QString &text = line.words.at(w).text;
                return particles.contains(text)
                    || (inCapitals(text) && inCapitals(line.words.at(start).text)
                        && particles.contains(text.toLower()));
            };
            qsizetype givenEnd = line.words.size();
            while (givenEnd > start + 1 && particleAt(givenEnd - 1))
                --givenEnd;
            const qsizetype tail = givenEnd - start;
            if (start == 0 || tail < 1 || tail > 2)
                continue;
            // Two words may also be a given name and its initial ("..., Anahera B." then
            // "Tuiasosopo, and ..."; "..., Susan W. van" then "Hof"): a family name first with
            // its initial ("Doe J.") has further names below it with theirs.
            const bool givenAndInitial = tail == 2
                && !initial.match(line.words.at(start).text).hasMatch()
                && initial.match(line.words.at(start + 1).text).hasMatch();
            // A given name's hyphenated initials stand alone too ("..., and A.-M." then
            // "Saint-Jacques").
            bool givenOnly = true;
            for (qsizetype w = start; w < givenEnd; ++w) {
                const QString &text = line.words.at(w).text;
                const bool givenWord
                    = given.match(text).hasMatch() || (tail == 1 && initial.match(text).hasMatch());
                givenOnly = givenOnly && !isInstitutionWord(text)
                    && (tail == 1 || givenAndInitial ? givenWord : initial.match(text).hasMatch());
            }
            // The list's last given name alone after its "and" may have the initials of its
            // middle names open the next line before the family name ("..., and Vaidotas" then
            // "M. Choi"); an address's last piece ("..., Z\u00fcrich, Switzerland") is no given
            // name.
            const QString &before = line.words.at(start - 1).text;
            const bool lastName
                = tail == 1 && (before == "and"_L1 || before == "AND"_L1 || before == "&"_L1);
            qsizetype family = 0;
            while (lastName && family + 1 < next.words.size()
                && initial.match(next.words.at(family).text).hasMatch())
                ++family;
            while (family + 1 < next.words.size() && particles.contains(next.words.at(family).text))
                ++family;
            const QString &first = next.words.at(family).text;
            const bool endsPiece = next.words.size() == family + 1 || separates(first)
                || separates(next.words.at(family + 1).text);
            if (!givenOnly || first.isEmpty() || !first.front().isUpper() || !endsPiece)
                continue;
            QString last = line.words.last().text;
            if (last.endsWith(u'.'))
                last.chop(1);
            if (tail == 1 && countries.contains(last.toLower())
                && (holdsInstitutionWord(line) || (l > 0 && holdsInstitutionWord(block.at(l - 1)))))
                continue;
            for (qsizetype w = 0; w <= family; ++w)
                line.words.append(next.words.takeFirst());
        }
    }
    return result;
}

} // namespace

StyledAuthorExtractor3::StyledAuthorExtractor3(const QVector<JournalInfo> &journals,
    const QVector<QString> &, const QVector<QString> &skipWords, const QVector<QString> &stopWords)
{
    for (const JournalInfo &journal : journals)
        m_journalNames.insert(journal.GetLoweredName(), 0);

    const QStringList patterns = namePatterns();
    for (const QString &pattern : patterns)
        m_namePatterns.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp));

    m_skipWords = wordListExpression(TextUtil::JoinEscaped(skipWords));
    m_stopWords = wordListExpression(stopWords.isEmpty() ? QString()
                                                         : TextUtil::JoinEscaped(stopWords) + u'|'
                + QRegExp::escape(u"of"_s) + u'|' + QRegExp::escape(u"the"_s));
}

void StyledAuthorExtractor3::SetCountryNames(const QVector<QString> &countries)
{
    m_countries.clear();
    for (const QString &country : countries)
        m_countries.insert(country.toLower());
}

QVector<QString> StyledAuthorExtractor3::Extract(const QVector<Line> &lines) const
{
    QVector<QVector<Line>> blocks = RecognitionUtil::GetPartsByMaskEx(lines, SizeBoldItalic);
    blocks = RecognitionUtil::RemoveEmptyBlocks(blocks);
    // A label of the article's kind in capitals on a line of its own right above the title
    // ("COVER STORY", "CASE REPORT") names no one.
    const int titleSize = GetMaxFontSize(blocks);
    for (qsizetype b = 1; b < blocks.size(); ++b) {
        if (blocks.at(b).first().words.isEmpty()
            || blocks.at(b).first().words.first().style.fontSize != titleSize)
            continue;
        const QVector<Line> &above = blocks.at(b - 1);
        const QVector<Word> &words = above.last().words;
        if (above.last().words.size() >= 2 && words.size() <= 3
            && std::all_of(words.cbegin(), words.cend(), [](const Word &word) {
                   return word.text.size() > 1 && isUpperCaseWord(word.text);
               }))
            blocks[b - 1].removeLast();
        break;
    }
    blocks = RecognitionUtil::RemoveEmptyBlocks(blocks);
    bool found = false;
    blocks = Delete2ndSizedFontBlock(blocks, found);
    if (!found)
        return {};
    blocks = withoutAddressesAfterInstitutions(blocks, m_countries);
    // An acknowledgement's line names the people it thanks ("We thank Prof. Jane Doe and John
    // Smith") or the funders of the work ("This work was supported by the National Research,
    // Development and Innovation Fund"), no authors.
    static const QRegExp thanks(
        u"^\\s*(?:(?:We|I)\\s+(?:would\\s+like\\s+to\\s+)?(?:thank|acknowledge)"
        u"|(?:We\\s+are|I\\s+am)\\s+(?:grateful|indebted)"
        u"|The\\s+authors?\\s+(?:would\\s+like\\s+to\\s+)?(?:thanks?|acknowledges?)"
        u"|(?:Many\\s+)?[Tt]hanks\\s+(?:are\\s+due\\s+)?to"
        u"|(?:(?:This|The)\\s+(?:work|research|study|project)\\s+(?:was|is|has\\s+been)\\s+"
        u"(?:\\w+\\s+)?)?(?:[Ss]upported|[Ff]unded|[Ff]inanced)\\s+(?:\\w+\\s+)?by)\\b"_s,
        Qt::CaseSensitive, QRegExp::RegExp);
    blocks = RecognitionUtil::RemoveLinesByRegExps(blocks, thanks);
    blocks = withNamesWholeAcrossLines(blocks, m_countries);
    // A byline ("By Jane Doe and John Smith") names the authors: its names, where it gives
    // any, are all of them, not a label's words above it ("COVER STORY"). Its lines run from
    // the word to its block's end.
    QVector<QVector<Line>> bylines;
    for (const QVector<Line> &block : std::as_const(blocks)) {
        for (qsizetype l = 0; l < block.size(); ++l) {
            const QVector<Word> &words = block.at(l).words;
            if (words.size() < 3 || (words.first().text != "By"_L1 && words.first().text != "BY"_L1)
                || !words.at(1).text.front().isUpper())
                continue;
            QVector<Line> byline = block.mid(l);
            byline.first().words.removeFirst();
            bylines.append(byline);
            break;
        }
    }
    if (!bylines.isEmpty()) {
        const QVector<QString> names = namesOfBlocks(bylines);
        if (!names.isEmpty())
            return names;
    }
    return namesOfBlocks(blocks);
}

QVector<QString> StyledAuthorExtractor3::namesOfBlocks(QVector<QVector<Line>> blocks) const
{
    // A box's or a form's label of the names ("Authors:", "Author(s):") is none of the first
    // name's words: the names are those after it.
    static const QRegularExpression label(
        u"^(?:authors?|author\\(s\\))\\s?:$"_s, QRegularExpression::CaseInsensitiveOption);
    for (QVector<Line> &block : blocks) {
        for (Line &line : block) {
            for (qsizetype w = 0; w < std::min(line.words.size(), qsizetype(2)); ++w) {
                QString opening;
                for (qsizetype k = 0; k <= w; ++k)
                    opening += line.words.at(k).text;
                if (label.match(opening).hasMatch()) {
                    line.words.remove(0, w + 1);
                    break;
                }
            }
        }
        block.removeIf([](const Line &line) { return line.words.isEmpty(); });
    }
    blocks = splitBlocks(blocks, u";|,"_s);
    blocks = RecognitionUtil::RemoveLinesByRegExps(blocks, m_stopWords);
    blocks = splitBlocks(blocks, u"(and )|( and)|(^and$)|( &)|(& )|(^&$)"_s);
    for (QVector<Line> &block : blocks) {
        block = RecognitionUtil::RemoveBoundedSymbols(
            block, u"(((and )|( and)|(^and$)|( &)|(& )|(^&$))*|(\\*)*|(\\?)*)"_s);
    }
    blocks = RecognitionUtil::RemoveLineWithNWords(blocks, 1);
    blocks = UpdateStyleUppercase(blocks);

    QVector<QString> names;
    Style current;
    // An initial ("Q.") is in neither capitals nor mixed case: the first other word gives the
    // piece's case ("Q. H. PHAM" among "ZIHAN DLAMINI" and "LEILANI HO").
    static const QRegularExpression initial(u"^\\p{Lu}\\.(?:-\\p{L}\\.)?$"_s);
    // A generational suffix after the family name ("William W. Carter III", "Robert E. Lawson
    // Jr.") is none of the name's words.
    static const QSet<QString> suffixes { u"Jr."_s, u"Jr"_s, u"Sr."_s, u"Sr"_s, u"II"_s,
        u"III"_s, u"IV"_s };
    for (const QVector<Line> &block : std::as_const(blocks)) {
        for (Line piece : block) {
            if (piece.words.size() > 2 && suffixes.contains(piece.words.last().text))
                piece.words.removeLast();
            Style pieceStyle = piece.words.first().style;
            for (const Word &word : piece.words) {
                if (!initial.match(word.text).hasMatch()) {
                    pieceStyle.allCaps = word.style.allCaps;
                    break;
                }
            }
            // The piece's text and letters once, for every pattern: a long piece costs more to
            // make again than a pattern costs to run on it.
            const QString text = piece.GetText();
            const QString shape = letterShape(text);
            for (const QRegExp &pattern : m_namePatterns) {
                if (FindAuthor(pattern, text, shape, names, current, pieceStyle))
                    break;
            }
        }
    }
    return names;
}

QVector<QString> StyledAuthorExtractor3::Extract(const Line &line) const
{
    return Extract(QVector<Line> { line });
}

bool StyledAuthorExtractor3::FindAuthor(QRegExp pattern, const QString &text,
    const QString &shape, QVector<QString> &names, Style &currentStyle, Style &pieceStyle) const
{
    if (!pattern.exactMatch(shape))
        return false;
    QRegExp skipWords = m_skipWords;
    if (skipWords.indexIn(text) >= 0)
        return false;
    if (m_journalNames.contains(text.toLower()))
        return false;

    if (names.isEmpty()) {
        names.append(text);
        currentStyle = pieceStyle;
    } else if (currentStyle.fontSize < pieceStyle.fontSize) {
        currentStyle = pieceStyle;
        names.clear();
        names.append(text);
    } else if (RecognitionUtil::EqualStyles(pieceStyle, currentStyle, SizeBoldItalic)) {
        // Among names of one style, a change between capitals and mixed case starts afresh.
        if (pieceStyle.allCaps != currentStyle.allCaps)
            names.clear();
        currentStyle = pieceStyle;
        names.append(text);
    }
    return true;
}

int StyledAuthorExtractor3::GetMaxFontSize(const QVector<QVector<Line>> &blocks) const
{
    int largest = 0;
    for (const QVector<Line> &block : blocks) {
        for (const Line &line : block) {
            if (!line.words.isEmpty())
                largest = qMax(largest, line.words.first().style.fontSize);
        }
    }
    return largest;
}

QVector<QVector<Line>> StyledAuthorExtractor3::UpdateStyleUppercase(
    const QVector<QVector<Line>> &blocks) const
{
    QVector<QVector<Line>> result = blocks;
    for (QVector<Line> &block : result) {
        for (Line &line : block) {
            for (Word &word : line.words)
                word.style.allCaps = isUpperCaseWord(word.text);
        }
    }
    return result;
}

QVector<QVector<Line>> StyledAuthorExtractor3::Delete2ndSizedFontBlock(
    const QVector<QVector<Line>> &blocks, bool &found) const
{
    found = true;
    QVector<QVector<Line>> current = blocks;
    for (;;) {
        const int size = GetMaxFontSize(current);
        if (size == 0) {
            found = false;
            return current;
        }
        bool hasBlock = false;
        const QVector<Line> block = RecognitionUtil::GetBlockByFontSize(current, size, hasBlock);
        if (!hasBlock) {
            found = false;
            return current;
        }
        bool real = false;
        for (const Line &line : block) {
            for (const Word &word : line.words)
                real = real || word.text.size() >= 2;
        }
        current = RecognitionUtil::RemoveBlockByFontSize(current, size);
        if (real)
            return current;
    }
}
