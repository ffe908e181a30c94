/*
 * Builds the form that shows and edits a document's fields, and decides which of its rows are on
 * view. The create methods make the widgets once and file them by Document::Field in m_editors,
 * m_labels, m_spacers and m_lookupWidgets; the later steps work from those maps. Choosing a type
 * runs setDocumentType(), which shows the rows of that type, loads their values from m_document
 * and renews the tab order. updateVisibleFields() does this for the current document and then also
 * loads the hidden editors. Typing is reported by the shared UserEditDetector, while a type picked
 * by the user goes through changeType().
 */
#include "DocumentEditor.h"

#include "CatalogLinkBadge.h"
#include "ComboBoxNoWheel.h"
#include "CustomLabelCheckBox.h"
#include "DetailsLineEdit.h"
#include "ExpandingTextEdit.h"
#include "FileListEdit.h"
#include "LookupWidget.h"
#include "PeopleTextEdit.h"
#include "RichNoteEdit.h"
#include "StringListEdit.h"
#include "TextEditCompleter.h"
#include "UrlListEdit.h"
#include "UserEditDetector.h"
#include "logging.h"

#include <data/models/FieldsModel.h>
#include <data/records/DocumentType.h>
#include <data/records/Folder.h>
#include <data/sidebar/SyncedFilter.h>
#include <shared/DebugLog.h>
#include <shared/Option.h>
#include <shared/Platform.h>
#include <shared/widgets/CompleterDelegate.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires.
static void registerDocumentEditorImages()
{
    Q_INIT_RESOURCE(DocumentEditorImages);
}

namespace {

// The function-local static makes the registration run once, however many editors are built.
void initDocumentEditorImages()
{
    static const bool done = [] {
        registerDocumentEditorImages();
        return true;
    }();
    Q_UNUSED(done);
}

// Puts the field's name in place of %1, so widgets made by the same method for different fields
// get different object names.
QString objectNameFor(const char *pattern, Document::Field field)
{
    return QString::fromLatin1(pattern).arg(Document::nameFromField(field));
}

} // namespace

DocumentEditor::DocumentEditor(QWidget *parent)
    : QWidget(parent)
    , m_userEditDetector(new UserEditDetector(this))
{
    initDocumentEditorImages();
    // Has to happen before any row is built, because editorFont() scales from this widget's font.
    // A 13 point font becomes 11 here, and the title then gets 11 * 1.4 = 15.4 points.
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        QFont smaller = font();
        smaller.setPointSizeF(smaller.pointSizeF() - 2);
        setFont(smaller);
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(2);
    createTopFixedFields();
    m_normalFieldsLayout = new QVBoxLayout;
    m_normalFieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_normalFieldsLayout->setSpacing(2);
    mainLayout->addLayout(m_normalFieldsLayout);
    createBottomFixedFields();
    // At this point m_editors holds just the top and bottom rows. Taken after
    // createNormalFields(), the set would also contain the rows in between, and the two groups
    // could no longer be told apart.
    const QList<Document::Field> fixed = m_editors.keys();
    m_fixedFields = QSet<Document::Field>(fixed.cbegin(), fixed.cend());
    // Built last, shown between the top and the bottom fixed rows.
    createNormalFields(m_normalFieldsLayout);
    // Takes up spare height below the last row, so the rows keep together at the top of a tall
    // pane.
    mainLayout->addSpacerItem(
        new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));

    setupFileContextActions();
    setupLookup();
    connect(m_userEditDetector, &UserEditDetector::textChangedManually, this,
        &DocumentEditor::fieldManuallyChanged);
    // A field that takes the keyboard is watched for the undo keys (see eventFilter).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A widget that gets the focus again is not filtered twice: Qt keeps one entry for a
        // filter object installed repeatedly.
        if (now && isAncestorOf(now))
            now->installEventFilter(this);
    });
}

namespace {

// Whether the field has a step of its own for the undo or redo key: typing not yet taken back.
bool hasOwnUndoStep(const QObject *field, bool undo)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return undo ? text->document()->isUndoAvailable() : text->document()->isRedoAvailable();
    // Other kinds of widget count as having a step, so eventFilter() leaves their undo and redo
    // keys alone.
    return true;
}

} // namespace

bool DocumentEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A field claims Ctrl+Z even with nothing of its own to take back: the window's Undo
        // then takes back the last saved edit, such as the field just left with Tab.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if ((undo || key->matches(QKeySequence::Redo)) && !hasOwnUndoStep(watched, undo)) {
            // An accepted ShortcutOverride makes Qt deliver the key to the field as ordinary
            // input. Ignoring it and returning true keeps the field from accepting it, so the key
            // goes on to the window's shortcuts.
            event->ignore();
            return true;
        }
    }
    if (watched == m_titleEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Leaving the field reports the edit, which has it saved.
            m_titleEdit->clearFocus();
            // Swallows the key, otherwise the text edit would go on to handle it as a line break.
            return true;
        }
    }
    // With no citation key editor the lookup gives null, which never equals a watched object.
    if (event->type() == QEvent::Resize && watched == m_editors.value(Document::CitationKeyField))
        placeCitationKeyInUseLabel();
    if (event->type() == QEvent::Resize) {
        // The warning labels lie on top of their fields outside any layout pass here, so they are
        // placed anew when the field below changes size. The pointers are guarded because a label
        // may have been deleted meanwhile.
        for (const QPointer<QLabel> &label : std::as_const(m_refusedTextLabels)) {
            if (label && label->parentWidget() == watched)
                placeFieldWarningLabel(label, label->parentWidget());
        }
    }
    return QWidget::eventFilter(watched, event);
}

