#include "MainWindow.h"

#include "MainWindowForm.h"

#include <data/models/FiltersModel.h>
#include <data/models/FolderSortModel.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FiltersViewEditDelegate.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/ItemInputDelegate.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QItemSelectionModel>

// The sidebar: its sorting proxy, the composite delegate of badges, rich text and inline
// rename, and the connections between the tree and its models.
void MainWindow::setupSidebar()
{
    FiltersView *view = m_ui->foldersView;
    m_folderSortModel = new FolderSortModel(this);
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

    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MainWindow::onFilterSelected);
    connect(m_folderSortModel, &QAbstractItemModel::rowsInserted, view, &QTreeView::expandAll);
    // An entry that stops being omitted must reach the sidebar, and one that starts must leave.
    connect(m_filtersModel, &FiltersModel::filterVisibilityChanged, m_folderSortModel,
        &FolderSortModel::invalidate);
}
