#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowLinkHandler.h"
#include "MainWindowTabViewController.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/details/NoteTabs.h>
#include <ui/dialogs/BookmarksWidget.h> // filters
#include <ui/dialogs/CopyDocumentAsMenu.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/duplicates/DocumentDetailsDeduplicationPanel.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/DocumentsSelectionModel.h>

#include <pdfViewer/widgets/PdfViewer.h>
#include <remote/RemoteDocumentsProxy.h>

#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DocumentsMerger.h>
#include <citationFormat/CitationsDocumentsModel.h>
#include <data/models/DocumentChangeCommand.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentUndoObserver.h>
#include <data/store/MassDocumentUndoObserver.h>
#include <sync/RemoteDataStore.h>

#include <shared/DebugLog.h>
#include <shared/NoteFormatter.h>
#include <shared/Notification.h>

#include <QAction>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

DetailsNotesPane *MainWindow::detailsPane() const
{
    return m_ui->detailsNotesPane;
}

void MainWindow::setupDetailsPane()
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    // The splitter narrows the pane no further than its details show whole.
    pane->setMinimumWidth(std::max(220, pane->narrowestDetailsWidth()));
    pane->setAccount(m_account);
    pane->setEventLog(eventLog());
    // The web pages a collection shows in the pane offer the program's own links to the window.
    pane->setDefaultLinkHandler(m_linkHandler);
    DocumentEditor *editor = pane->documentEditor();
    NoteTabs *notes = pane->notesWidget();
    PropertiesContextMapper *mapper = m_propertiesContextMapper;

    connect(mapper, &PropertiesContextMapper::saveRequested, this, &MainWindow::saveDetailsEdits,
        Qt::DirectConnection);
    connect(mapper, &PropertiesContextMapper::activeDocumentsChanged, this,
        [this](const QList<Document::Pointer> &documents) {
            m_notesBeforeAdding = QSharedPointer<QHash<QString, QString>>::create();
            m_ui->detailsNotesPane->setSelectedDocuments(documents);
        });
    // Copy As formats what the table or the viewer has selected.
    if (m_copyDocumentAsMenu) {
        connect(mapper, &PropertiesContextMapper::activeDocumentsChanged, m_copyDocumentAsMenu,
            &CopyDocumentAsMenu::setDocuments);
        // Copy As: the model makes LaTeX citation keys; BibTeX abbreviates journal names.
        m_copyDocumentAsMenu->setDocumentsModel(m_documentsModel);
        m_copyDocumentAsMenu->setAbbreviationsStore(m_abbreviationsStore);
    }
    connect(mapper, &PropertiesContextMapper::activeDocumentChanged, this,
        &MainWindow::showDetailsDocument);
    connect(mapper, &PropertiesContextMapper::shownDocumentReviewChanged, this,
        [this, mapper](const Document::Pointer &document) {
            if (document == mapper->shownDocument())
                updateReviewPanel(document, int(mapper->documents(-1).size()));
        });
    // filters: an outline entry opened from the library tab opens the file there; one selected
    // while a viewer tab is current moves that viewer
    connect(pane, &DetailsNotesPane::bookmarkActivated, this, [this](const PdfLinkTarget &target) {
        if (!m_tabViewController->isLibraryTabSelected())
            return;
        m_ui->detailsNotesPane->bookmarksWidget()->recordItemSelection(
            Event::TableOfContentsItemOpened);
        openBookmarkTarget(target);
    });
    connect(pane, &DetailsNotesPane::bookmarkSelected, this, [this](const PdfLinkTarget &target) {
        if (PdfViewer *viewer = m_tabViewController->currentViewerTab())
            viewer->openTarget(target);
    });

    connect(editor, &DocumentEditor::modifiedChanged, mapper, [mapper](bool modified) {
        if (modified)
            mapper->scheduleSave();
    });
    // A field left after a change is saved at once, so that its edit is there to undo.
    // Queued: the field may be leaving because the window is going away.
    connect(editor, &DocumentEditor::fieldManuallyChanged, mapper,
        &PropertiesContextMapper::saveChanges, Qt::QueuedConnection);
    connect(editor, &DocumentEditor::automaticFieldChange, notes, &NoteTabs::setFieldValue);
    connect(
        notes, &NotesWidgetBase::noteTextChanged, mapper, &PropertiesContextMapper::scheduleSave);
    connect(pane, &DetailsNotesPane::confirmDocumentClicked, this,
        &MainWindow::confirmDetailsDocuments);
    connect(pane, &DetailsNotesPane::searchByTitleClicked, this, &MainWindow::searchDetailsByTitle);
    connect(editor, &DocumentEditor::searchSucceeded, pane->detailsReviewPanel(),
        &DocumentDetailsReviewPanel::searchSucceeded);
    connect(editor, &DocumentEditor::searchFailed, pane->detailsReviewPanel(),
        &DocumentDetailsReviewPanel::searchFailed);
    connect(
        pane, &DetailsNotesPane::mergeDocumentsClicked, this, &MainWindow::mergeSelectedDocuments);
    connect(m_ui->actionFindPaper, &QAction::triggered, editor, &DocumentEditor::findPaper);
    // A file clicked in the pane opens as from the document list.
    connect(editor, &DocumentEditor::fileOpenRequested, this,
        [this](const Document::Pointer &document, const DocumentFile &file,
            DocumentFileFetcher::ViewerType viewerType) {
            openDocumentFile(document, file, viewerType);
        });
    connect(editor, &DocumentEditor::openFolderRequested, this, &MainWindow::showFileInFolder);
    pane->setAllowMerge(m_viewMode != TrashMode && m_viewMode != WebViewMode);
    // The editor's own proxy, so that its answers reach no other editor. Without an account
    // there is no service to load search providers from.
    if (!m_account.email().isEmpty() && !editor->lookupProxy()) {
        auto *proxy = new RemoteDocumentsProxy(m_account, this);
        proxy->setObjectName(u"detailsLookupProxy"_s);
        editor->setLookupProxy(proxy);
    }

    connect(m_tabViewController, &MainWindowTabViewController::currentTabChanged, this,
        &MainWindow::syncNoteTabs);
    connect(m_tabViewController, &MainWindowTabViewController::aboutToRemoveTab, notes,
        &NoteTabs::tabClosed);
    if (EnrichmentsTabView *enrichments = pane->enrichmentsWidget())
        connect(m_tabViewController, &MainWindowTabViewController::aboutToRemoveTab, enrichments,
            &EnrichmentsTabView::tabClosed);
    // Enrichments tab: a page's request to show its selection opens the viewer at it.
    if (EnrichmentsTabView *enrichments = pane->enrichmentsWidget())
        connect(enrichments, &EnrichmentsTabView::showAnnotationsInViewer, this,
            [this, enrichments](const QList<Annotation::Pointer> &annotations) {
                enrichments->recordInteraction(Event::EnrichmentItemOpened, annotations);
                showAnnotationsInViewer(annotations);
            });
    showDetailsDocument(mapper->shownDocument(), int(mapper->documents(-1).size()));

    // Rows leave the list without a word from its selection model (a collection, filter or
    // search change rebuilds the list's layout): the pane must not go on editing them. A burst
    // of removals is looked at once, after the last of them.
    QAbstractItemModel *rows = m_ui->documentsView->model();
    const auto follow = [this] {
        if (std::exchange(m_followingRows, true))
            return;
        QMetaObject::invokeMethod(this, &MainWindow::followDocumentsViewRows, Qt::QueuedConnection);
    };
    connect(rows, &QAbstractItemModel::layoutChanged, this, follow);
    connect(rows, &QAbstractItemModel::modelReset, this, follow);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, follow);
}

