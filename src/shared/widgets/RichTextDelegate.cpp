/*
 * Paints HTML item texts and measures their rows. paint() lets layoutItem() split the item into a
 * decoration and a text rectangle, then hands each to its drawing method; these steps are virtual,
 * so a subclass can replace one alone. Painting and wrapped measuring draw on the same cached
 * texts, while eliding, selection colour and highlighting are applied to a copy made for each
 * paint. sizeHint() tries the cheapest answer first: the model's explicit size, then a height
 * known for the line count, then a measurement.
 */
#include "RichTextDelegate.h"

#include "CocoaTextPainter.h"
#include "ItemViewEditState.h"
#include "MacStyle.h"

#include <shared/XmlUtils.h>

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// Entries are inserted at cost 1, so this is the number of entries each cache holds before it
// drops the least recently used.
constexpr int cacheCapacity = 100;

} // namespace

size_t qHash(const RichTextDelegate::LayoutCacheKey &key, size_t seed)
{
    // Mixing in the width keeps one text measured at several widths from landing on a single hash
    // value.
    return size_t(key.width) ^ qHash(key.text, seed);
}

RichTextDelegate::RichTextDelegate(QObject *parent)
    : StyledItemDelegate(parent)
    , m_layoutCache(cacheCapacity)
    , m_textCache(cacheCapacity)
{
}

RichTextDelegate *RichTextDelegate::setLinesPerItem(int lines)
{
    m_linesPerItem = lines;
    return this;
}

void RichTextDelegate::setHighlightedPhrases(const QStringList &phrases)
{
    // No cache needs clearing here: phrases are applied while painting, to the elided copy and not
    // to the cached text.
    m_highlighter.setHighlightedPhrases(phrases);
}

void RichTextDelegate::setHighlighter(const FormattedTextHighlighter &highlighter)
{
    m_highlighter = highlighter;
}

void RichTextDelegate::setIndentation(double firstLine, double otherLines)
{
    // The list sets it at every change of layout: the texts laid out stay good when it keeps.
    if (firstLine == m_firstLineIndentation && otherLines == m_otherLinesIndentation)
        return;
    m_firstLineIndentation = firstLine;
    m_otherLinesIndentation = otherLines;
    // The indentation is set on a text when it is built, so texts cached with the old values have
    // to go.
    m_textCache.clear();
}

int RichTextDelegate::itemDisplayHints(const QModelIndex &index)
{
    return index.data(DisplayHintsRole).toInt();
}

QString RichTextDelegate::richTextForIndex(const QModelIndex &index) const
{
    return index.data(Qt::DisplayRole).toString();
}

void RichTextDelegate::highlight(FormattedText *text) const
{
    if (text && !m_highlighter.highlightedPhrases().isEmpty())
        m_highlighter.highlight(*text);
}

FormattedText *RichTextDelegate::cachedText(const QString &html, DisplayHints hints) const
{
    FormattedText *text = m_textCache.object(html);
    if (!text) {
        auto built = std::make_unique<FormattedText>(FormattedText::fromHtml(html));
        built->setIndentation(m_firstLineIndentation, m_otherLinesIndentation);
        text = built.get();
        // The cache owns the text from here on. Cost 1 is below the capacity, so the insertion
        // cannot delete the new text at once and the raw pointer stays usable for the rest of the
        // method.
        m_textCache.insert(html, built.release(), 1);
    }
    const QTextOption::WrapMode wrap
        = hints.testFlag(NoWrap) ? QTextOption::NoWrap : QTextOption::WordWrap;
    // Items with equal HTML share one entry even when their hints differ, so the wrap mode is
    // checked on a cache hit as well.
    if (text->textOption().wrapMode() != wrap) {
        QTextOption option = text->textOption();
        option.setWrapMode(wrap);
        text->setTextOption(option);
    }
    if (hints.testFlag(SingleLine))
        text->setMaxLines(1);
    return text;
}

FormattedText *RichTextDelegate::getTextItem(const QStyleOptionViewItem &option,
    const QModelIndex &index, const QRect &textRect, QRect &box) const
{
    FormattedText *text
        = cachedText(richTextForIndex(index), DisplayHints::fromInt(itemDisplayHints(index)));
    box = QRect(0, 0, textRect.width(), textRect.height());
    // Capped at the box height, so a font taller than the item leaves no remainder and the text
    // starts at the top. For a box 40 high and lines of 16, the remainder is 8 and the box moves
    // down by 4.
    const int lineHeight = std::min(int(text->maxFontHeight(option.font)), box.height());
    box.adjust(2, 0, -2, 0);
    // Split the height that holds no whole line above and below the text.
    if (lineHeight > 0)
        box.translate(0, (box.height() % lineHeight) / 2);
    return text;
}

