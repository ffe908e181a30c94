#include "NameParser.h"

#include "ExportUtilities.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isUpperCaseLetter(QChar c)
{
    return c.category() == QChar::Letter_Uppercase;
}

bool isLowerCaseLetter(QChar c)
{
    return c.category() == QChar::Letter_Lowercase;
}

bool startsWithLowerCaseLetter(const QString &word)
{
    return !word.isEmpty() && isLowerCaseLetter(word.at(0));
}

QString joinWords(const QStringList &words, qsizetype begin, qsizetype end)
{
    return NameParser::namePartsJoin(words, int(begin), int(end));
}

// A name-part element of up to three capitals, dots between them allowed; its letters, or
// nothing when the element is no group of initials. Dots alone are none: the element stays.
std::optional<QStringList> initialsOf(const QString &element)
{
    QStringList letters;
    for (const QChar c : element) {
        if (c == u'.')
            continue;
        if (!isUpperCaseLetter(c) || letters.size() == 3)
            return std::nullopt;
        letters.append(QString(c));
    }
    if (letters.isEmpty() && !element.isEmpty())
        return std::nullopt;
    return letters;
}

// A company's name with the comma before its form, as other writers give it bare ("Timeworks,
// Inc"): no person's given names are "Inc". Forms that could be initials ("AG", "LLC") are
// none. The forms with more commas are the ones this program wrote for such names before
// (", , Timeworks, Inc"); a last name that names an organisation ("Project Team, LaTeX") is
// still a person's.
bool namesACompanyWithComma(const QString &text)
{
    static const QStringList companyForms { u"Inc"_s, u"Inc."_s, u"Ltd"_s, u"Ltd."_s, u"Corp."_s,
        u"Co."_s, u"GmbH"_s };
    const qsizetype comma = text.indexOf(u',');
    return comma > 0 && text.indexOf(u',', comma + 1) < 0
        && companyForms.contains(text.mid(comma + 1).trimmed());
}

} // namespace

bool NameParser::namesAnOrganisation(const QString &text)
{
    // Only words that hardly ever are a person's name count.
    static const QStringList words { u"Academy"_s, u"Agency"_s, u"Association"_s, u"Authority"_s,
        u"Board"_s, u"Bureau"_s, u"Center"_s, u"Centre"_s, u"Commission"_s, u"Committee"_s,
        u"Company"_s, u"Consortium"_s, u"Corporation"_s, u"Council"_s, u"Department"_s,
        u"Foundation"_s, u"Government"_s, u"Incorporated"_s, u"Inc."_s, u"Institute"_s,
        u"Laboratory"_s, u"Library"_s, u"Ltd"_s, u"Ltd."_s, u"Ministry"_s, u"Organisation"_s,
        u"Organization"_s, u"Project"_s, u"Society"_s, u"Team"_s, u"University"_s };
    if (text.contains(u','))
        return false;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    return parts.size() > 1 && std::any_of(parts.cbegin(), parts.cend(), [](const QString &word) {
        return words.contains(word.trimmed());
    });
}

QStringList NameParser::parseName(
    const QString &text, InputFormat format, InputProcessingFlags flags)
{
    QStringList nameParts;
    switch (format) {
    case CommaSeparatedInput:
        if (flags.testFlag(KeepOrganisations)
            && (namesAnOrganisation(text) || namesACompanyWithComma(text)))
            return { text.simplified() };
        nameParts = parseCommaSeparatedName(text);
        break;
    case BibtexInput: {
        // Each word of the given names stays one element: a braced group ("{Jean, Paul}")
        // is one name, as bibtex reads it.
        const auto [words, endings] = extractNameParts(text);
        qsizetype givenBegin = 0;
        qsizetype givenEnd = 0;
        const BibtexName name = bibtexNameOfWords(words, endings, &givenBegin, &givenEnd);
        nameParts = words.mid(givenBegin, givenEnd - givenBegin);
        QStringList lastName;
        for (const QString *part : { &name.von, &name.last, &name.jr }) {
            if (!part->isEmpty())
                lastName.append(*part);
        }
        nameParts.append(lastName.join(u' '));
        nameParts = splitInitials(nameParts, 0, int(nameParts.size()) - 2);
        break;
    }
    default:
        return QStringList();
    }
    if (flags.testFlag(NormalizeCase))
        normalizeCase(nameParts);
    return nameParts;
}

