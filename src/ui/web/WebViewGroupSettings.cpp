#include "WebViewGroupSettings.h"

#include "JSDataStore.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/RecentlyAddedFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SyncedFilter.h>

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

WebViewGroupSettings::CollectionType collectionType(const Filter *filter)
{
    if (qobject_cast<const LibraryGroup *>(filter))
        return WebViewGroupSettings::AllDocuments;
    if (qobject_cast<const SharedGroup *>(filter))
        return WebViewGroupSettings::Shared;
    if (qobject_cast<const MyPublicationsFilter *>(filter))
        return WebViewGroupSettings::MyPublications;
    if (qobject_cast<const SyncedFilter *>(filter))
        return WebViewGroupSettings::Private;
    if (qobject_cast<const RecentlyAddedFilter *>(filter))
        return WebViewGroupSettings::RecentlyAdded;
    return WebViewGroupSettings::AllDocuments;
}

} // namespace

WebViewGroupSettings::WebViewGroupSettings(QWidget *parent)
    : WebView(parent)
    , m_scriptObject(new JSDataStore(this))
{
    setObjectName(u"webViewGroupSettings"_s);
    connect(m_scriptObject, &JSGeneral::closeSignal, this, &WebViewGroupSettings::closeSignal);
    connect(
        m_scriptObject, &JSDataStore::triggerPostSyncCallback, this, &WebView::evaluateJavaScript);
}

QString WebViewGroupSettings::pagePath(
    const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action)
{
    if (action == WebEnums::CreateGroup)
        return u"/clientcontent/createGroup/"_s;
    if (action == WebEnums::DeleteGroup && collectionType(filter) == Shared && serverId == 0)
        return u"/clientcontent/deleteLocalGroup/"_s;
    return u"/clientcontent/collectionSettings/"_s;
}

QVariantMap WebViewGroupSettings::pageParameters(
    const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action)
{
    QVariantMap parameters;
    const CollectionType type = collectionType(filter);
    if (type == Shared && serverId != 0)
        parameters.insert(u"groupId"_s, serverId);
    else if (type == Private)
        parameters.insert(u"folderId"_s, serverId);
    if (action == WebEnums::DeleteGroup)
        parameters.insert(u"delete"_s, true);
    parameters.insert(
        u"type"_s, QString::fromLatin1(QMetaEnum::fromType<CollectionType>().valueToKey(type)));
    return parameters;
}

void WebViewGroupSettings::loadGroupSettings(const Account &account, RemoteDataStore *store,
    MyPublicationsFilter *, Filter *, QPointer<Filter> filter, WebEnums::GroupSettingsAction action)
{
    m_filter = filter;
    m_action = action;
    m_scriptObject->setRemoteDataStore(store);
    replaceQuilleryScriptObject(m_scriptObject);
    // Server ids come with synchronisation, which this build does not have.
    const quint64 serverId = 0;
    loadWithAuthentication(pagePath(filter.data(), serverId, action), account,
        pageParameters(filter.data(), serverId, action), {});
    setEnabled(true);
}

void WebViewGroupSettings::unloadGroupSettings()
{
    setEnabled(false);
    replaceQuilleryScriptObject(nullptr);
    m_scriptObject->setRemoteDataStore(nullptr);
    m_filter.clear();
    m_action = WebEnums::NoGroupSettings;
}

void WebViewGroupSettings::setDrawBottomSeperator(bool draw)
{
    m_drawBottomSeparator = draw;
    update();
}

void WebViewGroupSettings::setPostSyncCallbackEnabled(bool enabled)
{
    m_scriptObject->setPostSyncCallbackEnabled(enabled);
}

void WebViewGroupSettings::showScrollBarIfNeeded()
{
    // Also on the offline page, or while no document is there yet.
    evaluateJavaScript(u"if (document.documentElement) "
                       "document.documentElement.style.overflowY = 'auto';"_s);
}

void WebViewGroupSettings::deleteGroup()
{
    evaluateJavaScript(u"if (window.deleteGroup) window.deleteGroup();"_s);
}

void WebViewGroupSettings::changeFolderCallback()
{
    evaluateJavaScript(u"if (window.changeFolderCallback) window.changeFolderCallback();"_s);
}

void WebViewGroupSettings::setModified(bool changed)
{
    Q_EMIT modified(changed);
}

void WebViewGroupSettings::requestChangeFolder()
{
    Q_EMIT changeFolderSignal();
}

void WebViewGroupSettings::requestDeleteCurrentLocalSharedGroup()
{
    Q_EMIT deleteCurrentLocalSharedGroupSignal();
}
