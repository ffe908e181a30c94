#include "MainWindow.h"

#include "MainWindowForm.h"

#include <data/models/FiltersModel.h>
#include <data/models/FolderSortModel.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FiltersViewEditDelegate.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/ItemInputDelegate.h>
#include <shared/widgets/RichTextDelegate.h>

#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/store/EventUtils.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/dialogs/SearchFilterPresenter.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QSettings>

#include <memory>

using namespace Qt::StringLiterals;

// The sidebar: its sorting proxy, the composite delegate of badges, rich text and inline
// rename, and the connections between the tree and its models.
void MainWindow::setupSidebar()
{
    FiltersView *view = m_ui->foldersView;
    m_folderSortModel = new FolderSortModel(this);
    // Sorted as entries come and go and as names change: folders by label, the fixed entries
    // in their places.
    m_folderSortModel->setDynamicSortFilter(true);
    m_folderSortModel->sort(0, Qt::AscendingOrder);
    m_folderSortModel->setSourceModel(m_filtersModel);
    view->setModel(m_folderSortModel);

    m_folderItemDelegate = new FolderItemActionDelegate(this);
    m_folderRenderDelegate = new RichTextDelegate(this);
    m_folderEditDelegate
        = new FiltersViewEditDelegate(m_folderItemDelegate, m_folderRenderDelegate, this);
    m_folderInputDelegate = new ItemInputDelegate(view); // owned by the view
    m_folderInputDelegate->setActionDelegate(m_folderItemDelegate);
    m_folderInputDelegate->setRenderDelegate(m_folderRenderDelegate);
    m_folderInputDelegate->setEditDelegate(m_folderEditDelegate);
    view->setItemDelegate(m_folderInputDelegate);
    m_folderInputDelegate->addView(view);
    connect(m_folderItemDelegate, &FolderItemActionDelegate::toggleBranch, view,
        &FiltersView::toggleBranch);
    // The view's slot is protected: entries are hidden only when the model says so.
    connect(m_filtersModel, SIGNAL(filterVisibilityChanged()), view, SLOT(updateRowVisibility()));

    connect(m_folderSortModel, &QAbstractItemModel::rowsInserted, view, &QTreeView::expandAll);
    // An entry in view that a rename or a new neighbour moves elsewhere in the order stays in
    // view; one scrolled away from is left where it went.
    auto currentWasShown = std::make_shared<bool>(false);
    connect(m_folderSortModel, &QAbstractItemModel::layoutAboutToBeChanged, view,
        [view, currentWasShown] {
            const QModelIndex current = view->currentIndex();
            *currentWasShown = current.isValid()
                && view->viewport()->rect().intersects(view->visualRect(current));
        });
    connect(m_folderSortModel, &QAbstractItemModel::layoutChanged, view, [view, currentWasShown] {
        if (*currentWasShown && view->currentIndex().isValid())
            view->scrollTo(view->currentIndex());
    });
    // An entry that stops being omitted must reach the sidebar, and one that starts must leave.
    connect(m_filtersModel, &FiltersModel::filterVisibilityChanged, m_folderSortModel,
        &FolderSortModel::invalidate);
    setupSidebarPresenter();
}

// The presenter runs the selection road; the window follows the selected entry.
void MainWindow::setupSidebarPresenter()
{
    m_searchFilterPresenter = new SearchFilterPresenter(this);
    const QList<ActionFactory::Action> managed = { ActionFactory::NewFolder, ActionFactory::NewGroup,
        ActionFactory::RemoveCollection, ActionFactory::RenameFolder, ActionFactory::EditSettings };
    // These commands are the presenter's now, not the window's placeholders.
    for (const ActionFactory::Action id : managed)
        disconnect(m_actions.value(id), &QAction::triggered, this, nullptr);
    m_folderPresenter = new FolderPresenter(m_filtersModel, m_folderSortModel, m_documentsFilter,
        m_ui->foldersView, qobject_cast<GroupSettingsWidget *>(m_ui->headerWidget),
        m_ui->documentsView, m_searchFilterPresenter, m_actions.value(ActionFactory::NewFolder),
        m_actions.value(ActionFactory::NewGroup),
        m_actions.value(ActionFactory::RemoveCollection),
        m_actions.value(ActionFactory::RenameFolder), m_actions.value(ActionFactory::EditSettings),
        m_folderContextMenu, nullptr, eventLog(), this);
    // The sidebar's entry is chosen once, when the library is shown.
    m_folderPresenter->setDefaultSelectionHeld(!m_libraryLoaded);
    // Removal asks through the window's question, which tests answer.
    m_folderPresenter->setConfirmation(
        [this](QWidget *, const QString &title, const QString &text) {
            Question question;
            question.title = title;
            question.text = text;
            question.icon = QMessageBox::Warning;
            return ask(question);
        });
    connect(m_folderPresenter, &FolderPresenter::filterSelected, this,
        &MainWindow::onFilterSelected);
    connect(m_folderPresenter, &FolderPresenter::selectedGroupPermissionsChanged, this,
        &MainWindow::onFilterSelected);
}

