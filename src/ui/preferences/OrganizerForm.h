#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QWidget>

#include <memory>

class Organizer;
class OrganizerDragWidget;
class OrganizerDropFrame;
class OrganizerJob;
class OrganizerRemoveFrame;
class QComboBox;
class QLabel;

// Edits one naming pattern of the file organiser (a file name or a folder path) by dragging
// placeholder bubbles into a row, and shows an example built from the documents it was given.
class OrganizerForm : public QWidget
{
    Q_OBJECT
public:
    enum FormType {
        NoFormType = -1,
        RenameFileFormat = 0,
        OrganizeFileFormat = 1,
        OrganizeFolderFormat = 2,
    };
    Q_ENUM(FormType)

    OrganizerForm(QWidget *parent, const QList<Document::Pointer> &documents);
    ~OrganizerForm() override;

    // Needed before loading, saving and running the organiser; not owned.
    void setOrganizer(Organizer *organizer);
    // Set before loadSettings(): the type decides which pattern is read.
    void setFormType(FormType type);
    FormType formType() const { return m_formType; }
    void setDocuments(const QList<Document::Pointer> &documents);
    // The row's placeholders joined by the chosen separator ("/" for folders); empty for an
    // empty row.
    QString scheme() const;
    // Rich text: the pattern expanded for the first document (field names without documents),
    // each field in bold.
    QString schemeExample() const;
    bool isChanged() const { return m_changed; }

    OrganizerDropFrame *dropFrame() const;
    OrganizerRemoveFrame *removeFrame() const;
    QComboBox *separatorComboBox() const;
    QLabel *exampleLabel() const;

public Q_SLOTS:
    void loadSettings();
    void saveSettings();
    void updateExample();
    void updateExampleOrganizerLocation(const QString &location);
    // Save, then run the organiser over the documents; the job, or null when none was queued.
    OrganizerJob *renameFiles();
    OrganizerJob *copyFilesToOrganizer();

Q_SIGNALS:
    void formChanged();
    void separatorChanged(const QString &newSeparator);
    void schemeIsValid(bool schemeValid);

private Q_SLOTS:
    void emitSeparatorChanged(int newIndex);

private:
    struct Form;
    OrganizerJob *saveAndRunOrganizer(int operation);
    QString currentSeparator() const;

    std::unique_ptr<Form> m_ui;
    Organizer *m_organizer = nullptr;
    QList<Document::Pointer> m_documents;
    QString m_organizerLocation;
    FormType m_formType = NoFormType;
    bool m_changed = false;
};
