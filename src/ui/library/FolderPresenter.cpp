/*
 * Connects the sidebar tree with the documents list, the header, the search field and the central
 * views, and carries out the folder and group actions. Selection is the shared state:
 * onFoldersViewSelectionChanged passes a new entry on to the other parts, and many actions ask
 * currentFilter for their target. When the header holds unsaved options, the new selection is
 * parked and changeFolder applies it later. Tree indexes belong to the sort model, so one found in
 * the filters model is mapped first. The header, documents view, search presenter, views
 * controller, menu and actions may be null; models, documents filter and view may not.
 */
#include "FolderPresenter.h"

#include "DocumentsView.h"
#include "FilterViewsController.h"
#include "GroupSettingsWidget.h"

#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/FolderSortModel.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/TemplateFilter.h>
#include <data/sidebar/WebViewFilter.h>
#include <data/store/DataStore.h>
#include <ui/dialogs/MyPublicationsWarning.h>
#include <ui/dialogs/SearchFilterPresenter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QAction>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QQueue>
#include <QSettings>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The header's page kinds that the edit-settings action closes.
constexpr int CollectionSettingsPage = 1;
constexpr int GroupDeletionPage = 2;
constexpr int GroupCreationPage = 3;

// The entry itself counts as well as its ancestors. A null entry ends the loop at once and gives
// false, so callers can pass currentFilter() unchecked.
template<typename T>
bool isOrBelow(const Filter *filter)
{
    for (const Filter *entry = filter; entry; entry = entry->parentFilter()) {
        if (qobject_cast<const T *>(entry))
            return true;
    }
    return false;
}

QString typeWord(FolderPresenter::DocumentGroupType type)
{
    return type == FolderPresenter::GroupCollection ? u"group"_s : u"folder"_s;
}

// Breadth-first over a model's tree; the first index that matches, or an invalid one.
QModelIndex findBreadthFirst(
    const QAbstractItemModel *model, const std::function<bool(const QModelIndex &)> &matches)
{
    if (!model)
        return {};
    QQueue<QModelIndex> queue;
    for (int row = 0; row < model->rowCount(); ++row)
        queue.enqueue(model->index(row, 0));
    while (!queue.isEmpty()) {
        const QModelIndex index = queue.dequeue();
        if (matches(index))
            return index;
        for (int row = 0; row < model->rowCount(index); ++row) {
            const QModelIndex child = model->index(row, index.column(), index);
            if (child.isValid())
                queue.enqueue(child);
        }
    }
    return {};
}

// The entry of a one-item selection. The range is read, not its indexes: those leave out
// rows that cannot be selected, and a spacer must still be recognised to be refused.
Filter *singleFilter(const QItemSelection &selection)
{
    if (selection.size() != 1 || selection.first().topLeft() != selection.first().bottomRight())
        return nullptr;
    return FiltersModel::filter(selection.first().topLeft());
}

} // namespace

