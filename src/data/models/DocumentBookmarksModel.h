#pragma once

#include "DocumentBookmarkNode.h"

#include <QAbstractItemModel>
#include <QList>
#include <QSharedPointer>

// A one-column tree of the titles of an outline. Levels are built as they are first expanded;
// setting another tree resets the model.
class DocumentBookmarksModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The model's node behind one row, carried as the index's internal pointer.
    class Node
    {
    public:
        Node(const QSharedPointer<DocumentBookmarkNode> &bookmark, int row, Node *parent);
        ~Node();
        Node(const Node &) = delete;
        Node &operator=(const Node &) = delete;

        QSharedPointer<DocumentBookmarkNode> bookmark() const { return m_bookmark; }
        int row() const { return m_row; }
        Node *parent() const { return m_parent; }
        // Made on first access; owned by this node.
        const QList<Node *> &children();

    private:
        QSharedPointer<DocumentBookmarkNode> m_bookmark;
        int m_row = 0;
        Node *m_parent = nullptr;
        QList<Node *> m_children;
    };

    explicit DocumentBookmarksModel(QObject *parent = nullptr);
    ~DocumentBookmarksModel() override;

    // A null root, or one without children, gives no rows.
    void setBookmarks(const QSharedPointer<DocumentBookmarkNode> &root);
    QSharedPointer<DocumentBookmarkNode> bookmarks() const { return m_root; }
    // Null for an invalid index.
    QSharedPointer<DocumentBookmarkNode> node(const QModelIndex &index) const;
    Node *internalNode(const QModelIndex &index) const;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void clearNodes();

    QList<Node *> m_topLevelNodes;
    QSharedPointer<DocumentBookmarkNode> m_root;
};
