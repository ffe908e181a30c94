/*
 * Cuts a reference from left to right, taking at each position the first rule that matches there.
 * A character that no rule matches joins the text of the token before it, so blanks stay with the
 * word they follow; ahead of the first token it is dropped. HmmReferenceRecognizer feeds the
 * tokens to its models, and the fields are later built from their texts.
 */
#include "HmmReferenceParser.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

namespace {

struct Rule
{
    Hmm::TokenCode code;
    QRegExp pattern;
};

QVector<Rule> rules()
{
    // Every pattern is anchored: a rule counts only when its match starts the remaining text.
    // The alternatives of the first and fourth rule are grouped under the caret for that reason.
    const auto rule = [](Hmm::TokenCode code, const QString &pattern,
                          Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) {
        return Rule { code, QRegExp(pattern, sensitivity, QRegExp::RegExp) };
    };
    // The order decides, since the first match wins: "2019" must meet the year rule before the
    // number rule, while "1850" falls through to the number. The general word rule comes after the
    // publication words, "and" and e-mail addresses, which it would otherwise swallow or split.
    return {
        rule(Hmm::TokenPublicationWord, u"^(?:proc\\w*|press\\w*|journal|in|conference)"_s,
            Qt::CaseInsensitive),
        rule(Hmm::TokenYear, u"^(19|20)\\d\\d"_s),
        rule(Hmm::TokenNumber, u"^\\d+"_s),
        rule(Hmm::TokenConjunction, u"^(?:and|&)"_s, Qt::CaseInsensitive),
        rule(Hmm::TokenEmail, u"^[\\w\\.]+@(\\w+\\.)*\\w+"_s),
        rule(Hmm::TokenWord, u"^\\w+(-\\w+)?"_s),
        rule(Hmm::TokenDoubleQuote, u"^\\\""_s),
        rule(Hmm::TokenApostropheBacktick, u"^'`"_s),
        rule(Hmm::TokenDash, u"^["_s + QChar(0x0096) + u"-]"_s),
        rule(Hmm::TokenDot, u"^\\."_s),
        rule(Hmm::TokenComma, u"^\\,"_s),
        rule(Hmm::TokenSemicolon, u"^\\;"_s),
        rule(Hmm::TokenColon, u"^\\:"_s),
        rule(Hmm::TokenOpeningBracket, u"^[\\{\\[\\(]"_s),
        rule(Hmm::TokenClosingBracket, u"^[\\}\\]\\)]"_s),
        rule(Hmm::TokenSlashes, u"^\\/\\\\"_s),
    };
}

Hmm::TokenCode wordCode(const QString &text)
{
    // Tested before the initial: "IEEE" is all capitals, "Smith" capitalised, and "J" or "Li"
    // short capitalised.
    if (text.size() > 2 && text == text.toUpper())
        return Hmm::TokenAllCapsWord;
    if (text.at(0).category() == QChar::Letter_Uppercase)
        return text.size() < 3 ? Hmm::TokenShortCapitalizedWord : Hmm::TokenCapitalizedWord;
    return Hmm::TokenWord;
}

} // namespace

QVector<Hmm::Token> HmmReferenceParser::GetTokens(const QString &reference)
{
    QVector<Rule> list = rules();
    QVector<Hmm::Token> tokens;
    qsizetype pos = 0;
    while (pos < reference.size()) {
        Hmm::TokenCode code = Hmm::TokenOther;
        qsizetype length = 1;
        for (Rule &rule : list) {
            // CaretAtOffset lets the caret match at pos instead of only at index 0. The length
            // test guarantees that pos moves on.
            if (rule.pattern.indexIn(reference, int(pos), QRegExp::CaretAtOffset) == pos
                && rule.pattern.matchedLength() > 0) {
                code = rule.code;
                length = rule.pattern.matchedLength();
                break;
            }
        }
        const QString text = reference.mid(pos, length);
        if (code == Hmm::TokenWord)
            code = wordCode(text);
        // "Smith, J." gives the texts "Smith", ", ", "J" and ".": the blank joins the comma's
        // token.
        if (code != Hmm::TokenOther)
            tokens.append({ code, text });
        else if (!tokens.isEmpty())
            tokens.last().text += text;
        pos += length;
    }
    return tokens;
}
