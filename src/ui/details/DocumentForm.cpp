/*
 * Runs a modal dialog for editing an existing document or filling in a new one. Both static entry
 * points build a form, equip its editor, call setEditedDocument and then run, which blocks until
 * the dialog ends. While it is open, a timer moves what the user typed from the editor into a
 * working copy. Save compares that copy with a snapshot taken at the start and writes the
 * differences to the real document. The lookup proxy, the runner and the file opener are static,
 * so one setting serves all dialogs and has to be in place before a dialog needs it.
 */
#include "DocumentForm.h"

#include "CatalogLinkBadge.h"
#include "DocumentEditor.h"

#include <data/records/DocumentValueComparison.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A QPointer, since the proxy belongs to someone else: once the proxy is destroyed, this reads as
// null instead of dangling.
QPointer<RemoteDocumentsProxy> DocumentForm::m_proxy;
DocumentForm::Runner DocumentForm::m_runner;
DocumentForm::FileOpener DocumentForm::m_fileOpener;

void Ui_DocumentForm::setupUi(QDialog *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(u"DocumentForm"_s);
    form->resize(270, 132);
    form->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(u"verticalLayout_2"_s);
    scrollArea = new QScrollArea(form);
    scrollArea->setObjectName(u"scrollArea"_s);
    scrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // The contents widget follows the size of the viewport, so the geometry set below is only a
    // starting size.
    scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it over to the scroll area, which
    // then owns and deletes it.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(u"scrollAreaWidgetContents"_s);
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 248, 71));
    verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout->setObjectName(u"verticalLayout"_s);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    metadataWidget = new DocumentEditor(scrollAreaWidgetContents);
    metadataWidget->setObjectName(u"metadataWidget"_s);
    verticalLayout->addWidget(metadataWidget);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);
    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName(u"buttonBox"_s);
    buttonBox->setStandardButtons(
        QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);
    verticalLayout_2->addWidget(buttonBox);
    retranslateUi(form);
}

void Ui_DocumentForm::retranslateUi(QDialog *form)
{
    form->setWindowTitle(QCoreApplication::translate("DocumentForm", "Edit Metadata"));
}

// The editor's signals are wired before it holds a document, so changes reported from
// setEditedDocument onwards already reach the dialog.
DocumentForm::DocumentForm(QWidget *parent)
    : QDialog(parent)
    , m_timer(std::make_unique<QTimer>())
{
    ui.setupUi(this);
    connect(ui.buttonBox, &QDialogButtonBox::clicked, this, &DocumentForm::buttonPressed);
    connect(ui.metadataWidget, &DocumentEditor::modifiedChanged, this,
        &DocumentForm::editorModifiedChanged);
    connect(ui.metadataWidget, &DocumentEditor::fileOpenRequested, this,
        [this](const Document::Pointer &document, const DocumentFile &file) {
            handleFileOpenRequest(document, file);
        });
    connect(m_timer.get(), &QTimer::timeout, this, &DocumentForm::updateModelFromGui);
    // There is nothing to save or reset yet; editorModifiedChanged enables both buttons at the
    // first edit.
    ui.buttonBox->button(QDialogButtonBox::Save)->setEnabled(false);
    ui.buttonBox->button(QDialogButtonBox::Reset)->setEnabled(false);
    m_titleNeededLabel = new QLabel(
        tr("A new document needs a title: type one to add it, or Cancel to add nothing."), this);
    m_titleNeededLabel->setObjectName(u"documentFormTitleNeededLabel"_s);
    m_titleNeededLabel->setWordWrap(true);
    m_titleNeededLabel->hide();
    // Inserting at the index of the button box puts the note right above the buttons: the layout
    // holds the scroll area at 0 and the box at 1, so the note takes 1 and the box moves to 2.
    ui.verticalLayout_2->insertWidget(
        ui.verticalLayout_2->indexOf(ui.buttonBox), m_titleNeededLabel);
    // Ticks come only from a running event loop. The entry points call setEditedDocument before
    // run, so the first save, half a second in, finds a document in the editor.
    m_timer->start(500);
}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the complete
// type to delete it. The timer member is destroyed before the base class deletes the child
// widgets, so no tick can reach a deleted editor.
DocumentForm::~DocumentForm() = default;

