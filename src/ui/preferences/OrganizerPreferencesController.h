#pragma once

#include <QObject>
#include <QPointer>

class Organizer;
class OrganizerFolderForm;
class OrganizerForm;
class QGroupBox;

// Drives the File Organizer page: its three group boxes, the folder form and the two pattern
// editors, loaded from and saved to the organiser.
class OrganizerPreferencesController : public QObject
{
    Q_OBJECT
public:
    OrganizerPreferencesController(QGroupBox *organise, QGroupBox *rename,
        QGroupBox *sortIntoFolders, OrganizerFolderForm *folderForm, OrganizerForm *renameForm,
        OrganizerForm *folderSortForm, QObject *parent);
    ~OrganizerPreferencesController() override;

    void setOrganizer(Organizer *organizer);
    bool isChanged() const { return m_changed; }
    void loadSettings();
    void saveSettings();

Q_SIGNALS:
    void isModifiedChanged();
    void savedSettings();

private:
    QGroupBox *m_organise;
    QGroupBox *m_rename;
    QGroupBox *m_sortIntoFolders;
    OrganizerFolderForm *m_folderForm;
    OrganizerForm *m_renameForm;
    OrganizerForm *m_folderSortForm;
    QPointer<Organizer> m_organizer;
    bool m_changed = false;
};
