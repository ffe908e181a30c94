#include "FormattedText.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLine>

#include <algorithm>

using namespace Qt::StringLiterals;

std::unique_ptr<QTextDocument> FormattedText::m_htmlParserDocument;

namespace {

// "&name;", "&#233;" or "&#xE9;" at the start of the text.
bool isEntityReference(QStringView text)
{
    static const QRegularExpression reference(
        u"^&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"_s);
    return reference.match(text.left(40)).hasMatch();
}

constexpr char16_t Ellipsis = 0x2026;

QTextLayout::FormatRange makeRange(int start, int length, const QTextCharFormat &format)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format = format;
    return range;
}

} // namespace

FormattedText::FormattedText() = default;

void FormattedText::mergeFormat(int start, int length, const QTextCharFormat &format)
{
    m_formatRanges.append(makeRange(start, length, format));
}

void FormattedText::mergeFormat(const QTextCharFormat &format)
{
    mergeFormat(0, int(m_text.size()), format);
}

FormattedText &FormattedText::setIndentation(double firstLine, double otherLines)
{
    m_firstLineIndentation = firstLine;
    m_otherLinesIndentation = otherLines;
    return *this;
}

double FormattedText::indentationForLine(int line) const
{
    return line <= 0 ? m_firstLineIndentation : m_otherLinesIndentation;
}

FormattedText &FormattedText::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    return *this;
}

double FormattedText::maxFontHeight(const QFont &font) const
{
    double height = QFontMetricsF(font).height();
    for (const QTextLayout::FormatRange &range : m_formatRanges)
        height = std::max(height, QFontMetricsF(range.format.font().resolve(font)).height());
    return height;
}

void FormattedText::prepareLayout(QTextLayout *layout) const
{
    layout->setText(m_text);
    layout->setTextOption(m_textOption);
    layout->setFormats(m_formatRanges);
}

void FormattedText::doLayout(QTextLayout *layout, double width, double *height, bool noWrap) const
{
    if (noWrap) {
        QTextOption option = layout->textOption();
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
    }
    double y = 0;
    layout->beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width - indentationForLine(n));
        y += line.height();
    }
    layout->endLayout();
    if (height)
        *height = y;
}

double FormattedText::heightForWidth(double width, const QFont &font) const
{
    QTextLayout layout;
    prepareLayout(&layout);
    layout.setFont(font);
    double height = 0;
    doLayout(&layout, width, &height, false);
    return height;
}

double FormattedText::maximumWidth() const
{
    QTextLayout layout;
    prepareLayout(&layout);
    doLayout(&layout, 2147483647.0, nullptr, true);
    return layout.maximumWidth();
}

double FormattedText::widthToChar(const QTextLayout &layout, int position) const
{
    const QTextLine holder = layout.lineForTextPosition(position);
    double width = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (holder.isValid() && i == holder.lineNumber())
            return width + line.cursorToX(position, QTextLine::Leading);
        width += line.naturalTextWidth();
    }
    return width;
}

QRectF FormattedText::boundingRect(double width, int start, int length, const QFont &font) const
{
    const int size = int(m_text.size());
    const int from = std::clamp(start, 0, size);
    const int to = std::clamp(start + length, from, size);
    QTextLayout layout;
    prepareLayout(&layout);
    layout.setFont(font);
    doLayout(&layout, width, nullptr, false);
    const QTextLine first = layout.lineForTextPosition(from);
    const QTextLine last = layout.lineForTextPosition(to);
    const double top = first.isValid() ? first.y() : 0;
    const double bottom = top + (last.isValid() ? last.height() : 0);
    return QRectF(
        QPointF(widthToChar(layout, from), top), QPointF(widthToChar(layout, to), bottom));
}

