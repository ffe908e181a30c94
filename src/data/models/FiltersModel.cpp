/*
 * Presents a library's groups, folders and special entries as a one-column tree for item views,
 * and turns drops and edits on its rows into changes of the library. Indexes carry a Filter
 * pointer: top-level rows come from m_topLevelFilters, deeper ones from the entries' own child
 * lists. connectFilter subscribes to an entry and its descendants, whose signals arrive in pairs
 * around a change and become begin and end row calls. Count changes are gathered and announced
 * together by a timer. Group changes from the data store enter through groupsAdded and
 * groupsRemoved.
 */
#include "FiltersModel.h"

#include "DocumentsModel.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SpacerEntry.h>
#include <data/sidebar/TemplateFilter.h>
#include <data/sidebar/UnconfirmedFilter.h>
#include <data/sidebar/UngroupedFilter.h>
#include <data/store/DataStore.h>
#include <shared/ApplicationIcons.h>
#include <shared/DebugLog.h>
#include <shared/FormattedText.h>
#include <shared/ItemDataRoles.h>
#include <shared/Platform.h>
#include <shared/UpdateTimer.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QSignalMapper>
#include <QSize>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ItemDataRoles;

namespace {

// Reads the pointer that createIndex stored, so it takes only this model's own indexes; one from a
// proxy model must go through filter() instead. The cast from void* adjusts nothing, which is why
// the pointer must be stored as a Filter*, not as a pointer to a derived class.
Filter *entryAt(const QModelIndex &index)
{
    return index.isValid() ? static_cast<Filter *>(index.internalPointer()) : nullptr;
}

// A pair stays while its copy still has to fetch a file that only the web service holds.
bool needsFiles(const Document::Pointer &source, const Document::Pointer &destination)
{
    // Tested before the source: a pair without a destination stays even if its source is null too,
    // while a destination without a source is dropped.
    if (!destination)
        return true;
    if (!source)
        return false;
    const QList<DocumentFile> files = source->files();
    for (const DocumentFile &file : files) {
        if (file.localFileState() != 1 && file.remoteFileState() == 1
            && !file.isDownloadRestricted())
            return true;
    }
    return false;
}

} // namespace

// Shared by all instances and filled by the first constructor that runs, because the drag, drop
// and hover code must agree on one format name.
QString FiltersModel::m_folderMimeFormat;

FiltersModel::FiltersModel(DataStore *store, DocumentCopyMovePolicy *policy, QObject *parent)
    : QAbstractItemModel(parent)
    , m_dataStore(store)
    , m_copyMovePolicy(policy)
{
    if (m_folderMimeFormat.isEmpty())
        m_folderMimeFormat = u"application/x-quillery-folder-list"_s;

    // countChanged is connected to map() without arguments; the mapper looks up the sender and
    // passes it on as an object, so one slot can serve the entries of the whole tree.
    m_countMapper = new QSignalMapper(this);
    connect(m_countMapper, &QSignalMapper::mappedObject, this, &FiltersModel::filterCountChanged);

    m_countUpdateTimer = new UpdateTimer(this);
    m_countUpdateTimer->setObjectName(u"countUpdateTimer"_s);
    m_countUpdateTimer->setMinimumDelay(100);
    m_countUpdateTimer->setMaximumDelay(10000);
    connect(m_countUpdateTimer, &UpdateTimer::update, this, &FiltersModel::emitCountDataChanged);

    const Platform::OperatingSystem styling = Platform::stylingOperatingSystem();
    m_macStyling = styling == Platform::Mac;
    m_windowsStyling = styling == Platform::Windows;

    // Must exist before groupsAdded is called below, which hands groups to this entry and to
    // m_groupsCollection.
    m_deletedFilter = new DeletedFilter(this);

    m_servicesFilter = new ServicesFilter(this);
    connectFilter(m_servicesFilter, true);

    m_groupsCollection = new FilterCollection(true, this);
    m_groupsCollection->setLabel(tr("Groups"));
    connectFilter(m_groupsCollection, true);

    if (m_dataStore) {
        // The top-level list is still empty, so nothing is announced to views yet.
        groupsAdded(m_dataStore->groups());
        connect(m_dataStore, &DataStore::groupsAdded, this, &FiltersModel::groupsAdded);
        connect(m_dataStore, &DataStore::groupsRemoved, this, &FiltersModel::groupsRemoved);
    }

    m_spacer = new SpacerEntry(this);
    m_spacer->setSizeHint(QSize(200, 10));

    // Connected like the other headings, so that the counts under it stay current.
    connectFilter(m_deletedFilter, true);

    // Needed even if groupsAdded has built the list already: that happened before m_spacer was
    // created. Without a store or groups, the list is first filled here.
    rebuildTopLevelList();
}

