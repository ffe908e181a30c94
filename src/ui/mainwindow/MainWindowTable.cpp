/*
 * Sets up the library's document table and later switches how it presents its rows.
 * setupDocumentsTable gives the view its model, the columns of three modes and the columns that
 * act on a click, then picks the first mode and connects the signals. The two view actions change
 * the mode through setDocumentsViewMode, which keeps their check marks and the view in step. The
 * view's own signals end in small slots that choose a details tab or open the document's file.
 */
#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <ui/dialogs/SelectedDocumentsMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/LibraryItemActionDelegate.h>

#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/records/DocumentFile.h>
#include <shared/ColumnFilter.h>

#include <QAction>

using namespace Qt::StringLiterals;

void MainWindow::setupDocumentsTable()
{
    DocumentsView *view = m_ui->documentsView;
    // Without a query the table's order is made from the ranks the filters keep, in one pass
    // over the rows: a sort of a large library by the toolkit compares each row many times.
    view->columnFilter()->setOrdersRowsFromRanks(true);
    view->setModel(m_searchFilter);
    // The view keeps its selection model: its model is a fixed column filter over the searches.
    m_selectedDocumentsMapper = new SelectedDocumentsMapper(view->selectionModel());
    // In each of these three calls the closing field is also one of the columns listed, so change
    // the two together.
    view->setColumns(DocumentsView::CitationsView,
        { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
            Document::CitationField, Document::AddedFieldShort },
        Document::CitationField);
    view->setColumns(DocumentsView::SearchView,
        { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
            Document::SearchResultField },
        Document::SearchResultField);
    view->setColumns(DocumentsView::TableView,
        { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
            Document::AuthorsField, Document::TitleField, Document::YearField,
            Document::PublicationField, Document::AddedField },
        Document::AuthorsField);
    // Registered for all three modes, so a column acts the same whichever mode is showing. Opening
    // the file and the file icon share the attachment column.
    for (const auto mode :
        { DocumentsView::CitationsView, DocumentsView::SearchView, DocumentsView::TableView }) {
        view->setActionColumn(
            mode, LibraryItemActionDelegate::FavouriteAction, Document::FavouriteField);
        view->setActionColumn(mode, LibraryItemActionDelegate::ReadAction, Document::ReadField);
        view->setActionColumn(
            mode, LibraryItemActionDelegate::OpenFileAction, Document::AttachmentIconField);
        view->setActionColumn(
            mode, LibraryItemActionDelegate::FileIconAction, Document::AttachmentIconField);
        view->setActionColumn(
            mode, LibraryItemActionDelegate::AddToLibraryAction, Document::PresentInLibraryField);
    }
    view->setReadOnlyHiddenColumns({ Document::FavouriteField, Document::ReadField });
    // Goes through the window's own method so that the check marks match the view from the start.
    setDocumentsViewMode(DocumentsView::TableView);

    connect(view, &DocumentsView::showDocumentEditor, this, &MainWindow::showDocumentDetailsPane);
    connect(
        view, &DocumentsView::showTagsAndRichNoteEditor, this, &MainWindow::showDocumentNotesPane);
    connect(view, &DocumentsView::openFile, this, &MainWindow::openDocumentFirstFile);
    connect(view, &DocumentsView::deleteKeyPressed, this, &MainWindow::removeCurrentDocuments);
    // QAction::triggered is not emitted by setChecked, so the check marks set in
    // setDocumentsViewMode do not call back into it.
    connect(m_ui->actionViewAsTable, &QAction::triggered, this,
        [this] { setDocumentsViewMode(DocumentsView::TableView); });
    connect(m_ui->actionViewAsCitations, &QAction::triggered, this,
        [this] { setDocumentsViewMode(DocumentsView::CitationsView); });
}

// SearchView has no action here: it passes false to both check marks and changes only the view.
void MainWindow::setDocumentsViewMode(DocumentsView::ViewMode mode)
{
    m_ui->actionViewAsTable->setChecked(mode == DocumentsView::TableView);
    m_ui->actionViewAsCitations->setChecked(mode == DocumentsView::CitationsView);
    m_ui->documentsView->setViewMode(mode);
}

// Takes no document: it only chooses the tab.
void MainWindow::showDocumentDetailsPane()
{
    m_controller->selectMetadataTab();
}

void MainWindow::showDocumentNotesPane()
{
    m_controller->selectTagsAndNotesTab();
}

void MainWindow::openDocumentFirstFile(Document::Pointer document)
{
    // A null document is tested first, since the file list is read through it.
    if (!document || document->files().isEmpty())
        return;
    // Through the fetcher: other files go to the desktop, a missing one is reported.
    openDocumentFile(document);
}
