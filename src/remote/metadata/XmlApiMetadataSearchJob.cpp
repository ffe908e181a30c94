#include "XmlApiMetadataSearchJob.h"

#include <shared/DebugLog.h>

#include <QMultiMap>

using namespace Qt::StringLiterals;

XmlApiMetadataSearchJob::XmlApiMetadataSearchJob(RemoteDocumentsProxy *proxy,
    XmlApiMetadataProvider::SearchMode mode, const Document::Pointer &document, QObject *parent)
    : MetadataSearchJob(document, parent)
    , m_lookupProxy(proxy)
    , m_searchMode(mode)
{
    if (!proxy)
        return;
    connect(proxy, &RemoteDocumentsProxy::canonicalLookupSuccess, this,
        &XmlApiMetadataSearchJob::catalogLookupSuccess);
    connect(proxy, &RemoteDocumentsProxy::canonicalLookupFailed, this,
        &XmlApiMetadataSearchJob::catalogLookupFailed);
    connect(proxy, qOverload<int, QList<Document::Pointer>>(&RemoteDocumentsProxy::searched), this,
        &XmlApiMetadataSearchJob::searchSuccess);
    connect(
        proxy, &RemoteDocumentsProxy::searchFailed, this, &XmlApiMetadataSearchJob::searchFailed);
    connect(proxy, qOverload<int, QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp), this,
        &XmlApiMetadataSearchJob::idLookupSuccess);
    connect(
        proxy, &RemoteDocumentsProxy::lookupFailed, this, &XmlApiMetadataSearchJob::idLookupFailed);
}

void XmlApiMetadataSearchJob::run()
{
    switch (m_searchMode) {
    case XmlApiMetadataProvider::CatalogMatchSearch: {
        setSourceName(u"Quillery Catalog Match - XML API"_s);
        if (!haveProxy())
            return;
        RemoteDocument remote;
        remote.document = inputDocument();
        remote.status = RemoteEnums::ObjectCreated;
        m_lookupProxy->canonicalLookup({ remote }, true);
        m_requestId = m_lookupProxy->lastRequestId();
        break;
    }
    case XmlApiMetadataProvider::WebSearch:
        startWebSearch();
        break;
    case XmlApiMetadataProvider::IdSearch: {
        setSourceName(u"Quillery ID search"_s);
        QMultiMap<QString, QString> identifiers;
        const Document::Pointer document = inputDocument();
        const QString doi
            = document ? document->fieldValue<QString>(Document::DoiField) : QString();
        QString arxiv
            = document ? document->fieldValue<QString>(Document::ArxivIdField) : QString();
        if (!doi.isEmpty()) {
            setSourceName(u"Quillery DOI search"_s);
            identifiers.insert(u"doi"_s, doi);
        } else if (!arxiv.isEmpty()) {
            setSourceName(u"Quillery arXiv search"_s);
            if (arxiv.startsWith(u"arxiv:"_s, Qt::CaseInsensitive))
                arxiv.remove(0, 6);
            identifiers.insert(u"arxiv"_s, arxiv);
        }
        if (!haveProxy())
            return;
        m_lookupProxy->lookup(identifiers);
        m_requestId = m_lookupProxy->lastRequestId();
        break;
    }
    }
}

// Providers the client fetches from itself are passed over; so is one whose search found
// nothing.
void XmlApiMetadataSearchJob::startWebSearch()
{
    while (m_currentSearchProvider < m_searchProviders.size()) {
        const SearchProvider &provider = m_searchProviders.at(m_currentSearchProvider);
        if (provider.clientFetch()) {
            ++m_currentSearchProvider;
            continue;
        }
        setSourceName(u"Web Search with %1"_s.arg(provider.id()));
        if (!haveProxy())
            return;
        m_lookupProxy->search(provider.id(), inputDocument(), QString());
        m_requestId = m_lookupProxy->lastRequestId();
        return;
    }
    setSourceName(u"Web Search with %1 providers"_s.arg(m_searchProviders.size()));
    failWithError(u"No search result found"_s);
}

void XmlApiMetadataSearchJob::idLookupSuccess(int requestId, const QList<RemoteDocument> &documents)
{
    if (requestId != m_requestId)
        return;
    if (documents.isEmpty() || !documents.first().document) {
        failWithError(u"No ID match found"_s);
        return;
    }
    setResult(documents.first().document);
    finish();
}

void XmlApiMetadataSearchJob::idLookupFailed(const ApiError &error)
{
    if (error.requestId() == m_requestId)
        failWithApiError(error);
}

void XmlApiMetadataSearchJob::catalogLookupSuccess(
    const RemoteDocumentsProxy::CanonicalLookupResult &result)
{
    if (result.requestId() != m_requestId)
        return;
    if (result.count() <= 0) {
        failWithError(u"No candidates returned"_s);
        return;
    }
    const QList<CanonicalDocument> candidates = result.candidates(0);
    if (candidates.isEmpty()) {
        failWithError(u"No catalog match found"_s);
        return;
    }
    const Document::Pointer metadata = candidates.first().metadata();
    if (!metadata) {
        failWithError(u"No metadata returned for catalog match"_s);
        return;
    }
    setResult(metadata);
    finish();
}

void XmlApiMetadataSearchJob::catalogLookupFailed(const ApiError &error)
{
    if (error.requestId() == m_requestId)
        failWithApiError(error);
}

void XmlApiMetadataSearchJob::searchSuccess(
    int requestId, const QList<Document::Pointer> &documents)
{
    if (requestId != m_requestId)
        return;
    if (documents.isEmpty()) {
        ++m_currentSearchProvider;
        startWebSearch();
        return;
    }
    setResult(documents.first());
    finish();
}

void XmlApiMetadataSearchJob::searchFailed(const ApiError &error)
{
    if (error.requestId() == m_requestId)
        failWithApiError(error);
}

// The server's message is the job's error text. A failure that brings none still fails the
// job: an empty text would count as a success with nothing found.
void XmlApiMetadataSearchJob::failWithApiError(const ApiError &error)
{
    QString text = error.errorMessage().text;
    if (text.isEmpty())
        text = error.debugMessage();
    if (text.isEmpty())
        text = u"The lookup failed"_s;
    failWithError(text);
}

bool XmlApiMetadataSearchJob::haveProxy()
{
    if (m_lookupProxy)
        return true;
    LOG_STANDARD << "ASSERT: metadata search without a lookup proxy:" << sourceName();
    failWithError(u"No lookup proxy"_s);
    return false;
}
