#include "MetadataExtractor.h"

#include "ArxivIdExtractor.h"
#include "ImportUtilities.h"
#include "IsbnExtractor.h"
#include "PdfTextExtractorAdapter.h"

#include <new-metadata-extraction/SvmMetadataExtractor.h>
#include <new-metadata-extraction/WordListReader.h>
#include <oldMetadataExtraction/DOIExtractor.h>
#include <oldMetadataExtraction/DataFilter.h>
#include <oldMetadataExtraction/JournalKnowledgeBase.h>
#include <oldMetadataExtraction/OldMetadataExtractor.h>
#include <oldMetadataExtraction/PublicationJournalExtractor2.h>
#include <oldMetadataExtraction/PublicationYearExtractor.h>
#include <oldMetadataExtraction/TextUtil.h>
#include <quillery/CheckedSubjects.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/NameParser.h>
#include <shared/WorkerJob.h>
#include <textExtraction/FormatStream.h>
#include <textExtraction/PageSegmenter.h>
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

SvmMetadataExtractor *MetadataExtractor::m_authorExtractor = nullptr;
JournalKnowledgeBase *MetadataExtractor::m_knowledgeBase = nullptr;

namespace {

// A load is tried once per process (and again after deleteKnowledgeBase), also when files are
// missing.
bool s_sharedModelsLoaded = false;

constexpr int manyPages = 30;

bool isCanceled(const WorkerJob *job)
{
    return job && job->isCanceled();
}

QString pagesText(PdfTextExtractor *extractor, int firstPage, int count, FormatStream *formats)
{
    QString text;
    QTextStream out(&text);
    extractor->extractText(&out, firstPage, count, TextExtractor::ExtractRotatedText, formats);
    out.flush();
    return text;
}

QString dataFile(const QString &name)
{
    return Locations::findReadOnlyDataFile(name);
}

// The classifiers give a title as the page's text spaces it, which may set blanks before
// punctuation ("Hearing Aids : A Study ?") and a hyphen after a subscript apart
// ("\u21131 -Regularized").
QString joinPunctuation(const QString &title)
{
    static const QRegularExpression before(u"\\s+([:;,.?!)\\]])"_s);
    static const QRegularExpression after(u"([(\\[])\\s+"_s);
    static const QRegularExpression hyphen(u"(?<=[\\p{L}\\p{N}])\\s+-(?=\\p{L})"_s);
    return QString(title)
        .replace(before, u"\\1"_s)
        .replace(after, u"\\1"_s)
        .replace(hyphen, u"-"_s);
}

// The given names of the word lists, case folded; read once. A Romanian name is there with
// its S and T with a comma below and with a cedilla, which fonts without the comma forms
// print in their place (TeX's T1 encoding among them: "\u015Etefan" for "\u0218tefan").
const QSet<QString> &givenNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> folded;
        const QString path = Locations::findReadOnlyDataFile(u"word-lists/first-names.txt"_s);
        if (path.isEmpty())
            return folded;
        const QSet<QString> listed = WordListReader::read(path);
        folded.reserve(listed.size());
        for (const QString &name : listed) {
            const QString key = name.toCaseFolded();
            folded.insert(key);
            if (key.contains(u'\u0219') || key.contains(u'\u021B'))
                folded.insert(
                    QString(key).replace(u'\u0219', u'\u015F').replace(u'\u021B', u'\u0163'));
        }
        return folded;
    }();
    return names;
}

// The hyphenated given names of the word lists by their case-folded form, as the lists spell
// them ("Ji-hoon", "Hans-Peter"); read once.
const QHash<QString, QString> &hyphenatedGivenNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> byFolded;
        const QString path = Locations::findReadOnlyDataFile(u"word-lists/first-names.txt"_s);
        if (path.isEmpty())
            return byFolded;
        const QSet<QString> listed = WordListReader::read(path);
        for (const QString &name : listed) {
            if (name.contains(u'-'))
                byFolded.insert(name.toCaseFolded(), name);
        }
        return byFolded;
    }();
    return names;
}

// A hyphenated given name brought from capitals to its usual case, its second part capitalised
// or not as the lists spell it ("Ji-Hoon" as "Ji-hoon", "Hans-Peter" as it is); any other word
// as it is.
QString withListedHyphenation(const QString &givenName)
{
    return givenName.contains(u'-')
        ? hyphenatedGivenNames().value(givenName.toCaseFolded(), givenName)
        : givenName;
}

// The words of the text in mixed case ("Y\u0131lmaz", "McDonald"), by a key that a word in
// capitals gives too: case folded, the dotless i and the dotted capital I made a plain i, which
// capitals print alike ("YILMAZ"), and the sharp s made the "ss" that capitals print for it
// ("WEISS").
QString spellingKey(const QString &word)
{
    QString key = word.toCaseFolded();
    key.replace(u'\u0131', u'i').remove(u'\u0307');
    key.replace(u'\u00DF', u"ss"_s).replace(u'\u1E9E', u"ss"_s);
    return key;
}

// The family names of the word lists that hold a dotless \u0131, by the key their capitals give
// ("\u00C7AKIR" and "\u00C7ak\u0131r" both "\u00E7akir"), where the lists spell that key one way
// only; read once.
const QHash<QString, QString> &dotlessFamilyNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> byKey;
        QSet<QString> twice;
        const QString path = Locations::findReadOnlyDataFile(u"word-lists/surnames.txt"_s);
        if (path.isEmpty())
            return byKey;
        const QSet<QString> listed = WordListReader::read(path);
        for (const QString &name : listed) {
            const QString key = spellingKey(name);
            const auto found = byKey.constFind(key);
            if (found != byKey.cend() && *found != name)
                twice.insert(key);
            byKey.insert(key, name);
        }
        for (auto it = byKey.begin(); it != byKey.end();) {
            if (twice.contains(it.key()) || !it.value().contains(QChar(0x0131)))
                it = byKey.erase(it);
            else
                ++it;
        }
        return byKey;
    }();
    return names;
}

// A family name that holds a letter beyond ASCII, brought from capitals to its usual case, as
// the word lists spell it where they give it one way only with a dotless i ("\u00C7akir" as
// "\u00C7ak\u0131r"); any other name as it is.
QString withListedDotlessI(const QString &familyName)
{
    const bool beyondAscii = std::any_of(
        familyName.cbegin(), familyName.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    return beyondAscii ? dotlessFamilyNames().value(spellingKey(familyName), familyName)
                       : familyName;
}

// The keys of the word lists' names that the lists spell both with a dotless \u0131 and with a
// plain i ("Y\u0131lmaz" and "Yilmaz" both "yilmaz"), which capitals and small capitals print
// alike; read once.
const QSet<QString> &namesSpelledWithEitherI()
{
    static const QSet<QString> keys = [] {
        QHash<QString, int> spellings;
        constexpr int dotless = 1;
        constexpr int plain = 2;
        for (const QString &file :
            { u"word-lists/first-names.txt"_s, u"word-lists/surnames.txt"_s }) {
            const QString path = Locations::findReadOnlyDataFile(file);
            if (path.isEmpty())
                continue;
            const QSet<QString> listed = WordListReader::read(path);
            for (const QString &name : listed) {
                const QString folded = name.toCaseFolded();
                if (folded.contains(u'\u0131'))
                    spellings[spellingKey(name)] |= dotless;
                else if (folded.contains(u'i'))
                    spellings[spellingKey(name)] |= plain;
            }
        }
        QSet<QString> both;
        for (auto it = spellings.cbegin(); it != spellings.cend(); ++it) {
            if (it.value() == (dotless | plain))
                both.insert(it.key());
        }
        return both;
    }();
    return keys;
}

// A family name read with a plain i that the word lists also spell with a dotless \u0131
// ("Yilmaz"), which capitals and small capitals print alike, as the page spells it where it
// prints the same person again in its usual case: beside the given name's initial ("W.
// Y\u0131lmaz", "Y\u0131lmaz, W." in the paper's own entry among the references) or before "et
// al." in a running head. An e-mail's local part is no such print: it holds no dotless i. Any
// other name as it is, also where the page prints two dotless spellings so.
QString withDotlessIPrintedBeside(const QString &familyName, QChar initial, const QString &pageText)
{
    if (pageText.isEmpty() || !familyName.contains(u'i') || familyName.contains(u'\u0131')
        || !namesSpelledWithEitherI().contains(spellingKey(familyName)))
        return familyName;
    QString letters;
    for (const QChar c : familyName)
        letters += c == u'i' ? u"[i\u0131]"_s : QRegularExpression::escape(QString(c));
    const QString name = u"("_s + letters + u")"_s;
    QString pattern = u"(?<![\\p{L}\\p{M}])"_s + name + u"(?=\\s+et\\s+al\\b)"_s;
    if (!initial.isNull()) {
        const QString mark = QRegularExpression::escape(QString(initial.toUpper())) + u"\\."_s;
        pattern += u"|\\b"_s + mark + u"\\s?(?:\\p{Lu}\\.(?:-\\p{Lu}\\.)?\\s?){0,2}"_s + name
            + u"(?![\\p{L}\\p{M}])|(?<![\\p{L}\\p{M}])"_s + name + u",\\s?"_s + mark;
    }
    const QRegularExpression beside(pattern, QRegularExpression::UseUnicodePropertiesOption);
    QString spelling;
    for (auto it = beside.globalMatch(pageText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString found;
        for (int group = 1; group <= match.lastCapturedIndex() && found.isEmpty(); ++group)
            found = match.captured(group);
        // The name's own line may print the plain spelling beside its initials.
        if (!found.contains(u'\u0131'))
            continue;
        if (!spelling.isEmpty() && spelling != found)
            return familyName;
        spelling = found;
    }
    return spelling.isEmpty() ? familyName : spelling;
}

// Fonts that build the Slovak \u013D, \u013E, \u0165 and \u010F of their letter and a quote
// (Times in T1, say) print them as "L\u2019", "l\u2019", "t\u2019" and "d\u2019". The names of
// the word lists that hold one, by the key such a font's text gives of them (case folded, the
// letter and the quote), where the lists spell that key one way only; read once.
QString quotedCaronKey(const QString &word)
{
    QString key = word.toCaseFolded();
    key.replace(u'\'', u'\u2019');
    key.replace(u'\u013E', u"l\u2019"_s)
        .replace(u'\u0165', u"t\u2019"_s)
        .replace(u'\u010F', u"d\u2019"_s);
    return key;
}

// The names of both word lists whose case-folded spelling holds what the filter looks for, by
// their key, where the lists spell a key one way only.
QHash<QString, QString> namesSpelledOneWay(
    QString (*keyOf)(const QString &), bool (*holds)(const QString &folded))
{
    QHash<QString, QString> byKey;
    QSet<QString> twice;
    for (const QString &file : { u"word-lists/first-names.txt"_s, u"word-lists/surnames.txt"_s }) {
        const QString path = Locations::findReadOnlyDataFile(file);
        if (path.isEmpty())
            continue;
        const QSet<QString> listed = WordListReader::read(path);
        for (const QString &name : listed) {
            if (!holds(name.toCaseFolded()))
                continue;
            const QString key = keyOf(name);
            const auto found = byKey.constFind(key);
            if (found != byKey.cend() && *found != name)
                twice.insert(key);
            byKey.insert(key, name);
        }
    }
    for (const QString &key : std::as_const(twice))
        byKey.remove(key);
    return byKey;
}

const QHash<QString, QString> &namesWithQuotedCarons()
{
    static const QHash<QString, QString> names
        = namesSpelledOneWay(quotedCaronKey, [](const QString &folded) {
              return folded.contains(u'\u013E') || folded.contains(u'\u0165')
                  || folded.contains(u'\u010F');
          });
    return names;
}

// A name printed so, where the quote follows its first letter or ends it ("L\u2019ubom\u00EDr",
// "L\u2019Ubom\u00EDr" from capitals, "Kmet\u2019"), as the word lists spell it
// ("\u013Dubom\u00EDr", "Kme\u0165"); any other word as it is. A quote inside a word is left
// alone: it is the soft sign of a Russian name ("Ol\u2019ga", "Il\u2019in") as often.
QString withListedQuotedCaron(const QString &word)
{
    const auto isQuote = [](QChar c) { return c == u'\u2019' || c == u'\''; };
    const bool opening = word.size() > 2 && isQuote(word.at(1));
    const bool ending = word.size() > 2 && isQuote(word.back());
    if (!opening && !ending)
        return word;
    return namesWithQuotedCarons().value(quotedCaronKey(word), word);
}

// An Italian family name writes its "De" capitalised, and the word after it is mostly a Latin
// genitive ("De Santis", "De Angelis") or a given name of Italian form ("De Marco", "De
// Simone"); a Dutch, Portuguese or Spanish "de" is written in lower case ("de Graaf", "de
// Andrade", "de Alba").
bool isItalianAfterDe(const QString &word)
{
    const QString folded = word.toCaseFolded();
    const bool italianEnding
        = folded.endsWith(u'o') || folded.endsWith(u'e') || folded.endsWith(u'i');
    return (folded.size() > 4 && folded.endsWith("is"_L1))
        || (italianEnding && givenNames().contains(folded));
}

// "Anna van der Berg" as "van der Berg, Anna": the name parser would keep only the last word
// as the surname.
QString withParticlesInSurname(const QString &name)
{
    static const QSet<QString> particles { u"van"_s, u"von"_s, u"der"_s, u"den"_s, u"de"_s,
        u"del"_s, u"della"_s, u"di"_s, u"da"_s, u"dos"_s, u"das"_s, u"do"_s, u"du"_s, u"des"_s,
        u"la"_s, u"le"_s, u"los"_s, u"las"_s, u"zu"_s, u"zur"_s, u"ten"_s, u"ter"_s, u"'t"_s,
        u"\u2019t"_s, u"af"_s, u"al"_s, u"el"_s, u"bin"_s, u"binti"_s, u"ibn"_s, u"st"_s, u"abd"_s,
        u"abu"_s, u"ben"_s, u"dalla"_s, u"dal"_s, u"dem"_s };
    // Arabic family names open with their article or kinship word in capitals too: "El Amrani",
    // "Ben Ali", "Abd El Aziz", "Abu Zaid", "Abdel Rahman"; Italian ones with a contracted
    // particle ("Dalla Costa", "Dal Monte"), Irish ones with their "\u00D3" ("\u00D3 Briain")
    // or their "Mac" or "Nic" written apart ("Mac Giolla Ph\u00E1draig", "Nic Giolla
    // Bh\u00E1in").
    static const QSet<QString> capitalParticles { u"Van"_s, u"Von"_s, u"De"_s, u"Del"_s, u"Della"_s,
        u"Di"_s, u"Da"_s, u"Du"_s, u"Le"_s, u"La"_s, u"Dos"_s, u"El"_s, u"Al"_s, u"Ben"_s, u"Bin"_s,
        u"Ibn"_s, u"Abd"_s, u"Abu"_s, u"Abdel"_s, u"Dalla"_s, u"Dal"_s, u"\u00D3"_s, u"Mac"_s,
        u"Nic"_s };
    if (name.contains(u','))
        return name;
    // In a name set in capitals, "WIREMU VAN DER BERG", the particles are known by their letters
    // and set in lower case again.
    const bool capitals = name == name.toUpper() && name != name.toLower();
    QStringList words = name.simplified().split(u' ');
    const QStringList printedWords = words;
    // Small capitals print a lower-case particle as a word in capitals ("B. M. DE Vries").
    const auto isCapitals = [](const QString &word) {
        return word.size() > 1 && word == word.toUpper() && word != word.toLower();
    };
    // Arabic names write their particles capitalised ("Abd El Aziz"), but for a patronymic's
    // "bin" or "ibn" and a Malay "binti" ("Aziz ibn Rashid").
    static const QSet<QString> capitalised { u"el"_s, u"al"_s, u"ben"_s, u"abd"_s, u"abu"_s };
    // French and Italian names write a particle alone before the family name capitalised ("Le
    // Gall", "Di Marco", "La Rosa"); a Dutch "de" or a Spanish "del" may be either, and more
    // particles than one are in lower case ("de la Cruz").
    static const QSet<QString> capitalisedAlone { u"le"_s, u"la"_s, u"di"_s, u"lo"_s, u"della"_s,
        u"del"_s, u"du"_s, u"dalla"_s, u"dal"_s };
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        const QString lower = words.at(i).toLower();
        // An Irish family name's "MAC" or "NIC" is written capitalised ("Mac Giolla
        // Ph\u00E1draig"), also where only the family name is in capitals ("Ruair\u00ED MAC
        // GIOLLA PH\u00C1DRAIG"), whose "MAC" would read as initials.
        const bool capitalsAfter = std::all_of(words.cbegin() + i, words.cend(), isCapitals);
        if ((capitals || capitalsAfter) && (lower == "mac"_L1 || lower == "nic"_L1)) {
            words[i] = lower.front().toUpper() + lower.mid(1);
            // Its article is in small letters ("MAC AN BHAIRD" as "Mac an Bhaird"), and so is
            // the t that the article puts before a word's s ("MAC AN TSAOI" as "Mac an tSaoi").
            if (i + 2 < words.size() && words.at(i + 1) == "AN"_L1) {
                words[i + 1] = u"an"_s;
                const QString &next = words.at(i + 2);
                if (next.size() > 2 && next.startsWith("TS"_L1) && isCapitals(next))
                    words[i + 2] = u"tS"_s + next.mid(2).toLower();
            }
            continue;
        }
        // So does a family name in capitals after a given name in its usual case ("Hans-Peter
        // VON ARNIM"), whose particles would read as initials.
        const bool afterMixedCase = capitalsAfter
            && std::any_of(words.cbegin(), words.cbegin() + i,
                [](const QString &word) { return word != word.toUpper(); });
        // A particle after a word of that family name in capitals stands inside it ("Carlos
        // Alberto D\u00CDAZ DEL CASTILLO"), not alone before its last word.
        const bool alone = i + 2 == words.size() && !particles.contains(words.at(i - 1).toLower())
            && !(afterMixedCase && isCapitals(words.at(i - 1)));
        if (particles.contains(lower)
            && (capitals || afterMixedCase
                || (isCapitals(words.at(i)) && !isCapitals(words.last()))))
            words[i] = capitalised.contains(lower)
                    || (alone
                        && (capitalisedAlone.contains(lower)
                            || (lower == "de"_L1 && isItalianAfterDe(words.last()))))
                ? lower.front().toUpper() + lower.mid(1)
                : lower;
    }
    // An Irish family name holds its article after its first word ("Mac an tSaoir", "Nic an
    // Bhaird").
    static const QSet<QString> beforeArticle { u"Mac"_s, u"Nic"_s, u"Mhic"_s, u"N\u00ED"_s };
    // A Spanish or Portuguese given name may go on with an invocation of Mary after its
    // particles ("Mar\u00EDa del Carmen Ruiz", "Mar\u00EDa de los \u00C1ngeles Soto", "Maria do
    // Carmo Sousa"): the family name is after it.
    static const QSet<QString> invocations { u"carmen"_s, u"pilar"_s, u"rosario"_s, u"mar"_s,
        u"socorro"_s, u"consuelo"_s, u"roc\u00EDo"_s, u"lourdes"_s, u"f\u00E1tima"_s,
        u"\u00E1ngeles"_s, u"angeles"_s, u"dolores"_s, u"mercedes"_s, u"remedios"_s, u"milagros"_s,
        u"jes\u00FAs"_s, u"luz"_s, u"carmo"_s, u"concei\u00E7\u00E3o"_s, u"gra\u00E7as"_s,
        u"ros\u00E1rio"_s, u"c\u00E9u"_s, u"gl\u00F3ria"_s };
    static const QSet<QString> invocationParticles { u"de"_s, u"del"_s, u"la"_s, u"las"_s,
        u"los"_s, u"do"_s, u"da"_s, u"das"_s };
    qsizetype givenEnd = 0; // the words up to here are the given name's
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        qsizetype after = i;
        while (after + 1 < words.size() && invocationParticles.contains(words.at(after)))
            ++after;
        // An initial after the particles is one too ("M. do C. da Costa Ribeiro"): no family
        // name is a letter.
        const QString &invocation = words.at(after);
        const bool initial = invocation.front().isUpper()
            && (invocation.size() == 1 || (invocation.size() == 2 && invocation.back() == u'.'));
        if (after > i && after + 1 < words.size()
            && (initial || invocations.contains(invocation.toCaseFolded()))) {
            i = after;
            givenEnd = after + 1;
            continue;
        }
        // "Ram\u00F3n y Cajal": a Spanish name joins its two family names with "y", a
        // Portuguese one with "e" ("Castro e Silva"). In capitals "Y" may be an initial: it
        // joins two family names there where the word before it is no given name of the lists
        // ("ANA LU\u00CDSA COSTA E SILVA"), and so it does between the words of a family name in
        // capitals after given names in their usual case ("Ana Lu\u00EDsa COSTA E SILVA").
        const bool familyInCapitals = isCapitals(words.at(i - 1))
            && std::all_of(words.cbegin() + i + 1, words.cend(), isCapitals)
            && std::any_of(words.cbegin(), words.cbegin() + i - 1,
                [](const QString &word) { return word != word.toUpper(); });
        const bool joinedInCapitals = (words.at(i) == "Y"_L1 || words.at(i) == "E"_L1)
            && words.at(i - 1).size() > 1 && words.at(i + 1).size() > 1
            && ((capitals && !givenNames().contains(words.at(i - 1).toCaseFolded()))
                || familyInCapitals);
        if ((words.at(i) == "y"_L1 || words.at(i) == "e"_L1 || joinedInCapitals) && i >= 2
            && i - 1 >= givenEnd) {
            words[i] = words.at(i).toLower();
            return words.mid(i - 1).join(u' ') + u", "_s + words.mid(0, i - 1).join(u' ');
        }
        const bool irishArticle = words.at(i) == "an"_L1 && beforeArticle.contains(words.at(i - 1));
        // An Arabic given name may hold its article ("Nour El Houda Ben Salah", "Nour El Houda
        // Benali"): an article after the first given name, one word before a family name's
        // particle, or before a given name of the lists and the name's last word, is the given
        // name's.
        const bool particleAfterNext = i + 3 < words.size()
            && (particles.contains(words.at(i + 2)) || capitalParticles.contains(words.at(i + 2)));
        const bool givenNameAfter
            = i + 3 == words.size() && givenNames().contains(words.at(i + 1).toCaseFolded());
        if ((words.at(i) == "El"_L1 || words.at(i) == "Al"_L1) && i == 1
            && (particleAfterNext || givenNameAfter)) {
            givenEnd = i + 2;
            ++i;
            continue;
        }
        if (particles.contains(words.at(i)) || capitalParticles.contains(words.at(i))
            || irishArticle) {
            // A Spanish family name may hold a particle after its first word ("Luis
            // Fern\u00E1ndez de C\u00F3rdoba"): a word before the particle that is neither a given
            // name nor an initial opens the family name.
            const QString &before = words.at(i - 1);
            // A patronymic's "bin" or "ibn" follows the given names ("Muhammad Faiz bin
            // Abdullah"), as Malay "binti" does.
            static const QSet<QString> patronymics { u"bin"_s, u"binti"_s, u"ibn"_s };
            // Dutch and German particles open the family name whatever stands before them
            // ("Muhammad Faiz van \u2019t Veer", "Faiz" no given name of the lists).
            static const QSet<QString> openingOnly { u"van"_s, u"von"_s, u"ten"_s, u"ter"_s,
                u"zu"_s, u"zur"_s, u"'t"_s, u"\u2019t"_s, u"mac"_s, u"nic"_s };
            // In a name set in capitals a word is told from initials by its length.
            // A particle that the page writes capitalised opens the family name itself, as
            // Italian and French ones do ("Giovanni Battista Della Valle", "Battista" no given
            // name of the lists); one inside a family name of two words is in lower case. In
            // capitals the page does not tell ("D\u00CDAZ DEL CASTILLO").
            const QString &printedParticle = printedWords.at(i);
            const bool capitalisedAsPrinted
                = printedParticle.front().isUpper() && !isCapitals(printedParticle);
            // Nor does a family name in capitals after given names in their usual case.
            const bool familyInCapitals = isCapitals(before)
                && std::all_of(words.cbegin() + i + 1, words.cend(), isCapitals)
                && std::any_of(words.cbegin(), words.cbegin() + i - 1,
                    [](const QString &word) { return word != word.toUpper(); });
            const bool familyWord = i > 1 && before.size() > 1 && !before.contains(u'.')
                && !capitalisedAsPrinted && !patronymics.contains(words.at(i).toCaseFolded())
                && !openingOnly.contains(words.at(i).toCaseFolded())
                && (before != before.toUpper()
                    || ((capitals || familyInCapitals) && before.size() > 2))
                && !givenNames().contains(before.toCaseFolded());
            const qsizetype family = familyWord && i - 1 >= givenEnd ? i - 1 : i;
            return words.mid(family).join(u' ') + u", "_s + words.mid(0, family).join(u' ');
        }
    }
    if (givenEnd > 0)
        return words.mid(givenEnd).join(u' ') + u", "_s + words.mid(0, givenEnd).join(u' ');
    return name;
}

