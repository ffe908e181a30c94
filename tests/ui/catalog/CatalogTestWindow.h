/*
 * Wires library models, proxies and widgets together in one object, so that a test can run a
 * custom view's presenter without the full main window. The constructor chains the models to the
 * views and then makes the folder presenter on top of them; data() hands the same objects to the
 * presenter under test, and the remaining methods read the details panel or drive the table's
 * selection. Everything is passed on by address, so the window has to outlive the presenter built
 * from it.
 */
#pragma once

#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/catalog/CustomDocumentsViewPresenter.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslStyles.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/FolderSortModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/LocalDataStore.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>

// The parts of the library window a custom documents view borrows, over a real library: the
// sidebar and its presenter, the document table behind its proxy, the details pane, the group
// header, the notification bar and the instructions panel.
struct CatalogTestWindow
{
    explicit CatalogTestWindow(LocalDataStore *store)
        : policy(&undoStack)
        , filtersModel(store, &policy, nullptr)
        , sortModel(nullptr)
        , libraryModel(store, CslStyles::instance(), nullptr)
    {
        sortModel.setSourceModel(&filtersModel);
        sidebar.setModel(&sortModel);
        documentsFilter.setSourceModel(&libraryModel);
        documentsFilter.setSortRole(DocumentsModel::SortRole);
        table.setModel(&documentsFilter);
        table.setViewDetails(DocumentsView::TableView, false, {});
        tableAction.setCheckable(true);
        tableAction.setChecked(true);
        citationsAction.setCheckable(true);
        auto *layout = new QVBoxLayout(&container);
        layout->addWidget(&bar);
        layout->addWidget(&header);
        layout->addWidget(&table);
        layout->addWidget(&instructions);
        layout->addWidget(&sidebar);
        // Hidden explicitly before the container is shown; otherwise show() would bring the panel
        // up with its siblings.
        instructions.hide();
        folderPresenter = new FolderPresenter(&filtersModel, &sortModel, &documentsFilter, &sidebar,
            &header, &table, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr);
        container.resize(900, 700);
        container.show();
    }
    // The destructor's body runs before the members go, so the presenter is deleted while the
    // models and widgets it points to still exist.
    ~CatalogTestWindow() { delete folderPresenter; }

    CustomDocumentsViewPresenter::Data data()
    {
        return CustomDocumentsViewPresenter::Data(&filtersModel, &table, &tableAction,
            &citationsAction, folderPresenter, &documentsFilter, &pane, &header, nullptr, &bar,
            &instructions, &policy);
    }
    DocumentSimpleActionPanel *panel() const { return pane.simpleActionPanel(); }
    QString panelText() const { return panel()->form().actionLabel->text(); }
    // isHidden() tells whether the button itself was hidden. isVisible() wouldn't do: the pane is
    // not in the container and isn't shown here, which makes its children invisible whatever their
    // own state.
    QString buttonText() const
    {
        return panel()->form().actionButton->isHidden() ? QString()
                                                        : panel()->form().actionButton->text();
    }
    // Replaces the selection rather than adding to it. The numbers are rows of the model the table
    // has at that moment, after sorting and filtering, not positions in the library.
    void selectRows(const QList<int> &rows)
    {
        table.selectionModel()->clearSelection();
        for (int row : rows) {
            table.selectionModel()->select(table.model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Members are built in this order: the policy takes the undo stack's address, the filters
    // model the policy's. Destruction runs backwards, so the views go before the models they show.
    QUndoStack undoStack;
    DocumentCopyMovePolicy policy;
    FiltersModel filtersModel;
    FolderSortModel sortModel;
    CitationsDocumentsModel libraryModel;
    FolderDocumentsFilter documentsFilter;
    QAction tableAction;
    QAction citationsAction;
    // Declared before the widgets it holds: they leave it as they go.
    QWidget container;
    QTreeView sidebar { &container };
    DocumentsView table { &container };
    GroupSettingsWidget header { &container };
    NotificationBar bar { &container };
    CatalogSearchInstructions instructions { &container };
    DetailsNotesPane pane;
    FolderPresenter *folderPresenter = nullptr;
};
