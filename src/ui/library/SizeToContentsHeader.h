#pragma once

#include <QHeaderView>
#include <QStyleOptionViewItem>

class StyledItemDelegate;

// The document table's vertical header: sizes a row to what the size-hint delegate needs for
// one cell of it at a given width. Always vertical; a delegate must be set before measuring.
class SizeToContentsHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit SizeToContentsHeader(QWidget *parent = nullptr);

    void setSizeHintDelegate(StyledItemDelegate *delegate) { m_sizeHintDelegate = delegate; }
    void setSizeHintWidth(int width) { m_sizeHintWidth = width; }
    void setSizeHintColumn(int column) { m_sizeHintColumn = column; }
    // Pixels added to each measured height.
    void setSizeHintMargin(int margin) { m_sizeHintMargin = margin; }
    void setSizeHintOption(const QStyleOptionViewItem &option) { m_sizeHintOption = option; }

    void resizeRowsToContents();
    // Measures rows from firstRow on until they fill height pixels or the rows end: a view
    // over a very large list measures only what it shows.
    void resizeRowsToContents(int firstRow, int height);

protected:
    // The section is a row.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    StyledItemDelegate *m_sizeHintDelegate = nullptr;
    int m_sizeHintWidth = 0;
    int m_sizeHintColumn = 0;
    int m_sizeHintMargin = 0;
    QStyleOptionViewItem m_sizeHintOption;
};