void FormattedText::draw(QPainter *painter, const QRectF &rect, bool clip) const
{
    painter->save();
    if (clip)
        painter->setClipRect(rect);

    QTextLayout layout;
    prepareLayout(&layout);
    layout.setFont(painter->font());
    const double lineHeight = maxFontHeight(painter->font());
    double y = 0;
    layout.beginLayout();
    for (int n = 0; layout.lineCount() < m_maxLines; ++n) {
        if (lineHeight > rect.height() - (y + lineHeight) || n + 1 == m_maxLines) {
            // The last line that can be drawn takes the rest of its paragraph.
            QTextOption option = layout.textOption();
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
        }
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const double indentation = indentationForLine(n);
        line.setLineWidth(rect.width() - indentation);
        line.setPosition(QPointF(indentation, y));
        if (y + line.height() > rect.height())
            break;
        line.draw(painter, rect.topLeft());
        y += line.height();
    }
    layout.endLayout();
    painter->restore();
}

FormattedText FormattedText::elidedText(
    const QFont &font, const QSizeF &size, Qt::TextElideMode mode) const
{
    // A line that does not wrap would run out of the box at the right, however many lines fit.
    if (mode == Qt::ElideRight && m_textOption.wrapMode() == QTextOption::NoWrap)
        return unwrappedLinesCut(font, size.width()).elidedToHeight(font, size, mode);
    return elidedToHeight(font, size, mode);
}

FormattedText FormattedText::unwrappedLinesCut(const QFont &font, double width) const
{
    QTextLayout layout;
    prepareLayout(&layout);
    layout.setFont(font);
    const QFontMetrics metrics(font);
    const QChar ellipsis(Ellipsis);
    const double ellipsisWidth = metrics.horizontalAdvance(ellipsis) + metrics.leftBearing(ellipsis)
        + metrics.rightBearing(ellipsis);
    QList<std::pair<int, int>> cuts;
    layout.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const double room = width - indentationForLine(n);
        line.setLineWidth(room);
        if (line.naturalTextWidth() <= room)
            continue;
        const int start = line.textStart();
        int end = start + line.textLength();
        // The line's break stays.
        while (end > start
            && (m_text.at(end - 1) == QChar::LineSeparator
                || m_text.at(end - 1) == QChar::ParagraphSeparator || m_text.at(end - 1) == u'\n'))
            --end;
        const double budget = room - ellipsisWidth;
        const double left = line.cursorToX(start);
        // The last position whose text up to it fits beside the ellipsis.
        int low = start;
        int high = end;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (line.cursorToX(middle) - left <= budget)
                low = middle;
            else
                high = middle - 1;
        }
        int last = low;
        while (last > start && m_text.at(last - 1).isSpace())
            --last;
        cuts.append({ last, end });
    }
    layout.endLayout();

    FormattedText cut = *this;
    // From the last line up, so that the earlier positions still hold.
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it) {
        FormattedText next = cut;
        cut.replaceWithEllipsis(next, it->first, it->second, font);
        cut = next;
    }
    return cut;
}

