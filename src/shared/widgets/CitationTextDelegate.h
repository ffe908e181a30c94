#pragma once

#include "RichTextDelegate.h"

// Paints formatted citations; the number placeholder in an item's HTML (CitationNumbers) becomes
// its row number, counted from 1.
class CitationTextDelegate : public RichTextDelegate
{
    Q_OBJECT
public:
    using RichTextDelegate::RichTextDelegate;

    QString richTextForIndex(const QModelIndex &index) const override;
};
