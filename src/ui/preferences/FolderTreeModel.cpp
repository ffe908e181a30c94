#include "FolderTreeModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QSocketNotifier>
#include <QVarLengthArray>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

struct FolderTreeNode
{
    enum class State : quint8 { Unread, Reading, Read };

    QString name;
    FolderTreeNode *parent = nullptr;
    std::vector<std::unique_ptr<FolderTreeNode>> children; // in the model's order
    QHash<QString, FolderTreeNode *> byName; // for large folders, made when first needed
    quint64 id = 0;
    int row = 0;
    State state = State::Unread;
    // Made for a path asked for by name rather than by reading its parent (a hidden folder, or
    // a parent not read yet): kept while it exists even where a listing leaves it out.
    bool pinned = false;
    bool byNameValid = false;
};

// Requests from the model to the reading thread and the listings back, each side waking the
// other with one queued call per burst.
struct FolderReadQueue
{
    struct Request
    {
        quint64 id;
        QString path;
    };
    struct Listing
    {
        quint64 id;
        QStringList names; // sorted ascending
        bool readable;
    };

    QMutex mutex;
    std::deque<Request> requests;
    std::deque<Listing> listings;
    bool readerWoken = false;
    bool deliveryPosted = false;
    bool stopping = false;
};

namespace {

// Folders taken from the queue at a time, each batch watched, then read.
constexpr size_t BatchSize = 256;
// Folders read ahead between two looks at the queue.
constexpr size_t ReadAheadBatchSize = 16;
// A folder changed this recently may change again within the same tick of its clock, which
// leaves its time as it was: a listing read then is not kept.
constexpr time_t SettledSeconds = 2;
// Listings are put into the model for at most this long before the event loop gets its turn.
constexpr qint64 DeliveryBudgetMs = 12;
constexpr int ColumnCount = 4;

// Folders sorted by name as people read them: "Chapter 2" before "Chapter 10", case ignored,
// and names equal but for case in a fixed order.
QCollator naturalCollator()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool naturallyBefore(const QCollator &collator, const QString &left, const QString &right)
{
    const int order = collator.compare(left, right);
    return order != 0 ? order < 0 : left < right;
}

// What tells that a folder's entries changed since it was read: a folder made in its place
// has another inode, and a change of its entries moves both of its times on.
struct FolderStamp
{
    dev_t device;
    ino_t inode;
    timespec modified;
    timespec changed;

    bool operator==(const FolderStamp &other) const
    {
        return device == other.device && inode == other.inode
            && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool settled() const
    {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return modified.tv_sec < now.tv_sec - SettledSeconds;
    }
};

// The stamp of a folder itself, not of a link to one, and without mounting what waits to be
// mounted there; nothing for anything else.
std::optional<FolderStamp> stampOf(const QString &path)
{
    struct stat info;
    if (::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &info,
            AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT)
            != 0
        || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderStamp { info.st_dev, info.st_ino, info.st_mtim, info.st_ctim };
}

// The names of the folder's subfolders, hidden ones and symbolic links left out; nothing when
// the folder cannot be read. The entry's type comes from the listing itself where the file
// system gives it, so that a folder of thousands of files costs no status call per file.
// `device` gets the file system the folder is on. The entries are read straight into a buffer
// of our own: opening a directory stream costs a status call and an allocation more per folder.
std::optional<QStringList> readSubfolders(const QString &path, dev_t *device = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (device) {
        struct stat info;
        *device = ::fstat(fd, &info) == 0 ? info.st_dev : dev_t(-1);
    }
    QStringList names;
    alignas(dirent64) char buffer[32768];
    // A read that fails part of the way keeps the names read before it.
    for (;;) {
        const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.')
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR)
                names.append(QFile::decodeName(entry->d_name));
        }
    }
    ::close(fd);
    return names;
}

