#pragma once

#include "WebEnums.h"
#include "WebView.h"

#include <data/records/Filter.h>

#include <QPointer>

class JSDataStore;
class MyPublicationsFilter;
class RemoteDataStore;

// The web service's settings pages of a collection: its settings, deleting a group, creating
// one. The page reports unsaved changes and asks to close, to select an entry or to change the
// shown folder.
class WebViewGroupSettings : public WebView
{
    Q_OBJECT
public:
    // The collection kinds the pages know, sent as "type".
    enum CollectionType { AllDocuments, Shared, MyPublications, Private, RecentlyAdded };
    Q_ENUM(CollectionType)

    explicit WebViewGroupSettings(QWidget *parent);

    void loadGroupSettings(const Account &account, RemoteDataStore *store,
        MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter,
        WebEnums::GroupSettingsAction action);
    // Disables the view and detaches the page from the stores and filters.
    void unloadGroupSettings();
    WebEnums::GroupSettingsAction action() const { return m_action; }
    Filter *filter() const { return m_filter.data(); }

    // The page path and the posted parameters of a load, for a filter whose server id is
    // serverId (0: never synchronised).
    static QString pagePath(
        const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action);
    static QVariantMap pageParameters(
        const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action);

    void setDrawBottomSeperator(bool draw);
    bool drawBottomSeperator() const { return m_drawBottomSeparator; }
    void setPostSyncCallbackEnabled(bool enabled);
    void showScrollBarIfNeeded();

public Q_SLOTS:
    void deleteGroup();
    void changeFolderCallback();
    // Called by the page.
    void setModified(bool changed);
    void requestChangeFolder();
    void requestDeleteCurrentLocalSharedGroup();

Q_SIGNALS:
    void closeSignal();
    void modified(bool changed);
    void changeFolderSignal();
    void deleteCurrentLocalSharedGroupSignal();
    void selectFilter(Filter *filter);

private:
    JSDataStore *m_scriptObject;
    QPointer<Filter> m_filter;
    WebEnums::GroupSettingsAction m_action = WebEnums::NoGroupSettings;
    bool m_drawBottomSeparator = false;
};
