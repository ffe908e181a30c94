#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <data/models/DocumentChangeCommand.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/store/DocumentUndoObserver.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <shared/widgets/CompleterDelegate.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentForm.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/library/FolderPresenter.h>

#include <QAction>
#include <QCompleter>
#include <QPointer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

void MainWindow::setupDocumentForm()
{
    m_lookupProxy = new RemoteDocumentsProxy(m_account, this);
    m_lookupProxy->setObjectName(u"lookupProxy"_s);
    DocumentForm::setLookupProxy(m_lookupProxy);
    // The dialog's attachments open as from the document list, with the desktop's program.
    DocumentForm::setFileOpener([window = QPointer<MainWindow>(this)](
                                    const Document::Pointer &document, const DocumentFile &file) {
        if (window)
            window->openDocumentFile(document, file, DocumentFileFetcher::ExternalViewer);
    });

    connect(m_ui->actionManualEntry, &QAction::triggered, this, &MainWindow::addDocumentManually);

    m_editDocumentAction = new QAction(tr("Edit..."), this);
    m_editDocumentAction->setObjectName(u"editDocumentAction"_s);
    connect(m_editDocumentAction, &QAction::triggered, this, &MainWindow::editSelectedDocument);
    // A window command that scripts and menus find by name; which menus offer it is the menus'
    // own choice.
    addAction(m_editDocumentAction);
}

void MainWindow::setupAutoCompleteModelView()
{
    const auto makeModel = [this](Document::Field field, const QString &name) {
        auto *model = new FieldsModel(field, m_undoStack, FieldsModel::HideCatchAll, this);
        model->setObjectName(name);
        // No dynamic update: a list nobody types into must not read a large library at start
        // or after every change. The editors ask for the read when they take the focus.
        model->setSourceModel(m_documentsModel);
        return model;
    };
    for (const Document::Field field : { Document::CityField, Document::KeywordsField,
             Document::PublisherField, Document::PublicationField, Document::TagsField })
        m_completionModels.insert(field, makeModel(field, u"completionModel%1"_s.arg(int(field))));
    m_peopleCompletionModel = makeModel(Document::AuthorsField, u"peopleCompletionModel"_s);

    DocumentEditor *editor = m_ui->detailsNotesPane->documentEditor();
    editor->setAutoCompleteFieldsModels(m_completionModels);
    auto *tags = new QCompleter(m_completionModels.value(Document::TagsField), editor);
    tags->setObjectName(u"tagsCompleter"_s);
    tags->setCaseSensitivity(Qt::CaseInsensitive);
    new CompleterDelegate(tags, tags); // owned by the completer
    editor->setTagsCompleter(tags);
    editor->setPeopleEditAutoCompleteFieldsModel(m_peopleCompletionModel);
}

void MainWindow::addDocumentManually()
{
    if (m_tabViewController)
        m_tabViewController->selectLibraryTab();
    setFocus(Qt::OtherFocusReason);
    const Document::Pointer document = DocumentForm::createDocument(
        m_completionModels, m_peopleCompletionModel, m_searchEngine, eventLog(), this);
    if (!document)
        return;
    LOG_STANDARD << "document added by hand" << document->uuid();
    // Into the collection shown, where it can take documents; the library keeps it otherwise,
    // also when the user declines to add it to their publications.
    Filter *target = currentCollection();
    if (target && target->canAddDocuments() && m_folderPresenter
        && m_folderPresenter->confirmAddToFilter(target, { document }))
        target->accept({ document });
    else
        addDocumentsToAllDocuments({ document });
    m_documentsFilter->ensureUpToDate();
    highlightAndScrollTo({ document });
}

void MainWindow::editSelectedDocument()
{
    // While the duplicate review stands in for the table, its clicked document is the one.
    DeduplicationView *review = m_ui->deduplicationView;
    const bool inReview = review && review->isVisible();
    if (inReview && !review->isRealDocument())
        return;
    const QList<Document::Pointer> documents
        = inReview ? review->selectedDocuments() : selectedDocuments();
    if (documents.isEmpty())
        return;
    // What Save carries over to the document is one step of the window's undo stack; the
    // pane's pending edits are a step of their own before it.
    m_propertiesContextMapper->saveChanges();
    DocumentUndoObserver observer(documents.first());
    DocumentForm::editDocument(
        documents.first(), m_completionModels, m_peopleCompletionModel, m_searchEngine, this);
    if (DocumentChangeCommand *command = observer.createDocumentChangeCommand())
        m_undoStack->push(command); // the stack owns it
}