// The folders the reading thread follows, through the kernel's inotify with one call per folder:
// the toolkit's watcher also asks each path's status and looks for it in a list of all it watches,
// which over the folders of a large home costs more than reading them. Where inotify cannot be had
// (the user's instances used up) the toolkit's watcher stands in, and polls. Lives on the reading
// thread; `changed` is called there, once the watch on a folder removed or unmounted is let go.
class FolderWatcher final : public QObject
{
public:
    FolderWatcher(std::function<void(const QString &path)> changed, QObject *parent)
        : QObject(parent)
        , m_changed(std::move(changed))
        , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0) {
            m_fallback = new QFileSystemWatcher(this);
            connect(m_fallback, &QFileSystemWatcher::directoryChanged, this,
                [this](const QString &path) { m_changed(path); });
            return;
        }
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
    }
    ~FolderWatcher() override
    {
        if (m_fd < 0)
            return;
        // Closing lets go of every watch at once; the notifier, a child deleted after this,
        // must not look at the closed descriptor any more.
        m_notifier->setEnabled(false);
        ::close(m_fd);
    }

    // The paths that could not be watched: gone, no folder, or no watches left.
    QStringList add(const QStringList &paths)
    {
        if (m_fallback)
            return m_fallback->addPaths(paths);
        QStringList failed;
        for (const QString &path : paths) {
            if (m_byPath.contains(path))
                continue;
            // Changes of the folder's entries and its removal. A folder moved away tells nothing
            // of its own: its parent's change lets it go.
            const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR);
            if (watch < 0) {
                failed.append(path);
                continue;
            }
            m_byPath.insert(path, watch);
            m_byWatch.insert(watch, path);
        }
        return failed;
    }
    bool add(const QString &path) { return add(QStringList { path }).isEmpty(); }

    void remove(const QStringList &paths)
    {
        if (m_fallback) {
            m_fallback->removePaths(paths);
            return;
        }
        for (const QString &path : paths) {
            const auto found = m_byPath.constFind(path);
            if (found == m_byPath.constEnd())
                continue;
            const int watch = *found;
            m_byPath.erase(found);
            m_byWatch.remove(watch, path);
            // Another path to the same folder keeps the watch.
            if (!m_byWatch.contains(watch))
                ::inotify_rm_watch(m_fd, watch);
        }
    }

    bool contains(const QString &path) const
    {
        return m_fallback ? m_fallback->directories().contains(path) : m_byPath.contains(path);
    }

private:
    void readEvents()
    {
        // The events of one read count once per folder.
        QList<int> watches;
        QHash<int, quint32> masks;
        alignas(inotify_event) char buffer[16384];
        // A folder changing without end leaves the rest for the notifier's next turn.
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                auto mask = masks.find(event->wd);
                if (mask == masks.end()) {
                    watches.append(event->wd);
                    masks.insert(event->wd, event->mask);
                } else {
                    *mask |= event->mask;
                }
            }
        }
        QStringList changed;
        for (const int watch : std::as_const(watches)) {
            const QStringList paths = m_byWatch.values(watch);
            changed += paths;
            // The kernel has let go of the watch, or is about to.
            if (masks.value(watch) & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                for (const QString &path : paths)
                    m_byPath.remove(path);
                m_byWatch.remove(watch);
            }
        }
        for (const QString &path : std::as_const(changed))
            m_changed(path);
    }

    std::function<void(const QString &path)> m_changed;
    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_fallback = nullptr;
    QHash<QString, int> m_byPath;
    QMultiHash<int, QString> m_byWatch;
};

// Lives on the model's reading thread: reads the folders asked for, one after the other, and
// watches the folders it read, reading one again when it changes. While nothing is asked for it
// reads the subfolders of the folders it handed over, the ones a user opens next, and keeps
// their listings until they are asked for. Those are not watched: watches come from a small
// allowance per user, shared with the program's own folder monitoring. A kept listing is handed
// over only while its folder's stamp is the one it had when it was read.
class FolderReader final : public QObject
{
public:
    FolderReader(std::shared_ptr<FolderReadQueue> queue, FolderTreeModel *model,
        std::function<void()> deliver)
        : m_queue(std::move(queue))
        , m_model(model)
        , m_deliver(std::move(deliver))
    {
    }

