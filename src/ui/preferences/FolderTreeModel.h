#pragma once

#include <QAbstractItemModel>
#include <QCollator>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QThread>

#include <memory>

struct FolderTreeNode;
struct FolderReadQueue;

// The local file system's folders as a tree that starts at "/": no files, no hidden folders, no
// symbolic links. A folder's subfolders are read when the view first asks for them (fetchMore),
// on a thread of the model's own, with one pass over the folder's entries and without a status
// call per entry where the file system gives the entry's type; each folder is sorted once on
// arrival, in natural order ignoring case; the subfolders of what was listed are read ahead
// while the thread is idle, and read again when asked for if they changed meanwhile. Folders
// asked for are watched, and their subfolders follow changes on disk. The interface follows the
// toolkit's file-system model where it overlaps (index by path, filePath, directoryLoaded), and has
// its four columns.
class FolderTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles { FilePathRole = Qt::UserRole + 1, FileNameRole };

    explicit FolderTreeModel(QObject *parent = nullptr);
    ~FolderTreeModel() override;

    // Starts reading the folder's subfolders. The empty path is the top of the file system.
    QModelIndex setRootPath(const QString &path);
    QString rootPath() const { return m_rootPath; }
    // The index of an existing folder, made on the way even where its parents were not read yet
    // and even when the folder is hidden; an invalid index for anything else.
    QModelIndex index(const QString &path, int column = 0) const;
    QString filePath(const QModelIndex &index) const;
    QString fileName(const QModelIndex &index) const;

    using QObject::parent;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Always by name; the order can be flipped.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void rootPathChanged(const QString &newPath);
    // After every reading of the folder's subfolders has reached the model, the first and each
    // one after a change on disk.
    void directoryLoaded(const QString &path);

private:
    FolderTreeNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const FolderTreeNode *node, int column = 0) const;
    QString pathOf(const FolderTreeNode *node) const;
    FolderTreeNode *childNamed(FolderTreeNode *node, const QString &name) const;
    FolderTreeNode *insertChild(FolderTreeNode *node, int row, const QString &name);
    void removeChild(FolderTreeNode *node, int row);
    void forget(FolderTreeNode *node);
    bool sortsBefore(const QString &left, const QString &right) const;
    void requestRead(FolderTreeNode *node);
    void deliverListings();
    void applyListing(FolderTreeNode *node, QStringList names, bool readable);

    std::unique_ptr<FolderTreeNode> m_root; // invisible; its one child is "/"
    QHash<quint64, FolderTreeNode *> m_nodes; // by id, as the reading thread names them
    quint64 m_nextId = 1;
    QString m_rootPath;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QCollator m_collator;
    QIcon m_folderIcon;
    QIcon m_driveIcon;
    std::shared_ptr<FolderReadQueue> m_queue;
    QThread m_thread;
    QObject *m_reader; // lives on m_thread, deleted there
};