DocumentEditor::~DocumentEditor()
{
    // The widgets' destruction moves the focus, and by then this editor's members are gone.
    disconnect(m_completionFocusConnection);
    // The document can outlive the editor and must not go on notifying an object that is gone.
    if (m_document)
        m_document->removeObserver(this);
}

// Adds the width of a scroll bar, so a vertical one beside the form does not have to take its room
// from the fields.
QSize DocumentEditor::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return size;
}

void DocumentEditor::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
    Q_EMIT resized();
}

// Asks the scroll areas around the editor to recompute their scroll bars at once. sendEvent()
// handles the request before it returns, which is also why the event may live on the stack; a
// posted event would have to be allocated and would be handled later.
void DocumentEditor::updateLayoutIfContainedInScrollArea()
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<QScrollArea *>(ancestor)) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(ancestor, &request);
        }
    }
}

int DocumentEditor::categorySpacing()
{
    return 16;
}

// Derives each font from the widget's own font, so the proportions hold at any base size. From 10
// points, the title gets 14, authors and publication 13, and headers 12.
QFont DocumentEditor::editorFont(FontType type) const
{
    QFont result = font();
    switch (type) {
    case DefaultFont:
        return result;
    case TitleFont:
        result.setWeight(QFont::Bold);
        result.setPointSizeF(result.pointSizeF() * 1.4);
        return result;
    case AuthorsFont:
        result.setPointSizeF(result.pointSizeF() * 1.3);
        return result;
    case PublicationFont:
        result.setPointSizeF(result.pointSizeF() * 1.3);
        result.setItalic(true);
        return result;
    case HeaderFont:
        result.setWeight(QFont::Bold);
        result.setPointSizeF(result.pointSizeF() * 1.2);
        return result;
    }
    // Reached only with a value outside the enumeration; the switch returns for the listed types.
    return QFont();
}

// Building the form

void DocumentEditor::createTopFixedFields()
{
    // Relies on the constructor having installed the vertical box layout already; the rows are
    // added in the order in which they appear on screen.
    auto *mainLayout = qobject_cast<QBoxLayout *>(layout());

    auto *typeCombo = new ComboBoxNoWheel(this);
    typeCombo->setObjectName(u"documentEditorTypeCombo"_s);
    typeCombo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setupDocumentTypeComboBox(typeCombo);
    // activated fires for a choice made by the user and not for setCurrentIndex(), so
    // selectTypeInComboBox() can change the selection without running changeType() again.
    connect(typeCombo, &QComboBox::activated, this, &DocumentEditor::changeType);
    auto *typeLabel = new QLabel(u"Type:"_s, this);
    typeLabel->setObjectName(u"documentEditorTypeLabel"_s);
    typeLabel->setFont(editorFont(DefaultFont));
    typeLabel->setBuddy(typeCombo);
    mainLayout->addLayout(horizontalFieldLayout(typeLabel, typeCombo));
    m_editors.insert(Document::TypeField, typeCombo);
    m_labels.insert(Document::TypeField, typeLabel);
    m_userEditDetector->registerEditor(Document::TypeField, typeCombo);

    m_titleEdit = new ExpandingTextEdit(this);
    m_titleEdit->setObjectName(u"documentEditorTitleEdit"_s);
    m_titleEdit->setFont(editorFont(TitleFont));
    m_titleEdit->setGreyText(tr("Title"));
    m_titleEdit->setMaxLength(FieldDescriptor::maxLength(Document::TitleField));
    mainLayout->addWidget(m_titleEdit);
    m_editors.insert(Document::TitleField, m_titleEdit);
    m_userEditDetector->registerEditor(Document::TitleField, m_titleEdit);
    // A title is one line: Return and Enter end its edit instead of breaking it.
    m_titleEdit->setMaximumTotalLines(1);
    // Lets eventFilter() catch Return and Enter in the title. The title has no entry in m_labels,
    // which is why the position and caption methods below add it by hand.
    m_titleEdit->installEventFilter(this);

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setContentsMargins(4, 0, 0, 0);
    mainLayout->addLayout(grid);

    auto *authors = new PeopleTextEdit(this);
    authors->setObjectName(u"documentEditorAuthorsEdit"_s);
    authors->setFont(editorFont(AuthorsFont));
    authors->setAutoCompleteFieldType(Document::AuthorsField);
    authors->setGreyText(tr("Authors"));
    // Filed here as well as in m_editors, so that setPeopleEditAutoCompleteFieldsModel() reaches
    // it.
    m_peopleEditors.insert(Document::AuthorsField, authors);
    addFieldToGrid(grid, Document::AuthorsField, tr("Authors:"), authors);
    m_userEditDetector->registerEditor(Document::AuthorsField, authors);

    m_catalogLinkBadge = new CatalogLinkBadge(this);
    // Spans the label and editor columns in a row of its own. The badge is not in m_editors, so
    // setVisibleFields() passes it by and setSingleDocumentFieldsEnabled() shows or hides it.
    grid->addWidget(m_catalogLinkBadge, grid->rowCount(), 0, 1, 2);

    auto *publication = new ExpandingTextEdit(this);
    publication->setObjectName(u"documentEditorPublicationEdit"_s);
    publication->setFont(editorFont(PublicationFont));
    publication->setMaxLength(FieldDescriptor::maxLength(Document::PublicationField));
    addFieldToGrid(grid, Document::PublicationField, tr("Publication:"), publication);
    m_userEditDetector->registerEditor(Document::PublicationField, publication);

    createGridField(grid, tr("Year:"), Document::YearField, false);
    createGridField(grid, tr("Volume:"), Document::VolumeField, false);
    createGridField(grid, tr("Issue:"), Document::IssueField, false);
    createGridField(grid, tr("Pages:"), Document::PagesField, false);

    auto *abstract = new ExpandingTextEdit(this);
    abstract->setObjectName(u"documentEditorAbstractEdit"_s);
    abstract->setMaximumExpandLines(15);
    abstract->setReflowPastedText(true);
    abstract->setMaxLength(FieldDescriptor::maxLength(Document::AbstractField));
    // A null layout stands for the editor's main layout, here and in createHeaderLabel().
    createVerticalField(tr("Abstract"), abstract, Document::AbstractField, nullptr);
    m_userEditDetector->registerEditor(Document::AbstractField, abstract);

    auto *tags = new StringListEdit(this);
    tags->setObjectName(u"documentEditorTagsEdit"_s);
    tags->setItemName(tr("Tag"));
    createVerticalField(tr("Tags"), tags, Document::TagsField, nullptr);
    m_userEditDetector->registerEditor(Document::TagsField, tags);

    auto *keywords = new StringListEdit(this);
    keywords->setObjectName(u"documentEditorKeywordsEdit"_s);
    keywords->setItemName(tr("Keyword"));
    createVerticalField(tr("Author Supplied Keywords"), keywords, Document::KeywordsField, nullptr);
    m_userEditDetector->registerEditor(Document::KeywordsField, keywords);
}