    void drain()
    {
        if (!m_collator)
            m_collator.emplace(naturalCollator());
        for (;;) {
            std::vector<FolderReadQueue::Request> batch;
            {
                QMutexLocker lock(&m_queue->mutex);
                if (m_queue->stopping) {
                    m_queue->readerWoken = false;
                    return;
                }
                while (!m_queue->requests.empty() && batch.size() < BatchSize) {
                    batch.push_back(std::move(m_queue->requests.front()));
                    m_queue->requests.pop_front();
                }
                if (batch.empty() && m_readAhead.empty()) {
                    m_queue->readerWoken = false;
                    return;
                }
            }
            if (batch.empty()) {
                readAhead();
                continue;
            }
            QStringList toWatch;
            for (const FolderReadQueue::Request &request : batch) {
                if (!m_watched.contains(request.path))
                    toWatch.append(request.path);
                m_watched.insert(request.path, request.id);
            }
            // Watched before a kept listing is checked or a folder read, so that no change
            // falls between the two.
            watch(toWatch);
            for (const FolderReadQueue::Request &request : batch) {
                std::optional<QStringList> names;
                dev_t device = dev_t(-1);
                const auto readBefore = m_readAheadListings.find(request.path);
                if (readBefore != m_readAheadListings.end()) {
                    if (stampOf(request.path) == readBefore->stamp) {
                        names = std::move(readBefore->names);
                        device = readBefore->stamp.device;
                    }
                    m_readAheadListings.erase(readBefore);
                }
                if (!names)
                    names = readSorted(request.path, &device);
                if (names) {
                    const QString prefix
                        = request.path.endsWith(u'/') ? request.path : request.path + u'/';
                    for (const QString &name : std::as_const(*names))
                        m_readAhead.push_back({ prefix + name, device });
                }
                QMutexLocker lock(&m_queue->mutex);
                if (m_queue->stopping)
                    return;
                m_queue->listings.push_back(
                    { request.id, names.value_or(QStringList()), names.has_value() });
                if (!m_queue->deliveryPosted) {
                    m_queue->deliveryPosted = true;
                    QMetaObject::invokeMethod(m_model, m_deliver, Qt::QueuedConnection);
                }
            }
        }
    }

private:
    struct ReadAhead
    {
        QString path;
        dev_t parentDevice;
    };
    struct KeptListing
    {
        QStringList names;
        FolderStamp stamp; // as it was before the folder was read
    };

    std::optional<QStringList> readSorted(const QString &path, dev_t *device = nullptr)
    {
        std::optional<QStringList> names = readSubfolders(path, device);
        if (names) {
            std::sort(
                names->begin(), names->end(), [this](const QString &left, const QString &right) {
                    return naturallyBefore(*m_collator, left, right);
                });
        }
        return names;
    }

    // A few folders read ahead. Another file system mounted on a folder may be slow to answer
    // or far away: it is read only when asked for.
    void readAhead()
    {
        size_t read = 0;
        while (read < ReadAheadBatchSize && !m_readAhead.empty()) {
            {
                QMutexLocker lock(&m_queue->mutex);
                if (m_queue->stopping)
                    return;
            }
            const ReadAhead next = std::move(m_readAhead.front());
            m_readAhead.pop_front();
            if (m_watched.contains(next.path) || m_readAheadListings.contains(next.path))
                continue;
            ++read;
            const std::optional<FolderStamp> stamp = stampOf(next.path);
            if (!stamp || stamp->device != next.parentDevice)
                continue;
            std::optional<QStringList> names = readSorted(next.path);
            if (names && stamp->settled())
                m_readAheadListings.insert(next.path, { std::move(*names), *stamp });
        }
    }

    void watch(const QStringList &paths)
    {
        if (paths.isEmpty())
            return;
        if (!m_watcher)
            m_watcher = new FolderWatcher([this](const QString &path) { readAgain(path); }, this);
        // A folder gone before it was watched is tried again when it is asked for next.
        const QStringList failed = m_watcher->add(paths);
        for (const QString &path : failed)
            m_watched.remove(path);
    }

    void readAgain(const QString &path)
    {
        const auto watched = m_watched.constFind(path);
        if (watched == m_watched.constEnd())
            return;
        const quint64 id = *watched;
        // The watcher lets a folder go that was removed or unmounted; a folder made under its
        // name meanwhile is watched anew, and its parent's listing drops it from the tree
        // otherwise. A folder moved away sends no word of its own: its parent's change lets it
        // go.
        if (!m_watcher->contains(path)) {
            release(path, false);
            if (!QFileInfo(path).isDir() || !m_watcher->add(path))
                m_watched.remove(path);
        }
        releaseGoneSubfolders(path);
        {
            QMutexLocker lock(&m_queue->mutex);
            m_queue->requests.push_back({ id, path });
            m_queue->readerWoken = true;
        }
        drain();
    }

