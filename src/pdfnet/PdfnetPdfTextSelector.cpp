#include "PdfnetPdfTextSelector.h"

#include "PdfnetDocument.h"

#include <algorithm>
#include <utility>

namespace {

// A text that ends with a hyphen after something else, as a word broken at the end of its line
// does; a dash standing alone is no part of a word.
bool isHyphenated(const QString &text)
{
    return text.size() > 1 && !text.at(text.size() - 2).isSpace()
        && (text.endsWith(u'-') || text.endsWith(QChar(0x00AD)) || text.endsWith(QChar(0x2010)));
}

} // namespace

PdfnetPdfTextSelector::PdfnetPdfTextSelector(std::shared_ptr<PdfnetDocument> document)
    : m_document(std::move(document))
{
}

bool PdfnetPdfTextSelector::findCharacterAt(
    const PdfnetPageText::Word &word, const QPointF &point, int *index, QRectF *glyphRect)
{
    for (int i = 0; i < word.glyphs.size(); ++i) {
        const QRectF &glyph = word.glyphs.at(i);
        if (glyph.left() <= point.x() && point.x() <= glyph.right()) {
            *index = i;
            *glyphRect = glyph;
            return true;
        }
    }
    return false;
}

QVector<PdfTextSelector::LineBox> PdfnetPdfTextSelector::extractLineBoxes(int pageNumber) const
{
    QVector<LineBox> boxes;
    if (!m_document)
        return boxes;
    const std::shared_ptr<const PdfnetPageText> text = m_document->pageText(pageNumber);
    if (!text)
        return boxes;
    boxes.reserve(text->lines.size());
    for (int i = 0; i < text->lines.size(); ++i) {
        const PdfnetPageText::Line &line = text->lines.at(i);
        boxes.append(LineBox {
            PdfRect(pageNumber, line.rect.topLeft(), line.rect.bottomRight()), i, line.paragraph });
    }
    return boxes;
}