FolderPresenter::FolderPresenter(FiltersModel *filtersModel, FolderSortModel *sortModel,
    FolderDocumentsFilter *documentsFilter, QTreeView *view, GroupSettingsWidget *header,
    DocumentsView *documentsView, SearchFilterPresenter *searchPresenter, QAction *newFolder,
    QAction *newGroup, QAction *remove, QAction *rename, QAction *editSettings,
    QMenu *contextMenu, FilterViewsController *viewsController, EventLog *eventLog,
    QObject *parent)
    : QObject(parent)
    , m_filtersModel(filtersModel)
    , m_sortModel(sortModel)
    , m_documentsFilter(documentsFilter)
    , m_view(view)
    , m_header(header)
    , m_documentsView(documentsView)
    , m_searchPresenter(searchPresenter)
    , m_newFolderAction(newFolder)
    , m_newGroupAction(newGroup)
    , m_removeAction(remove)
    , m_renameAction(rename)
    , m_editSettingsAction(editSettings)
    , m_contextMenu(contextMenu)
    , m_viewsController(viewsController)
    , m_eventLog(eventLog)
{
    m_view->installEventFilter(this);
    // The view needs its model before this point: setting a model gives a view a new selection
    // model, and this connection would stay with the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &FolderPresenter::onFoldersViewSelectionChanged);
    // Removed rows, a reset or a change of visibility can leave nothing selected; each of them
    // falls back to All Documents.
    connect(m_sortModel, &QAbstractItemModel::rowsRemoved, this,
        &FolderPresenter::selectAllDocumentsIfNoSelection);
    connect(m_sortModel, &QAbstractItemModel::modelReset, this,
        &FolderPresenter::selectAllDocumentsIfNoSelection);
    connect(m_view, &QWidget::customContextMenuRequested, this,
        &FolderPresenter::folderContextMenuRequested);
    connect(m_view, &QAbstractItemView::activated, this, &FolderPresenter::foldersViewClicked);
    connect(m_view, &QAbstractItemView::clicked, this, &FolderPresenter::foldersViewClicked);
    connect(m_filtersModel, &FiltersModel::newFilterRequested, this, &FolderPresenter::createGroup);
    connect(m_filtersModel, &FiltersModel::aboutToAddDocuments, this,
        &FolderPresenter::handleDocumentDrop);
    connect(m_filtersModel, &FiltersModel::filterDropped, this, &FolderPresenter::selectFilter);
    connect(m_filtersModel, &FiltersModel::filterVisibilityChanged, this,
        &FolderPresenter::selectAllDocumentsIfNoSelection);
    if (m_newFolderAction)
        connect(m_newFolderAction, &QAction::triggered, this, &FolderPresenter::addFolder);
    if (m_newGroupAction)
        connect(m_newGroupAction, &QAction::triggered, this, &FolderPresenter::addSharedGroup);
    if (m_removeAction)
        connect(m_removeAction, &QAction::triggered, this, &FolderPresenter::removeCurrentFilter);
    if (m_renameAction)
        connect(m_renameAction, &QAction::triggered, this, &FolderPresenter::renameContextFolder);
    if (m_editSettingsAction) {
        connect(m_editSettingsAction, &QAction::triggered, this,
            &FolderPresenter::openCloseEditSettings);
    }
    if (parent) {
        // The parent is known here only as a QObject, so the slots are looked up by name; a parent
        // without them is simply not connected and causes no runtime warning.
        if (parent->metaObject()->indexOfSlot("openSyncSettings()") >= 0)
            connect(this, SIGNAL(openSyncSettings()), parent, SLOT(openSyncSettings()));
        if (parent->metaObject()->indexOfSlot("closeSyncSettings()") >= 0)
            connect(this, SIGNAL(closeSyncSettings()), parent, SLOT(closeSyncSettings()));
    }
}

void FolderPresenter::setTextQuestion(TextQuestion question)
{
    m_textQuestion = std::move(question);
}

void FolderPresenter::setConfirmation(Confirmation confirmation)
{
    m_confirmation = std::move(confirmation);
}

