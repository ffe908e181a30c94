#pragma once

#include <QWidget>

class FolderManagerImport;

// The Watched Folders page: a tree of the file system whose ticked folders are watched for new
// PDF files.
class FolderMonitorForm : public QWidget
{
    Q_OBJECT
public:
    FolderMonitorForm(FolderManagerImport *importer, QWidget *parent);
    ~FolderMonitorForm() override;

    bool isChanged() const { return m_changed; }
    // The first call builds the folder tree; every call loads the stored folders.
    void initialise();

public Q_SLOTS:
    void loadSettings();
    void saveSettings();

Q_SIGNALS:
    void formChanged();

private:
    FolderManagerImport *m_importer;
    bool m_initialised = false;
    bool m_changed = false;
};
