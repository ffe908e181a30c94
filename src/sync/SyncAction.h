#pragma once

#include "SynchronizeJob.h"

#include <QObject>
#include <QString>

class SyncDriver;

// One step of a synchronisation run (fetch the groups, send new documents, upload files ...).
// The remote data store makes each kind once and reuses it in every run; one-off steps for a
// single request are flagged to be deleted when their run ends. A step starts when its driver
// calls start() and reports back to the driver exactly once per start.
class SyncAction : public QObject
{
    Q_OBJECT
public:
    SyncAction(QObject *parent, SyncDriver *driver, SynchronizeJob::Action action);

    // Begins the step's work; the report may come from inside this call or later.
    virtual void start() = 0;
    // For the log: the Action's key name ("GetDocumentsDownload").
    virtual QString message() const;
    virtual bool abortSyncIfFailed();

    SynchronizeJob::Action action() const { return m_action; }
    // Started by the driver and not yet reported.
    bool inProgress() const { return m_inProgress; }
    void setInProgress(bool inProgress) { m_inProgress = inProgress; }
    bool deleteOnSyncFinish() const { return m_deleteOnSyncFinish; }
    void setDeleteOnSyncFinish(bool deleteOnSyncFinish)
    {
        m_deleteOnSyncFinish = deleteOnSyncFinish;
    }

protected:
    SyncDriver *const m_driver;
    const SynchronizeJob::Action m_action;

private:
    bool m_inProgress = false;
    bool m_deleteOnSyncFinish = false;
};
