#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/NoteTabs.h>
#include <ui/dialogs/PropertiesContextMapper.h>

#include <data/sync/RemoteDataStore.h>

#include <shared/NoteFormatter.h>

#include <algorithm>

using namespace Qt::StringLiterals;

DetailsNotesPane *MainWindow::detailsPane() const
{
    return m_ui->detailsNotesPane;
}

void MainWindow::setupDetailsPane()
{
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    pane->setMinimumWidth(220);
    pane->setAccount(m_account);
    pane->setEventLog(eventLog());
    DocumentEditor *editor = pane->documentEditor();
    NoteTabs *notes = pane->notesWidget();
    PropertiesContextMapper *mapper = m_propertiesContextMapper;

    connect(mapper, &PropertiesContextMapper::saveRequested, this, &MainWindow::saveDetailsEdits,
        Qt::DirectConnection);
    connect(mapper, &PropertiesContextMapper::activeDocumentsChanged, this,
        [this](const QList<Document::Pointer> &documents) {
            m_notesBeforeAdding.clear();
            m_ui->detailsNotesPane->setSelectedDocuments(documents);
        });
    connect(mapper, &PropertiesContextMapper::activeDocumentChanged, this,
        &MainWindow::showDetailsDocument);

    connect(editor, &DocumentEditor::modifiedChanged, mapper, [mapper](bool modified) {
        if (modified)
            mapper->scheduleSave();
    });
    connect(editor, &DocumentEditor::fieldManuallyChanged, mapper,
        &PropertiesContextMapper::scheduleSave);
    connect(editor, &DocumentEditor::automaticFieldChange, notes, &NoteTabs::setFieldValue);
    connect(notes, &NotesWidgetBase::noteTextChanged, mapper,
        &PropertiesContextMapper::scheduleSave);
    connect(pane, &DetailsNotesPane::confirmDocumentClicked, this,
        &MainWindow::confirmDetailsDocuments);

    connect(m_tabViewController, &MainWindowTabViewController::currentTabChanged, this,
        &MainWindow::syncNoteTabs);
    connect(m_tabViewController, &MainWindowTabViewController::aboutToRemoveTab, notes,
        &NoteTabs::tabClosed);
    showDetailsDocument(mapper->shownDocument(), int(mapper->documents(-1).size()));
}

void MainWindow::syncNoteTabs()
{
    NoteTabs *notes = m_ui->detailsNotesPane->notesWidget();
    // Tabs are only ever added at the end.
    while (notes->count() < m_tabViewController->tabCount())
        notes->tabOpened(notes->count(), nullptr, Document::Pointer(), DocumentFile());
    notes->tabSelected(std::max(m_propertiesContextMapper->currentTabIndex(), 0));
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

    DocumentDetailsReviewPanel *review = pane->detailsReviewPanel();
    const bool needsReview = document && selectedCount == 1
        && !document->fieldValue<bool>(Document::ConfirmedField);
    if (needsReview) {
        review->setReadOnly(document->isReadOnly());
        review->setSearchByTitleEnabled(false);
    }
    review->setVisible(needsReview);
}

void MainWindow::saveDetailsEdits(
    int tabIndex, const QList<Document::Pointer> &documents, const Document::Pointer &shown)
{
    if (!shown || documents.isEmpty())
        return;
    DetailsNotesPane *pane = m_ui->detailsNotesPane;
    DocumentEditor *editor = pane->documentEditor();
    if (editor->document() == shown) {
        const QHash<Document::Field, QVariant> before = shown->fields();
        editor->save();
        if (documents.size() > 1)
            PropertiesContextMapper::applyRepresentativeChanges(before, shown, documents);
    }

    NoteTabs *notes = pane->notesWidget();
    if (notes->document(tabIndex) != shown)
        return;
    const QString note = notes->note(tabIndex);
    if (documents.size() == 1) {
        // A note stored in an older form is rewritten only when the user changed it.
        if (note != NoteFormatter::format(shown->note()))
            shown->setNote(note);
        return;
    }
    if (note.isEmpty() && m_notesBeforeAdding.isEmpty())
        return;
    for (const Document::Pointer &document : documents) {
        const auto own = m_notesBeforeAdding.constFind(document->uuid());
        const QString ownNote
            = own != m_notesBeforeAdding.cend() ? own.value() : document->note();
        if (own == m_notesBeforeAdding.cend())
            m_notesBeforeAdding.insert(document->uuid(), ownNote);
        document->setNote(PropertiesContextMapper::appendedNote(ownNote, note));
    }
}

void MainWindow::confirmDetailsDocuments()
{
    const QList<Document::Pointer> documents = m_propertiesContextMapper->documents(-1);
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::ConfirmedField, true);
    m_ui->detailsNotesPane->detailsReviewPanel()->hide();
}
