#pragma once

#include <ui/library/ItemActionDelegate.h>

#include <data/records/Document.h>

#include <QHash>

// The clickable areas of the duplicate review's rows: the arrow that expands a cluster and the
// icon that opens a document's file. It paints nothing; the render delegate draws both.
class DeduplicationItemActionDelegate final : public ItemActionDelegate
{
    Q_OBJECT
public:
    enum ActionType { ExpandAction = 1, OpenFileAction = 2 };

    explicit DeduplicationItemActionDelegate(QObject *parent = nullptr);

    void setActionColumn(ActionType type, int column) { m_actionColumns.insert(type, column); }
    // -1 when the action has no column.
    int actionColumn(ActionType type) const { return m_actionColumns.value(type, -1); }
    bool actionInColumn(ActionType type, int column) const { return actionColumn(type) == column; }
    static Document::Pointer documentForIndex(const QModelIndex &index);

    QList<ViewAction> layoutActions(
        const QModelIndex &index, const QSize &size, const QRect &rect) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const ViewAction &action) const override;
    void actionClicked(
        const QAbstractItemView *view, const ViewAction &action, const QPoint &pos) override;

Q_SIGNALS:
    void expand(const QModelIndex &index);
    void openFile(Document::Pointer document);

private:
    QHash<ActionType, int> m_actionColumns;
};
