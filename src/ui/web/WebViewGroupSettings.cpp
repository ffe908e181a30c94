/*
 * Shows the settings page that fits a filter and an action, and links that page to the library
 * through a script object. Loading picks path and parameters from the filter's kind and server id,
 * hands the store and filters to the settings object, puts that object in front of the page and
 * then starts the request. Unloading, also triggered by the store's destruction, puts the default
 * object back and takes the library away from the settings object. In between, the page's requests
 * come in as signals of the settings object, and the view calls back by running scripts that the
 * object holds.
 */
#include "WebViewGroupSettings.h"

#include <ui/webScripts/JSGroupSettings.h>

#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SyncedFilter.h>
#include <sync/RemoteDataStore.h>
#include <shared/DebugLog.h>
#include <shared/Platform.h>
#include <shared/widgets/MacStyle.h>

#include <QMetaEnum>
#include <QPainter>

using namespace Qt::StringLiterals;

WebViewGroupSettings::WebViewGroupSettings(QWidget *parent)
    : WebView(parent)
    , m_groupSettings(new JSGroupSettings(this))
{
    setObjectName(u"webViewGroupSettings"_s);
    // The plain object the view made for itself: put back when the settings are unloaded.
    m_defaultScriptObject = quilleryScriptObject();
    // These connections are made once and last across loads, because the settings object lives as
    // long as the view; loading and unloading only change which object the page sees.
    connect(m_groupSettings, &JSGeneral::closeSignal, this, &WebViewGroupSettings::closeSignal);
    connect(m_groupSettings, &JSGroupSettings::modified, this, &WebViewGroupSettings::modified);
    connect(m_groupSettings, &JSGroupSettings::changeFolderSignal, this,
        &WebViewGroupSettings::changeFolderSignal);
    connect(m_groupSettings, &JSGroupSettings::deleteCurrentLocalSharedGroupSignal, this,
        &WebViewGroupSettings::deleteLocalGroupRequested);
    connect(this, &WebView::pageLoadingFailed, this, [this] { m_pageFailed = true; });
    // A page that becomes ready clears the failure only if its path is the one last asked for, so
    // another page shown in its place leaves the flag set.
    connect(this, &WebView::contentReady, this, [this] {
        if (url().path() == m_pagePath)
            m_pageFailed = false;
    });
    connect(m_groupSettings, &JSDataStore::triggerPostSyncCallback, this,
        &WebViewGroupSettings::postSyncCallback);
    connect(
        m_groupSettings, &JSDataStore::switchToGroup, this, &WebViewGroupSettings::switchToGroup);
}

// The first matching cast decides. A null filter fails them all and counts as AllDocuments, as
// does a filter of any other class, so Unknown is never returned.
WebViewGroupSettings::CollectionType WebViewGroupSettings::collectionTypeOf(const Filter *filter)
{
    if (qobject_cast<const LibraryGroup *>(filter))
        return AllDocuments;
    if (qobject_cast<const SharedGroup *>(filter))
        return Shared;
    if (qobject_cast<const MyPublicationsFilter *>(filter))
        return MyPublications;
    if (qobject_cast<const SyncedFilter *>(filter))
        return Private;
    if (qobject_cast<const RecentlyAddedFilter *>(filter))
        return RecentlyAdded;
    return AllDocuments;
}

// Creating a group ignores the filter. Deleting a shared group with server id 0 has a page of its
// own; with id 42 the same action leads to the general settings page, where the "delete" parameter
// makes the difference.
QString WebViewGroupSettings::pagePath(
    const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action)
{
    if (action == WebEnums::CreateGroup)
        return u"/clientcontent/createGroup/"_s;
    if (action == WebEnums::DeleteGroup && collectionTypeOf(filter) == Shared && serverId == 0)
        return u"/clientcontent/deleteLocalGroup/"_s;
    return u"/clientcontent/collectionSettings/"_s;
}

