#pragma once

#include "Token.h"

#include <QString>
#include <QVector>

// A run of tokens of one text, shared with the text's other lines: [first, last], both inclusive.
class TokenLine
{
public:
    TokenLine() = default;
    TokenLine(const QVector<Token> &tokens, int first, int last);

    int count() const { return last - first + 1; }
    int firstToken() const { return first; }
    int lastToken() const { return last; }
    // The token at first + index.
    const Token &at(int index) const { return tokens.at(first + index); }
    // Tokens first + position to first + position + n, clipped to the line: n + 1 tokens unless
    // the line ends before. A negative position gives a default line.
    TokenLine mid(int position, int n) const;

    QVector<Token> tokens;
    int first = -1;
    int last = -1;

private:
    friend QString tokenLineText(const TokenLine &line);
    // The line's text once tokenLineText has joined it, for the range and tokens it was joined
    // from: the rules that read a line's text ask for it many times.
    mutable QString m_text;
    mutable const Token *m_textTokens = nullptr;
    mutable int m_textFirst = -1;
    mutable int m_textLast = -1;
};

// The texts of the line's tokens joined by single blanks.
QString tokenLineToString(const TokenLine &line);
// The line as the text gave it, its white space made single blanks: tokens attached to the one
// before stay attached ("\u201CEconomica\u201D", "Why?").
QString tokenLineText(const TokenLine &line);

// A token that reads as a publication year: four digits from 1800 to 2099.
bool isYearToken(const QString &text);
