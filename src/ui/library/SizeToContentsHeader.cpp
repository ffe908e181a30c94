/*
 * Sizes rows by asking the size-hint delegate about one column's cell at a set width. Both resize
 * methods get their heights from sectionSizeFromContents(). The setters only store values, so a
 * resize method has to be called after a change for the rows to follow.
 */
#include "SizeToContentsHeader.h"

#include <shared/DebugLog.h>
#include <shared/widgets/StyledItemDelegate.h>

SizeToContentsHeader::SizeToContentsHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

void SizeToContentsHeader::resizeRowsToContents()
{
    const QAbstractItemModel *itemModel = model();
    if (!itemModel)
        return;
    const int rows = itemModel->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row)
        resizeSection(row, sectionSizeFromContents(row).height());
}

// The row that crosses the limit is still measured: with rows of 30 pixels and a height of 100,
// four rows are sized (120 pixels), and later rows keep their old size.
void SizeToContentsHeader::resizeRowsToContents(int firstRow, int height)
{
    const QAbstractItemModel *itemModel = model();
    if (!itemModel || firstRow < 0)
        return;
    const int rows = itemModel->rowCount(rootIndex());
    int filled = 0;
    for (int row = firstRow; row < rows && filled < height; ++row) {
        const int size = sectionSizeFromContents(row).height();
        resizeSection(row, size);
        filled += size;
    }
}

QSize SizeToContentsHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Without a delegate the base header's own size is returned.
    LOG_ASSERT(m_sizeHintDelegate, return QHeaderView::sectionSizeFromContents(logicalIndex));
    const QModelIndex index = model()->index(logicalIndex, m_sizeHintColumn, rootIndex());
    QStyleOptionViewItem option = m_sizeHintOption;
    option.rect = QRect(0, 0, m_sizeHintWidth, 1);
    // The delegate completes the option for the index itself.
    QSize size = m_sizeHintDelegate->sizeHint(option, index);
    size.setHeight(size.height() + m_sizeHintMargin);
    return size;
}
