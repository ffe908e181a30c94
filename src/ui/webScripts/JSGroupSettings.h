#pragma once

#include "JSDataStore.h"

#include <data/sidebar/SyncedFilter.h>
#include <shared/Option.h>

#include <QPointer>
#include <QString>

class Filter;
class MyPublicationsFilter;

// The script object of the web service's settings pages of a collection: the sharing and
// file-synchronisation settings of its folders and groups, whether attached files wait to be
// sent, and the page's requests to the panel that shows it.
class JSGroupSettings : public JSDataStore
{
    Q_OBJECT
public:
    explicit JSGroupSettings(QObject *parent);

    // Not owned; may be null.
    void setMyPublicationsFilter(MyPublicationsFilter *filter);
    void setAllDocumentsFilter(Filter *filter);
    MyPublicationsFilter *myPublicationsFilter() const;
    Filter *allDocumentsFilter() const { return m_allDocumentsFilter.data(); }
    QString changeFolderCallback() const { return m_changeFolderCallback; }
    QString deleteCallback() const { return m_deleteCallback; }

    // The names pages use for the values; empty for a value without a name.
    static QString syncPolicyName(int policy);
    static QString accessTypeName(int accessType);
    // Any letter case; unset for a text that names no value.
    static Option<SyncedFilter::SyncPolicy> syncPolicyFromName(const QString &name);
    static Option<SyncedFilter::AccessType> accessTypeFromName(const QString &name);
    // The policy rule of the pages: files are downloaded exactly with SyncAllFiles. False when
    // the text names no policy or there is no filter; nothing is changed then.
    static bool applySyncPolicy(SyncedFilter *filter, const QString &policyName);

    // Forgets the change-folder, delete and post-sync callbacks of the page that set them.
    void clearPageCallbacks();

    // Settings the page saved are no longer unsaved once it synchronises.
    void sync() override;

public Q_SLOTS:
    void setSettingsChanged(bool changed);
    QString getFolderAccessType(quint64 folderId) const;
    void setFolderAccessType(quint64 folderId, const QString &accessTypeString);
    QString getFolderSyncPolicy(quint64 folderId) const;
    void setFolderSyncPolicy(quint64 folderId, const QString &accessPolicyString);
    QString getFolderSyncPolicyMyPublications() const;
    void setFolderSyncPolicyMyPublications(const QString &syncPolicy);
    QString getFolderSyncPolicyMyLibrary() const;
    void setFolderSyncPolicyMyLibrary(const QString &syncPolicy);
    void setGroupUploadAttachedFiles(quint64 groupId, bool upload);
    bool getGroupUploadAttachedFiles(quint64 groupId) const;
    void setGroupDownloadAttachedFiles(quint64 groupId, bool download);
    bool getGroupDownloadAttachedFiles(quint64 groupId) const;
    bool groupAttachmentFilesLocallyModified(quint64 groupId) const;
    bool attachedFilesLocallyModified() const;
    bool myLibraryAttachedFilesLocallyModified() const;
    void setChangeFolderCallback(const QString &callbackCode);
    void changeFolder();
    void setDeleteCallback(const QString &deleteCallback);
    void deleteCurrentLocalSharedGroup();

Q_SIGNALS:
    void modified(bool changed);
    void changeFolderSignal();
    void deleteCurrentLocalSharedGroupSignal();

private:
    SyncedFilter *folder(quint64 folderId) const;
    SyncedFilter *group(quint64 groupId) const;

    QPointer<SyncedFilter> m_myPublicationsFilter;
    QPointer<Filter> m_allDocumentsFilter;
    QString m_changeFolderCallback;
    QString m_deleteCallback;
};
