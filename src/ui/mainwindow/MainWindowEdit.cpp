// The Edit menu's undo and redo, its cut, copy and select all through the focused widget, the
// copy-as menu, sending documents by e-mail, and the details pane's part of a new viewer tab.
#include "MainWindow.h"

#include "EditAction.h"
#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfWidget.h>
#include <shared/widgets/JobTracker.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/EnrichmentsTabView.h>
#include <ui/details/NoteTabs.h>
#include <ui/dialogs/CopyDocumentAsMenu.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SendEmailDialog.h>

#include <citationFormat/CslStyles.h>

#include <data/duplicates/DocumentMergeCommand.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Filter.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentBatchWriter.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QUndoStack>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

void MainWindow::setupEditCommands()
{
    m_copyDocumentAsMenu // owned by this
        = new CopyDocumentAsMenu(m_ui->actionCopyAs, CslStyles::instance(), this);
    connect(m_copyDocumentAsMenu, &CopyDocumentAsMenu::copyFailed, this, [this] {
        addNotification(Notification::Pointer::create(QIcon(),
            tr("The documents could not be formatted in the selected citation style; nothing "
               "was copied. Choose another style and copy again."),
            false, nullptr));
    });
    connect(
        m_copyDocumentAsMenu, &CopyDocumentAsMenu::formattingStarted, this, [this](WorkerJob *job) {
            if (m_jobTracker)
                m_jobTracker->addJobs({ job }, job->progressMessage());
        });
    connect(m_ui->actionCut, &QAction::triggered, this, &MainWindow::cut);
    connect(m_ui->actionCopy, &QAction::triggered, this, &MainWindow::copy);
    connect(m_ui->actionSend_by_E_Mail, &QAction::triggered, this,
        &MainWindow::showSendByEmailDialogFromContextMenu);
    // The stack's own actions keep their texts and enabled states; triggering them goes through
    // the window, which saves the details pane first.
    if (auto *undoAction = findChild<QAction *>(u"undoAction"_s, Qt::FindDirectChildrenOnly)) {
        disconnect(undoAction, &QAction::triggered, m_undoStack, nullptr);
        connect(undoAction, &QAction::triggered, this, &MainWindow::undo);
    }
    if (auto *redoAction = findChild<QAction *>(u"redoAction"_s, Qt::FindDirectChildrenOnly)) {
        disconnect(redoAction, &QAction::triggered, m_undoStack, nullptr);
        connect(redoAction, &QAction::triggered, this, &MainWindow::redo);
    }
}

void MainWindow::undo()
{
    stepUndoStack(false);
}

void MainWindow::redo()
{
    stepUndoStack(true);
}

void MainWindow::stepUndoStack(bool forward)
{
    // A field being edited in the pane ends its edit, so that what was typed is saved and
    // the field shows the result.
    QWidget *focused = QApplication::focusWidget();
    if (focused && m_ui->detailsNotesPane->isAncestorOf(focused))
        focused->clearFocus();
    if (m_propertiesContextMapper)
        m_propertiesContextMapper->saveChanges();
    // What is still being written goes first, an undo's steps included: a step of another kind
    // taken back beneath them would be overwritten by them.
    if (m_documentWriter)
        m_documentWriter->finish();
    // A merge taken back removes its merged document for good, and one made again puts its
    // copies in the trash: their papers close with them, as a deleted document's do, rather
    // than take notes and edits that are kept nowhere. A viewer lets go of a document that
    // leaves the library, so its tabs are found first; the step may also be dropped while it
    // runs, leaving the documents where they were.
    const int step = forward ? m_undoStack->index() : m_undoStack->index() - 1;
    const auto *merge = dynamic_cast<const DocumentMergeCommand *>(m_undoStack->command(step));
    QList<Document::Pointer> leaving;
    if (merge)
        leaving = forward ? merge->duplicates() : QList<Document::Pointer> { merge->newDocument() };
    QList<std::pair<Document::Pointer, QPointer<PdfViewer>>> papers;
    for (int tab = 1; tab < m_tabViewController->tabCount(); ++tab) {
        PdfViewer *viewer = m_tabViewController->viewerTab(tab);
        const Document::Pointer shown = viewer ? viewer->document() : Document::Pointer();
        for (const Document::Pointer &document : leaving) {
            if (shown && shown->uuid() == document->uuid())
                papers.append({ document, viewer });
        }
    }
    {
        // A step of many documents (a move of a thousand to the Trash taken back) is written in
        // one transaction and reaches the lists as one batch, as the change itself did: a
        // commit and a list update for each document held the window for a minute at 100,000.
        DataStore::Transaction transaction(m_unionDataStore);
        if (m_documentsModel)
            m_documentsModel->startBulkChange();
        {
            const Filter::CountBatch counts;
            if (forward)
                m_undoStack->redo();
            else
                m_undoStack->undo();
        }
        if (m_documentsModel)
            m_documentsModel->endBulkChange();
    }
    for (const auto &[document, viewer] : std::as_const(papers)) {
        const bool gone = forward ? document->fieldValue<bool>(Document::DeletionPendingField)
                                  : !document->group();
        for (int tab = 1; gone && viewer && tab < m_tabViewController->tabCount(); ++tab) {
            if (m_tabViewController->viewerTab(tab) == viewer)
                m_tabViewController->closeViewerTab(tab--);
        }
    }
    reloadDetailsPane();
}

