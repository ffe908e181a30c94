/*
 * Copies the sync mode, path and enabled flag from the global settings into the service, and
 * answers each document or folder change by reporting itself idle.
 */
#include "BibtexSyncService.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

BibtexSyncService::BibtexSyncService(QObject *parent)
    : DataStoreService(parent)
{
}

void BibtexSyncService::readSettings()
{
    Settings *settings = Settings::global();
    m_syncMode = settings->value(Settings::BibtexSync_SyncMode).toInt();
    m_path = settings->value(Settings::BibtexSync_Path).toString();
    // Comes after the mode and path, so that whatever reacts to the switch finds both already
    // updated.
    setEnabled(settings->value(Settings::BibtexSync_Enabled).toBool());
    // Nothing to write yet, so never busy.
    setIdle(true);
}

void BibtexSyncService::storeDocumentsChanged(const QStringList &)
{
    setIdle(true);
}

void BibtexSyncService::storeDocumentsRemoved(const QStringList &)
{
    setIdle(true);
}

void BibtexSyncService::storeFolderChanged(Quillery::Uuid)
{
    setIdle(true);
}

// The call does not say which setting changed, so all three are read again.
void BibtexSyncService::settingsChanged()
{
    readSettings();
}
