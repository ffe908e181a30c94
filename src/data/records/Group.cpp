#include "Group.h"

#include "Folder.h"

#include <data/sidebar/DeduplicationFilter.h>
#include <shared/DebugLog.h>
#include <shared/ProgramEnd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A value that does not convert counts as not pending.
bool isDeletionPending(const Document::Pointer &document)
{
    const QVariant value = document->fieldValue<QVariant>(Document::DeletionPendingField);
    return value.canConvert<bool>() && value.toBool();
}

// A list longer than this is counted in steps, between which the event loop turns.
constexpr qsizetype CountStepDocuments = 10000;
// What one step counts: a few milliseconds, so that a search or a click that arrives while a
// large library is counted is answered at once and not after a whole batch.
constexpr qsizetype CountStepSize = 1000;

// While a thread counts a list of documents: the group's answer for the document being
// counted, which every entry asks first; no document otherwise.
struct AcceptedNow
{
    const Group *group = nullptr;
    const Document *document = nullptr;
    bool accepted = false;
};
thread_local AcceptedNow t_acceptedNow;

// The threads that count a library as it opens, kept from one round of a part to the next and
// from one turn to the next: a pool's waitForDone() ends its threads, so that waiting for each
// round with it started every thread anew, twice a part. They end a second after the last
// round. Window's thread only; wait() before the round's data goes.
class CountingThreads
{
public:
    explicit CountingThreads(int threads) { pool().setMaxThreadCount(threads); }
    ~CountingThreads() { wait(); }

    void start(std::function<void()> task)
    {
        ++m_started;
        pool().start([task = std::move(task)] {
            task();
            finished().release();
        });
    }

    // Until every task started since the last wait has run.
    void wait()
    {
        finished().acquire(std::exchange(m_started, 0));
    }

private:
    static QThreadPool &pool()
    {
        static QPointer<QThreadPool> threads;
        if (!threads) {
            threads = new QThreadPool(QCoreApplication::instance());
            threads->setExpiryTimeout(1000);
        }
        return *threads;
    }
    // Outlives every task: a task's release may still be under way as the wait ends.
    static QSemaphore &finished()
    {
        static QSemaphore semaphore;
        return semaphore;
    }

    int m_started = 0;
};

void collectSubtree(Filter *entry, QList<Filter *> *entries)
{
    entries->append(entry);
    const QList<Filter *> children = entry->childFilters();
    for (Filter *child : children)
        collectSubtree(child, entries);
}

} // namespace

Group::Group(const QString &name, QObject *parent, DataStore *store)
    : SyncedFilter(name, parent, store)
    , m_uuid(Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithBraces))
{
    View documentsView;
    documentsView.title = tr("Documents");
    documentsView.type = View::DocumentsContent;
    documentsView.detailViews = {
        DetailView { 1, tr("Details"), QUrl() },
        DetailView { 2, tr("Notes"), QUrl() },
    };
    m_views = { documentsView };
    connect(this, &Filter::childFilterAdded, this, &Group::handleChildFilterAdded);
}

Group::~Group()
{
    disconnect(this, &Filter::childFilterAdded, this, nullptr);
    for (const QPointer<Folder> &folder : std::as_const(m_folders)) {
        if (folder)
            disconnect(folder.data(), nullptr, this, nullptr);
    }
    // Documents hold observers weakly: from here on none of them calls this group. Their
    // entries are not taken out one by one, which costs a large library a pass of its own.
    weakPointerValidityFlag()->invalidate();
    for (const Document::Pointer &document : std::as_const(m_documents)) {
        if (document->group() == this)
            document->setGroup(nullptr);
    }
    if (ProgramEnd::isUnderWay())
        ProgramEnd::keep(std::move(m_documents));
}

bool Group::accepts(const Document::Pointer &document) const
{
    if (t_acceptedNow.group == this && t_acceptedNow.document == document.data())
        return t_acceptedNow.accepted;
    return m_documents.contains(document) && !isDeletionPending(document);
}