void DocumentForm::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    m_proxy = proxy;
}

RemoteDocumentsProxy *DocumentForm::lookupProxy()
{
    return m_proxy;
}

void DocumentForm::setRunner(Runner runner)
{
    m_runner = std::move(runner);
}

void DocumentForm::setFileOpener(FileOpener opener)
{
    m_fileOpener = std::move(opener);
}

// The result of the run is not looked at: on Save the changes have already been written to the
// document by commitToDocument, and on Cancel there are none to write.
void DocumentForm::editDocument(Document::Pointer document,
    const QMap<Document::Field, FieldsModel *> &autoCompleteModels, FieldsModel *peopleModel,
    SearchEngine *searchEngine, QWidget *parent)
{
    LOG_ASSERT(document, return);
    // The nested event loop can outlive the parent, which deletes its child dialogs. The QPointer
    // turns null in that case, so the check after run does not touch a deleted form.
    QPointer<DocumentForm> form = new DocumentForm(parent); // parent, or deleteLater below
    DocumentEditor *editor = form->editor();
    editor->setLookupProxy(m_proxy);
    editor->setAutoCompleteFieldsModels(autoCompleteModels);
    editor->setPeopleEditAutoCompleteFieldsModel(peopleModel);
    form->setEditedDocument(document);
    editor->setSearchEngine(searchEngine);
    form->setWindowTitle(tr("Edit Document"));
    form->run();
    // The parent may have taken the dialog down meanwhile.
    if (form)
        form->deleteLater();
}

Document::Pointer DocumentForm::createDocument(
    const QMap<Document::Field, FieldsModel *> &autoCompleteModels, FieldsModel *peopleModel,
    SearchEngine *searchEngine, EventLog *eventLog, QWidget *parent)
{
    // These values are set before setEditedDocument takes its snapshot, so they count as the
    // starting state and not as edits by the user.
    const Document::Pointer document = Document::create(QString());
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::ConfirmedField, true);
    // The user starts from an empty title, and one left empty means no document.

    QPointer<DocumentForm> form = new DocumentForm(parent); // parent, or deleteLater below
    form->setWindowTitle(tr("New Document"));
    DocumentEditor *editor = form->editor();
    editor->setLookupProxy(m_proxy);
    editor->setAutoCompleteFieldsModels(autoCompleteModels);
    editor->setPeopleEditAutoCompleteFieldsModel(peopleModel);
    editor->setSearchEngine(searchEngine);
    editor->setEventLog(eventLog);
    // A document made by hand has no catalogue entry to link to.
    if (CatalogLinkBadge *badge = editor->catalogLinkBadge())
        badge->hide();
    form->setEditedDocument(document);
    form->m_titleRequired = true;
    // The user starts with the title: typing goes there at once.
    if (QWidget *title = editor->fieldEditor(Document::TitleField))
        title->setFocus(Qt::OtherFocusReason);

    const bool accepted = form->run() == QDialog::Accepted;
    if (form)
        form->deleteLater();
    // The title is read from the document itself, which receives it only through commitToDocument.
    // This also covers a runner that returns Accepted without Save having been pressed: the title
    // is then still empty and the result is null.
    if (!accepted || document->fieldValue<QString>(Document::TitleField).isEmpty())
        return {};
    // Origin and dates are set only once the document is certain to be kept. Both date fields
    // share one reading of the clock, so a new document has equal added and modified times.
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::ManualImporter));
    const QDateTime now = QDateTime::currentDateTime();
    document->setFieldValue(Document::AddedField, QVariant(now));
    document->setFieldValue(Document::ModifiedField, QVariant(now));
    return document;
}

