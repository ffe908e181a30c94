#include "MainWindow.h"

#include <importExport/ImportExportManager.h>
#include <importExport/WebMetadataFetcher.h>
#include <remote/RemoteDocumentsProxy.h>

using namespace Qt::StringLiterals;

void MainWindow::installMetadataFetcher(ImportExportManager *manager)
{
    if (!m_metadataFetcher) {
        m_metadataFetcher = new WebMetadataFetcher(this);
        m_metadataFetcher->setObjectName(u"metadataFetcher"_s);
        // A proxy of its own: its answers must not reach the document editor, nor the editor's
        // reach the fetcher.
        auto *proxy = new RemoteDocumentsProxy(m_account, m_metadataFetcher);
        proxy->setObjectName(u"metadataFetcherProxy"_s);
        m_metadataFetcher->setLookupProxy(proxy);
    }
    if (m_metadataFetcherManager == manager)
        return;
    if (m_metadataFetcherManager) {
        m_metadataFetcherManager->removePostProcessor(m_metadataFetcher);
        disconnect(m_metadataFetcher, &QObject::destroyed, m_metadataFetcherManager, nullptr);
    }
    m_metadataFetcherManager = manager;
    if (!manager)
        return;
    manager->installPostProcessor(m_metadataFetcher);
    // The manager outlives the window: it must not keep calling a fetcher that is gone.
    connect(m_metadataFetcher, &QObject::destroyed, manager,
        [manager, processor = static_cast<ImportPostProcessor *>(m_metadataFetcher)] {
            manager->removePostProcessor(processor);
        });
}