void MainWindow::cut()
{
    EditAction::performAction(EditAction::Cut, this);
}

void MainWindow::copy()
{
    if (EditAction::performAction(EditAction::Copy, this))
        return;
    // Documents copied from the table are pasted onto a sidebar entry to file them there.
    const QList<Document::Pointer> documents = selectedDocuments();
    if (QApplication::focusWidget() == m_ui->documentsView && !documents.isEmpty()) {
        copyDocuments(documents);
        return;
    }
    const PdfViewer *viewer = m_tabViewController->currentViewerTab();
    if (!viewer || !viewer->pdfWidget() || !m_copyDocumentAsMenu)
        return;
    // Text selected in the paper is what the user copies; the citation only without one.
    if (viewer->pdfWidget()->hasSelection()) {
        viewer->pdfWidget()->copy();
        return;
    }
    m_copyDocumentAsMenu->setDocuments({ viewer->document() });
    m_copyDocumentAsMenu->copyAsFormattedCitation();
}

// The copy files the documents by a paste at once. Its text, for a paste into another program,
// is their references in the selected style; what the style had not formatted yet goes as the
// title, so once the references are in the clipboard is given them anew, unless something else
// was copied meanwhile.
void MainWindow::copyDocuments(const QList<Document::Pointer> &documents)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QPointer<QMimeData> copied = m_documentsModel->mimeData(documents); // the clipboard owns it
    clipboard->setMimeData(copied);
    disconnect(m_copiedCitations);
    CslStyles *styles = CslStyles::instance();
    const auto formatted = [styles, documents] {
        return std::all_of(
            documents.cbegin(), documents.cend(), [styles](const Document::Pointer &document) {
                return !document || styles->cachedCitation(document).has_value();
            });
    };
    if (formatted())
        return;
    m_copiedCitations = connect(
        styles, &CslStyles::citationsReady, this, [this, clipboard, copied, documents, formatted] {
            if (!formatted())
                return;
            disconnect(m_copiedCitations);
            if (copied && clipboard->mimeData() == copied.data())
                clipboard->setMimeData(m_documentsModel->mimeData(documents));
        });
    styles->requestCitations(documents);
}

void MainWindow::selectAll()
{
    if (!EditAction::performAction(EditAction::SelectAll, this))
        selectAllInFocusedList();
}

SendEmailDialog *MainWindow::sendEmailDialog() const
{
    return m_sendEmailDialog;
}

void MainWindow::showSendByEmailDialog(
    const QString &quilleryId, QList<Document::Pointer> &documents, const QString &referrer)
{
    if (!m_sendEmailDialog) {
        m_sendEmailDialog = new SendEmailDialog(this); // owned by this
        connect(m_sendEmailDialog, &SendEmailDialog::showJoinQuilleryForm, this,
            &MainWindow::showJoinQuilleryForm);
        connect(
            m_sendEmailDialog, &SendEmailDialog::showSignIn, this, &MainWindow::signInAndRestart);
    }
    SendEmailDialog *dialog = m_sendEmailDialog;
    dialog->setRemoteDataStore(remoteDataStore());
    dialog->setDocuments(documents);
    dialog->setReferrer(referrer);
    dialog->setRecipient(quilleryId);
    // No page of the window asked for it.
    dialog->setCallerJS(nullptr);
    execDialog(dialog);
}

void MainWindow::showSendByEmailDialogFromButton()
{
    QList<Document::Pointer> documents = detailsDocuments();
    showSendByEmailDialog(QString(), documents, u"main-toolbar"_s);
}

void MainWindow::showSendByEmailDialogFromContextMenu()
{
    QList<Document::Pointer> documents = detailsDocuments();
    showSendByEmailDialog(QString(), documents, u"context-menu"_s);
}

void MainWindow::announceViewerTab(
    int index, PdfViewer *viewer, const Document::Pointer &document, const DocumentFile &file)
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    PdfWidgetImpl *widget = viewer ? viewer->pdfWidget() : nullptr;
    // Tabs the pane has not heard of get empty pages; an empty page it already made for this
    // tab gives way to one that knows the viewer.
    NoteTabs *notes = pane->notesWidget();
    while (notes->count() < index)
        notes->tabOpened(notes->count(), nullptr, Document::Pointer(), DocumentFile());
    if (notes->count() == index + 1)
        notes->tabClosed(index);
    if (notes->count() == index)
        notes->tabOpened(index, widget, document, file);
    if (EnrichmentsTabView *enrichments = pane->enrichmentsWidget()) {
        while (enrichments->count() < index)
            enrichments->tabOpened(
                enrichments->count(), nullptr, Document::Pointer(), DocumentFile());
        if (enrichments->count() == index + 1)
            enrichments->tabClosed(index);
        if (enrichments->count() == index)
            enrichments->tabOpened(index, widget, document, file);
        // Enrichments tab: the viewer draws what the tab's page lists.
        if (viewer)
            viewer->setEntityAnnotations(enrichments->annotations(index));
    }
}