PdfTextSelector::Selection PdfnetPdfTextSelector::extractText(
    PdfPoint start, PdfPoint end, SelectionMode mode) const
{
    Selection result;
    if (!m_document || !start.isValid() || !end.isValid())
        return result;
    if (end.pageNumber() < start.pageNumber())
        std::swap(start, end);
    const int firstPage = start.pageNumber();
    const int lastPage = end.pageNumber();
    QString running;
    int selectionStart = -1;
    int selectionEnd = -1;
    bool started = false;
    bool ended = false;
    bool startAtNextLine = false; // the start point lies after its line
    for (int page = firstPage; page <= lastPage; ++page) {
        const std::shared_ptr<const PdfnetPageText> text = m_document->pageText(page);
        if (!text)
            continue;
        QPointF pageStart = page == firstPage ? start.point() : QPointF(0, 0);
        QPointF pageEnd = page == lastPage ? end.point() : QPointF(text->cropWidth, 0);
        // A point above all the page's text lies before its first line.
        QRectF textBounds;
        for (const PdfnetPageText::Line &line : text->lines)
            textBounds = textBounds.isNull() ? line.rect : textBounds.united(line.rect);
        for (QPointF *point : { &pageStart, &pageEnd }) {
            if (!textBounds.isNull() && point->y() > textBounds.bottom())
                *point = QPointF(textBounds.left() - 1, textBounds.bottom());
        }
        // A rectangle drawn over a page break takes the next page from its top, down to the
        // end point: from the page's foot it took the text below the end point instead.
        if (mode == RectangleSelection && page != firstPage && !textBounds.isNull())
            pageStart = QPointF(textBounds.left() - 1, textBounds.bottom() + 1);
        int startLine = -1;
        int endLine = -1;
        const QVector<int> order
            = text->linesInReadingOrder(pageStart, pageEnd, &startLine, &endLine);
        // A point below all the page's text lies after its last line.
        if (startLine == -1)
            startLine = int(order.size());
        if (endLine == -1)
            endLine = int(order.size());
        // Both points on one line: the one further along the line ends the selection.
        const auto fartherAlong = [&](const QPointF &a, const QPointF &b) {
            const QTransform frame = startLine < order.size()
                ? text->lines.at(order.at(startLine)).toReadingFrame()
                : QTransform();
            return frame.map(a).x() > frame.map(b).x();
        };
        if (firstPage == lastPage
            && (endLine < startLine
                || (endLine == startLine && fartherAlong(pageStart, pageEnd)))) {
            std::swap(pageStart, pageEnd);
            std::swap(startLine, endLine);
        }
        const QRectF rectangle(
            pageStart, QSizeF(pageEnd.x() - pageStart.x(), pageEnd.y() - pageStart.y()));
        int previousParagraph = -1;
        for (int i = 0; i < order.size(); ++i) {
            const PdfnetPageText::Line &line = text->lines.at(order.at(i));
            const bool isStartLine = page == firstPage && i == startLine;
            const bool isEndLine = page == lastPage && i == endLine;
            // Running text is followed along its line: a line that runs up or down the page is
            // read in a frame turned so that it runs along x.
            const QTransform frame = line.toReadingFrame();
            const QRectF lineRect = frame.mapRect(line.rect);
            const QPointF lineStart = frame.map(pageStart);
            const QPointF lineEnd = frame.map(pageEnd);
            QRectF lineSelection;
            double previousLeft = 0;
            // A point beside a line, right of its last word, lies after the line; one left of
            // its first word or in the space above it, before the line.
            const auto besideRight = [&lineRect](const QPointF &point) {
                return !lineRect.contains(point) && point.x() > lineRect.right()
                    && point.y() >= lineRect.top() && point.y() <= lineRect.bottom();
            };
            if (mode == TextSelection) {
                if (isStartLine && !started && besideRight(lineStart))
                    startAtNextLine = true;
                else if (startAtNextLine && !started && !line.words.isEmpty())
                    started = true;
                if (isEndLine && !ended && started && !lineRect.contains(lineEnd)
                    && !besideRight(lineEnd))
                    ended = true;
            }
            const bool endsAfterLine = isEndLine && mode == TextSelection && besideRight(lineEnd);
            for (int w = 0; w < line.words.size(); ++w) {
                const PdfnetPageText::Word &word = line.words.at(w);
                const QRectF wordRect = frame.mapRect(word.rect);
                QRectF rect = wordRect;
                bool selected = false;
                int startGlyph = -1;
                int endGlyph = -1;
                if (mode == RectangleSelection) {
                    selected = word.rect.intersects(rectangle);
                } else if (mode == WordSelection) {
                    selected = word.rect.contains(pageStart);
                } else if (mode == TextSelection) {
                    const auto isBoundaryWord = [&](const QPointF &point) {
                        return !lineRect.contains(point)
                            || (point.y() > rect.y() && point.x() > previousLeft
                                && point.x() < rect.right());
                    };
                    bool isStartWord = false;
                    bool isEndWord = false;
                    if (!started && isStartLine && !startAtNextLine && isBoundaryWord(lineStart)) {
                        isStartWord = true;
                        started = true;
                    }
                    if (!ended && isEndLine
                        && (endsAfterLine ? w == line.words.size() - 1 : isBoundaryWord(lineEnd))) {
                        isEndWord = true;
                        ended = true;
                    }
                    selected = started && (isEndWord || !ended);
                    const auto glyphAt = [&](const QPointF &point, int *index, QRectF *glyph) {
                        if (frame.isIdentity())
                            return findCharacterAt(word, point, index, glyph);
                        PdfnetPageText::Word turned;
                        turned.glyphs.reserve(word.glyphs.size());
                        for (const QRectF &g : word.glyphs)
                            turned.glyphs.append(frame.mapRect(g));
                        return findCharacterAt(turned, point, index, glyph);
                    };
                    QRectF glyph;
                    if (isStartWord && glyphAt(lineStart, &startGlyph, &glyph))
                        rect.setLeft(glyph.left());
                    if (isEndWord && !endsAfterLine) {
                        if (glyphAt(lineEnd, &endGlyph, &glyph))
                            rect.setRight(glyph.right());
                        else
                            rect.setWidth(0);
                    }
                }
                // A word hyphenated at the end of a line goes on after its hyphen, as a copied
                // highlight's lines join: "infor-" and "mation" are copied as "infor-mation".
                if (!running.isEmpty()) {
                    if (w == 0 && line.paragraph != previousParagraph)
                        running += u'\n';
                    else if (w != 0 || !isHyphenated(running))
                        running += u' ';
                }
                if (selected && selectionStart == -1)
                    selectionStart = int(running.size()) + std::max(startGlyph, 0);
                running += word.text;
                if (selected) {
                    selectionEnd = int(running.size());
                    if (endGlyph >= 0)
                        selectionEnd = selectionEnd - int(word.text.size()) + endGlyph + 1;
                    lineSelection = lineSelection.isNull() ? rect : lineSelection.united(rect);
                }
                previousLeft = wordRect.left();
            }
            if (lineSelection.width() > 0 && lineSelection.height() > 0) {
                lineSelection = frame.inverted().mapRect(lineSelection);
                result.lineRects.append(
                    PdfRect(page, lineSelection.topLeft(), lineSelection.size()));
            }
            previousParagraph = line.paragraph;
        }
        // A start after the first page's text starts the selection on the next page.
        if (page == firstPage && !started)
            startAtNextLine = true;
    }
    if (selectionStart != -1 && selectionEnd != -1) {
        result.text = running;
        result.selectionStart = selectionStart;
        result.selectionLength = selectionEnd - selectionStart;
    }
    return result;
}