// Spanish and Portuguese family names, case folded, that are given names as well; each also
// stands first of a person's two family names ("Mart\u00EDn Moreno", "Gil Vargas", "Santos
// Olmedo"). Words that also make common compound given names ("Jos\u00E9 Luis", "Juan
// Carlos", "Juan Esteban") are left out.
const QSet<QString> &iberianFamilyWords()
{
    static const QSet<QString> words { u"mart\u00EDn"_s, u"gil"_s, u"vega"_s, u"santos"_s,
        u"cruz"_s, u"le\u00F3n"_s, u"pascual"_s, u"rom\u00E1n"_s, u"benito"_s, u"alonso"_s,
        u"silva"_s, u"reyes"_s };
    return words;
}

// Spanish and Portuguese names carry a family name of two words after one or two given names
// ("Jos\u00E9 Luis Rodr\u00EDguez Zapatero", "Marta S\u00E1nchez Gil"): two words left after
// the given names that the word lists know are the family name, in the form "Family, Given".
QString withFamilyNameOfTwoWords(const QString &name)
{
    if (name.contains(u','))
        return name;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    constexpr int familyWords = 2;
    if (words.size() < 1 + familyWords)
        return name;
    const auto isInitial = [](const QString &word) {
        return word.size() == 1 || word.contains(u'.') || word == word.toUpper();
    };
    qsizetype given = 1;
    while (given < words.size() - 1
        && (isInitial(words.at(given)) || givenNames().contains(words.at(given).toCaseFolded())))
        ++given;
    // "Pablo Mart\u00EDn Moreno", "Carlos Alberto Vega Ruiz": a word that opens many Iberian
    // family names is a given name too; after a given name and before the last word it opens
    // the two family names.
    // "Carlos Eduardo Martins Neto": a Portuguese family name's last word "Neto", "Filho" or
    // "J\u00FAnior" follows the word it is the family name with, a given name or not.
    static const QSet<QString> suffixes { u"neto"_s, u"neta"_s, u"filho"_s, u"filha"_s,
        u"sobrinho"_s, u"j\u00FAnior"_s };
    if (given > 1 && words.size() - given == 1
        && (iberianFamilyWords().contains(words.at(given - 1).toCaseFolded())
            || suffixes.contains(words.last().toCaseFolded())))
        --given;
    // "Quoc Bao Tran", "Thi Ngoc Nguyen", "Minh T\u00FA Do", "Thanh H\u00E0 L\u00EA": a
    // Vietnamese family name of one word ends a name set given names first; the words before it
    // are given names, whatever the lists hold. Its accents are left out or not.
    static const QSet<QString> vietnameseFamilyNames { u"nguyen"_s, u"tran"_s, u"pham"_s,
        u"hoang"_s, u"huynh"_s, u"phan"_s, u"dang"_s, u"bui"_s, u"ngo"_s, u"duong"_s, u"le"_s,
        u"do"_s, u"vu"_s, u"vo"_s, u"dinh"_s, u"trinh"_s, u"truong"_s, u"lam"_s, u"doan"_s,
        u"dao"_s, u"luong"_s, u"trieu"_s, u"quach"_s, u"ha"_s };
    QString lastLetters;
    for (const QChar c : words.last().normalized(QString::NormalizationForm_D)) {
        if (!c.isMark())
            lastLetters.append(c == u'\u0110' || c == u'\u0111' ? u'd' : c);
    }
    if (vietnameseFamilyNames.contains(lastLetters.toCaseFolded()))
        return name;
    // "Tsz Ho Leung", "Ka Wai Chan": so does a family name of Hong Kong's Cantonese spelling
    // after two given names' syllables, which no list holds ("Ho" is a family name too), but
    // for the compound family names that open with "Au", "Ow", "Sze" or "Seung" ("Chi-Keung Au
    // Yeung", "Wai Man Sze To").
    static const QSet<QString> cantoneseFamilyNames { u"chan"_s, u"wong"_s, u"leung"_s, u"cheung"_s,
        u"lau"_s, u"ng"_s, u"tsang"_s, u"chow"_s, u"yip"_s, u"tse"_s, u"kwok"_s, u"fung"_s,
        u"yeung"_s, u"tam"_s, u"siu"_s, u"poon"_s, u"kwan"_s, u"yuen"_s, u"tsui"_s, u"chiu"_s,
        u"chung"_s, u"cheng"_s, u"hui"_s, u"mak"_s, u"lai"_s };
    static const QSet<QString> compoundOpenings { u"au"_s, u"ow"_s, u"sze"_s, u"seung"_s };
    if (words.size() == 3 && cantoneseFamilyNames.contains(lastLetters.toCaseFolded())
        && !compoundOpenings.contains(words.at(1).toCaseFolded()))
        return name;
    // "Lakshmi Narayana Rao", "Venkata Ramana Reddy": a Telugu or Kannada family name of one
    // word ends a name after given names of two words, which the lists rarely hold.
    static const QSet<QString> southIndianFamilyNames { u"rao"_s, u"reddy"_s, u"naidu"_s, u"raju"_s,
        u"murthy"_s, u"sastry"_s, u"chowdary"_s };
    if (southIndianFamilyNames.contains(lastLetters.toCaseFolded()))
        return name;
    // "Srinivasa Rao Kandula": the same word after a given name and before the last word is the
    // second of two given names, the last word the family name, as no Iberian name has it.
    if (words.size() - given == familyWords
        && southIndianFamilyNames.contains(words.at(given).toCaseFolded()))
        return name;
    if (words.size() - given != familyWords
        || std::any_of(words.cbegin() + given, words.cend(), isInitial))
        return name;
    return words.mid(given).join(u' ') + u", "_s + words.mid(0, given).join(u' ');
}

// A generational suffix in capitals (Smith III) is written so in any name.
bool isNumeralSuffix(const QString &word)
{
    return word == u"II" || word == u"III" || word == u"IV";
}

// The names of the word lists that hold a Turkish G with breve or S with cedilla and an i of
// either kind, by the key their capitals give ("\u015EAHIN" and "\u015Eahin" both
// "\u015Fahin", "TA\u015EKIN" and "Ta\u015Fk\u0131n" both "ta\u015Fkin"), where the lists
// spell that key one way only; read once.
const QHash<QString, QString> &turkishNames()
{
    static const QHash<QString, QString> names
        = namesSpelledOneWay(spellingKey, [](const QString &folded) {
              return (folded.contains(u'\u015F') || folded.contains(u'\u011F'))
                  && (folded.contains(u'i') || folded.contains(u'\u0131'));
          });
    return names;
}

// "O'BRIEN-SMITH" as "O'Brien-Smith"; in a family name "MCGREGOR" as "McGregor", where a given
// name stays "Mcebisi". An accent written as a mark of its own belongs to the letter before it
// ("E\u0301MILE"); a dotted capital I is a plain i in small letters ("\u00C7\u0130\u011EDEM" as
// "\u00C7i\u011Fdem", where lowering it gives an i with a dot mark above); a Greek sigma that
// ends a word is the final one ("\u039D\u038A\u039A\u039F\u03A3" as
// "\u039D\u03AF\u03BA\u03BF\u03C2"). A word that holds a letter only Turkish capitals print
// (G with breve, S with cedilla) is Turkish throughout: its plain I is a dotless \u0131, and an i
// that opens it is the dotted capital ("TA\u015EKIN" as "Ta\u015Fk\u0131n"). Such capitals
// print a dotted i as I too
// ("\u015EAHIN" is "\u015Eahin"): a word the lists spell one way is spelled so. Capitals that
// print the dotted capital I (dottedCapitals: the name holds one) tell the two apart: their
// plain I is a dotless \u0131 in every word ("\u0130LKER AKIN" as "\u0130lker Ak\u0131n",
// "\u0130PEK" as "\u0130pek").
QString capitalizedWords(const QString &text, bool familyName, bool dottedCapitals)
{
    QString result = text;
    const bool turkishLetters = result.contains(QChar(0x011E)) || result.contains(QChar(0x015E));
    if (turkishLetters && !dottedCapitals && result.contains(u'I')) {
        const QString listed = turkishNames().value(spellingKey(result));
        if (!listed.isEmpty())
            return listed;
    }
    const bool turkish = dottedCapitals || turkishLetters;
    if (turkish)
        result.replace(u'I', QChar(0x0131));
    result.replace(QChar(0x0130), u'I');
    result = result.toLower();
    const qsizetype size = result.size();
    // After an apostrophe a word starts only behind an elided article or particle ("O'Brien",
    // "D'Angelo", "Dell'Orto", "Degl'Innocenti"); inside a name it marks a glottal stop or a
    // syllable's break, the letters after it small ("Salave'a", "Shin'ichi").
    static const QSet<QString> elidedParticles { u"dell"_s, u"dall"_s, u"degl"_s, u"dagl"_s,
        u"nell"_s, u"sant"_s };
    const auto startsAfterApostrophe = [&result](qsizetype apostrophe) {
        qsizetype from = apostrophe;
        while (from > 0 && (result.at(from - 1).isLetter() || result.at(from - 1).isMark()))
            --from;
        return apostrophe - from <= 1
            || elidedParticles.contains(result.mid(from, apostrophe - from).toLower());
    };
    bool wordStart = true;
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = result.at(at);
        if ((c == u'\'' || c == u'\u2019') && at > 0 && result.at(at - 1).isLetter()) {
            wordStart = startsAfterApostrophe(at);
            continue;
        }
        if (c.isLetter()) {
            // "Mc" opens a family name whose next letter is a capital too.
            const bool afterMc = familyName && at >= 2 && result.at(at - 1) == u'c'
                && result.at(at - 2) == u'M' && (at == 2 || !result.at(at - 3).isLetter())
                && at + 1 < size && result.at(at + 1).isLetter();
            if (wordStart || afterMc) {
                result[at] = turkish && c == u'i' ? QChar(0x0130) : c.toUpper();
            } else if (c == QChar(0x03C3)
                && (at + 1 == size
                    || !(result.at(at + 1).isLetter() || result.at(at + 1).isMark()))) {
                result[at] = QChar(0x03C2);
            }
            wordStart = false;
        } else if (!c.isMark()) {
            wordStart = true;
        }
    }
    return result;
}

// The rule-based pattern stops at characters that DOIs may hold (":" and ";" in SICI-style
// suffixes): the plain pattern's DOI wins when it merely goes on further.
QString fullerDoi(const QString &ruleBasedDoi, const QString &plainDoi)
{
    return ruleBasedDoi.isEmpty()
            || (plainDoi.size() > ruleBasedDoi.size()
                && plainDoi.startsWith(ruleBasedDoi, Qt::CaseInsensitive))
        ? plainDoi
        : ruleBasedDoi;
}

