/*
 * Holds the sharing and sync values of an entry and works out which apply once its ancestors are
 * considered. The setters here ignore an equal value and otherwise emit syncDataChanged(), which
 * the constructor also passes on as dataChanged(). The effective getters combine the entry's own
 * value with those of its synced ancestors and change nothing that is stored.
 */
#include "SyncedFilter.h"

#include "NoOpFilter.h"

using namespace Qt::StringLiterals;

SyncedFilter::SyncedFilter(const QString &name, QObject *parent, DataStore *store)
    : Filter(name, parent)
    , m_dataStore(store)
{
    connect(this, &SyncedFilter::syncDataChanged, this, &Filter::dataChanged);
}

SyncedFilter::~SyncedFilter() = default;

bool SyncedFilter::canAddChildFolder() const
{
    return false;
}

bool SyncedFilter::separateUploadDownloadPolicy() const
{
    return false;
}

void SyncedFilter::setAccessType(AccessType accessType)
{
    if (accessType == m_accessType)
        return;
    m_accessType = accessType;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::setSyncPolicy(SyncPolicy syncPolicy)
{
    if (syncPolicy == m_syncPolicy)
        return;
    m_syncPolicy = syncPolicy;
    Q_EMIT syncDataChanged();
}

bool SyncedFilter::syncDownloadFiles() const
{
    // Without a separate policy the flag is ignored: SyncAllFiles yields true even while
    // m_syncDownloadFiles is false.
    return separateUploadDownloadPolicy() ? m_syncDownloadFiles : m_syncPolicy == SyncAllFiles;
}

void SyncedFilter::setSyncDownloadFiles(bool download)
{
    if (download == m_syncDownloadFiles)
        return;
    m_syncDownloadFiles = download;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::setCreatorName(const QString &name)
{
    if (name == m_creatorName)
        return;
    m_creatorName = name;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::setCreatorName(const QStringList &parts)
{
    // An empty list clears the name; empty parts still add their blank.
    setCreatorName(parts.join(u' '));
}

void SyncedFilter::setPublicUrl(const QUrl &url)
{
    if (url == m_publicUrl)
        return;
    m_publicUrl = url;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::setCreatorProfileUrl(const QUrl &url)
{
    if (url == m_creatorProfileUrl)
        return;
    m_creatorProfileUrl = url;
    Q_EMIT syncDataChanged();
}

void SyncedFilter::cloneSynchronizedData(SyncedFilter *other)
{
    if (!other)
        return;
    // Assigned directly because the setters could emit up to five signals. The sync policy, the
    // download flag and the store remain this entry's own.
    m_accessType = other->m_accessType;
    m_publicUrl = other->m_publicUrl;
    m_description = other->m_description;
    m_creatorProfileUrl = other->m_creatorProfileUrl;
    m_creatorName = other->m_creatorName;
    Q_EMIT syncDataChanged();
}

// Lists the nearest ancestor first and leaves out the entry itself.
QList<const SyncedFilter *> SyncedFilter::syncedAncestors() const
{
    QList<const SyncedFilter *> chain;
    for (Filter *entry = parentFilter(); entry; entry = entry->parentFilter()) {
        const auto *synced = qobject_cast<const SyncedFilter *>(entry);
        // The chain ends here even if a synced entry sits further up, so settings do not pass
        // through an unsynced one.
        if (!synced)
            break;
        chain.append(synced);
    }
    return chain;
}

SyncedFilter::SyncPolicy SyncedFilter::effectiveSyncPolicy() const
{
    const QList<const SyncedFilter *> chain = syncedAncestors();
    for (const SyncedFilter *ancestor : chain) {
        // An ancestor can only widen the policy: a folder with SyncPolicyNotSet under a group with
        // SyncAllFiles yields SyncAllFiles, while a group with SyncFilesInSelectedCollections
        // leaves it at SyncPolicyNotSet.
        if (ancestor->syncPolicy() == SyncAllFiles)
            return SyncAllFiles;
    }
    return m_syncPolicy;
}

bool SyncedFilter::effectiveSyncDownloadFiles() const
{
    // One true from this entry up the chain is enough; a false here does not block an ancestor's
    // true.
    if (syncDownloadFiles())
        return true;
    const QList<const SyncedFilter *> chain = syncedAncestors();
    for (const SyncedFilter *ancestor : chain) {
        if (ancestor->syncDownloadFiles())
            return true;
    }
    return false;
}

SyncedFilter *SyncedFilter::syncedFilter(Filter *filter)
{
    if (auto *synced = qobject_cast<SyncedFilter *>(filter))
        return synced;
    // Only one step up is taken, so a NoOpFilter under another NoOpFilter gives null, as does a
    // null argument.
    if (qobject_cast<NoOpFilter *>(filter))
        return qobject_cast<SyncedFilter *>(filter->parentFilter());
    return nullptr;
}

QString SyncedFilter::privateIcon()
{
    return u":/icons/16x16/actions/folder.png"_s;
}

QString SyncedFilter::publicIcon()
{
    return u":/icons/16x16/actions/collections-subscribed.png"_s;
}

QString SyncedFilter::subscribedIcon()
{
    return u":/icons/16x16/actions/collections-subscribed.png"_s;
}