FormattedText FormattedText::elidedToHeight(
    const QFont &font, const QSizeF &size, Qt::TextElideMode mode) const
{
    FormattedText elided = *this;
    QTextLayout layout;
    elided.prepareLayout(&layout);
    layout.setFont(font);

    double budget = 0;
    double totalWidth = 0;
    int fittingLines = 0;
    double y = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(size.width() - indentationForLine(layout.lineCount() - 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        totalWidth += line.naturalTextWidth();
        if (layout.lineCount() > m_maxLines)
            continue;
        // A line whose bottom lies on the size's edge still fits.
        const bool fits = size.height() >= y;
        if (fits || fittingLines == 0) {
            if (size.height() >= y + line.height() && layout.lineCount() < m_maxLines)
                budget += line.naturalTextWidth();
            else
                budget += line.width();
            ++fittingLines;
        }
    }
    layout.endLayout();

    if (fittingLines < layout.lineCount())
        computeElidedText(elided, mode, budget, totalWidth, layout, font);
    return elided;
}

void FormattedText::computeElidedText(FormattedText &elided, Qt::TextElideMode mode, double budget,
    double totalWidth, const QTextLayout &layout, const QFont &font) const
{
    const QFontMetrics metrics(font);
    const QChar ellipsis(Ellipsis);
    budget -= metrics.horizontalAdvance(ellipsis) + metrics.leftBearing(ellipsis)
        + metrics.rightBearing(ellipsis);
    if (budget <= 0) {
        elided.m_text.clear();
        elided.m_formatRanges.clear();
        return;
    }

    const int length = int(m_text.size());
    int removeFrom = 0;
    int removeTo = 0;
    switch (mode) {
    case Qt::ElideNone:
        return;
    case Qt::ElideRight: {
        int low = 0;
        int high = length;
        int last = 0;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (widthToChar(layout, middle) > budget) {
                high = middle;
            } else {
                last = middle;
                low = middle + 1;
            }
        }
        removeFrom = last;
        removeTo = length;
        break;
    }
    case Qt::ElideMiddle: {
        const int middle = length / 2;
        removeFrom = removeTo = middle;
        if (totalWidth <= budget || middle < 1)
            break;
        int k = 0;
        for (;; ++k) {
            const double span = widthToChar(layout, middle + k) - widthToChar(layout, middle - k);
            if (totalWidth - span <= budget || middle - k - 1 <= 0)
                break;
        }
        removeFrom = middle - k - 1;
        removeTo = middle + k + 1;
        break;
    }
    case Qt::ElideLeft: {
        // The shortest tail that fits the budget.
        int low = 0;
        int high = length;
        while (low < high) {
            const int position = (low + high) / 2;
            if (totalWidth - widthToChar(layout, position) <= budget)
                high = position;
            else
                low = position + 1;
        }
        removeTo = low;
        break;
    }
    }

    // White space at a wrap point is not part of any line's natural width; kept next to the
    // ellipsis it would push the ellipsis past the edge.
    if (removeTo > removeFrom) {
        while (removeFrom > 0 && m_text.at(removeFrom - 1).isSpace())
            --removeFrom;
        while (removeTo < length && m_text.at(removeTo).isSpace())
            ++removeTo;
    }

    replaceWithEllipsis(elided, removeFrom, removeTo, font);
}

void FormattedText::replaceWithEllipsis(
    FormattedText &elided, int removeFrom, int removeTo, const QFont &font) const
{
    const QChar ellipsis(Ellipsis);
    elided.m_text = m_text.left(removeFrom) + ellipsis + m_text.mid(removeTo);

    // Ranges follow their characters; what lay in the removed characters is gone.
    const int shift = 1 - (removeTo - removeFrom);
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(m_formatRanges.size() + 1);
    for (const QTextLayout::FormatRange &range : std::as_const(m_formatRanges)) {
        const int end = range.start + range.length;
        if (end <= removeFrom) {
            ranges.append(range);
        } else if (range.start >= removeTo) {
            ranges.append(makeRange(range.start + shift, range.length, range.format));
        } else {
            if (range.start < removeFrom)
                ranges.append(makeRange(range.start, removeFrom - range.start, range.format));
            if (end > removeTo)
                ranges.append(makeRange(removeTo + shift, end - removeTo, range.format));
        }
    }
    if (!ranges.isEmpty()) {
        QTextCharFormat ellipsisFormat;
        ellipsisFormat.setFont(font);
        auto after = std::find_if(
            ranges.begin(), ranges.end(), [removeFrom](const QTextLayout::FormatRange &range) {
                return range.start > removeFrom;
            });
        if (after == ranges.end())
            after = ranges.end() - 1;
        ranges.insert(after, makeRange(removeFrom, 1, ellipsisFormat));
    }
    elided.m_formatRanges = ranges;
}

FormattedText FormattedText::parsePlainText(const QString &text, bool &ok)
{
    FormattedText result;
    ok = !text.contains(u'<');
    if (!ok)
        return result;
    result.m_text = text;
    result.mergeFormat(QTextCharFormat());
    return result;
}