// The text but for the DOIs on lines of their own just below the heading of the first section
// ("1." and "Introduction", then "https://doi.org/10.1/x"): a paper's own DOI never opens the
// body of its introduction; there the top of the next column, where a cited work's entry goes
// on, is read in the row of the heading. Nor does it follow a page range on its line
// ("1024\u20131027. http://dx.doi.org/10.1/x"): that is a cited entry's last line, which a
// list in two columns read as rows may set apart from the rest of its entry; nor does it stand
// alone on the line below one of such a year and page range alone ("(1999) 1267\u20131269."),
// the end of an entry that the next column's top goes on with, unless the page sets it apart
// below that line (one of apart, doiLinesSetApart's pairs) or that line ends a proceedings
// paper's note of its own pages. Above the paper's
// title no reference list begins: there the line is the journal's head, broken in two ("Journal
// of Things 12" then "(2020) 1024\u20131027. https://doi.org/10.1/x"), and its DOI the paper's.
QString withoutAddressesBelowIntroduction(
    const QString &text, const QString &title, const QSet<QString> &apart = {})
{
    static const QRegularExpression heading(
        u"^(?:(?:\\d{1,2}|[IVX]{1,4})\\.?\\s*)?(?:Introduction|INTRODUCTION)$"_s);
    static const QRegularExpression address(
        u"^(?:https?://(?:dx\\.)?doi\\.org/|doi:\\s?|DOI:?\\s)10\\.\\d{4,9}/\\S+$"_s);
    static const QRegularExpression entryEnd(
        u"^(?:\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\s)?[A-Za-z]?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]\\s?"
        "[A-Za-z]?\\d{1,6}[.,]\\s(?:(?i:https?://|doi:?\\s?)\\S*)?10\\.\\d{4,9}/\\S+$"_s);
    static const QRegularExpression pagesEnd(
        u"^(?:\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\s)?[A-Za-z]?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]\\s?"
        "[A-Za-z]?\\d{1,6}\\.$"_s);
    QStringList lines = text.split(u'\n');
    const auto letters = [](const QString &line) {
        QString key;
        for (const QChar c : line) {
            if (c.isLetterOrNumber())
                key.append(c.toCaseFolded());
        }
        return key;
    };
    // The title's first line: a line of a dozen of its letters or more, or of all of them,
    // with which it opens.
    const QString titleLetters = letters(title);
    constexpr qsizetype fewestLetters = 12;
    qsizetype titleLine = -1;
    for (qsizetype i = 0; i < lines.size() && titleLine < 0 && !titleLetters.isEmpty(); ++i) {
        const QString lineLetters = letters(lines.at(i));
        if (lineLetters.size() >= std::min(fewestLetters, titleLetters.size())
            && titleLetters.startsWith(lineLetters))
            titleLine = i;
    }
    bool changed = false;
    // A chapter's note of its edited volume ends with the book's pages too ("Published in Book,
    // edited by ... (Leiden: Brill, 2020)," then "1470\u20131473. DOI: 10.1/x"): the chapter's DOI.
    const auto endsVolumeNote = [&lines](qsizetype i) {
        // The book's line, two of three editors, the place and the publisher, then the pages.
        constexpr qsizetype noteLines = 4;
        const qsizetype first = std::max<qsizetype>(0, i - noteLines + 1);
        return !PublicationJournalExtractor2::EditedVolumeName(
            QVector<QString>(lines.cbegin() + first, lines.cbegin() + i + 1))
                    .isEmpty();
    };
    // A proceedings paper's own note opens its line and ends with the paper's pages ("In
    // Proceedings of the ... (CMN 2011), Granada, Spain, July 2011, pages" then "1449\u20131450."):
    // the DOI below it is the paper's.
    static const QRegularExpression proceedingsNote(
        u"^In Proceedings of\\b.*\\b(?:pages|pp\\.)\\s?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]\\s?"
        u"\\d{1,6}\\.$"_s);
    const auto endsProceedingsNote = [&lines](qsizetype i) {
        constexpr qsizetype noteLines = 4;
        QString note = lines.at(i).trimmed();
        for (qsizetype k = i - 1; k >= std::max<qsizetype>(0, i - noteLines + 1); --k) {
            note.prepend(lines.at(k).trimmed() + u' ');
            if (lines.at(k).trimmed().startsWith(u"In Proceedings of"_s))
                return proceedingsNote.match(note).hasMatch();
        }
        return false;
    };
    // So does a thesis chapter's note that cites the chapter as published ("This chapter has been
    // published as: Doe, J. (2019). Title. Journal, 37(3)," then "612\u2013630. https://doi.org/
    // 10.1/x"): the DOI after its pages is the chapter's.
    static const QRegularExpression publishedNote(
        u"^(?:(?:A version of )?this (?:chapter|article|paper) (?:has been|was) published as"
        "|Published as)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto endsPublishedNote = [&lines](qsizetype i) {
        constexpr qsizetype noteLines = 3;
        for (qsizetype k = i - 1; k >= std::max<qsizetype>(0, i - noteLines); --k) {
            if (publishedNote.match(lines.at(k).trimmed()).hasMatch())
                return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Both patterns end in a DOI: a line without its "10." and slash is passed over.
        if (!lines.at(i).contains(u"10."_s) || !lines.at(i).contains(u'/'))
            continue;
        if (i >= titleLine && entryEnd.match(lines.at(i).trimmed()).hasMatch() && !endsVolumeNote(i)
            && !endsPublishedNote(i)) {
            lines[i].clear();
            changed = true;
            continue;
        }
        if (i > 0 && address.match(lines.at(i).trimmed()).hasMatch()
            && (heading.match(lines.at(i - 1).trimmed()).hasMatch()
                || (i > titleLine && pagesEnd.match(lines.at(i - 1).trimmed()).hasMatch()
                    && !endsProceedingsNote(i - 1)
                    && !apart.contains(
                        lines.at(i - 1).simplified() + u'\n' + lines.at(i).simplified())))) {
            lines[i].clear();
            changed = true;
        }
    }
    return changed ? lines.join(u'\n') : text;
}

// The rule-based reading joins a DOI that ends a sentence and its line to the number of the
// heading below ("j.jhydrol.2019.01.002." then "1 Introduction"): where the page prints the DOI
// broken so, it ends before the number, as the reading of the text takes it.
QString withoutHeadingNumber(const QString &doi, const QString &pageText)
{
    static const QRegularExpression headingNumber(u"^\\.(?:\\d{1,2}(?:\\.\\d{1,2})*|\\d{1,4})$"_s);
    const qsizetype slash = doi.indexOf(u'/');
    if (slash < 0)
        return doi;
    const QString registrant = doi.left(slash + 1);
    for (qsizetype at = pageText.indexOf(registrant, 0, Qt::CaseInsensitive); at >= 0;
         at = pageText.indexOf(registrant, at + 1, Qt::CaseInsensitive)) {
        const QString printed = MetadataExtractor::findDoi(pageText.mid(at));
        if (printed.size() < doi.size() && doi.startsWith(printed, Qt::CaseInsensitive)
            && headingNumber.match(QStringView(doi).mid(printed.size())).hasMatch())
            return printed;
    }
    return doi;
}

// Where the page prints a DOI that a line break parts ("10.12628/2016-" then "4608(1986)127:318"),
// which a search for it whole does not find; -1 where the page prints it in neither way.
qsizetype brokenDoiAt(const QString &doi, const QString &pageText)
{
    QString pattern;
    for (qsizetype i = 0; i < doi.size(); ++i) {
        if (i > 0 && !doi.at(i).isLowSurrogate())
            pattern += u"(?:[ \\t\\r]*\\n\\s*)?"_s;
        pattern += QRegularExpression::escape(QStringView(doi).mid(i, 1));
    }
    const QRegularExpression broken(pattern, QRegularExpression::CaseInsensitiveOption);
    return broken.match(pageText).capturedStart();
}

// A DOI broken at a hyphen at a line's end ("10.1103/Phys-" then "RevE.18.079500") keeps the
// hyphen unless the page shows that the break put it there: the page prints the DOI elsewhere
// without it, or the hyphen stands inside a journal's code of the American Physical Society's
// DOIs, which are letters alone ("PhysRevE", "RevModPhys"). A DOI the page prints whole
// elsewhere, and any DOI of which the page tells nothing more, stays as printed.
QString withoutBreakHyphens(const QString &doi, const QString &pageText)
{
    if (pageText.contains(doi, Qt::CaseInsensitive))
        return doi;
    const auto inLettersCode = [](const QString &joined, qsizetype at) {
        static const QRegularExpression code(u"^10\\.1103/\\p{L}+\\."_s);
        const QRegularExpressionMatch match = code.match(joined);
        return match.hasMatch() && at > joined.indexOf(u'/') + 1 && at < match.capturedEnd() - 1;
    };
    QString result = doi;
    for (qsizetype at = doi.lastIndexOf(u'-'); at > 0; at = doi.lastIndexOf(u'-', at - 1)) {
        const QRegularExpression broken(QRegularExpression::escape(doi.left(at + 1))
                + u"[ \\t\\r]*\\n\\s*"_s + QRegularExpression::escape(doi.mid(at + 1)),
            QRegularExpression::CaseInsensitiveOption);
        const QString joined = doi.left(at) + doi.mid(at + 1);
        if (broken.match(pageText).hasMatch()
            && (pageText.contains(joined, Qt::CaseInsensitive) || inLettersCode(joined, at)))
            result.remove(at, 1);
    }
    return result;
}

// The word of the text that ends where a DOI starts ("https://x.org/openurl?doi=").
QStringView linkBefore(const QString &text, qsizetype start)
{
    qsizetype from = start;
    while (from > 0 && !text.at(from - 1).isSpace())
        --from;
    return QStringView(text).mid(from, start - from);
}

// A DOI that a link carries ends where the link's query or fragment starts ("10.1080/x
// ?journalCode=y", "10.1000/182#sec1"), and one given in a query ends at the query's next
// field ("?doi=10.1000/182&format=pdf"): a resolver's link percent-encodes those characters
// of a DOI's own.
QString withoutLinkTail(const QString &doi, QStringView before)
{
    const bool link = before.contains(u"://"_s) || before.startsWith(u"www."_s, Qt::CaseInsensitive)
        || before.contains(u"doi.org/"_s, Qt::CaseInsensitive);
    if (!link)
        return doi;
    const bool inQuery = before.contains(u'?');
    qsizetype end = doi.size();
    for (const QChar c : { u'?', u'#', u'&' }) {
        if (c == u'&' && !inQuery)
            continue;
        const qsizetype at = doi.indexOf(c);
        if (at >= 0)
            end = std::min(end, at);
    }
    return doi.left(end);
}

// A DOI's link may percent-encode the DOI's own characters, its slash too
// ("https://doi.org/10.1000%2Fxyz"), as does a link's query ("?doi=10.1000%2Fxyz"); the
// patterns read the DOI as the resolver does.
QString withDecodedDoiLinks(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    static const QRegularExpression link(
        u"(?:\\b(?:dx\\.|www\\.)?doi\\.org/|[?&;]doi=)(10(?:\\.|%2[Ee])[^\\s\"<>]*%[0-9A-Fa-f]{2}[^\\s\"<>]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator found = link.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        const QString decoded = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        // A text that decodes to blanks or to no DOI stays as printed.
        static const QRegularExpression blank(u"\\s"_s);
        if (!decoded.startsWith(u"10."_s) || decoded.contains(blank))
            continue;
        result += QStringView(text).mid(last, match.capturedStart(1) - last);
        result += decoded;
        last = match.capturedEnd(1);
    }
    if (last == 0)
        return text;
    result += QStringView(text).mid(last);
    return result;
}

// Which lines of the text belong to reference lists. Several steps of one extraction ask of
// the same text: the last answer of this thread is kept.
QVector<bool> referenceListLines(
    const QStringList &lines, const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    struct Answer
    {
        QString text;
        const JournalKnowledgeBase *knowledgeBase = nullptr;
        QVector<bool> list;
    };
    thread_local Answer last;
    if (last.knowledgeBase != knowledgeBase || last.text != text) {
        last.list = OldClient::OldMetadataExtractor::ReferenceListLines(
            QVector<QString>(lines.cbegin(), lines.cend()), knowledgeBase->GetReferencesNames());
        last.text = text;
        last.knowledgeBase = knowledgeBase;
    }
    return last.list;
}

// The text but for the lines of reference lists: the identifiers of cited works are not the
// paper's own.
QString withoutReferenceLists(const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    if (!knowledgeBase)
        return text;
    const QStringList lines = text.split(u'\n');
    const QVector<bool> list = referenceListLines(lines, text, knowledgeBase);
    QStringList kept;
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!list.at(i))
            kept.append(lines.at(i));
    }
    return kept.join(u'\n');
}

// Whether a value read from the page stands there only inside the entries of a reference list
// ("21 (2), 281-310," of a cited article): a page that is a list of cited works prints no title
// of its own.
bool printedOnlyInReferenceList(
    const QString &value, const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    const QString key = value.simplified();
    if (key.isEmpty() || !knowledgeBase)
        return false;
    const auto flat = [](QString lines) { return lines.replace(u'\n', u' ').simplified(); };
    // The title's and the names' checks ask of the same text: the last text of this thread is
    // kept on one line, and without its reference lists once that is asked for.
    struct Flat
    {
        QString text;
        const JournalKnowledgeBase *knowledgeBase = nullptr;
        QString whole;
        std::optional<QString> own;
        bool made = false;
    };
    thread_local Flat last;
    if (!last.made || last.knowledgeBase != knowledgeBase || last.text != text) {
        last.whole = flat(text);
        last.own.reset();
        last.text = text;
        last.knowledgeBase = knowledgeBase;
        last.made = true;
    }
    if (!last.whole.contains(key))
        return false;
    if (!last.own)
        last.own = flat(withoutReferenceLists(text, knowledgeBase));
    return !last.own->contains(key);
}

// Whether a title read from the page is a sentence of the page about itself ("This document
// uses ...", "This file used to contain ..."), as the examples of a style or a package open
// with: such a page prints no title.
bool describesItsOwnPage(const QString &title)
{
    static const QRegularExpression sentence(
        u"^Th(?:is|ese)\\s\\p{Ll}+\\s(?:uses|used|is|was|are|were|shows|contains|describes|"
        "demonstrates|explains|provides|gives|illustrates|presents|lists|tests)\\b"_s);
    return sentence.match(title.simplified()).hasMatch();
}

// Where the line of the first heading of a reference list ("References", "7 Bibliography:")
// starts in the text; -1 when there is none.
qsizetype findReferencesHeading(const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    static const QRegularExpression sectionNumber(u"^[\\d.\\s]+"_s);
    QSet<QString> names;
    qsizetype longestName = 0;
    for (const QString &name : knowledgeBase->GetReferencesNames()) {
        names.insert(name.toLower());
        longestName = std::max(longestName, name.toLower().size());
    }
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        // The key keeps every letter of the line: a line of more letters than the longest
        // name is passed over without making its key.
        if (TextUtil::LetterCount(QStringView(text).mid(lineStart, lineEnd - lineStart))
            > longestName) {
            lineStart = lineEnd + 1;
            continue;
        }
        QString key = text.mid(lineStart, lineEnd - lineStart).simplified().toLower();
        key.remove(sectionNumber);
        while (key.endsWith(u':') || key.endsWith(u'.'))
            key.chop(1);
        if (!key.isEmpty() && names.contains(key))
            return lineStart;
        lineStart = lineEnd + 1;
    }
    return -1;
}

// findReferencesHeading(), whose answers for the last two texts of this thread are kept: the
// identifiers', the journal's and the volume's steps ask of the first pages' text and of the
// page's own, one after the other.
qsizetype referencesHeadingAt(const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    if (!knowledgeBase)
        return -1;
    struct Answer
    {
        QString text;
        const JournalKnowledgeBase *knowledgeBase = nullptr;
        qsizetype heading = -1;
    };
    thread_local Answer answers[2];
    thread_local int newer = 0;
    for (int i : { newer, 1 - newer }) {
        const Answer &answer = answers[i];
        if (answer.knowledgeBase == knowledgeBase && answer.text == text)
            return answer.heading;
    }
    newer = 1 - newer;
    answers[newer] = { text, knowledgeBase, findReferencesHeading(text, knowledgeBase) };
    return answers[newer].heading;
}

// The text above the first heading of a reference list. The rules that find a list's entries
// miss some forms (an annotated bibliography under each key, entries that open with their
// titles), and a paper prints its own identifiers above its list.
QString beforeReferencesHeading(const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    const qsizetype heading = referencesHeadingAt(text, knowledgeBase);
    return heading < 0 ? text : text.left(heading);
}