FiltersModel::~FiltersModel()
{
    // QObject would cut these connections as well, but only in its own destructor, after the
    // members of this class are gone.
    if (m_dataStore)
        disconnect(m_dataStore, nullptr, this, nullptr);
}

// An invalid parent stands for the root and selects the top-level list. Rows past the end and
// columns other than 0 give an invalid index, so callers may probe without checking the range
// first.
QModelIndex FiltersModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const Filter *parentEntry = entryAt(parent);
    const QList<Filter *> entries = parentEntry ? parentEntry->childFilters() : m_topLevelFilters;
    if (row >= entries.size())
        return QModelIndex();
    return createIndex(row, 0, entries.at(row));
}

QModelIndex FiltersModel::parent(const QModelIndex &index) const
{
    const Filter *entry = entryAt(index);
    if (!entry || !entry->parentFilter())
        return QModelIndex();
    // The parameter hides the overloads of index(), hence the explicit this. The row of the parent
    // is searched for among its siblings, so the call costs more the deeper and wider the tree is.
    return this->index(entry->parentFilter());
}

int FiltersModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_topLevelFilters.size());
    if (parent.column() != 0)
        return 0;
    const Filter *entry = entryAt(parent);
    return entry ? int(entry->childFilters().size()) : 0;
}

int FiltersModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant FiltersModel::data(const QModelIndex &index, int role) const
{
    Filter *entry = entryAt(index);
    if (!entry)
        return QVariant();

    switch (role) {
    case FilterRole:
        return QVariant::fromValue(entry);
    case CountRole:
        // -1 tells the view that the count is still being worked out, as opposed to 0 for an empty
        // entry.
        return entry->isCounting() ? -1 : entry->count();
    case UnreadCountRole:
        return entry->unreadCount();
    case CollapsibleRole:
        return qobject_cast<Folder *>(entry) != nullptr
            || qobject_cast<SharedGroup *>(entry) != nullptr;
    case ModelRole:
        // Lets code holding an index of a proxy that forwards data() reach this model, where
        // index.model() would give it the proxy. The const_cast is needed because data() is const.
        return QVariant::fromValue(const_cast<FiltersModel *>(this));
    case HighlightRole:
        return showHighlight(entry);
    default:
        return styledData(entry, role);
    }
}

QVariant FiltersModel::styledData(Filter *entry, int role) const
{
    // Asked for every role of every painted row: no walk up the tree through parent().
    const bool topLevel = !entry->parentFilter();
    switch (role) {
    case Qt::DisplayRole: {
        // The view reads the label as markup; folder and group names are plain text.
        const QString label = entry->data(Qt::DisplayRole).toString();
        if (!topLevel)
            return FormattedText::markupOf(label);
        // Upper case is applied before the markup is made, so it changes the letters of the label
        // and not the tags or entities added afterwards.
        if (m_macStyling)
            return FormattedText::markupOf(label.toUpper());
        // Escaping comes before the label is put between the tags: "R&D" becomes "<b>R&amp;D</b>".
        return u"<b>%1</b>"_s.arg(label.toHtmlEscaped());
    }
    case Qt::DecorationRole: {
        // Entries name their icon by its resource path; the icon is made here, for the view.
        const QVariant icon = entry->data(Qt::DecorationRole);
        if (icon.typeId() == QMetaType::QString) {
            const QIcon made = iconFromPath(icon.toString());
            // A path that yields no icon falls through to the return at the end of this case, like
            // an entry without any decoration.
            if (!made.isNull())
                return made;
        } else if (icon.isValid() && !icon.value<QIcon>().isNull()) {
            return icon;
        }
        // Nested rows without an icon get a transparent one, so that the space for it is still
        // taken up; headings get no decoration at all.
        return topLevel ? QVariant() : QVariant(invisibleIcon());
    }
    case Qt::FontRole: {
        const QVariant font = entry->data(Qt::FontRole);
        return font.isValid() ? font : QVariant(QGuiApplication::font());
    }
    case Qt::ForegroundRole:
        if (m_macStyling) {
            if (topLevel)
                return QColor(80, 93, 108);
            const QVariant brush = entry->data(Qt::ForegroundRole);
            return brush.isValid() ? brush : QVariant(QColor(34, 34, 34));
        }
        if (m_windowsStyling)
            return topLevel ? QColor(76, 96, 122) : QColor(34, 34, 34);
        return entry->data(Qt::ForegroundRole);
    case SectionHeaderRole:
        return topLevel && m_macStyling;
    case SmallItemRole:
        return !topLevel && m_macStyling;
    case FixedWidthRole:
        return 200;
    case ExtraSizeRole:
        return m_windowsStyling ? QSize(0, 7) : QSize(0, 3);
    default:
        return entry->data(role);
    }
}