FormattedText FormattedText::parseSimpleHtml(const QString &html, bool &ok)
{
    FormattedText result;
    ok = false;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    QChar tagLetter;
    bool closing = false;
    bool insideTag = false;
    QTextCharFormat format;
    int rangeStart = 0;
    qsizetype tagStart = 0;
    QString &text = result.m_text;
    text.reserve(html.size());

    for (qsizetype i = 0; i < html.size(); ++i) {
        const QStringView rest = QStringView(html).sliced(i);
        const QChar c = html.at(i);
        if (rest.startsWith(u"&lt;")) {
            text += u'<';
            i += 3;
        } else if (rest.startsWith(u"&gt;")) {
            text += u'>';
            i += 3;
        } else if (rest.startsWith(u"&amp;")) {
            text += u'&';
            i += 4;
        } else if (rest.startsWith(u"&quot;")) {
            // QString::toHtmlEscaped() writes every quotation mark so.
            text += u'"';
            i += 5;
        } else if (c == u'&' && isEntityReference(rest)) {
            // Any other reference (&#233;, &nbsp;) is left to the document, which knows them all.
            return FormattedText();
        } else if (c == u'<' && !insideTag && i + 1 < html.size()
            && (html.at(i + 1).isLetter() || html.at(i + 1) == u'/')) {
            insideTag = true;
            closing = false;
            tagStart = i;
        } else if (c == u'<' && !insideTag) {
            // A "<" that opens no tag is text: "p<0.05", "2 < 3".
            text += c;
        } else if (c == u'>' && !insideTag) {
            text += c;
        } else if (c == u'>') {
            const int change = closing ? -1 : 1;
            if (tagLetter == u'b')
                bold += change;
            else if (tagLetter == u'i')
                italic += change;
            else if (tagLetter == u'u')
                underline += change;
            else if (tagLetter == u's')
                strikeOut += change;
            result.mergeFormat(rangeStart, int(text.size()) - rangeStart, format);
            rangeStart = int(text.size());
            format = QTextCharFormat();
            format.setFontWeight(bold > 0 ? QFont::Bold : QFont::Normal);
            if (italic > 0)
                format.setFontItalic(true);
            format.setUnderlineStyle(
                underline > 0 ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
            if (strikeOut > 0)
                format.setFontStrikeOut(true);
            tagLetter = QChar();
            insideTag = false;
        } else if (c == u'/' && insideTag) {
            closing = true;
        } else if (!insideTag) {
            text += c;
        } else if (c.isLetter()) {
            if (!tagLetter.isNull())
                return FormattedText();
            tagLetter = c;
        }
    }
    // A tag never closed is text too: the rest of the title must not vanish.
    if (insideTag)
        text += QStringView(html).sliced(tagStart);
    result.mergeFormat(rangeStart, int(text.size()) - rangeStart, format);
    ok = true;
    return result;
}

QString FormattedText::markupOf(const QString &plainText)
{
    // A text without "<" is read as it stands, "&" included. One with it is escaped, and the
    // empty pair of tags in front makes the reading resolve those escapes again.
    if (!plainText.contains(u'<'))
        return plainText;
    return QStringLiteral("<b></b>") + plainText.toHtmlEscaped();
}

QString FormattedText::markupKeepingEmphasis(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    static const QRegularExpression emphasis(u"</?(?:b|i|u|s|sub|sup)>"_s);
    QString markup = QStringLiteral("<b></b>");
    markup.reserve(text.size() + 16);
    qsizetype done = 0;
    for (auto it = emphasis.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        markup += text.sliced(done, match.capturedStart() - done).toHtmlEscaped();
        markup += match.captured();
        done = match.capturedEnd();
    }
    markup += text.sliced(done).toHtmlEscaped();
    return markup;
}

FormattedText FormattedText::fromHtml(const QString &html)
{
    bool ok = false;
    FormattedText result = parsePlainText(html, ok);
    if (ok)
        return result;
    result = parseSimpleHtml(html, ok);
    if (ok)
        return result;

    if (!m_htmlParserDocument)
        m_htmlParserDocument = std::make_unique<QTextDocument>();
    m_htmlParserDocument->setHtml(html);
    result = FormattedText();
    // Ranges count positions in our text, which has no character between two blocks.
    for (QTextBlock block = m_htmlParserDocument->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QString fragmentText = fragment.text();
            result.mergeFormat(
                int(result.m_text.size()), int(fragmentText.size()), fragment.charFormat());
            result.m_text += fragmentText;
        }
    }
    return result;
}