QList<QStringList> NameParser::parseNameList(
    const QString &text, InputFormat format, QChar separator)
{
    QList<QStringList> names;
    const QStringList pieces = text.split(separator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    names.reserve(pieces.size());
    for (const QString &piece : pieces)
        names.append(parseName(piece, format));
    return names;
}

bool NameParser::isNameSuffix(const QString &word, Qt::CaseSensitivity sensitivity)
{
    static const QStringList suffixes { u"Jr."_s, u"Jr"_s, u"Sr."_s, u"Sr"_s, u"II"_s, u"III"_s,
        u"IV"_s };
    return suffixes.contains(word, sensitivity);
}

bool NameParser::isNobody(const QStringList &nameParts)
{
    // "et al." written where a list of people is cut short names no one either.
    QString letters;
    for (const QString &part : nameParts) {
        for (const QChar c : part) {
            if (!c.isSpace() && c != u'.')
                letters += c;
        }
    }
    return letters.isEmpty() || letters.compare(u"etal"_s, Qt::CaseInsensitive) == 0;
}

QStringList NameParser::parseCommaSeparatedName(const QString &text)
{
    QStringList nameParts;
    const qsizetype firstComma = text.indexOf(u',');
    // "Martin Luther King, Jr." and "Smith, Jr.": a comma before the suffix alone marks no
    // given names. A numeral after a single surname ("Smith, II") is taken for initials.
    if (firstComma >= 0 && text.indexOf(u',', firstComma + 1) < 0) {
        const QString after = text.mid(firstComma + 1).trimmed();
        const QString before = text.left(firstComma).trimmed();
        if (isNameSuffix(after) && !before.isEmpty()
            && (after.startsWith(u'J') || after.startsWith(u'S') || before.contains(u' ')))
            return parseCommaSeparatedName(before + u' ' + after);
    }
    if (firstComma >= 0) {
        const qsizetype secondComma = text.indexOf(u',', firstComma + 1);
        // "Ford, Jr., Henry": the suffix before the given names, in the order BibTeX writes.
        if (secondComma >= 0 && text.indexOf(u',', secondComma + 1) < 0) {
            const QString middle = text.mid(firstComma + 1, secondComma - firstComma - 1).trimmed();
            const QString given = text.mid(secondComma + 1).trimmed();
            if (isNameSuffix(middle) && !given.isEmpty() && !isNameSuffix(given)) {
                return parseCommaSeparatedName(
                    text.left(firstComma) + u", "_s + given + u", "_s + middle);
            }
        }
        const qsizetype givenLength = secondComma < 0 ? -1 : secondComma - firstComma - 1;
        nameParts = text.mid(firstComma + 1, givenLength).split(u' ', Qt::SkipEmptyParts);
        // A line break or tab beside a blank is no part of a name.
        for (QString &part : nameParts)
            part = part.trimmed();
        nameParts.removeAll(QString());
        QString lastName = text.left(firstComma).trimmed();
        // A suffix ending the given names goes to the last name before what a second comma
        // adds ("Smith, John Jr., PhD"), as it does without one: the writer puts the whole last
        // name before the comma, and the name must read back the same.
        if (nameParts.size() > 1 && isNameSuffix(nameParts.last()))
            lastName += u' ' + nameParts.takeLast();
        // The suffix is trimmed too: "Smith, John, Jr." gives "Smith Jr.", not "Smith  Jr.".
        if (secondComma >= 0)
            lastName += u' ' + text.mid(secondComma + 1).trimmed();
        nameParts.append(lastName.trimmed());
    } else {
        nameParts = text.split(u' ');
        for (QString &part : nameParts)
            part = part.trimmed();
        // A trailing blank must not leave an empty last name behind the real one.
        while (nameParts.size() > 1 && nameParts.last().isEmpty())
            nameParts.removeLast();
        QString suffix;
        if (nameParts.size() > 1 && isNameSuffix(nameParts.last())) {
            suffix = nameParts.takeLast();
            while (nameParts.size() > 1 && nameParts.last().isEmpty())
                nameParts.removeLast();
        }
        // Particles between the given names and the last name belong to the last name
        // ("Ludwig van Beethoven", "Jean de la Fontaine", "Maria dos Santos"); a name written
        // all in lower case has none.
        if (nameParts.size() > 1)
            nameParts.removeAll(QString());
        qsizetype particles = -1;
        if (nameParts.size() > 2 && !startsWithLowerCaseLetter(nameParts.first())) {
            for (qsizetype i = 1; i + 1 < nameParts.size(); ++i) {
                if (!startsWithLowerCaseLetter(nameParts.at(i)))
                    continue;
                qsizetype end = i;
                while (end < nameParts.size() && startsWithLowerCaseLetter(nameParts.at(end)))
                    ++end;
                if (end < nameParts.size())
                    particles = i;
                break;
            }
        }
        if (particles > 0) {
            QString lastName = nameParts.mid(particles).join(u' ');
            nameParts.resize(particles);
            // A suffix ending the given names goes after the last name, as without particles.
            if (nameParts.size() > 1 && isNameSuffix(nameParts.last()))
                lastName += u' ' + nameParts.takeLast();
            nameParts.append(suffix.isEmpty() ? lastName : lastName + u' ' + suffix);
            return splitInitials(nameParts, 0, int(nameParts.size()) - 2);
        }
        qsizetype longPiece = -1;
        int longPieces = 0;
        for (qsizetype i = 0; i < nameParts.size(); ++i) {
            if (nameParts.at(i).size() > 1) {
                longPiece = i;
                ++longPieces;
            }
        }
        // Initials without points after the last name, as MEDLINE writes them ("Smith JA"):
        // the one piece that is no group of initials is the last name. In a name all in
        // capitals ("JOHN LI") a short word cannot be told from initials, so the order stays.
        qsizetype wordPiece = -1;
        int wordPieces = 0;
        bool lowerCase = false;
        for (qsizetype i = 0; i < nameParts.size(); ++i) {
            if (!initialsOf(nameParts.at(i))) {
                wordPiece = i;
                ++wordPieces;
                lowerCase = std::any_of(nameParts.at(i).cbegin(), nameParts.at(i).cend(),
                    [](QChar c) { return isLowerCaseLetter(c); });
            }
        }
        if (longPieces == 1)
            nameParts.move(longPiece, nameParts.size() - 1);
        else if (wordPieces == 1 && lowerCase)
            nameParts.move(wordPiece, nameParts.size() - 1);
        // A suffix that ends the given names belongs to the last name, as after a comma
        // ("John Jr Smith" written as "Smith, John Jr" reads so).
        if (nameParts.size() > 2 && isNameSuffix(nameParts.at(nameParts.size() - 2)))
            nameParts.last() += u' ' + nameParts.takeAt(nameParts.size() - 2);
        if (!suffix.isEmpty())
            nameParts.last() += u' ' + suffix;
    }
    return splitInitials(nameParts, 0, int(nameParts.size()) - 2);
}

NameParser::BibtexName NameParser::parseBibtexName(const QString &text)
{
    const auto [words, endings] = extractNameParts(text);
    qsizetype givenBegin = 0;
    qsizetype givenEnd = 0;
    return bibtexNameOfWords(words, endings, &givenBegin, &givenEnd);
}

NameParser::BibtexName NameParser::bibtexNameOfWords(const QStringList &words,
    const QList<QChar> &endings, qsizetype *givenBegin, qsizetype *givenEnd)
{
    BibtexName name;
    *givenBegin = 0;
    *givenEnd = 0;
    if (words.isEmpty())
        return name;
    const qsizetype count = words.size();

    qsizetype firstComma = -1;
    qsizetype secondComma = -1;
    for (qsizetype i = 0; i < count && secondComma < 0; ++i) {
        if (endings.at(i) != u',')
            continue;
        if (firstComma < 0)
            firstComma = i;
        else
            secondComma = i;
    }

    const qsizetype scanEnd = firstComma < 0 ? count : firstComma;
    qsizetype vonBegin = -1;
    qsizetype vonEnd = -1;
    for (qsizetype i = 0; i < scanEnd; ++i) {
        if (startsWithLowerCaseLetter(words.at(i))) {
            if (vonBegin < 0)
                vonBegin = i;
            vonEnd = i + 1;
        } else if (vonBegin >= 0) {
            break;
        }
    }
    const bool hasParticles = vonBegin >= 0;

    if (firstComma < 0) {
        *givenEnd = hasParticles ? vonBegin : count - 1;
        if (hasParticles) {
            name.von = joinWords(words, vonBegin, vonEnd);
            name.last = joinWords(words, vonEnd, count);
        } else {
            name.last = words.last();
        }
        name.first = joinWords(words, 0, *givenEnd);
        return name;
    }

    // Words before the particles stay with them ("De la Fuente, Juan"): dropping them would
    // lose part of the last name.
    if (hasParticles)
        name.von = joinWords(words, 0, vonEnd);
    name.last = joinWords(words, hasParticles ? vonEnd : 0, firstComma + 1);
    if (secondComma >= 0)
        name.jr = joinWords(words, firstComma + 1, secondComma + 1);
    *givenBegin = (secondComma < 0 ? firstComma : secondComma) + 1;
    *givenEnd = count;
    name.first = joinWords(words, *givenBegin, count);
    return name;
}

QStringList NameParser::bibtexNameToStringList(const BibtexName &name)
{
    QStringList nameParts = name.first.split(u' ', Qt::SkipEmptyParts);
    QStringList lastName;
    for (const QString *part : { &name.von, &name.last, &name.jr }) {
        if (!part->isEmpty())
            lastName.append(*part);
    }
    nameParts.append(lastName.join(u' '));
    return splitInitials(nameParts, 0, int(nameParts.size()) - 2);
}

namespace {

// A word without its braces; a command word that a brace ended stays apart from the letters
// after it ("{\\T}UB" is "\\T{}UB", not the command "\\TUB").
QString withoutBraces(const QString &word)
{
    if (!word.contains(u'{') && !word.contains(u'}'))
        return word;
    const auto isAsciiLetter
        = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    // The blanks after the word's last text are trimmed off it: no group keeps a command word
    // ended before them.
    qsizetype lastText = word.size() - 1;
    while (lastText >= 0
        && (word.at(lastText).isSpace() || word.at(lastText) == u'{' || word.at(lastText) == u'}'))
        --lastText;
    QString result;
    result.reserve(word.size());
    bool afterBackslash = false;
    bool inCommandWord = false;
    bool braceAfterCommandWord = false;
    for (qsizetype at = 0; at < word.size(); ++at) {
        const QChar c = word.at(at);
        if (c == u'{' || c == u'}') {
            braceAfterCommandWord = braceAfterCommandWord || inCommandWord;
            inCommandWord = false;
            afterBackslash = false;
            continue;
        }
        // The group that ended a command word keeps it ended before a letter and before a
        // blank of its own ("\\~\\TeX{ n}"), which the command word would else take.
        if (braceAfterCommandWord && (isAsciiLetter(c) || (c.isSpace() && at < lastText)))
            result += u"{}";
        braceAfterCommandWord = false;
        inCommandWord = isAsciiLetter(c) && (afterBackslash || inCommandWord);
        afterBackslash = c == u'\\' && !afterBackslash;
        result += c;
    }
    return result;
}

} // namespace

// Braces protect separators: "{van der Berg}" is one word. A separator at the very start ends
// an empty word, so no word keeps a leading blank. A comma after a blank ends the word before
// the blank, as in bibtex: "Smith , John" is "Smith, John".
std::pair<QStringList, QList<QChar>> NameParser::extractNameParts(const QString &text)
{
    QStringList words;
    QList<QChar> endings;
    auto record = [&](QString word, QChar ending) {
        // A braced blank ("{ }") is no word either, and a braced word loses the blanks at its
        // ends ("{ K.}"): no part of a name is blank or padded. Blanks the braces stood between
        // ("{World {Health } Organization}") are one, as the name is written back.
        word = withoutBraces(word).simplified();
        if (word.isEmpty()) {
            if (ending == u',' && !endings.isEmpty())
                endings.last() = ending;
            return;
        }
        words.append(word);
        endings.append(ending);
    };

    int depth = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        const bool separator = c.isSpace() || c == u',';
        if (i == size - 1) {
            record(text.mid(start, separator ? i - start : i - start + 1), c);
        } else if (separator && depth == 0) {
            record(text.mid(start, i - start), c);
            start = i + 1;
        }
    }
    return { words, endings };
}

