#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QList>
#include <QPointer>

class EventLog;
class FolderManagerImport;
class GenericLinkHandler;
class Organizer;
class QDialogButtonBox;
class QTabWidget;
class ServiceScheduler;

// The preferences window: seven pages in a tab widget with OK, Cancel and Apply. The pages are
// placeholders with their titles until their forms exist; the dialog's interface and page
// order are already those its callers rely on.
class PreferencesDialog final : public QDialog
{
    Q_OBJECT
public:
    enum Tab {
        GeneralTab = 0,
        AccountDetailsTab = 1,
        ProxySettingsTab = 2,
        FolderMonitoringTab = 3,
        MetadataFieldsTab = 4,
        ZoteroSettingsTab = 5,
        BibtexSettingsTab = 6,
    };
    Q_ENUM(Tab)

    // None of the objects is owned; any may be null.
    PreferencesDialog(FolderManagerImport *importer, ServiceScheduler *scheduler,
        Organizer *organizer, EventLog *eventLog, QWidget *parent);
    ~PreferencesDialog() override;

    void addLinkHandler(GenericLinkHandler *handler);
    void setOrganizer(Organizer *organizer);
    Organizer *organizer() const { return m_organizer; }
    void selectType(Document::Type type);
    Document::Type selectedType() const { return m_selectedType; }
    // Any value outside Tab leaves the current page.
    void selectTab(Tab tab);
    QTabWidget *tabWidget() const { return m_tabWidget; }
    bool hasChanges() const;
    void reloadSettings();

public Q_SLOTS:
    void accept() override;
    void saveSettings();

Q_SIGNALS:
    void documentDetailsFieldsChanged();
    void proxySettingsChanged();
    void organizerSettingsChanged();
    void zoteroSettingsChanged();
    void changesSaved();
    void showJoinQuilleryForm(QString referrerTag);

private:
    void hideAcceptedDialog();

    QTabWidget *m_tabWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    Organizer *m_organizer = nullptr;
    QList<QPointer<GenericLinkHandler>> m_linkHandlers;
    Document::Type m_selectedType = Document::Generic;
    bool m_closeAfterSave = false;
};