void DocumentEditor::createBottomFixedFields()
{
    auto *mainLayout = qobject_cast<QBoxLayout *>(layout());

    auto *urls = new UrlListEdit(this);
    urls->setObjectName(u"documentEditorUrlsEdit"_s);
    createVerticalField(tr("URLs"), urls, Document::UrlsField, nullptr);

    // NullField keeps this header out of m_labels and m_spacers, since it belongs to five fields
    // and not to one. The returned pair is stored so that setVisibleFields() can show it while at
    // least one of the five is on view.
    const auto catalogHeader = createHeaderLabel(tr("Catalog IDs"), Document::NullField, nullptr);
    m_catalogIdsHeaderSpacer = catalogHeader.first;
    m_catalogIdsHeaderLabel = catalogHeader.second;

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setContentsMargins(4, 0, 0, 0);
    mainLayout->addLayout(grid);
    createGridField(grid, tr("ArXiv:"), Document::ArxivIdField, true);
    createGridField(grid, tr("DOI:"), Document::DoiField, true);
    createGridField(grid, tr("ISBN:"), Document::IsbnField, false);
    createGridField(grid, tr("ISSN:"), Document::IssnField, false);
    createGridField(grid, tr("PMID:"), Document::PmidField, true);
    m_catalogIdFields = { Document::ArxivIdField, Document::DoiField, Document::IsbnField,
        Document::IssnField, Document::PmidField };

    createVerticalField(tr("Files"), createFileListEdit(), Document::FilesField, nullptr);

    // The returned pair is dropped and NullField files nothing, so the visibility code never
    // touches this header and it stays on view for every document type.
    createHeaderLabel(tr("Other Settings"), Document::NullField, nullptr);
    auto *dontIndexLabel
        = new QLabel(tr("Unpublished work - exclude from Quillery Web catalog"), this);
    dontIndexLabel->setObjectName(u"documentEditorDontIndexLabel"_s);
    dontIndexLabel->setWordWrap(true);
    dontIndexLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *dontIndex = new CustomLabelCheckBox(dontIndexLabel, this);
    dontIndex->setObjectName(u"documentEditorDontIndexCheckBox"_s);
    mainLayout->addWidget(dontIndex);
    // This row has an editor but no entry in m_labels or m_spacers, a case that setFieldVisible()
    // has to allow for.
    m_editors.insert(Document::HideFromQuilleryWebIndexField, dontIndex);
}