    void releaseGoneSubfolders(const QString &path)
    {
        const QString prefix = path.endsWith(u'/') ? path : path + u'/';
        QStringList gone;
        for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it) {
            const QString &folder = it.key();
            if (folder.size() > prefix.size() && folder.startsWith(prefix)
                && folder.indexOf(u'/', prefix.size()) < 0 && !QFileInfo(folder).isDir())
                gone.append(folder);
        }
        for (const QString &folder : std::as_const(gone))
            release(folder, true);
    }

    // Lets go of the watches under the folder, and of its own with `itself`: the folders there
    // are gone or elsewhere now, and folders made under those paths later are watched anew
    // when asked for.
    void release(const QString &path, bool itself)
    {
        const QString prefix = path.endsWith(u'/') ? path : path + u'/';
        QStringList released;
        for (auto it = m_watched.begin(); it != m_watched.end();) {
            if ((itself && it.key() == path) || it.key().startsWith(prefix)) {
                released.append(it.key());
                it = m_watched.erase(it);
            } else {
                ++it;
            }
        }
        if (!released.isEmpty())
            m_watcher->remove(released);
    }

    std::shared_ptr<FolderReadQueue> m_queue;
    FolderTreeModel *m_model; // only as the receiver of queued calls
    std::function<void()> m_deliver;
    std::optional<QCollator> m_collator; // made on this thread
    FolderWatcher *m_watcher = nullptr;
    // Watched folders by path, with the id of their folder in the model.
    QHash<QString, quint64> m_watched;
    std::deque<ReadAhead> m_readAhead;
    QHash<QString, KeptListing> m_readAheadListings;
};

} // namespace

FolderTreeModel::FolderTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<FolderTreeNode>())
    , m_collator(naturalCollator())
    , m_queue(std::make_shared<FolderReadQueue>())
    , m_reader(new FolderReader(m_queue, this, [this] { deliverListings(); })) // owned by m_thread
{
    m_root->state = FolderTreeNode::State::Read;
    auto top = std::make_unique<FolderTreeNode>();
    top->name = u"/"_s;
    top->parent = m_root.get();
    top->id = m_nextId++;
    m_nodes.insert(top->id, top.get());
    m_root->children.push_back(std::move(top));

    const QFileIconProvider icons;
    m_folderIcon = icons.icon(QFileIconProvider::Folder);
    m_driveIcon = icons.icon(QFileIconProvider::Drive);

    m_thread.setObjectName(u"FolderTreeModel"_s);
    m_reader->moveToThread(&m_thread);
    m_thread.start();
}

FolderTreeModel::~FolderTreeModel()
{
    {
        QMutexLocker lock(&m_queue->mutex);
        m_queue->stopping = true;
        m_queue->requests.clear();
    }
    // Deleted on its thread as the thread ends, with its file-system watcher.
    m_reader->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

QModelIndex FolderTreeModel::setRootPath(const QString &path)
{
    m_rootPath = path;
    const QModelIndex root = index(path);
    if (canFetchMore(root))
        fetchMore(root);
    Q_EMIT rootPathChanged(path);
    return root;
}

QModelIndex FolderTreeModel::index(const QString &path, int column) const
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir(QDir::fromNativeSeparators(path)).absolutePath();
    if (!absolute.startsWith(u'/'))
        return {};
    auto *self = const_cast<FolderTreeModel *>(this);
    FolderTreeNode *node = m_root->children.front().get();
    for (qsizetype start = 1; start < absolute.size();) {
        qsizetype end = absolute.indexOf(u'/', start);
        if (end < 0)
            end = absolute.size();
        const QString name = absolute.mid(start, end - start);
        start = end + 1;
        if (name.isEmpty())
            continue;
        FolderTreeNode *child = childNamed(node, name);
        if (!child) {
            if (!QFileInfo(absolute.left(end)).isDir())
                return {};
            int row = 0;
            while (row < int(node->children.size())
                && sortsBefore(node->children[size_t(row)]->name, name))
                ++row;
            child = self->insertChild(node, row, name);
            child->pinned = true;
        }
        node = child;
    }
    return indexOf(node, column);
}

