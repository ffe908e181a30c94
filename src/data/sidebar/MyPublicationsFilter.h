#pragma once

#include "SyncedFilter.h"

#include <memory>

class DataStore;

// "My Publications": the library's documents marked as the user's own publications. While it
// is empty it shows a page of the web service instead of the document list.
class MyPublicationsFilter : public SyncedFilter
{
    Q_OBJECT
public:
    // The store is not owned and may be null.
    MyPublicationsFilter(QObject *parent, DataStore *store);
    ~MyPublicationsFilter() override;

    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field field) const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;
    // While empty, the page "/clientcontent/emptyMyPublications/" with the document list as
    // its fallback.
    QList<View> views() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    // The documents stay in the library, no longer published.
    void stopAccepting(const QList<Document::Pointer> &documents) override;

    // The download flag and the upload policy, from the store's settings; nothing without a
    // store.
    void readSyncSettings();

public Q_SLOTS:
    void saveSyncData();
    void refreshViewsIfNeeded();

private:
    // Also the fallback of the page shown while the entry is empty.
    std::unique_ptr<View> m_documentsView;
};
