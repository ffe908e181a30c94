/*
 * Splits each text block at the separator and sets what follows an entry's last comma in italics.
 */
#include "NameHighlighter.h"

#include <QTextCharFormat>

NameHighlighter::NameHighlighter(const QString &separator, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_separator(separator)
{
}

void NameHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat italic;
    italic.setFontItalic(true);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = m_separator.isEmpty() ? -1 : text.indexOf(m_separator, start);
        if (end < 0)
            end = text.size();
        // In "Doe, Jane; Roe" split at "; ", the second entry finds the comma at 3, before its
        // start at 11, and stays plain.
        const qsizetype comma = end > start ? text.lastIndexOf(u',', end - 1) : -1;
        if (comma >= start) {
            setFormat(int(start), int(comma - start), QTextCharFormat());
            setFormat(int(comma + 1), int(end - comma - 1), italic);
        }
        // At least 1, so that an empty separator also ends the loop.
        start = end + qMax<qsizetype>(m_separator.size(), 1);
    }
}