bool Group::canAddDocuments() const
{
    return !isReadOnly();
}

bool Group::canAddChildFolder() const
{
    return !isReadOnly();
}

int Group::documentRemovalType() const
{
    return isReadOnly() ? 0 : 2;
}

void Group::accept(const QList<Document::Pointer> &documents)
{
    QList<Document::Pointer> toAdd;
    for (const Document::Pointer &document : documents) {
        document->setFieldValue(Document::DeletionPendingField, false);
        if (!m_documents.contains(document))
            toAdd.append(document);
        else if (!accepts(document))
            Q_EMIT documentsAdded({ document });
    }
    if (!toAdd.isEmpty())
        addDocuments(toAdd);
}

void Group::stopAccepting(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::DeletionPendingField, true);
}

int Group::count() const
{
    return int(m_documents.size());
}

void Group::adjustCount(const QList<Document::Pointer> &documents)
{
    adjustCount(documents, false);
}

void Group::adjustCount(const QList<Document::Pointer> &documents, bool newToEntries)
{
    // Folders count from where each document is filed. The other entries and the group itself
    // are counted in one pass over the documents, so that the group's own answer, which every
    // entry asks first, is looked up once per document and not once per entry.
    std::optional<Folder::FiledDocuments> filed;
    QList<Filter *> entries;
    const QList<Filter *> children = childFilters();
    for (Filter *child : children) {
        if (auto *folder = qobject_cast<Folder *>(child)) {
            if (!filed)
                filed.emplace(documents, newToEntries);
            folder->adjustFiledCount(*filed);
        } else if (!collectPlainEntries(child, &entries)) {
            child->adjustCount(documents);
        }
    }
    entries.append(this);

    struct Tally
    {
        Filter *entry;
        bool wasEmpty;
        bool changed;
    };
    QVarLengthArray<Tally, 16> tallies;
    for (Filter *entry : std::as_const(entries))
        tallies.append(Tally{entry, entry->count() == 0, false});
    for (const Document::Pointer &document : documents) {
        const bool accepted = accepts(document);
        t_acceptedNow = { this, document.data(), accepted };
        for (Tally &tally : tallies)
            tally.changed |= tally.entry->updateMembership(document);
    }
    t_acceptedNow = {};
    for (const Tally &tally : std::as_const(tallies))
        tally.entry->reportCountChange(tally.wasEmpty, tally.changed);
}

void Group::reserveDocuments(qsizetype count)
{
    if (count <= 0)
        return;
    m_documents.reserve(m_documents.size() + count);
    QList<Filter *> entries;
    const QList<Filter *> children = childFilters();
    for (Filter *child : children) {
        if (!qobject_cast<Folder *>(child))
            collectPlainEntries(child, &entries);
    }
    entries.append(this);
    for (Filter *entry : std::as_const(entries))
        entry->reserveMembers(count);
}

bool Group::collectPlainEntries(Filter *entry, QList<Filter *> *entries)
{
    // Folders and groups count in their own way; a tree holding one is counted on its own.
    if (qobject_cast<Folder *>(entry) || qobject_cast<Group *>(entry))
        return false;
    QList<Filter *> collected;
    const QList<Filter *> children = entry->childFilters();
    for (Filter *child : children) {
        if (!collectPlainEntries(child, &collected))
            return false;
    }
    collected.append(entry);
    entries->append(collected);
    return true;
}

Group::FilingBatch::FilingBatch(Group *group)
    : m_group(group)
{
    if (m_group)
        ++m_group->m_filingBatches;
}

Group::FilingBatch::~FilingBatch()
{
    if (!m_group || --m_group->m_filingBatches > 0)
        return;
    const QList<Document::Pointer> filed = std::exchange(m_group->m_filed, {});
    m_group->m_filedSet.clear();
    if (!filed.isEmpty())
        m_group->adjustCount(filed);
}

bool Group::holdFiled(const Document::Pointer &document)
{
    if (m_filingBatches == 0)
        return false;
    if (!m_filedSet.contains(document.data())) {
        m_filedSet.insert(document.data());
        m_filed.append(document);
    }
    return true;
}