void MainWindow::followDocumentsViewRows()
{
    m_followingRows = false;
    // Taking the models down empties the list too; the models the selection feeds go first.
    if (m_closing || m_ui->deduplicationView->isVisible())
        return;
    // A re-sort reorders the same selection; only another set of documents is news.
    const auto *selection
        = qobject_cast<const DocumentsSelectionModel *>(m_ui->documentsView->selectionModel());
    if (selection && selection->selectsExactly(m_selectedDocuments))
        return;
    const QList<Document::Pointer> shown = selectedDocuments();
    if (DocumentsSelectionModel::sameDocuments(shown, m_selectedDocuments))
        return;
    onDocumentsSelectionChanged(shown);
}

void MainWindow::reloadDetailsPane()
{
    PropertiesContextMapper *mapper = m_propertiesContextMapper;
    if (!mapper || mapper->currentTabIndex() < 0)
        return;
    const bool reloading = std::exchange(m_reloadingDetails, true);
    mapper->setDocuments(mapper->currentTabIndex(), mapper->documents(-1));
    m_reloadingDetails = reloading;
}

void MainWindow::syncNoteTabs()
{
    NoteTabs *notes = m_ui->detailsNotesPane->notesWidget();
    // Tabs are only ever added at the end.
    while (notes->count() < m_tabViewController->tabCount())
        notes->tabOpened(notes->count(), nullptr, Document::Pointer(), DocumentFile());
    const int current = std::max(m_propertiesContextMapper->currentTabIndex(), 0);
    notes->tabSelected(current);
    if (EnrichmentsTabView *enrichments = m_ui->detailsNotesPane->enrichmentsWidget()) {
        while (enrichments->count() < m_tabViewController->tabCount())
            enrichments->tabOpened(
                enrichments->count(), nullptr, Document::Pointer(), DocumentFile());
        enrichments->tabSelected(current);
    }
}