// Handles the edit of a row's name. On a placeholder row it only asks for a new collection by
// signal; on other rows it renames the entry, unless the name is empty, unchanged or taken by a
// sibling. False means that nothing was changed or requested.
bool FiltersModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Filter *entry = entryAt(index);
    if (!entry || role != Qt::EditRole)
        return false;

    // Trims the ends and joins runs of white space, so "  My   Papers " is compared and stored as
    // "My Papers", and input of blanks alone is refused.
    const QString text = value.toString().simplified();
    if (text.isEmpty())
        return false;

    if (qobject_cast<TemplateFilter *>(entry)) {
        // The editor opens with the proposed name, so confirming it unchanged must create
        // the collection; only the row's own caption is refused.
        if (text == entry->data(Qt::DisplayRole).toString())
            return false;
        Q_EMIT newFilterRequested(entry->parentFilter(), value.toString());
        return true;
    }

    // Case counts here, but not among the siblings below, and the row itself is left out there. So
    // "papers" can be renamed to "Papers", while "theory" is refused next to a sibling "Theory".
    if (text == entry->data(Qt::EditRole).toString())
        return false;

    const QModelIndex parentIndex = index.parent();
    const int rows = rowCount(parentIndex);
    for (int row = 0; row < rows; ++row) {
        if (row == index.row())
            continue;
        // A placeholder's proposal names no collection yet.
        const Filter *sibling = entryAt(this->index(row, 0, parentIndex));
        if (sibling && !qobject_cast<const TemplateFilter *>(sibling)
            && sibling->data(Qt::EditRole).toString().compare(text, Qt::CaseInsensitive) == 0)
            return false;
    }
    return entry->rename(text);
}

QVariant FiltersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole)
        return tr("Collections");
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Starts from the base class flags and adjusts them to what the entry permits. Drop-enabled only
// says that documents can go there; whether a dragged folder may land is decided by
// dropSourceFolder.
Qt::ItemFlags FiltersModel::flags(const QModelIndex &index) const
{
    const Filter *entry = entryAt(index);
    if (!entry)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (entry->canRename())
        result |= Qt::ItemIsEditable;
    if (entry->canAddDocuments())
        result |= Qt::ItemIsDropEnabled;
    if (!entry->canSelect())
        result &= ~Qt::ItemIsSelectable;
    if (qobject_cast<const Folder *>(entry))
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList FiltersModel::mimeTypes() const
{
    return QStringList { DocumentsModel::mimeFormatTemporaryDocumentList(), m_folderMimeFormat }
    + QAbstractItemModel::mimeTypes();
}

// Writes one UUID in braces per line for the folders among the indexes; other entries are skipped.
// Latin-1 is enough, as UUID text is plain ASCII. With no folder the result is null, and Qt's item
// views then start no drag.
QMimeData *FiltersModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList uuids;
    for (const QModelIndex &index : indexes) {
        if (const auto *folder = qobject_cast<const Folder *>(filter(index)))
            uuids.append(folder->uuid().toString(Quillery::Uuid::WithBraces));
    }
    if (uuids.isEmpty())
        return nullptr;
    auto *data = new QMimeData; // owned by the caller
    data->setData(m_folderMimeFormat, uuids.join(u'\n').toLatin1());
    return data;
}

// Row and column are ignored: a drop counts for the entry it lands on, never for a position
// between rows. A drop on empty space has an invalid parent and is refused.
bool FiltersModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction || !parent.isValid() || !data)
        return false;
    Filter *target = filter(parent);
    if (!target)
        return false;
    if (data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()))
        return dropDocuments(data, target);
    if (data->hasFormat(m_folderMimeFormat))
        return dropFolder(data, target);
    return false;
}

bool FiltersModel::dropDocuments(const QMimeData *data, Filter *target)
{
    return fileDocuments(DocumentsModel::documentListFromMimeData(data), target);
}