QString FolderTreeModel::filePath(const QModelIndex &index) const
{
    return index.isValid() ? pathOf(nodeOf(index)) : QString();
}

QString FolderTreeModel::fileName(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->name : QString();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || parent.column() > 0)
        return {};
    const FolderTreeNode *node = nodeOf(parent);
    if (row >= int(node->children.size()))
        return {};
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : ColumnCount;
}

bool FolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    const FolderTreeNode *node = nodeOf(parent);
    // A folder not read yet may have subfolders.
    return node->state != FolderTreeNode::State::Read || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    return parent.isValid() && nodeOf(parent)->state == FolderTreeNode::State::Unread;
}

void FolderTreeModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        requestRead(nodeOf(parent));
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FolderTreeNode *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case 0:
            return node->name;
        case 1:
            return QString(); // folders have no size of their own
        case 2:
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
        case 3:
            return QLocale::system().toString(
                QFileInfo(pathOf(node)).lastModified(), QLocale::ShortFormat);
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == 0)
            return node->parent == m_root.get() ? m_driveIcon : m_folderIcon;
        break;
    case FilePathRole:
        return pathOf(node);
    case FileNameRole:
        return node->name;
    }
    return {};
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QCoreApplication::translate("QFileSystemModel", "Name");
    case 1:
        return QCoreApplication::translate("QFileSystemModel", "Size");
    case 2:
        return QCoreApplication::translate("QFileSystemModel", "Type", "All other platforms");
    case 3:
        return QCoreApplication::translate("QFileSystemModel", "Date Modified");
    }
    return {};
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void FolderTreeModel::sort(int, Qt::SortOrder order)
{
    if (order == m_order)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_order = order;
    const QModelIndexList before = persistentIndexList();
    std::vector<FolderTreeNode *> pending { m_root.get() };
    while (!pending.empty()) {
        FolderTreeNode *node = pending.back();
        pending.pop_back();
        std::reverse(node->children.begin(), node->children.end());
        for (size_t row = 0; row < node->children.size(); ++row) {
            node->children[row]->row = int(row);
            pending.push_back(node->children[row].get());
        }
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(indexOf(nodeOf(index), index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

FolderTreeNode *FolderTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<FolderTreeNode *>(index.internalPointer()) : m_root.get();
}

QModelIndex FolderTreeModel::indexOf(const FolderTreeNode *node, int column) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, column, const_cast<FolderTreeNode *>(node));
}

QString FolderTreeModel::pathOf(const FolderTreeNode *node) const
{
    QVarLengthArray<const FolderTreeNode *, 32> chain;
    for (; node && node != m_root.get(); node = node->parent)
        chain.append(node);
    if (chain.isEmpty())
        return {};
    QString path = chain.last()->name; // the top of the file system
    for (qsizetype i = chain.size() - 2; i >= 0; --i) {
        if (!path.endsWith(u'/'))
            path.append(u'/');
        path.append(chain.at(i)->name);
    }
    return path;
}

FolderTreeNode *FolderTreeModel::childNamed(FolderTreeNode *node, const QString &name) const
{
    if (node->children.size() <= 16) {
        for (const auto &child : node->children) {
            if (child->name == name)
                return child.get();
        }
        return nullptr;
    }
    if (!node->byNameValid) {
        node->byName.clear();
        node->byName.reserve(qsizetype(node->children.size()));
        for (const auto &child : node->children)
            node->byName.insert(child->name, child.get());
        node->byNameValid = true;
    }
    return node->byName.value(name);
}

FolderTreeNode *FolderTreeModel::insertChild(FolderTreeNode *node, int row, const QString &name)
{
    beginInsertRows(indexOf(node), row, row);
    auto child = std::make_unique<FolderTreeNode>();
    child->name = name;
    child->parent = node;
    child->id = m_nextId++;
    FolderTreeNode *inserted = child.get();
    m_nodes.insert(inserted->id, inserted);
    node->children.insert(node->children.begin() + row, std::move(child));
    for (size_t i = size_t(row); i < node->children.size(); ++i)
        node->children[i]->row = int(i);
    node->byNameValid = false;
    endInsertRows();
    return inserted;
}

void FolderTreeModel::removeChild(FolderTreeNode *node, int row)
{
    beginRemoveRows(indexOf(node), row, row);
    forget(node->children[size_t(row)].get());
    node->children.erase(node->children.begin() + row);
    for (size_t i = size_t(row); i < node->children.size(); ++i)
        node->children[i]->row = int(i);
    node->byNameValid = false;
    endRemoveRows();
}

void FolderTreeModel::forget(FolderTreeNode *node)
{
    m_nodes.remove(node->id);
    for (const auto &child : node->children)
        forget(child.get());
}

bool FolderTreeModel::sortsBefore(const QString &left, const QString &right) const
{
    return m_order == Qt::AscendingOrder ? naturallyBefore(m_collator, left, right)
                                         : naturallyBefore(m_collator, right, left);
}

void FolderTreeModel::requestRead(FolderTreeNode *node)
{
    node->state = FolderTreeNode::State::Reading;
    QMutexLocker lock(&m_queue->mutex);
    m_queue->requests.push_back({ node->id, pathOf(node) });
    if (!m_queue->readerWoken) {
        m_queue->readerWoken = true;
        auto *reader = static_cast<FolderReader *>(m_reader);
        QMetaObject::invokeMethod(
            reader, [reader] { reader->drain(); }, Qt::QueuedConnection);
    }
}

void FolderTreeModel::deliverListings()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        FolderReadQueue::Listing listing;
        {
            QMutexLocker lock(&m_queue->mutex);
            if (m_queue->listings.empty()) {
                m_queue->deliveryPosted = false;
                return;
            }
            if (clock.elapsed() >= DeliveryBudgetMs) {
                QMetaObject::invokeMethod(
                    this, [this] { deliverListings(); }, Qt::QueuedConnection);
                return;
            }
            listing = std::move(m_queue->listings.front());
            m_queue->listings.pop_front();
        }
        // The folder may have gone from the tree meanwhile.
        if (FolderTreeNode *node = m_nodes.value(listing.id))
            applyListing(node, std::move(listing.names), listing.readable);
    }
}