// Adds the editors that are still missing and skips fields that have one. That makes it fit to run
// again from setAdditionalFields(): existing rows keep their widgets, and new ones go to the end
// of the layout.
void DocumentEditor::createNormalFields(QBoxLayout *layout)
{
    if (!layout)
        layout = qobject_cast<QBoxLayout *>(this->layout());
    const QMetaEnum fields = QMetaEnum::fromType<Document::Field>();
    for (int i = 0; i < fields.keyCount(); ++i) {
        const auto field = Document::Field(fields.value(i));
        if (m_editors.contains(field) || m_fixedFields.contains(field))
            continue;
        // Depends on the order of the Document::Field enumeration: values from AdvisorField to
        // YearField get a row without being asked for. A field added outside that range appears
        // only if it is listed in m_additionalFields.
        const bool perType = field >= Document::AdvisorField && field <= Document::YearField;
        if (!perType && !m_additionalFields.contains(field))
            continue;
        // The caption for Generic is a first filling; initializeEditors() replaces it with the
        // caption for the document's actual type.
        const FieldDescriptor descriptor(field, Document::Generic);
        QWidget *editor = createFieldEditor(descriptor);
        if (!editor)
            continue;
        createHeaderLabel(descriptor.fieldCaption(), field, layout);
        layout->addWidget(editor);
        m_editors.insert(field, editor);
        m_userEditDetector->registerEditor(field, editor);
    }
}

// Has to list the same editor types as createFieldEditor(). setAdditionalFields() filters by this
// answer, so a type missing here would be dropped even if an editor for it could be built.
bool DocumentEditor::canCreateEditor(FieldDescriptor::EditorType type)
{
    switch (type) {
    case FieldDescriptor::LineEditor:
    case FieldDescriptor::ShortLineEditor:
    case FieldDescriptor::StringListEditor:
    case FieldDescriptor::PeopleEditor:
    case FieldDescriptor::TextEditor:
    case FieldDescriptor::NoteEditor:
    case FieldDescriptor::CheckBoxEditor:
        return true;
    default:
        return false;
    }
}

// The new widget is a child of the editor but in no layout and not yet in m_editors;
// createNormalFields() does both. Returns null for an editor type it has no widget for.
QWidget *DocumentEditor::createFieldEditor(const FieldDescriptor &descriptor)
{
    const Document::Field field = descriptor.field();
    switch (descriptor.editorType()) {
    case FieldDescriptor::LineEditor:
    case FieldDescriptor::ShortLineEditor:
        return new DetailsLineEdit(this);
    case FieldDescriptor::StringListEditor:
        return new StringListEdit(this);
    case FieldDescriptor::PeopleEditor: {
        auto *people = new PeopleTextEdit(this);
        people->setAutoCompleteFieldType(field);
        m_peopleEditors.insert(field, people);
        return people;
    }
    case FieldDescriptor::TextEditor: {
        auto *text = new ExpandingTextEdit(this);
        text->setMaxLength(FieldDescriptor::maxLength(field));
        return text;
    }
    case FieldDescriptor::NoteEditor:
        return new RichNoteEdit(this);
    case FieldDescriptor::CheckBoxEditor:
        return new QCheckBox(this);
    default:
        return nullptr;
    }
}

QWidget *DocumentEditor::fieldEditor(Document::Field field) const
{
    return m_editors.value(field);
}

// The returned layout has no parent yet, so the caller has to add it to another layout to place
// the row and hand over ownership.
QLayout *DocumentEditor::horizontalFieldLayout(QLabel *label, QWidget *widget) const
{
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setIndent(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(widget);
    return row;
}

QLabel *DocumentEditor::createFieldLabel(Document::Field field, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectNameFor("documentEditor%1Label", field));
    label->setAutoFillBackground(true);
    label->setFont(font());
    m_labels.insert(field, label);
    return label;
}