// Keeps three versions for commitToDocument: the document itself, the copy being edited, and the
// untouched starting values. Copy and original are separate objects built from the same fields, so
// editing one cannot alter the other.
void DocumentForm::setEditedDocument(const Document::Pointer &document)
{
    m_document = document;
    // Same identifier and values, but nobody observes it: the library sees nothing of the
    // editing until Save.
    m_copy = Document::createWithFields(document->heldFields());
    // The copy belongs to no group: it is as read-only as the document.
    m_copy->setReadOnlyIfNoGroup(document->isReadOnly());
    // What the dialog started from: Save writes the fields the user changed since, and leaves
    // the others as they are now (a synchronisation may have changed them meanwhile).
    m_original = Document::createWithFields(document->heldFields());
    // Comes last, so that the editor receives a copy which already has its fields and its
    // read-only state.
    ui.metadataWidget->setDocument(m_copy);
}

// A three-way comparison by field. Say the title was A at the start, the user typed B and a
// synchronisation set C meanwhile: B differs from A and from C, so B is written. If the user left
// the title at A, the field is skipped and C stays.
void DocumentForm::commitToDocument()
{
    if (!m_document || !m_copy || !m_original || m_document->isReadOnly())
        return;
    // Fields of both versions are gathered, because one that the user emptied may be held only by
    // the original, and one newly filled in only by the copy.
    QSet<Document::Field> fields;
    for (const auto &[field, value] : m_original->fieldList())
        fields.insert(field);
    for (const auto &[field, value] : m_copy->fieldList())
        fields.insert(field);
    for (const Document::Field field : std::as_const(fields)) {
        const QVariant edited = m_copy->fieldValue<QVariant>(field);
        if (Quillery::valueEquals(m_original->fieldValue<QVariant>(field), edited))
            continue;
        // The document may have reached the same value by another way; writing it again would be a
        // change without effect.
        if (!Quillery::valueEquals(m_document->fieldValue<QVariant>(field), edited))
            m_document->setFieldValue(field, edited);
    }
}

void DocumentForm::buttonPressed(QAbstractButton *button)
{
    // The choice goes by role: Save has the accept role and Reset the reset role, while Cancel
    // falls through to the default and rejects.
    switch (ui.buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        // The last tick may be up to half a second old, so the newest typing is fetched before the
        // checks and the commit read the copy.
        ui.metadataWidget->save();
        // A year the editor refused stays on show beside its note, for the user to mend:
        // closing now would drop it unsaid.
        if (!ui.metadataWidget->refusedFields().isEmpty())
            break;
        // Without a title nothing would be added, and what the user typed would go unsaid.
        if (m_titleRequired && m_copy
            && m_copy->fieldValue<QString>(Document::TitleField).trimmed().isEmpty()) {
            m_titleNeededLabel->show();
            if (QWidget *title = ui.metadataWidget->fieldEditor(Document::TitleField))
                title->setFocus();
            break;
        }
        // Must come before accept, which ends run: createDocument reads the title from the
        // document right afterwards.
        commitToDocument();
        accept();
        break;
    case QDialogButtonBox::ResetRole:
        ui.metadataWidget->reset();
        break;
    default:
        reject();
        break;
    }
}

// Only a change to modified counts. Once enabled, both buttons stay enabled, even when the editor
// later reports itself unmodified.
void DocumentForm::editorModifiedChanged(bool modified)
{
    if (!modified)
        return;
    ui.buttonBox->button(QDialogButtonBox::Save)->setEnabled(true);
    ui.buttonBox->button(QDialogButtonBox::Reset)->setEnabled(true);
}

// Document and file are taken by value, so both stay valid for the whole call, whatever the editor
// does with its own meanwhile.
void DocumentForm::handleFileOpenRequest(Document::Pointer document, DocumentFile file)
{
    // The dialog never opens the program's own viewer: every file goes to the desktop.
    if (!m_fileOpener) {
        LOG_STANDARD << "no file opener; not opened:" << file.hash();
        return;
    }
    m_fileOpener(document, file);
}

void DocumentForm::updateModelFromGui()
{
    ui.metadataWidget->save();
}

// A runner has to return a QDialog::DialogCode, since createDocument compares the result with
// Accepted.
int DocumentForm::run()
{
    return m_runner ? m_runner(this) : exec();
}