QList<QList<PdfRect>> PdfnetPdfTextSelector::findText(const QString &text) const
{
    const std::atomic<bool> never = false;
    return m_document ? findTextIn(*m_document, text, never) : QList<QList<PdfRect>>();
}

PdfTextSelector::FindTask PdfnetPdfTextSelector::backgroundFind() const
{
    if (!m_document || m_document->pagesWithoutText() <= PagesSearchedInPlace)
        return {};
    return [document = m_document](const QString &text, const std::atomic<bool> &stop) {
        return findTextIn(*document, text, stop);
    };
}

QList<QList<PdfRect>> PdfnetPdfTextSelector::findTextIn(
    const PdfnetDocument &document, const QString &text, const std::atomic<bool> &stop)
{
    QList<QList<PdfRect>> matches;
    if (text.isEmpty())
        return matches;
    document.readPageTexts(&stop);
    const int pages = document.pageCount();
    // The words of the document in reading order, one run across the pages, in the form in which
    // they are compared: ligatures, Arabic letter forms and full-width letters as the letters
    // typed.
    const auto comparable = [](const QString &t) {
        const bool plain
            = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; });
        return plain ? t : t.normalized(QString::NormalizationForm_KC);
    };
    const QString sought = comparable(text);
    QList<PdfRect> rects;
    QStringList words;
    QList<bool> brokenAfter; // the word ends its line with a hyphen
    for (int page = 1; page <= pages && !stop; ++page) {
        const std::shared_ptr<const PdfnetPageText> pageText = document.pageText(page);
        if (!pageText)
            continue;
        for (const int lineIndex : pageText->readingOrder) {
            const QVector<PdfnetPageText::Word> &lineWords = pageText->lines.at(lineIndex).words;
            for (const PdfnetPageText::Word &word : lineWords) {
                rects.append(PdfRect(page, word.rect.topLeft(), word.rect.bottomRight()));
                words.append(comparable(word.text));
                brokenAfter.append(false);
            }
            if (!lineWords.isEmpty() && isHyphenated(words.last()))
                brokenAfter.last() = true;
        }
    }
    // A match is one word holding the text, or words from one that begins it, each joined to the
    // next by a blank, up to the one that completes it; a word hyphenated at a line's end is
    // joined to its rest, with its hyphen or without ("infor-" and "mation" is "information", and
    // "well-" and "known" "well-known"). A word that cannot begin it is no part of it, and a
    // failed start leaves the next word to begin one.
    const auto beginsText
        = [&sought](const QString &part) { return sought.startsWith(part, Qt::CaseInsensitive); };
    qsizetype first = 0;
    while (first < words.size()) {
        const QString &word = words.at(first);
        qsizetype last = first;
        bool found = word.contains(sought, Qt::CaseInsensitive);
        // Most words neither hold the text nor begin it.
        if (!found && !beginsText(word)
            && !(brokenAfter.at(first) && beginsText(word.chopped(1)))) {
            ++first;
            continue;
        }
        QStringList heads { word };
        while (!found && ++last < words.size()) {
            QStringList joined;
            for (const QString &head : std::as_const(heads)) {
                if (brokenAfter.at(last - 1)) {
                    joined.append(head.chopped(1) + words.at(last));
                    joined.append(head + words.at(last));
                } else {
                    joined.append(head + u' ' + words.at(last));
                }
            }
            heads.clear();
            for (const QString &candidate : std::as_const(joined)) {
                if (candidate.startsWith(sought, Qt::CaseInsensitive))
                    found = true;
                else if (beginsText(candidate))
                    heads.append(candidate);
            }
            if (heads.isEmpty())
                break;
        }
        if (!found) {
            ++first;
            continue;
        }
        matches.append(rects.mid(first, last - first + 1));
        first = last + 1;
    }
    return matches;
}