void DocumentEditor::addFieldToGrid(
    QGridLayout *grid, Document::Field field, const QString &label, QWidget *editor)
{
    // An empty QGridLayout already reports one row, so the first field goes to row 1 and row 0
    // stays empty. In the top grid that puts the authors in row 1, the catalogue badge in row 2
    // and the publication in row 3.
    const int row = grid->rowCount();
    grid->addWidget(createFieldLabel(field, label), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(editor, row, 1);
    m_editors.insert(field, editor);
}

QWidget *DocumentEditor::createGridField(
    QGridLayout *grid, const QString &label, Document::Field field, bool withLookup)
{
    auto *edit = new DetailsLineEdit(this);
    edit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_userEditDetector->registerEditor(field, edit);
    addFieldToGrid(grid, field, label, edit);
    if (withLookup) {
        auto *button = new QToolButton(this);
        button->setObjectName(objectNameFor("documentEditor%1LookupToolButton", field));
        button->setAutoRaise(true);
        button->setFixedSize(16, 16);
        button->setIconSize(QSize(16, 16));
        QIcon icon(u"://icons/16x16/actions/magnifier.png"_s);
        icon.addFile(u"://icons/16x16/actions/magnifier_hover.png"_s, QSize(16, 16), QIcon::Active,
            QIcon::Off);
        icon.addFile(u"://icons/16x16/actions/magnifier_onclick.png"_s, QSize(16, 16),
            QIcon::Normal, QIcon::On);
        button->setIcon(icon);
        button->setToolTip(tr("Lookup"));
        auto *lookup = new LookupWidget(this);
        lookup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        lookup->setLookupButton(button);
        lookup->setObjectName(objectNameFor("documentEditor%1LookupButton", field));
        // addFieldToGrid() has just added a row, so the last one, rowCount() - 1, is the row of
        // this field. Asking for rowCount() itself would put the lookup one row too low.
        grid->addWidget(lookup, grid->rowCount() - 1, 2);
        connectLookupWidget(field, lookup, edit);
    }
    return edit;
}

QPair<QSpacerItem *, QLabel *> DocumentEditor::createHeaderLabel(
    const QString &text, Document::Field field, QLayout *layout)
{
    if (!layout)
        layout = this->layout();
    // With the spacing of 2 used by the main and the normal fields layout, the gap is 16 - 2 * 2 =
    // 12 pixels high.
    auto *spacer = new QSpacerItem(
        0, categorySpacing() - 2 * layout->spacing(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *label = new QLabel(text, this);
    label->setObjectName(objectNameFor("documentEditor%1HeaderLabel", field));
    label->setIndent(4);
    label->setFont(editorFont(HeaderFont));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(spacer);
    layout->addWidget(label);
    // Filing both under the field is what lets setFieldVisible() hide a header and the gap above
    // it together with the editor.
    if (field != Document::NullField) {
        m_spacers.insert(field, spacer);
        m_labels.insert(field, label);
    }
    return { spacer, label };
}

void DocumentEditor::createVerticalField(
    const QString &header, QWidget *editor, Document::Field field, QLayout *layout)
{
    if (!layout)
        layout = this->layout();
    createHeaderLabel(header, field, layout);
    layout->addWidget(editor);
    m_editors.insert(field, editor);
}

// Searches nested layouts depth first and returns the one that directly holds the widget, or null
// if none does. It does not look into layouts that belong to child widgets.
QLayout *DocumentEditor::findLayout(QWidget *widget, QLayout *layout) const
{
    // A cached answer is used without checking it again, so a widget must stay in the layout where
    // it was first found.
    if (QLayout *cached = m_layoutCache.value(widget))
        return cached;
    if (!layout)
        layout = this->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            m_layoutCache.insert(widget, layout);
            return layout;
        }
        if (QLayout *inner = item->layout()) {
            if (QLayout *found = findLayout(widget, inner))
                return found;
        }
    }
    return nullptr;
}

// Lists the widgets in layout order, each container before its contents; spacers are left out.
// updateTabOrder() depends on this order.
QList<QWidget *> DocumentEditor::findWidgets(QLayout *layout) const
{
    QList<QWidget *> widgets;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            widgets.append(widget);
            // Goes into composite widgets too, so that the controls inside them get their place in
            // the tab order.
            if (widget->layout())
                widgets.append(findWidgets(widget->layout()));
        } else if (QLayout *inner = item->layout()) {
            widgets.append(findWidgets(inner));
        }
    }
    return widgets;
}

// A spacer item has no hidden state of its own, so it is taken out of the layout to hide it and
// put back just before its anchor, the header label, to show it.
void DocumentEditor::setSpacerVisible(QSpacerItem *spacer, QWidget *anchor, bool visible)
{
    auto *box = qobject_cast<QBoxLayout *>(findLayout(anchor));
    LOG_ASSERT(box, return );
    // Removed even when it is to be shown: a second call with true would otherwise put the same
    // spacer in the layout twice. removeItem() does not delete it, so it can be inserted again.
    box->removeItem(spacer);
    if (visible)
        box->insertSpacerItem(box->indexOf(anchor), spacer);
}

// Visibility

void DocumentEditor::setVisibleFields(const QList<FieldDescriptor> &fields)
{
    QSet<Document::Field> listed;
    for (const FieldDescriptor &descriptor : fields)
        listed.insert(descriptor.field());
    // Several documents are edited at once: what identifies one of them stays hidden.
    if (m_singleDocumentFieldsHidden) {
        const QList<Document::Field> single = singleDocumentFields();
        for (Document::Field field : single)
            listed.remove(field);
    }
    // Becomes true with the first visible catalogue ID and stays so. If DOI is listed and the
    // other four are not, the shared header is still shown.
    bool catalogIdShown = false;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        // Fields whose kind is NoEditor are not ruled by the list and keep the visibility they
        // have.
        if (editorKind(it.key()) == FieldDescriptor::NoEditor)
            continue;
        const bool visible = listed.contains(it.key());
        setFieldVisible(it.key(), visible);
        catalogIdShown = catalogIdShown || (visible && m_catalogIdFields.contains(it.key()));
    }
    setSpacerVisible(m_catalogIdsHeaderSpacer, m_catalogIdsHeaderLabel, catalogIdShown);
    m_catalogIdsHeaderLabel->setVisible(catalogIdShown);
    layout()->update();
    updateGeometry();
}