void FolderTreeModel::applyListing(FolderTreeNode *node, QStringList names, bool readable)
{
    node->state = FolderTreeNode::State::Read;
    if (!readable)
        names.clear();
    if (m_order == Qt::DescendingOrder)
        std::reverse(names.begin(), names.end());
    if (node->children.empty()) {
        if (!names.isEmpty()) {
            beginInsertRows(indexOf(node), 0, int(names.size()) - 1);
            node->children.reserve(size_t(names.size()));
            for (const QString &name : std::as_const(names)) {
                auto child = std::make_unique<FolderTreeNode>();
                child->name = name;
                child->parent = node;
                child->id = m_nextId++;
                child->row = int(node->children.size());
                m_nodes.insert(child->id, child.get());
                node->children.push_back(std::move(child));
            }
            node->byNameValid = false;
            endInsertRows();
        }
    } else {
        // A folder read again, or one with folders asked for by name: subfolders gone from the
        // disk leave, new ones come in at their place, the rest keep their rows and subtrees.
        const QSet<QString> listed(names.cbegin(), names.cend());
        for (int row = int(node->children.size()) - 1; row >= 0; --row) {
            FolderTreeNode *child = node->children[size_t(row)].get();
            if (listed.contains(child->name)) {
                child->pinned = false;
                continue;
            }
            if (!child->pinned || !QFileInfo(pathOf(child)).isDir())
                removeChild(node, row);
        }
        int row = 0;
        for (const QString &name : std::as_const(names)) {
            while (row < int(node->children.size())
                && sortsBefore(node->children[size_t(row)]->name, name))
                ++row;
            if (row >= int(node->children.size()) || node->children[size_t(row)]->name != name)
                insertChild(node, row, name);
            ++row;
        }
    }
    Q_EMIT directoryLoaded(pathOf(node));
}
