#pragma once

#include <ui/webScripts/WebEnums.h>
#include "WebView.h"

#include <data/records/Filter.h>

#include <QPointer>

class Group;
class JSGroupSettings;
class MyPublicationsFilter;
class RemoteDataStore;

// The web service's settings pages of a collection: its settings, deleting a group, creating
// one. While a page is loaded it sees the collection's settings object; unloaded, the view is
// disabled and its pages see the plain script object again.
class WebViewGroupSettings : public WebView
{
    Q_OBJECT
public:
    // The collection kinds the pages know, sent as "type".
    enum CollectionType {
        Unknown = 0,
        AllDocuments = 1,
        Shared = 2,
        MyPublications = 3,
        Private = 4,
        RecentlyAdded = 5,
    };
    Q_ENUM(CollectionType)

    explicit WebViewGroupSettings(QWidget *parent);

    void loadGroupSettings(const Account &account, RemoteDataStore *store,
        MyPublicationsFilter *myPublications, Filter *allDocuments, QPointer<Filter> filter,
        WebEnums::GroupSettingsAction action);
    void unloadGroupSettings();
    WebEnums::GroupSettingsAction action() const { return m_action; }
    Filter *filter() const { return m_filter.data(); }
    CollectionType collectionType() const { return m_collectionType; }
    JSGroupSettings *groupSettingsObject() const { return m_groupSettings; }
    JSGeneral *defaultScriptObject() const { return m_defaultScriptObject.data(); }

    static CollectionType collectionTypeOf(const Filter *filter);
    // The page path and the posted parameters of a load, for a filter whose server id is
    // serverId (0: never synchronised).
    static QString pagePath(
        const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action);
    static QVariantMap pageParameters(
        const Filter *filter, quint64 serverId, WebEnums::GroupSettingsAction action);

    void setDrawBottomSeperator(bool draw);
    bool drawBottomSeperator() const { return m_drawBottomSeparator; }
    void setPostSyncCallbackEnabled(bool enabled) { m_postSyncCallbackEnabled = enabled; }
    bool postSyncCallbackEnabled() const { return m_postSyncCallbackEnabled; }
    void showScrollBarIfNeeded();
    void hideScrollBar();
    void dontChangeScrollBar();

public Q_SLOTS:
    void deleteGroup();
    void changeFolderCallback();

Q_SIGNALS:
    void closeSignal();
    void modified(bool changed);
    void changeFolderSignal();
    // Only from the page that deletes a group existing only here; filter is that group.
    void deleteCurrentLocalSharedGroupSignal(Filter *filter);
    void selectFilter(Filter *filter);

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void postSyncCallback();
    void dataStoreClosed();
    void switchToGroup(Group *group);
    void deleteLocalGroupRequested();

private:
    void setVerticalScrollBar(const QString &overflow);
    // Whether the page loaded is the one that deletes a shared group never synchronised.
    bool showsDeleteLocalGroupPage() const;

    QPointer<JSGeneral> m_defaultScriptObject;
    JSGroupSettings *m_groupSettings;
    QPointer<RemoteDataStore> m_remoteDataStore;
    QPointer<Filter> m_filter;
    WebEnums::GroupSettingsAction m_action = WebEnums::NoGroupSettings;
    bool m_postSyncCallbackEnabled = false;
    bool m_drawBottomSeparator = false;
    CollectionType m_collectionType = Unknown;
    QString m_pagePath;
    // The page asked for could not be shown: an error or offline page is there instead.
    bool m_pageFailed = false;
};
