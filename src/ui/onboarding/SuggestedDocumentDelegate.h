#pragma once

#include <QStyledItemDelegate>

// Paints a row of the wizard's document list: a check box, the title, and a line with the
// authors, the publication and the year. Chosen and imported rows get the highlight colours;
// imported ones a read-only check box. The row height is the view's.
class SuggestedDocumentDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SuggestedDocumentDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};