// Files documents under the target, asking listeners first and informing them afterwards. False is
// returned for a null target, an empty list, a veto by a listener or a refusal by the policy; the
// signals after the policy call are then not sent.
bool FiltersModel::fileDocuments(const QList<Document::Pointer> &documents, Filter *target)
{
    if (!target)
        return false;
    // Lives until the function returns, so the handlers of the signals below run while it is open.
    DataStore::Transaction transaction(m_dataStore);
    m_pendingDocuments = documents;
    if (m_pendingDocuments.isEmpty())
        return false;

    // Set before the signal and read right after it: a directly connected handler can clear it to
    // call the drop off, whereas a queued one would come too late. The policy is then given the
    // member list, not the parameter, so changes made to that list meanwhile count.
    m_acceptPendingDocuments = true;
    Q_EMIT aboutToAddDocuments(target);
    if (!m_acceptPendingDocuments)
        return false;

    LOG_ASSERT(m_copyMovePolicy, return false);
    QHash<Document::Pointer, Document::Pointer> sourceToDest;
    if (!m_copyMovePolicy->addToFilter(m_pendingDocuments, target, &sourceToDest)) {
        LOG_STANDARD << "drop of" << m_pendingDocuments.size() << "documents on"
                     << target->objectName() << "refused";
        return false;
    }
    // Listeners here get every pair the policy reported, so this must come before the map is
    // thinned out.
    Q_EMIT afterDocumentsAdded(sourceToDest, target);

    // Leaves only the pairs that needsFiles keeps: if three documents were filed and one of the
    // copies lacks a file, the request below carries one pair. The map may also end up empty, and
    // the signal is sent all the same.
    sourceToDest.removeIf([](const QHash<Document::Pointer, Document::Pointer>::iterator it) {
        return !needsFiles(it.key(), it.value());
    });
    Q_EMIT attachmentCopyRequested(sourceToDest);
    return true;
}

bool FiltersModel::dropFolder(const QMimeData *data, Filter *target)
{
    Folder *source = dropSourceFolder(target, data);
    if (!source)
        return false;
    // dropSourceFolder lets through only a folder or the source's own group as target. The cast
    // gives null for the group, which moves the folder out of its present parent to the top level.
    if (!source->setParentFolder(qobject_cast<Folder *>(target)))
        return false;
    Q_EMIT filterDropped(source);
    return true;
}

Qt::DropActions FiltersModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Goes through data() rather than the internal pointer, so an index of a proxy model that forwards
// FilterRole works as well.
Filter *FiltersModel::filter(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    return index.data(FilterRole).value<Filter *>();
}

// Finds the row of an entry by climbing to the top and searching each child list on the way back.
// The result is invalid if any link is missing, for instance for an entry whose topmost ancestor
// is not in m_topLevelFilters; the change handlers use that to tell that views need no notice. The
// spacer fills several rows, and its first one is returned.
QModelIndex FiltersModel::index(const Filter *filter) const
{
    if (!filter)
        return QModelIndex();
    if (const Filter *parentEntry = filter->parentFilter()) {
        const QModelIndex parentIndex = index(parentEntry);
        const qsizetype row = parentEntry->childFilters().indexOf(const_cast<Filter *>(filter));
        if (!parentIndex.isValid() || row < 0)
            return QModelIndex();
        return createIndex(int(row), 0, const_cast<Filter *>(filter));
    }
    const qsizetype row = m_topLevelFilters.indexOf(const_cast<Filter *>(filter));
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, const_cast<Filter *>(filter));
}

// Walks down the tree along a path of labels. For "Library/Theory/Practice" the whole string is
// tried at the top, then "Library/Theory", then "Library"; below the match, "Theory/Practice" is
// tried before "Theory".
QModelIndex FiltersModel::indexFromPath(const QString &path) const
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QModelIndex current;
    for (qsizetype at = 0; at < parts.size();) {
        // A label may hold "/" itself ("Theory/Practice"): the longest run of parts that names a
        // child is taken, so that such a folder is found and never a sibling of its last part.
        QModelIndex match;
        qsizetype taken = 0;
        const int rows = rowCount(current);
        for (qsizetype length = parts.size() - at; length > 0 && taken == 0; --length) {
            const QVariant label(parts.mid(at, length).join(u'/'));
            for (int row = 0; row < rows; ++row) {
                const QModelIndex child = index(row, 0, current);
                const Filter *entry = entryAt(child);
                // The entry is asked directly, because data() of this model returns the label as
                // markup, which would not equal the plain text of a path.
                if (entry && entry->data(Qt::DisplayRole) == label) {
                    match = child;
                    taken = length;
                    break;
                }
            }
        }
        // A part that matches nothing is skipped and the search goes on below the same parent: if
        // "Old" is gone, "Library/Old/Papers" still finds a "Papers" directly under "Library".
        if (taken == 0) {
            ++at;
            continue;
        }
        current = match;
        at += taken;
    }
    // An empty path, or one without any match, selects the first row.
    return current.isValid() ? current : index(0, 0);
}

