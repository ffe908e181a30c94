#pragma once

#include "JSDataStore.h"

#include <QPointer>

class FolderDocumentsFilter;
class RecommendationsFilter;

// The script object of the recommendations page in the sidebar: it counts the documents of the
// collection the page belongs to, fetches a recommended document into the library, and asks the
// recommendations view to open, close or reload its sidebar.
//
// Pages call the sidebar requests as slots; each passes the request on as a signal, which the
// view connects to its own slot of the same name. The two questions are answered by a receiver
// connected directly, which sets *answer before the emission returns.
class JSRecommended : public JSDataStore
{
    Q_OBJECT
public:
    // Neither is owned; either may be null.
    JSRecommended(FolderDocumentsFilter *documentsFilter,
        RecommendationsFilter *recommendationsFilter, QObject *parent);

    // A server id given as decimal text; 0 for any other text.
    static quint64 remoteIdFromText(const QString &text);

public Q_SLOTS:
    // The documents of the library or group above the recommendations entry; 0 without the
    // filters.
    int documentCount();
    // How many of those documents have not been synchronised; 0 without a store.
    int unsyncedDocumentCount();
    // remoteId: the document's server id as decimal text.
    void fetchRemoteDocument(const QString &remoteId);

    void openSidebar(bool forceVisible);
    void openSidebar();
    void closeSidebar();
    bool isSidebarOpen();
    bool isSidebarVisible();
    void refreshSidebar();

Q_SIGNALS:
    void openSidebarRequested(bool forceVisible);
    void closeSidebarRequested();
    void sidebarOpenAsked(bool *answer);
    void sidebarVisibleAsked(bool *answer);
    void refreshSidebarRequested();

private:
    // Points the documents filter at the collection; false without the filters.
    bool selectCollection();

    QPointer<FolderDocumentsFilter> m_documentsFilter;
    QPointer<RecommendationsFilter> m_recommendationsFilter;
};
