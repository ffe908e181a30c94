/*
 * Passes requests that need the user on to the windows or, as signals, to the main window, and
 * emits the answers as signals. A request first becomes the active connection, then its question
 * is opened; the answer releases the connection again. Style and import answers release it after
 * their signal, and only if no handler activated a connection meanwhile, while a citation answer
 * releases it before. The questions about duplicates and trashed documents return their answer
 * directly and leave the connection alone.
 */
#include "PluginServer.h"

#include <citationFormat/StylesFetcher.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Folder.h>
#include <data/search/SearchEngine.h>
#include <data/sidebar/SharedGroup.h>
#include <sync/RemoteDataStore.h>

#include <shared/DebugLog.h>

#include <QStringList>

using namespace Qt::StringLiterals;

PluginServer::PluginServer(
    DocumentsModel *model, QObject *parent, const Account &account, StylesFetcher *fetcher)
    : PluginServerBase(parent)
    , m_documentsModel(model)
    , m_account(account)
    , m_stylesFetcher(fetcher)
{
    // As a child object, the fetcher is deleted together with the server.
    if (m_stylesFetcher)
        m_stylesFetcher->setParent(this);
    qRegisterMetaType<Folder *>("Folder");
    qRegisterMetaType<SharedGroup *>("SharedGroup");
    qRegisterMetaType<DuplicateDocumentPair>();
}

PluginServer::~PluginServer()
{
    // The windows go here, while all other members still exist. Left to member destruction, they
    // would outlive the duplicate finder, which is declared after them.
    releaseActiveConnection();
    m_windows.reset();
}

DocumentsModel *PluginServer::documentsModel() const
{
    return m_documentsModel;
}

RemoteDataStore *PluginServer::remoteDataStore() const
{
    return m_remoteDataStore;
}

SearchEngine *PluginServer::searchEngine() const
{
    return m_searchEngine;
}

void PluginServer::setDocumentsModel(DocumentsModel *model)
{
    discardCitationEditor();
    m_documentsModel = model;
}

void PluginServer::setRemoteDataStore(RemoteDataStore *store)
{
    discardCitationEditor();
    m_remoteDataStore = store;
}

