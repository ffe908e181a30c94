#include "DocumentEditor.h"

using namespace Qt::StringLiterals;

void DocumentEditor::setDocument(Document::Pointer document)
{
    if (m_document)
        m_document->removeObserver(this);
    m_document = document;
    if (m_document)
        m_document->addObserver(this);
}

void DocumentEditor::reset()
{
    setDocument(m_document);
}

void DocumentEditor::save()
{
}

void DocumentEditor::setModified()
{
}

void DocumentEditor::setNotModified()
{
    m_modified = false;
    Q_EMIT modifiedChanged(false);
}

void DocumentEditor::setEditorFieldValue(
    Document::Field field, const QVariant &value, SetReason reason)
{
    Q_UNUSED(field);
    Q_UNUSED(value);
    Q_UNUSED(reason);
}

QVariant DocumentEditor::editorFieldValue(Document::Field field)
{
    Q_UNUSED(field);
    return {};
}

QString DocumentEditor::variantToString(const QVariant &value)
{
    return value.toString();
}

QString DocumentEditor::editorText(Document::Field field) const
{
    return m_loadedTexts.value(field);
}

void DocumentEditor::listenForChangeSignals()
{
}

void DocumentEditor::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    Q_UNUSED(document);
    Q_UNUSED(field);
    Q_UNUSED(newValue);
}

void DocumentEditor::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    Q_UNUSED(document);
    Q_UNUSED(folder);
}

void DocumentEditor::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    Q_UNUSED(document);
    Q_UNUSED(folder);
}

void DocumentEditor::documentDestroyed(Document::Pointer document)
{
    if (document == m_document)
        m_document.reset();
}

void DocumentEditor::registerManualChange(
    Document::Field field, const QString &original, const QString &modified)
{
    Q_UNUSED(field);
    Q_UNUSED(original);
    Q_UNUSED(modified);
}

void DocumentEditor::registerAutomaticChange(
    Document::Field field, SetReason reason, const QString &original, const QString &modified)
{
    Q_UNUSED(field);
    Q_UNUSED(reason);
    Q_UNUSED(original);
    Q_UNUSED(modified);
}