// The lines below a reference list's heading whose DOI ends a cited entry, trimmed: the DOI opens
// its line, after its label or none, maybe after the entry's year and the end of its pages ("1724,
// 2020, doi: 10.1/x"), and the line above, which cites the entry's pages or volume, leaves the
// entry open for it with the DOI's label, a comma or a range's dash ("Sens., vol. 58, no. 3, pp.
// 1712\u20131724, 2020, doi:" then "10.1109/TGRS.2019.2947345."), or closes it where the rules of
// lists missed that line; where that line is none of the list's, the list goes on below the DOI,
// below a line of the list; and the entry read last above, from its number on, prints no DOI yet.
// The paper's own DOI in a page's foot or a note that the reading puts among the entries cites no
// pages ("Published as doi:..."), follows an entry of the list that its pages closed ("Ecology 99
// (2019) 1\u201312." then "https://doi.org/...") or its own citation that the list does not go on
// below, an entry that printed its DOI, or opens with its note's mark; a line printed there so too
// is no end. linesAbove, when given, receives the lines of each end's entry above it, trimmed,
// which give its volume, issue and pages: the line above, and up to two more above that, each
// citing the entry as that line does and closing no sentence ("and Photogrammetry, vol. 58, no. 3,
// Special Sec-" over "tion on Sparse Arrays, pp. 1712\u20131724, 2020, doi:").
QSet<QString> findCitedEntryEnds(
    const QString &text, const JournalKnowledgeBase *knowledgeBase, QSet<QString> *linesAbove)
{
    const qsizetype heading = referencesHeadingAt(text, knowledgeBase);
    if (heading < 0)
        return {};
    static const QRegularExpression doi(u"\\b10\\.\\d{4,9}/"_s);
    static const QRegularExpression label(
        u"^\\s*(?:[A-Za-z]?\\d{1,6},\\s?)?(?:(?:1[6-9]|20)\\d\\d[a-z]?,\\s?)?"
        "(?:(?:doi|DOI)\\s?:?\\s*|https?://(?:dx\\.)?doi\\.org/)?$"_s);
    static const QRegularExpression open(
        u"(?:\\b(?:doi|DOI)\\s?:?|doi\\.org/|,|\\d\\s?[\\x{2013}\\x{2014}-])\\s*$"_s);
    static const QRegularExpression citation(
        u"\\bpp?\\.\\s?[A-Za-z]?\\d|\\bvol\\.\\s?\\d|\\d\\s?\\(\\d{1,4}\\)\\s?[,:]\\s?[A-Za-z]?\\d"
        "|\\d\\s?[\\x{2013}\\x{2014}]\\s?[A-Za-z]?\\d"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entryNumber(u"^\\s*(?:\\[\\d{1,3}\\]|\\d{1,3}\\.\\s)"_s);
    static const QRegularExpression noteMark(
        u"^\\s*[*\\x{2217}\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}]"_s);
    const QStringList lines = text.split(u'\n');
    const QVector<bool> list = referenceListLines(lines, text, knowledgeBase);
    QSet<QString> ends;
    QSet<QString> others;
    QMultiHash<QString, QString> above;
    constexpr qsizetype restMaxLines = 3;
    bool entryRead = false;
    bool entryHasDoi = false;
    const qsizetype headingLine = text.left(heading).count(u'\n');
    // Where the line's first character past its blanks can open an entry's number.
    const auto mayOpenNumber = [](const QString &line) {
        const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
        const auto first = std::find_if_not(line.cbegin(), line.cend(), blank);
        return first != line.cend() && (*first == u'[' || (*first >= u'0' && *first <= u'9'));
    };
    for (qsizetype i = headingLine + 1; i < lines.size(); ++i) {
        if (mayOpenNumber(lines.at(i)) && entryNumber.match(lines.at(i)).hasMatch())
            entryHasDoi = false;
        const QRegularExpressionMatch found = lines.at(i).contains(u"10."_s)
            ? doi.match(lines.at(i))
            : QRegularExpressionMatch();
        if (found.hasMatch()) {
            const QString &lineAbove = lines.at(i - 1);
            // The rest of an entry that the reading gives apart from its start, below a line
            // that is not the list's, has the list go on below its DOI: the next line but for
            // pieces of a justified line, up to three words each, is the list's ("Sens., vol. 82,
            // no. 8, pp. 25\u201347, 2013." then "https://doi.org/...", "\u201CLearning to
            // sample,\u201D" "in" "[2] M. Haddad,"). The paper's own citation in the page's foot
            // is read below the list's last entry.
            const auto listGoesOnBelow = [&] {
                qsizetype next = i + 1;
                while (next < lines.size() && !list.value(next)
                    && lines.at(next).simplified().count(u' ') < 3)
                    ++next;
                return list.value(next);
            };
            const bool restApart = !list.value(i - 1);
            const bool restOpen = open.match(lineAbove).hasMatch();
            const bool restClosed = lineAbove.trimmed().endsWith(u'.') && restApart;
            const bool end = entryRead && !entryHasDoi
                && label.match(lines.at(i).left(found.capturedStart())).hasMatch()
                && (restOpen || restClosed) && (!restApart || listGoesOnBelow())
                && citation.match(lineAbove).hasMatch() && !noteMark.match(lineAbove).hasMatch();
            (end ? ends : others).insert(lines.at(i).trimmed());
            for (qsizetype j = i - 1; end && j > headingLine && i - j <= restMaxLines; --j) {
                const QString rest = lines.at(j).trimmed();
                if (j < i - 1 && (!citation.match(rest).hasMatch() || rest.endsWith(u'.')))
                    break;
                above.insert(lines.at(i).trimmed(), rest);
            }
            entryHasDoi = true;
        }
        entryRead = entryRead || list.value(i);
    }
    ends -= others;
    for (const QString &end : std::as_const(ends)) {
        const QList<QString> cited = above.values(end);
        *linesAbove += QSet<QString>(cited.cbegin(), cited.cend());
    }
    return ends;
}

// findCitedEntryEnds(), whose last answer of this thread is kept: the identifiers' step asks of
// the page's text, which is often the text that the journal's, the volume's and the pages' steps
// ask of.
QSet<QString> citedEntryEnds(const QString &text, const JournalKnowledgeBase *knowledgeBase,
    QSet<QString> *linesAbove = nullptr)
{
    struct Answer
    {
        QString text;
        const JournalKnowledgeBase *knowledgeBase = nullptr;
        QSet<QString> ends;
        QSet<QString> above;
        bool made = false;
    };
    thread_local Answer last;
    if (!last.made || last.knowledgeBase != knowledgeBase || last.text != text) {
        last.above.clear();
        last.ends = findCitedEntryEnds(text, knowledgeBase, &last.above);
        last.text = text;
        last.knowledgeBase = knowledgeBase;
        last.made = true;
    }
    if (linesAbove)
        *linesAbove += last.above;
    return last.ends;
}

// The lines of cited entries' ends (citedEntryEnds of the text) and the lines above them, which
// the rules of reference lists miss where a list beside the body is read with the rows of the
// other column: the paper's journal, volume, issue and pages are none of theirs. The journal,
// the volume and issue and the pages ask of the same text: the last answer of this thread is
// kept.
QSet<QString> citedEntryEndLines(const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    struct Answer
    {
        QString text;
        const JournalKnowledgeBase *knowledgeBase = nullptr;
        QSet<QString> lines;
        bool made = false;
    };
    thread_local Answer last;
    if (!last.made || last.knowledgeBase != knowledgeBase || last.text != text) {
        QSet<QString> above;
        last.lines = citedEntryEnds(text, knowledgeBase, &above) + above;
        last.text = text;
        last.knowledgeBase = knowledgeBase;
        last.made = true;
    }
    return last.lines;
}

// The text but for the lines below its reference list's heading that are ends of cited entries
// (citedEntryEnds of the page's text). A list beside the body, read with the rows of the other
// column, sets an entry's end apart from the entry, where the rules that find a list's lines
// miss it; and where they find the rest of the entry, the end no longer follows it in the text.
QString withoutCitedEntryEnds(
    const QString &text, const QSet<QString> &ends, const JournalKnowledgeBase *knowledgeBase)
{
    if (ends.isEmpty())
        return text;
    const qsizetype heading = referencesHeadingAt(text, knowledgeBase);
    if (heading < 0)
        return text;
    QStringList lines = text.mid(heading).split(u'\n');
    for (QString &line : lines) {
        if (ends.contains(line.trimmed()))
            line.clear();
    }
    return text.left(heading) + lines.join(u'\n');
}

// The text of pagesText(extractor, firstPage, count) but for its reference lists, found with
// each page's lines read column by column; null when every page is read in its lines' order,
// the text then serving as it is.
QString withoutColumnReferenceLists(PdfTextExtractor *extractor, int firstPage, int count,
    const JournalKnowledgeBase *knowledgeBase)
{
    const int lastPage = std::min(firstPage + count, extractor->pageCount());
    bool reordered = false;
    for (int page = std::max(firstPage + 1, 1); page <= lastPage && !reordered; ++page)
        reordered = !extractor->GetColumnOrder(page, true).isEmpty();
    if (!knowledgeBase || !reordered)
        return {};
    QVector<Line> lines;
    QVector<OldClient::LinePart> order;
    for (int page = std::max(firstPage + 1, 1); page <= lastPage; ++page) {
        const qsizetype offset = lines.size();
        const QVector<OldClient::Line> pageLines = extractor->GetLines(page, -1, 0, true);
        const QVector<LinePart> pageOrder = extractor->GetColumnOrder(page, true);
        if (pageOrder.isEmpty()) {
            for (qsizetype i = 0; i < pageLines.size(); ++i)
                order.append({ offset + i, 0, pageLines.at(i).words.size() });
        }
        for (const LinePart &part : pageOrder)
            order.append({ offset + part.line, part.first, part.count });
        lines += ConvertStyledLines(pageLines);
    }
    // As the page text is read, without comparing sizes.
    const QVector<Line> kept = OldClient::OldMetadataExtractor::WithoutReferenceParts(
        lines, knowledgeBase->GetReferencesNames(), order, false);
    QStringList texts;
    texts.reserve(kept.size());
    for (const Line &line : kept)
        texts.append(line.GetText());
    return texts.join(u'\n');
}

// Whether the text prints value right after one of the marker words ("Vol. 3", "No 2").
bool printedWithMarker(const QString &text, const QString &markers, const QString &value)
{
    if (value.isEmpty())
        return false;
    const QRegularExpression printed(
        u"\\b(?:"_s + markers + u")\\s?"_s + QRegularExpression::escape(value) + u"(?![\\w])"_s,
        QRegularExpression::CaseInsensitiveOption);
    return printed.match(text).hasMatch();
}

QString plainPageText(PdfTextExtractor *extractor, int page)
{
    QStringList texts;
    const QVector<OldClient::Line> lines = extractor->GetLines(page, -1, 0, true);
    texts.reserve(lines.size());
    for (const OldClient::Line &line : lines)
        texts.append(line.GetText());
    return texts.join(u'\n');
}

// The DOIs' lines of pages 1 to lastPage that stand apart below the line above them in their
// column, each with that line: the line above, a line feed, the DOI's line. A line set wholly
// smaller than every word of the one above stands apart too, however close below it: a note at
// the page's foot right under a list's last entry ("101\u2013117." then the paper's own
// "https://doi.org/10.1/x" in the notes' size). So does a line set smaller than the one above
// where it is further below it than that line stands below its own line above: an unmarked foot
// note ("DOI 10.1/x") right below the column's last line.
QSet<QString> doiLinesSetApart(PdfTextExtractor *extractor, int lastPage)
{
    static const QRegularExpression doi(u"\\b10\\.\\d{4,9}/"_s);
    const auto bySize = [](const auto &a, const auto &b) { return a.fontSize < b.fontSize; };
    constexpr qreal widerSpacing = 1.25;
    QSet<QString> pairs;
    for (int page = 1; page <= std::min(lastPage, extractor->pageCount()); ++page) {
        // As the identifiers' text reads the page.
        const QVector<OldClient::Line> lines = extractor->GetLines(page, -1, 0, true);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const OldClient::Line &above = lines.at(i - 1);
            const OldClient::Line &line = lines.at(i);
            if (line.words.isEmpty() || above.words.isEmpty())
                continue;
            const int size = std::max(above.words.first().fontSize, line.words.first().fontSize);
            const auto smallerNoteBelow = [&] {
                if (i < 2 || line.words.first().fontSize >= above.words.first().fontSize
                    || line.words.first().fontSize <= 0)
                    return false;
                const QRectF &before = lines.at(i - 2).box;
                const QRectF &box = line.box;
                return !before.isNull() && !above.box.isNull() && !box.isNull()
                    && before.bottom() < above.box.bottom() && before.left() < above.box.right()
                    && above.box.left() < before.right() && box.left() < above.box.right()
                    && above.box.left() < box.right()
                    && box.bottom() - above.box.bottom()
                    > widerSpacing * (above.box.bottom() - before.bottom());
            };
            const bool smaller = !above.box.isNull() && !line.box.isNull()
                && line.box.top() >= above.box.bottom()
                && std::ranges::max(line.words, bySize).fontSize
                    < std::ranges::min(above.words, bySize).fontSize;
            if (smaller || standsApartBelow(above.box, line.box, size) || smallerNoteBelow()) {
                const QString text = line.GetText();
                if (doi.match(text).hasMatch())
                    pairs.insert(above.GetText() + u'\n' + text);
            }
        }
    }
    return pairs;
}

// A file's title written from TeX source may keep its formulas' markup: "N$_{2}$O" is "N2O"
// as printed.
QString withoutTexMath(const QString &title)
{
    if (!title.contains(u'$'))
        return title;
    static const QRegularExpression math(u"\\$([^$]*)\\$"_s);
    static const QRegularExpression script(u"[_^]\\{([^{}]*)\\}|[_^](\\w)"_s);
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator found = math.globalMatch(title);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        result += title.mid(last, match.capturedStart() - last);
        result += QString(match.captured(1)).replace(script, u"\\1\\2"_s);
        last = match.capturedEnd();
    }
    return result + title.mid(last);
}

// Whether a file's title still holds TeX's markup that pdfTeX's own \pdfinfo writes as it stands
// ("{A}lpine", "Oxide\ in"): that is no title as printed.
bool holdsTexMarkup(const QString &title)
{
    static const QRegularExpression markup(u"[\\\\{}]"_s);
    return markup.match(title).hasMatch();
}

// The words of a text, its letters and digits.
QStringList wordsOfName(const QString &from)
{
    static const QRegularExpression wordPattern(u"[\\p{L}\\p{N}]+"_s);
    QStringList words;
    QRegularExpressionMatchIterator found = wordPattern.globalMatch(from);
    while (found.hasNext())
        words.append(found.next().captured(0));
    return words;
}

// The text with the one-word headings of numbered sections blanked, a heading being the word
// alone in the line after one that holds a section's number alone ("4" then "Data"): a journal's
// name there is the section's. A longer line after a number alone may be a chapter's title.
QString withoutNumberedHeadings(const QString &text)
{
    static const QRegularExpression number(u"^\\s*\\d{1,2}(?:\\.\\d{1,2})*\\.?\\s*$"_s);
    static const QRegularExpression heading(u"^\\s*\\p{Lu}\\p{L}*\\s*$"_s);
    QStringList lines = text.split(u'\n');
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        if (number.match(lines.at(i - 1)).hasMatch() && heading.match(lines.at(i)).hasMatch())
            lines[i].clear();
    }
    return lines.join(u'\n');
}

// Whether one of a journal's forms is words of the title.
bool namedInTitle(const QStringList &forms, const QString &title)
{
    const QString foldedTitle = wordsOfName(title).join(u' ').toCaseFolded();
    return std::any_of(forms.cbegin(), forms.cend(), [&](const QString &form) {
        const QString name = wordsOfName(form).join(u' ').toCaseFolded();
        return !name.isEmpty() && foldedTitle.contains(name);
    });
}

// Whether the pages print a journal's name only inside the paper's title ("... of Graph Neural
// Networks?"): then it names no journal. forms are the journal's name and its abbreviations,
// any of which the rules may have met ("Networks" for "Networks. An International Journal"): the
// journal counts as printed when one form is printed outside the title. A copy of the title,
// broken over lines or cut short in a running head, is known by the title's word before or
// after the name, or is the name itself where it is the title's part before its colon (a running
// head's short title, "Social Networks" of "Social Networks: Lessons Learned"); elsewhere the
// name counts as printed as it stands or in capitals, not as words of a sentence ("the data"),
// nor as a numbered section's heading ("4 Data").
bool printedOnlyInTitle(const QStringList &forms, const QString &title, const QString &text)
{
    const auto wordsOf = wordsOfName;
    const QStringList titleWords = wordsOf(title);
    const auto same
        = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // Most names are no words of the title: the pages' words are then not looked at.
    if (!namedInTitle(forms, title))
        return false;
    QStringList words;
    bool inAnyTitle = false;
    const qsizetype colon = title.indexOf(u':');
    const QStringList shortTitle = colon > 0 ? wordsOf(title.left(colon)) : QStringList();
    for (const QString &form : forms) {
        const QStringList name = wordsOf(form);
        if (name.isEmpty())
            continue;
        const bool isShortTitle = name.size() == shortTitle.size()
            && std::equal(name.cbegin(), name.cend(), shortTitle.cbegin(), same);
        const auto wordsAt = [&name](const QStringList &in, qsizetype at, Qt::CaseSensitivity cs) {
            if (at < 0 || at + name.size() > in.size())
                return false;
            for (qsizetype w = 0; w < name.size(); ++w) {
                if (in.at(at + w).compare(name.at(w), cs) != 0)
                    return false;
            }
            return true;
        };
        // A title may hold the name more than once ("Spatial Transport of ... Sparse
        // Transport"): a copy of either place is the title's.
        QList<qsizetype> inTitle;
        for (qsizetype at = 0; at < titleWords.size(); ++at) {
            if (wordsAt(titleWords, at, Qt::CaseInsensitive))
                inTitle.append(at);
        }
        inAnyTitle = inAnyTitle || !inTitle.isEmpty();
        if (words.isEmpty())
            words = wordsOf(withoutNumberedHeadings(text));
        for (qsizetype at = 0; at < words.size(); ++at) {
            if (!wordsAt(words, at, Qt::CaseInsensitive))
                continue;
            // A running head or foot whose title the page's number overlaps is read with that
            // number between the title's words ("... of Tidal" over "2 Energy"): the copy goes
            // on across it.
            const auto pageNumber = [&words](qsizetype w) {
                return std::all_of(words.at(w).cbegin(), words.at(w).cend(),
                    [](QChar c) { return c >= u'0' && c <= u'9'; });
            };
            const auto copiesTitleAt = [&](qsizetype place) {
                const qsizetype after = place + name.size();
                qsizetype before = at - 1;
                if (before > 0 && pageNumber(before)
                    && !same(words.at(before), titleWords.value(place - 1)))
                    --before;
                qsizetype next = at + name.size();
                if (next + 1 < words.size() && pageNumber(next)
                    && !same(words.at(next), titleWords.value(after)))
                    ++next;
                return (place > 0 && before >= 0
                           && same(words.at(before), titleWords.at(place - 1)))
                    || (after < titleWords.size() && next < words.size()
                        && same(words.at(next), titleWords.at(after)));
            };
            const bool titleCopy
                = isShortTitle || std::any_of(inTitle.cbegin(), inTitle.cend(), copiesTitleAt);
            if (titleCopy)
                continue;
            bool asPrinted = wordsAt(words, at, Qt::CaseSensitive);
            for (qsizetype w = 0; !asPrinted && w < name.size(); ++w) {
                const QString &word = words.at(at + w);
                if (word != word.toUpper())
                    break;
                asPrinted = w + 1 == name.size();
            }
            if (asPrinted)
                return false;
        }
    }
    return inAnyTitle;
}

