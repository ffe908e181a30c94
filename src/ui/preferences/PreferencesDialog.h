#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QList>
#include <QPointer>

class BibtexPreferences;
class EventLog;
class FieldsForm;
class FolderManagerImport;
class FolderMonitorForm;
class GenericLinkHandler;
class InternalLinkHandler;
class Organizer;
class OrganizerPreferencesController;
class ProxySettingsForm;
class QDialogButtonBox;
class QTabWidget;
class ServiceScheduler;
class QuotaPageView;
class ZoteroCiteULikeForm;

// The preferences window: seven pages in a tab widget with OK, Cancel and Apply. The values live
// in the settings and the objects behind the pages; the dialog saves the changed pages in a
// fixed order and keeps itself open while a page refuses its values.
// A page is built, and reads its settings, when it is first chosen; the others are built one a
// turn of the event loop once the dialog is shown. A page not built yet has no changes: saving
// leaves its settings as they are stored.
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

    // Links clicked in the account page go through the handler; not owned.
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
    void reloadQuotaInformation();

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

private Q_SLOTS:
    void updateButtonBox();
    void hideAcceptedDialog();
    void generalTabChanged();
    // Builds the page chosen, and prepares the Watched Folders and Zotero pages on their first
    // showing.
    void on_tabWidget_currentChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bibtexFieldsChanged();
    void loadQuotaInformationSoon();
    void buildPage(int page);
    void buildPagesSoon();
    void buildOrganizerPage(QWidget *container);
    void buildConnectionPage(QWidget *container);

    QPointer<FolderManagerImport> m_importer;
    QPointer<ServiceScheduler> m_scheduler;
    QPointer<EventLog> m_eventLog;
    QTabWidget *m_tabWidget = nullptr;
    QList<QWidget *> m_pageContainers;
    QList<bool> m_pageBuilt;
    QDialogButtonBox *m_buttonBox = nullptr;
    QuotaPageView *m_quotaInformation = nullptr;
    InternalLinkHandler *m_joinLinks = nullptr;
    ProxySettingsForm *m_proxyForm = nullptr;
    FolderMonitorForm *m_folderMonitorForm = nullptr;
    FieldsForm *m_fieldsForm = nullptr;
    ZoteroCiteULikeForm *m_zoteroForm = nullptr;
    BibtexPreferences *m_bibtexForm = nullptr;
    OrganizerPreferencesController *m_organizerController = nullptr;
    Organizer *m_organizer = nullptr;
    Document::Type m_selectedType = Document::Generic;
    bool m_generalChanged = false;
    bool m_closeAfterSave = false;
    bool m_quotaLoadPending = false;
    bool m_quotaLoadScheduled = false;
    bool m_watchesWindow = false;
    bool m_pageBuildScheduled = false;
};
