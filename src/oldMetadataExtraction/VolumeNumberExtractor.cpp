#include "VolumeNumberExtractor.h"

#include "TextUtil.h"

#include <quillery/CheckedSubjects.h>

#include <QRegExp>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Joins the lines with a blank after each, then simplifies white space. A word that a line's
// end broke at its hyphen is whole again ("Vol-" then "ume 59").
QString joinLines(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (text.size() > 2 && text.at(text.size() - 2) == u'-'
            && text.at(text.size() - 3).isLetter() && !trimmed.isEmpty()
            && trimmed.front().isLower())
            text.chop(2);
        text += line + u' ';
    }
    return text.simplified();
}

// Takes out DOIs, web addresses, ORCID iDs and ISSNs: their digits,
// "10.1002/1234-5678(2003)12:45", "0000-0001-1057-6419 (A. Author)", are no volume. One blank
// stays in their place, so that a DOI printed between "Volume" and its number parts them no more.
QString withoutIdentifiers(const QString &text)
{
    static const QRegularExpression identifier(
        u"\\s?(?:\\b10\\.\\d{3,9}/\\S+|\\b(https?://|www\\.)\\S+"
        u"|\\b\\d{4}-\\d{4}-\\d{4}-\\d{3}[\\dX]\\b|\\bISSN\\b\\W{0,3}\\d{4}-\\d{3}[\\dX]\\b)\\s?"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString cleaned = text;
    return cleaned.replace(identifier, u" "_s);
}

// The volume of a citation line: "12(3):45-67", "12 (3), 45", "(2003) 12:45", "2003; 12(3)",
// "2003, 12:45", "12 (2003) 45-67", "2019, 123, 4567", "575, 210-215 (2019)",
// "124, 101801 - Published", "82:263-265", "101 (2011) 323", "181, 1-15, April 2, 2020",
// "76 (2006), 96-99", "159 (2010), article no. 1", "(2020), 50, 212-226",
// "B 287: 20201234", "(2021) 53:e14526", "47, Article No. 542511", "96(5), p. 2132-2135",
// "Phys., 20, 2171-2172, 1990", "880:12 (15pp)", "v. 43, n. 3", "86(10) (1988): 2165"; the
// issue in parentheses may be a range or carry letters ("3-4", "S1"), the page may be an article
// number ("e0229876").
void collectCitationVolumes(const QString &text, QVector<QString> &result)
{
    static const QRegularExpression citation(
        // "ApJ, 880:12 (15pp), 2019 July 20": the volume, the article number and its count of
        // pages, which is no issue.
        u"(?<![\\d.,:])(\\d{1,4}):\\s?[A-Za-z]?\\d{1,7}\\s?\\(\\d{1,3}\\s?pp\\)|"
        u"(?<![\\d.,])(\\d{1,4})\\s?\\([\\w\\-\u2013/ "
        u"]{1,12}\\)\\s?(?:\\((?:1[89]|20)\\d\\d\\)\\s?)?[:,]\\s?(?:pp?\\.\\s?)?[A-Za-z]?\\d"
        u"|\\((?:1[89]|20)\\d\\d\\)\\s?(\\d{1,4})\\s?[:,(]\\s?(?:[A-Z]|e)?\\d"
        u"|\\b(?:1[89]|20)\\d\\d[;,]\\s?(\\d{1,4})\\s?[:(]"
        u"|(?<![\\d.,])(\\d{1,4})\\s?\\((?:1[89]|20)\\d\\d\\)\\s?[A-Z]?\\d+\\s?[-\u2013]\\s?[A-Z]?"
        u"\\d"
        // "(2019), 12, 345" or "2019, 12, 345"; "Linn\u00e6us (2003, 1, 156)" cites a work.
        u"|(?:\\((?:1[89]|20)\\d\\d\\)|(?<!\\()\\b(?:1[89]|20)\\d\\d),\\s?(\\d{1,4}),\\s?[A-Za-z]?"
        u"\\d"
        u"|(?<![\\d.,])(\\d{1,4}),\\s?[A-Za-z]?\\d+(?:\\s?[-\u2010-\u2014\u2212]\\s?[A-Za-z]?\\d+)?"
        u"\\s?\\((?:1[89]|20)\\d\\d\\)"
        u"|(?<![\\d.,])(\\d{1,4}),\\s?[A-Za-z]?\\d{3,}\\s?[-\u2013\u2014]\\s?"
        u"(?:[Pp]ublished|[Rr]eceived)"
        u"|(?<![\\d.,:])(\\d{1,4}):\\s?[A-Za-z]?\\d{2,}\\s?[-\u2010-\u2013\u2212]\\s?[A-Za-z]?\\d+"
        u"\\b(?!\\s?:)"
        // "Can. J. Zool. 117: 6-7 (2004)", "Vascular Pharmacology 82:7-9, 1997": a first page of
        // one digit where the year follows, in parentheses or after a comma.
        u"|(?<![\\d.,:])(\\d{1,4}):\\s?\\d\\s?[-\u2010-\u2013\u2212]\\s?\\d+\\s?"
        u"(?:\\((?:1[89]|20)\\d\\d\\)|,\\s?(?:1[89]|20)\\d\\d\\b)"
        u"|(?<![\\d.,])(\\d{1,4})\\s?\\((?:1[89]|20)\\d\\d\\)\\s?[A-Za-z]?\\d{1,7}\\b(?!\\s?[:(])"
        // After the journal's name, "Proc. R. Soc. B 287: 20201234", "PLoS ONE 15: e0234567": a
        // ratio of running text ("a dilution of 1:100000") follows no capital.
        u"|(?<=\\p{Lu}\\s|\\p{Lu}\\.\\s)(\\d{1,4}):\\s?(?:e\\d{4,}|\\d{6,9})\\b(?!\\s?[-\u2010-"
        u"\u2014\u2212:])"
        u"|(?<![\\d.,])(\\d{1,4})\\s?\\((?:1[89]|20)\\d\\d\\),\\s?"
        u"(?:[Aa]rticle|[Pp]aper|[Aa]rt\\.|pp?\\.|[A-Za-z]?\\d+\\s?[-\u2010-\u2013\u2212])"
        u"|(?<![\\d.,])(\\d{1,4}),\\s?[A-Za-z]?\\d+\\s?[-\u2010-\u2013\u2212]\\s?[A-Za-z]?\\d+,\\s?"
        u"(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*\\.?\\s\\d{1,2},\\s?(?:1[89]|20)"
        u"\\d\\d"
        // After the journal's name and a comma, the pages, a comma and the year: "Atmos. Chem.
        // Phys., 20, 2171-2172, 1990".
        u"|(?<=\\p{L},\\s|\\p{L}\\.,\\s)(\\d{1,4}),\\s?[A-Za-z]?\\d+\\s?[-\u2010-\u2014\u2212]\\s?"
        u"[A-Za-z]?\\d+,\\s?(?:1[89]|20)\\d\\d\\b"
        // "Journal of ... 80, no. 3 (2019): 345-367": the issue by its word, then the year.
        u"|(?<![\\d.,])(\\d{1,4}),\\s?[Nn]o\\.\\s?\\d{1,4}\\s?\\((?:1[89]|20)\\d\\d\\)"
        u"|(?<![\\d.,])(\\d{1,4}),\\s?(?:[Aa]rticle|[Aa]rt\\.|[Pp]aper)\\s?(?:[Nn]o\\.?|[Nn]umber|["
        u"Nn]r\\.?)"
        u"\\s?[A-Za-z]?\\d"
        // "Revista ..., v. 43, n. 3, p. 612-630, 2019": the volume by its letter, then the issue
        // or the pages by theirs.
        u"|(?<![\\p{L}.])v\\.\\s?(\\d{1,4}),\\s?[np]\\.\\s?\\d"_s);
    // "Issue 82 (2017): 1-24": a journal numbered by its issues alone names no volume there.
    static const QRegularExpression issueWord(
        u"\\b(?:issue|iss\\.|no\\.|number|nr\\.|heft|ausgabe)\\s?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = citation.globalMatch(
             text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
            if (match.capturedLength(group) > 0) {
                const qsizetype start = match.capturedStart(group);
                if (!issueWord.match(QStringView(text).mid(std::max<qsizetype>(0, start - 10),
                                         std::min<qsizetype>(start, 10))).hasMatch())
                    result.append(match.captured(group));
                break;
            }
        }
    }
}

