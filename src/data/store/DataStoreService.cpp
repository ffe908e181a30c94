/*
 * Holds the service's state flags and turns each posted notice into a call of the public operation
 * followed by an acknowledgement. The private slots differ from the public ones by their scheduler
 * argument, which only selects the overload. Store notices skip the operation after a cancel but
 * still acknowledge, so each posted call that runs to its end is answered once.
 */
#include "DataStoreService.h"

#include "ServiceScheduler.h"

DataStoreService::DataStoreService(QObject *parent)
    : QObject(parent)
{
    // The request signals carry these types between threads, which Qt does only for types it
    // knows.
    qRegisterMetaType<QList<Document::Pointer> *>("QList<Document::Pointer>*");
    qRegisterMetaType<Document::Field>("Document::Field");
}

DataStoreService::~DataStoreService() = default;

void DataStoreService::readSettings() { }

void DataStoreService::writeSettings() { }

void DataStoreService::settingsChanged() { }

void DataStoreService::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Cleared before the flag is set, so that whoever sees the service enabled does not find it
    // still idle from before. Disabling leaves the idle state alone.
    if (enabled)
        m_idle = false;
    m_enabled = enabled;
    Q_EMIT enabledChanged(enabled);
}

void DataStoreService::setIdle(bool idle)
{
    m_idle = idle;
}

void DataStoreService::setCanceled(bool canceled)
{
    m_canceled.fetchAndStoreOrdered(canceled ? 1 : 0);
}

bool DataStoreService::isCanceled()
{
    return m_canceled.loadAcquire() != 0;
}

// A notice that was queued before the cancel is only acknowledged: see
// ServiceScheduler::cancelAll.
void DataStoreService::storeDocumentsChanged(ServiceScheduler *, QStringList documentIds)
{
    if (!isCanceled())
        storeDocumentsChanged(documentIds);
    Q_EMIT notificationProcessed(DocumentsChangedNotification, QPrivateSignal());
}

void DataStoreService::storeDocumentsRemoved(ServiceScheduler *, QStringList documentIds)
{
    if (!isCanceled())
        storeDocumentsRemoved(documentIds);
    Q_EMIT notificationProcessed(DocumentsRemovedNotification, QPrivateSignal());
}

void DataStoreService::storeFolderChanged(ServiceScheduler *, Quillery::Uuid id)
{
    if (!isCanceled())
        storeFolderChanged(id);
    Q_EMIT notificationProcessed(FolderChangedNotification, QPrivateSignal());
}

void DataStoreService::settingsChanged(ServiceScheduler *)
{
    // Runs even after a cancel, unlike the store notices above.
    settingsChanged();
    Q_EMIT notificationProcessed(SettingsChangedNotification, QPrivateSignal());
}
