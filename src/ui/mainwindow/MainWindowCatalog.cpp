// The catalogue search view: its presenter over the library table, the search field above the
// table and the instructions panel beside it.
#include "MainWindow.h"
#include "MainWindowForm.h"

#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/RecommenderViewPresenter.h>

#include <sync/RemoteDataStore.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Needs the models, m_folderPresenter and m_filterViewsController to be in place already, because
// their pointers are handed over here as they stand.
void MainWindow::setupCatalogSearch()
{
    auto *instructions = new CatalogSearchInstructions(m_ui->noDocsLabel->parentWidget());
    instructions->setObjectName(u"catalogSearchInstructions"_s);
    m_ui->libraryViewDocumentsLayout->addWidget(instructions);
    // A hidden widget takes no room in its layout, so the document list keeps the whole space
    // until the panel is shown.
    instructions->hide();
    // Both presenters are built from this one set of widgets, which is why they have to take turns
    // below.
    const CustomDocumentsViewPresenter::Data data(m_filtersModel, m_ui->documentsView,
        m_ui->actionViewAsTable, m_ui->actionViewAsCitations, m_folderPresenter, m_documentsFilter,
        m_ui->detailsNotesPane, m_ui->headerWidget, m_filterViewsController,
        m_ui->libraryNotificationBar, instructions, m_copyMovePolicy.get());
    // Built before the recommender, which takes this presenter's placeholder document for its
    // action rows.
    m_catalogSearchPresenter = new CatalogSearchViewPresenter(
        data, m_ui->centralSearchFieldFrame, m_centralSearchField, this);
    m_catalogSearchPresenter->setCanonicalDocumentService(m_canonicalDocumentService);
    // With no remote store there is no event log to hand over, and the presenter is left without
    // one.
    if (RemoteDataStore *store = remoteDataStore())
        m_catalogSearchPresenter->setEventLog(store->eventLog());

    // related documents: same borrowed widgets; the account's library is given at each run
    m_recommenderPresenter = new RecommenderViewPresenter(data, nullptr, this);
    m_recommenderPresenter->setActionRows({ m_catalogSearchPresenter->placeholderDocument() });
    const QList<CustomDocumentsViewPresenter *> views { m_catalogSearchPresenter,
        m_recommenderPresenter };
    for (CustomDocumentsViewPresenter *view : views) {
        connect(view, &CustomDocumentsViewPresenter::enableSearchAndFilter, this,
            &MainWindow::enableSearchAndFilter);
        connect(
            view, &CustomDocumentsViewPresenter::viewUpdated, this, &MainWindow::updateViewStatus);
        connect(view, &CustomDocumentsViewPresenter::attachmentCopyRequested, this,
            &MainWindow::copyAttachments);
        // Opening one view closes the other.
        for (CustomDocumentsViewPresenter *other : views) {
            // With two views this makes two connections: search opened tells the recommender, and
            // recommender opened tells the search. Without the test a view would also receive its
            // own signal and be told that another one had opened.
            if (other != view) {
                connect(view, &CustomDocumentsViewPresenter::opened, other,
                    &CustomDocumentsViewPresenter::anotherCustomDocumentsViewOpened);
            }
        }
    }
}
