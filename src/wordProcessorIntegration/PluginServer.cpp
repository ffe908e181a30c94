#include "PluginServer.h"

#include <citationFormat/StylesFetcher.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/models/DocumentsModel.h>
#include <data/sync/RemoteDataStore.h>

#include <shared/DebugLog.h>

#include <QStringList>

using namespace Qt::StringLiterals;

PluginServer::PluginServer(
    DocumentsModel *model, QObject *parent, const Account &account, StylesFetcher *fetcher)
    : QObject(parent)
    , m_documentsModel(model)
    , m_account(account)
    , m_stylesFetcher(fetcher)
{
    if (m_stylesFetcher)
        m_stylesFetcher->setParent(this);
}

PluginServer::~PluginServer()
{
    releaseActiveConnection();
}

DocumentsModel *PluginServer::documentsModel() const
{
    return m_documentsModel;
}

RemoteDataStore *PluginServer::remoteDataStore() const
{
    return m_remoteDataStore;
}

void PluginServer::setDocumentsModel(DocumentsModel *model)
{
    m_documentsModel = model;
}

void PluginServer::setRemoteDataStore(RemoteDataStore *store)
{
    m_remoteDataStore = store;
}

void PluginServer::setUserAccount(const Account &account)
{
    m_account = account;
}

void PluginServer::setDuplicateDocumentsFinder(
    const QSharedPointer<DuplicateDocumentsFinder> &finder)
{
    m_duplicateFinder = finder;
}

int PluginServer::nextConnectionId()
{
    return m_connectionCounter++;
}

void PluginServer::setActiveConnection(int connectionId)
{
    if (m_activeConnection >= 0)
        LOG_VERBOSE << "connection" << m_activeConnection << "replaced by" << connectionId;
    m_activeConnection = connectionId;
}

void PluginServer::releaseActiveConnection()
{
    m_activeConnection = -1;
}

void PluginServer::gotoQuillery(const QString &text)
{
    Q_EMIT requestDocuments(text);
}

void PluginServer::emitRequestCitation(const QString &text, int connectionId)
{
    setActiveConnection(connectionId);
    Q_EMIT requestDocuments(text);
}

void PluginServer::launchCitationEditor(const QString &hint,
    const CitationCluster::Pointer &cluster, int connectionId, unsigned long windowId)
{
    LOG_VERBOSE << "citation chosen in the main window; hint" << hint.size() << "characters,"
                << "window" << windowId;
    QStringList items = { tr("Cite"), tr("Cancel") };
    if (cluster) {
        const QList<Document::Pointer> documents = cluster->documents();
        for (const Document::Pointer &document : documents)
            items << document->fieldValue<QString>(Document::UuidField);
    }
    emitRequestCitation(items.join(u';'), connectionId);
}

void PluginServer::cancelCitationEditor() { }

void PluginServer::returnCitationClusterOverSocket(
    const CitationCluster::Pointer &cluster, bool flag)
{
    Q_UNUSED(flag)
    releaseActiveConnection();
    Q_EMIT citationClusterUpdated(cluster);
}

void PluginServer::emitRequestCitationStyle(const QString &currentStyle, int connectionId)
{
    setActiveConnection(connectionId);
    Q_EMIT requestCitationStyle(currentStyle);
}

void PluginServer::setCitationStyle(const QString &styleId)
{
    Q_EMIT citationStyleSelected(styleId);
    releaseActiveConnection();
}

void PluginServer::emitImportDocuments(const QList<Document::Pointer> &documents, Filter *filter)
{
    Q_EMIT importDocuments(documents, filter);
}