// Switches a whole row: the editor, its label, its lookup button and the gap above its header. The
// field must have an editor; the other parts are optional.
void DocumentEditor::setFieldVisible(Document::Field field, bool visible)
{
    QWidget *editor = m_editors.value(field);
    LOG_ASSERT(editor, return );
    editor->setVisible(visible);
    QWidget *label = m_labels.value(field);
    if (label)
        label->setVisible(visible);
    if (QWidget *lookup = m_lookupWidgets.value(field))
        lookup->setVisible(visible);
    // The gap needs the label as its anchor, since its place in the layout is found from the
    // label.
    if (QSpacerItem *spacer = m_spacers.value(field); spacer && label)
        setSpacerVisible(spacer, label, visible);
}

bool DocumentEditor::isFieldVisible(Document::Field field) const
{
    QWidget *editor = m_editors.value(field);
    // isHidden() asks whether this widget itself was hidden. isVisible() would also be false while
    // the whole pane is off screen, for example behind another tab.
    return editor && !editor->isHidden();
}

void DocumentEditor::updateVisibleFields()
{
    if (!m_document)
        return;
    if (m_document->isTypeSet()) {
        setDocumentType(m_document->type());
    } else {
        // A document without a type shows the Generic fields. The selection is cleared afterwards
        // because setDocumentType() has just selected Generic in the box, which would look like a
        // type the document has.
        setDocumentType(Document::Generic);
        qobject_cast<QComboBox *>(m_editors.value(Document::TypeField))->setCurrentIndex(-1);
    }
    // The file of an earlier context menu belongs to the document shown then.
    m_contextFile = DocumentFile();
    // setDocumentType() loaded only the fields of the type and the additional ones. Loading the
    // hidden editors as well keeps them from holding on to values of the document shown before.
    QList<FieldDescriptor> hidden;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (it.value()->isHidden())
            hidden.append(FieldDescriptor(it.key(), m_document->type()));
    }
    initializeEditors(hidden);
    rememberEditorSnapshot(Document::TypeField);
    if (m_readOnly != m_document->isReadOnly())
        setFieldsReadOnly(m_document->isReadOnly());
}

void DocumentEditor::setAdditionalFields(const QList<Document::Field> &fields)
{
    // Replaces the earlier selection. Editors already built for fields that are no longer listed
    // remain in m_editors and are hidden by the next setVisibleFields().
    m_additionalFields.clear();
    for (Document::Field field : fields) {
        // Fields that no editor can be built for are dropped here, so additionalFields() may
        // return fewer than were passed. The set also merges duplicates and does not keep the
        // order.
        if (canCreateEditor(editorKind(field)))
            m_additionalFields.insert(field);
    }
    createNormalFields(m_normalFieldsLayout);
    if (m_document)
        setDocumentType(documentType());
}

QList<Document::Field> DocumentEditor::additionalFields() const
{
    return m_additionalFields.values();
}

QList<Document::Field> DocumentEditor::singleDocumentFields()
{
    // A citation key names one document: given to several, it would cite them all alike.
    return { Document::AbstractField, Document::ArxivIdField, Document::DoiField,
        Document::FilesField, Document::IsbnField, Document::IssnField, Document::PmidField,
        Document::TitleField, Document::UuidField, Document::KeywordsField,
        Document::CitationKeyField };
}

void DocumentEditor::setSingleDocumentFieldsEnabled(bool enabled)
{
    if (enabled == m_singleDocumentFieldsEnabled)
        return;
    m_singleDocumentFieldsEnabled = enabled;
    // setVisibleFields() reads this flag. Without it, the next change of type would bring the
    // hidden rows back while several documents are selected.
    m_singleDocumentFieldsHidden = !enabled;
    const QList<Document::Field> single = singleDocumentFields();
    for (Document::Field field : single) {
        if (m_editors.contains(field))
            setFieldVisible(field, enabled);
    }
    m_catalogLinkBadge->setVisible(enabled);
}

// Document type

void DocumentEditor::setupDocumentTypeComboBox(QComboBox *comboBox)
{
    const QList<Document::Type> types = Document::typeIds();
    for (Document::Type type : types) {
        const Option<DocumentType> documentType = DocumentType::fromId(type);
        if (!documentType)
            continue;
        // The type travels with the item as its data, because the sort below separates row numbers
        // from type values. Code that needs the type reads the data and never the row.
        comboBox->addItem(QIcon(), documentType->caption(), QVariant::fromValue(type));
    }
    comboBox->model()->sort(0, Qt::AscendingOrder);
}

void DocumentEditor::selectTypeInComboBox(Document::Type type, QComboBox *comboBox)
{
    const int index = comboBox->findData(QVariant::fromValue(type));
    // For a type that is not in the box, count() is one past the last row, which Qt takes as no
    // selection.
    comboBox->setCurrentIndex(index >= 0 ? index : comboBox->count());
}