void MainWindow::showDetailsDocument(const Document::Pointer &document, int selectedCount)
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    syncNoteTabs();
    NoteTabs *notes = pane->notesWidget();
    if (RemoteDataStore *store = remoteDataStore();
        store && store->annotationService() != m_notesAnnotationService) {
        m_notesAnnotationService = store->annotationService();
        notes->setAnnotationService(store->annotationService());
    }
    DocumentEditor *editor = pane->documentEditor();
    editor->setSingleDocumentFieldsEnabled(selectedCount <= 1);
    editor->setDocument(document);
    notes->setDocument(document, selectedCount);
    if (EnrichmentsTabView *enrichments = pane->enrichmentsWidget())
        enrichments->setDocument(document, selectedCount);

    updateReviewPanel(document, selectedCount);
}

// Shown while the one document shown asks for its details to be reviewed.
void MainWindow::updateReviewPanel(const Document::Pointer &document, int selectedCount)
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    DocumentEditor *editor = pane->documentEditor();
    DocumentDetailsReviewPanel *review = pane->detailsReviewPanel();
    // The duplicate review's notice stands there instead.
    const auto *duplicates = pane->findChild<const DocumentDetailsDeduplicationPanel *>();
    const bool needsReview = document && selectedCount == 1
        && !document->fieldValue<bool>(Document::ConfirmedField)
        && !(duplicates && !duplicates->isHidden());
    if (needsReview) {
        review->setReadOnly(document->isReadOnly());
        const bool searchable = editor->haveSearchProvider() && !document->isReadOnly();
        if (searchable)
            review->setSearchProvider(editor->searchProviders().first().name());
        review->setSearchByTitleEnabled(searchable);
    }
    review->setVisible(needsReview);
}

void MainWindow::saveDetailsEdits(
    int tabIndex, const QList<Document::Pointer> &documents, const Document::Pointer &shown)
{
    if (!shown || documents.isEmpty() || m_reloadingDetails)
        return;
    // One save is one step of the window's undo stack, however many documents it changed. A
    // single document's command folds into the previous one when it edits the same fields again.
    if (documents.size() == 1) {
        DocumentUndoObserver observer(documents.first());
        writeDetailsEdits(tabIndex, documents.first());
        if (DocumentChangeCommand *command = observer.createDocumentChangeCommand())
            m_undoStack->push(command); // the stack owns it
        return;
    }
    // A large selection is written a slice at a time, and the window goes on meanwhile.
    m_documentWriter->write(documents, detailsChange(tabIndex, shown), m_undoStack);
}

void MainWindow::writeDetailsEdits(int tabIndex, const Document::Pointer &document)
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    DocumentEditor *editor = pane->documentEditor();
    if (editor->document() == document)
        editor->save();
    NoteTabs *notes = pane->notesWidget();
    if (notes->document(tabIndex) != document)
        return;
    // A note stored in an older form is rewritten only when the user changed it.
    const QString note = notes->note(tabIndex);
    if (note != NoteFormatter::format(document->note()))
        document->setNote(note);
}