// The words of a name, case folded and joined by blanks: "SIAM J. Sci. Comput." and the
// author's name "Siam J Sci Comput" read the same.
QString journalKey(const QString &name)
{
    // Read by hand: the knowledge base's tens of thousands of names and abbreviations are keyed
    // on the first look-up.
    QString key;
    key.reserve(name.size());
    bool inWord = false;
    bool foldLater = false;
    for (qsizetype i = 0; i < name.size();) {
        const char16_t unit = name.at(i).unicode();
        if (unit < 0x80) {
            const bool letterOrDigit = (unit >= u'a' && unit <= u'z')
                || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
            if (letterOrDigit) {
                if (!inWord && !key.isEmpty())
                    key += u' ';
                key += QChar(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
            }
            inWord = letterOrDigit;
            ++i;
            continue;
        }
        foldLater = true;
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size()
            && name.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t code
            = pair ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1)) : name.at(i).unicode();
        if (QChar::isLetterOrNumber(code) || QChar::isMark(code)) {
            if (!inWord && !key.isEmpty())
                key += u' ';
            key.append(QStringView(name).mid(i, length));
            inWord = true;
        } else {
            inWord = false;
        }
        i += length;
    }
    return foldLater ? key.toCaseFolded() : key;
}

// Whether a name of the line classifier or the rules is a journal's name or abbreviation that
// the knowledge base knows: a running head in capitals ("SIAM J. SCI. COMPUT.") or the name line
// of a journal's head ("Compositio Mathematica") names no author.
bool namesKnownJournal(const QString &name, JournalKnowledgeBase *knowledgeBase)
{
    if (!knowledgeBase)
        return false;
    static const QVector<JournalInfo> *keyed = nullptr;
    static qsizetype keyedCount = 0;
    static QSet<QString> keys;
    const QVector<JournalInfo> &journals = knowledgeBase->GetJournals();
    if (keyed != &journals || keyedCount != journals.size()) {
        keys.clear();
        keys.reserve(journals.size() * 2);
        for (const JournalInfo &journal : journals) {
            keys.insert(journalKey(journal.GetName()));
            for (const QString &abbreviation : journal.GetAbbreviations())
                keys.insert(journalKey(abbreviation));
        }
        keys.remove(QString());
        keyed = &journals;
        keyedCount = journals.size();
    }
    return keys.contains(journalKey(name));
}

// Without the names of known journals, and without a template's placeholders read as a name
// ("Xxxxxxx Xxxxxxx" of acmart's "https://doi.org/XXXXXXX.XXXXXXX").
QStringList withoutJournalNames(QStringList names, JournalKnowledgeBase *knowledgeBase)
{
    // A journal's name in capitals may read as two or three names of two words each ("CURRENT
    // DEVELOPMENTAL" and "DISORDERS REPORTS"): the names that together spell it go.
    constexpr qsizetype mostPieces = 3;
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype count = std::min(mostPieces, names.size() - i); count > 1; --count) {
            if (namesKnownJournal(names.mid(i, count).join(u' '), knowledgeBase)) {
                names.remove(i, count);
                --i;
                break;
            }
        }
    }
    names.removeIf([knowledgeBase](const QString &name) {
        return namesKnownJournal(name, knowledgeBase) || MetadataExtractor::isPlaceholderName(name);
    });
    return names;
}

// The names but for those printed only inside the entries of a reference list: on a page that
// is a list of cited works, the cited authors are none of the document's.
QStringList withoutNamesOfCitedWorks(
    QStringList names, const QString &text, const JournalKnowledgeBase *knowledgeBase)
{
    if (names.isEmpty() || !knowledgeBase)
        return names;
    static const QRegularExpression word(u"[\\p{L}\\p{M}][\\p{L}\\p{M}'\\x{2019}\\-]+"_s);
    const QStringList lines = text.split(u'\n');
    const QVector<bool> list = referenceListLines(lines, text, knowledgeBase);
    if (!list.contains(true))
        return names;
    names.removeIf([&](const QString &name) {
        QStringList words;
        for (auto it = word.globalMatch(name); it.hasNext();)
            words.append(it.next().captured());
        if (words.isEmpty())
            return false;
        // The list of names may print them in capitals ("T\u0160ERNOVA A. R.").
        const auto holds = [&words](const QString &line) {
            return std::all_of(words.cbegin(), words.cend(), [&line](const QString &w) {
                return line.contains(w) || line.contains(w.toUpper());
            });
        };
        // A name may be broken at a line's end ("Rangi A. di" then "Stefano"), a family name
        // of two at its own hyphen too, which stays without a blank after it ("V. Lopez-" then
        // "Garcia, MD").
        bool cited = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool withNext = i + 1 < lines.size() && list.at(i) == list.at(i + 1);
            const QString line = lines.at(i).trimmed();
            if (!holds(lines.at(i))
                && !(withNext
                    && (holds(lines.at(i) + u' ' + lines.at(i + 1))
                        || (line.endsWith(u'-') && holds(line + lines.at(i + 1).trimmed())))))
                continue;
            if (!list.at(i))
                return false;
            cited = true;
        }
        return cited;
    });
    return names;
}

// Whether a title is the line of the authors' names ("Radka Lewis, Bartholomäus Jones, and
// Ingrid Novák"): every word of it is a word of a name or joins two names.
bool spellsAuthorNames(const QString &title, const QList<QStringList> &authors)
{
    static const QRegularExpression word(u"[\\p{L}\\p{M}][\\p{L}\\p{M}'\\x{2019}\\-]*"_s);
    QSet<QString> nameWords { u"and"_s, u"&"_s };
    for (const QStringList &parts : authors) {
        for (const QString &part : parts) {
            for (auto it = word.globalMatch(part); it.hasNext();)
                nameWords.insert(it.next().captured().toCaseFolded());
        }
    }
    int words = 0;
    for (auto it = word.globalMatch(title); it.hasNext(); ++words) {
        if (!nameWords.contains(it.next().captured().toCaseFolded()))
            return false;
    }
    return words >= 2 && !authors.isEmpty();
}

} // namespace

MetadataExtractor::MetadataExtractor() = default;

MetadataExtractor::~MetadataExtractor() = default;

void MetadataExtractor::loadSharedModels()
{
    s_sharedModelsLoaded = true;
    const LibSvmModelInfo lineModel { dataFile(u"generated-svm-models/line-classifier.model"_s),
        dataFile(u"generated-svm-models/line-classifier.range"_s) };
    const LibSvmModelInfo contextModel { dataFile(
                                             u"generated-svm-models/context-classifier.model"_s),
        dataFile(u"generated-svm-models/context-classifier.range"_s) };
    if (lineModel.modelFile.isEmpty())
        LOG_STANDARD << "no line-classifier model: titles and authors come from other sources";
    // Owned by the class until deleteKnowledgeBase.
    m_authorExtractor = new SvmMetadataExtractor(lineModel, contextModel);
    m_knowledgeBase = new JournalKnowledgeBase(); // owned by the class, as above
    if (!m_knowledgeBase->init(dataFile(u"journals.sqlite"_s), dataFile(u"journals.csv"_s)))
        LOG_STANDARD << "the journal knowledge base could not be opened";
    Q_INIT_RESOURCE(OldMetadataExtraction);
}

void MetadataExtractor::deleteKnowledgeBase()
{
    std::unique_ptr<SvmMetadataExtractor> authorExtractor(m_authorExtractor);
    m_authorExtractor = nullptr;
    std::unique_ptr<JournalKnowledgeBase> knowledgeBase(m_knowledgeBase);
    m_knowledgeBase = nullptr;
    s_sharedModelsLoaded = false;
}

bool MetadataExtractor::processText(TextExtractor *extractor, XmpExtractor *xmp, WorkerJob *job)
{
    if (isCanceled(job))
        return false;
    m_completedSteps = 0;
    m_currentActivity.clear();
    m_extractedDocuments.clear();
    if (!s_sharedModelsLoaded)
        loadSharedModels();
    if (!m_ruleBasedExtractor && m_knowledgeBase)
        m_ruleBasedExtractor = std::make_unique<OldClient::OldMetadataExtractor>(m_knowledgeBase);
    m_xmp = xmp;
    auto *pdf = dynamic_cast<PdfTextExtractor *>(extractor);
    if (!pdf)
        return false;

    const int pageCount = pdf->pageCount();
    // A cover sheet in front of the paper would give its own heading as the title; a blank first
    // page would leave every field to the paper's second page.
    const QString firstPage = pageCount > 1 ? plainPageText(pdf, 1) : QString();
    const bool blank = pageCount > 1 && firstPage.trimmed().isEmpty();
    const bool cover = pageCount > 1 && (blank || isCoverPage(firstPage, plainPageText(pdf, 2)));
    if (cover)
        LOG_STANDARD << "page 1 is" << (blank ? "blank" : "a cover sheet")
                     << ": metadata read from page 2 on";
    m_coverText = cover ? firstPage : QString();
    const QString infoTitle = withoutTexMath(pdf->infoTitle());
    m_infoTitle = isPlausibleTitle(infoTitle) && !holdsTexMarkup(infoTitle) ? infoTitle.simplified()
                                                                            : QString();
    PdfTextExtractorAdapter adapter(pdf, cover ? 1 : 0);
    if (m_ruleBasedExtractor)
        m_ruleBasedExtractor->SetDataSource(&adapter);
    m_ruleBasedReady = true;

    FormatStream formats;
    const QString text = pagesText(pdf, cover ? 1 : 0, 2, &formats);
    const int identifierPages = pageCount > manyPages ? 7 : (cover ? 3 : 2);
    const QString identifierText
        = pageCount > manyPages || cover ? pagesText(pdf, 0, identifierPages, nullptr) : text;
    m_doiLinesApart = doiLinesSetApart(pdf, identifierPages);

    const Document::Pointer document = Document::create(QString());
    document->setType(Document::JournalArticle);
    if (m_extractionMode != IdentifiersOnly) {
        try {
            extractDocument(document, text, job, &formats);
        } catch (const std::exception &error) {
            LOG_STANDARD << "metadata extraction failed:" << error.what();
        } catch (...) {
            LOG_STANDARD << "metadata extraction failed";
        }
    }
    if (!isCanceled(job)) {
        if (pageCount > 0) {
            extractIdentifiers(document, identifierText,
                withoutColumnReferenceLists(pdf, 0, identifierPages, m_knowledgeBase));
            if (!document->fieldValue<QString>(Document::IsbnField).isEmpty()
                && pageCount > manyPages)
                document->setType(Document::Book);
        }
        m_extractedDocuments.append(document);
    }
    m_ruleBasedReady = false;
    m_doiLinesApart.clear();
    if (m_ruleBasedExtractor)
        m_ruleBasedExtractor->SetDataSource(nullptr);
    return !isCanceled(job);
}

bool MetadataExtractor::extractDocument(
    Document::Pointer document, const QString &text, WorkerJob *job, FormatStream *formats)
{
    using Step = void (MetadataExtractor::*)(Document::Pointer, const QString &);
    struct NamedStep
    {
        const char *name;
        Step step;
    };
    static const NamedStep steps[] = {
        { QT_TR_NOOP("Extracting authors"), &MetadataExtractor::extractAuthors },
        { QT_TR_NOOP("Extracting title"), &MetadataExtractor::extractTitle },
        { QT_TR_NOOP("Extracting publication date"), &MetadataExtractor::extractPublicationDate },
        { QT_TR_NOOP("Extracting journal"), &MetadataExtractor::extractJournal },
        { QT_TR_NOOP("Extracting volume and issue"), &MetadataExtractor::extractVolumeAndIssue },
        { QT_TR_NOOP("Extracting page numbers"), &MetadataExtractor::extractPageRange },
        { QT_TR_NOOP("Extracting keywords"), &MetadataExtractor::extractKeywords },
        { QT_TR_NOOP("Extracting publisher"), &MetadataExtractor::extractPublisher },
        { QT_TR_NOOP("Extracting URLs"), &MetadataExtractor::extractUrl },
        { QT_TR_NOOP("Extracting type"), &MetadataExtractor::extractType },
        { QT_TR_NOOP("Extracting edition"), &MetadataExtractor::extractEdition },
        { QT_TR_NOOP("Extracting genre"), &MetadataExtractor::extractGenre },
        { QT_TR_NOOP("Extracting ISSN"), &MetadataExtractor::extractIssn },
        { QT_TR_NOOP("Extracting abstract"), &MetadataExtractor::extractAbstract },
    };
    constexpr int stepCount = int(std::size(steps));

    if (m_xmp) {
        m_xmp->extract();
        m_xmpQuality.check(m_xmp->values(), text);
    }
    if (m_authorExtractor) {
        try {
            const SvmMetadataExtractor::Result found = m_authorExtractor->extract(text, formats);
            const QStringList authors = withoutInstitutionNames(withoutNamesOfCitedWorks(
                withoutJournalNames(found.authors, m_knowledgeBase), text, m_knowledgeBase), text);
            if (!authors.isEmpty())
                document->setAuthors(convertAuthors(authors, text));
            if (!found.title.isEmpty()
                && !printedOnlyInReferenceList(found.title, text, m_knowledgeBase)
                && !describesItsOwnPage(found.title))
                document->setFieldValue(Document::TitleField, joinPunctuation(found.title));
        } catch (const std::exception &error) {
            LOG_STANDARD << "line classification failed:" << error.what();
        }
    }

    m_currentActivity = tr(steps[0].name);
    for (int i = 0; i < stepCount; ++i) {
        (this->*steps[i].step)(document, text);
        if (i + 1 < stepCount)
            m_currentActivity = tr(steps[i + 1].name);
        reportStep();
        if (isCanceled(job))
            break;
    }
    return !isCanceled(job);
}

void MetadataExtractor::reportStep()
{
    ++m_completedSteps;
    Q_EMIT progressChanged(m_currentActivity, m_completedSteps, extractionStepCount());
}

void MetadataExtractor::extractIdentifiers(
    Document::Pointer document, const QString &pageText, const QString &ownText)
{
    reportStep();
    QString text = ownText.isNull() ? withoutReferenceLists(pageText, m_knowledgeBase) : ownText;
    // Nor are the lines of a list whose entries hang from their first lines, which the first
    // pages' reading with the lines' places and sizes tells (an entry's rest that the layout
    // gives among the body's lines, set at the indent of its column's entries).
    if (m_ruleBasedReady && m_ruleBasedExtractor) {
        QSet<QString> hanging;
        for (int page = 1; page <= 2; ++page) {
            for (const QString &line : m_ruleBasedExtractor->HangingEntryLines(page))
                hanging.insert(line.trimmed());
        }
        if (!hanging.isEmpty()) {
            QStringList lines = text.split(u'\n');
            lines.removeIf([&](const QString &line) { return hanging.contains(line.trimmed()); });
            text = lines.join(u'\n');
        }
    }
    text = withDecodedDoiLinks(text);
    m_currentActivity = tr("Extracting DOI");

    // A DOI's suffix may hold any printable character: ":" and ";" in SICI-style suffixes.
    static const QRegularExpression doiCheck(u"^\\d+\\.\\d+/\\S+$"_s);
    QString doi;
    for (const QString &property : { u"prism:doi"_s, u"UniqueIdentifier:doi"_s }) {
        if (doi.isEmpty() && hasXmp(property) && doiCheck.match(xmpValue(property)).hasMatch())
            doi = xmpValue(property);
    }
    if (doi.isEmpty() && hasXmp(u"dc:identifier"_s)) {
        const QString identifier = withDecodedDoiLinks(xmpValue(u"dc:identifier"_s));
        doi = fullerDoi(trimDoi(DOIExtractor().Extract(identifier).value(0)), findDoi(identifier));
    }
    if (doi.isEmpty()) {
        const QString title = document->fieldValue<QString>(Document::TitleField);
        // The ends of cited entries that the layout reads apart from their entries are none of
        // the paper's own lines.
        const QSet<QString> ends = citedEntryEnds(pageText, m_knowledgeBase);
        const auto withoutCitedLines = [&](const QString &lines) {
            return withoutCitedEntryEnds(
                withoutAddressesBelowIntroduction(lines, title, m_doiLinesApart), ends,
                m_knowledgeBase);
        };
        const QString ownLines = withoutCitedLines(text);
        QString ruleBased = trimDoi(firstRuleBased(u"DOI"_s));
        // A DOI that the page prints only on a cited entry's last line is a cited work's, also
        // where the text without reference lists leaves that line out and the rule-based
        // reading takes it for the page's own: an entry that goes on below the next page's
        // running head ("1280\u20131304. doi:10.1/x").
        const bool cited = text.contains(ruleBased, Qt::CaseInsensitive)
            ? !ownLines.contains(ruleBased, Qt::CaseInsensitive)
            : pageText.contains(ruleBased, Qt::CaseInsensitive)
                && !withoutCitedLines(pageText).contains(ruleBased, Qt::CaseInsensitive);
        if (!ruleBased.isEmpty() && cited)
            ruleBased.clear();
        doi = fullerDoi(ruleBased, findDoi(ownLines));
        // The DOI chosen is read on as far as the page prints it: the text above leaves out a
        // page foot below a reference list, where a SICI suffix ("(2019)57:13") goes on past
        // what the rule-based pattern takes.
        const qsizetype printed
            = doi.isEmpty() ? -1 : pageText.indexOf(doi, 0, Qt::CaseInsensitive);
        if (printed >= 0) {
            doi = fullerDoi(doi, findDoi(pageText.mid(printed)));
        } else if (!doi.isEmpty()) {
            // So is one that the page breaks over two lines, where the page goes on past it (a
            // SICI suffix broken at its own hyphen, "10.12628/2016-" then "4608(1986)127:318").
            const qsizetype broken = brokenDoiAt(doi, pageText);
            const QString fuller
                = broken >= 0 ? fullerDoi(doi, findDoi(pageText.mid(broken))) : doi;
            doi = fuller.size() > doi.size() ? fuller : withoutHeadingNumber(doi, pageText);
        }
        if (printedOnlyInReferences(doi))
            doi.clear();
    }
    if (!doi.isEmpty()) {
        const qsizetype at = text.indexOf(doi, 0, Qt::CaseInsensitive);
        if (at >= 0)
            doi = trimDoi(withoutLinkTail(doi, linkBefore(text, at)));
    }
    doi = withoutBreakHyphens(doi, pageText);
    if (isPlaceholderDoi(doi))
        doi.clear();
    if (!doi.isEmpty())
        document->setFieldValue(Document::DoiField, doi);

    // arXiv's stamp in the margin is the paper's own wherever the reading puts it; other
    // identifiers count above the reference list only.
    if (document->fieldValue<QString>(Document::ArxivIdField).isEmpty()) {
        const QString stamped = ArxivIdExtractor::findStampedId(text);
        if (!stamped.isEmpty())
            document->setFieldValue(Document::ArxivIdField, ArxivIdExtractor::referenceOf(stamped));
    }
    const QString ownPart = beforeReferencesHeading(text, m_knowledgeBase);
    ArxivIdExtractor().extract(ownPart, document);
    IsbnExtractor().extract(ownPart, document);
}

