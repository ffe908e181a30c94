#pragma once

#include "SynchronizeJob.h"

#include <QQueue>

class SyncAction;

// An object that owns a whole family of synchronisation steps and does their work itself;
// its steps are SyncEngineActions that hand start() over to performAction().
class SyncEngine
{
public:
    virtual ~SyncEngine() = default;

    // The engine's steps for a full run, in order.
    virtual QQueue<SyncAction *> syncActionQueue() const = 0;
    // The engine's steps for a run that only sends local changes.
    virtual QQueue<SyncAction *> pushSyncActionQueue() const = 0;
    // Does the work of one of the engine's steps and reports for it through the engine's driver.
    virtual void performAction(const SynchronizeJob::Action &action) = 0;
};
