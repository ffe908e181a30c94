#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class QTreeView;

// Keeps one item of a tree in view while its model is still filling in (a file system model
// reads and sorts the folders on the way down later), until the user first clicks, scrolls or
// types in the tree.
class TreeItemKeeper : public QObject
{
    Q_OBJECT
public:
    // The item is asked for each time, since the model can only name it once read.
    TreeItemKeeper(QTreeView *view, std::function<QModelIndex()> item);

    // Follows the item again, as when the tree is filled anew.
    void follow();

public Q_SLOTS:
    // Brings the item into view, unless the user has taken the tree.
    void showItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeView *m_view;
    std::function<QModelIndex()> m_item;
    bool m_following = true;
};
