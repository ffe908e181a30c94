/*
 * Answers a settings page's calls by reading and writing SyncedFilter objects. Calls with a folder
 * or group id look the filter up in the remote store, while the publications and library calls use
 * the two filters handed in by the setters. Enumeration values travel to and from the page as
 * names, converted by the two templates at the top. Setters given an unknown name or finding no
 * filter change nothing, and getters without a filter return an empty string or false. Requests to
 * the surrounding program go out as signals.
 */
#include "JSGroupSettings.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <sync/RemoteDataStore.h>
#include <shared/DebugLog.h>

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// valueToKey() returns null for a value no enumerator has, and fromLatin1() turns that into an
// empty string, so callers need no check of their own.
template <typename Enum> QString settingsEnumName(int value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

// Compares key by key because QMetaEnum's own keyToValue() is case-sensitive: "syncallfiles" finds
// SyncAllFiles here. An empty or unknown text matches no key and comes back unset, which keeps it
// distinct from an enumerator whose value is 0.
template <typename Enum> Option<Enum> settingsEnumFromName(const QString &name)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name.compare(QLatin1StringView(meta.key(i)), Qt::CaseInsensitive) == 0)
            return Enum(meta.value(i));
    }
    return {};
}

} // namespace

JSGroupSettings::JSGroupSettings(QObject *parent)
    : JSDataStore(parent)
{
    // Connected before any receiver of the close: the page's changes are dealt with first.
    connect(this, &JSGeneral::closeSignal, this, [this] { Q_EMIT modified(false); });
}

void JSGroupSettings::setMyPublicationsFilter(MyPublicationsFilter *filter)
{
    m_myPublicationsFilter = filter;
}

void JSGroupSettings::setAllDocumentsFilter(Filter *filter)
{
    m_allDocumentsFilter = filter;
}

// The downcast holds because setMyPublicationsFilter() is the one writer of the member and accepts
// no other type. The result turns null once the filter is deleted, since the member is a QPointer.
MyPublicationsFilter *JSGroupSettings::myPublicationsFilter() const
{
    return static_cast<MyPublicationsFilter *>(m_myPublicationsFilter.data());
}

QString JSGroupSettings::syncPolicyName(int policy)
{
    return settingsEnumName<SyncedFilter::SyncPolicy>(policy);
}

QString JSGroupSettings::accessTypeName(int accessType)
{
    return settingsEnumName<SyncedFilter::AccessType>(accessType);
}

Option<SyncedFilter::SyncPolicy> JSGroupSettings::syncPolicyFromName(const QString &name)
{
    return settingsEnumFromName<SyncedFilter::SyncPolicy>(name);
}

Option<SyncedFilter::AccessType> JSGroupSettings::accessTypeFromName(const QString &name)
{
    return settingsEnumFromName<SyncedFilter::AccessType>(name);
}

bool JSGroupSettings::applySyncPolicy(SyncedFilter *filter, const QString &policyName)
{
    // The name is checked before the filter, so an unknown name is logged even when the filter is
    // null.
    const Option<SyncedFilter::SyncPolicy> policy = syncPolicyFromName(policyName);
    if (!policy) {
        LOG_STANDARD << "settings page named no sync policy:" << policyName;
        return false;
    }
    if (!filter)
        return false;
    // The download flag follows from the policy: "SyncAllFiles" sets it to true,
    // "SyncFilesInSelectedCollections" to false.
    filter->setSyncDownloadFiles(*policy == SyncedFilter::SyncAllFiles);
    filter->setSyncPolicy(*policy);
    return true;
}

// Null either without a remote store, which is not logged, or when the id leads to no synced
// filter, which is. Callers have to test the result.
SyncedFilter *JSGroupSettings::folder(quint64 folderId) const
{
    RemoteDataStore *store = remoteDataStore();
    if (!store)
        return nullptr;
    SyncedFilter *found = SyncedFilter::syncedFilter(store->folderFromRemoteId(folderId));
    if (!found)
        LOG_STANDARD << "settings page named an unknown folder" << folderId;
    return found;
}

SyncedFilter *JSGroupSettings::group(quint64 groupId) const
{
    RemoteDataStore *store = remoteDataStore();
    if (!store)
        return nullptr;
    SyncedFilter *found = SyncedFilter::syncedFilter(store->groupFromRemoteId(groupId));
    if (!found)
        LOG_STANDARD << "settings page named an unknown group" << groupId;
    return found;
}

void JSGroupSettings::clearPageCallbacks()
{
    m_changeFolderCallback.clear();
    m_deleteCallback.clear();
    setPostSyncCallback(QString());
}

void JSGroupSettings::sync()
{
    // Emitted before the base class starts synchronising, so directly connected receivers have
    // already dropped the unsaved state by then.
    Q_EMIT modified(false);
    JSDataStore::sync();
}

void JSGroupSettings::setSettingsChanged(bool changed)
{
    Q_EMIT modified(changed);
}