NoOpFilter *FiltersModel::allDocumentsFilter() const
{
    for (Group *group : m_groups) {
        if (auto *library = qobject_cast<LibraryGroup *>(group))
            return library->allDocumentsFilter();
    }
    return nullptr;
}

namespace {

// Searches depth first, testing a child before its descendants. Children that are not folders are
// descended into as well; that is how folders of the shared groups, which sit below a collection,
// are reached.
Folder *findFolderBelow(const Filter *entry, const Quillery::Uuid &uuid)
{
    const QList<Filter *> children = entry->childFilters();
    for (Filter *child : children) {
        auto *folder = qobject_cast<Folder *>(child);
        if (folder && folder->uuid() == uuid)
            return folder;
        if (Folder *found = findFolderBelow(child, uuid))
            return found;
    }
    return nullptr;
}

} // namespace

Folder *FiltersModel::findFolder(const Quillery::Uuid &uuid) const
{
    // Refused at once, so that a null id can never match a folder that has a null id itself.
    if (uuid.isNull())
        return nullptr;
    for (const Filter *entry : m_topLevelFilters) {
        if (Folder *found = findFolderBelow(entry, uuid))
            return found;
    }
    return nullptr;
}

// Only shared groups sit below a collection; for a library group, a top-level row of its own, and
// for null the result is null.
FilterCollection *FiltersModel::filterCollectionForGroup(Group *group) const
{
    return qobject_cast<SharedGroup *>(group) ? m_groupsCollection : nullptr;
}

// Climbs to the topmost ancestor and looks only for that one, which avoids the row searches of
// index(). Null gives false.
bool FiltersModel::isFilterInModel(Filter *filter) const
{
    Filter *top = filter;
    while (top && top->parentFilter())
        top = top->parentFilter();
    return top && m_topLevelFilters.contains(top);
}

