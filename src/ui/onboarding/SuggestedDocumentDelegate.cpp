/*
 * Paints a suggested document as a check box beside two lines: the title, then authors,
 * publication and year. paint() gets the shortened texts and their widths from fittedTexts(),
 * which keeps them per document so that a repaint with unchanged input need not measure again.
 */
#include "SuggestedDocumentDelegate.h"

#include <data/records/Document.h>
#include <shared/NameParser.h>

#include <QApplication>
#include <QFontInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

SuggestedDocumentDelegate::SuggestedDocumentDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void SuggestedDocumentDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The display role carries the document itself rather than a text; a row without one is left
    // unpainted.
    const auto document = index.data(Qt::DisplayRole).value<Document::Pointer>();
    if (!document)
        return;

    QStyle *style = QApplication::style();
    const QRect cell = option.rect;

    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    // The style draws just the row's background here; the check box and the texts are painted
    // separately below.
    itemOption.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    itemOption.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &itemOption, painter, option.widget);

    const auto checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    // A partially checked row is an imported one: it is painted like a chosen row, but its box is
    // disabled further down.
    const bool marked = checkState == Qt::Checked || checkState == Qt::PartiallyChecked;
    if (marked) {
        // The highlight leaves a one-pixel line of the base colour between chosen rows.
        QStyleOptionViewItem panel(itemOption);
        // For a cell with top 0 and height 40, the highlight covers pixel rows 0 to 38 and the
        // line lies on row 39, which is bottom().
        panel.rect = cell.adjusted(0, 0, 0, -1);
        panel.backgroundBrush = option.palette.brush(QPalette::Highlight);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
        panel.rect = QRect(cell.left(), cell.bottom(), cell.width(), 1);
        panel.backgroundBrush = option.palette.brush(QPalette::Base);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
    }

    QStyleOptionButton box;
    box.palette = option.palette;
    box.direction = option.direction;
    box.fontMetrics = option.fontMetrics;
    box.rect = cell;
    const int boxWidth
        = style->subElementRect(QStyle::SE_CheckBoxClickRect, &box, option.widget).width();
    box.rect = QRect(cell.left() + 10, cell.top(), boxWidth + 10, cell.height());
    box.state = marked ? QStyle::State_On : QStyle::State_Off;
    if (checkState != Qt::PartiallyChecked)
        box.state |= QStyle::State_Enabled;
    else
        box.palette.setCurrentColorGroup(QPalette::Disabled);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);

    // A 400 by 40 cell at the origin with a boxWidth of 20 has a box rectangle 30 wide, so the
    // text runs from x 40 to 389 and is 350 wide.
    QRect text(QPoint(cell.left() + 10 + qMin(box.rect.width(), box.rect.height()), cell.top() + 5),
        QPoint(cell.right() - 10, cell.bottom() - 5));

    QFont lineFont = painter->font();
    lineFont.setWeight(QFont::Normal);
    // A font set in points reports a pixel size of -1, so the size really used is asked for. The
    // second line is one pixel smaller, and never below 1, as Qt requires a positive size.
    const int pixelSize
        = lineFont.pixelSize() > 0 ? lineFont.pixelSize() : QFontInfo(lineFont).pixelSize();
    lineFont.setPixelSize(qMax(1, pixelSize - 1));

    QString yearText;
    // A year of 0 counts as no year and leaves the text empty.
    if (document->fieldValue<QVariant>(Document::YearField).toInt() != 0)
        yearText = u" (%1)"_s.arg(document->yearAsYYYYString());
    QString line;
    NameParser::formatNameList(&line, document->authors(), NameParser::InitialsOutput, u"; "_s, 2);
    const QString publication = document->fieldValue<QString>(Document::PublicationField);
    if (!publication.isEmpty())
        line += u" - "_s + publication;
    // The reference points into the cache, so it must not be used after another fittedTexts()
    // call, which may replace or clear entries.
    const FittedTexts &fitted
        = fittedTexts(document.data(), painter->device(), painter->font(), lineFont, text.width(),
            document->fieldValue<QString>(Document::TitleField), line, yearText);

    style->drawItemText(painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true,
        fitted.shownTitle, QPalette::Text);
    // The painter still has the title font here, so this moves down by exactly one title line.
    text.setTop(text.top() + painter->fontMetrics().height());

    // The next row takes its title font from the painter; without the restore it would inherit the
    // smaller font.
    painter->save();
    painter->setFont(lineFont);
    text.setRight(text.right() - fitted.yearWidth);
    text.setWidth(fitted.lineWidth);
    const QPalette::ColorRole lineRole = marked ? QPalette::HighlightedText : QPalette::BrightText;
    style->drawItemText(painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true,
        fitted.shownLine, lineRole);

    if (!yearText.isEmpty()) {
        // The year follows the shown line directly: a line from x 40 that is 200 wide ends at 239,
        // and the year starts at 240.
        text = QRect(text.right() + 1, text.top(), fitted.yearWidth, text.height());
        style->drawItemText(
            painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true, yearText, lineRole);
    }
    painter->restore();
}

const SuggestedDocumentDelegate::FittedTexts &SuggestedDocumentDelegate::fittedTexts(
    const Document *document, const QPaintDevice *device, const QFont &titleFont,
    const QFont &lineFont, int width, const QString &title, const QString &line,
    const QString &year) const
{
    // Documents the list no longer holds leave their entries behind; a list of thousands is
    // fitted anew after a while rather than kept for ever.
    constexpr qsizetype maximumEntries = 4096;
    const int dpi = device ? device->logicalDpiY() : 0;
    // The key is the document's address, which says nothing about changed fields or a new document
    // at the same place, so the texts are compared too. The line font needs no comparison, as
    // paint() derives it from the title font.
    const auto known = m_fitted.constFind(document);
    if (known != m_fitted.cend() && known->width == width && known->title == title
        && known->line == line && known->year == year && known->titleFont == titleFont
        && known->dpi == dpi)
        return *known;
    // Replacing a known document's entry does not make the cache grow, so only a new one can
    // trigger the clearing: at 4096 entries the next new document empties it and is then its
    // single entry.
    if (known == m_fitted.cend() && m_fitted.size() >= maximumEntries)
        m_fitted.clear();

    FittedTexts fitted { title, line, year, width, titleFont, dpi, {}, {}, 0, 0 };
    // Measured as the painter measures, for the device painted on.
    const QFontMetrics titleMetrics
        = device ? QFontMetrics(titleFont, device) : QFontMetrics(titleFont);
    fitted.shownTitle = titleMetrics.elidedText(title, Qt::ElideRight, width);
    const QFontMetrics lineMetrics
        = device ? QFontMetrics(lineFont, device) : QFontMetrics(lineFont);
    fitted.yearWidth = year.isEmpty() ? 0 : lineMetrics.horizontalAdvance(year);
    // The year's width is set aside first: of 350 pixels with a year of 40, the line gets 310, so
    // a long author list is shortened before the year is.
    fitted.shownLine = lineMetrics.elidedText(line, Qt::ElideRight, width - fitted.yearWidth);
    fitted.lineWidth = lineMetrics.horizontalAdvance(fitted.shownLine);
    return *m_fitted.insert(document, fitted);
}
