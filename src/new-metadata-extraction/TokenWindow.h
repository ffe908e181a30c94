#pragma once

#include "Token.h"

#include <QVector>

// A cursor over a token sequence; call next() before current().
class TokenWindow
{
public:
    TokenWindow(const QVector<Token> &tokens, int minimumOffset, int maximumOffset);

    Token current() const { return peek(0); }
    // A default token outside the sequence.
    Token peek(int offset) const;
    void next() { ++m_current; }
    bool hasNext() const { return !m_tokens.isEmpty() && m_current < m_tokens.size(); }
    int minimumOffset() const { return m_minimumOffset; }
    int maximumOffset() const { return m_maximumOffset; }

private:
    QVector<Token> m_tokens;
    int m_current = -1;
    int m_minimumOffset = 0;
    int m_maximumOffset = 0;
};