// Tells what a drop would do without doing it. For folders it applies the same check that
// dropFolder repeats on the drop itself, so the action shown and the outcome follow the same
// rules.
Qt::DropAction FiltersModel::dropAction(Filter *target, const QMimeData *data) const
{
    if (!data)
        return Qt::IgnoreAction;
    if (data->hasFormat(m_folderMimeFormat))
        return dropSourceFolder(target, data) ? Qt::MoveAction : Qt::IgnoreAction;
    if (data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

Folder *FiltersModel::dropSourceFolder(Filter *target, const QMimeData *data) const
{
    // The payload only names folders: UUIDs that match no folder of this library are left out.
    if (!target || !data)
        return nullptr;
    const bool targetIsFolder = qobject_cast<Folder *>(target) != nullptr;
    if (!targetIsFolder && !qobject_cast<Group *>(target))
        return nullptr;

    QList<Folder *> folders;
    const QList<QByteArray> lines = data->data(m_folderMimeFormat).split('\n');
    for (const QByteArray &line : lines) {
        if (Folder *folder = findFolder(Quillery::Uuid::fromString(QString::fromLatin1(line))))
            folders.append(folder);
    }
    // Exactly one known folder can be moved at a time. A payload of two known folders is refused,
    // while one known and one unknown id pass, since the unknown one was left out above.
    if (folders.size() != 1)
        return nullptr;

    Folder *source = folders.first();
    Group *group = source->ascendToGroup();
    // Folders move only within their own group, and not at all if that group is read-only. A
    // folder without a group is refused too, before the two groups are compared.
    if (!group || group != target->ascendToGroup() || group->isReadOnly())
        return nullptr;
    // A folder cannot become its own ancestor.
    if (target == source || source->isParentOf(target))
        return nullptr;
    return source;
}

void FiltersModel::setSelectedDocument(Document::Pointer document)
{
    // Taken while the old document is still set. Rows that lose their highlight and rows that gain
    // one must both be repainted, so the lists from before and after the switch are announced; a
    // row in both is announced twice. With a null document the second list is empty.
    const QModelIndexList before = highlightFilters();
    m_selectedDocument = document;
    const QModelIndexList after = highlightFilters();
    for (const QModelIndex &index : before)
        Q_EMIT extraDataChanged(index, Qt::BackgroundRole);
    for (const QModelIndex &index : after)
        Q_EMIT extraDataChanged(index, Qt::BackgroundRole);
}

// Collects the rows of the whole subtree that accept the selected document. It does not look at
// the kind of entry, so it may return more rows than showHighlight marks; these are merely
// repainted.
QModelIndexList FiltersModel::highlightFilters(const QModelIndex &parent) const
{
    QModelIndexList result;
    if (!m_selectedDocument)
        return result;
    const int rows = rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (entryAt(child)->accepts(m_selectedDocument))
            result.append(child);
        result += highlightFilters(child);
    }
    return result;
}

bool FiltersModel::showHighlight(Filter *filter) const
{
    if (!m_selectedDocument || !filter)
        return false;
    // Checks only the kind of entry. Other kinds are never highlighted, even if they accept the
    // document, and accepts() is not called for them.
    const bool highlighted = qobject_cast<Folder *>(filter)
        || qobject_cast<UnconfirmedFilter *>(filter) || qobject_cast<MyPublicationsFilter *>(filter)
        || qobject_cast<UngroupedFilter *>(filter);
    return highlighted && filter->accepts(m_selectedDocument);
}

QIcon FiltersModel::iconFromPath(const QString &path)
{
    // The entries name the program's own icons.
    initApplicationIcons();
    // Shared by all models and never emptied, since data() asks for icons again at each repaint.
    // Nothing guards the hash, so call this from the GUI thread only.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(path);
    // Paths that give no icon are stored too; an empty path is kept as a null icon without trying
    // to load anything.
    if (found == icons.cend())
        found = icons.insert(path, path.isEmpty() ? QIcon() : QIcon(path));
    return *found;
}

QIcon FiltersModel::iconOf(const QVariant &decoration)
{
    if (decoration.typeId() == QMetaType::QString)
        return iconFromPath(decoration.toString());
    return decoration.value<QIcon>();
}

QIcon FiltersModel::invisibleIcon()
{
    // Made on first use, because a QPixmap needs a running QGuiApplication, which does not exist
    // yet when namespace-level statics are set up.
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    return icon;
}

void FiltersModel::reset()
{
    beginResetModel();
    // A reset invalidates persistent indexes, and views read everything anew afterwards, so
    // waiting count announcements have no further use.
    m_countChangedIndexes.clear();
    rebuildTopLevelList();
    endResetModel();
}

// Sends no signals: callers wrap it in a reset or a row change, or run it before any view is
// attached. With one library group the rows are services 0, spacer 1, group 2, spacer 3, shared
// groups 4, spacers 5 and 6, deleted 7. The 2 in the row arithmetic of groupsAdded, groupsRemoved
// and groupDestroyed stands for the two entries ahead of the groups and must change along with
// them.
void FiltersModel::rebuildTopLevelList()
{
    m_topLevelFilters.clear();
    m_topLevelFilters.append(m_servicesFilter);
    m_topLevelFilters.append(m_spacer);
    for (Group *group : std::as_const(m_groups))
        m_topLevelFilters.append(group);
    m_topLevelFilters.append(m_spacer);
    m_topLevelFilters.append(m_groupsCollection);
    m_topLevelFilters.append(m_spacer);
    m_topLevelFilters.append(m_spacer);
    m_topLevelFilters.append(m_deletedFilter);
}

// Subscribes to an entry and its whole subtree, or unsubscribes from them. Repeated calls do no
// harm: an entry already on record is not connected twice, and one without a record has nothing to
// cut. The bool parameter hides QObject::connect, hence the qualified calls.
void FiltersModel::connectFilter(Filter *filter, bool connect)
{
    LOG_ASSERT(filter, return );
    if (connect && !m_filterConnections.contains(filter)) {
        QList<QMetaObject::Connection> &connections = m_filterConnections[filter];
        // The signal names only the child, so the lambda adds the parent, which the handler needs
        // to work out the row.
        connections << QObject::connect(filter, &Filter::aboutToAddChildFilter, this,
            [this, filter](Filter *child) { aboutToAddFilter(filter, child); });
        connections << QObject::connect(
            filter, &Filter::childFilterAdded, this, &FiltersModel::filterAdded);
        connections << QObject::connect(filter, &Filter::aboutToRemoveChildFilter, this,
            [this, filter](Filter *child) { aboutToRemoveFilter(filter, child); });
        connections << QObject::connect(
            filter, &Filter::childFilterRemoved, this, &FiltersModel::filterRemoved);
        connections << QObject::connect(
            filter, &Filter::dataChanged, this, [this, filter] { filterDataChanged(filter); });
        connections << QObject::connect(
            filter, &Filter::visibilityChanged, this, &FiltersModel::filterVisibilityChanged);
        connections << QObject::connect(
            filter, &Filter::countChanged, m_countMapper, qOverload<>(&QSignalMapper::map));
        // Qt drops the connections of a destroyed sender by itself; only the record has to go, or
        // a new entry at the same address would be taken for connected.
        connections << QObject::connect(filter, &QObject::destroyed, this,
            [this](QObject *object) { m_filterConnections.remove(object); });
        m_countMapper->setMapping(filter, filter);
    } else if (!connect) {
        const QList<QMetaObject::Connection> connections = m_filterConnections.take(filter);
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        m_countMapper->removeMappings(filter);
    }

    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children)
        connectFilter(child, connect);
}

