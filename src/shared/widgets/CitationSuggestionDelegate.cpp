/*
 * Adjusts a copy of the view's style options and passes it to the base delegate for both painting
 * and measuring, so that the two work from the same state and elide mode.
 */
#include "CitationSuggestionDelegate.h"

static QStyleOptionViewItem suggestionOption(const QStyleOptionViewItem &option)
{
    QStyleOptionViewItem copy(option);
    copy.state |= QStyle::State_Active;
    copy.textElideMode = Qt::ElideRight;
    return copy;
}

void CitationSuggestionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    RichTextDelegate::paint(painter, suggestionOption(option), index);
}

QSize CitationSuggestionDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height grows: a hint of 200 × 20 becomes 200 × 26.
    return RichTextDelegate::sizeHint(suggestionOption(option), index) + QSize(0, 6);
}
