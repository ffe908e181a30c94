#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class Organizer;

// The "Files" row of the metadata editor: one line per attached file (open button, name, remove
// button) and an "Add File..." entry. Removing a file only marks it unlinked: fileList() keeps
// it, so positions stay stable and the caller sees what was removed. Adding a file whose
// content is already listed links that record again instead of adding a second one.
class FileListEdit : public QWidget
{
    Q_OBJECT
public:
    // Asks for files to attach; the default shows the desktop's file dialog. Tests replace it so
    // that no modal dialog blocks them.
    using FileChooser = std::function<QStringList(
        QWidget *parent, const QString &caption, const QString &folder, const QString &filter)>;
    // A file's content hash and the vertical position of its row in the editor's coordinates.
    using DocumentFilePosition = QPair<QString, int>;

    explicit FileListEdit(QWidget *parent = nullptr);

    // Rebuilds every row; emits modified().
    void setFileList(const QList<DocumentFile> &files, const Document::Pointer &document);
    // Unlinked files included, in list order.
    QList<DocumentFile> fileList() const { return m_files; }
    // Unlinks the first equal file of the list.
    void removeFile(const DocumentFile &file);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setOrganizer(Organizer *organizer) { m_organizer = organizer; }
    // An empty chooser restores the file dialog.
    void setFileChooser(FileChooser chooser);

    QList<DocumentFilePosition> documentFilePosition() const;
    // The file's name without its folders; for a file that is not on this computer, the name
    // of its remote address.
    QString displayNameForFile(const DocumentFile &file, const Document::Pointer &document) const;
    // The file dialog's filter; its last entry shows every file, also one without an extension.
    static QString fileFilter();

public Q_SLOTS:
    void addFiles();

Q_SIGNALS:
    void modified();
    void fileOpenRequested(const DocumentFile &file);
    void contextMenuRequested(const DocumentFile &file, const QPoint &point);

private:
    void openFile(int index);
    void removeFileAt(int index);
    void dispatchContextRequest(QWidget *display, const QPoint &point);

    QList<DocumentFile> m_files;
    QHash<int, QWidget *> m_openButtons;
    QHash<int, QWidget *> m_displays;
    QHash<QWidget *, int> m_displayIndexes;
    QHash<int, QWidget *> m_removeButtons;
    QWidget *m_addFileDisplay = nullptr;
    Document::Pointer m_document;
    Organizer *m_organizer = nullptr;
    bool m_readOnly = false;
    FileChooser m_fileChooser;
};
