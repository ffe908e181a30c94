#pragma once

#include <data/records/Group.h>
#include <data/records/QuilleryWebProfile.h>

// A group built from a group record of the web service; it has no data store.
class SimpleGroup : public Group
{
    Q_OBJECT
public:
    SimpleGroup(const QString &name, QObject *parent);
    explicit SimpleGroup(QObject *parent);

    SyncedFilter::SyncPolicy myPublicationsSyncPolicy() const { return m_myPublicationsSyncPolicy; }
    void setMyPublicationsSyncPolicy(SyncedFilter::SyncPolicy policy)
    {
        m_myPublicationsSyncPolicy = policy;
    }
    QuilleryWebProfile ownerWebProfile() const { return m_ownerWebProfile; }
    void setOwnerWebProfile(const QuilleryWebProfile &profile) { m_ownerWebProfile = profile; }

private:
    SyncedFilter::SyncPolicy m_myPublicationsSyncPolicy = SyncPolicyNotSet;
    QuilleryWebProfile m_ownerWebProfile;
};