bool RichTextDelegate::isElided(
    const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &rect) const
{
    if (!rect.isValid())
        return false;
    QRect box;
    const FormattedText *text = getTextItem(option, index, rect, box);
    const FormattedText elided = text->elidedText(option.font, box.size(), option.textElideMode);
    // Eliding changes the text itself, so a difference from the full text means that something was
    // cut.
    return elided.text() != text->text();
}

void RichTextDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter)
        return;
    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    drawBackground(painter, itemOption, index);
    // drawRichText() moves the painter's origin and changes pen and brush; the matching restore()
    // keeps that from reaching the next item.
    painter->save();
    painter->setFont(itemOption.font);
    QRect decorationRect;
    QRect textRect;
    layoutItem(itemOption, index, decorationRect, textRect);
    drawDecoration(painter, itemOption, index, decorationRect);
    drawRichText(painter, itemOption, index, textRect);
    painter->restore();
}

void RichTextDelegate::layoutItem(const QStyleOptionViewItem &option, const QModelIndex &index,
    QRect &decorationRect, QRect &textRect) const
{
    const QStyle *style = styleForOption(option);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget);
    textRect = option.rect;
    if (index.data(Qt::DecorationRole).isNull()) {
        decorationRect = QRect();
        return;
    }
    const QSize decorationSize = option.decorationSize;
    // A decoration 16 wide with a margin of 2 takes a strip of 20, and the text rectangle gives up
    // the same 20 on that side.
    const int stripWidth = decorationSize.width() + 2 * margin;
    const int stripHeight = decorationSize.height() + 2 * margin;
    const QRect &item = option.rect;
    QRect area;
    switch (option.decorationPosition) {
    case QStyleOptionViewItem::Right:
        // QRect::right() is left + width - 1, hence the + 1. An item from 0 to 199 with a strip of
        // 20 gets its decoration area at 180 to 199, and its text ends at 179.
        area = QRect(item.right() - stripWidth + 1, item.top(), stripWidth, item.height());
        textRect.setRight(textRect.right() - stripWidth);
        break;
    case QStyleOptionViewItem::Top:
        area = QRect(item.left(), item.top(), item.width(), stripHeight);
        textRect.setTop(textRect.top() + stripHeight);
        break;
    case QStyleOptionViewItem::Bottom:
        area = QRect(item.left(), item.bottom() - stripHeight + 1, item.width(), stripHeight);
        textRect.setBottom(textRect.bottom() - stripHeight);
        break;
    case QStyleOptionViewItem::Left:
    default:
        area = QRect(item.left(), item.top(), stripWidth, item.height());
        textRect.setLeft(textRect.left() + stripWidth);
        break;
    }
    // The option's direction mirrors only the alignment inside the strip; the side the strip lies
    // on comes from decorationPosition alone.
    decorationRect
        = QStyle::alignedRect(option.direction, option.decorationAlignment, decorationSize, area);
    if (index.data(SmallItemRole).toBool()) {
        // Moves the decoration flush with the item's left edge and the text along with it, keeping
        // their distance. A decoration 2 pixels in gives a shift of -2.
        const int shift = item.left() - decorationRect.left();
        decorationRect.translate(shift, 0);
        textRect.translate(shift, 0);
    }
}

