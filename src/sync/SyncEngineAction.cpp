/*
 * Forwards a step's start to its engine, passing the Action so the engine can tell which step to
 * perform. start() itself reports nothing to the driver.
 */
#include "SyncEngineAction.h"

#include "SyncEngine.h"

using namespace Qt::StringLiterals;

SyncEngineAction::SyncEngineAction(
    QObject *parent, SyncDriver *driver, SyncEngine *engine, const SynchronizeJob::Action &action)
    : SyncAction(parent, driver, action)
    , m_action(action)
    , m_syncEngine(engine)
{
}

void SyncEngineAction::start()
{
    m_syncEngine->performAction(m_action);
}

QString SyncEngineAction::message() const
{
    return u"SyncEngineAction: %1"_s.arg(SyncAction::message());
}
