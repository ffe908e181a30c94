#pragma once

#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace Quillery {

// A table view that remembers the item under the mouse, so that delegates can mark the whole
// hovered row.
class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);

    // The options the view paints its items with, for delegates that measure outside paint().
    QStyleOptionViewItem viewOptionsV4() const;

    // Invalid while the mouse is outside every item.
    QModelIndex hoveredIndex() const { return m_hoveredIndex; }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void updateRow(const QModelIndex &index);

    QPersistentModelIndex m_hoveredIndex;
};

} // namespace Quillery