// Deleting a shared group with id 42 gives groupId 42, delete true and type "Shared". For id 0 the
// groupId is left out, whereas a Private filter sends its folderId even when it is 0. The type
// travels as the name of the enum value, so renaming a value in CollectionType changes what the
// service receives.
QVariantMap WebViewGroupSettings::pageParameters(
    const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action)
{
    QVariantMap parameters;
    const CollectionType type = collectionTypeOf(filter);
    if (type == Shared && serverId != 0)
        parameters.insert(u"groupId"_s, QVariant::fromValue<quint64>(serverId));
    else if (type == Private)
        parameters.insert(u"folderId"_s, QVariant::fromValue<quint64>(serverId));
    if (action == WebEnums::DeleteGroup)
        parameters.insert(u"delete"_s, true);
    parameters.insert(
        u"type"_s, QString::fromLatin1(QMetaEnum::fromType<CollectionType>().valueToKey(type)));
    return parameters;
}

void WebViewGroupSettings::loadGroupSettings(const Account &account, RemoteDataStore *store,
    MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter,
    WebEnums::GroupSettingsAction action)
{
    // Without a store the id is 0, the same as for a filter that was never synchronised.
    const quint64 serverId = store ? store->remoteIdFromFilter(filter.data()) : 0;
    m_filter = filter;
    m_action = action;
    // Path and failure flag are set before the request starts, since the handlers for loading
    // results compare against this path.
    m_pagePath = pagePath(filter.data(), serverId, action);
    m_pageFailed = false;
    // Callbacks of the page shown before must not run inside this one.
    m_groupSettings->clearPageCallbacks();

    // The object gets its new store and filters before the page can see it, so no page meets it
    // half filled.
    m_groupSettings->setRemoteDataStore(store);
    m_groupSettings->setMyPublicationsFilter(myPublications);
    m_groupSettings->setAllDocumentsFilter(allDocuments);
    replaceQuilleryScriptObject(m_groupSettings);

    // The store of the previous load must not unload this page when it is destroyed later.
    if (m_remoteDataStore)
        disconnect(m_remoteDataStore.data(), nullptr, this, nullptr);
    m_remoteDataStore = store;
    if (store) {
        disconnect(store, nullptr, this, nullptr);
        connect(store, &QObject::destroyed, this, &WebViewGroupSettings::dataStoreClosed);
    }

    const CollectionType type = collectionTypeOf(filter.data());
    loadWithAuthentication(
        m_pagePath, account, pageParameters(filter.data(), serverId, action), {});
    m_collectionType = type;
    setEnabled(true);
}

void WebViewGroupSettings::unloadGroupSettings()
{
    setEnabled(false);
    m_groupSettings->clearPageCallbacks();
    // The page stays until the next load; from now on it reaches nothing of the library.
    if (m_defaultScriptObject && quilleryScriptObject() != m_defaultScriptObject.data())
        replaceQuilleryScriptObject(m_defaultScriptObject.data());
    if (!m_remoteDataStore)
        return;
    // Ends the watch on the store's destruction, which would otherwise unload the view a second
    // time.
    disconnect(m_remoteDataStore.data(), nullptr, this, nullptr);
    m_groupSettings->setRemoteDataStore(nullptr);
    m_groupSettings->setMyPublicationsFilter(nullptr);
    m_groupSettings->setAllDocumentsFilter(nullptr);
    m_remoteDataStore.clear();
    m_collectionType = Unknown;
}

void WebViewGroupSettings::dataStoreClosed()
{
    // This disables the view and swaps the script object, but returns before it clears the store
    // and filters, hence the repetition below.
    unloadGroupSettings();
    // The store is gone by now, so the guard above no longer sees it.
    m_groupSettings->setRemoteDataStore(nullptr);
    m_groupSettings->setMyPublicationsFilter(nullptr);
    m_groupSettings->setAllDocumentsFilter(nullptr);
    m_collectionType = Unknown;
}

