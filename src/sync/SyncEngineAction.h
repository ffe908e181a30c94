#pragma once

#include "SyncAction.h"

class SyncEngine;

// A step whose work is done by a SyncEngine; the engine reports for it to the driver.
class SyncEngineAction : public SyncAction
{
    Q_OBJECT
public:
    // The engine is not owned.
    SyncEngineAction(QObject *parent, SyncDriver *driver, SyncEngine *engine,
        const SynchronizeJob::Action &action);

    void start() override;
    // "SyncEngineAction: " and the Action's key name.
    QString message() const override;

private:
    const SynchronizeJob::Action m_action;
    SyncEngine *const m_syncEngine;
};
