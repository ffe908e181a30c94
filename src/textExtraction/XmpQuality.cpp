#include "XmpQuality.h"

#include <quillery/AsciiCaseBlind.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const XmpQuality::TextParams titleParams { 4, 75, 2, 0 };
const XmpQuality::TextParams authorParams { 3, 75, 1, 0 };
const XmpQuality::TextParams descriptionParams { 4, 75, 4, 4 };

int roundedPercent(double part, double whole)
{
    return int(std::floor(part * 100.0 / whole + 0.5));
}

bool isAsciiWordCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || c == u'_';
}

// Whether a valid text holds a word of ASCII letters, digits and underscores as a whole word,
// case ignored, where a look can tell without the pattern: printed in ASCII with no word's
// character on either side, ASCII there too, or the text's end, it is found; held nowhere in
// either case (nor with the Kelvin sign or long s that fold to k and s), it is not. None where
// the pattern must decide (its other places have letters beyond ASCII in them or beside them).
std::optional<bool> holdsWholeWord(const QString &text, const QString &word)
{
    if (word.isEmpty() || !std::all_of(word.cbegin(), word.cend(), isAsciiWordCharacter))
        return std::nullopt;
    const QByteArray latin1 = word.toLatin1();
    if (!AsciiCaseBlind::holds(text, QLatin1StringView(latin1)))
        return false;
    const auto isAscii = [](QChar c) { return c.unicode() < 0x80; };
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        const QStringView printed = QStringView(text).mid(at, word.size());
        if (std::all_of(printed.cbegin(), printed.cend(), isAscii)
            && (at == 0 || (isAscii(text.at(at - 1)) && !isAsciiWordCharacter(text.at(at - 1))))
            && (end == text.size()
                || (isAscii(text.at(end)) && !isAsciiWordCharacter(text.at(end)))))
            return true;
    }
    return std::nullopt;
}

} // namespace

void XmpQuality::check(const QHash<QString, QStringList> &values, const QString &pageText)
{
    const auto title = values.constFind(u"dc:title"_s);
    const auto creators = values.constFind(u"dc:creator"_s);
    if (title == values.constEnd() || creators == values.constEnd() || title->isEmpty()) {
        m_level = Rejected;
        return;
    }
    if (!checkTitle(title->first(), pageText))
        m_level = Rejected;
    else
        m_level = checkAuthors(*creators, pageText) ? TitleAndAuthors : Rejected;

    const auto description = values.constFind(u"dc:description"_s);
    if (description != values.constEnd() && !description->isEmpty()
        && checkDescription(description->first()))
        m_level = TitleAuthorsAndDescription;
}

bool XmpQuality::checkTitle(const QString &title, const QString &pageText) const
{
    QStringList words;
    return validateSentence(title, words, titleParams) && matchInHeaderPage(words, pageText) > 80;
}

bool XmpQuality::checkAuthors(const QStringList &authors, const QString &pageText) const
{
    for (const QString &author : authors) {
        QStringList words;
        if (!validateSentence(author, words, authorParams)
            || matchInHeaderPage(words, pageText) != 100)
            return false;
    }
    return true;
}

bool XmpQuality::checkDescription(const QString &description) const
{
    if (m_level < TitleAndAuthors)
        return false;
    QStringList sentences;
    return validateParagraph(description, sentences, descriptionParams);
}

bool XmpQuality::validateSentence(const QString &text, QStringList &words, const TextParams &params)
{
    static const QRegularExpression wordBoundary(
        u"\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    words = text.split(wordBoundary, Qt::SkipEmptyParts);
    words.removeIf([&params](const QString &word) { return !validateWord(word, params); });
    return words.size() >= params.minWords;
}

bool XmpQuality::validateParagraph(
    const QString &text, QStringList &sentences, const TextParams &params)
{
    sentences = text.split(u'.', Qt::SkipEmptyParts);
    sentences.removeIf([&params](const QString &sentence) {
        QStringList words;
        return !validateSentence(sentence, words, params);
    });
    return sentences.size() >= params.minSentences;
}

bool XmpQuality::validateWord(const QString &word, const TextParams &params)
{
    return word.size() >= params.minWordLength && word.size() > 0
        && alphasPercent(word) >= params.minLetterPercent;
}

int XmpQuality::alphasPercent(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int letters = 0;
    for (const QChar c : text) {
        if (c.isLetter())
            ++letters;
    }
    return roundedPercent(letters, text.size());
}

int XmpQuality::matchInHeaderPage(const QStringList &words, const QString &pageText)
{
    if (words.isEmpty())
        return 0;
    int found = 0;
    // A pattern made for each word costs far more than the look; a text that is no valid UTF-16
    // is left to the patterns, which find nothing in it.
    const bool valid = pageText.isValidUtf16();
    for (const QString &word : words) {
        if (const std::optional<bool> whole
            = valid ? holdsWholeWord(pageText, word) : std::nullopt) {
            found += *whole ? 1 : 0;
            continue;
        }
        // Kept words are runs of word characters; escaping keeps any other text literal.
        const QRegularExpression pattern(u"\\b"_s + QRegularExpression::escape(word) + u"\\b"_s,
            QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::UseUnicodePropertiesOption);
        if (pattern.match(pageText).hasMatch())
            ++found;
    }
    return roundedPercent(found, words.size());
}
