#pragma once

#include "SyncedFilter.h"

class DataStore;

// "My Publications": the library's documents marked as the user's own publications. While it
// is empty it shows a page of the web service instead of the document list.
class MyPublicationsFilter : public SyncedFilter
{
    Q_OBJECT
public:
    // The store is not owned and may be null.
    MyPublicationsFilter(QObject *parent, DataStore *store);

    bool accepts(Document::Pointer document) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    QList<View> views() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    // The documents stay in the library, no longer published.
    void stopAccepting(const QList<Document::Pointer> &documents) override;

    // The download flag and the upload policy, from the store's settings; nothing without a
    // store.
    void readSyncSettings();

private Q_SLOTS:
    void saveSyncData();
    void refreshViewsIfNeeded();

private:
    View m_documentsView;
};