DocumentBatchWriter::Change MainWindow::detailsChange(int tabIndex, const Document::Pointer &shown)
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    DocumentEditor *editor = pane->documentEditor();
    DocumentBatchWriter::Change change;
    if (editor->document() == shown) {
        const QHash<Document::Field, QVariant> before = shown->fields();
        editor->save();
        change = PropertiesContextMapper::representativeChanges(before, shown);
    }

    NoteTabs *notes = pane->notesWidget();
    if (notes->document(tabIndex) != shown)
        return change;
    const QString note = notes->note(tabIndex);
    if (!m_notesBeforeAdding)
        m_notesBeforeAdding = QSharedPointer<QHash<QString, QString>>::create();
    if (note.isEmpty() && m_notesBeforeAdding->isEmpty())
        return change;
    // Each document keeps its own note, the added one after it: a later save of the same
    // selection replaces what an earlier one added.
    change.eachDocument
        = [note, ownNotes = m_notesBeforeAdding](const Document::Pointer &document) {
              const auto own = ownNotes->constFind(document->uuid());
              const QString ownNote = own != ownNotes->cend() ? own.value() : document->note();
              if (own == ownNotes->cend())
                  ownNotes->insert(document->uuid(), ownNote);
              document->setNote(PropertiesContextMapper::appendedNote(ownNote, note));
          };
    return change;
}

void MainWindow::holdDocumentsChanged(bool hold)
{
    if (hold) {
        ++m_documentsChangedHold;
        return;
    }
    if (--m_documentsChangedHold > 0 || !std::exchange(m_documentsChangedPending, false))
        return;
    updateViewStatus();
    showQuickstartIfNeeded();
}

void MainWindow::confirmDetailsDocuments()
{
    const QList<Document::Pointer> documents = detailsDocuments();
    MassDocumentUndoObserver observer(documents);
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::ConfirmedField, true);
    if (QUndoCommand *command = observer.createUndoCommand())
        m_undoStack->push(command); // the stack owns it
    m_ui->detailsNotesPane->detailsReviewPanel()->hide();
}

void MainWindow::searchDetailsByTitle()
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    DocumentEditor *editor = pane->documentEditor();
    if (!editor->document() || !editor->haveSearchProvider())
        return;
    // The result is merged into the editors: what the user typed is saved first.
    m_propertiesContextMapper->saveChanges();
    editor->search();
    pane->detailsReviewPanel()->searchStarted();
}

void MainWindow::mergeSelectedDocuments()
{
    // During a review the command merges the review's cluster.
    if (m_ui->deduplicationView->isVisible()) {
        m_deduplicationPresenter->manualMerge();
        return;
    }
    const QList<Document::Pointer> documents = detailsDocuments();
    if (documents.size() < 2)
        return;
    // The merged document joins the duplicates' group, and a document has one group.
    Group *group = documents.first()->group();
    const bool mergeable = group
        && std::all_of(documents.cbegin(), documents.cend(), [group](const Document::Pointer &d) {
               return d->group() == group && !d->isReadOnly();
           });
    if (!mergeable) {
        addNotification(Notification::Pointer::create(QIcon(),
            tr("The selected documents were not merged: only documents of one group that you "
               "can edit can be merged."),
            false, nullptr));
        return;
    }
    // A merge keeps only the local copies of the files. One kept only on the web service is
    // downloaded first, which the review of these documents does before it merges them.
    const bool mustDownload
        = std::any_of(documents.cbegin(), documents.cend(), [](const Document::Pointer &d) {
              const QList<DocumentFile> files = d->files();
              return std::any_of(files.cbegin(), files.cend(), [](const DocumentFile &file) {
                  return file.localFilePath().isEmpty() && file.remoteFileState() == 1
                      && !file.isDownloadRestricted() && !file.isUnlinked();
              });
          });
    if (mustDownload && m_deduplicationPresenter) {
        m_deduplicationPresenter->manualMerge();
        return;
    }
    m_propertiesContextMapper->saveChanges();
    const std::unique_ptr<DocumentsMerger> merger(DocumentsMerger::buildDefault(nullptr));
    const DocumentsMerger::Suggestion suggestion = merger->suggestMerge(documents);
    const Document::Pointer merged = DocumentsMerger::mergedDocument(suggestion);
    LOG_STANDARD << "merging" << documents.size() << "documents into" << merged->uuid();
    // The stack owns the command and runs it at once.
    m_undoStack->push(new DocumentMergeCommand(
        merged, documents, nullptr, suggestion, remoteDataStore(), {}, true));
    // The copies went into the trash: their papers close with them, as a deleted document's do.
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<bool>(Document::DeletionPendingField))
            m_tabViewController->closeAllViewerTabsForDocument(document);
    }
}