void Group::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    addFolder(folder);
    if (!holdFiled(document))
        Filter::documentAddedToFolder(document, folder);
}

void Group::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    if (!holdFiled(document))
        Filter::documentRemovedFromFolder(document, folder);
}

void Group::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    Filter::documentModified(document, field, newValue);
}

void Group::documentRemovalRequested(Document::Pointer document)
{
    removeDocuments({ document });
    Filter::documentRemovalRequested(document);
}

void Group::documentRemoved(Document::Pointer document)
{
    m_documents.remove(document);
}

QList<Document::Pointer> Group::documents() const
{
    return QList<Document::Pointer>(m_documents.cbegin(), m_documents.cend());
}

void Group::setPermissions(Permissions permissions)
{
    if (permissions == m_permissions)
        return;
    m_permissions = permissions;
    Q_EMIT permissionsChanged();
}

void Group::setPrivacy(Privacy privacy)
{
    if (privacy == m_privacy)
        return;
    m_privacy = privacy;
    Q_EMIT privacyChanged();
}

void Group::setIconName(const QString &iconName)
{
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    Q_EMIT iconNameChanged();
    Q_EMIT dataChanged();
}

void Group::setRecentlyAddedDuration(int days)
{
    if (days == -1 || days == m_recentlyAddedDuration)
        return;
    m_recentlyAddedDuration = days;
    Q_EMIT recentlyAddedDurationChanged();
}

QList<Folder *> Group::allFolders() const
{
    QList<Folder *> folders;
    folders.reserve(m_folders.size());
    for (const QPointer<Folder> &folder : m_folders) {
        if (folder)
            folders.append(folder.data());
    }
    return folders;
}

QList<Folder *> Group::topLevelFolders() const
{
    QList<Folder *> folders;
    for (const QPointer<Folder> &entry : m_folders) {
        Folder *folder = entry.data();
        LOG_ASSERT(folder, continue);
        if (folder->parentFilter() == this)
            folders.append(folder);
    }
    return folders;
}

NotificationTemplateMap::NotificationTemplate Group::notificationTemplate(
    const RemoteEnums::RemoteStatus &status) const
{
    NotificationTemplateMap::NotificationTemplate result;
    for (const RemoteStatus &stored : m_statuses) {
        if (stored.status == status) {
            result.text = stored.message.text;
            result.iconName = stored.message.icon;
            break;
        }
    }
    return result;
}

void Group::removeFromParentGroup(const QList<Document::Pointer> &documents)
{
    QList<Group *> groups;
    QHash<Group *, QList<Document::Pointer>> byGroup;
    for (const Document::Pointer &document : documents) {
        Group *group = document ? document->group() : nullptr;
        if (!group)
            continue;
        if (!byGroup.contains(group))
            groups.append(group);
        byGroup[group].append(document);
    }
    for (Group *group : std::as_const(groups))
        group->removeDocuments(byGroup.value(group));
}

void Group::addDocuments(QList<Document::Pointer> documents)
{
    addAndCount(documents, false);
}

void Group::addOpeningMembers(const QList<Document::Pointer> &documents)
{
    takeInMembers(documents);
}

