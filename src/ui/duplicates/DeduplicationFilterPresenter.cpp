#include "DeduplicationFilterPresenter.h"

#include "DeduplicationView.h"
#include "DocumentDetailsDeduplicationPanel.h"
#include "DocumentEditorDeduplication.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FilterViewsController.h>
#include <ui/library/GroupSettingsWidget.h>

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/store/LocalDataStore.h>

#include <shared/DebugLog.h>
#include <shared/Notification.h>
#include <shared/widgets/StretchHeaderView.h>

#include <QAbstractItemView>
#include <QItemSelectionModel>

DeduplicationFilterPresenter::DeduplicationFilterPresenter(const Collaborators &collaborators,
    const Account &account, LocalDataStore *store, QObject *parent)
    : QObject(parent)
    , m_ui(collaborators)
    , m_localDataStore(store)
    , m_organizer(collaborators.organizer)
    , m_account(account)
{
    DeduplicationView *view = m_ui.deduplicationView;
    if (view) {
        connect(view, &DeduplicationView::notificationClosed, this,
            &DeduplicationFilterPresenter::hideDeduplication);
        connect(view, &DeduplicationView::duplicatesLoadedInView, this,
            &DeduplicationFilterPresenter::showDuplicates);
        if (m_ui.groupSettingsWidget)
            connect(view, &DeduplicationView::findDuplicatesFinished, m_ui.groupSettingsWidget,
                &GroupSettingsWidget::hideThrobber);
    }
    if (m_ui.filtersView && m_ui.filtersView->selectionModel())
        connect(m_ui.filtersView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DeduplicationFilterPresenter::hideDeduplication);
    if (view)
        connect(view, &DeduplicationView::showMessageSignal, this,
            &DeduplicationFilterPresenter::showMessage);
}

void DeduplicationFilterPresenter::setLocalDataStore(LocalDataStore *store)
{
    m_localDataStore = store;
    if (m_ui.deduplicationView)
        m_ui.deduplicationView->setLocalDataStore(store);
}

void DeduplicationFilterPresenter::startDeduplication(bool forceStart)
{
    DeduplicationView *view = m_ui.deduplicationView;
    LOG_ASSERT(view && m_ui.filtersView, return );
    if (m_deduplicationShown && !forceStart)
        return;
    view->setLocalDataStore(m_localDataStore);
    view->setDocumentEditor(m_ui.documentEditor);
    view->setDocumentEditorDeduplication(m_ui.documentEditorDeduplication);
    view->setLibraryNotificationBar(m_ui.notificationBar);
    view->setDeduplicationPanel(m_ui.deduplicationPanel);
    view->setOrganizer(m_organizer);
    view->setQuilleryWebAccount(m_account, m_ui.oauth2Session);

    const QItemSelectionModel *selection = m_ui.filtersView->selectionModel();
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty()) {
        Q_EMIT selectAllDocuments();
        return;
    }
    const Filter *filter = FiltersModel::filter(selected.first());
    if (!filter) {
        LOG_STANDARD << "duplicate check: the selected sidebar entry holds no collection";
        return;
    }
    // The entry's own name: the sidebar shows it as markup (in bold at the top level), and the
    // notices are rich text.
    m_collectionName = filter->data(Qt::DisplayRole).toString().toHtmlEscaped();
    const Group *group = filter->ascendToGroup();
    if (!group) {
        Q_EMIT selectAllDocuments();
        // Selecting all documents runs at once; a second pass outside any group would loop.
        const QModelIndexList now = selection ? selection->selectedIndexes() : QModelIndexList();
        if (!now.isEmpty() && FiltersModel::filter(now.first())
            && FiltersModel::filter(now.first())->ascendToGroup())
            startDeduplication(false);
        return;
    }
    if (m_ui.groupSettingsWidget)
        m_ui.groupSettingsWidget->showThrobber();
    const QList<Document::Pointer> all = group->documents();
    QList<Document::Pointer> documents;
    documents.reserve(all.size());
    for (const Document::Pointer &document : all) {
        if (filter->accepts(document))
            documents.append(document);
    }
    showMessage(m_manualMergeRequested ? tr("Merge documents.")
                                       : tr("Searching duplicates in '%1'").arg(m_collectionName));
    view->searchDuplicates(documents);
    m_manualMergeRequested = false;
}

void DeduplicationFilterPresenter::showDuplicates(int clusters)
{
    DeduplicationView *view = m_ui.deduplicationView;
    if (clusters == 0) {
        showMessage(tr("No duplicates found in '%1'").arg(m_collectionName));
        return;
    }
    if (m_deduplicationShown) {
        // The review shrank or was refilled: it stays in place, and the pane keeps the state
        // it had before the review, to return to when the review is left.
        postCount(clusters);
        return;
    }
    m_detailsWereVisible = m_ui.splitterToggle && m_ui.splitterToggle->isCollapsablePaneVisible();
    if (m_ui.splitterToggle && !m_detailsWereVisible)
        Q_EMIT toggleDocumentDetailsVisible();
    view->show();
    view->setDeduplicationViewActive(true);
    adjustAuthorColumnSize();
    if (m_ui.documentsView)
        m_ui.documentsView->hide();
    if (m_ui.documentEditorDeduplication)
        m_ui.documentEditorDeduplication->setDocumentEditorDeduplicationVisible(true);
    setDeduplicationBoxVisible(true);
    view->updateCheckboxes();
    view->updateDeduplicationPane();
    if (m_ui.filterViewsController)
        m_ui.filterViewsController->selectView(Filter::View::DocumentsContent);
    Q_EMIT enableSearchAndFilter(false);
    Q_EMIT deduplicationVisible(true);
    view->setFocus(Qt::OtherFocusReason);
    postCount(clusters);
    m_deduplicationShown = true;
}

