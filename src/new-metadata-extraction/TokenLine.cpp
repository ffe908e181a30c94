/*
 * Cuts and joins inclusive ranges over a shared token vector; tokenLineText stores its joined
 * string in the line, so later calls can skip the join.
 */
#include "TokenLine.h"

#include <QStringList>

#include <algorithm>

TokenLine::TokenLine(const QVector<Token> &tokens, int first, int last)
    : tokens(tokens)
    , first(first)
    , last(last)
{
}

TokenLine TokenLine::mid(int position, int n) const
{
    if (position < 0)
        return TokenLine();
    // In a line of 5 tokens, mid(3, 4) takes min(4, 1) and ends one token later, at index 4.
    return TokenLine(
        tokens, first + position, first + position + std::min(n, count() - 1 - position));
}

QString tokenLineToString(const TokenLine &line)
{
    QStringList texts;
    texts.reserve(std::max(0, line.count()));
    for (int i = 0; i < line.count(); ++i)
        texts.append(line.at(i).text);
    return texts.join(QLatin1Char(' '));
}

QString tokenLineText(const TokenLine &line)
{
    // The range members are public and may change after a join, so the stored text serves only
    // while data pointer and both ends match.
    if (line.m_textTokens != nullptr && line.m_textTokens == line.tokens.constData()
        && line.m_textFirst == line.first && line.m_textLast == line.last)
        return line.m_text;
    QString text;
    // One allocation for the line's words; a line of one word shares that word's text.
    if (line.count() > 1) {
        qsizetype size = 0;
        for (int i = 0; i < line.count(); ++i)
            size += line.at(i).text.size() + 1;
        text.reserve(size);
    }
    for (int i = 0; i < line.count(); ++i) {
        const Token &token = line.at(i);
        if (i > 0 && !(token.layout & Token::Attached))
            text += u' ';
        text += token.text;
    }
    line.m_text = text;
    line.m_textTokens = line.tokens.constData();
    line.m_textFirst = line.first;
    line.m_textLast = line.last;
    return text;
}

bool isYearToken(const QString &text)
{
    bool ok = false;
    // Other lengths skip the parse and leave ok false, as does a failed parse such as "19a5".
    const int number = text.size() == 4 ? text.toInt(&ok) : 0;
    return ok && number >= 1800 && number <= 2099;
}
