#pragma once

#include <QByteArray>
#include <QString>

class StringUtils
{
public:
    // Appends c to text, with a backslash before a double quote or a backslash, so that the
    // text can stand inside a double-quoted script string.
    static void escapeQuotes(QChar c, QString *text);
    // Levenshtein distance: insertions, deletions and substitutions each cost 1.
    static int editDistance(const QString &a, const QString &b,
                            Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    static QString fromUtf8(const QByteArray &bytes);
    // The first length UTF-16 units, one fewer where the cut would split a surrogate pair.
    static QString truncated(const QString &text, qsizetype length);
};
