/*
 * Translates a shell wildcard once, at construction, into an anchored regular expression that each
 * match then runs: "*.bib" becomes ".*\.bib".
 */
#include "WildcardPattern.h"

WildcardPattern::WildcardPattern(const QString &pattern)
    : m_pattern(pattern)
{
    // '*' any text, '?' one character, [...] a set; the rest literally.
    QString expression;
    expression.reserve(pattern.size() * 2 + 2);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            expression += QLatin1String(".*");
        } else if (c == u'?') {
            expression += u'.';
        } else if (c == u'[') {
            const qsizetype end = pattern.indexOf(u']', i + 1);
            // A "[" that is never closed is an ordinary character.
            if (end < 0) {
                expression += QRegularExpression::escape(c);
                continue;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            if (set.startsWith(u'!'))
                set.replace(0, 1, u'^');
            // A backslash is literal in a set; undoubled, it would escape the closing bracket of
            // "[a\]".
            set.replace(u'\\', QLatin1String("\\\\"));
            expression += u'[' + set + u']';
            i = end;
        } else {
            expression += QRegularExpression::escape(c);
        }
    }
    // The dot option lets '*' and '?' match line breaks too.
    m_expression = QRegularExpression(QRegularExpression::anchoredPattern(expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool WildcardPattern::exactMatch(const QString &text) const
{
    // A default-constructed object holds an empty, unanchored expression, which would match every
    // text.
    if (m_pattern.isEmpty())
        return text.isEmpty();
    return m_expression.match(text).hasMatch();
}
