#pragma once

#include <QPointer>
#include <QWidget>

class DirModelCheckable;
class FolderManagerImport;
class MonitoredFolders;
class NotificationBar;
class QLabel;
class QTreeView;
class TreeItemKeeper;

// The Watched Folders page: a tree of the file system whose ticked folders are watched for new
// PDF files. The ticks are stored in the "monitor" watched-folders database and handed to the
// importer on saving.
class FolderMonitorForm : public QWidget
{
    Q_OBJECT
public:
    // The importer is not owned and may be null.
    FolderMonitorForm(FolderManagerImport *importer, QWidget *parent);
    ~FolderMonitorForm() override;

    bool isChanged() const { return m_changed; }
    // The first call builds the folder tree and loads the stored folders; later calls do nothing,
    // so that switching tabs keeps unsaved ticks.
    void initialise();

    DirModelCheckable *folderModel() const { return m_folderModel; }

public Q_SLOTS:
    // Reloads the stored ticks into the tree; unsaved ticks are dropped and the page is left with
    // nothing to save.
    void loadSettings();
    // Stores the ticks and hands them to the importer. When they cannot be stored the page
    // tells so and stays changed, so that the dialog offers to save them again.
    void saveSettings();
    // Switches folder monitoring on and starts the importer's monitors.
    void enableMonitoring();

Q_SIGNALS:
    void formChanged();

private Q_SLOTS:
    void changed();

private:
    QLabel *m_label;
    NotificationBar *m_notificationBar;
    QTreeView *m_folderListView;
    DirModelCheckable *m_folderModel = nullptr; // owned, made by the first initialise()
    MonitoredFolders *m_monitoredFolders;
    QPointer<FolderManagerImport> m_importer; // the window may replace its importer
    bool m_changed = false;
    bool m_initialised = false;
    TreeItemKeeper *m_documentsKeeper = nullptr; // owned by the tree view
};
