#include "MainWindow.h"

#include <data/models/DocumentsModel.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/sync/RemoteDataStore.h>

using namespace Qt::StringLiterals;

// The engine lives as long as the window; its indexes are those of the library shown.
void MainWindow::setupSearchEngine()
{
    m_searchEngine = new SqliteSearchEngine(this);
    m_searchEngine->setObjectName(u"searchEngine"_s);
    m_documentsModel->setSearchEngine(m_searchEngine);
}

void MainWindow::searchEngineDataStoreChanged(RemoteDataStore *store)
{
    if (m_searchEngine && m_searchEngine->dataStore() != store)
        m_searchEngine->setDataStore(store);
}

// Before the stores go: no search or index task may still use them.
void MainWindow::stopSearchEngine()
{
    if (!m_searchEngine)
        return;
    m_searchEngine->cancel();
    m_searchEngine->waitForFinished();
    m_searchEngine->setDataStore(nullptr);
}
