#pragma once

#include <shared/Account.h>

#include <QDialog>

class DocumentConflictResolver;
class EventLog;
class QLabel;

// Asks how to settle the documents changed both here and on the web service since the last
// synchronisation. This one offers to keep the local versions of all of them; the run stops
// when the user declines, and the conflicts wait for the next one.
class DocumentConflictResolutionDialog : public QDialog
{
    Q_OBJECT
public:
    // Neither the event log nor the parent is owned.
    DocumentConflictResolutionDialog(EventLog *eventLog, const Account &account, QWidget *parent);

    // Runs modally while the resolver exists; returns the dialog's result.
    int resolveConflicts(DocumentConflictResolver *resolver);
    DocumentConflictResolver *resolver() const { return m_resolver; }

private:
    void keepLocalVersions();

    DocumentConflictResolver *m_resolver = nullptr;
    EventLog *m_eventLog;
    Account m_account;
    QLabel *m_text;
};
