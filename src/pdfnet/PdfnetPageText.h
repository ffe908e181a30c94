#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

// The laid-out text of one page in the page's user space (y grows upwards). Rectangles have a
// positive size with y at their lower edge. Made once per page and kept by PdfnetDocument.
struct PdfnetPageText
{
    struct Word
    {
        QRectF rect;
        QString text; // unprintable characters replaced by "?"
        QVector<QRectF> glyphs; // one per character of the engine's word
    };
    struct Line
    {
        QRectF rect;
        int paragraph = -1; // the engine's block index on the page
        QVector<Word> words;
        // Quarter turns counter-clockwise from the page's x axis to the direction the line
        // reads in: 1 for text running up the page, 3 for text running down.
        int turns = 0;

        // Turns page points so that the line reads along x with its glyphs upright; the
        // identity for a line that reads across the page.
        QTransform toReadingFrame() const;
    };

    QVector<Line> lines; // in the engine's order
    QVector<int> readingOrder; // indexes of lines, as linesInReadingOrder gives them without points
    double cropWidth = 0;

    // Indexes of the lines in reading order by XY-cut. With a point that is not (0, 0), the
    // positions in the result of the lines at or after start and end go to *startLine and
    // *endLine (-1 when there is none, a point below all text); a point outside the text is
    // taken at its edge. Both are left alone when there are no lines.
    QVector<int> linesInReadingOrder(
        const QPointF &start, const QPointF &end, int *startLine, int *endLine) const;
};
