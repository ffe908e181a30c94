/*
 * Marks tokens with features read from their own characters and their bold and italic flags, never
 * from neighbouring tokens. The tests are independent, so one token can collect several features,
 * each stored under its index in tokens. A feature is added only when its test holds; a failed
 * test writes nothing.
 */
#include "CharFeatureDetector.h"

#include "FeatureEnum.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool allOf(const QString &text, bool (*test)(QChar))
{
    // Without this, an empty text would pass every test, as the loop would find no character to
    // reject.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

bool isUpperLetter(QChar c)
{
    // Of ASCII only A to Z are capital letters: their category is not looked up.
    if (c.unicode() < 0x80)
        return c.unicode() >= u'A' && c.unicode() <= u'Z';
    return c.category() == QChar::Letter_Uppercase;
}

// An accent given as a mark of its own belongs to the letter before it.
bool isLetterWord(const QString &text)
{
    // The first character must be a letter, so a mark alone fails, while "e" followed by a
    // combining acute passes.
    return !text.isEmpty() && text.front().isLetter()
        && std::all_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() || c.isMark(); });
}

bool isNumber(QChar c)
{
    // Wider than isDigit: superscripts, fractions and Roman numeral characters count too.
    return c.isNumber();
}

bool isLettersThenDigits(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isLetter())
        ++i;
    // Both parts are required: "Smith" stops at the end and "12" at 0, so both fail; "Smith12"
    // stops at 5 and passes.
    if (i == 0 || i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            return false;
    }
    return true;
}

} // namespace

void CharFeatureDetector::detect(const QVector<Token> &tokens, TokenFeatureMap *features) const
{
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens.at(i);
        const QString &text = token.text;
        if (!text.isEmpty() && isUpperLetter(text.front()))
            features->addFeature(i, FeatureEnum::Char_FirstUpper);
        const bool allUpper = allOf(text, isUpperLetter);
        if (allUpper)
            features->addFeature(i, FeatureEnum::Char_AllUpper);
        if (isLetterWord(text))
            features->addFeature(i, FeatureEnum::Char_AllLetters);
        if (allOf(text, isNumber)) {
            features->addFeature(i, FeatureEnum::Char_AllDigits);
            // Added on top of Char_AllDigits: "1998" gets both.
            if (text.size() == 4)
                features->addFeature(i, FeatureEnum::Char_4Digits);
            if (text.size() == 2)
                features->addFeature(i, FeatureEnum::Char_2Digits);
        }
        // Length 1 makes a lone "J" an initial; "J." as one token fails allUpper already.
        if (allUpper && text.size() == 1)
            features->addFeature(i, FeatureEnum::Char_SingleInitial);
        if (isLettersThenDigits(text))
            features->addFeature(i, FeatureEnum::Char_LettersThenDigits);
        if (text == "?"_L1)
            features->addFeature(i, FeatureEnum::Char_QuestionMark);
        if (text == ":"_L1)
            features->addFeature(i, FeatureEnum::Char_Colon);
        if (text == "."_L1)
            features->addFeature(i, FeatureEnum::Char_Period);
        if (text.size() > 6 && text.contains(u'@') && text.contains(u'.'))
            features->addFeature(i, FeatureEnum::Char_Email);
        // Case matters here; "http" also covers "https".
        if (text.startsWith("www."_L1) || text.startsWith("http"_L1))
            features->addFeature(i, FeatureEnum::Char_Url);
        if (token.format.testFlag(Token::Bold))
            features->addFeature(i, FeatureEnum::Word_Bold);
        if (token.format.testFlag(Token::Italic))
            features->addFeature(i, FeatureEnum::Word_Italic);
    }
}
