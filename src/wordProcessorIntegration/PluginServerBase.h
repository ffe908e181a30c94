#pragma once

#include "CitationCluster.h"
#include "DuplicateDocumentPair.h"

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class DocumentsModel;
class DuplicateDocumentsFinder;
class Filter;
class RemoteDataStore;
class SearchEngine;
class StylesFetcher;

// The hub through which the word-processor side of the program (the plug-in routes, the
// formatter and the citation editor) reaches the library, the account and the user. The
// citation editor is built against this interface; PluginServer implements it. GUI thread.
class PluginServerBase : public QObject
{
    Q_OBJECT
public:
    explicit PluginServerBase(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // May be null.
    virtual DocumentsModel *documentsModel() const = 0;
    virtual StylesFetcher *stylesFetcher() const = 0;
    virtual void setDuplicateDocumentsFinder(const QSharedPointer<DuplicateDocumentsFinder> &finder)
        = 0;
    // May be null.
    virtual QSharedPointer<DuplicateDocumentsFinder> duplicateDocumentsFinder() const = 0;
    // 0 first, then one more each call; never reused.
    virtual int nextConnectionId() = 0;
    // Shows the documents named in the text in the main window; no request waits for it.
    virtual void gotoQuillery(const QString &text) = 0;
    virtual void emitRequestCitation(const QString &text, int connectionId) = 0;
    virtual void launchCitationEditor(const QString &hint, const CitationCluster::Pointer &cluster,
        int connectionId, unsigned long windowId)
        = 0;
    virtual void cancelCitationEditor() = 0;
    // Ends the waiting connection and answers it with the cluster, whatever the flag.
    virtual void returnCitationClusterOverSocket(const CitationCluster::Pointer &cluster, bool flag)
        = 0;
    virtual void emitRequestCitationStyle(const QString &currentStyle, int connectionId) = 0;
    virtual void emitRequestHandleLink(const QString &path) = 0;
    virtual void setUserAccount(const Account &account) = 0;
    virtual Account userAccount() const = 0;
    virtual void setSearchEngine(SearchEngine *engine) = 0;
    virtual void setRemoteDataStore(RemoteDataStore *store) = 0;
    // May be null.
    virtual RemoteDataStore *remoteDataStore() const = 0;
    // Returns at once; the answer comes as importAccepted or importRejected.
    virtual void promptToImportReferences(
        const QList<Document::Pointer> &documents, int connectionId)
        = 0;
    virtual void closeImportReferencesDialog() = 0;
    // Modal: cited document to the library document chosen in its place; empty, asking
    // nothing, for no pairs.
    virtual QHash<Document::Pointer, Document::Pointer> promptToConfirmDuplicates(
        const QList<DuplicateDocumentPair> &pairs, const QString &groupName)
        = 0;
    // Modal, also for no pairs: trashed document to the library document used instead.
    virtual QHash<Document::Pointer, Document::Pointer> promptToRestoreTrashedDocuments(
        const QList<DuplicateDocumentPair> &pairs)
        = 0;
    virtual void emitImportDocuments(const QList<Document::Pointer> &documents, Filter *filter) = 0;
    // Hands the style to the waiting request, then ends its connection.
    virtual void setCitationStyle(const QString &styleId) = 0;

Q_SIGNALS:
    void requestDocuments(const QString &text);
    void requestCitationStyle(const QString &currentStyle);
    void requestHandleLink(const QString &path);
    void importDocuments(const QList<Document::Pointer> &documents, Filter *filter);
    void citationStyleSelected(const QString &styleId);
    void citationClusterUpdated(const CitationCluster::Pointer &cluster);
    // The chosen folder or group; null for none.
    void importAccepted(Filter *filter);
    void importRejected();
};