QStringList NameParser::splitInitials(const QStringList &nameParts, int first, int last)
{
    QStringList result;
    result.reserve(nameParts.size());
    for (qsizetype i = 0; i < nameParts.size(); ++i) {
        const QString &element = nameParts.at(i);
        if (i >= first && i <= last) {
            if (const std::optional<QStringList> initials = initialsOf(element)) {
                result.append(*initials);
                continue;
            }
        }
        result.append(element);
    }
    return result;
}

void NameParser::normalizeCase(QStringList &nameParts)
{
    for (QString &element : nameParts) {
        for (qsizetype i = 0; i < element.size(); ++i)
            element[i] = i == 0 ? element.at(i).toUpper() : element.at(i).toLower();
    }
}

int NameParser::countUpperCaseWords(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            inWord = false;
            continue;
        }
        if (!inWord && !isLowerCaseLetter(c))
            ++count;
        inWord = true;
    }
    return count;
}

QString NameParser::namePartsJoin(const QStringList &nameParts, int begin, int end)
{
    const qsizetype from = qBound(qsizetype(0), qsizetype(begin), nameParts.size());
    const qsizetype to = qBound(from, qsizetype(end), nameParts.size());
    return nameParts.mid(from, to - from).join(u' ');
}

void NameParser::formatName(QString *out, const QStringList &nameParts, OutputFormat format)
{
    if (!out)
        return;
    switch (format) {
    case LastNameFirstOutput:
        if (nameParts.isEmpty())
            return;
        *out += nameParts.last();
        if (nameParts.size() > 1)
            *out += u',';
        for (qsizetype i = 0; i < nameParts.size() - 1; ++i)
            *out += u' ' + nameParts.at(i);
        return;
    case FirstNameFirstOutput:
        *out += nameParts.join(u' ');
        return;
    case InitialsOutput:
        if (nameParts.isEmpty())
            return;
        for (qsizetype i = 0; i < nameParts.size() - 1; ++i) {
            const QString &element = nameParts.at(i);
            if (!element.isEmpty() && isUpperCaseLetter(element.at(0)))
                *out += element.at(0);
            else
                *out += element;
        }
        *out += u' ' + nameParts.last();
        return;
    case BibtexOutput:
    default:
        *out += formatBibtexName(nameParts);
        return;
    }
}

