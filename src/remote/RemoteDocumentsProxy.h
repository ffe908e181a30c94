#pragma once

#include "CanonicalLookupResult.h"
#include "RemoteObjectsProxy.h"

#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>
#include <xmlapi/SearchFetchParameters.h>

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// The client of the XML API's remote object "documents": listing the account's documents,
// creating, updating and unlinking them, looking documents up by identifier, matching them
// against the web service's catalogue and searching the catalogue through search providers.
// Every answer is read on the worker thread by DocumentsProxyWorker and arrives as one of the
// signals below on the proxy's thread.
class RemoteDocumentsProxy : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    using CanonicalLookupResult = ::CanonicalLookupResult;

    explicit RemoteDocumentsProxy(const Account &account, QObject *parent = nullptr);

    // Scheme, host and port of the account's server: where the search providers are listed.
    QUrl serviceUrl() const;

    // "create", "update" and "unlink" mark the document created, modified or removed.
    static void setDocumentStatusFromMethod(RemoteDocument *document, const QString &method);
    // The body of "create", "update" or "unlink".
    static QDomDocument generateDocumentsXml(const QString &method,
        const QList<RemoteDocument> &documents, bool fieldsLeftOut, bool unsetFieldsWritten);

    bool useStreamProcessing(const QString &methodName) const override;
    bool useIncrementalProcessing(const QString &methodName) const override;

public Q_SLOTS:
    virtual void getAll();
    virtual void getSince(int since = 0);
    virtual void getRevision(const QString &token);
    // id comes back with the answer's documents.
    virtual void search(
        const QString &provider, const Document::Pointer &document, const QString &id = QString());
    // For providers whose pages the client fetches itself: the server names the page, the
    // proxy fetches it and hands it back with "process".
    virtual void fetchSearchParameters(const QString &provider, const Document::Pointer &document);
    // Fetches the page the server named; only http and https pages are fetched, with the given
    // headers and without the service's cookies or credentials.
    virtual void search(int requestId, const SearchFetchParameters &parameters);
    virtual void search(const QString &provider, const QString &url, const QByteArray &fetchedData);
    virtual void create(const QList<RemoteDocument> &documents);
    virtual void unlink(const QList<RemoteDocument> &documents);
    virtual void update(const QList<RemoteDocument> &documents);
    // Kind ("isbn", "issn", "doi", "arxiv", "pmid", "quillery-id") to value; other kinds are
    // logged and left out.
    virtual void lookup(const QMultiMap<QString, QString> &urns);
    // Every document must hold its record; the answer's candidate lists follow their order.
    virtual void canonicalLookup(const QList<RemoteDocument> &documents, bool requestMetadata);
    void create(const RemoteDocument &document);
    void unlink(const RemoteDocument &document);
    void update(const RemoteDocument &document);
    void lookup(const QString &urnNid, const QString &urnNss);
    void canonicalLookup(const QStringList &canonicalIds);

Q_SIGNALS:
    void gotBatch(QList<RemoteDocument> documents);
    void getFinished(QString token);
    void getProgressChanged(int percentage);
    void getFailed(ApiError error);
    void created(QList<RemoteDocument> documents);
    void createFailed(ApiError error);
    void updated(QList<RemoteDocument> documents);
    void updateFailed(ApiError error);
    void unlinked(QList<RemoteDocument> documents);
    void unlinkFailed(ApiError error);
    // Both are emitted, the first one first.
    void lookedUp(QList<RemoteDocument> documents);
    void lookedUp(int requestId, QList<RemoteDocument> documents);
    void lookupFailed(ApiError error);
    // A search's documents come with all three, in this order; those of a fetched page with the
    // first only.
    void searched(QList<Document::Pointer> documents);
    void searched(QList<Document::Pointer> documents, QString id);
    void searched(int requestId, QList<Document::Pointer> documents);
    // For "search", "fetchParameters", "process" and a page that could not be fetched.
    void searchFailed(ApiError error);
    void canonicalLookupSuccess(RemoteDocumentsProxy::CanonicalLookupResult result);
    void canonicalLookupFailed(ApiError error);

protected Q_SLOTS:
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override;
    void processMethodCallFailed(
        const QString &urlString, const ApiError &error, const QVariant &userData) override;
    void processSearchFetchResult(const QString &urlString, const QByteArray &downloaded,
        const QString &fileName, const QVariant &userData);

protected:
    ProxyWorker *createProxyWorker() override;

private:
    void documentsMethodCall(const QString &method, const QList<RemoteDocument> &documents,
        bool fieldsLeftOut, bool unsetFieldsWritten);
};
