#pragma once

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// Lets the user pick one folder, to import its files once or to watch it, and whether its
// subfolders count too. The subfolder choice is remembered when the dialog is accepted.
class FolderImportDialog final : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ImportMode = 0, WatchMode = 1 };

    FolderImportDialog(QWidget *parent, Mode mode);

    // The folder selected in the tree; empty while none is. OK is enabled only with one.
    QString selectedFolder() const;
    bool importRecursive() const;

    // Selects the folder in the tree; false when the tree does not know it.
    bool setSelectedFolder(const QString &path);

private Q_SLOTS:
    void saveState();

private:
    QLabel *m_label;
    QTreeView *m_folderListView;
    QCheckBox *m_importSubfolders;
    QFileSystemModel *m_folderModel;
    QPushButton *m_okButton = nullptr;
};
