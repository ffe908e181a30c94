#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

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
    // Writes nothing while the page is unchanged, and nothing at all when a newly chosen
    // folder already holds files and the user does not confirm it: the page stays changed.
    void saveSettings();

    // True when the folder in the field may become the organiser folder: it does not exist, is
    // empty (hidden entries aside), is a file, or the user confirms it. While filing is on, a
    // folder that no file can be created in is refused with a warning.
    bool checkLocation();
    // Asks a Yes/No question, No by default; true on Yes.
    bool confirm(const QString &text);
    // Replaces the question box, for callers that answer without a window.
    void setConfirmation(std::function<bool(const QString &text)> confirmation);
    // Shows a warning over the page; replaceable as the question box is.
    void warn(const QString &text);
    void setWarning(std::function<void(const QString &text)> warning);

Q_SIGNALS:
    void isModifiedChanged();
    void savedSettings();

private Q_SLOTS:
    void settingChanged();
    void locationChanged();
    void tidyUpOrganizerFolder();

private:
    QGroupBox *m_organise;
    QGroupBox *m_rename;
    QGroupBox *m_sortIntoFolders;
    OrganizerFolderForm *m_folderForm;
    OrganizerForm *m_renameForm;
    OrganizerForm *m_folderSortForm;
    QPointer<Organizer> m_organizer;
    bool m_changed = false;
    bool m_locationChanged = false;
    std::function<bool(const QString &text)> m_confirmation;
    std::function<void(const QString &text)> m_warning;
};
