#pragma once

#include "CitationCluster.h"

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class DocumentsModel;
class DuplicateDocumentsFinder;
class Filter;
class RemoteDataStore;
class StylesFetcher;

// The hub between the word-processor plug-ins' requests and the program's windows: it asks the
// main window for documents or a style and hands the answers back as signals. It records which
// plug-in request ("connection") waits for the user; at most one does. GUI thread only.
class PluginServer final : public QObject
{
    Q_OBJECT
public:
    // The model is not owned; the server takes the fetcher over.
    PluginServer(
        DocumentsModel *model, QObject *parent, const Account &account, StylesFetcher *fetcher);
    ~PluginServer() override;

    DocumentsModel *documentsModel() const;
    void setDocumentsModel(DocumentsModel *model);
    StylesFetcher *stylesFetcher() const { return m_stylesFetcher; }
    RemoteDataStore *remoteDataStore() const;
    void setRemoteDataStore(RemoteDataStore *store);
    Account userAccount() const { return m_account; }
    void setUserAccount(const Account &account);
    // Shared with the window, which made it.
    QSharedPointer<DuplicateDocumentsFinder> duplicateDocumentsFinder() const
    {
        return m_duplicateFinder;
    }
    void setDuplicateDocumentsFinder(const QSharedPointer<DuplicateDocumentsFinder> &finder);

    // 0, 1, 2 and so on; never reused.
    int nextConnectionId();
    // -1 when no request waits.
    int activeConnection() const { return m_activeConnection; }

    // Shows the documents named in the text in the main window, no request waiting.
    void gotoQuillery(const QString &text);
    // The text: send text;cancel text;UUIDs of the documents already cited.
    void emitRequestCitation(const QString &text, int connectionId);
    // There is no citation editor window: the main window's document list stands in for it,
    // offering the cluster's documents with the Cite and Cancel commands.
    void launchCitationEditor(const QString &hint, const CitationCluster::Pointer &cluster,
        int connectionId, unsigned long windowId);
    void cancelCitationEditor();
    // Ends the waiting request and answers it with the cluster; the flag is not read.
    void returnCitationClusterOverSocket(const CitationCluster::Pointer &cluster, bool flag);
    void emitRequestCitationStyle(const QString &currentStyle, int connectionId);
    // Answers the waiting style request.
    void setCitationStyle(const QString &styleId);
    void emitImportDocuments(const QList<Document::Pointer> &documents, Filter *filter);

    void setActiveConnection(int connectionId);
    void releaseActiveConnection();

Q_SIGNALS:
    void requestDocuments(const QString &text);
    void requestCitationStyle(const QString &currentStyle);
    void requestHandleLink(const QString &path);
    void importDocuments(const QList<Document::Pointer> &documents, Filter *filter);
    void citationStyleSelected(const QString &styleId);
    void citationClusterUpdated(const CitationCluster::Pointer &cluster);

private:
    int m_connectionCounter = 0;
    int m_activeConnection = -1;
    QPointer<RemoteDataStore> m_remoteDataStore;
    QPointer<DocumentsModel> m_documentsModel;
    Account m_account;
    StylesFetcher *m_stylesFetcher;
    QSharedPointer<DuplicateDocumentsFinder> m_duplicateFinder;
};
