#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The words of one page in reading order, with their boxes in points (top-left origin, the
// page's own rotation applied).
struct PdfPageText
{
    struct Word
    {
        QString text;
        QRectF box;
        // The word ends its line: selected text breaks the line there.
        bool endsLine = false;
    };

    QList<Word> words;

    // Each match of text (case and runs of white space ignored), as the indexes of the words it
    // covers, in reading order; a match may span words and lines.
    QList<QList<int>> find(const QString &text) const;
    // The words whose boxes meet rect.
    QList<int> wordsIn(const QRectF &rect) const;
    // The word nearest to point, a word on the point's line before one above or below; -1 on a
    // page without words.
    int nearestWord(const QPointF &point) const;
    // The words joined with blanks, lines with line breaks.
    // wordIndexes are in reading order.
    QString textOf(const QList<int> &wordIndexes) const;
};