QStringList MetadataExtractor::journalForms(const QString &journal) const
{
    QStringList forms { journal };
    if (!m_knowledgeBase)
        return forms;
    if (const JournalInfo *info = m_knowledgeBase->GetJournalNamed(journal))
        forms += QStringList(info->GetAbbreviations().cbegin(), info->GetAbbreviations().cend());
    return forms;
}

bool MetadataExtractor::printedOnlyInReferences(const QString &doi) const
{
    if (doi.isEmpty() || !m_ruleBasedReady || !m_ruleBasedExtractor)
        return false;
    // The rule-based reading compares the lines' sizes and follows a list over the pages'
    // break, which the text above cannot: a DOI that the first pages print, but none of them
    // outside their reference lists, is a cited work's.
    constexpr int pages = 2;
    bool printed = false;
    for (int page = 1; page <= std::min(pages, m_ruleBasedExtractor->GetNumberOfPages()); ++page) {
        const auto holds = [&doi](const QVector<QString> &texts) {
            return std::any_of(texts.cbegin(), texts.cend(),
                [&doi](const QString &text) { return text.contains(doi, Qt::CaseInsensitive); });
        };
        if (holds(m_ruleBasedExtractor->KeptLinesAsText(page)))
            return false;
        printed = printed || holds(m_ruleBasedExtractor->GetLinesAsText(page, -1, true));
    }
    return printed;
}

Document::Pointer MetadataExtractor::extractFile(
    const QString &filePath, MetadataExtractor::ExtractionMode mode)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    PdfTextExtractor extractor;
    extractor.setDevice(&file);
    if (extractor.pageCount() == 0)
        return {};
    XmpExtractor xmp(filePath);
    xmp.setOpenDocument(&extractor);
    MetadataExtractor metadata;
    metadata.setExtractionMode(mode);
    if (!metadata.processText(&extractor, &xmp, nullptr))
        return {};
    return metadata.extractedDocuments().value(0);
}

namespace {

// Whether the page prints a word in capitals and never in the case it is given in.
bool printedInCapitalsOnly(const QString &word, const QString &pageText)
{
    return !pageText.isEmpty() && pageText.contains(word.toUpper()) && !pageText.contains(word);
}

QHash<QString, QString> mixedCaseWords(const QString &text)
{
    static const QRegularExpression word(
        u"\\p{L}[\\p{L}\\p{M}]*(?:['\u2019-]\\p{L}[\\p{L}\\p{M}]*)*"_s);
    QHash<QString, QString> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        if (found.size() > 1 && found.front().isUpper() && found != found.toUpper())
            words.insert(spellingKey(found), found);
    }
    return words;
}

// The one spelling in its usual case in which the text prints the words, together and in this
// order, their case aside; none where it prints them in more than one such spelling or in none.
QString printedSpellingOf(const QStringList &words, const QString &text)
{
    QStringList escaped;
    for (const QString &word : words)
        escaped.append(QRegularExpression::escape(word));
    const QRegularExpression phrase(u"(?<![\\p{L}\\p{M}])"_s + escaped.join(u"\\s+"_s)
            + u"(?![\\p{L}\\p{M}])"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString spelling;
    for (auto it = phrase.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured().simplified();
        if (found == found.toUpper() || found == found.toLower())
            continue;
        if (!spelling.isEmpty() && spelling != found)
            return {};
        spelling = found;
    }
    return spelling.split(u' ').size() == words.size() ? spelling : QString();
}

// One person's name written family name first, "Kessler, Marianne", as "Marianne Kessler": a
// metadata packet may so give each of its items, which an author line's reading would take for
// two surnames. Any other text is left as it is: more than one person ("Maria Garcia, John
// Smith"), or a suffix after the comma ("Smith, Jr.").
QString withGivenNamesFirst(const QString &name)
{
    const QStringList parts = name.split(u',');
    if (parts.size() != 2)
        return name;
    const QStringList family = parts.at(0).simplified().split(u' ', Qt::SkipEmptyParts);
    const QStringList given = parts.at(1).simplified().split(u' ', Qt::SkipEmptyParts);
    if (family.isEmpty() || given.isEmpty() || family.size() > 4 || given.size() > 3)
        return name;
    const auto isNameWord = [](const QString &word) {
        return word.front().isUpper() && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
            return c.isLetter() || c.isMark() || c == u'.' || c == u'-' || c == u'\''
                || c == u'\u2019';
        });
    };
    // Only particles stand before the family name: "van der Berg".
    for (qsizetype i = 0; i + 1 < family.size(); ++i) {
        if (!family.at(i).front().isLower())
            return name;
    }
    if (!isNameWord(family.last()) || !std::all_of(given.cbegin(), given.cend(), isNameWord))
        return name;
    if (given.size() == 1 && NameParser::isNameSuffix(given.first(), Qt::CaseInsensitive))
        return name;
    return (given + family).join(u' ');
}

} // namespace

namespace {

// A name printed family name first, the family name in capitals, before a given name of the
// word lists in its usual case ("WANG Xiaoming" in a list whose other names stand given name
// first), maybe with more such given names or initials after it ("SZAB\u00D3 Gergely F."):
// the capitals mark the family name, which goes last.
QString withFamilyNameInCapitalsLast(const QString &name)
{
    QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    constexpr qsizetype mostWords = 4;
    if (words.size() < 2 || words.size() > mostWords)
        return name;
    const QString family = words.at(0);
    const bool familyInCapitals = family.size() > 1
        && std::all_of(family.cbegin(), family.cend(), [](QChar c) { return c.isLetter(); })
        && family == family.toUpper() && !givenNames().contains(family.toCaseFolded());
    const auto givenInUsualCase = [](const QString &given) {
        return given.size() > 1 && given.front().isUpper() && given != given.toUpper()
            && givenNames().contains(given.toCaseFolded());
    };
    const auto initial
        = [](const QString &word) { return word.size() == 1 && word.front().isUpper(); };
    if (!familyInCapitals || !givenInUsualCase(words.at(1))
        || !std::all_of(words.cbegin() + 2, words.cend(),
            [&](const QString &word) { return initial(word) || givenInUsualCase(word); }))
        return name;
    words.removeFirst();
    words.append(family);
    return words.join(u' ');
}

} // namespace

QList<QStringList> MetadataExtractor::convertAuthors(
    const QStringList &names, const QString &pageText)
{
    QList<QStringList> authors;
    authors.reserve(names.size());
    // Capitals print a dotless i as I: the page's own spelling of the word elsewhere, in a
    // footnote or a running head, tells "Y\u0131lmaz" from "Yilmaz".
    QHash<QString, QString> printed;
    bool printedRead = false;
    for (const QString &name : names) {
        // A name set all in capitals is brought to its usual case first: its initials stand
        // apart ("H S DOE"), so "HUI LI" has a given name of three letters, not three initials.
        // Its particles are in lower case by then ("ANA dos SANTOS"); the rest is in capitals.
        const bool capitals = name == name.toUpper() && name != name.toLower();
        const bool dottedCapitals = name.contains(QChar(0x0130));
        // A hyphen inside a name is never followed by a blank: one there is the line break of
        // a compound name read across lines ("Vermeulen-" then "Botha").
        static const QRegularExpression blankAfterHyphen(u"(?<=\\p{L})-\\s+(?=\\p{L})"_s);
        QString text = withParticlesInSurname(
            withFamilyNameInCapitalsLast(QString(name).replace(blankAfterHyphen, u"-"_s)));
        if (capitals) {
            QStringList words = text.split(u' ');
            for (QString &word : words) {
                if (word.size() > 1 && word == word.toUpper() && !isNumeralSuffix(word))
                    word = withListedHyphenation(capitalizedWords(word, false, dottedCapitals));
            }
            text = words.join(u' ');
        }
        text = withFamilyNameOfTwoWords(text);
        QStringList parts = NameParser::parseName(text, NameParser::CommaSeparatedInput);
        // Only names set in capitals get their case changed: "McDonald" and "von Neumann"
        // are right as printed.
        for (qsizetype p = 0; p < parts.size(); ++p) {
            QString &part = parts[p];
            const bool familyName = p == parts.size() - 1;
            // Word by word: a surname in capitals may follow lower-case particles. A name all in
            // capitals was brought to its usual case before its family name was known, which
            // gets its own rules now.
            QStringList words = part.split(u' ');
            for (QString &word : words) {
                const bool inCapitals = word != word.toLower() && word == word.toUpper();
                if (word.size() > 1 && !isNumeralSuffix(word)
                    && (inCapitals || (capitals && familyName && word.front().isUpper()))) {
                    // A family name in capitals that holds a letter beyond ASCII keeps its own
                    // letters throughout ("\u00C7AKIR" as "\u00C7ak\u0131r").
                    word = capitalizedWords(word, familyName, dottedCapitals);
                    if (familyName)
                        word = withListedDotlessI(word);
                    else
                        word = withListedHyphenation(word);
                } else if (familyName && !capitals && word.contains(u'i')
                    && printedInCapitalsOnly(word, pageText)) {
                    // So does one that a list printed family name first in capitals brought
                    // to its usual case already ("\u00C7AKIR G\u00F6khan" read
                    // "G\u00F6khan \u00C7akir").
                    word = withListedDotlessI(word);
                }
            }
            for (QString &word : words)
                word = withListedQuotedCaron(word);
            if (familyName && !words.isEmpty()) {
                const QChar initial = parts.size() > 1 && !parts.first().isEmpty()
                    ? parts.first().front()
                    : QChar();
                words.last() = withDotlessIPrintedBeside(words.last(), initial, pageText);
            }
            if (capitals && !pageText.isEmpty()) {
                if (!printedRead) {
                    printed = mixedCaseWords(pageText);
                    printedRead = true;
                }
                // Particles are in lower case by now and stay so ("DE" is no "De" of a
                // sentence's start).
                for (QString &word : words) {
                    if (word.front().isUpper())
                        word = printed.value(spellingKey(word), word);
                }
                // A family name of several words that the page prints whole in its usual case,
                // and only so, takes that case, its particles' too ("DIRK VAN HECKE" and "Dirk
                // Van Hecke" in the reference line below).
                if (familyName && words.size() > 1) {
                    const QString spelling = printedSpellingOf(words, pageText);
                    if (!spelling.isEmpty())
                        words = spelling.split(u' ');
                }
            }
            part = words.join(u' ');
        }
        authors.append(parts);
    }
    return authors;
}

namespace {

// Characters that end a DOI in text: white space of any kind (a no-break space too), quotes
// (the typographic double ones and guillemets too, which a title quoted after it opens: "...
// 10.1007/x." then "2004.\u201CBalanced ..."), and the dashes that set it apart from the
// words around it; also the typographic single quotes (a quote's close, a possessive's
// apostrophe: "10.1000/182\u2019s") and the punctuation of Chinese and Japanese text (its full
// stop "\u3002", its full-width comma and brackets), none of which a DOI prints.
bool endsDoi(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || c == u'"' || (u >= 0x2012 && u <= 0x2015) || (u >= 0x2018 && u <= 0x201F)
        || c == u'\u00AB' || c == u'\u00BB' || (u >= 0x3000 && u <= 0x303F)
        || (u >= 0xFF00 && u <= 0xFF65);
}

qsizetype endOfDoiWord(const QString &text, qsizetype position)
{
    while (position < text.size() && !endsDoi(text.at(position)))
        ++position;
    return position;
}

// Whether a DOI that ends its line with doi goes on with the first word of the next line, as
// where a narrow column, a page's margin or a link's line breaking broke it: after its prefix,
// after a character that never ends a DOI ("-", "/", "_", an opening bracket), after a colon
// before a number ("(2010)47:" then "512") and after a point before a word that reads as the
// rest of a DOI ("j.jhydrol." then "2019.01.002"), not as a number of a section or a year.
bool goesOnWith(const QString &doi, const QString &word, bool prefixOnly)
{
    if (word.isEmpty())
        return false;
    if (prefixOnly)
        return true;
    const QChar last = doi.back();
    const QChar first = word.front();
    if (QStringView(u"-/_(<").contains(last))
        return first.isLetterOrNumber();
    if (last == u':')
        return first.isDigit();
    if (last != u'.')
        return false;
    static const QRegularExpression sectionOrYear(
        u"^(?:\\d{1,2}(?:\\.\\d{1,2})*\\.?|\\d{1,4}[.,;:]?)$"_s);
    const bool address = word.contains(u'@') || word.contains(u"://"_s)
        || word.startsWith(u"www."_s, Qt::CaseInsensitive);
    // Three digits with a leading zero ("002", the last group of "j.jhydrol.2019.01.002")
    // number no section, no year and no day.
    static const QRegularExpression leadingZero(u"^0\\d{2}[.,;:]?$"_s);
    return first.isLetterOrNumber()
        && std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }) && !address
        && (leadingZero.match(word).hasMatch() || !sectionOrYear.match(word).hasMatch());
}

// The DOI cut before an angle bracket that is not one of its own: a SICI suffix holds
// "<297::AID-JBM2>", while a link may be set in brackets ("<https://doi.org/10.1000/182>") or
// markup ("10.1000/182</a>").
QString withoutForeignAngleBrackets(const QString &doi)
{
    int open = 0;
    for (qsizetype i = 0; i < doi.size(); ++i) {
        const QChar c = doi.at(i);
        if (c == u'<') {
            const bool own = open == 0 && i + 1 < doi.size() && doi.at(i + 1).isDigit()
                && doi.indexOf(u'>', i + 1) > 0;
            if (!own)
                return doi.left(i);
            ++open;
        } else if (c == u'>') {
            if (open == 0)
                return doi.left(i);
            --open;
        }
    }
    return doi;
}

} // namespace

QString MetadataExtractor::findDoi(const QString &text)
{
    // A DOI's suffix may hold any printable character: ":" and ";" in SICI-style suffixes.
    static const QRegularExpression prefix(u"\\b10\\.\\d{4,9}/"_s);
    // A link whose breaking points the text shows as blanks ("https:// doi.org/ 10.29800/
    // 7595-3775( 1987)101:185"): its DOI goes on after a blank within the line.
    static const QRegularExpression spacedLink(u"doi\\.org/[ \\t]+$"_s);
    QRegularExpressionMatchIterator matches = prefix.globalMatch(
        text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString doi = match.captured(0);
        qsizetype position = match.capturedEnd();
        const qsizetype before = std::max<qsizetype>(0, match.capturedStart() - 16);
        const bool spaced
            = spacedLink.match(QStringView(text).mid(before, match.capturedStart() - before))
                  .hasMatch();
        for (;;) {
            const qsizetype end = endOfDoiWord(text, position);
            doi += QStringView(text).mid(position, end - position);
            // A broken DOI goes on at the start of the next line.
            qsizetype next = end;
            while (next < text.size()
                && (text.at(next) == u' ' || text.at(next) == u'\t' || text.at(next) == u'\r'))
                ++next;
            if (spaced && next > end && next < text.size() && text.at(next) != u'\n') {
                const QString word = text.mid(next, endOfDoiWord(text, next) - next);
                if (!goesOnWith(doi, word, doi.size() == match.capturedLength()))
                    break;
                position = next;
                continue;
            }
            if (next >= text.size() || text.at(next) != u'\n')
                break;
            while (next < text.size() && text.at(next).isSpace())
                ++next;
            const qsizetype wordEnd = endOfDoiWord(text, next);
            const QString word = text.mid(next, wordEnd - next);
            if (!goesOnWith(doi, word, doi.size() == match.capturedLength()))
                break;
            position = next;
        }
        // Typeset hyphens stand for the DOI's own; a link's hints where a line may break
        // (soft hyphens, zero-width spaces, word joiners) are none of its characters.
        doi.replace(u'\u2010', u'-')
            .replace(u'\u2011', u'-')
            .remove(u'\u00ad')
            .remove(u'\u200b')
            .remove(u'\u2060')
            .remove(u'\ufeff');
        const QString found = trimDoi(withoutForeignAngleBrackets(
            withoutLinkTail(doi, linkBefore(text, match.capturedStart()))));
        // A suffix that is all punctuation ("10.1016/.") is no DOI; a later one may be.
        if (found.indexOf(u'/') < found.size() - 1)
            return found;
    }
    return QString();
}

QString MetadataExtractor::trimDoi(const QString &doi)
{
    QString trimmed = doi.trimmed();
    // Sentence punctuation after a DOI, and a bracket or a BibTeX field's brace that closes
    // around it, are not part of it; brackets inside a DOI ("(SICI)") are balanced.
    while (!trimmed.isEmpty()) {
        const QChar last = trimmed.back();
        if (QStringView(u".,;:'\"").contains(last)) {
            trimmed.chop(1);
        } else if ((last == u')' && trimmed.count(u'(') < trimmed.count(u')'))
            || (last == u']' && trimmed.count(u'[') < trimmed.count(u']'))
            || (last == u'}' && trimmed.count(u'{') < trimmed.count(u'}'))) {
            trimmed.chop(1);
        } else {
            break;
        }
    }
    return trimmed;
}

bool MetadataExtractor::isPlaceholderDoi(const QString &doi)
{
    // A word of the suffix of one letter over and over: "nnnnnnn", "XXXX", nrc2's "Zxx-xxx".
    static const QRegularExpression filler(u"/(?:.*[^\\p{L}])?(n{4,}|[xX]{3,})(?:[^\\p{L}]|$)"_s);
    return filler.match(doi).hasMatch();
}

