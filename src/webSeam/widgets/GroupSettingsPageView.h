#pragma once

#include "WebPageView.h"

#include <QPointer>

class Filter;
class MyPublicationsFilter;
class RemoteDataStore;

// The web service's settings pages of a collection, over the library's document list: its
// settings, deleting a group, creating one. Made by the web module. GUI thread.
class GroupSettingsPageView : public WebPageView
{
    Q_OBJECT
public:
    using WebPageView::WebPageView;
    ~GroupSettingsPageView() override;

    // The web module's view, or one that says its page cannot be shown; owned by parent.
    static GroupSettingsPageView *create(QWidget *parent);

    virtual void setLoadingIndicatorEnabled(bool enabled) = 0;
    // action: what the page is opened for, a WebEnums::GroupSettingsAction.
    virtual void loadGroupSettings(const Account &account, RemoteDataStore *store,
        MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter,
        int action)
        = 0;
    // The page is left: the view is disabled and its pages see the plain script object again.
    virtual void unloadGroupSettings() = 0;
    // Whether a synchronisation's end is passed on to the page.
    virtual void setPostSyncCallbackEnabled(bool enabled) = 0;
    // A line along the bottom edge while the page slides in or out.
    virtual void setDrawBottomSeperator(bool draw) = 0;
    virtual void showScrollBarIfNeeded() = 0;

public Q_SLOTS:
    virtual void deleteGroup() = 0;
    virtual void changeFolderCallback() = 0;

Q_SIGNALS:
    void closeSignal();
    void modified(bool changed);
    void changeFolderSignal();
    // Only from the page that deletes a group existing only here; filter is that group.
    void deleteCurrentLocalSharedGroupSignal(Filter *filter);
    void selectFilter(Filter *filter);
};
