#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class StickyNoteConflictResolver;

// Shows the sticky notes edited both here and on the web service, one at a time, and writes the
// version the user keeps into the local note. Notes left undecided when the dialog closes stay in
// conflict, and the synchronisation stops until the next run.
class StickyNoteConflictResolutionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StickyNoteConflictResolutionDialog(QWidget *parent = nullptr);

    // Runs modally while the resolver exists and returns when the dialog is closed.
    int resolve(StickyNoteConflictResolver *resolver);
    // Shows the first conflict without running the dialog.
    void showConflicts(StickyNoteConflictResolver *resolver);
    QString currentUuid() const;

public Q_SLOTS:
    // The local editor's text stays on the note.
    void acceptLocalVersion();
    // The web service's text, from its editor, and its position go onto the note.
    void acceptRemoteVersion();
    void showPrevious();
    void showNext();

private:
    void showConflict(int index);
    // The next conflict still undecided, or closes the dialog when none is left.
    void advance();

    StickyNoteConflictResolver *m_resolver = nullptr;
    QStringList m_uuids;
    QStringList m_resolved;
    int m_index = -1;
    QLabel *m_document;
    QLabel *m_counter;
    QLabel *m_localPosition;
    QLabel *m_serverPosition;
    QPlainTextEdit *m_localEditor;
    QPlainTextEdit *m_serverEditor;
    QPushButton *m_previous;
    QPushButton *m_next;
};
