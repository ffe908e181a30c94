#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QWidget>

class Organizer;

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

    void setOrganizer(Organizer *organizer);
    void setFormType(FormType type);
    FormType formType() const { return m_formType; }
    void setDocuments(const QList<Document::Pointer> &documents);
    QString scheme() const;
    QString schemeExample() const;
    bool isChanged() const { return m_changed; }

public Q_SLOTS:
    void loadSettings();
    void saveSettings();
    void updateExample();
    void renameFiles();

Q_SIGNALS:
    void formChanged();
    void separatorChanged(const QString &newSeparator);
    void schemeIsValid(bool schemeValid);

private:
    Organizer *m_organizer = nullptr;
    QList<Document::Pointer> m_documents;
    FormType m_formType = NoFormType;
    bool m_changed = false;
};
