#pragma once

#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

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
    // findText() as a task for another thread, where it would hold the caller for long (the
    // first search of a file of thousands of pages reads the words of every page). The task
    // keeps what it reads alive, outlives this selector, and ends soon, with what it found so
    // far, once stop is set. Null: findText() is quick enough where it is.
    using FindTask
        = std::function<QList<QList<PdfRect>>(const QString &, const std::atomic<bool> &)>;
    virtual FindTask backgroundFind() const { return {}; }
    virtual Selection extractText(PdfPoint start, PdfPoint end, SelectionMode mode) const = 0;
    virtual QVector<LineBox> extractLineBoxes(int pageNumber) const;

private:
    PdfPoint m_startPoint;
    PdfPoint m_endPoint;
    SelectionMode m_mode = TextSelection;
};

Q_DECLARE_METATYPE(PdfTextSelector::Selection)