void RichTextDelegate::drawDecoration(QPainter *painter, const QStyleOptionViewItem &,
    const QModelIndex &index, const QRect &rect) const
{
    if (!painter || rect.isNull())
        return;
    const QVariant decoration = index.data(Qt::DecorationRole);
    // Decorations of other types, a plain colour for instance, keep their strip from layoutItem()
    // but draw nothing.
    if (decoration.userType() == QMetaType::QPixmap) {
        painter->drawPixmap(rect, decoration.value<QPixmap>());
    } else if (decoration.userType() == QMetaType::QIcon) {
        decoration.value<QIcon>().paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
}

void RichTextDelegate::drawRichText(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index, const QRect &rect) const
{
    if (!painter || !rect.isValid())
        return;
    // The cast gives null for a missing widget or one without edit state, and the text is then
    // painted as usual.
    const auto *editState = dynamic_cast<const ItemViewEditState *>(option.widget);
    if (editState && editState->isEditingItem(index))
        return;

    const QVariant foreground = index.data(Qt::ForegroundRole);
    // Section headers take the display data as plain text and return early, so hints, eliding and
    // highlighting do not apply to them. The painter is not yet translated, so rect is used as it
    // is.
    if (index.data(SectionHeaderRole).toBool()) {
        painter->setPen(QPen(foreground.value<QBrush>(), 1));
        painter->setBrush(Quillery::MacStyle::standardBrush(
            Quillery::MacStyle::SidebarBackgroundBrush, option.state));
        CocoaTextPainter textPainter;
        QFont font(QStringLiteral("Lucida Grande"), 11, QFont::Bold);
        textPainter.setFont(font);
        textPainter.setEmbossShadow(true);
        textPainter.drawText(
            painter, rect, Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        return;
    }

    QRect box;
    const FormattedText *text = getTextItem(option, index, rect, box);
    // A separate object: the selection colour and highlighting added below must not stay in the
    // cached text, which other paints and measurements reuse.
    FormattedText elided = text->elidedText(option.font, box.size(), option.textElideMode);
    if (option.state.testFlag(QStyle::State_Selected)) {
        QTextCharFormat selected;
        selected.setForeground(highlightedText(option));
        elided.mergeFormat(selected);
    } else {
        painter->setBrush(QBrush());
        painter->setPen(QPen(option.palette.brush(QPalette::Current, QPalette::Text), 0));
    }
    if (!foreground.isNull())
        painter->setPen(QPen(foreground.value<QBrush>(), 1));

    // For a rect 200 wide the box runs from 2 to 197. A text 100 wide then starts at 2 + 96 / 2 =
    // 50 when centred and at 197 - 100 + 1 = 98 when aligned right. Wider texts keep the whole
    // box.
    const int width = int(elided.maximumWidth());
    if (option.displayAlignment.testFlag(Qt::AlignHCenter) && width < box.width())
        box.setLeft(box.left() + (box.width() - width) / 2);
    if (option.displayAlignment.testFlag(Qt::AlignRight) && width < box.width())
        box.setLeft(box.right() - width + 1);

    // box is relative to the corner of rect, so the origin moves there. It is not moved back here;
    // paint() restores it.
    painter->translate(rect.topLeft());
    highlight(&elided);
    elided.draw(painter, box, true);
}

QSize RichTextDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant explicitSize = index.data(Qt::SizeHintRole);
    if (explicitSize.isValid() && explicitSize.toSize().isValid())
        return explicitSize.toSize();

    // An item without this role reads as 0, which means no known line count: its height is neither
    // looked up nor remembered.
    const int lines = index.data(LineCountRole).toInt();
    if (lines != 0) {
        const auto known = m_lineCountHeights.constFind(lines);
        if (known != m_lineCountHeights.cend())
            return QSize(100, *known);
    }

    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    // Measured on the raw display text: the row number of a citation does not change its size.
    const QString text = index.data(Qt::DisplayRole).toString();
    int width = 0;
    int height = 0;
    if (itemOption.features.testFlag(QStyleOptionViewItem::WrapText) && option.rect.isValid()) {
        width = option.rect.width();
        // The width belongs to the key because a wrapped text changes height with it. A hit spares
        // the layout, not just the text's construction.
        const LayoutCacheKey key { text, width };
        if (const QSize *cached = m_layoutCache.object(key)) {
            height = cached->height();
        } else {
            const FormattedText *laidOut
                = cachedText(text, DisplayHints::fromInt(itemDisplayHints(index)));
            height = int(laidOut->heightForWidth(width, itemOption.font));
            m_layoutCache.insert(key, new QSize(width, height), 1);
        }
    } else {
        const QFontMetrics metrics(itemOption.font);
        height = metrics.height() * m_linesPerItem + metrics.lineSpacing() * (m_linesPerItem - 1);
        width = index.data(FixedWidthRole).toInt();
        // No usable fixed width from the model: measure the text without its tags, since markup
        // takes no room on the line.
        if (width < 1)
            width = metrics.horizontalAdvance(XmlUtils::stripXmlTags(text)) + 10;
        const QVariant extra = index.data(ExtraSizeRole);
        // An item without this role gives an invalid variant, which does not convert, so nothing
        // is added.
        if (extra.canConvert<QSize>()) {
            width += extra.toSize().width();
            height += extra.toSize().height();
        }
    }
    if (lines != 0)
        m_lineCountHeights.insert(lines, height);
    return QSize(width, height);
}