// Ends the changes that views still consider open, but leaves their places in the list as None.
// Say A is announced, then B before A has been confirmed: A's insertion is ended and the list
// reads None, Insert. B's confirmation takes Insert and ends it, A's takes None and does nothing,
// so no change is ended twice.
void FiltersModel::closeOpenChanges()
{
    for (PendingChange &change : m_pendingChanges) {
        if (change == PendingChange::Insert)
            endInsertRows();
        else if (change == PendingChange::Remove)
            endRemoveRows();
        change = PendingChange::None;
    }
}

void FiltersModel::aboutToAddFilter(Filter *parent, Filter *child)
{
    // An entry's own handlers may rearrange the tree while it announces a change; the change
    // announced first has happened by then, and views take one change at a time.
    closeOpenChanges();
    connectFilter(child, true);
    const QModelIndex parentIndex = index(parent);
    if (!parentIndex.isValid()) {
        // Recorded although views are told nothing, so that the matching filterAdded takes this
        // mark and not the one of an outer change.
        m_pendingChanges.append(PendingChange::None);
        return;
    }
    // Announces the row after the last child, so the parent has to append the new entry for the
    // views to stay in step.
    const int row = int(parent->childFilters().size());
    m_pendingChanges.append(PendingChange::Insert);
    beginInsertRows(parentIndex, row, row);
}

void FiltersModel::filterAdded(Filter *)
{
    // Reached when the entry was connected between the two signals, so that its announcement was
    // never seen.
    if (m_pendingChanges.isEmpty())
        return;
    if (m_pendingChanges.takeLast() == PendingChange::Insert)
        endInsertRows();
}

void FiltersModel::aboutToRemoveFilter(Filter *parent, Filter *child)
{
    closeOpenChanges();
    // Both lookups need the child still in its parent's list, which is why the row is announced
    // before the removal and not after it.
    const QModelIndex parentIndex = index(parent);
    const qsizetype row = parent->childFilters().indexOf(child);
    if (parentIndex.isValid() && row >= 0) {
        m_pendingChanges.append(PendingChange::Remove);
        beginRemoveRows(parentIndex, int(row), int(row));
    } else {
        m_pendingChanges.append(PendingChange::None);
    }
    // From here on the child and its descendants no longer report to this model, even if they live
    // on elsewhere.
    connectFilter(child, false);
}

void FiltersModel::filterRemoved(Filter *)
{
    if (m_pendingChanges.isEmpty())
        return;
    if (m_pendingChanges.takeLast() == PendingChange::Remove)
        endRemoveRows();
}

