#pragma once

#include "JSGeneral.h"

#include <QPointer>
#include <QString>

class Group;
class RemoteDataStore;
class SyncNotification;

// The script object of pages that follow the library's synchronisation: they start a
// synchronisation, read how the last one went and what waits to be sent in a group, and have
// a callback of their own run after each one.
class JSDataStore : public JSGeneral
{
    Q_OBJECT
public:
    enum SyncState {
        NotSynced = 0,
        Syncing = 1,
        SyncCompleted = 2,
        SyncFailed = 3,
    };
    Q_ENUM(SyncState)

    explicit JSDataStore(QObject *parent);

    // May be null; held weakly. Another store starts from NotSynced.
    virtual void setRemoteDataStore(RemoteDataStore *store);
    RemoteDataStore *remoteDataStore() const;
    // The page's callback as a function name; the script run after a synchronisation is
    // postSyncScript().
    QString postSyncCallback() const { return m_postSyncCallback; }
    // The call of the callback, or an empty text when the page set none.
    QString postSyncScript() const;
    SyncState state() const { return m_syncState; }
    // The flags' names in a fixed order, joined by "|".
    static QString pendingChangesText(int changes);

public Q_SLOTS:
    // Virtual, so that the page reaches a subclass's version through this slot.
    virtual void sync();
    void pushSync();
    // The page names a function of its own to run after each synchronisation; anything but a
    // plain (dotted) function name is refused, since the name becomes script.
    bool setPostSyncCallback(const QString &functionName);
    // Ids arrive as numbers or, beyond what a script number holds exactly, as decimal text.
    void selectGroup(quint64 groupId);
    QString syncState() const;
    QString pendingChangesInGroup(quint64 groupId) const;

Q_SIGNALS:
    // At the end of every synchronisation, with postSyncScript().
    void triggerPostSyncCallback(QString script);
    void switchToGroup(Group *group);

private Q_SLOTS:
    void syncStateChanged(bool syncing);
    void syncError(SyncNotification *notification);

private:
    QPointer<RemoteDataStore> m_remoteDataStore;
    QString m_postSyncCallback;
    SyncState m_syncState = NotSynced;
};
