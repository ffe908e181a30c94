#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class EventLog;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServiceScheduler;

// The BibTeX page: two export options and the BibTeX files that the sync service keeps in step
// with the library. Turning the sync on puts the citation-key field into the details editor of
// every document type, once the page is saved; after a save the sync service re-reads its
// settings.
class BibtexPreferences final : public QWidget
{
    Q_OBJECT
public:
    // Neither is owned; both may be null.
    BibtexPreferences(ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent);
    ~BibtexPreferences() override;

    bool isChanged() const { return m_modified; }
    // Shows (first) or removes the citation-key field in the extra fields of every document
    // type, keeping the other extra fields in their order; written to the settings at once.
    static void setCitationKeyFieldVisible(bool visible);
    // Enables or disables the sync mode, the path and its Browse button only.
    void setSyncOptionsEnabled(bool enabled);
    // Replaces the warning box, for callers that show no window.
    void setWarning(std::function<void(const QString &text)> warning);

public Q_SLOTS:
    void loadSettings();
    // With syncing on, a path that names no folder, or a folder no file can be made in, is
    // refused with a warning: nothing is stored and the page stays changed.
    void saveSettings();

Q_SIGNALS:
    void formChanged();
    // A save changed the extra fields of the document types.
    void extraFieldsChanged();

private Q_SLOTS:
    void enabledChanged(bool enabled);
    void syncModeChanged();
    void syncPathChanged(const QString &path);
    void setModified();
    void selectSyncFolder();

private:
    QCheckBox *m_escapeSpecialChars;
    QCheckBox *m_usePublicationAbbreviations;
    QCheckBox *m_enableSync;
    QRadioButton *m_singleFile;
    QRadioButton *m_filePerFolder;
    QRadioButton *m_filePerDocument;
    QLabel *m_pathLabel;
    QLineEdit *m_pathEdit;
    QPushButton *m_pathBrowseButton;
    QButtonGroup *m_syncModeGroup;
    bool m_modified = false;
    ServiceScheduler *m_scheduler;
    QPointer<EventLog> m_eventLog;
    std::function<void(const QString &text)> m_warning;
};