void DocumentEditor::setDocumentType(Document::Type type)
{
    selectTypeInComboBox(type, qobject_cast<QComboBox *>(m_editors.value(Document::TypeField)));
    QList<FieldDescriptor> fields = FieldDescriptor::allFieldsForType(type);
    // Additional fields are shown for every type, so they are added to the list before the
    // visibility is worked out; otherwise setVisibleFields() would hide them.
    for (Document::Field field : std::as_const(m_additionalFields))
        fields.append(FieldDescriptor(field, type));
    setVisibleFields(fields);
    updateGeometry();
    initializeEditors(fields);
    updateTabOrder();
    listenForChangeSignals();
}

Document::Type DocumentEditor::documentType() const
{
    auto *combo = qobject_cast<QComboBox *>(m_editors.value(Document::TypeField));
    const QVariant type = combo->currentData(Qt::UserRole);
    // With nothing selected, as for a document without a type, the data is invalid and the result
    // is the type with value 0.
    return type.isValid() ? type.value<Document::Type>() : Document::Type(0);
}

void DocumentEditor::changeType(int index)
{
    auto *combo = qobject_cast<QComboBox *>(m_editors.value(Document::TypeField));
    // In read-only mode the choice is undone by selecting the document's own type again, and
    // nothing is marked as modified.
    if (m_readOnly) {
        if (m_document)
            selectTypeInComboBox(m_document->type(), combo);
        return;
    }
    setDocumentType(combo->itemData(index, Qt::UserRole).value<Document::Type>());
    // While an update is in progress the fields still follow the new type, but the change does not
    // count as an edit by the user.
    if (m_updateDepth > 0)
        return;
    updateTabOrder();
    // The signal marks the step from unmodified to modified, so further type changes do not repeat
    // it.
    if (!m_modified) {
        m_modified = true;
        Q_EMIT modifiedChanged(true);
    }
}

// Read-only mode

void DocumentEditor::setFieldsReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QWidget *editor : std::as_const(m_editors))
        setFieldEditorReadOnly(editor, readOnly);
    // The loop above covers the editors only; the lookup buttons beside them are brought up to
    // date here from the text each field holds now.
    for (auto it = m_lookupWidgets.cbegin(); it != m_lookupWidgets.cend(); ++it) {
        if (const auto *line = qobject_cast<const QLineEdit *>(m_editors.value(it.key())))
            updateLookupButtonEnabledState(it.key(), line->text());
    }
}

// The first matching class wins, so the special editors are tested before QTextEdit and
// QAbstractButton, and one that derives from either still gets its own setReadOnly(). A combo box
// has no read-only mode and is disabled instead.
void DocumentEditor::setFieldEditorReadOnly(QWidget *editor, bool readOnly)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setReadOnly(readOnly);
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setEnabled(!readOnly);
    else if (auto *check = qobject_cast<CustomLabelCheckBox *>(editor))
        check->setReadOnly(readOnly);
    else if (auto *urls = qobject_cast<UrlListEdit *>(editor))
        urls->setReadOnly(readOnly);
    else if (auto *files = qobject_cast<FileListEdit *>(editor))
        files->setReadOnly(readOnly);
    else if (auto *text = qobject_cast<QTextEdit *>(editor))
        text->setReadOnly(readOnly);
    else if (auto *button = qobject_cast<QAbstractButton *>(editor))
        button->setCheckable(!readOnly);
}

// Tab order, auto-complete, the catalogue check box, positions