bool MetadataExtractor::isPlaceholderJournal(const QString &journal)
{
    // IEEEtran's template head, acmart's sample conferences ("Conference'17", also hyphenated
    // at a line's end).
    static const QRegularExpression placeholder(
        u"\\bjournal\\s+of\\s+l\\s?a\\s?t\\s?e\\s?x\\s+class\\s+files\\b"
        "|\\bcon-?\\s?ference\\s*['\u2019]\\s?\\d\\d\\b|\\bconference\\s+acronym\\b"
        "|\\bneural\\s+gaze\\s+detection\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return placeholder.match(journal).hasMatch();
}

bool MetadataExtractor::isPlaceholderName(const QString &name)
{
    // Every word of letters the letter x over and over.
    static const QRegularExpression word(u"\\p{L}+"_s);
    static const QRegularExpression filler(u"^[xX]+$"_s);
    bool any = false;
    for (auto it = word.globalMatch(name); it.hasNext();) {
        if (!filler.match(it.next().captured(0)).hasMatch())
            return false;
        any = true;
    }
    return any;
}

bool MetadataExtractor::isPlaceholderNumber(const QString &number)
{
    static const QRegularExpression placeholder(u"^\\s*(0+|[xX]+)\\s*$"_s);
    return placeholder.match(number).hasMatch();
}

std::pair<QStringList, QStringList> MetadataExtractor::placeholderCitationNumbers(
    const QString &text)
{
    static const QRegularExpression templateHead(
        u"\\bjournal\\s+of\\s+l\\s?a\\s?t\\s?e\\s?x\\s+class\\s+files\\s*,?\\s*vol\\.?\\s*(\\d+)"
        "\\s*,?\\s*no\\.?\\s*(\\d+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression emptyArticle(
        u"\\bvol\\.\\s*(\\d+)\\s*,\\s*no\\.\\s*(\\d+)\\s*,\\s*article\\s*\\.\\s*publication\\s+date\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList volumes;
    QStringList issues;
    for (const QRegularExpression *pattern : { &templateHead, &emptyArticle }) {
        for (auto it = pattern->globalMatch(
                 text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
             it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            volumes.append(match.captured(1));
            issues.append(match.captured(2));
        }
    }
    return { volumes, issues };
}

bool MetadataExtractor::isPlausibleTitle(const QString &title)
{
    const QString simplified = title.simplified();
    if (simplified.isEmpty())
        return false;
    static const QRegularExpression producerPrefix(
        u"^(Microsoft\\s+(Word|PowerPoint|Excel)|Word|PowerPoint)\\s+-\\s"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fileName(
        u"\\.(docx?|rtf|odt|tex|dvi|ps|eps|pdf|indd|qxd|txt|html?|pages|wpd|fm)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression placeholder(
        u"^(untitled(\\s*\\d*)?|no title|title|document\\d*|paper|manuscript|unknown|"
        "slide\\s*\\d*|presentation\\d*)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return !producerPrefix.match(simplified).hasMatch() && !fileName.match(simplified).hasMatch()
        && !placeholder.match(simplified).hasMatch();
}

bool MetadataExtractor::isCoverPage(const QString &firstPage, const QString &secondPage)
{
    // Phrases of the sheets that repositories, publishers' download services and libraries put
    // in front of a paper.
    static const QRegularExpression cue(
        u"\\b(this article was downloaded|downloaded from|terms and conditions|terms of use|"
        "cover (page|sheet)|citation for published version|take ?down policy|general rights|"
        "please cite|for personal use only|this (version|document|pdf) (is|was) made available|"
        "accepted manuscript|full terms|published online|repository|copyright and moral rights|"
        "users may download)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wordPattern(u"\\w+"_s);
    // The paper's abstract, dateline or correspondence address: its own first page, whose
    // footer may ask to cite it.
    static const QRegularExpression ownFirstPage(
        u"^\\s*(abstract|summary)\\b|\\breceived\\b[^\\n]{0,80}\\b(accepted|revised)\\b|"
        "\\bcorrespond(ing author|ence)\\b"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    int cues = 0;
    QRegularExpressionMatchIterator matches = cue.globalMatch(
        firstPage, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(firstPage));
    QSet<QString> seen;
    while (matches.hasNext())
        seen.insert(matches.next().captured(1).toLower());
    if (ownFirstPage
            .match(firstPage, 0, QRegularExpression::NormalMatch,
                CheckedSubjects::matchOptions(firstPage))
            .hasMatch())
        seen.remove(u"please cite"_s);
    cues = int(seen.size());
    // A paper's own dateline says "Published online" too, and its front matter "Please cite
    // this article as": those phrases only back other cues.
    seen.remove(u"published online"_s);
    seen.remove(u"please cite"_s);
    if (seen.isEmpty())
        return false;
    const auto wordCount = [](const QString &text) {
        qsizetype count = 0;
        QRegularExpressionMatchIterator words = wordPattern.globalMatch(text);
        while (words.hasNext()) {
            words.next();
            ++count;
        }
        return count;
    };
    const qsizetype firstWords = wordCount(firstPage);
    const qsizetype secondWords = wordCount(secondPage);
    // A paper's own first page may carry one such phrase in its footer; a cover sheet is
    // short next to the paper's first page or made of such phrases. A short first page with
    // the paper's own abstract, dateline or correspondence and one such phrase ("Author's
    // accepted manuscript" below a table set above the title) is the paper's.
    const bool ownPage = ownFirstPage
                             .match(firstPage, 0, QRegularExpression::NormalMatch,
                                 CheckedSubjects::matchOptions(firstPage))
                             .hasMatch();
    return secondWords > 0
        && ((cues >= 2 && firstWords < 400)
            || (firstWords * 2 < secondWords && (cues >= 2 || !ownPage)));
}

bool MetadataExtractor::spellsPrintedTitle(const QString &printed, const QString &fileTitle)
{
    static const QRegularExpression ligatureLetters(u"ff[il]?|f[il]"_s);
    // Word by word: "of financial" is printed "of nancial", not "o nancial".
    const auto key = [](const QString &title) {
        QString letters;
        QString word;
        const QString decomposed = title.normalized(QString::NormalizationForm_KD).toCaseFolded();
        for (const QChar c : decomposed + u' ') {
            if (c.isLetterOrNumber()) {
                word.append(c);
            } else if (!c.isMark()) {
                letters += word.remove(ligatureLetters);
                word.clear();
            }
        }
        return letters;
    };
    const QString printedKey = key(printed);
    return !printedKey.isEmpty() && printedKey == key(fileTitle);
}

void MetadataExtractor::extractAuthors(Document::Pointer document, const QString &text)
{
    if (!document->authors().isEmpty())
        return;
    QStringList candidates;
    if (m_xmpQuality.acceptable() && hasXmp(u"dc:creator"_s)) {
        // The packet's list gives one person an item.
        QStringList creators = m_xmp->values().value(u"dc:creator"_s);
        for (QString &creator : creators)
            creator = withGivenNamesFirst(creator);
        candidates = filterAuthors(creators);
    }
    if (candidates.isEmpty()) {
        // "Author3" wins when it finds anyone; "Author2" is only worth its time otherwise.
        QVector<QString> found = ruleBased(u"Author3"_s);
        if (found.isEmpty())
            found = ruleBased(u"Author2"_s);
        if (!found.isEmpty())
            candidates = withoutInstitutionNames(withoutNamesOfCitedWorks(
                filterAuthors(QStringList(found.cbegin(), found.cend())), text, m_knowledgeBase), text);
    }
    if (!candidates.isEmpty())
        document->setAuthors(convertAuthors(candidates));
}

void MetadataExtractor::extractTitle(Document::Pointer document, const QString &text)
{
    const QString current = document->fieldValue<QString>(Document::TitleField);
    // A new document carries the placeholder, translated.
    if (!current.isEmpty() && current != u"No Title"_s
        && current != QCoreApplication::translate("QObject", "No Title")
        && !spellsAuthorNames(current, document->authors())) {
        if (!m_infoTitle.isEmpty() && m_infoTitle != current
            && spellsPrintedTitle(current, m_infoTitle))
            document->setFieldValue(Document::TitleField, m_infoTitle);
        return;
    }
    QString title;
    if (m_xmpQuality.acceptable() && isPlausibleTitle(xmpValue(u"dc:title"_s)))
        title = xmpValue(u"dc:title"_s);
    // The file's own title, when its words are on the page, before the rule-based guess.
    if (title.isEmpty() && !m_infoTitle.isEmpty() && m_xmpQuality.checkTitle(m_infoTitle, text))
        title = m_infoTitle;
    // The rules join a title's lines with a blank, after a word's line-break hyphen too.
    if (title.isEmpty()) {
        title = firstRuleBased(u"Title"_s);
        if (m_authorExtractor)
            title = m_authorExtractor->joinBrokenWords(title);
    }
    if (printedOnlyInReferenceList(title, text, m_knowledgeBase) || describesItsOwnPage(title))
        title.clear();
    if (!title.isEmpty() && !m_infoTitle.isEmpty() && spellsPrintedTitle(title, m_infoTitle))
        title = m_infoTitle;
    if (!title.isEmpty())
        document->setFieldValue(Document::TitleField, title);
}

namespace {

// Whether the character is a letter or a mark; none where it is unassigned or a lone surrogate,
// which the pattern library's own tables may read otherwise.
std::optional<bool> isLetterOrMark(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    switch (QChar::category(c)) {
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
        return std::nullopt;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

std::optional<bool> letterOrMarkBefore(QStringView text, qsizetype index)
{
    if (index == 0)
        return false;
    const QChar c = text.at(index - 1);
    if (c.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return isLetterOrMark(QChar::surrogateToUcs4(text.at(index - 2), c));
    return isLetterOrMark(c.unicode());
}

std::optional<bool> letterOrMarkAt(QStringView text, qsizetype index)
{
    if (index == text.size())
        return false;
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return isLetterOrMark(QChar::surrogateToUcs4(c, text.at(index + 1)));
    return isLetterOrMark(c.unicode());
}

// Whether the character is a Latin letter whose case forms all fold to its own folded form:
// where case is ignored, the name's pattern compares such letters by that form.
bool foldsConsistently(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    if (!((u >= 0xC0 && u <= 0x24F) || (u >= 0x1E00 && u <= 0x1EFF)))
        return false;
    const QChar folded = c.toCaseFolded();
    if (folded == c && c.toLower() == c && c.toUpper() == c && c.toTitleCase() == c)
        return false; // another letter may fold to it ("\u1E9E" to "\u00DF")
    return c.toLower().toCaseFolded() == folded && c.toUpper().toCaseFolded() == folded
        && c.toTitleCase().toCaseFolded() == folded;
}

bool hasNoCaseForms(char32_t c)
{
    return QChar::toCaseFolded(c) == c && QChar::toLower(c) == c && QChar::toUpper(c) == c
        && QChar::toTitleCase(c) == c && QChar::category(c) != QChar::Other_NotAssigned;
}

// Whether the text holds a character that the name's pattern may compare with another one
// otherwise than by their folded forms (Greek and Cyrillic letters, the dotted and the dotless
// I, the Kelvin sign), or a lone surrogate: where it does, the pattern decides for every name.
bool needsPattern(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80)
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!hasNoCaseForms(QChar::surrogateToUcs4(c, text.at(i + 1))))
                return true;
            ++i;
            continue;
        }
        if (c.isSurrogate() || !(foldsConsistently(c) || hasNoCaseForms(c.unicode())))
            return true;
    }
    return false;
}

// Whether the name's words can be looked for by their folded forms: Latin letters that fold
// consistently, and characters other than letters and marks that have no case forms.
bool comparableByFolding(const QStringList &words)
{
    return std::all_of(words.cbegin(), words.cend(), [](const QString &word) {
        return std::all_of(word.cbegin(), word.cend(), [](QChar c) {
            if (foldsConsistently(c))
                return true;
            return !c.isSurrogate() && !c.isLetterOrNumber() && !c.isMark()
                && hasNoCaseForms(c.unicode());
        });
    });
}

bool equalFolded(QStringView printed, QStringView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (printed.at(i) != word.at(i)
            && printed.at(i).toCaseFolded() != word.at(i).toCaseFolded())
            return false;
    }
    return true;
}

// Where the words of a name are printed from index on, as the name's pattern reads them: parted
// by blanks after an optional full stop, two initials by none too; -1 where they are not.
qsizetype printedNameEnd(QStringView text, qsizetype index, const QStringList &words)
{
    qsizetype i = index;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
            if (i < text.size() && text.at(i) == u'.')
                ++i;
            const qsizetype blanks = i;
            while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
                ++i;
            if (i == blanks && (words.at(w - 1).size() != 1 || words.at(w).size() != 1))
                return -1;
        }
        const QString &word = words.at(w);
        if (text.size() - i < word.size() || !equalFolded(text.mid(i, word.size()), word))
            return -1;
        i += word.size();
    }
    return i;
}

// The text with the words of a stretched address rejoined: a justified line that a long address
// stretched comes a word a line ("Professor" "of" "Economics," "King" "Saud" "University,"), and
// three or more lines of one word each in a row are read as one line from the first that ends
// in a comma on, where the rest of the address follows its post. A name that opens such a run (a
// table's cell read a word a line) is not joined to the words below it. Only line breaks become
// blanks, so every offset stays. joinedRuns, where given, gets where each joined run starts and
// ends.
QString withStretchedLinesJoined(
    const QString &text, QVector<std::pair<qsizetype, qsizetype>> *joinedRuns = nullptr)
{
    constexpr qsizetype fewestWords = 3;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    QString joined = text;
    QVector<qsizetype> breaks; // the line breaks after the run's lines so far
    qsizetype afterComma = -1; // the first of them after a comma
    qsizetype runStart = 0; // where the run's first line starts
    qsizetype start = 0;
    const auto endRun = [&] {
        if (breaks.size() >= fewestWords && afterComma >= 0) {
            // The break after the run's last line stays.
            for (qsizetype k = afterComma; k + 1 < breaks.size(); ++k)
                joined[breaks.at(k)] = u' ';
            if (joinedRuns) {
                joinedRuns->append(
                    { afterComma == 0 ? runStart : breaks.at(afterComma - 1) + 1, breaks.last() });
            }
        }
        breaks.clear();
        afterComma = -1;
    };
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype first = start;
        while (first < end && isBlank(text.at(first)))
            ++first;
        qsizetype last = end;
        while (last > first && isBlank(text.at(last - 1)))
            --last;
        const bool oneWord
            = first < last && std::none_of(text.cbegin() + first, text.cbegin() + last, isBlank);
        if (oneWord) {
            if (breaks.isEmpty())
                runStart = first;
            if (afterComma < 0 && text.at(last - 1) == u',')
                afterComma = breaks.size();
            breaks.append(end);
        } else
            endRun();
        start = end + 1;
    }
    endRun();
    return joined;
}

} // namespace

QStringList MetadataExtractor::withoutInstitutionNames(QStringList names, const QString &pageText)
{
    static const QRegularExpression word(u"[\\p{L}\\p{M}][\\p{L}\\p{M}'\\x{2019}\\-]*"_s);
    static const QString institution = u"(?:Universit(?:y|\u00e4t|\u00e9|ad|ade|\u00e0|eit|et)"
        "|Institut(?:e|o)?|Istituto|College|Hospital|Clinic|Foundation|Cent(?:re|er)"
        "|Laborator(?:y|ies)|Academy|Polytechnic)\\b"_s;
    if (names.isEmpty())
        return names;
    // A stretched line's words come in an order that the text may lose: its institution's word
    // given before the note's mark ("University," then "\u00A7 Professor of Economics,
    // E\u00F6tv\u00F6s Lor\u00E1nd Budapest,"). A name printed in such a run without the
    // institution's word after it counts neither way; its other printings tell.
    QVector<std::pair<qsizetype, qsizetype>> joinedRuns;
    const QString text = withStretchedLinesJoined(pageText, &joinedRuns);
    const auto inJoinedRun = [&joinedRuns](qsizetype at) {
        return std::any_of(joinedRuns.cbegin(), joinedRuns.cend(),
            [at](const auto &run) { return run.first <= at && at < run.second; });
    };
    // Where the text's words end that blanks and an institution's word follow, with where that
    // word ends: a name opens an institution only where its last word ends at one of them, so
    // that a name whose last word ends at none need not be looked for.
    static const QRegularExpression institutionWord(
        institution, QRegularExpression::CaseInsensitiveOption);
    QVector<qsizetype> wordEnds;
    QHash<qsizetype, qsizetype> institutionEnds;
    for (auto it = institutionWord.globalMatch(
             text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        qsizetype end = start;
        while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
            --end;
        if (end < start) {
            wordEnds.append(end);
            institutionEnds.insert(end, match.capturedEnd());
        }
    }
    // Names are looked for in the text by their folded letters where the text and the name hold
    // only characters that the pattern compares so; building the pattern costs far more than the
    // search. Otherwise the pattern decides.
    std::optional<bool> textNeedsPattern;
    const auto searchable = [&](const QStringList &words) {
        if (!textNeedsPattern)
            textNeedsPattern = needsPattern(text);
        return !*textNeedsPattern && comparableByFolding(words);
    };
    const auto endsAtInstitution = [&](const QString &last, bool search) {
        for (const qsizetype end : std::as_const(wordEnds)) {
            if (end < last.size())
                continue;
            if (!search || equalFolded(QStringView(text).mid(end - last.size(), last.size()), last))
                return true;
        }
        return false;
    };
    // Whether every place the name is printed opens an institution's name, and there is one.
    const auto patternFinds = [&](const QStringList &words) {
        // Initials may be printed together ("KU Leuven" for "K U Leuven").
        QString pattern = QRegularExpression::escape(words.first());
        for (qsizetype i = 1; i < words.size(); ++i)
            pattern += (words.at(i - 1).size() == 1 && words.at(i).size() == 1 ? u"\\.?[ \\t]*"_s
                                                                               : u"\\.?[ \\t]+"_s)
                + QRegularExpression::escape(words.at(i));
        const QRegularExpression printed(u"(?<![\\p{L}\\p{M}])"_s + pattern
                + u"(?![\\p{L}\\p{M}])([ \\t]+"_s + institution + u")?"_s,
            QRegularExpression::CaseInsensitiveOption);
        bool opensInstitution = false;
        for (auto it = printed.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength(1) == 0) {
                if (inJoinedRun(match.capturedStart()))
                    continue;
                return false;
            }
            opensInstitution = true;
        }
        return opensInstitution;
    };
    // The same by a search of the text, where it can tell.
    const auto searchFinds = [&](const QStringList &words) -> std::optional<bool> {
        bool opensInstitution = false;
        for (qsizetype from = 0;;) {
            const qsizetype at = text.indexOf(words.first(), from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qsizetype end = printedNameEnd(text, at, words);
            if (end < 0) {
                from = at + 1;
                continue;
            }
            const std::optional<bool> letterBefore = letterOrMarkBefore(text, at);
            const std::optional<bool> letterAfter = letterOrMarkAt(text, end);
            if (!letterBefore || !letterAfter)
                return std::nullopt;
            if (*letterBefore || *letterAfter) {
                from = at + 1;
                continue;
            }
            const auto institutionEnd = institutionEnds.constFind(end);
            if (institutionEnd == institutionEnds.cend()) {
                if (!inJoinedRun(at))
                    return false;
                from = at + 1;
                continue;
            }
            opensInstitution = true;
            from = *institutionEnd;
        }
        return opensInstitution;
    };
    names.removeIf([&](const QString &name) {
        QStringList words;
        for (auto it = word.globalMatch(name); it.hasNext();)
            words.append(it.next().captured());
        if (words.isEmpty() || wordEnds.isEmpty())
            return false;
        const bool search = searchable(words);
        if (!endsAtInstitution(words.last(), search))
            return false;
        if (search) {
            if (const std::optional<bool> found = searchFinds(words))
                return *found;
        }
        return patternFinds(words);
    });
    return names;
}

QVector<QString> MetadataExtractor::withoutTitleYears(
    const QVector<QString> &years, const QString &title, const QString &text)
{
    if (title.isEmpty())
        return years;
    QVector<QString> kept;
    QVector<QString> published;
    const auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (const QString &year : years) {
        const bool inTitle = std::all_of(year.cbegin(), year.cend(), isAsciiDigit)
            ? TextUtil::HoldsNumberApart(title, year)
            : QRegularExpression(u"(?<!\\d)"_s + year + u"(?!\\d)"_s).match(title).hasMatch();
        if (inTitle) {
            if (published.isEmpty())
                published = PublicationYearExtractor::PublishedYears(text);
            if (!published.contains(year))
                continue;
        }
        kept.append(year);
    }
    return kept;
}

void MetadataExtractor::extractPublicationDate(Document::Pointer document, const QString &text)
{
    QVector<QString> years;
    if (m_xmpQuality.acceptable() && hasXmp(u"prism:publicationDate"_s))
        years = PublicationYearExtractor().Extract(xmpValue(u"prism:publicationDate"_s));
    const bool fromPage = years.isEmpty();
    if (fromPage) {
        years = ruleBased(u"PublYear"_s);
        // The date of an arXiv stamp in the margin, which the rule-based lines leave out as
        // rotated text, outranks a year that the page does not print as the publication's.
        static const QRegularExpression stamp(
            u"\\barXiv:\\s?(?:\\d{4}\\.\\d{4,5}|[a-z\\-]+(?:\\.[A-Z]{2})?/\\d{7})(?:v\\d+)?\\s?"
            "(?:\\[[^\\]]{1,20}\\]\\s?)?\\d{1,2}\\s[A-Za-z]{3,9}\\.?\\s((?:1[89]|20)\\d\\d)\\b"_s);
        const QString stamped = stamp
                                    .match(text, 0, QRegularExpression::NormalMatch,
                                        CheckedSubjects::matchOptions(text))
                                    .captured(1);
        if (!stamped.isEmpty()
            && (years.isEmpty()
                || !PublicationYearExtractor::PublishedYears(text).contains(years.first())))
            years.prepend(stamped);
    }
    // The year of a template's head ("... Class Files, Vol. 14, No. 8, August 2015") is the
    // template's, unless the page prints it elsewhere too.
    static const QRegularExpression templateHead(
        u"\\bjournal\\s+of\\s+l\\s?a\\s?t\\s?e\\s?x\\s+class\\s+files\\s*,?\\s*vol\\.?\\s*\\d+\\s*,"
        u"?"
        "\\s*no\\.?\\s*\\d+\\s*,?\\s*[a-z]+\\.?\\s+((?:19|20)\\d\\d)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch head = templateHead.match(
        text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
    if (head.hasMatch()) {
        QString rest = text;
        rest.remove(templateHead);
        if (!rest.contains(head.captured(1)))
            years.removeAll(head.captured(1));
    }
    if (fromPage)
        years = withoutTitleYears(years, document->fieldValue<QString>(Document::TitleField), text);
    if (years.isEmpty())
        return;
    bool ok = false;
    const int year = years.first().toInt(&ok, 10);
    if (ok)
        document->setFieldValue(Document::YearField, year);
}

namespace {

// The proceedings' name that the head prints on its own line right over the title, read on into
// the title's words and what follows them ("Proceedings of the 2022 Symposium on Applied
// Acoustics" over "Clinical Mapping for ..."), without them; a name that holds words the title
// opens with, on one line, stays whole.
QString withoutTitleAfterProceedings(const QString &journal, const QString &title, const QString &text)
{
    if (!journal.startsWith(u"Proceedings of"_s) || title.isEmpty())
        return journal;
    const QStringList titleWords = title.split(u' ', Qt::SkipEmptyParts);
    // "Proceedings of the" and a word of the meeting's at least; a name ends in none of its
    // small words ("... Workshop on" over "Acoustic Signal Enhancement").
    constexpr qsizetype fewestWords = 4;
    static const QRegularExpression smallWordEnd(u"\\s(?:of|on|and|for|the|in|at)$"_s);
    // The year alone in parentheses that ends the head's line dates the meeting; it is none of
    // the name.
    static const QRegularExpression yearAfter(u"\\s+\\((?:19|20)\\d\\d\\)$"_s);
    for (qsizetype k = titleWords.size(); k > 0; --k) {
        const QString opening = titleWords.mid(0, k).join(u' ');
        const QRegularExpression words(u"(?:^|\\n)("_s + QRegularExpression::escape(opening)
            + u")(?:\\s|$)"_s);
        const qsizetype at = journal.indexOf(u' ' + opening);
        if (at < 0 || !words.match(journal.mid(at + 1)).hasMatch())
            continue;
        const QString name = journal.left(at);
        if (name.count(u' ') + 1 < fewestWords || smallWordEnd.match(name).hasMatch())
            continue;
        // The page's line right above the title's is the name's last (its whole, or its rest
        // below a line that broke it).
        for (qsizetype from = text.indexOf(u'\n' + opening); from > 0;
             from = text.indexOf(u'\n' + opening, from + 1)) {
            const qsizetype lineStart = text.lastIndexOf(u'\n', from - 1) + 1;
            const QString above = text.mid(lineStart, from - lineStart).simplified();
            if (!above.isEmpty() && name.endsWith(above)
                && words.match(text.mid(from)).hasMatch())
                return QString(name).remove(yearAfter);
        }
    }
    return journal;
}

} // namespace

void MetadataExtractor::extractJournal(Document::Pointer document, const QString &text)
{
    QString journal;
    if (m_xmpQuality.acceptable())
        journal = xmpValue(u"prism:publicationName"_s);
    // The rest of a cited entry that the layout reads apart from its entry ("Remote Sens.,
    // 58(3):1712\u20131724, 2020, doi:" then its DOI) names the cited work's journal.
    if (m_ruleBasedExtractor)
        m_ruleBasedExtractor->SetCitedEntryLines(citedEntryEndLines(text, m_knowledgeBase));
    // A journal printed in the page head or foot is the common case of an offline import.
    const QString title = document->fieldValue<QString>(Document::TitleField);
    for (const QString &rule : { u"PublJournal"_s, u"PublJournal3"_s }) {
        if (!journal.isEmpty())
            break;
        journal = firstRuleBased(rule).simplified();
        if (journal.isEmpty())
            continue;
        // Words of a cited work's title in a reference entry print no journal of the paper
        // ("Social Networks of ..." beside a title ending in "Networks").
        const QStringList forms = journalForms(journal);
        if (printedOnlyInTitle(forms, title, text)
            || (namedInTitle(forms, title)
                && printedOnlyInTitle(forms, title, withoutReferenceLists(text, m_knowledgeBase))))
            journal.clear();
    }
    if (isPlaceholderJournal(journal))
        journal.clear();
    journal = withoutTitleAfterProceedings(journal, title, text);
    if (!journal.isEmpty())
        document->setFieldValue(Document::PublicationField, journal);
}

void MetadataExtractor::extractVolumeAndIssue(Document::Pointer document, const QString &text)
{
    if (m_ruleBasedExtractor)
        m_ruleBasedExtractor->SetCitedEntryLines(citedEntryEndLines(text, m_knowledgeBase));
    QString volume;
    QString issue;
    if (m_xmpQuality.acceptable()) {
        volume = xmpValue(u"prism:volume"_s);
        issue = xmpValue(u"prism:number"_s);
        // A proceedings' packet may carry its class's placeholders ("1" and "1"), which a
        // conference paper never prints: the packet's values count where the page prints one
        // of them after its marker, or gives the same volume or issue (not where it gives
        // others only, of a DOI or a cited work).
        if (xmpValue(u"prism:aggregationType"_s).compare(u"book"_s, Qt::CaseInsensitive) == 0) {
            const QString pageVolume = firstRuleBased(u"Volume"_s);
            const QString pageIssue = firstRuleBased(u"Issue"_s).simplified();
            const bool printed = (!volume.isEmpty() && volume == pageVolume)
                || (!issue.isEmpty() && issue == pageIssue)
                || printedWithMarker(text, u"vol\\.?|volume"_s, volume)
                || printedWithMarker(text, u"no\\.?|number|issue"_s, issue);
            if (!printed) {
                volume.clear();
                issue.clear();
            }
        }
    }
    if (volume.isEmpty())
        volume = firstRuleBased(u"Volume"_s);
    const auto [placeholderVolumes, placeholderIssues] = placeholderCitationNumbers(text);
    if (isPlaceholderNumber(volume) || placeholderVolumes.contains(volume))
        volume.clear();
    if (!volume.isEmpty())
        document->setFieldValue(Document::VolumeField, volume);
    if (issue.isEmpty())
        issue = firstRuleBased(u"Issue"_s).simplified();
    if (!issue.isEmpty() && document->year() != 0)
        issue = DataFilter::FilterIssue(issue, QString::number(document->year()));
    // A cover sheet may cite the paper with its issue where the paper's own pages give only
    // the volume: the issue counts after the same volume ("Volume 34, Number 6", "2013,
    // 34(6), 2079-2080").
    static const QRegularExpression coverCitation(
        u"\\b(?:vol\\.?|volume)\\s?(\\d{1,4})\\s?[,;:|\u00b7]?\\s(?:no\\.?|number|issue|iss\\.)\\s?"
        "(\\d{1,4})\\b"
        "|(?<![\\d.,])(\\d{1,4})\\s?\\((\\d{1,4})\\)(?:,\\s?|:\\s?)[A-Za-z]?\\d"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (issue.isEmpty() && !volume.isEmpty() && !m_coverText.isEmpty()) {
        for (auto it = coverCitation.globalMatch(m_coverText); it.hasNext() && issue.isEmpty();) {
            const QRegularExpressionMatch match = it.next();
            const int group = match.capturedLength(1) > 0 ? 1 : 3;
            // A year in the parentheses dates the volume ("34 (2013), 2079-2080").
            static const QRegularExpression year(u"^(?:1[89]|20)\\d\\d$"_s);
            if (match.captured(group) == volume
                && !(group == 3 && year.match(match.captured(group + 1)).hasMatch()))
                issue = match.captured(group + 1);
        }
    }
    if (isPlaceholderNumber(issue) || placeholderIssues.contains(issue))
        issue.clear();
    if (!issue.isEmpty())
        document->setFieldValue(Document::IssueField, issue);
}

void MetadataExtractor::extractPageRange(Document::Pointer document, const QString &text)
{
    if (m_ruleBasedExtractor)
        m_ruleBasedExtractor->SetCitedEntryLines(citedEntryEndLines(text, m_knowledgeBase));
    QString pages;
    if (m_xmpQuality.acceptable()) {
        if (hasXmp(u"prism:pageRange"_s)) {
            pages = xmpValue(u"prism:pageRange"_s);
        } else if (hasXmp(u"prism:startingPage"_s)) {
            pages = xmpValue(u"prism:startingPage"_s);
            if (hasXmp(u"prism:endingPage"_s))
                pages += u'-' + xmpValue(u"prism:endingPage"_s);
        }
    }
    if (pages.isEmpty()) {
        // A span of years that the title names ("... in the Scottish Enlightenment,
        // 1740\u20131790") is the period the paper studies, none of its pages: the rules' next
        // range, if they found another, is taken.
        const QString title = document->fieldValue<QString>(Document::TitleField);
        static const QRegularExpression span(u"^\\s*(\\d+)\\s*[-\u2013\u2014]+\\s*(\\d+)\\s*$"_s);
        const auto namedByTitle = [&](const QString &found) {
            const QRegularExpressionMatch numbers = span.match(found);
            if (!numbers.hasMatch() || title.isEmpty())
                return false;
            // The pattern holds both numbers as they stand: a title without either is passed
            // over before a pattern is compiled for it.
            if (!title.contains(numbers.captured(1)) || !title.contains(numbers.captured(2)))
                return false;
            const QRegularExpression inTitle(u"(?<!\\d)"_s + numbers.captured(1)
                + u"\\s*[-\u2013\u2014]+\\s*"_s + numbers.captured(2) + u"(?!\\d)"_s);
            return inTitle.match(title).hasMatch();
        };
        const QVector<QString> found = ruleBased(u"Pages"_s);
        for (const QString &range : found) {
            if (!namedByTitle(range)) {
                pages = range;
                break;
            }
        }
    }
    if (!pages.isEmpty())
        document->setFieldValue(Document::PagesField, ImportUtilities::convertPageRange(pages));
}

QStringList MetadataExtractor::splitKeywordList(const QString &text)
{
    const QChar separator = text.contains(u';') ? u';' : u',';
    QStringList keywords;
    for (const QString &part : text.split(separator)) {
        const QString keyword = part.simplified();
        if (!keyword.isEmpty())
            keywords.append(keyword);
    }
    return keywords;
}

QStringList MetadataExtractor::withoutRepeatedKeywords(const QStringList &keywords)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &keyword : keywords) {
        if (!seen.contains(keyword.toCaseFolded())) {
            seen.insert(keyword.toCaseFolded());
            kept.append(keyword);
        }
    }
    return kept;
}

void MetadataExtractor::extractKeywords(Document::Pointer document, const QString &)
{
    QStringList keywords;
    if (m_xmpQuality.acceptable()) {
        if (hasXmp(u"pdf:Keywords"_s))
            keywords += splitKeywordList(xmpValue(u"pdf:Keywords"_s));
        keywords += m_xmp->values().value(u"pim:keyword"_s);
        keywords += m_xmp->values().value(u"prism:keyword"_s);
    }
    const QVector<QString> found = ruleBased(u"Keywords"_s);
    keywords += QStringList(found.cbegin(), found.cend());
    keywords = withoutRepeatedKeywords(keywords);
    if (!keywords.isEmpty())
        document->setKeywords(keywords);
}

void MetadataExtractor::extractPublisher(Document::Pointer document, const QString &)
{
    setSimpleField(
        document, u"dc:publisher"_s, Document::PublisherField, m_xmpQuality.acceptable());
}

void MetadataExtractor::extractUrl(Document::Pointer document, const QString &)
{
    if (!m_xmpQuality.acceptable() || !hasXmp(u"prism:url"_s))
        return;
    QList<QUrl> urls;
    for (const QString &text : m_xmp->values().value(u"prism:url"_s))
        urls.append(QUrl(text, QUrl::TolerantMode));
    if (!urls.isEmpty())
        document->setUrls(urls);
}

void MetadataExtractor::extractType(Document::Pointer document, const QString &)
{
    if (!m_xmpQuality.acceptable() || !hasXmp(u"prism:aggregationType"_s))
        return;
    const QString type = xmpValue(u"prism:aggregationType"_s);
    if (type.compare(u"book"_s, Qt::CaseInsensitive) == 0)
        document->setType(Document::Book);
    else if (type.compare(u"journal"_s, Qt::CaseInsensitive) == 0)
        document->setType(Document::JournalArticle);
    else
        document->setType(Document::Generic);
}

void MetadataExtractor::extractEdition(Document::Pointer document, const QString &)
{
    setSimpleField(document, u"prism:edition"_s, Document::EditionField, m_xmpQuality.acceptable());
}

void MetadataExtractor::extractGenre(Document::Pointer document, const QString &)
{
    setSimpleField(document, u"prism:genre"_s, Document::GenreField, m_xmpQuality.acceptable());
}

void MetadataExtractor::extractIssn(Document::Pointer document, const QString &)
{
    setSimpleField(document, u"prism:issn"_s, Document::IssnField, m_xmpQuality.acceptable());
}

void MetadataExtractor::extractAbstract(Document::Pointer document, const QString &)
{
    setSimpleField(document, u"dc:description"_s, Document::AbstractField,
        m_xmpQuality.acceptableWithDescription());
}

QVector<QString> MetadataExtractor::ruleBased(const QString &name) const
{
    if (!m_ruleBasedReady || !m_ruleBasedExtractor)
        return {};
    // One failing extractor costs its own field only.
    try {
        return m_ruleBasedExtractor->Extract(name);
    } catch (const std::exception &error) {
        LOG_STANDARD << "rule-based extraction" << name << "failed:" << error.what();
    } catch (...) {
        LOG_STANDARD << "rule-based extraction" << name << "failed";
    }
    return {};
}

QString MetadataExtractor::firstRuleBased(const QString &name) const
{
    return ruleBased(name).value(0);
}

QStringList MetadataExtractor::filterAuthors(const QStringList &names) const
{
    return withoutJournalNames(
        m_authorExtractor ? m_authorExtractor->filter(names) : names, m_knowledgeBase);
}

QString MetadataExtractor::xmpValue(const QString &property) const
{
    return m_xmp ? m_xmp->values().value(property).value(0) : QString();
}

bool MetadataExtractor::hasXmp(const QString &property) const
{
    return m_xmp && m_xmp->values().contains(property);
}

void MetadataExtractor::setSimpleField(
    Document::Pointer document, const QString &property, Document::Field field, bool condition)
{
    if (condition && hasXmp(property))
        document->setFieldValue(field, xmpValue(property));
}
