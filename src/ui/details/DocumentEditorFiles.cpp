/*
 * Connects the editor's file list with the actions on a single file: opening it internally or
 * externally, showing its folder and removing it. The context menu stores the clicked file in
 * m_contextFile, and the action triggered afterwards works on that copy. Opening is only requested
 * through signals, while removal goes to the list editor. setupFileContextActions must have run
 * before the first context menu, which takes its actions from there.
 */
#include "DocumentEditor.h"

#include "FileListEdit.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

// Null when there is no files editor or it is of another type, so callers test the result.
FileListEdit *DocumentEditor::filesEdit() const
{
    return qobject_cast<FileListEdit *>(m_editors.value(Document::FilesField));
}

FileListEdit *DocumentEditor::createFileListEdit()
{
    auto *files = new FileListEdit(this);
    files->setObjectName(u"documentEditorFilesEdit"_s);
    // An organizer set before the list editor existed reaches it here; one set later arrives
    // through setOrganizer.
    files->setOrganizer(m_organizer);
    connect(files, &FileListEdit::fileOpenRequested, this, &DocumentEditor::openFileInternally);
    connect(files, &FileListEdit::contextMenuRequested, this,
        &DocumentEditor::showFileContextMenu);
    return files;
}

void DocumentEditor::setFileList(const QList<DocumentFile> &files)
{
    if (FileListEdit *edit = filesEdit())
        edit->setFileList(files, m_document);
}

void DocumentEditor::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
    if (FileListEdit *edit = filesEdit())
        edit->setOrganizer(organizer);
}

void DocumentEditor::setupFileContextActions()
{
    m_openFileInternallyAction = new QAction(tr("Open File"), this);
    m_openFileInternallyAction->setObjectName(u"internalOpenFileAction"_s);
    connect(m_openFileInternallyAction, &QAction::triggered, this,
        &DocumentEditor::openContextFilesInternally);
    m_openFileExternallyAction = new QAction(tr("Open File Externally"), this);
    m_openFileExternallyAction->setObjectName(u"externalOpenFileAction"_s);
    connect(m_openFileExternallyAction, &QAction::triggered, this,
        &DocumentEditor::openContextFilesExternally);
    m_openFolderAction = new QAction(tr("Open Containing Folder"), this);
    m_openFolderAction->setObjectName(u"openFolderAction"_s);
    connect(m_openFolderAction, &QAction::triggered, this, &DocumentEditor::openContextFolders);
    m_removeFileAction = new QAction(tr("Remove File"), this);
    m_removeFileAction->setObjectName(u"removeFileAction"_s);
    connect(m_removeFileAction, &QAction::triggered, this, &DocumentEditor::removeContextFiles);
}

void DocumentEditor::showFileContextMenu(const DocumentFile &file, const QPoint &position)
{
    // Built on the first request and reused; afterwards only the enabled states change.
    if (!m_fileContextMenu) {
        m_fileContextMenu = new QMenu(this);
        m_fileContextMenu->setObjectName(u"documentEditorFileContextMenu"_s);
        m_fileContextMenu->addAction(m_openFileInternallyAction);
        m_fileContextMenu->addAction(m_openFileExternallyAction);
        m_fileContextMenu->addAction(m_openFolderAction);
        m_fileContextMenu->addSeparator();
        m_fileContextMenu->addAction(m_removeFileAction);
    }
    // A file with an empty local location cannot be opened or located from here, but it can still
    // be removed from the list.
    const bool local = !file.localFile().toString().isEmpty();
    m_openFileInternallyAction->setEnabled(local);
    m_openFileExternallyAction->setEnabled(local);
    m_openFolderAction->setEnabled(local);
    // Stored before the menu opens, because popup() returns at once and the action fires later,
    // when the parameter is gone.
    m_contextFile = file;
    FileListEdit *files = filesEdit();
    m_removeFileAction->setEnabled(files && !files->isReadOnly());
    // The position is relative to the file list, so that widget maps it to the screen when it
    // exists.
    m_fileContextMenu->popup(files ? files->mapToGlobal(position) : mapToGlobal(position));
}

void DocumentEditor::openContextFilesInternally()
{
    openFileInternally(m_contextFile);
}

// Reached both from the menu and from the list's own open request, so either way the edits are
// saved before the signal goes out.
void DocumentEditor::openFileInternally(const DocumentFile &file)
{
    // The viewer reads the document: it must see the edits made so far.
    if (m_modified)
        save();
    Q_EMIT fileOpenRequested(m_document, file, DocumentFileFetcher::InternalViewer);
}

void DocumentEditor::openContextFilesExternally()
{
    Q_EMIT fileOpenRequested(m_document, m_contextFile, DocumentFileFetcher::ExternalViewer);
}

void DocumentEditor::openContextFolders()
{
    Q_EMIT openFolderRequested(m_document, m_contextFile);
}

void DocumentEditor::removeContextFiles()
{
    // Only the list in the editor changes here. The document gets the new list in save(), which
    // finds that it differs from the snapshot.
    if (FileListEdit *files = filesEdit())
        files->removeFile(m_contextFile);
}

QList<DocumentEditor::DocumentFilePosition> DocumentEditor::documentFilesPositions()
{
    FileListEdit *files = filesEdit();
    return files ? files->documentFilePosition() : QList<DocumentFilePosition>();
}