void PluginServer::setSearchEngine(SearchEngine *engine)
{
    // Discarding comes before the swap, so the open editor is closed while the old engine is still
    // set. A null engine is accepted: launchCitationEditor() then answers at once.
    discardCitationEditor();
    m_searchEngine = engine;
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

void PluginServer::setWindows(std::unique_ptr<PluginWindows> windows)
{
    // Must precede the assignment, which destroys the old windows and the editor they hold.
    discardCitationEditor();
    m_windows = std::move(windows);
}

void PluginServer::discardCitationEditor()
{
    // Only a request waiting for the editor is answered here; one waiting for a style or an import
    // decision stays active.
    if (m_editorWaiting && m_activeConnection >= 0) {
        LOG_STANDARD << "citation editor discarded while connection" << m_activeConnection
                     << "waits: answered as cancelled";
        returnCitationClusterOverSocket(CitationCluster::emptyCluster(m_account), true);
    }
    if (m_windows)
        m_windows->discardCitationEditor();
}

// Ids start at 0, which leaves -1 free to mean that nothing waits.
int PluginServer::nextConnectionId()
{
    return m_connectionCounter++;
}

// A connection that is replaced gets no answer here, only a log line. The editor flag is cleared
// for each new request, and the count rises even when the same id is activated again, which
// comparing ids would miss.
void PluginServer::setActiveConnection(int connectionId)
{
    if (m_activeConnection >= 0)
        LOG_VERBOSE << "connection" << m_activeConnection << "replaced by" << connectionId;
    m_activeConnection = connectionId;
    m_editorWaiting = false;
    ++m_activations;
}

void PluginServer::releaseActiveConnection()
{
    m_activeConnection = -1;
    m_editorWaiting = false;
}

void PluginServer::gotoQuillery(const QString &text)
{
    Q_EMIT requestDocuments(text);
}

void PluginServer::emitRequestCitation(const QString &text, int connectionId)
{
    // Activated before the signal, so that a slot answering directly finds its connection in
    // place.
    setActiveConnection(connectionId);
    Q_EMIT requestDocuments(text);
}

void PluginServer::launchCitationEditor(const QString &hint,
    const CitationCluster::Pointer &cluster, int connectionId, unsigned long windowId)
{
    if (!m_searchEngine) {
        // Nothing to search the library with: the request is answered at once, as cancelled.
        setActiveConnection(connectionId);
        returnCitationClusterOverSocket(CitationCluster::emptyCluster(Account()), true);
        return;
    }
    if (!m_windows) {
        // The main window's document list offers the cluster's documents with Cite and Cancel.
        LOG_VERBOSE << "citation chosen in the main window; hint" << hint.size() << "characters,"
                    << "window" << windowId;
        // Two cited documents give four fields, "Cite;Cancel;uuid1;uuid2", with the first two
        // translated. Without a cluster only those two are sent.
        QStringList items = { tr("Cite"), tr("Cancel") };
        if (cluster) {
            const QList<Document::Pointer> documents = cluster->documents();
            for (const Document::Pointer &document : documents)
                items << document->fieldValue<QString>(Document::UuidField);
        }
        emitRequestCitation(items.join(u';'), connectionId);
        return;
    }
    setActiveConnection(connectionId);
    // Set after setActiveConnection(), which clears it, and before the launch, so an answer given
    // during that call cannot be overwritten by a late assignment.
    m_editorWaiting = true;
    m_windows->launchCitationEditor(hint, cluster, windowId);
}

void PluginServer::cancelCitationEditor()
{
    if (m_windows)
        m_windows->cancelCitationEditor();
}

void PluginServer::withdrawDocumentsRequest()
{
    cancelCitationEditor();
    Q_EMIT documentsRequestWithdrawn();
}

// Releases before emitting, so a slot that starts another request keeps its new connection. The
// flag has no effect; the cluster alone carries the answer.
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

void PluginServer::emitRequestHandleLink(const QString &path)
{
    Q_EMIT requestHandleLink(path);
}

void PluginServer::setCitationStyle(const QString &styleId)
{
    // With the count at 4 on entry, a handler that asks for a style again raises it to 5; the
    // values differ and the new connection is kept. If nobody asks, it is still 4 and the
    // connection is released.
    const quint64 answered = m_activations;
    Q_EMIT citationStyleSelected(styleId);
    // A handler may have asked the user again in the meantime: that question keeps waiting.
    if (m_activations == answered)
        releaseActiveConnection();
}

void PluginServer::promptToImportReferences(
    const QList<Document::Pointer> &documents, int connectionId)
{
    setActiveConnection(connectionId);
    if (!m_windows) {
        // Nobody to ask: nothing enters the library, and the fields keep the works' data.
        LOG_STANDARD << "no window to ask about" << documents.size()
                     << "cited documents to import: none imported";
        // Takes the path of a real answer: importAccepted is emitted with a null filter before
        // this method returns.
        importDialogAccepted(nullptr);
        return;
    }
    // Stays empty without a remote store, and the question is shown all the same.
    QList<Group *> groups;
    if (m_remoteDataStore)
        groups = m_remoteDataStore->groups();
    m_windows->showImportReferences(int(documents.size()), groups);
}

void PluginServer::closeImportReferencesDialog()
{
    if (m_windows)
        m_windows->closeImportReferences();
}

QHash<Document::Pointer, Document::Pointer> PluginServer::promptToConfirmDuplicates(
    const QList<DuplicateDocumentPair> &pairs, const QString &groupName)
{
    // The import question is closed first, even when there turns out to be nothing to confirm.
    closeImportReferencesDialog();
    // An empty hash means that no pair was decided.
    if (pairs.isEmpty() || !m_windows)
        return {};
    PluginWindows::DuplicateQuestion question;
    question.pairs = pairs;
    question.label = tr("Similar documents have been found in <i>%1</i>").arg(groupName);
    question.importedTitle = tr("New documents to import");
    question.existingTitle = tr("Existing documents to use");
    return m_windows->askDuplicates(question);
}

// Unlike the duplicate question, this one leaves the import question open and sets its own window
// title.
QHash<Document::Pointer, Document::Pointer> PluginServer::promptToRestoreTrashedDocuments(
    const QList<DuplicateDocumentPair> &pairs)
{
    if (!m_windows)
        return {};
    PluginWindows::DuplicateQuestion question;
    question.pairs = pairs;
    question.label = tr("Some of the cited references in this document are in your trash, please "
                        "choose whether to restore the deleted document or to use a similar "
                        "existing document.");
    question.importedTitle = tr("Documents to restore from trash");
    question.existingTitle = tr("Existing documents to use instead");
    question.windowTitle = u"Cited Documents in Trash"_s;
    return m_windows->askDuplicates(question);
}

// Only forwards the documents; the active connection is neither needed nor changed.
void PluginServer::emitImportDocuments(const QList<Document::Pointer> &documents, Filter *filter)
{
    Q_EMIT importDocuments(documents, filter);
}

void PluginServer::importDialogAccepted(Filter *filter)
{
    // The same guard as in setCitationStyle(): a handler of the answer may put the next question
    // to the user.
    const quint64 answered = m_activations;
    Q_EMIT importAccepted(filter);
    if (m_activations == answered)
        releaseActiveConnection();
}

void PluginServer::importDialogRejected()
{
    // A rejection can also lead a handler to ask again, so the release depends on the count here
    // too.
    const quint64 answered = m_activations;
    Q_EMIT importRejected();
    if (m_activations == answered)
        releaseActiveConnection();
}
