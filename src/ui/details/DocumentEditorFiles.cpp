#include "DocumentEditor.h"

// The editor's side of attached files: the least versions the form and the value code rely on.

FileListEdit *DocumentEditor::filesEdit() const
{
    return nullptr;
}

void DocumentEditor::setFileList(const QList<DocumentFile> &files)
{
    Q_UNUSED(files);
}

void DocumentEditor::setupFileContextActions()
{
}

void DocumentEditor::openFileInternally(const DocumentFile &file)
{
    Q_EMIT fileOpenRequested(m_document, file, DocumentFileFetcher::InternalViewer);
}

void DocumentEditor::showFileContextMenu(const DocumentFile &file, const QPoint &position)
{
    Q_UNUSED(file);
    Q_UNUSED(position);
}

QList<DocumentEditor::DocumentFilePosition> DocumentEditor::documentFilesPositions()
{
    return {};
}