// A cancelled question gives nullopt and an empty answer an empty string; newGroup ends on the
// first and asks again on the second.
std::optional<QString> FolderPresenter::askText(
    const QString &title, const QString &label, const QString &text) const
{
    if (m_textQuestion)
        return m_textQuestion(m_view, title, label, text);
    bool ok = false;
    const QString answer
        = QInputDialog::getText(m_view, title, label, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

bool FolderPresenter::confirm(const QString &title, const QString &text) const
{
    if (m_confirmation)
        return m_confirmation(m_view, title, text);
    // The question names the folder as the user wrote it: "<i>Nature</i>" is no markup here.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, m_view);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool FolderPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && currentFilter()
            && m_removeAction && m_removeAction->isEnabled()) {
            removeCurrentFilter();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The selection road: whatever the user selects in the sidebar reaches the document list, the
// header, the search field and the central views from here.
void FolderPresenter::onFoldersViewSelectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    QItemSelectionModel *selection = m_view->selectionModel();
    Filter *previous = singleFilter(deselected);
    Filter *next = singleFilter(selected);

    // An entry that refuses selection gets the old selection put back. The signals are blocked
    // because the repair would otherwise call this slot again.
    if (next && !next->canSelect()) {
        const QSignalBlocker blocker(selection);
        selection->clearSelection();
        selection->select(deselected, QItemSelectionModel::Select);
        return;
    }

    if (m_header)
        m_header->setVisible(true);
    // Unsaved header options hold up the change: the new selection is kept for changeFolder and
    // the old one shown again. The blocker's scope ends before hideSettings, so a selection change
    // made from inside that call is still signalled.
    if (m_header && m_header->optionsChanged()) {
        m_pendingChange = true;
        m_pendingSelection = selected;
        {
            const QSignalBlocker blocker(selection);
            selection->select(deselected, QItemSelectionModel::Select);
            selection->select(selected, QItemSelectionModel::Deselect);
        }
        m_header->hideSettings();
        return;
    }

    const QModelIndexList indexes = selection->selectedIndexes();
    // A top-level heading passes the selection to its first child. Selecting the child runs this
    // slot again, nested, and that run updates the other parts; this one then treats the child as
    // clicked and stops. A heading without children goes on as an entry of its own.
    if (indexes.size() == 1 && !indexes.first().parent().isValid()) {
        const QModelIndex child = m_sortModel->index(0, 0, indexes.first());
        if (child.isValid()) {
            if (child.flags() & Qt::ItemIsSelectable) {
                selection->select(child, QItemSelectionModel::ClearAndSelect);
            } else {
                // A heading whose first entry is a placeholder ("Create Group...") keeps the
                // collection selected before, as a click on the placeholder itself does.
                const QSignalBlocker blocker(selection);
                selection->clearSelection();
                selection->select(deselected, QItemSelectionModel::Select);
            }
            foldersViewClicked(child);
            return;
        }
    }

    // Null for an empty or multiple selection: the documents list then keeps the collection it was
    // showing.
    Filter *filter = currentFilter();
    if (!filter)
        return;

    // One group is watched at a time, and two folders of the same group share the connection, so
    // moving between them leaves it alone.
    Group *group = filter->ascendToGroup();
    if (group != m_watchedGroup) {
        if (m_watchedGroup) {
            disconnect(m_watchedGroup, &Group::permissionsChanged, this,
                &FolderPresenter::notifyPermissionsChanged);
        }
        if (group) {
            connect(group, &Group::permissionsChanged, this,
                &FolderPresenter::notifyPermissionsChanged);
        }
        m_watchedGroup = group;
    }

    // Switched before the sorting and scrolling below, which work on the new collection's rows.
    m_documentsFilter->setFilterObject(filter);
    if (isOrBelow<RecentlyAddedFilter>(filter) && m_documentsView)
        m_documentsView->sortByDateAdded();
    // Another collection's list opens at its first row, or at a document still selected in it:
    // the offset scrolled to before belonged to the rows of the list left behind.
    if (m_documentsView && m_documentsView->selectionModel() && filter != previous) {
        const QModelIndexList chosen = m_documentsView->selectionModel()->selectedRows();
        if (chosen.isEmpty())
            m_documentsView->scrollToTop();
        else
            m_documentsView->scrollTo(chosen.first());
    }
    if (m_header)
        m_header->setVisible(!filter->hideHeaderView());

    // previous is null when the deselected range is not a single entry, as after changeFolder, so
    // an old connection can still exist; UniqueConnection keeps it from being doubled when its
    // entry is selected again.
    if (previous)
        disconnect(previous, &Filter::viewsChanged, this, &FolderPresenter::filterViewsChanged);
    connect(filter, &Filter::viewsChanged, this, &FolderPresenter::filterViewsChanged,
        Qt::UniqueConnection);

    if (m_header)
        m_header->setFilter(filter);
    if (m_searchPresenter)
        m_searchPresenter->setFilter(filter);
    if (m_viewsController)
        m_viewsController->setFilter(currentFilter());
    // Comes last, so that listeners find the documents filter, the header and the search field
    // already on the new entry.
    Q_EMIT filterSelected(filter);
}

// Applies the selection parked by onFoldersViewSelectionChanged. The header's options must be
// settled by then: with optionsChanged still true the slot would turn the selection back once
// more, and the flag would be cleared all the same.
void FolderPresenter::changeFolder()
{
    if (!m_pendingChange)
        return;
    QItemSelectionModel *selection = m_view->selectionModel();
    {
        // Only the final select may be signalled; a signal for this step would run the slot with
        // nothing selected.
        const QSignalBlocker blocker(selection);
        selection->select(selection->selection(), QItemSelectionModel::Deselect);
    }
    selection->select(m_pendingSelection, QItemSelectionModel::Select);
    m_pendingChange = false;
}

// Unless the header has unsaved options, clearing the selection leaves the documents list as it
// is, because the slot returns early without an entry. The stored ranges hold persistent indexes
// and follow their rows when others are inserted or removed.
void FolderPresenter::hideSelection()
{
    m_hiddenSelection = m_view->selectionModel()->selection();
    m_view->clearSelection();
}

void FolderPresenter::showSelection()
{
    // Select adds to what is selected, so nothing else may be selected by now: with a second entry
    // beside the restored one, currentFilter returns null.
    m_view->selectionModel()->select(m_hiddenSelection, QItemSelectionModel::Select);
}

// Searches the view's model, so the index can go straight to the view. It is invalid for an entry
// that the model does not show.
QModelIndex FolderPresenter::indexForFilter(Filter *filter) const
{
    return findBreadthFirst(m_view->model(),
        [filter](const QModelIndex &index) { return FiltersModel::filter(index) == filter; });
}

// Finds All Documents by its type, NoOpFilter, not by name or row. Without such an entry the
// selection stays untouched.
void FolderPresenter::selectAllDocuments()
{
    const QModelIndex index = findBreadthFirst(m_view->model(), [](const QModelIndex &index) {
        return qobject_cast<NoOpFilter *>(FiltersModel::filter(index)) != nullptr;
    });
    if (!index.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// Null and an entry without a row both clear the selection and return an invalid index, which
// newSubFolder checks before it starts an editor.
QModelIndex FolderPresenter::selectFilter(Filter *filter)
{
    if (!filter) {
        m_view->clearSelection();
        return {};
    }
    const QModelIndex index = indexForFilter(filter);
    if (index.isValid()) {
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        m_view->clearSelection();
    }
    return index;
}

void FolderPresenter::selectAllDocumentsIfNoSelection()
{
    if (!m_defaultSelectionHeld && !currentFilter())
        selectAllDocuments();
}

void FolderPresenter::selectMyLibraryFilter(Filter *filter)
{
    m_documentsFilter->setFilterObject(filter);
    m_view->setCurrentIndex(m_sortModel->index(0, 0));
    m_view->expandToDepth(1);
}

// Reads the selection, not the cursor: the two can differ after a move with NoUpdate. Exactly one
// selected index gives an entry; none or several give null.
Filter *FolderPresenter::currentFilter() const
{
    const QItemSelectionModel *selection = m_view->selectionModel();
    if (!selection)
        return nullptr;
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.size() == 1 ? FiltersModel::filter(indexes.first()) : nullptr;
}

// Gives the selected entry if it accepts documents, else All Documents. A placeholder is passed
// over whatever its canAddDocuments says, unless there is no All Documents entry to fall back on.
Filter *FolderPresenter::currentDocumentsFilter() const
{
    Filter *current = currentFilter();
    if (!current)
        return nullptr;
    Filter *allDocuments = m_filtersModel->allDocumentsFilter();
    if (!allDocuments)
        return current;
    if (isOrBelow<TemplateFilter>(current))
        return allDocuments;
    return current->canAddDocuments() ? current : allDocuments;
}

bool FolderPresenter::isTemplateFilterSelected() const
{
    return isOrBelow<TemplateFilter>(currentFilter());
}

bool FolderPresenter::isMyPublicationsSelected() const
{
    return isOrBelow<MyPublicationsFilter>(currentFilter());
}

bool FolderPresenter::isWebViewSelected() const
{
    return isOrBelow<WebViewFilter>(currentFilter());
}

bool FolderPresenter::isTrashSelected() const
{
    return isOrBelow<DeletedFilter>(currentFilter());
}

bool FolderPresenter::isWritableGroupSelected() const
{
    const Filter *current = currentFilter();
    const Group *group = current ? current->ascendToGroup() : nullptr;
    return group && !group->isReadOnly();
}

void FolderPresenter::readSettings(const QSettings &)
{
    m_view->expandToDepth(0);
    const QString path = Settings::global()->value(Settings::View_SelectedFolder).toString();
    // The path is resolved in the filters model, whose index the view cannot use; mapFromSource
    // gives the matching row of the sort model.
    const QModelIndex index = m_sortModel->mapFromSource(m_filtersModel->indexFromPath(path));
    m_view->setCurrentIndex(index);
}

void FolderPresenter::writeSettings(QSettings *)
{
    const Filter *current = currentFilter();
    // Placeholders and invisible entries are not remembered. Removing the key keeps the next start
    // from reading the path of an earlier selection.
    if (current && !qobject_cast<const TemplateFilter *>(current) && !current->isInvisible())
        Settings::global()->setValue(Settings::View_SelectedFolder, current->path());
    else
        Settings::global()->remove(Settings::View_SelectedFolder);
}

void FolderPresenter::folderContextMenuRequested(const QPoint &position)
{
    // The entry may have been selected by the keyboard or at start-up, without a click.
    updateFilterContextMenuActions();
    Filter *current = currentFilter();
    if (m_editSettingsAction) {
        m_editSettingsAction->setText(
            m_header && m_header->settingsVisible() ? tr("Hide Settings") : tr("Edit Settings"));
        m_editSettingsAction->setEnabled(m_header && m_header->filterHasSettings(current));
        m_editSettingsAction->setVisible(!isOrBelow<DeletedFilter>(current));
    }
    // The position is relative to the viewport of the view that sent the signal, so that view has
    // to map it; a direct call has no sender and uses the tree.
    auto *view = qobject_cast<QAbstractItemView *>(sender());
    if (!view)
        view = m_view;
    if (m_contextMenu)
        m_contextMenu->popup(view->viewport()->mapToGlobal(position));
}

void FolderPresenter::updateFilterContextMenuActions()
{
    Filter *current = currentFilter();
    if (!current) {
        if (m_removeAction)
            m_removeAction->setEnabled(false);
        if (m_renameAction)
            m_renameAction->setEnabled(false);
        return;
    }
    bool canRename = current->canRename();
    const bool canRemove = current->canRemove();
    // The placeholder's own flag is set from its place in the tree and read back.
    // foldersViewClicked relies on it: a renamable placeholder is edited in its row, while one in
    // the group collection opens the creation page.
    if (auto *placeholder = qobject_cast<TemplateFilter *>(current)) {
        // Groups are created through the header's page, never by naming the placeholder.
        const bool inCollection
            = qobject_cast<FilterCollection *>(placeholder->parentFilter()) != nullptr;
        placeholder->setCanRename(!inCollection);
        canRename = placeholder->canRename();
    }
    const bool group = qobject_cast<SharedGroup *>(current) != nullptr;
    if (m_removeAction) {
        m_removeAction->setText(group ? tr("Remove Group") : tr("Remove Folder"));
        // Once set, an action's icon text no longer follows its text, so both change together.
        m_removeAction->setIconText(m_removeAction->text());
        m_removeAction->setToolTip(
            group ? tr("Remove the current group") : tr("Remove the current folder"));
        m_removeAction->setEnabled(canRemove);
    }
    if (m_renameAction) {
        m_renameAction->setText(group ? tr("Rename Group...") : tr("Rename Folder..."));
        m_renameAction->setToolTip(
            group ? tr("Rename the current group") : tr("Rename the current folder"));
        m_renameAction->setEnabled(canRename);
    }
}

// Only placeholders react beyond the refreshed actions; the refresh comes first because it may set
// the flag that canRename returns.
void FolderPresenter::foldersViewClicked(const QModelIndex &index)
{
    updateFilterContextMenuActions();
    auto *placeholder = qobject_cast<TemplateFilter *>(FiltersModel::filter(index));
    if (!placeholder)
        return;
    if (placeholder->canRename())
        m_view->edit(index);
    else if (isOrBelow<FilterCollection>(placeholder))
        editCreateCollection(GroupCollection);
}

void FolderPresenter::editCreateCollection(DocumentGroupType type)
{
    // The parent tells the two placeholders apart: the one for folders sits under a LibraryGroup,
    // the one for groups under a FilterCollection. If none is found, both indexes are invalid; the
    // group page can still open, but no editor does.
    const QModelIndex found = findBreadthFirst(m_filtersModel, [type](const QModelIndex &index) {
        if (!qobject_cast<TemplateFilter *>(FiltersModel::filter(index)))
            return false;
        const Filter *parent = FiltersModel::filter(index.parent());
        return type == FolderCollection ? qobject_cast<const LibraryGroup *>(parent) != nullptr
                                        : qobject_cast<const FilterCollection *>(parent) != nullptr;
    });
    const QModelIndex index = m_sortModel->mapFromSource(found);
    m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
    m_view->setCurrentIndex(index);
    if (type == GroupCollection) {
        if (m_header
            && !(m_header->settingsVisible() && m_header->currentAction() == GroupCreationPage))
            m_header->createGroup();
    } else if (index.isValid()) {
        m_view->edit(index);
    }
}

void FolderPresenter::addFolder()
{
    // With a folder or shared group selected, the new folder goes inside it; with anything else,
    // or nothing, the library's placeholder is opened for naming.
    Filter *current = currentFilter();
    if (qobject_cast<Folder *>(current) || qobject_cast<SharedGroup *>(current))
        newSubFolder(current);
    else
        editCreateCollection(FolderCollection);
}

void FolderPresenter::addSharedGroup()
{
    editCreateCollection(GroupCollection);
}

Filter *FolderPresenter::newSubFolder(Filter *parent)
{
    DataStore *transactionStore = nullptr;
    DataStore *folderStore = nullptr;
    if (auto *folder = qobject_cast<Folder *>(parent)) {
        // A folder is created in the selected folder's own store, while the transaction runs on
        // the store of the group above it; for a group the two are the same.
        const Group *group = folder->ascendToGroup();
        transactionStore = group ? group->dataStore() : nullptr;
        folderStore = folder->dataStore();
    } else if (auto *group = qobject_cast<Group *>(parent)) {
        transactionStore = group->dataStore();
        folderStore = group->dataStore();
    } else {
        return nullptr;
    }
    Folder *created = nullptr;
    {
        // The inner scope ends the transaction once the folder exists, before it is selected and
        // edited.
        const DataStore::Transaction transaction(transactionStore);
        // Owned by the data store, as the folders it loads are; by this presenter without one.
        QObject *owner = folderStore ? static_cast<QObject *>(folderStore) : this;
        created = new Folder(tr("New Folder"), parent, owner, folderStore);
    }
    const QModelIndex index = selectFilter(created);
    if (index.isValid())
        m_view->edit(index);
    return created;
}

// A FilterCollection as parent means a group; any other parent, null included, means a folder.
void FolderPresenter::createGroup(Filter *parent, const QString &name)
{
    newGroup(qobject_cast<FilterCollection *>(parent) ? GroupCollection : FolderCollection, name);
}

void FolderPresenter::newGroup(DocumentGroupType type, const QString &name)
{
    // Tested before trimming: an empty name ends quietly, but one of three spaces gets through,
    // becomes empty and leads to the question below.
    if (name.isEmpty())
        return;
    QString working = name.trimmed();
    Filter *parent = nullptr;
    if (type == FolderCollection) {
        const QList<Filter *> topLevel = m_filtersModel->topLevelFilters();
        for (Filter *filter : topLevel) {
            if (qobject_cast<LibraryGroup *>(filter)) {
                parent = filter;
                break;
            }
        }
    } else {
        const QList<Filter *> topLevel = m_filtersModel->topLevelFilters();
        for (Filter *filter : topLevel) {
            if (qobject_cast<FilterCollection *>(filter)) {
                parent = filter;
                break;
            }
        }
    }
    if (!parent)
        return;

    // Names are compared without regard to case, so "nature" is refused beside "Nature".
    // Placeholders are skipped: their label is not a taken name.
    const auto acceptable = [parent](const QString &candidate) {
        if (candidate.isEmpty())
            return false;
        const QList<Filter *> children = parent->childFilters();
        for (const Filter *child : children) {
            if (qobject_cast<const TemplateFilter *>(child))
                continue;
            if (child->data(Qt::EditRole).toString().compare(candidate, Qt::CaseInsensitive) == 0)
                return false;
        }
        return true;
    };
    // Asks until the name is free or the user cancels, offering the last attempt for editing.
    // simplified() also reduces inner runs of spaces, so "My   Papers" becomes "My Papers".
    while (!acceptable(working)) {
        const QString message = working.isEmpty()
            ? tr("You did not enter an unused valid name.")
            : tr("There is already a %1 with that name.").arg(typeWord(type));
        const QString prompt = tr("Enter a unique name for the new %1:").arg(typeWord(type));
        const std::optional<QString> answer
            = askText(tr("Quillery Desktop"), u"%1 %2"_s.arg(message, prompt), working);
        if (!answer)
            return;
        working = answer->simplified();
    }

    Filter *created = nullptr;
    if (type == FolderCollection) {
        created = new Folder(working, parent, this, nullptr); // owned by this presenter
    } else {
        DataStore *store = m_filtersModel->dataStore();
        if (!store)
            return;
        auto *group = new SharedGroup(working, store->libraryGroup(), this,
            nullptr); // owned by this presenter until the store takes it
        // Set before addGroup, so the store receives the group with its policy in place.
        group->setSyncPolicy(SyncedFilter::SyncAllFiles);
        store->addGroup(group);
        created = group;
    }
    selectFilter(created);
}

void FolderPresenter::renameContextFolder()
{
    // The entry the action is named for: the arrow keys can leave the cursor on a spacer or a
    // placeholder, which the selection skips.
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    const QModelIndex index = selected.size() == 1 ? selected.first() : m_view->currentIndex();
    if (!index.isValid())
        return;
    if (index != m_view->currentIndex()) {
        // Editing follows the cursor; the selection stays as it is.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    m_view->edit(index);
}

// With the old name "Nature", the answer "Nature " is simplified to the same text and causes no
// rename.
void FolderPresenter::renameCurrentFolder()
{
    Filter *current = currentFilter();
    if (!current)
        return;
    const QString name = current->data(Qt::EditRole).toString();
    const std::optional<QString> answer = askText(tr("Rename Collection"),
        tr("Enter a new name for the collection '%1':").arg(name), name);
    if (!answer)
        return;
    const QString entered = answer->simplified();
    if (entered != name)
        current->rename(entered);
}

// Shared groups are handed to the header and go no further here. For other entries the order
// matters: ask, dismiss the header, move the selection, remove, delete.
void FolderPresenter::removeCurrentFilter()
{
    Filter *current = currentFilter();
    if (!current)
        return;
    if (qobject_cast<SharedGroup *>(current)) {
        if (m_header)
            m_header->deleteCurrentSharedGroup();
        return;
    }
    if (!confirm(tr("Remove Folder"),
            tr("Remove folder '%1'? This action can not be reversed.")
                .arg(current->data(Qt::DisplayRole).toString()))) {
        return;
    }
    // Done before the selection moves: were the header still to report changed options, the slot
    // would turn the new selection back.
    if (m_header)
        m_header->dismissAndHide();

    // The next selection is chosen before the row goes. The current index moves with it: left
    // on the removed row, the view would select a neighbour of its own choosing.
    QItemSelectionModel *selection = m_view->selectionModel();
    const QModelIndexList selected = selection->selectedIndexes();
    if (!selected.isEmpty()) {
        const QModelIndex first = selected.first();
        // The row below in the tree's order is next. Of rows 0 to 3, removing 2 selects 3;
        // removing 3 finds no sibling, and the choice falls to the rowsRemoved connection, which
        // selects All Documents if nothing is selected.
        const QModelIndex next = first.sibling(first.row() + 1, first.column());
        if (next.isValid()) {
            Filter *nextFilter = FiltersModel::filter(next);
            if (!nextFilter || qobject_cast<TemplateFilter *>(nextFilter))
                selectAllDocuments();
            else
                selection->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        } else {
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }

    // Locals are destroyed in reverse order, so removed deletes the entry while the transaction is
    // still open. current is no longer valid after that.
    const DataStore::Transaction transaction(m_filtersModel->dataStore());
    current->remove();
    std::unique_ptr<Filter> removed(current);
}

// While page 1 or 2 is showing, the settings are asked to close. Hidden settings, no header or the
// creation page, 3, lead to the open request.
void FolderPresenter::openCloseEditSettings()
{
    const int page = m_header ? m_header->currentAction() : 0;
    if (m_header && m_header->settingsVisible()
        && (page == CollectionSettingsPage || page == GroupDeletionPage))
        Q_EMIT closeSyncSettings();
    else
        Q_EMIT openSyncSettings();
}

// The model holds the dropped documents as pending; a refusal has to be reported to it, while
// agreement needs no call.
void FolderPresenter::handleDocumentDrop(Filter *filter)
{
    if (!confirmAddToFilter(filter, m_filtersModel->pendingDocuments()))
        m_filtersModel->dontAcceptPendingDocuments();
}

bool FolderPresenter::confirmAddToFilter(
    Filter *filter, const QList<Document::Pointer> &documents)
{
    if (!isOrBelow<MyPublicationsFilter>(filter))
        return true;
    // The library group, as parent of All Documents, knows the owner's profile; without it a
    // default-constructed profile is used.
    const Filter *allDocuments = m_filtersModel->allDocumentsFilter();
    const auto *library
        = allDocuments ? qobject_cast<const LibraryGroup *>(allDocuments->parentFilter()) : nullptr;
    return MyPublicationsWarning::okToAddToMyPublications(documents,
        library ? library->ownerWebProfile() : QuilleryWebProfile(), m_eventLog,
        m_view->parentWidget());
}

void FolderPresenter::notifyPermissionsChanged()
{
    Q_EMIT selectedGroupPermissionsChanged(currentFilter());
}

// Asks the selected entry, not the sender, so a late signal from an entry left behind cannot
// change the header to suit it.
void FolderPresenter::filterViewsChanged()
{
    const Filter *current = currentFilter();
    if (current && m_header)
        m_header->setVisible(!current->hideHeaderView());
}
