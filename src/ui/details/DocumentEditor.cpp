#include "DocumentEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCompleter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>

using namespace Qt::StringLiterals;

DocumentEditor::DocumentEditor(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setupFileContextActions();
    setupLookup();
}

DocumentEditor::~DocumentEditor()
{
    if (m_document)
        m_document->removeObserver(this);
}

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
    return QFont();
}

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

QWidget *DocumentEditor::createFieldEditor(const FieldDescriptor &descriptor)
{
    Q_UNUSED(descriptor);
    return nullptr;
}

QWidget *DocumentEditor::fieldEditor(Document::Field field) const
{
    return m_editors.value(field);
}

void DocumentEditor::setVisibleFields(const QList<FieldDescriptor> &fields)
{
    Q_UNUSED(fields);
}

void DocumentEditor::setFieldVisible(Document::Field field, bool visible)
{
    Q_UNUSED(field);
    Q_UNUSED(visible);
}

bool DocumentEditor::isFieldVisible(Document::Field field) const
{
    QWidget *editor = m_editors.value(field);
    return editor && !editor->isHidden();
}

void DocumentEditor::setAdditionalFields(const QList<Document::Field> &fields)
{
    Q_UNUSED(fields);
}

QList<Document::Field> DocumentEditor::additionalFields() const
{
    return m_additionalFields.values();
}

QList<Document::Field> DocumentEditor::singleDocumentFields()
{
    return { Document::AbstractField, Document::ArxivIdField, Document::DoiField,
        Document::FilesField, Document::IsbnField, Document::IssnField, Document::PmidField,
        Document::TitleField, Document::UuidField, Document::KeywordsField };
}

void DocumentEditor::setSingleDocumentFieldsEnabled(bool enabled)
{
    m_singleDocumentFieldsEnabled = enabled;
}

void DocumentEditor::setupDocumentTypeComboBox(QComboBox *comboBox)
{
    Q_UNUSED(comboBox);
}

void DocumentEditor::selectTypeInComboBox(Document::Type type, QComboBox *comboBox)
{
    Q_UNUSED(type);
    Q_UNUSED(comboBox);
}

void DocumentEditor::setDocumentType(Document::Type type)
{
    Q_UNUSED(type);
}

Document::Type DocumentEditor::documentType() const
{
    return Document::Type(0);
}

void DocumentEditor::changeType(int index)
{
    Q_UNUSED(index);
}

void DocumentEditor::setFieldsReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void DocumentEditor::setFieldEditorReadOnly(QWidget *editor, bool readOnly)
{
    Q_UNUSED(editor);
    Q_UNUSED(readOnly);
}

void DocumentEditor::setAutoCompleteFieldsModels(const QMap<Document::Field, FieldsModel *> &models)
{
    Q_UNUSED(models);
}

void DocumentEditor::setPeopleEditAutoCompleteFieldsModel(FieldsModel *model)
{
    Q_UNUSED(model);
}

void DocumentEditor::setTagsCompleter(QCompleter *completer)
{
    Q_UNUSED(completer);
}

void DocumentEditor::setEventLog(EventLog *log)
{
    m_eventLog = log;
}

void DocumentEditor::updateTabOrder()
{
}

void DocumentEditor::updateHideFromQuilleryWebEnabledState()
{
}

QList<DocumentEditor::DocumentFieldPosition> DocumentEditor::documentFieldsPositions()
{
    return {};
}

void DocumentEditor::initializeEditors(const QList<FieldDescriptor> &fields)
{
    Q_UNUSED(fields);
}

void DocumentEditor::updateVisibleFields()
{
}
