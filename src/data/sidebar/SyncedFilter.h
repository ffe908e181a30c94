#pragma once

#include <data/records/Filter.h>

#include <QString>
#include <QStringList>
#include <QUrl>

class DataStore;

// An entry whose sharing and file-synchronisation settings are shared with the web service:
// every group and folder, and "My Publications". Values live in memory; the store saves them
// when syncDataChanged() arrives.
class SyncedFilter : public Filter
{
    Q_OBJECT
public:
    enum AccessType {
        PrivateAccess = 0,
        PublicAccess = 1,
        SubscribedAccess = 2,
    };
    Q_ENUM(AccessType)

    enum SyncPolicy {
        SyncAllFiles = 0,
        SyncFilesInSelectedCollections = 1,
        SyncPolicyNotSet = 2,
    };
    Q_ENUM(SyncPolicy)

    // The store is not owned.
    SyncedFilter(const QString &name, QObject *parent, DataStore *store);
    ~SyncedFilter() override;

    bool canAddChildFolder() const override;
    // When true, downloads follow the entry's own download flag instead of its policy.
    virtual bool separateUploadDownloadPolicy() const;

    AccessType accessType() const { return m_accessType; }
    void setAccessType(AccessType accessType);
    SyncPolicy syncPolicy() const { return m_syncPolicy; }
    void setSyncPolicy(SyncPolicy syncPolicy);
    bool syncDownloadFiles() const;
    void setSyncDownloadFiles(bool download);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString creatorName() const { return m_creatorName; }
    void setCreatorName(const QString &name);
    // The parts joined with one blank.
    void setCreatorName(const QStringList &parts);
    QUrl publicUrl() const { return m_publicUrl; }
    void setPublicUrl(const QUrl &url);
    QUrl creatorProfileUrl() const { return m_creatorProfileUrl; }
    void setCreatorProfileUrl(const QUrl &url);
    DataStore *dataStore() const { return m_dataStore; }
    void setDataStore(DataStore *store) { m_dataStore = store; }

    // Copies access type, public URL, description, creator profile URL and creator name, then
    // emits syncDataChanged() once, whether or not anything differed.
    void cloneSynchronizedData(SyncedFilter *other);
    // SyncAllFiles when any synced ancestor (up to the first entry that is not synced) has it;
    // otherwise the entry's own policy.
    SyncPolicy effectiveSyncPolicy() const;
    bool effectiveSyncDownloadFiles() const;

    // The entry itself, or the synced parent of an entry that stands for its parent; else null.
    static SyncedFilter *syncedFilter(Filter *filter);
    // Resource paths of the icons of the access types.
    static QString privateIcon();
    static QString publicIcon();
    static QString subscribedIcon();

Q_SIGNALS:
    void syncDataChanged();

private:
    QList<const SyncedFilter *> syncedAncestors() const;

    AccessType m_accessType = PrivateAccess;
    DataStore *m_dataStore = nullptr;
    QUrl m_publicUrl;
    QString m_description;
    QUrl m_creatorProfileUrl;
    QString m_creatorName;
    SyncPolicy m_syncPolicy = SyncPolicyNotSet;
    bool m_syncDownloadFiles = false;
};
