#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SearchFilterPresenter.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FieldsTreeView.h>

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/search/SearchEngine.h>
#include <data/store/UnionDataStore.h>
#include <shared/UpdateTimer.h>
#include <shared/widgets/SearchField.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <QAction>
#include <QComboBox>

using namespace Qt::StringLiterals;

void MainWindow::setupSearchFilters()
{
    // Both belong to the window; teardownSearch() deletes them before the models under them.
    m_fieldFilter = new SearchFilter(this);
    m_fieldFilter->setObjectName(QStringLiteral("fieldSearchFilter"));
    m_fieldFilter->setSearchFlags(SearchEngine::SearchFlags(0x05));
    // A value chosen in the sidebar's list shows its rows, or none while they are looked for,
    // never the rows of the choice before under the new choice's notification.
    m_fieldFilter->setShowsOnlyResultRows(true);
    m_fieldFilter->setSourceModel(m_documentsFilter);

    m_searchFilter = new SearchFilter(this);
    m_searchFilter->setObjectName(QStringLiteral("textSearchFilter"));
    m_searchFilter->setSearchFlags(SearchEngine::SearchFlags(0x7f));
    m_searchFilter->setSortRole(DocumentsModel::SortRole);
    m_searchFilter->setSortLocaleAware(true);
    m_searchFilter->setDynamicSortFilter(true);
    m_searchFilter->setSourceModel(m_fieldFilter);
}

void MainWindow::connectSearch()
{
    m_searchFilterPresenter->setSearchFilters(
        m_fieldFilter, m_searchFilter, m_searchField, m_ui->libraryNotificationBar);
    // After the window's own connection, which puts the chosen field's values in the list.
    m_searchFilterPresenter->setFieldValues(m_fieldsView, m_fieldsComboBox);
    QMap<Document::Field, FieldsModel *> valueModels;
    for (auto it = m_fieldsModels.cbegin(); it != m_fieldsModels.cend(); ++it)
        valueModels.insert(Document::Field(it.key()), it.value());
    m_searchFilterPresenter->setValueModels(valueModels);
    connect(m_searchField, &SearchField::searchUpdated, this, &MainWindow::updateSearch);
    connect(m_searchFilter, &SearchFilter::updated, this, &MainWindow::searchResultsUpdated);
    // "Search in All Documents" of a search that found nothing in the selected collection: the
    // query stays and runs over the library.
    connect(m_searchFilterPresenter, &SearchFilterPresenter::selectAllDocuments, this,
        &MainWindow::selectAllDocuments);

    // A query shows documents added, merged or edited since it ran without being typed again.
    m_searchRefreshTimer = new UpdateTimer(this);
    m_searchRefreshTimer->setObjectName(u"searchRefreshTimer"_s);
    m_searchRefreshTimer->setMinimumDelay(100);
    m_searchRefreshTimer->setMaximumDelay(1000);
    connect(m_searchRefreshTimer, &UpdateTimer::update, this, [this] {
        for (SearchFilter *filter : { m_fieldFilter, m_searchFilter }) {
            if (filter)
                filter->refresh();
        }
    });
    connect(m_unionDataStore, &DataStore::documentsChanged, m_searchRefreshTimer,
        &UpdateTimer::scheduleUpdate);
    connect(m_unionDataStore, &DataStore::documentsRemoved, m_searchRefreshTimer,
        &UpdateTimer::scheduleUpdate);
}

void MainWindow::teardownSearch()
{
    delete m_searchFilter;
    m_searchFilter = nullptr;
    delete m_fieldFilter;
    m_fieldFilter = nullptr;
    // Queued job ends still on their way must arrive while the engine is there.
    if (m_searchEngine)
        m_searchEngine->waitForFinished();
}

void MainWindow::setSearchEngine(SearchEngine *engine)
{
    m_searchEngine = engine;
    for (SearchFilter *filter : { m_fieldFilter, m_searchFilter }) {
        if (filter)
            filter->setSearchEngine(engine);
    }
    if (m_documentsModel)
        m_documentsModel->setSearchEngine(engine);
    if (m_pluginServer)
        m_pluginServer->setSearchEngine(engine);
    // The details editor checks citation keys against the library through it.
    if (m_ui && m_ui->detailsNotesPane && m_ui->detailsNotesPane->documentEditor())
        m_ui->detailsNotesPane->documentEditor()->setSearchEngine(engine);
}

void MainWindow::updateSearch(const QString &text)
{
    if (m_tabViewController && !m_tabViewController->isLibraryTabSelected()) {
        searchInViewer(text);
        return;
    }
    m_searchFilterPresenter->startSearch(text);
    // A blank query brings the usual layout back at once, also when no engine answers it.
    if (text.trimmed().isEmpty())
        searchResultsUpdated();
}

void MainWindow::searchResultsUpdated()
{
    if (!m_searchField->isEnabled() || !m_searchFilter->couldParseQuery())
        return;
    DocumentsView *view = m_ui->documentsView;
    const QString text = m_searchFilter->searchText();
    view->setHighlightText(text.trimmed().isEmpty() ? QString() : text);
    if (!text.trimmed().isEmpty()) {
        m_rowsLeftBySearch = -1;
        // Not setDocumentsViewMode(): the view-as actions keep what to go back to.
        if (view->viewMode() != DocumentsView::SearchView)
            view->setViewMode(DocumentsView::SearchView);
        view->resizeRowsToContents();
        return;
    }
    if (view->viewMode() == DocumentsView::SearchView)
        m_rowsLeftBySearch = view->model() ? view->model()->rowCount() : 0;
    if (m_ui->actionViewAsTable->isChecked())
        view->setViewMode(DocumentsView::TableView);
    else if (m_ui->actionViewAsCitations->isChecked())
        view->setViewMode(DocumentsView::CitationsView);
    // The whole list comes back after the layout: the table would stand where the results
    // stood, away from the documents picked among them, which it still selects.
    if (m_rowsLeftBySearch < 0 || !view->model())
        return;
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && view->selectionModel()->isSelected(current)) {
        // The rows just came: laid out first, the scroll range holds them.
        view->doItemsLayout();
        view->scrollTo(current);
    }
    if (view->model()->rowCount() != m_rowsLeftBySearch)
        m_rowsLeftBySearch = -1;
}