QString NameParser::formatName(const QStringList &nameParts, OutputFormat format)
{
    QString text;
    formatName(&text, nameParts, format);
    return text;
}

void NameParser::formatNameList(QString *out, const QList<QStringList> &names, OutputFormat format,
    const QString &separator, int maxNames)
{
    if (!out)
        return;
    qsizetype written = 0;
    for (; written < names.size() && written < maxNames; ++written) {
        if (written > 0)
            *out += separator;
        formatName(out, names.at(written), format);
    }
    if (written < names.size())
        *out += u" et al."_s;
}

// Every part passes through brace balancing: an unclosed brace in one name would otherwise
// swallow the rest of the exported file.
QString NameParser::formatBibtexName(const QStringList &nameParts)
{
    if (nameParts.isEmpty())
        return QString();

    qsizetype length = 0;
    for (const QString &part : nameParts)
        length += part.size() + 1;
    QString text;
    text.reserve(length + 3);

    QString lastName = ExportUtilities::balanceBibtexBraces(nameParts.last());
    const int upperCaseWords = countUpperCaseWords(lastName);
    if (upperCaseWords >= 2)
        lastName = u'{' + lastName + u'}';
    else if (upperCaseWords == 0 && startsWithLowerCaseLetter(lastName))
        lastName[0] = lastName.at(0).toUpper();

    qsizetype givenEnd = nameParts.size() - 1; // given names are [0, givenEnd)
    while (givenEnd > 0) {
        const QString &element = nameParts.at(givenEnd - 1);
        const auto letters
            = std::count_if(element.cbegin(), element.cend(), [](QChar c) { return c.isLetter(); });
        if (letters < 2 || !startsWithLowerCaseLetter(element))
            break;
        --givenEnd;
    }

    for (qsizetype i = givenEnd; i < nameParts.size() - 1; ++i)
        text += ExportUtilities::balanceBibtexBraces(nameParts.at(i)) + u' ';
    text += lastName;
    if (givenEnd > 0)
        text += u',';
    for (qsizetype i = 0; i < givenEnd; ++i)
        text += u' ' + ExportUtilities::balanceBibtexBraces(nameParts.at(i));
    return text;
}

