/*
 * Bounds-checked look-up around a cursor that starts at -1, so before the first next() peek(1) is
 * token 0.
 */
#include "TokenWindow.h"

TokenWindow::TokenWindow(const QVector<Token> &tokens, int minimumOffset, int maximumOffset)
    : m_tokens(tokens)
    , m_minimumOffset(minimumOffset)
    , m_maximumOffset(maximumOffset)
{
}

Token TokenWindow::peek(int offset) const
{
    const int index = m_current + offset;
    if (index < 0 || index >= m_tokens.size())
        return Token();
    return m_tokens.at(index);
}
