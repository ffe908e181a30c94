#pragma once

#include "MetadataProvider.h"

#include <xmlapi/SearchProvider.h>

#include <QList>
#include <QObject>
#include <QPointer>

class RemoteDocumentsProxy;
class SearchProviderLoader;

// Looks documents up through the XML API's documents proxy: by identifier (DOI, else arXiv id),
// against the service's catalogue, or through the web search providers the service lists, which
// it loads whenever it is in web-search mode and given a proxy. Every job takes the proxy, the
// mode and the provider list as they are when it is made. GUI thread; the proxy is not owned.
class XmlApiMetadataProvider : public QObject, public MetadataProvider
{
    Q_OBJECT
public:
    enum SearchMode {
        CatalogMatchSearch = 0,
        WebSearch = 1,
        IdSearch = 2,
    };
    Q_ENUM(SearchMode)

    explicit XmlApiMetadataProvider(RemoteDocumentsProxy *proxy, QObject *parent = nullptr);

    SearchMode searchMode() const { return m_searchMode; }
    void setSearchMode(SearchMode mode);
    RemoteDocumentsProxy *lookupProxy() const { return m_lookupProxy; }
    void setLookupProxy(RemoteDocumentsProxy *proxy);
    QList<SearchProvider> searchProviders() const { return m_searchProviders; }

    // A new XmlApiMetadataSearchJob, not started.
    MetadataSearchJob *search(const Document::Pointer &document, QObject *parent) override;

public Q_SLOTS:
    void setSearchProviders(const QList<SearchProvider> &providers);

Q_SIGNALS:
    void providersLoaded();

private:
    SearchMode m_searchMode = CatalogMatchSearch;
    SearchProviderLoader *m_searchProviderLoader;
    QPointer<RemoteDocumentsProxy> m_lookupProxy;
    QList<SearchProvider> m_searchProviders;
};
