#pragma once

#include <QDialog>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class NoteEditor;
class PdfNote;
class QLabel;
class QPushButton;
class StickyNoteConflictResolver;

// Shows the sticky notes edited both here and on the web service, one at a time, and writes the
// version the user keeps into the local note. Notes skipped or left when the dialog closes stay in
// conflict, and the synchronisation stops until the next run.
class StickyNoteConflictResolutionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StickyNoteConflictResolutionDialog(QWidget *parent = nullptr);

    // Shows the first conflict without running the dialog.
    void showConflicts(StickyNoteConflictResolver *resolver);
    QString currentUuid() const;

public Q_SLOTS:
    // Runs modally while the resolver exists and returns when the dialog is closed; without
    // conflicts it returns at once.
    int resolve(StickyNoteConflictResolver *resolver);
    // The local editor's text stays on the note.
    void acceptLocalVersion();
    // The web service's text, from its editor, and its position go onto the note.
    void acceptRemoteVersion();
    // Leaves the note in conflict and moves on; after the last one the dialog closes.
    void nextOrFinish();
    void showPreviousAnnotation();
    void showNextAnnotation();

private:
    void showConflict(int index);
    void showCurrentAnnotation();
    void displayNote(NoteEditor *editor, const QSharedPointer<PdfNote> &note);

    StickyNoteConflictResolver *m_resolver = nullptr;
    QStringList m_uuids;
    int m_index = -1;
    QLabel *m_selector;
    QLabel *m_document;
    QLabel *m_localPosition;
    QLabel *m_serverPosition;
    NoteEditor *m_localEditor;
    NoteEditor *m_serverEditor;
    QPushButton *m_previous;
    QPushButton *m_next;
};
