#pragma once

#include <QRegularExpression>
#include <QString>

// A file-name pattern in the shell's wildcard syntax ("*.bib", "zotero.sqlite") matched against
// a whole text, case-insensitively. Unlike QRegularExpression::wildcardToRegularExpression, a
// '*' also matches '/', since URLs and paths are matched whole. The empty pattern matches only
// the empty text.
class WildcardPattern
{
public:
    WildcardPattern() = default;
    explicit WildcardPattern(const QString &pattern);

    QString pattern() const { return m_pattern; }
    bool isEmpty() const { return m_pattern.isEmpty(); }
    bool exactMatch(const QString &text) const;

private:
    QString m_pattern;
    QRegularExpression m_expression;
};