QString JSGroupSettings::getFolderAccessType(quint64 folderId) const
{
    const SyncedFilter *found = folder(folderId);
    return found ? accessTypeName(found->accessType()) : QString();
}

void JSGroupSettings::setFolderAccessType(quint64 folderId, const QString &accessTypeString)
{
    // The name is parsed before the folder is looked up, so a bad name logs one message and leaves
    // the store alone.
    const Option<SyncedFilter::AccessType> accessType = accessTypeFromName(accessTypeString);
    if (!accessType) {
        LOG_STANDARD << "settings page named no access type:" << accessTypeString;
        return;
    }
    if (SyncedFilter *found = folder(folderId))
        found->setAccessType(*accessType);
}

QString JSGroupSettings::getFolderSyncPolicy(quint64 folderId) const
{
    const SyncedFilter *found = folder(folderId);
    return found ? syncPolicyName(found->syncPolicy()) : QString();
}

void JSGroupSettings::setFolderSyncPolicy(quint64 folderId, const QString &accessPolicyString)
{
    if (!syncPolicyFromName(accessPolicyString)) {
        // Called with a null filter just for its log message; the name is already known to be
        // invalid, so nothing can be changed.
        applySyncPolicy(nullptr, accessPolicyString);
        return;
    }
    applySyncPolicy(folder(folderId), accessPolicyString);
}

QString JSGroupSettings::getFolderSyncPolicyMyPublications() const
{
    return m_myPublicationsFilter ? syncPolicyName(m_myPublicationsFilter->syncPolicy())
                                  : QString();
}

void JSGroupSettings::setFolderSyncPolicyMyPublications(const QString &syncPolicy)
{
    applySyncPolicy(m_myPublicationsFilter.data(), syncPolicy);
}

QString JSGroupSettings::getFolderSyncPolicyMyLibrary() const
{
    // The member is a plain Filter, so it has to be turned into a SyncedFilter before it has a
    // policy to read.
    const SyncedFilter *library = SyncedFilter::syncedFilter(m_allDocumentsFilter.data());
    return library ? syncPolicyName(library->syncPolicy()) : QString();
}

void JSGroupSettings::setFolderSyncPolicyMyLibrary(const QString &syncPolicy)
{
    applySyncPolicy(SyncedFilter::syncedFilter(m_allDocumentsFilter.data()), syncPolicy);
}

// Unlike applySyncPolicy(), this makes no call to setSyncDownloadFiles(): for groups the page
// controls uploading and downloading through separate calls. Turning uploads off selects
// SyncFilesInSelectedCollections.
void JSGroupSettings::setGroupUploadAttachedFiles(quint64 groupId, bool upload)
{
    if (SyncedFilter *found = group(groupId))
        found->setSyncPolicy(
            upload ? SyncedFilter::SyncAllFiles : SyncedFilter::SyncFilesInSelectedCollections);
}

// True for SyncAllFiles alone; every other policy, like an unknown group, reads as false.
bool JSGroupSettings::getGroupUploadAttachedFiles(quint64 groupId) const
{
    const SyncedFilter *found = group(groupId);
    return found && found->syncPolicy() == SyncedFilter::SyncAllFiles;
}

void JSGroupSettings::setGroupDownloadAttachedFiles(quint64 groupId, bool download)
{
    if (SyncedFilter *found = group(groupId))
        found->setSyncDownloadFiles(download);
}

bool JSGroupSettings::getGroupDownloadAttachedFiles(quint64 groupId) const
{
    const SyncedFilter *found = group(groupId);
    return found && found->syncDownloadFiles();
}

// False means either that the store reports no changes or that there is no store to ask; the two
// queries below behave the same way.
bool JSGroupSettings::groupAttachmentFilesLocallyModified(quint64 groupId) const
{
    RemoteDataStore *store = remoteDataStore();
    return store && store->sharedGroupHasAttachmentChanges(groupId);
}

bool JSGroupSettings::attachedFilesLocallyModified() const
{
    RemoteDataStore *store = remoteDataStore();
    return store && store->libraryHasAttachmentChanges();
}

bool JSGroupSettings::myLibraryAttachedFilesLocallyModified() const
{
    RemoteDataStore *store = remoteDataStore();
    return store && store->personalLibraryHasAttachmentChanges();
}

// The script text is only stored here. changeFolder() does not run it but emits a signal, and the
// text stays readable through changeFolderCallback() until it is replaced or cleared.
void JSGroupSettings::setChangeFolderCallback(const QString &callbackCode)
{
    m_changeFolderCallback = callbackCode;
}

void JSGroupSettings::changeFolder()
{
    Q_EMIT changeFolderSignal();
}

void JSGroupSettings::setDeleteCallback(const QString &deleteCallback)
{
    m_deleteCallback = deleteCallback;
}

void JSGroupSettings::deleteCurrentLocalSharedGroup()
{
    Q_EMIT deleteCurrentLocalSharedGroupSignal();
}
