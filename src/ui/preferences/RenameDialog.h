#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QList>

class Organizer;
class OrganizerForm;
class QDialogButtonBox;

// Renames the attached files of some documents by the organiser's rename pattern, which the
// user edits in the dialog with a live example. OK stays disabled while the pattern holds no
// field; accepting saves the pattern and queues the rename on the organiser's thread.
class RenameDialog final : public QDialog
{
    Q_OBJECT
public:
    RenameDialog(Organizer *organizer, const QList<Document::Pointer> &documents, QWidget *parent);
    ~RenameDialog() override;

    OrganizerForm *renameForm() const { return m_renameForm; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

private:
    OrganizerForm *m_renameForm;
    QDialogButtonBox *m_buttonBox;
};