// A banner read in the order of its columns may put the date's year between the volume word and
// its number: "Volume" "2008 74 \u00b7 Issue 4". A year with a second number behind it, and then
// the issue or a separator, gives that number; "Volume 2008, Article ID 123" keeps its year.
void collectVolumesAfterAYear(const QString &text, QVector<QString> &result)
{
    if (!text.contains(u"vol"_s, Qt::CaseInsensitive))
        return;
    static const QRegularExpression split(
        u"\\b(?:Vol\\.?|Volume)\\s?\\W?\\s?(?:1[89]|20)\\d\\d\\s(\\d{1,4})\\s?"
        u"(?:[\u00b7|,;]|Issue\\b|No\\b|Number\\b)"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = split.globalMatch(
             text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
         it.hasNext();)
        result.append(it.next().captured(1));
}

} // namespace

VolumeNumberExtractor::VolumeNumberExtractor(const QVector<QString> &markerWords, bool strict)
    : m_markerWords(markerWords)
    , m_strict(strict)
{
}

QVector<QString> VolumeNumberExtractor::Extract(const QVector<QString> &lines)
{
    return Extract(joinLines(lines));
}

QVector<QString> VolumeNumberExtractor::Extract(const QString &source)
{
    QString text = withoutIdentifiers(source);
    // A head's long name may run into its volume word with no blank between them ("...
    // ScandinavicaVol. 59, No. 8"): the capital after a small letter opens the word, where a
    // word's own letters ("Evol. 32") are small.
    static const QRegularExpression runInVolume(u"(?<=\\p{Ll})(?=Vol\\.\\s?\\d)"_s);
    if (text.contains(u"Vol."_s))
        text.replace(runInVolume, u" "_s);
    QVector<QString> result;
    collectVolumesAfterAYear(text, result);
    // The text folded once for all the words, not once a word.
    const QString folded = TextUtil::FoldedUnits(text);
    const QString lowered = TextUtil::LoweredUnits(text);
    for (const QString &word : std::as_const(m_markerWords)) {
        // Most words are not on the page: no need to run the slow pattern for them.
        if (TextUtil::FoldsByUnits(word) ? !folded.contains(TextUtil::FoldedUnits(word))
                                         : !text.contains(word, Qt::CaseInsensitive))
            continue;
        // A volume in Roman numerals is a word of its own, in capitals: "Vol. in press" has none.
        // The marker is a word of its own too: not the end of "Evol 1996; 32(8)". "Vol. 6 of The
        // ... Edition" is a book's volume of a series.
        const QString pattern
            = u"(\\W|\\b)(%1\\s([IVXLCDM]+)\\b(?!\\s+of\\b))|(\\W|\\b)(%1\\s?(\\d+)(?!\\d|\\s+of\\b))"_s
                  .arg(QRegExp::escape(word));
        QVector<QString> found;
        // Every match starts on the word or on the character before it.
        TextUtil::WordPlaces places(lowered, { word });
        TextUtil::ForEachMatchNear(places, pattern, text, [&found](const QRegExp &expression) {
            found.append(expression.cap(3) + expression.cap(6));
        });
        // A letter alone that is no small numeral letters a series' volumes ("Vol. C: The
        // METAFONTbook").
        static const QRegularExpression letter(u"^[CDM]$"_s);
        for (const QString &volume : std::as_const(found)) {
            if (volume.isEmpty() || volume.front().isDigit()
                || (volume == volume.toUpper() && !letter.match(volume).hasMatch()))
                result.append(volume);
        }
    }
    collectCitationVolumes(text, result);
    if (m_strict)
        return result;
    // A number before a parenthesis that opens an issue, a year, a supplement or a season:
    // "12 (3)", "12(2019)", "12 (Suppl 2)". Page furniture numbers other things so: "Table 2
    // (continued)", "Figure 3 (a)", "grant 12 (NSF)", "Page 3 (of 12)", "Version 2 (June 2020)";
    // the number that ends a range is its last page ("295-296 (2007)"), and one after a decimal
    // point a version's ("Version: 0.1 (2016-07-04)").
    static const QRegularExpression beforeParenthesis(
        u"(?:\\b(\\p{L}+)\\.?\\s?)?(?<![\\d\\-\u2010-\u2014\u2212])(?<![\\-\u2010-\u2014\u2212]\\s)"
        u"(?<!\\d\\.)"
        u"(\\d+)\\s{0,2}\\((?=\\s?(?:\\d|S\\d|Suppl|Spring|Summer|Autumn|"
        u"Fall"
        u"|Winter|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec))"_s);
    static const QRegularExpression furniture(
        u"^(?:table|tab|figure|fig|page|p|pp|version|section|sec|chapter|eq|equation|step|phase"
        u"|grant|no|number|issue|part|appendix|note|ref|box|scheme|algorithm)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = beforeParenthesis.globalMatch(
             text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!furniture.match(match.captured(1)).hasMatch())
            result.append(match.captured(2));
    }
    return result;
}
