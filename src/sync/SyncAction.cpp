/*
 * Supplies what steps inherit unless they override it: a log name looked up in the Action's
 * meta-enum, and false from abortSyncIfFailed().
 */
#include "SyncAction.h"

#include <QMetaEnum>

SyncAction::SyncAction(QObject *parent, SyncDriver *driver, SynchronizeJob::Action action)
    : QObject(parent)
    , m_driver(driver)
    , m_action(action)
{
}

QString SyncAction::message() const
{
    return QString::fromLatin1(QMetaEnum::fromType<SynchronizeJob::Action>().valueToKey(m_action));
}

bool SyncAction::abortSyncIfFailed()
{
    return false;
}