void MainWindow::onFilterSelected(Filter *filter)
{
    if (!filter)
        return;
    disconnect(m_collectionCountConnection);
    m_collectionCountConnection
        = connect(filter, &Filter::countChanged, this, &MainWindow::queueViewStatus);
    // A new duration of Recently Added, from the group's settings, applies to the list shown.
    disconnect(m_recentlyAddedConnection);
    for (const Filter *shown = filter; shown; shown = shown->parentFilter()) {
        if (!qobject_cast<const RecentlyAddedFilter *>(shown))
            continue;
        if (auto *group = qobject_cast<Group *>(shown->parentFilter())) {
            m_recentlyAddedConnection = connect(group, &Group::recentlyAddedDurationChanged,
                m_documentsFilter, &FolderDocumentsFilter::invalidate);
        }
        break;
    }
    updateActionStates();
    updateViewStatus();
    if (m_viewMode != ViewerMode) {
        setViewMode(m_folderPresenter->isWebViewSelected() ? WebViewMode
                : m_folderPresenter->isTrashSelected()     ? TrashMode
                                                           : LibraryMode);
    }
    m_actionStates.setStateEnabled(ActionStateManager::CollectionSelectedState,
        !m_folderPresenter->isWebViewSelected() && !m_folderPresenter->isTrashSelected()
            && !m_folderPresenter->isTemplateFilterSelected());
    m_actionStates.setStateEnabled(
        ActionStateManager::CollectionRenamableState, filter->canRename());
    m_actionStates.setStateEnabled(
        ActionStateManager::CollectionRemovableState, filter->canRemove());
    const bool writable = m_folderPresenter->isWritableGroupSelected();
    m_actionStates.setStateEnabled(ActionStateManager::WritableGroupState, writable);
    m_ui->documentsView->setReadOnlyMode(!writable);
    updateFolderMessage(filter);

    // Usage: whether the entry lies in the personal library or in a shared group.
    bool inLibrary = false;
    for (const Filter *entry = filter; entry; entry = entry->parentFilter()) {
        if (qobject_cast<const LibraryGroup *>(entry)) {
            inLibrary = true;
            break;
        }
    }
    EventUtils::recordChangeFolderGroup(eventLog(), !inLibrary, 0, filter->data(0).toString());
}

bool MainWindow::selectFilter(Filter *filter)
{
    if (!filter || !m_folderPresenter)
        return false;
    return m_folderPresenter->selectFilter(filter).isValid();
}

void MainWindow::restoreSidebarSelection()
{
    m_folderPresenter->setDefaultSelectionHeld(false);
    // The quick start chosen for this start, when the window was ready before its library,
    // replaces the library's own entry as soon as the library is shown: selected at once, the
    // document list is filtered for one entry only.
    if (m_quickstartPending && isQuickstartChosen()) {
        showQuickstart();
        if (m_folderPresenter->currentFilter())
            return;
    }
    if (Settings::global()->value(Settings::View_SelectedFolder).toString() == u"/"_s) {
        selectAllDocuments();
        return;
    }
    QSettings settings;
    m_folderPresenter->readSettings(settings);
    if (!m_folderPresenter->currentFilter())
        selectAllDocuments();
}

Filter *MainWindow::restoredEntry() const
{
    // Showing the library stores the first-run flag as the quick start's choice before the
    // selection is restored: a choice stored by the last run alone selects no quick start then.
    if (!m_filtersModel
        || (m_quickstartPending && Settings::global()->value(Settings::General_FirstRun).toBool()))
        return nullptr;
    const QString path = Settings::global()->value(Settings::View_SelectedFolder).toString();
    if (path != u"/"_s) {
        if (Filter *entry = FiltersModel::filter(m_filtersModel->indexFromPath(path)))
            return entry;
    }
    return m_filtersModel->allDocumentsFilter();
}

void MainWindow::saveSidebarSelection()
{
    if (m_folderPresenter)
        m_folderPresenter->writeSettings(nullptr);
}
