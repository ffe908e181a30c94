#pragma once

#include "MetadataSearchJob.h"
#include "XmlApiMetadataProvider.h"

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>
#include <remote/RemoteDocumentsProxy.h>
#include <xmlapi/SearchProvider.h>

#include <QList>
#include <QPointer>

// One lookup of XmlApiMetadataProvider: a request through the documents proxy, in web-search
// mode one per provider until one finds a document or fails. Every job on a proxy hears all of
// its answers; a job takes only those that carry the id of its last request.
class XmlApiMetadataSearchJob : public MetadataSearchJob
{
    Q_OBJECT
public:
    XmlApiMetadataSearchJob(RemoteDocumentsProxy *proxy, XmlApiMetadataProvider::SearchMode mode,
        const Document::Pointer &document, QObject *parent);

    void setSearchProviders(const QList<SearchProvider> &providers)
    {
        m_searchProviders = providers;
    }

public Q_SLOTS:
    void run() override;

private Q_SLOTS:
    void idLookupSuccess(int requestId, const QList<RemoteDocument> &documents);
    void idLookupFailed(const ApiError &error);
    void catalogLookupSuccess(const RemoteDocumentsProxy::CanonicalLookupResult &result);
    void catalogLookupFailed(const ApiError &error);
    void searchSuccess(int requestId, const QList<Document::Pointer> &documents);
    void searchFailed(const ApiError &error);

private:
    void startWebSearch();
    void failWithApiError(const ApiError &error);
    // False, after failing the job, when there is no proxy to ask.
    [[nodiscard]] bool haveProxy();

    QPointer<RemoteDocumentsProxy> m_lookupProxy;
    int m_requestId = 0;
    XmlApiMetadataProvider::SearchMode m_searchMode;
    QList<SearchProvider> m_searchProviders;
    int m_currentSearchProvider = 0;
};
