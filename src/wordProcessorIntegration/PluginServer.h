#pragma once

#include "PluginServerBase.h"
#include "PluginWindows.h"

#include <QPointer>

#include <memory>

// The plug-in server: opens the citation editor and the questions about cited references
// through its windows, asks the main window for documents or a style, and hands the answers
// back as signals. It records which plug-in request ("connection") waits for the user; at most
// one does. A plain int marks it, so a handler that takes the connection again inside the
// signal that released it cannot block. GUI thread only.
class PluginServer final : public PluginServerBase
{
    Q_OBJECT
public:
    // The model is not owned; the server takes the fetcher over.
    PluginServer(
        DocumentsModel *model, QObject *parent, const Account &account, StylesFetcher *fetcher);
    ~PluginServer() override;

    DocumentsModel *documentsModel() const override;
    // Discards the citation editor.
    void setDocumentsModel(DocumentsModel *model);
    StylesFetcher *stylesFetcher() const override { return m_stylesFetcher; }
    RemoteDataStore *remoteDataStore() const override;
    void setRemoteDataStore(RemoteDataStore *store) override;
    SearchEngine *searchEngine() const;
    void setSearchEngine(SearchEngine *engine) override;
    Account userAccount() const override { return m_account; }
    void setUserAccount(const Account &account) override;
    // Shared with the window, which made it.
    QSharedPointer<DuplicateDocumentsFinder> duplicateDocumentsFinder() const override
    {
        return m_duplicateFinder;
    }
    void setDuplicateDocumentsFinder(
        const QSharedPointer<DuplicateDocumentsFinder> &finder) override;

    // Takes the windows over. Without them the main window's document list stands in for the
    // citation editor and the import question is answered "import nothing".
    void setWindows(std::unique_ptr<PluginWindows> windows);
    PluginWindows *windows() const { return m_windows.get(); }

    int nextConnectionId() override;
    // -1 when no request waits.
    int activeConnection() const { return m_activeConnection; }
    void setActiveConnection(int connectionId);
    void releaseActiveConnection();

    void gotoQuillery(const QString &text) override;
    // The text: send text;cancel text;UUIDs of the documents already cited.
    void emitRequestCitation(const QString &text, int connectionId) override;
    // Without a search engine the waiting request gets an empty cluster at once.
    void launchCitationEditor(const QString &hint, const CitationCluster::Pointer &cluster,
        int connectionId, unsigned long windowId) override;
    void cancelCitationEditor() override;
    // The plug-in stopped waiting for the documents it asked for: the citation editor closes
    // and the main window withdraws its offer to cite, neither answering.
    void withdrawDocumentsRequest();
    void returnCitationClusterOverSocket(
        const CitationCluster::Pointer &cluster, bool flag) override;
    void emitRequestCitationStyle(const QString &currentStyle, int connectionId) override;
    void emitRequestHandleLink(const QString &path) override;
    void setCitationStyle(const QString &styleId) override;

    void promptToImportReferences(
        const QList<Document::Pointer> &documents, int connectionId) override;
    void closeImportReferencesDialog() override;
    QHash<Document::Pointer, Document::Pointer> promptToConfirmDuplicates(
        const QList<DuplicateDocumentPair> &pairs, const QString &groupName) override;
    QHash<Document::Pointer, Document::Pointer> promptToRestoreTrashedDocuments(
        const QList<DuplicateDocumentPair> &pairs) override;
    void emitImportDocuments(const QList<Document::Pointer> &documents, Filter *filter) override;

Q_SIGNALS:
    void documentsRequestWithdrawn();

public Q_SLOTS:
    // The import question's answers.
    void importDialogAccepted(Filter *filter);
    void importDialogRejected();

private:
    // A request waiting on a discarded editor is answered "cancelled".
    void discardCitationEditor();

    int m_connectionCounter = 0;
    int m_activeConnection = -1;
    // The active connection waits for the citation editor.
    bool m_editorWaiting = false;
    // Counts activations: an answer's handler that asks again keeps the connection.
    quint64 m_activations = 0;
    QPointer<RemoteDataStore> m_remoteDataStore;
    QPointer<DocumentsModel> m_documentsModel;
    QPointer<SearchEngine> m_searchEngine;
    Account m_account;
    StylesFetcher *m_stylesFetcher;
    std::unique_ptr<PluginWindows> m_windows;
    QSharedPointer<DuplicateDocumentsFinder> m_duplicateFinder;
};
