#include "MainWindow.h"

#include <data/search/SqliteSearchEngine.h>
#include <sync/RemoteDataStore.h>

using namespace Qt::StringLiterals;

// The engine lives as long as the window; its indexes are those of the library shown.
void MainWindow::setupSearchEngine()
{
    m_sqliteSearchEngine = new SqliteSearchEngine(this);
    m_sqliteSearchEngine->setObjectName(u"searchEngine"_s);
    setSearchEngine(m_sqliteSearchEngine);
}

void MainWindow::searchEngineDataStoreChanged(RemoteDataStore *store)
{
    if (m_sqliteSearchEngine && m_sqliteSearchEngine->dataStore() != store)
        m_sqliteSearchEngine->setDataStore(store);
}

// Before the stores go: no search or index task may still use them.
void MainWindow::stopSearchEngine()
{
    if (!m_sqliteSearchEngine)
        return;
    m_sqliteSearchEngine->cancel();
    m_sqliteSearchEngine->waitForFinished();
    m_sqliteSearchEngine->setDataStore(nullptr);
}