bool Group::countOpeningDocuments(
    const QList<Document::Pointer> &documents, qsizetype *next, const QDeadlineTimer &deadline)
{
    // A count in steps under way takes these in its turn.
    if (isCountingInSteps()) {
        countInSteps(documents.sliced(std::min(*next, documents.size())));
        *next = documents.size();
        return true;
    }
    // The folders look at their own documents; the other entries, each with those below it,
    // are asked about every document. Anything else (a group below the group) is counted on
    // this thread as usual.
    QList<Folder *> folders;
    QList<Filter *> entries;
    const QList<Filter *> children = childFilters();
    for (Filter *child : children) {
        auto *folder = qobject_cast<Folder *>(child);
        if (folder ? !collectFolderTree(folder, &folders) : !collectPlainEntries(child, &entries)) {
            adjustCount(documents.sliced(std::min(*next, documents.size())), true);
            *next = documents.size();
            return true;
        }
    }
    // In the order they are told, the group last.
    entries.append(this);
    struct Tally
    {
        Filter *entry;
        bool wasEmpty;
        bool changed;
    };
    // Each tally and each list of answers is written by one worker alone.
    std::vector<Tally> folderTallies;
    std::vector<Tally> entryTallies;
    std::vector<std::vector<Filter::Membership>> answers(size_t(entries.size()));
    // Whether an entry's unread set changed, written by its own worker.
    std::vector<char> unreadChanged;

    // Nothing else runs on this thread while the workers read the documents and fill the
    // entries' sets: no notice of a document reaches an entry meanwhile. Between the parts the
    // event loop turns, and what changes then is counted at once as usual; counting a document
    // again in its part leaves it as it is.
    // As many as read the library: more gain little, and on a busy machine each part waits for
    // its slowest thread.
    constexpr int MaxCountingThreads = 8;
    const int threads = std::clamp(QThread::idealThreadCount(), 1, MaxCountingThreads);
    CountingThreads pool(threads);
    constexpr qsizetype DocumentsPerPart = 8192;
    while (*next < documents.size()) {
        const QList<Document::Pointer> part
            = documents.sliced(*next, std::min(DocumentsPerPart, documents.size() - *next));
        *next += part.size();
        const Folder::FiledDocuments filed(part, true);
        folderTallies.clear();
        for (Folder *folder : std::as_const(folders))
            folderTallies.push_back({ folder, folder->count() == 0, false });
        entryTallies.clear();
        for (Filter *entry : std::as_const(entries))
            entryTallies.push_back({ entry, entry->count() == 0, false });

        // Every entry's answers, a range of documents on each thread: a document's fields are
        // read once for all the entries, and the group answers once for each document. An
        // entry's answer reads the document and the entries above it alone.
        for (std::vector<Filter::Membership> &list : answers)
            list.assign(size_t(part.size()), Filter::Membership::Out);
        const qsizetype ranges = std::min<qsizetype>(threads, part.size());
        for (qsizetype range = 0; range < ranges; ++range) {
            pool.start([this, &part, &entries, &answers, range, ranges] {
                const qsizetype first = part.size() * range / ranges;
                const qsizetype last = part.size() * (range + 1) / ranges;
                for (qsizetype i = first; i < last; ++i) {
                    const Document::Pointer &document = part.at(i);
                    t_acceptedNow = { this,
                        document.data(),
                        m_documents.contains(document) && !isDeletionPending(document) };
                    for (qsizetype e = 0; e < entries.size(); ++e)
                        answers[size_t(e)][size_t(i)] = entries.at(e)->membership(document);
                }
                t_acceptedNow = {};
            });
        }
        pool.wait();

        // Then each of every entry's two sets on a thread of its own, and the folders in as
        // many shares as there are threads, each folder in one share.
        // The sets that take the most documents start first: the part waits for the last one.
        unreadChanged.assign(entryTallies.size(), false);
        std::vector<std::pair<qsizetype, size_t>> sets; // (documents taken, 2 * entry + half)
        for (size_t e = 0; e < entryTallies.size(); ++e) {
            const std::vector<Filter::Membership> &list = answers[e];
            const auto unread = std::count(list.cbegin(), list.cend(), Filter::Membership::Unread);
            const auto out = std::count(list.cbegin(), list.cend(), Filter::Membership::Out);
            sets.emplace_back(qsizetype(list.size()) - out, 2 * e);
            sets.emplace_back(unread, 2 * e + 1);
        }
        std::stable_sort(sets.begin(), sets.end(),
            [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[taken, set] : sets) {
            const size_t e = set / 2;
            if (set % 2 == 0) {
                pool.start([&entryTallies, &answers, &part, e] {
                    Tally &tally = entryTallies[e];
                    tally.changed = tally.entry->updateMembers(part, answers[e]);
                });
            } else {
                pool.start([&entryTallies, &answers, &part, &unreadChanged, e] {
                    unreadChanged[e] = entryTallies[e].entry->updateUnreadMembers(part, answers[e]);
                });
            }
        }
        for (int share = 0; share < threads && size_t(share) < folderTallies.size(); ++share) {
            pool.start([&folderTallies, &filed, share, threads] {
                for (size_t i = size_t(share); i < folderTallies.size(); i += size_t(threads)) {
                    Tally &tally = folderTallies[i];
                    auto *folder = static_cast<Folder *>(tally.entry);
                    tally.changed = folder->updateMemberships(folder->documentsToCount(filed));
                }
            });
        }
        pool.wait();
        for (size_t e = 0; e < entryTallies.size(); ++e)
            entryTallies[e].changed = entryTallies[e].changed || unreadChanged[e];

        // Told in the order of a count on this thread: the folders, each after those below
        // it, then the other entries, the group last.
        for (const Tally &tally : std::as_const(folderTallies))
            tally.entry->reportCountChange(tally.wasEmpty, tally.changed);
        for (const Tally &tally : std::as_const(entryTallies))
            tally.entry->reportCountChange(tally.wasEmpty, tally.changed);
        if (deadline.hasExpired())
            break;
    }
    return *next >= documents.size();
}

bool Group::collectFolderTree(Folder *folder, QList<Folder *> *folders)
{
    const QList<Filter *> children = folder->childFilters();
    for (Filter *child : children) {
        auto *childFolder = qobject_cast<Folder *>(child);
        if (!childFolder || !collectFolderTree(childFolder, folders))
            return false;
    }
    folders->append(folder);
    return true;
}

void Group::addAndCount(const QList<Document::Pointer> &documents, bool newToEntries)
{
    takeInMembers(documents);
    // Counted in steps, the documents may have changed entries by the time of their step.
    if (documents.size() > CountStepDocuments)
        countInSteps(documents);
    else
        adjustCount(documents, newToEntries);
}

void Group::takeInMembers(const QList<Document::Pointer> &documents)
{
    QSet<Document *> seen;
    QList<Document::Pointer> added;
    QList<Document::Pointer> loaded;
    for (const Document::Pointer &document : std::as_const(documents)) {
        if (!document || m_documents.contains(document) || seen.contains(document.data()))
            continue;
        seen.insert(document.data());
        if (document->group() == this)
            loaded.append(document);
        else
            added.append(document);
    }

    for (const Document::Pointer &document : std::as_const(added)) {
        document->setGroup(this);
        m_documents.insert(document);
        addFolders(document->folders());
        document->addObserver(this);
    }
    if (!added.isEmpty())
        Q_EMIT documentsAdded(added);

    for (const Document::Pointer &document : std::as_const(loaded)) {
        m_documents.insert(document);
        document->addObserver(this);
    }
    if (!loaded.isEmpty())
        Q_EMIT documentsLoaded(loaded);
}

void Group::countInSteps(const QList<Document::Pointer> &documents)
{
    // Counting is idempotent: a document changed, added or removed meanwhile is counted at
    // once as usual, and counting it again in its step leaves it as it is.
    const bool started = m_uncounted.isEmpty();
    m_uncounted.append(documents);
    if (!started)
        return;
    QList<Filter *> entries;
    collectSubtree(this, &entries);
    for (Filter *entry : std::as_const(entries))
        Q_EMIT entry->countChanged();
    QTimer::singleShot(0, this, &Group::countNextStep);
}

void Group::countNextStep()
{
    const qsizetype size = std::min(m_uncounted.size(), CountStepSize);
    const QList<Document::Pointer> step = m_uncounted.first(size);
    m_uncounted.remove(0, size);
    adjustCount(step);
    if (!m_uncounted.isEmpty()) {
        QTimer::singleShot(0, this, &Group::countNextStep);
        return;
    }
    // The counts are complete: every entry shows its count again.
    QList<Filter *> entries;
    collectSubtree(this, &entries);
    for (Filter *entry : std::as_const(entries))
        Q_EMIT entry->countChanged();
}

void Group::addDocument(Document::Pointer document)
{
    addDocuments({ document });
}

void Group::removeDocuments(QList<Document::Pointer> documents)
{
    if (documents.isEmpty())
        return;
    for (const Document::Pointer &document : std::as_const(documents)) {
        if (!document)
            continue;
        m_documents.remove(document);
        document->removeObserver(this);
    }
    adjustCount(documents);
    Q_EMIT documentsRemoved(documents);
}

void Group::removeDocument(Document::Pointer document)
{
    removeDocuments({ document });
}

void Group::setDocuments(const QList<Document::Pointer> documents)
{
    removeDocuments(this->documents());
    addDocuments(documents);
}

void Group::setFolders(const QList<Folder *> folders)
{
    removeFolders(allFolders());
    addFolders(folders);
}

void Group::addFolders(const QList<Folder *> folders)
{
    // Most calls come once per added document, with folders that joined long ago.
    const bool allKnown = std::all_of(folders.cbegin(), folders.cend(), [this](Folder *folder) {
        if (!folder)
            return true;
        Folder *top = folder;
        while (top->parentFolder())
            top = top->parentFolder();
        return top->ascendToGroup() && m_folders.contains(folder);
    });
    if (allKnown)
        return;

    QList<Folder *> collected;
    QSet<Folder *> known;
    for (const QPointer<Folder> &folder : std::as_const(m_folders))
        known.insert(folder.data());

    // Each folder before its children, so only the top of a tree is re-parented below.
    const auto collect = [&](Folder *top, const auto &self) -> void {
        if (known.contains(top))
            return;
        known.insert(top);
        collected.append(top);
        const QList<Folder *> children = top->childFolders();
        for (Folder *child : children)
            self(child, self);
    };

    for (Folder *folder : folders) {
        if (!folder)
            continue;
        Folder *top = folder;
        while (top->parentFolder())
            top = top->parentFolder();
        collect(top->ascendToGroup() ? folder : top, collect);
    }
    if (collected.isEmpty())
        return;

    for (Folder *folder : std::as_const(collected)) {
        connect(folder, &Filter::documentsAdded, this, &Group::addDocuments);
        connect(folder, &Folder::childAdded, this, &Group::addFolder);
        connect(folder, &Filter::removalRequested, this, [this, folder] { removeFolder(folder); });
        m_folders.append(folder);
        if (folder->ascendToGroup() != this)
            folder->setParentFilter(this);
    }
    Q_EMIT foldersAdded(collected);
}

void Group::addFolder(Folder *folder)
{
    addFolders({ folder });
}

void Group::removeFolders(const QList<Folder *> folders)
{
    if (folders.isEmpty())
        return;
    for (Folder *folder : folders) {
        if (!folder)
            continue;
        disconnect(folder, nullptr, this, nullptr);
        if (folder->parentFilter() == this)
            removeChildFilter(folder);
        m_folders.removeOne(folder);
        removeFolders(folder->childFolders());
    }
    Q_EMIT foldersRemoved(folders);
}

void Group::removeFolder(Folder *folder)
{
    removeFolders({ folder });
}

Quillery::Uuid Group::globalId() const
{
    return Quillery::Uuid::fromString(m_uuid);
}

DeduplicationFilter *Group::deduplicationFilter()
{
    if (!m_deduplicationFilter) {
        m_deduplicationFilter = new DeduplicationFilter(this);
        m_deduplicationFilter->setParentFilter(this);
    }
    return m_deduplicationFilter;
}

void Group::deleteDeduplicationFilter()
{
    DeduplicationFilter *entry = m_deduplicationFilter;
    if (!entry)
        return;
    removeChildFilter(entry);
    m_deduplicationFilter = nullptr;
    delete entry;
}

void Group::handleChildFilterAdded(Filter *filter)
{
    auto *folder = qobject_cast<Folder *>(filter);
    if (!folder)
        return;
    if (!m_folders.contains(folder))
        addFolder(folder);
}
