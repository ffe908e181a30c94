#pragma once

#include "CitationTextDelegate.h"

// The citation editor's suggestion list: items always look active, a line too wide for the list
// ends in an ellipsis (the lines do not wrap) and items get 6 pixels more height.
class CitationSuggestionDelegate : public CitationTextDelegate
{
public:
    using CitationTextDelegate::CitationTextDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
