#include "XmlApiMetadataProvider.h"

#include "XmlApiMetadataSearchJob.h"

#include <remote/RemoteDocumentsProxy.h>
#include <shared/Account.h>
#include <xmlapi/SearchProviderLoader.h>

using namespace Qt::StringLiterals;

namespace {

// The account's host, with the port when the server listens on one of its own.
QString serverOf(const Account &account)
{
    const int defaultPort = account.scheme() == u"http"_s ? 80 : 443;
    return account.port() == defaultPort
        ? account.server()
        : account.server() + u':' + QString::number(account.port());
}

} // namespace

XmlApiMetadataProvider::XmlApiMetadataProvider(RemoteDocumentsProxy *proxy, QObject *parent)
    : QObject(parent)
    , m_searchProviderLoader(new SearchProviderLoader(this))
{
    connect(m_searchProviderLoader, &SearchProviderLoader::loaded, this,
        &XmlApiMetadataProvider::setSearchProviders);
    if (proxy) {
        m_lookupProxy = proxy;
        setSearchMode(m_searchMode);
    }
}

void XmlApiMetadataProvider::setSearchMode(SearchMode mode)
{
    m_searchMode = mode;
    if (mode == WebSearch && m_lookupProxy)
        m_searchProviderLoader->run(serverOf(m_lookupProxy->getAccountObject()));
}

void XmlApiMetadataProvider::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    m_lookupProxy = proxy;
    setSearchMode(m_searchMode);
}

void XmlApiMetadataProvider::setSearchProviders(const QList<SearchProvider> &providers)
{
    m_searchProviders = providers;
    Q_EMIT providersLoaded();
}

MetadataSearchJob *XmlApiMetadataProvider::search(
    const Document::Pointer &document, QObject *parent)
{
    auto *job = new XmlApiMetadataSearchJob(m_lookupProxy, m_searchMode, document, parent);
    job->setSearchProviders(m_searchProviders);
    return job;
}