void DeduplicationFilterPresenter::postCount(int clusters)
{
    DeduplicationView *view = m_ui.deduplicationView;
    if (view->isManualMerge()) {
        view->showManualMergeMessage(view->totalDocuments());
    } else if (clusters < 2) {
        showMessage(tr("1 set of duplicates found in '%1'").arg(m_collectionName));
    } else {
        showMessage(tr("%1 sets of duplicates found in '%2'").arg(clusters).arg(m_collectionName));
    }
}

void DeduplicationFilterPresenter::hideDeduplication()
{
    DeduplicationView *view = m_ui.deduplicationView;
    if (view)
        view->cancel();
    if (!m_deduplicationShown)
        return;
    if (view) {
        view->hide();
        view->setDeduplicationViewActive(false);
    }
    if (m_ui.documentsView)
        m_ui.documentsView->show();
    if (m_ui.documentEditorDeduplication)
        m_ui.documentEditorDeduplication->setDocumentEditorDeduplicationVisible(false);
    setDeduplicationBoxVisible(false);
    if (m_ui.splitterToggle && !m_detailsWereVisible
        && m_ui.splitterToggle->isCollapsablePaneVisible())
        Q_EMIT toggleDocumentDetailsVisible();
    if (m_ui.documentsView && m_ui.documentsView->selectionModel())
        m_ui.documentsView->selectionModel()->clearSelection();
    Q_EMIT selectedDocuments({});
    m_deduplicationShown = false;
    Q_EMIT enableSearchAndFilter(true);
    Q_EMIT deduplicationVisible(false);
}

void DeduplicationFilterPresenter::manualMerge()
{
    DeduplicationView *view = m_ui.deduplicationView;
    LOG_ASSERT(view, return );
    if (m_deduplicationShown) {
        view->mergeDocuments();
        return;
    }
    const QList<Document::Pointer> documents
        = m_ui.documentsView ? m_ui.documentsView->selectedDocuments() : QList<Document::Pointer>();
    if (documents.size() < 2)
        return;
    m_manualMergeRequested = true;
    QList<QString> uuids;
    uuids.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        uuids.append(document->fieldValue<QString>(Document::UuidField));
    view->setAutomaticSearch(false);
    startDeduplication(false);
    view->showMergeDocuments(uuids);
}

void DeduplicationFilterPresenter::selectedDocumentChanged(
    int position, const Document::Pointer &document)
{
    DeduplicationView *view = m_ui.deduplicationView;
    if (!m_deduplicationShown || !view)
        return;
    const bool inReview = position == 0 || (document && view->selectDocument(document));
    if (m_ui.documentEditorDeduplication)
        m_ui.documentEditorDeduplication->setDocumentEditorDeduplicationVisible(inReview);
    view->updateCheckboxes();
    // Last: refreshing the notice's state shows it.
    setDeduplicationBoxVisible(inReview);
}

void DeduplicationFilterPresenter::showMessage(const QString &message)
{
    auto notification = Notification::Pointer::create(QIcon(), message, false, nullptr);
    connect(notification.data(), &Notification::closed, this,
        &DeduplicationFilterPresenter::hideDeduplication);
    if (m_ui.notificationBar)
        m_ui.notificationBar->addNotification(notification);
}

void DeduplicationFilterPresenter::adjustAuthorColumnSize()
{
    DocumentsView *table = m_ui.documentsView;
    DeduplicationView *view = m_ui.deduplicationView;
    if (!table || !view)
        return;
    const int position = int(table->currentColumns().indexOf(Document::TitleField));
    if (position < 0)
        return;
    const QHeaderView *tableHeader = table->horizontalHeader();
    int width = 0;
    for (int section = 0; section < position; ++section)
        width += tableHeader->sectionSize(section);
    width -= view->header()->sectionSize(DeduplicationTreeModel::ArrowColumn)
        + view->header()->sectionSize(DeduplicationTreeModel::FileColumn);
    if (width > 0)
        view->setAuthorColumnSize(width);
}

void DeduplicationFilterPresenter::setDeduplicationBoxVisible(bool visible)
{
    if (m_ui.deduplicationPanel)
        m_ui.deduplicationPanel->setVisible(visible);
    // One notice at a time above the details: the review's stands in for the one asking for the
    // details to be reviewed, which shows again with the table.
    if (visible && m_ui.detailsNotesPane)
        m_ui.detailsNotesPane->detailsReviewPanel()->hide();
}
