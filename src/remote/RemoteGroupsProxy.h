#pragma once

#include "RemoteObjectsProxy.h"

#include <data/records/RemoteGroup.h>

#include <QList>
#include <QMap>

// The proxy of the XML API's object "groups": lists the account's groups, creates, updates and
// unlinks them on the server and clears the personal library there. Each answer comes back as
// the groups it lists, read into records whose groups come from RemoteGroupPool; a shared group
// gets back the local id it was last sent with. GUI thread.
class RemoteGroupsProxy : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    explicit RemoteGroupsProxy(const Account &account, QObject *parent = nullptr);

public Q_SLOTS:
    // Each sends the one group as a list of one: an override of the list form serves both.
    void create(const RemoteGroup &group) { create(QList<RemoteGroup> { group }); }
    void update(const RemoteGroup &group) { update(QList<RemoteGroup> { group }); }
    void unlink(const RemoteGroup &group) { unlink(QList<RemoteGroup> { group }); }
    virtual void get();
    // Groups and the folders they create, change or delete, written in full.
    virtual void create(QList<RemoteGroup> groups);
    virtual void update(QList<RemoteGroup> groups);
    // Groups and all their folders by id only.
    virtual void unlink(QList<RemoteGroup> groups);
    virtual void clearPersonal();

Q_SIGNALS:
    void got(QList<RemoteGroup> groups);
    void getFailed(ApiError error);
    void created(QList<RemoteGroup> groups);
    void createFailed(ApiError error);
    void updated(QList<RemoteGroup> groups);
    void updateFailed(ApiError error);
    void unlinked(QList<RemoteGroup> groups);
    void unlinkFailed(ApiError error);
    void clearedPersonal(QList<RemoteGroup> groups);
    void clearPersonalFailed(ApiError error);

private Q_SLOTS:
    // Matched to their call by the method name in urlString; other methods are dropped.
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override;
    void processMethodCallFailed(
        const QString &urlString, const ApiError &error, const QVariant &userData) override;

private:
    // Sends the groups under the root "m:<method>Groups".
    void groupsMethodCall(const QString &method, const QList<RemoteGroup> &groups, bool idOnly);

    // Remote id of a shared group sent to the server -> its local id; never shrinks.
    QMap<unsigned long long, int> m_localIdByRemoteId;
};
