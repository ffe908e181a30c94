#pragma once

#include <data/records/Document.h>

#include <quillery/Uuid.h>

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>

class ServiceScheduler;

// A background service run by the ServiceScheduler on its worker thread. It hears of store
// changes through posted calls, reads the library through its request signals (answered on the
// store's thread while the service waits) and sends document edits back. Emit the requests only
// from the worker thread.
class DataStoreService : public QObject
{
    Q_OBJECT
public:
    // One found document's value, named by its UUID.
    using FieldValue = QPair<QString, QVariant>;

    explicit DataStoreService(QObject *parent = nullptr);
    ~DataStoreService() override;

    // Called by the owner on its own thread right after addService; sets the enabled flag.
    virtual void readSettings();
    virtual void writeSettings();

    // Enabling marks the service busy until it declares itself idle.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isIdle() const { return m_idle; }
    void setIdle(bool idle);
    void setCanceled(bool canceled);
    // Long work polls this and stops early.
    bool isCanceled();

public Q_SLOTS:
    virtual void storeDocumentsChanged(const QStringList &documentIds) = 0;
    virtual void storeDocumentsRemoved(const QStringList &documentIds) = 0;
    virtual void storeFolderChanged(Quillery::Uuid) = 0;
    virtual void settingsChanged();

Q_SIGNALS:
    // Requests to the scheduler; the containers passed by address are filled when the
    // emission returns. Edits are written later, in a batch.
    void updateDocument(QString uuid, Document::Field field, QVariant newValue);
    void enabledChanged(bool enabled);
    void fetchFilterList(QList<Quillery::Uuid> *filterIds, QStringList *names);
    void fetchFilterDocuments(Quillery::Uuid uuid, QStringList *documentIds);
    void fetchDocumentsById(QStringList ids, QList<Document::Pointer> *documents);
    void fetchDocumentIds(QStringList *documentIds);
    // Each found document's value with its UUID; unknown ids add nothing.
    void fetchDocumentFieldValues(
        QStringList ids, Document::Field field, QList<DataStoreService::FieldValue> *values);
    void fetchPublicationAbbreviations(
        QList<Document::Pointer> documents, QHash<QString, QString> *publicationAbbreviations);

    // The acknowledgement of a posted notification; a signal, so that a scheduler destroyed
    // meanwhile is simply no longer connected.
    void notificationProcessed(int notification, QPrivateSignal);

private Q_SLOTS:
    // Posted by the scheduler; each acknowledges once the public operation has returned.
    void storeDocumentsChanged(ServiceScheduler *scheduler, QStringList documentIds);
    void storeDocumentsRemoved(ServiceScheduler *scheduler, QStringList documentIds);
    void storeFolderChanged(ServiceScheduler *scheduler, Quillery::Uuid id);
    void settingsChanged(ServiceScheduler *scheduler);

private:
    enum Notification {
        DocumentsChangedNotification,
        DocumentsRemovedNotification,
        FolderChangedNotification,
        SettingsChangedNotification,
    };

    friend class ServiceScheduler;

    QAtomicInt m_canceled = 0;
    // Written on the worker thread, read by the scheduler on its own.
    std::atomic<bool> m_idle = true;
    std::atomic<bool> m_enabled = false;
};