void DocumentEditor::updateTabOrder()
{
    // Links each widget that takes Tab to the one before it in the layout. Qt's default follows
    // the order of creation, which would put the normal fields, built last, after the bottom rows.
    QWidget *previous = nullptr;
    const QList<QWidget *> widgets = findWidgets(layout());
    for (QWidget *widget : widgets) {
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void DocumentEditor::setAutoCompleteFieldsModels(const QMap<Document::Field, FieldsModel *> &models)
{
    m_completers.clear();
    // A field's values are read over the next turns when its editor takes the focus; until
    // that pass ends the completer offers those read before.
    if (!m_completionFocusConnection) {
        // Connected once and kept for the editor's lifetime: later calls only change m_completers,
        // which the handler reads afresh at each change of focus.
        m_completionFocusConnection
            = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
                  for (auto it = m_completers.cbegin(); it != m_completers.cend(); ++it) {
                      QWidget *editor = m_editors.value(it.key());
                      // The focus may go to a child inside a composite editor, so descendants
                      // count as the editor itself.
                      if (now && editor && (now == editor || editor->isAncestorOf(now))) {
                          if (auto *model = qobject_cast<FieldsModel *>(it.value()->model()))
                              model->updateInSlices();
                          // Only one editor can hold the focus, so the search ends at the first
                          // match.
                          return;
                      }
                  }
              });
    }
    for (auto it = models.cbegin(); it != models.cend(); ++it) {
        auto *completer = new QCompleter(it.value(), this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        new CompleterDelegate(completer, completer);
        m_completers.insert(it.key(), completer);
        QWidget *editor = m_editors.value(it.key());
        // The values changed after the focus came (the pane's own save among them) are read
        // again at the next keystroke.
        const auto readValues = [model = QPointer<FieldsModel>(it.value()), editor] {
            // Loading a document changes the text of many editors that do not have the focus; this
            // check keeps those changes from starting a read of the values.
            if (model && editor->hasFocus())
                model->updateInSlices();
        };
        if (auto *list = qobject_cast<StringListEdit *>(editor)) {
            list->setCompleter(completer);
            connect(list, &QTextEdit::textChanged, completer, readValues);
        } else if (auto *text = qobject_cast<ExpandingTextEdit *>(editor)) {
            text->setCompleter(new TextEditCompleter(text, completer, this));
            connect(text, &QTextEdit::textChanged, completer, readValues);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setCompleter(completer);
            connect(line, &QLineEdit::textEdited, completer, readValues);
        } else {
            // A field without an editor ends up here too, since all the casts of a null pointer
            // give null; it is logged and the loop goes on.
            qCWarning(lcDetails) << "Unable to install auto-complete model on field"
                                 << Document::nameFromField(it.key());
        }
    }
}

void DocumentEditor::setPeopleEditAutoCompleteFieldsModel(FieldsModel *model)
{
    // Reaches the people editors that exist at the time of the call, both the authors and those
    // built by createFieldEditor().
    for (PeopleTextEdit *editor : std::as_const(m_peopleEditors))
        editor->setAutoCompleteModel(model);
}

void DocumentEditor::setTagsCompleter(QCompleter *completer)
{
    auto *tags = qobject_cast<StringListEdit *>(m_editors.value(Document::TagsField));
    LOG_ASSERT(tags, return );
    tags->setCompleter(completer);
}

void DocumentEditor::setEventLog(EventLog *log)
{
    m_eventLog = log;
    m_catalogLinkBadge->setEventLog(log);
    // Disconnecting first leaves one connection however often a log is set; otherwise each manual
    // change would be registered several times. Before the first call nothing is registered.
    disconnect(m_userEditDetector, &UserEditDetector::textChangedManually, this,
        &DocumentEditor::registerManualChange);
    connect(m_userEditDetector, &UserEditDetector::textChangedManually, this,
        &DocumentEditor::registerManualChange);
}

// Enables the check box unless the document is published or lies in a folder with public access;
// either one is enough to disable it. Whether the box is checked is left as it is. Needs a
// document to be set.
void DocumentEditor::updateHideFromQuilleryWebEnabledState()
{
    LOG_ASSERT(m_document, return );
    bool enabled = true;
    const QVariant privacy = m_document->fieldValue<QVariant>(Document::PrivacyField);
    // The privacy value may be missing or of another kind, and then it does not disable the box.
    if (privacy.canConvert<Document::Privacy>()
        && privacy.value<Document::Privacy>() == Document::PublishedDocument)
        enabled = false;
    const QList<Folder *> folders = m_document->folders();
    for (Folder *folder : folders) {
        if (folder && folder->accessType() == SyncedFilter::PublicAccess)
            enabled = false;
    }
    if (QWidget *checkBox = m_editors.value(Document::HideFromQuilleryWebIndexField))
        checkBox->setEnabled(enabled);
}

QList<DocumentEditor::DocumentFieldPosition> DocumentEditor::documentFieldsPositions()
{
    QList<DocumentFieldPosition> positions;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        // A label at y 0 counts as not laid out yet and is left out, as are labels not on screen.
        if (it.key() == Document::FilesField || !it.value()->isVisible() || it.value()->y() == 0)
            continue;
        positions.append({ it.key(), it.value()->y() });
    }
    // The title has no label, so the top of its editor is used. These labels and the title edit
    // are direct children of this widget, so their y values share one coordinate system. The list
    // is not sorted by position.
    positions.append({ Document::TitleField, m_titleEdit->y() });
    return positions;
}

QList<Document::Field> DocumentEditor::captionedFields() const
{
    QList<Document::Field> fields;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        // Uses isHidden() where documentFieldsPositions() uses isVisible(), so the answer is the
        // same before the pane has been shown or laid out.
        if (it.key() != Document::FilesField && !it.value()->isHidden())
            fields.append(it.key());
    }
    fields.append(Document::TitleField);
    return fields;
}

// Loading values and captions

void DocumentEditor::initializeEditors(const QList<FieldDescriptor> &fields)
{
    for (const FieldDescriptor &descriptor : fields) {
        const Document::Field field = descriptor.field();
        // Without a document an invalid value is passed on to the editors.
        const QVariant value = m_document ? m_document->fieldValue<QVariant>(field) : QVariant();
        // The snapshot is renewed only if the value was applied to the editor; otherwise the
        // earlier one stands.
        if (applyEditorFieldValue(field, value, UnknownReason))
            rememberEditorSnapshot(field);
        if (auto *label = qobject_cast<QLabel *>(m_labels.value(field))) {
            // The same field can have another caption under another type, so the text follows the
            // descriptor. This also replaces the texts given when the rows were built: a header
            // made without a colon has one from here on.
            const QString caption = descriptor.fieldCaption() + u':';
            if (label->text() != caption)
                label->setText(caption);
        }
    }
}
