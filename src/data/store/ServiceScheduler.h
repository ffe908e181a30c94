#pragma once

#include "DataStoreService.h"

#include <data/records/Document.h>
#include <quillery/Uuid.h>

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

class AbbreviationsStore;
class DataStore;
class Filter;
class Folder;
class QThread;
class QTimer;
class UpdateTimer;

// Runs the DataStoreServices on a worker thread of their own: posts the store's changes to the
// enabled services, answers their requests on the store's thread and writes the edits they send
// back in coalesced batches. Owns its services. The scheduler and the store belong to the GUI
// thread.
class ServiceScheduler : public QObject
{
    Q_OBJECT
public:
    struct PendingUpdate
    {
        QString uuid;
        Document::Field field;
        QVariant newValue;
        // The field's value the edit was made against: the document's when the edit came, or
        // the value an earlier pending edit of the same field leaves. An edit whose field was
        // changed meanwhile by someone else (the user in the window) is dropped, so that the
        // service's older view does not overwrite that change; the service hears of the change
        // and answers it anew. Unset when the document was not known when the edit came.
        std::optional<QVariant> baseValue;
    };

    explicit ServiceScheduler(QObject *parent = nullptr);
    // Takes the given timer as its coalescing timer (made a child, delays set as usual).
    ServiceScheduler(UpdateTimer *updateTimer, QObject *parent);
    ~ServiceScheduler() override;

    void setDataStore(DataStore *store);
    DataStore *dataStore() const;
    void setAbbreviationsStore(AbbreviationsStore *store);

    // Moves the service to the worker thread and takes ownership; the caller reads its settings
    // afterwards.
    void addService(DataStoreService *service);
    // The service is neither deleted nor moved back.
    void removeService(DataStoreService *service);
    QList<DataStoreService *> services() const;

    void start();
    void notifySettingsChanged(DataStoreService *service);

    int pendingChangeCount() const;
    int activeServiceCount() const;

    // Returns at once; becameIdle() follows from the event loop once every notification is
    // acknowledged and every service is idle. Collected edits are written meanwhile, without
    // waiting for the end of the burst. Requests made before then share one becameIdle().
    void notifyWhenIdle();
    // The same for a caller that must block: returns once every notification is acknowledged
    // and every service is idle, turning the calling thread's event loop meanwhile so that the
    // services' requests are served; collected edits are written at once. Returns at once when
    // nothing is pending.
    void waitForIdle();
    // Writes every collected edit now, without waiting for the update timer's turns: for an
    // owner about to take away the store the edits name.
    void writePendingEdits();
    // Cancels the services' work and stops the worker thread; returns at once, and the
    // services' requests are served from the event loop meanwhile. allCanceled() follows once
    // the thread has stopped, cancelFailed() when the services or then the thread outlast the
    // shutdown timeout; either way the services are no longer marked canceled by then. A call
    // while a cancel is under way is ignored. The store's changes meanwhile are not passed on,
    // and those still queued are only acknowledged: a service started again hears only of the
    // changes after that.
    void cancelAll();

    // How long cancelAll (and destruction) waits for the services, and then again for the
    // thread; 10 s unless set.
    void setShutdownTimeout(int milliseconds);
    // The most pending edits the update timer's turn writes; returns the number before.
    static int setMostEditsWrittenAtOnce(int count);

Q_SIGNALS:
    void becameIdle();
    void allCanceled();
    void cancelFailed();

private Q_SLOTS:
    void storeDocumentsChanged(QList<Document::Pointer> documents);
    void storeDocumentsRemoved(QList<Document::Pointer> documents);
    void storeFolderChanged(Folder *folder);
    void serviceProcessedDocumentsChanged(DataStoreService *service);
    void serviceProcessedDocumentsRemoved(DataStoreService *service);
    void serviceProcessedFolderChanged(DataStoreService *service);
    void serviceSettingsUpdated(DataStoreService *service);
    void updateDocument(QString uuid, Document::Field field, QVariant newValue);
    void fetchFilterList(QList<Quillery::Uuid> *filters, QStringList *filterNames);
    void fetchFilterDocuments(Quillery::Uuid filterId, QStringList *ids);
    void fetchDocumentsById(QStringList ids, QList<Document::Pointer> *documents);
    void fetchDocumentIds(QStringList *ids);
    void fetchDocumentFieldValues(
        QStringList ids, Document::Field field, QList<DataStoreService::FieldValue> *values);
    void fetchPublicationAbbreviations(
        QList<Document::Pointer> documents, QHash<QString, QString> *publicationAbbreviations);
    void commitPendingUpdates();

private:
    // Runs the notification on each enabled service's thread and counts it as pending.
    void notifyEnabledServices(const std::function<void(DataStoreService *)> &notification);
    friend class DataStoreService;

    static QString filterName(Filter *filter);
    Filter *filterFromId(Filter *filter, Quillery::Uuid id) const;
    Filter *filterFromId(Quillery::Uuid id) const;
    static QStringList documentIdList(const QList<Document::Pointer> &documents);

    void acknowledge(DataStoreService *service);
    void appendFilters(Filter *filter, QList<Quillery::Uuid> *filters, QStringList *names) const;
    bool isIdle() const;
    // Looks at the services while someone waits for them: a service turning idle posts nothing.
    void poll();
    void finishCancel(bool threadStopped);
    void stopBeforeDestruction();
    // Writes the oldest pending edits, at most this many (all when negative), in one
    // transaction and modification batch.
    void writePendingUpdates(qsizetype most);

    QList<DataStoreService *> m_services;
    QPointer<DataStore> m_dataStore;
    QThread *m_thread;
    QHash<DataStoreService *, int> m_pendingCounts;
    QVector<PendingUpdate> m_pendingUpdates;
    // The place of the last pending edit of each document's field, counted from the first
    // edit since the list was last empty: m_pendingUpdates starts m_writtenUpdates later.
    QHash<std::pair<QString, int>, qsizetype> m_lastPendingUpdate;
    qsizetype m_writtenUpdates = 0;
    UpdateTimer *m_updateTimer;
    AbbreviationsStore *m_abbreviationsStore = nullptr;
    int m_shutdownTimeout = 10000;
    QTimer *m_pollTimer;
    bool m_idleWanted = false;
    enum class CancelStage { None, WaitingForServices, WaitingForThread };
    CancelStage m_cancelStage = CancelStage::None;
    QDeadlineTimer m_cancelDeadline;
};
