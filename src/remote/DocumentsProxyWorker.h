#pragma once

#include "CanonicalLookupResult.h"
#include "DocumentsAnswerReader.h"
#include "ProxyWorker.h"

#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>
#include <xmlapi/SearchFetchParameters.h>

#include <QList>
#include <QString>

class RemoteDocumentsProxy;

// The worker of the documents proxy: reads every answer of the remote object "documents" in
// one pass over the stream, without a DOM tree, and reports it. Its signals are connected to
// the proxy's signals of the same names (and the fetched search parameters to the proxy's
// search slot), so they reach the proxy's thread queued and end with the proxy.
class DocumentsProxyWorker final : public ProxyWorker
{
    Q_OBJECT
public:
    DocumentsProxyWorker(
        RemoteDocumentsProxy *proxy, const Account &account, const QString &objectName);

    CanonicalLookupResult parseCanonicalLookupResult(
        int requestId, XmlStreamReader *reader, const QStringList &uuids);
    CanonicalDocument parseCanonicalEntity(XmlStreamReader *reader);

Q_SIGNALS:
    void gotBatch(QList<RemoteDocument> documents);
    void getFinished(QString token);
    void getProgressChanged(int percentage);
    void created(QList<RemoteDocument> documents);
    void updated(QList<RemoteDocument> documents);
    void unlinked(QList<RemoteDocument> documents);
    void lookedUp(QList<RemoteDocument> documents);
    void lookedUp(int requestId, QList<RemoteDocument> documents);
    void searched(QList<Document::Pointer> documents);
    void searched(QList<Document::Pointer> documents, QString id);
    void searched(int requestId, QList<Document::Pointer> documents);
    void searchParametersFetched(int requestId, SearchFetchParameters parameters);
    void canonicalLookupSuccess(CanonicalLookupResult result);

protected:
    bool processMethodCallResult(int requestId, const QUrl &url, XmlStreamReader *reader,
        quint64 totalSize, const QVariant &userData) override;

private:
    DocumentsAnswerReader m_answerReader;
};
