#include "SuggestedDocumentDelegate.h"

#include <data/records/Document.h>
#include <shared/NameParser.h>

#include <QApplication>
#include <QFontInfo>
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
    const auto document = index.data(Qt::DisplayRole).value<Document::Pointer>();
    if (!document)
        return;

    QStyle *style = QApplication::style();
    const QRect cell = option.rect;

    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    itemOption.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    itemOption.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &itemOption, painter, option.widget);

    const auto checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    const bool marked = checkState == Qt::Checked || checkState == Qt::PartiallyChecked;
    if (marked) {
        // The highlight leaves a one-pixel line of the base colour between chosen rows.
        QStyleOptionViewItem panel(itemOption);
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

    QRect text(QPoint(cell.left() + 10 + qMin(box.rect.width(), box.rect.height()), cell.top() + 5),
        QPoint(cell.right() - 10, cell.bottom() - 5));

    const QFontMetrics titleMetrics = painter->fontMetrics();
    const QString title = titleMetrics.elidedText(
        document->fieldValue<QString>(Document::TitleField), Qt::ElideRight, text.width());
    style->drawItemText(
        painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true, title, QPalette::Text);
    text.setTop(text.top() + titleMetrics.height());

    painter->save();
    QFont font = painter->font();
    font.setWeight(QFont::Normal);
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font.setPixelSize(qMax(1, pixelSize - 1));
    painter->setFont(font);
    const QFontMetrics lineMetrics = painter->fontMetrics();

    QString yearText;
    if (document->fieldValue<QVariant>(Document::YearField).toInt() != 0) {
        yearText = u" (%1)"_s.arg(document->yearAsYYYYString());
        text.setRight(text.right() - lineMetrics.horizontalAdvance(yearText));
    }

    QString line;
    NameParser::formatNameList(&line, document->authors(), NameParser::InitialsOutput, u"; "_s, 2);
    const QString publication = document->fieldValue<QString>(Document::PublicationField);
    if (!publication.isEmpty())
        line += u" - "_s + publication;
    line = lineMetrics.elidedText(line, Qt::ElideRight, text.width());
    text.setWidth(lineMetrics.horizontalAdvance(line));
    const QPalette::ColorRole lineRole = marked ? QPalette::HighlightedText : QPalette::BrightText;
    style->drawItemText(
        painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true, line, lineRole);

    if (!yearText.isEmpty()) {
        text = QRect(
            text.right() + 1, text.top(), lineMetrics.horizontalAdvance(yearText), text.height());
        style->drawItemText(
            painter, text, Qt::AlignLeft | Qt::AlignTop, option.palette, true, yearText, lineRole);
    }
    painter->restore();
}