QString NameParser::formatCommaSeparatedName(const QStringList &nameParts)
{
    if (nameParts.isEmpty())
        return QString();
    QStringList given;
    given.reserve(nameParts.size() - 1);
    for (qsizetype i = 0; i < nameParts.size() - 1; ++i) {
        const QString part = nameParts.at(i).trimmed();
        if (!part.isEmpty())
            given.append(part);
    }
    const QString givenText = given.join(u' ');
    const QString last = nameParts.last().trimmed();

    const qsizetype comma = last.indexOf(u',');
    if (comma < 0) {
        // Given names that are a suffix word alone ("Sr", from a MEDLINE "Sr Rc") would read
        // back as the last name's suffix, and a company's form ("Co.") as a company's name; a
        // comma after them keeps them given names.
        if (!givenText.isEmpty()) {
            const QString plain = last + u", "_s + givenText;
            return isNameSuffix(givenText) || namesACompanyWithComma(plain) ? plain + u',' : plain;
        }
        // Without the comma the reader would take the last word for the whole last name.
        const bool severalWords
            = std::any_of(last.cbegin(), last.cend(), [](QChar c) { return c.isSpace(); });
        return severalWords ? last + u',' : last;
    }
    // The form other writers give such a name and other readers read, where it reads back the
    // same: an organisation bare ("Timeworks, Inc"), a last name before the given names
    // ("Bailey, Jr., Herbert S").
    const QString plain = givenText.isEmpty() ? last : last + u", "_s + givenText;
    QStringList parts = given;
    parts.append(last);
    if (parseName(plain, CommaSeparatedInput, KeepOrganisations) == parts)
        return plain;
    // A last name that holds its suffix after a comma ("Bailey, Jr.") goes out as other writers
    // give it, "Bailey, Jr., Herbert S": other readers take the suffix as one, and the reader
    // gives the last name back as a suffix is held, "Bailey Jr.".
    if (const QString suffix = last.mid(comma + 1).trimmed(); !givenText.isEmpty()
        && last.indexOf(u',', comma + 1) < 0 && comma > 0 && isNameSuffix(suffix))
        return last.left(comma).trimmed() + u", "_s + suffix + u", "_s + givenText;
    // Else: the reader takes the text before the first comma and the text after the second as
    // the last name, joined by a blank: the last name is cut at the blank before its own first
    // comma, or, where that would not give it back, written whole after the second comma.
    const qsizetype blank = last.lastIndexOf(u' ', comma);
    QString head = blank < 0 ? QString() : last.left(blank);
    QString tail = blank < 0 ? last : last.mid(blank + 1);
    if ((head.trimmed() + u' ' + tail.trimmed()).trimmed() != last) {
        head.clear();
        tail = last;
    }
    return head + u", "_s + givenText + u", "_s + tail;
}
