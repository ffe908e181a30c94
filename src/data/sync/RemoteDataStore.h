#pragma once

#include <data/records/ApiError.h>
#include "CanonicalDocumentCache.h"
#include <data/records/PolicyLimits.h>

#include <data/records/NotificationTemplateMap.h>
#include <data/store/LocalDataStore.h>

#include <shared/Account.h>

#include <QObject>
#include <QString>

#include <memory>

class CanonicalDocumentMapper;
class DocumentConflictResolver;
class Notification;
class OAuth2Session;
class Organizer;
class SyncNotification;
class SynchronizeJob;

// The library of one account, kept in step with the web service. Until synchronisation exists
// it is the account's local library and nothing more: it never reaches the server, and the
// account key counts as not accepted unless told otherwise.
class RemoteDataStore : public LocalDataStore
{
    Q_OBJECT
public:
    // Opens the account's library under the data location (see LocalDataStore::open: opened()
    // follows from the event loop). Neither the session nor the notification is owned.
    RemoteDataStore(const QString &dataLocation, const Account &account, OAuth2Session *session,
        QObject *parent, Notification *notification);
    ~RemoteDataStore() override;

    const Account &account() const { return m_account; }
    // Whether the web service accepted the account key: only then may the account synchronise.
    bool isAccountKeyValid() const { return m_accountKeyValid; }
    void setAccountKeyValid(bool valid) { m_accountKeyValid = valid; }
    PolicyLimits policyLimits() const { return m_policyLimits; }
    // Tells listeners through policyLimitsChanged() when the limits differ.
    void setPolicyLimits(const PolicyLimits &limits);
    // Made on the first call, over the library database; owned by the store.
    CanonicalDocumentCache *canonicalDocumentCache();
    // Not owned; the window replaces the organiser whenever it replaces the store.
    void setOrganizer(Organizer *organizer) { m_organizer = organizer; }
    Organizer *organizer() const { return m_organizer; }
    // Whether a synchronisation runs; never in this build.
    bool isSyncing() const { return false; }

    enum ClearingPersonalStatus {
        ClearingPersonalRunning = 0,
        ClearingPersonalConfirmed = 1,
        ClearingPersonalFailed = 2,
        // No web service to ask: nothing on the server was cleared, and nothing failed.
        ClearingPersonalUnavailable = 3,
    };
    Q_ENUM(ClearingPersonalStatus)

    // Asks the web service to clear the account's personal library. The status is
    // ClearingPersonalRunning until clearingPersonalStatusChanged() reports the outcome.
    virtual void clearPersonal();
    virtual ClearingPersonalStatus clearingPersonalStatus() const
    {
        return m_clearingPersonalStatus;
    }

    // Renames the library of fromKey to toKey when toKey has none yet and fromKey's was never
    // synchronised, so a library started before signing in goes with the account. Returns
    // whether it renamed.
    static bool changeKeyIfNotSynced(
        const QString &dataLocation, const QString &fromKey, const QString &toKey);

public Q_SLOTS:
    // Starts a full synchronisation; nothing while one runs.
    void syncAll();
    // Synchronises the groups only; ends, like every run, with synchronising(false, ...).
    void syncGroups();
    // Stops the running synchronisation, which then ends with synchronising(false, ...).
    void cancelSynchronization();

Q_SIGNALS:
    void policyLimitsChanged(PolicyLimits limits);
    void enableRecommendations();
    void enableQuicksharePane();
    // A run started (with its job when it has one) or ended.
    void synchronising(bool isSyncing, SynchronizeJob *job);
    // Asks whether to go on; a receiver connected directly sets *abort before the emission
    // returns.
    void syncWarning(const QString &text, bool *abort);
    // The first error of a run. The notice has no parent: its one receiver takes it over.
    void firstError(SyncNotification *notification);
    // The resolver lives until the receivers return.
    void conflictResolutionRequested(DocumentConflictResolver *resolver);
    void clearedPersonalError(ApiError error);
    void clearingPersonalStatusChanged(RemoteDataStore::ClearingPersonalStatus status);
    // A message of the web service for the user.
    void showMessage(NotificationTemplateMap::NotificationTemplate notificationTemplate);

private:
    Account m_account;
    OAuth2Session *m_session;
    PolicyLimits m_policyLimits;
    std::unique_ptr<CanonicalDocumentMapper> m_canonicalDocumentMapper;
    std::unique_ptr<CanonicalDocumentCache> m_canonicalDocumentCache;
    Organizer *m_organizer = nullptr;
    bool m_accountKeyValid = false;
    ClearingPersonalStatus m_clearingPersonalStatus = ClearingPersonalUnavailable;
};
