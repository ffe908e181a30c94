/*
 * Declares the group settings widget, which adds to the wrapper the calls for loading, unloading
 * and acting on one group.
 */
#pragma once

#include "WebModuleViewWrapper.h"

#include <ui/web/WebViewGroupSettings.h>
#include <webSeam/widgets/GroupSettingsPageView.h>

// A collection's settings pages in a web view filling this widget.
class WebModuleGroupSettingsView final
    : public WebModuleViewWrapper<GroupSettingsPageView, WebViewGroupSettings>
{
public:
    explicit WebModuleGroupSettingsView(QWidget *parent);

    void setLoadingIndicatorEnabled(bool enabled) override;
    // action must be the number of a WebEnums::GroupSettingsAction. filter is a QPointer, so it
    // reads as null once the filter has been deleted.
    void loadGroupSettings(const Account &account, RemoteDataStore *store,
        MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter,
        int action) override;
    void unloadGroupSettings() override;
    void setPostSyncCallbackEnabled(bool enabled) override;
    void setDrawBottomSeperator(bool draw) override;
    void showScrollBarIfNeeded() override;
    void deleteGroup() override;
    void changeFolderCallback() override;
};
