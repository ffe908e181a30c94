#pragma once

#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>

class PageSegmentNode;

// Text on PDF pages between two points, under a rectangle or a point, and search. Holds the
// two points and the mode of the selection being made; one thread at a time.
class PdfTextSelector
{
public:
    enum SelectionMode {
        RectangleSelection = 0, // the words a rectangle touches
        TextSelection = 1, // running text from one point to another, cut at glyphs
        WordSelection = 2, // the word under a point
    };

    struct Selection
    {
        QList<PdfRect> lineRects; // one per line with selected words, in reading order
        QString text; // the whole text of the pages the selection spans
        int selectionStart = -1;
        int selectionLength = 0;

        QString selectedText() const { return text.mid(selectionStart, selectionLength); }
    };

    struct LineBox
    {
        PdfRect rect;
        int line = -1; // on its page, in the engine's order
        int paragraph = -1;
    };

    PdfTextSelector() = default;
    virtual ~PdfTextSelector() = default;

    void start(const PdfPoint &point, SelectionMode mode);
    void extendTo(const PdfPoint &point);
    void clear();
    Selection selection() const;
    // The page's line boxes segmented into blocks; the caller owns the tree. Null without lines.
    PageSegmentNode *segmentPage(int pageNumber) const;

    // Each match is the rectangles of the words it spans, in document order.
    virtual QList<QList<PdfRect>> findText(const QString &text) const = 0;
    virtual Selection extractText(PdfPoint start, PdfPoint end, SelectionMode mode) const = 0;
    virtual QVector<LineBox> extractLineBoxes(int pageNumber) const;

private:
    PdfPoint m_startPoint;
    PdfPoint m_endPoint;
    SelectionMode m_mode = TextSelection;
};

Q_DECLARE_METATYPE(PdfTextSelector::Selection)
