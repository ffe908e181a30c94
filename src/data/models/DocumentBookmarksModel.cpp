/*
 * Presents an outline to Qt views through wrapper nodes that add what an outline entry lacks: its
 * row and its parent. index() stores a wrapper's address in the QModelIndex, and parent(),
 * rowCount() and data() get it back through internalNode(). setBookmarks() builds the top level,
 * Node::children() the deeper ones on demand, and the wrappers live until clearNodes().
 */
#include "DocumentBookmarksModel.h"

DocumentBookmarksModel::Node::Node(
    const QSharedPointer<DocumentBookmarkNode> &bookmark, int row, Node *parent)
    : m_bookmark(bookmark)
    , m_row(row)
    , m_parent(parent)
{
}

DocumentBookmarksModel::Node::~Node()
{
    qDeleteAll(m_children);
}

const QList<DocumentBookmarksModel::Node *> &DocumentBookmarksModel::Node::children()
{
    // Empty also means "not built yet", so a leaf asks its bookmark again on each call. Once
    // filled, the list stays as it is, which keeps the addresses held by indexes valid.
    if (m_children.isEmpty() && m_bookmark) {
        const QList<QSharedPointer<DocumentBookmarkNode>> bookmarks = m_bookmark->children();
        m_children.reserve(bookmarks.size());
        for (int row = 0; row < bookmarks.size(); ++row)
            m_children.append(new Node(bookmarks.at(row), row, this)); // owned by this node
    }
    return m_children;
}

DocumentBookmarksModel::DocumentBookmarksModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

DocumentBookmarksModel::~DocumentBookmarksModel()
{
    clearNodes();
}

void DocumentBookmarksModel::setBookmarks(const QSharedPointer<DocumentBookmarkNode> &root)
{
    // The old nodes are deleted inside the reset because existing indexes carry their addresses;
    // an index obtained before this call must not be used after it.
    beginResetModel();
    clearNodes();
    m_root = root;
    if (m_root) {
        const QList<QSharedPointer<DocumentBookmarkNode>> bookmarks = m_root->children();
        m_topLevelNodes.reserve(bookmarks.size());
        for (int row = 0; row < bookmarks.size(); ++row)
            m_topLevelNodes.append(new Node(bookmarks.at(row), row, nullptr)); // owned here
    }
    endResetModel();
}

QSharedPointer<DocumentBookmarkNode> DocumentBookmarksModel::node(const QModelIndex &index) const
{
    const Node *node = internalNode(index);
    return node ? node->bookmark() : QSharedPointer<DocumentBookmarkNode>();
}

DocumentBookmarksModel::Node *DocumentBookmarksModel::internalNode(const QModelIndex &index) const
{
    // Another model's internal pointer would be cast to a Node it does not point to.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex DocumentBookmarksModel::index(int row, int column, const QModelIndex &parent) const
{
    // One column; an index beyond it would break views that trust columnCount().
    if (column != 0)
        return {};
    const QList<Node *> *siblings = &m_topLevelNodes;
    if (parent.isValid()) {
        Node *parentNode = internalNode(parent);
        if (!parentNode)
            return {};
        siblings = &parentNode->children();
    }
    if (row < 0 || row >= siblings->size())
        return {};
    return createIndex(row, column, siblings->at(row));
}

QModelIndex DocumentBookmarksModel::parent(const QModelIndex &index) const
{
    const Node *node = internalNode(index);
    if (!node || !node->parent())
        return {};
    // The parent's stored row rebuilds its index: for a child of the second top-level entry this
    // gives row 1, column 0.
    return createIndex(node->parent()->row(), 0, node->parent());
}

int DocumentBookmarksModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_topLevelNodes.size());
    // Counting creates this row's child nodes, but not its grandchildren.
    Node *node = internalNode(parent);
    return node ? int(node->children().size()) : 0;
}

int DocumentBookmarksModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant DocumentBookmarksModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const QSharedPointer<DocumentBookmarkNode> bookmark = node(index);
    return bookmark ? QVariant(bookmark->title()) : QVariant();
}

void DocumentBookmarksModel::clearNodes()
{
    // Each node deletes its own children, so this frees the whole tree.
    qDeleteAll(m_topLevelNodes);
    m_topLevelNodes.clear();
}