void FiltersModel::filterDataChanged(Filter *filter)
{
    const QModelIndex index = this->index(filter);
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void FiltersModel::filterCountChanged(QObject *object)
{
    // An import changes the counts of many entries once per document: look each entry up
    // once per burst, again only when its row has moved away meanwhile.
    QPersistentModelIndex &known = m_countChangedIndexes[object];
    // A missing entry was just created by the lookup above and is invalid, as is one whose row has
    // been removed. If the object has no row now, the key is taken out again instead of being kept
    // as an empty entry.
    if (!known.isValid()) {
        const QModelIndex index = this->index(qobject_cast<Filter *>(object));
        if (!index.isValid()) {
            m_countChangedIndexes.remove(object);
            return;
        }
        known = QPersistentModelIndex(index);
    }
    m_countUpdateTimer->scheduleUpdate();
}

void FiltersModel::emitCountDataChanged()
{
    // The collected indexes are moved out before anything is announced, so count changes triggered
    // by the receivers go into a fresh hash and not into the one being walked.
    const QHash<const QObject *, QPersistentModelIndex> changed
        = std::exchange(m_countChangedIndexes, {});
    for (const QPersistentModelIndex &index : changed) {
        if (index.isValid())
            Q_EMIT extraDataChanged(index, CountRole);
    }
}

// Adds groups in one of two ways: shared ones become children of m_groupsCollection, whose signals
// announce the row, while others become top-level rows announced here. It also runs for a group
// that groupSortingChanged has just taken out.
void FiltersModel::groupsAdded(QList<Group *> groups)
{
    const bool announce = !m_topLevelFilters.isEmpty();
    for (Group *group : std::as_const(groups)) {
        LOG_ASSERT(group, continue);
        if (auto *shared = qobject_cast<SharedGroup *>(group)) {
            // groupSortingChanged brings the same group through here again and again; without this
            // check each round would add another set of connections, and one change would then be
            // handled several times.
            if (!m_sortingConnectedGroups.contains(shared)) {
                m_sortingConnectedGroups.insert(shared);
                connect(shared, &SharedGroup::isOwnerChanged, this,
                    [this, shared] { groupSortingChanged(shared); });
                connect(shared, &Group::permissionsChanged, this,
                    [this, shared] { groupSortingChanged(shared); });
                connect(shared, &Group::privacyChanged, this,
                    [this, shared] { groupSortingChanged(shared); });
                connect(shared, &QObject::destroyed, this,
                    [this, shared] { m_sortingConnectedGroups.remove(shared); });
            }
            m_deletedFilter->addGroup(group);
            m_groupsCollection->addChildFilter(group);
            continue;
        }
        // A top-level group reported twice keeps its one row.
        if (m_groups.contains(group))
            continue;
        m_deletedFilter->addGroup(group);
        connectFilter(group, true);
        // New groups go behind the present ones: with two library groups in rows 2 and 3, the next
        // gets row 4.
        const int row = 2 + int(m_groups.size());
        if (announce)
            beginInsertRows(QModelIndex(), row, row);
        m_groups.append(group);
        rebuildTopLevelList();
        if (announce)
            endInsertRows();
        // A group destroyed without being removed from the store must not stay a row.
        connect(group, &QObject::destroyed, this, &FiltersModel::groupDestroyed);
    }
}

void FiltersModel::groupsRemoved(QList<Group *> groups)
{
    for (Group *group : std::as_const(groups)) {
        LOG_ASSERT(group, continue);
        // Removing a shared group from the collection is enough: the collection's signals lead to
        // aboutToRemoveFilter and filterRemoved, which announce the row and disconnect the group.
        if (m_groupsCollection->childFilters().contains(group)) {
            m_groupsCollection->removeChildFilter(group);
        } else if (const qsizetype position = m_groups.indexOf(group); position >= 0) {
            const int row = 2 + int(position);
            beginRemoveRows(QModelIndex(), row, row);
            connectFilter(group, false);
            // Without this, the later destruction of a removed group would still call
            // groupDestroyed, and adding the group again would connect it a second time.
            disconnect(group, &QObject::destroyed, this, nullptr);
            m_groups.removeAt(position);
            rebuildTopLevelList();
            endRemoveRows();
        } else {
            // A group with no row here is skipped entirely, including the call on m_deletedFilter
            // below.
            continue;
        }
        m_deletedFilter->removeGroup(group);
    }
}

void FiltersModel::groupDestroyed(QObject *group)
{
    // Only the QObject part is left: compare addresses, touch nothing else of it.
    const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(),
        [group](const Group *known) { return static_cast<const QObject *>(known) == group; });
    if (found == m_groups.cend())
        return;
    const qsizetype position = found - m_groups.cbegin();
    const int row = 2 + int(position);
    // Views may still ask about the row while it goes; it answers as a spacer meanwhile.
    m_topLevelFilters[row] = m_spacer;
    beginRemoveRows(QModelIndex(), row, row);
    m_filterConnections.remove(group);
    m_groups.removeAt(position);
    rebuildTopLevelList();
    endRemoveRows();
}

// Takes the group out and adds it again, so that it is placed anew. Views see a removal and an
// insertion, not a move, so persistent indexes to the group or its folders become invalid.
void FiltersModel::groupSortingChanged(Group *group)
{
    // A group that has left the library stays out, whatever it announces afterwards.
    if (!m_groupsCollection->childFilters().contains(group))
        return;
    groupsRemoved(QList<Group *> { group });
    groupsAdded(QList<Group *> { group });
}
