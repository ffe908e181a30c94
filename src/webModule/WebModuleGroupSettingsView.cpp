/*
 * Connects the group settings widget to its WebViewGroupSettings: calls go down to the view, and
 * the view's signals come out again as the widget's own. Common matters such as loading a URL,
 * focus and link handling are left to WebModuleViewWrapper.
 */
#include "WebModuleGroupSettingsView.h"

WebModuleGroupSettingsView::WebModuleGroupSettingsView(QWidget *parent)
    : WebModuleViewWrapper(parent)
{
    // These connections join signal to signal, so whatever the view emits leaves this widget at
    // once, with its arguments and without a slot between.
    connect(m_view, &WebViewGroupSettings::closeSignal, this, &GroupSettingsPageView::closeSignal);
    connect(m_view, &WebViewGroupSettings::modified, this, &GroupSettingsPageView::modified);
    connect(m_view, &WebViewGroupSettings::changeFolderSignal, this,
        &GroupSettingsPageView::changeFolderSignal);
    connect(m_view, &WebViewGroupSettings::deleteCurrentLocalSharedGroupSignal, this,
        &GroupSettingsPageView::deleteCurrentLocalSharedGroupSignal);
    connect(
        m_view, &WebViewGroupSettings::selectFilter, this, &GroupSettingsPageView::selectFilter);
}

void WebModuleGroupSettingsView::setLoadingIndicatorEnabled(bool enabled)
{
    m_view->setLoadingIndicatorEnabled(enabled);
}

void WebModuleGroupSettingsView::loadGroupSettings(const Account &account, RemoteDataStore *store,
    MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter, int action)
{
    // The interface carries the action as a plain int, and the view wants the enumeration. The
    // cast checks no range.
    m_view->loadGroupSettings(account, store, myPublications, allDocuments, filter,
        static_cast<WebEnums::GroupSettingsAction>(action));
}

void WebModuleGroupSettingsView::unloadGroupSettings()
{
    m_view->unloadGroupSettings();
}

void WebModuleGroupSettingsView::setPostSyncCallbackEnabled(bool enabled)
{
    m_view->setPostSyncCallbackEnabled(enabled);
}

void WebModuleGroupSettingsView::setDrawBottomSeperator(bool draw)
{
    m_view->setDrawBottomSeperator(draw);
}

void WebModuleGroupSettingsView::showScrollBarIfNeeded()
{
    m_view->showScrollBarIfNeeded();
}

void WebModuleGroupSettingsView::deleteGroup()
{
    m_view->deleteGroup();
}

void WebModuleGroupSettingsView::changeFolderCallback()
{
    m_view->changeFolderCallback();
}