void WebViewGroupSettings::postSyncCallback()
{
    // Off until the owner enables it; the page's script is then run after a sync, if it left one.
    if (!m_postSyncCallbackEnabled)
        return;
    const QString script = m_groupSettings->postSyncScript();
    if (!script.isEmpty())
        evaluateJavaScript(script);
}

void WebViewGroupSettings::switchToGroup(Group *group)
{
    Q_EMIT selectFilter(group);
}

// The server id is asked for again at each call instead of being remembered from the load. A group
// that had id 0 then and has 42 now gives false, and so does a missing store.
bool WebViewGroupSettings::showsDeleteLocalGroupPage() const
{
    if (!m_filter || m_action != WebEnums::DeleteGroup
        || collectionTypeOf(m_filter.data()) != Shared)
        return false;
    // Synchronised since the page was loaded, the group is no longer only here.
    return m_remoteDataStore && m_remoteDataStore->remoteIdFromFilter(m_filter.data()) == 0;
}

void WebViewGroupSettings::deleteLocalGroupRequested()
{
    // Every settings page can ask; only the page that deletes a local group may.
    if (!showsDeleteLocalGroupPage()) {
        LOG_STANDARD << "settings page asked to delete a group it does not show";
        return;
    }
    Q_EMIT deleteCurrentLocalSharedGroupSignal(m_filter.data());
}

void WebViewGroupSettings::setDrawBottomSeperator(bool draw)
{
    m_drawBottomSeparator = draw;
    update();
}

void WebViewGroupSettings::paintEvent(QPaintEvent *event)
{
    // The view paints first, so that the separator lies on top of it.
    WebView::paintEvent(event);
    if (!m_drawBottomSeparator || Platform::stylingOperatingSystem() != Platform::Mac)
        return;
    QPainter painter(this);
    Quillery::MacStyle::drawSeparatorLine(&painter, rect(), Quillery::MacStyle::BottomEdge);
}

// The value of overflow is pasted into the script unescaped, so callers pass only plain CSS
// keywords such as auto or hidden.
void WebViewGroupSettings::setVerticalScrollBar(const QString &overflow)
{
    // Also on the offline page, or while no document is there yet.
    evaluateJavaScript(u"if (document.documentElement) "
                       "document.documentElement.style.overflowY = '%1';"_s.arg(overflow));
}

void WebViewGroupSettings::showScrollBarIfNeeded()
{
    setVerticalScrollBar(u"auto"_s);
}

void WebViewGroupSettings::hideScrollBar()
{
    setVerticalScrollBar(u"hidden"_s);
}

// A document 1200 pixels high in a view of 800 gets a fixed bar; one that just fits gets none, and
// later changes in height do not alter that.
void WebViewGroupSettings::dontChangeScrollBar()
{
    // Frozen as it looks now: a bar when the document is taller than the view.
    evaluateJavaScript(u"if (document.documentElement) { var e = document.documentElement; "
                       "e.style.overflowY = e.scrollHeight > e.clientHeight ? 'scroll' : "
                       "'hidden'; }"_s);
}

// The page decides how to delete: its stored script is run, and nothing happens if it stored none.
void WebViewGroupSettings::deleteGroup()
{
    const QString callback = m_groupSettings->deleteCallback();
    if (!callback.isEmpty())
        evaluateJavaScript(callback);
}

// Called when the selection is about to move away from this collection. A working page with a
// callback gets to answer through its script; in that case the folder change is not continued
// here.
void WebViewGroupSettings::changeFolderCallback()
{
    const QString callback = m_groupSettings->changeFolderCallback();
    if (callback.isEmpty() || m_pageFailed) {
        // No page will answer: the changes are dropped and the held selection goes on.
        m_groupSettings->setSettingsChanged(false);
        m_groupSettings->changeFolder();
        return;
    }
    evaluateJavaScript(callback);
}
