#include "MainWindow.h"

#include "MainWindowForm.h"

#include <data/models/DocumentChangeCommand.h>
#include <data/models/FieldsModel.h>
#include <data/store/DocumentUndoObserver.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <ui/details/DocumentForm.h>
#include <ui/dialogs/PropertiesContextMapper.h>

#include <QAction>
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

    m_editDocumentAction = new QAction(tr("Edit Document..."), this);
    m_editDocumentAction->setObjectName(u"editDocumentAction"_s);
    connect(m_editDocumentAction, &QAction::triggered, this, &MainWindow::editSelectedDocument);
    // A window command that scripts and menus find by name; which menus offer it is the menus'
    // own choice.
    addAction(m_editDocumentAction);
}

QMap<Document::Field, FieldsModel *> MainWindow::autoCompleteFieldsModels() const
{
    QMap<Document::Field, FieldsModel *> models;
    for (auto it = m_fieldsModels.cbegin(); it != m_fieldsModels.cend(); ++it)
        models.insert(Document::Field(it.key()), it.value());
    return models;
}

void MainWindow::addDocumentManually()
{
    const Document::Pointer document = DocumentForm::createDocument(autoCompleteFieldsModels(),
        m_fieldsModels.value(Document::AuthorsField), m_searchEngine, eventLog(), this);
    if (!document)
        return;
    LOG_STANDARD << "document added by hand" << document->uuid();
    addDocumentsToAllDocuments({ document });
}

void MainWindow::editSelectedDocument()
{
    const QList<Document::Pointer> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    // What Save carries over to the document is one step of the window's undo stack; the
    // pane's pending edits are a step of their own before it.
    m_propertiesContextMapper->saveChanges();
    DocumentUndoObserver observer(documents.first());
    DocumentForm::editDocument(documents.first(), autoCompleteFieldsModels(),
        m_fieldsModels.value(Document::AuthorsField), m_searchEngine, this);
    if (DocumentChangeCommand *command = observer.createDocumentChangeCommand())
        m_undoStack->push(command); // the stack owns it
}
