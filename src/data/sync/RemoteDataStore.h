#pragma once

#include <data/store/LocalDataStore.h>

#include <shared/Account.h>

#include <QObject>
#include <QString>

class Notification;
class OAuth2Session;

// What the web service allows this account.
struct PolicyLimits
{
    qint64 maximumSharedCollections = 0;
};

// The library of one account, kept in step with the web service. Until synchronisation exists
// it is the account's local library and nothing more: it never reaches the server, and the
// account key counts as not accepted.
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
    bool isAccountKeyValid() const { return false; }
    PolicyLimits policyLimits() const { return m_policyLimits; }

    // Renames the library of fromKey to toKey when toKey has none yet and fromKey's was never
    // synchronised, so a library started before signing in goes with the account. Returns
    // whether it renamed.
    static bool changeKeyIfNotSynced(
        const QString &dataLocation, const QString &fromKey, const QString &toKey);

public Q_SLOTS:
    // Starts a full synchronisation; nothing while one runs.
    void syncAll();

Q_SIGNALS:
    void policyLimitsChanged(PolicyLimits limits);
    void enableRecommendations();
    void enableQuicksharePane();

private:
    Account m_account;
    OAuth2Session *m_session;
    PolicyLimits m_policyLimits;
};
